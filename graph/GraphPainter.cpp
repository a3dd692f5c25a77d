#include "graph/GraphPainter.h"

#include "graph/Appearance.h"
#include "graph/Axis.h"
#include "graph/Dimensions.h"
#include "graph/Legend.h"
#include "graph/LegendPainter.h"
#include "graph/PaintTools.h"
#include "graph/XyGraph.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int nearest(double v)
{
    return int(std::nearbyint(v));
}

// Keeps a line position that lies far off the surface within what the painter handles.
int keepNear(int v, int from, int to)
{
    constexpr int reach = 20000;
    return std::clamp(v, from - reach, to + reach);
}

// The pixel of a value on an axis, counted from the plot edge the axis starts at.
int axisPixel(const TAxis &axis, int edge, double v)
{
    return NearestPixel(axis.ValueToPixelF(v)) + edge;
}

// The value an axis line stands at on the other axis, by the line's offset type.
double offsetValue(const TAxis &line, const TAxis &other)
{
    switch (line.OffsetType()) {
    case ao_Maximum: return other.Max();
    case ao_percentage: return other.Min() + (other.Max() - other.Min()) * line.Offset() / 100.0;
    case ao_absolute: return line.Offset();
    case ao_Minimum:
    default: return other.Min();
    }
}

// An empty title, or one of blanks only, draws nothing (not even its background box).
bool blank(const QString &title)
{
    return title.trimmed().isEmpty();
}

// The places of an axis's labelled ticks for LabelsKeptApart: the number on the step grid where
// the ticks are multiples of the step (linear axes, time steps up to three weeks and the custom
// step), else the count from the first labelled tick (months, years, logarithmic decades).
std::vector<std::int64_t> labelPlaces(const TAxis &axis, const std::vector<TAxisTick> &ticks)
{
    const bool logarithmic = axis.LogScale() && !axis.LinearFallback();
    const Dateticks type = axis.DateTickType();
    const bool grid = !logarithmic && (!axis.ShowAsTime() || type <= dt_3weekly || type == dt_custom);
    const double step = axis.StepSize();
    std::vector<std::int64_t> places;
    bool onGrid = grid && step > 0 && std::isfinite(step);
    for (const TAxisTick &t : ticks) {
        if (t.Label.isEmpty())
            continue;
        const double n = onGrid ? std::nearbyint(t.Value / step) : 0.0;
        onGrid = onGrid && std::fabs(n) < 1e15;
        places.push_back(std::int64_t(n));
    }
    if (!onGrid)
        for (size_t i = 0; i < places.size(); ++i)
            places[i] = std::int64_t(i);
    return places;
}

class FramePainter {
public:
    FramePainter(TxyGraph &graph, GraphSurface &g)
        : graph(graph), g(g), p(*g.painter), dim(*graph.Dimensions()), look(*graph.Appearance())
    {
    }

    void run();

private:
    int left() const { return g.ox + dim.EffectiveLeftMargin(); }
    int top() const { return g.oy + dim.EffectiveTopMargin(); }
    int right() const { return g.ox + g.W - dim.EffectiveRightMargin(); }
    int bottom() const { return g.oy + g.H - dim.EffectiveBottomMargin(); }
    int plotWidth() const { return g.W - dim.EffectiveLeftMargin() - dim.EffectiveRightMargin(); }
    int plotHeight() const { return g.H - dim.EffectiveTopMargin() - dim.EffectiveBottomMargin(); }
    int column(double v) const { return axisPixel(*graph.XAxis(), left(), v); }
    int row(const TAxis &axis, double v) const { return axisPixel(axis, top(), v); }

    QPen axesPen() const
    {
        return GraphPen(look.AxesColor(), g.printing ? look.AxesPenWidth() : look.AxesScreenPenWidth());
    }
    QPen gridPen() const
    {
        return GraphPen(look.GridColor(), g.printing ? look.GridsPenWidth() : look.GridsScreenPenWidth(),
                        WinPenStyle(look.GridStyle()));
    }
    void textPen(TColor color) { p.setPen(QPen(WinColor(color))); }

    void rescale();
    void refillBackground();
    void legendSpace(const LegendLayout *layout);
    std::vector<TAxisTick> xTicks();
    std::vector<AxisLabelSpan> xLabelSpans(const std::vector<TAxisTick> &ticks, bool dates);
    QMargins reach();
    void axisRoom();
    int xLabelBlock(bool dates) const;
    void verticalStepCounts();
    void graphTitle();
    void xAxis();
    void xTitle(int line, const QString &text, int labelBlock);
    void verticalStep(TAxis &axis, bool first);
    void verticalAxis(TAxis &axis, bool second);
    void binaryAxis(TAxis &axis);
    void verticalTitle(const TAxis &axis, int line, int labelWidth, const QString &text);
    void alarmZones();
    void cross();

    TxyGraph &graph;
    GraphSurface &g;
    QPainter &p;
    TDimensions &dim;
    TAppearance &look;
};

void FramePainter::rescale()
{
    for (TAxis *a : {graph.XAxis(), graph.YAxis(), graph.YAxis_Second()})
        if (a->Valid())
            a->CalcMetrics(a->IsVertical() ? plotHeight() : plotWidth());
}

void FramePainter::refillBackground()
{
    FillArea(p, g.ox, g.oy, g.ox + g.W, g.oy + g.H, WinColor(look.MarginColor()));
    FillArea(p, left(), top(), right(), bottom(), WinColor(look.BackgroundColor()));
}

// The legend's rows may need an extra top margin; a hidden legend needs none. The axes' scales
// follow a change, and the background is filled again for the moved plot area.
void FramePainter::legendSpace(const LegendLayout *layout)
{
    const int extra = layout ? std::max(0, layout->extraTop) : 0;
    if (extra == dim.LegendExtra())
        return;
    dim.SetLegendExtra(extra);
    rescale();
    refillBackground();
}

// The X axis's step for this drawing and its ticks.
std::vector<TAxisTick> FramePainter::xTicks()
{
    TAxis &x = *graph.XAxis();
    if (x.LogScale() || !x.ShowAsTime()) {
        x.TakeDrawingStep(look.MaxSteps());
    } else {
        const QFontMetrics labels = MeasureFont(look.LabelFont(), g);
        const int w = std::max(TextWidth(labels, DateLabel(x.Min())), TextWidth(labels, TimeLabel(x.Min())));
        look.StoreMaxSteps(TimeAxisMaxSteps(plotWidth(), w));
        if (x.ChooseDateTickType(look.MaxSteps(), plotWidth())) {
            // Even a century per step is too dense: the step count goes up to 50 where the
            // limits allow it (stored without a nested repaint).
            if (look.MinSteps() * 2.5 < 50)
                look.StoreMaxSteps(50);
        }
    }
    return x.Ticks(look.MaxSteps());
}

// The columns the X labels cover, each with a blank's width after it, in tick order.
std::vector<AxisLabelSpan> FramePainter::xLabelSpans(const std::vector<TAxisTick> &ticks, bool dates)
{
    const TAxis &x = *graph.XAxis();
    const QFontMetrics labels = MeasureFont(look.LabelFont(), g);
    // Side by side, labels keep a blank's width apart.
    const int gap = TextWidth(labels, QStringLiteral(" "));
    const std::vector<std::int64_t> places = labelPlaces(x, ticks);
    std::vector<AxisLabelSpan> spans;
    for (const TAxisTick &t : ticks) {
        if (t.Label.isEmpty())
            continue;
        int w = TextWidth(labels, t.Label);
        if (dates)
            w = std::max(w, TextWidth(labels, DateLabel(t.Value)));
        const int c = column(t.Value);
        spans.push_back({c - w / 2, c - w / 2 + w + gap, places[spans.size()]});
    }
    return spans;
}

// How far the axes' labels and titles reach beyond each edge of the plot in this drawing, with
// the scales in force. Only axis lines within the plot count: the labels of a vertical axis
// beside its line and above and below their ticks, its title beyond them; the X labels below
// (or above) their line and to both sides of their ticks, its title beyond them.
QMargins FramePainter::reach()
{
    int outLeft = 0, outRight = 0, outTop = 0, outBottom = 0;
    const int th = TextHeight(MeasureFont(look.TitleFont(), g));
    const QFontMetrics labels = MeasureFont(look.LabelFont(), g);
    const int lh = TextHeight(labels);
    const auto titleOf = [this](const TAxis &a) { return a.Valid() ? a.Title() : look.ErrorCaption(); };

    // As in the drawing: a valid Y axis sets the step counts, the second axis steps with them.
    if (graph.YAxis()->Valid())
        verticalStepCounts();
    for (TAxis *a : {graph.YAxis(), graph.YAxis_Second()}) {
        const bool second = a->IsSecond();
        if (!a->ShowAxis() && (second || a->Valid()))
            continue;
        const int line = YAxisLineColumn(graph, *a, g);
        if (line < left() || line > right())
            continue;
        int w = 0;
        if (a->Valid() && a->ShowAxis() && look.ShowGraphLabels() && (second || !graph.BinaryLegend)) {
            verticalStep(*a, false);
            for (const TAxisTick &t : a->Ticks(look.MaxSteps())) {
                if (t.Label.isEmpty())
                    continue;
                w = std::max(w, TextWidth(labels, t.Label));
                const int r = row(*a, t.Value) - lh / 2;
                outTop = std::max(outTop, top() - r);
                outBottom = std::max(outBottom, r + lh - bottom());
            }
            a->DropDrawingStep();
        }
        int beside = 0;
        if (!blank(titleOf(*a)))
            beside = line - VerticalTitleLeft(line, false, dim, w, th, g.s);
        else if (w > 0)
            beside = YLabelDistance(dim, g.s) + w;
        if (a->Reversed())
            outRight = std::max(outRight, line + beside - right());
        else
            outLeft = std::max(outLeft, left() - (line - beside));
    }

    TAxis &x = *graph.XAxis();
    const int line = XAxisLineRow(graph, g);
    if ((x.ShowAxis() || !x.Valid()) && line >= top() && line <= bottom()) {
        const bool reversed = x.Reversed();
        const bool shown = x.Valid() && look.ShowGraphLabels();
        const bool dates = shown && x.ShowAsTime() && !reversed;
        int block = 0;
        if (shown) {
            const std::vector<TAxisTick> ticks = xTicks();
            for (const AxisLabelSpan &sp : xLabelSpans(ticks, dates)) {
                outLeft = std::max(outLeft, left() - sp.from);
                outRight = std::max(outRight, sp.to - TextWidth(labels, QStringLiteral(" ")) - right());
            }
            if (!ticks.empty())
                block = xLabelBlock(dates);
        }
        int beyond = 0;
        if (!blank(titleOf(x)))
            beyond = XTitleTop(line, false, dim, xLabelBlock(dates), th, g.s) + th - line;
        else if (block > 0)
            beyond = XLabelDistance(dim, g.s) + block;
        if (reversed)
            outTop = std::max(outTop, top() - (line - beyond));
        else
            outBottom = std::max(outBottom, line + beyond - bottom());
    }
    return QMargins(outLeft, outTop, outRight, outBottom);
}

// Room beyond the margins for labels and titles that would not fit on the surface (within its
// clear edges), and for lining the plot up with another graph's (on screen or on one page). The plot keeps at
// least half its size. The room is worked out again until it holds what the labels of the
// resulting scales need (the steps follow the plot's size); the axes' scales follow a change, and
// the background is filled again for the moved plot area.
void FramePainter::axisRoom()
{
    const QMargins before = dim.AxisRoom();
    dim.SetAxisRoom(QMargins());
    rescale();
    const int halfWidth = std::max(0, plotWidth() / 2);
    const int halfHeight = std::max(0, plotHeight() / 2);
    const int topMargin = dim.EffectiveTopMargin();
    QMargins room;
    for (int pass = 0; pass < 4; ++pass) {
        const QMargins r = reach();
        const int l = std::min(std::max(room.left(), r.left() + g.clear.left() - dim.LeftMargin()), halfWidth);
        const int rt = std::min(std::max(room.right(), r.right() + g.clear.right() - dim.RightMargin()), halfWidth - l);
        const int b = std::min(std::max(room.bottom(), r.bottom() + g.clear.bottom() - dim.BottomMargin()), halfHeight);
        const int t = std::min(std::max(room.top(), r.top() + g.clear.top() - topMargin), halfHeight - b);
        const QMargins need(std::max(0, l), std::max(0, t), std::max(0, rt), std::max(0, b));
        if (need == room)
            break;
        room = need;
        dim.SetAxisRoom(room);
        rescale();
    }
    // Lined up with another graph (on screen or on the same page): at least its margins, within
    // the same limits.
    if (!g.printing)
        dim.SetOwnMargins(dim.EffectiveLeftMargin(), dim.EffectiveRightMargin());
    const int linedLeft = g.printing ? dim.PrintLinedUpLeftMargin() : dim.LinedUpLeftMargin();
    const int linedRight = g.printing ? dim.PrintLinedUpRightMargin() : dim.LinedUpRightMargin();
    const int l = std::clamp(linedLeft - dim.LeftMargin(), room.left(), std::max(room.left(), halfWidth));
    const int r = std::clamp(linedRight - dim.RightMargin(), room.right(), std::max(room.right(), halfWidth - l));
    if (l != room.left() || r != room.right()) {
        room.setLeft(l);
        room.setRight(r);
        dim.SetAxisRoom(room);
        rescale();
    }
    if (room != before)
        refillBackground();
}

void FramePainter::graphTitle()
{
    if (!look.ShowGraphLabels() || look.GraphTitle().isEmpty())
        return;
    p.setFont(look.CaptionFont());
    const QFontMetrics fm = MeasureFont(look.CaptionFont(), g);
    const int w = TextWidth(fm, look.GraphTitle());
    const int base = g.oy + dim.TopMargin() - dim.GraphTitleOffset();
    textPen(look.CaptionFontColor());
    p.setBackgroundMode(Qt::OpaqueMode);
    TextAt(p, left() + (plotWidth() - w) / 2, base - TextHeight(fm), look.GraphTitle());
    p.setBackgroundMode(Qt::TransparentMode);
}

// The height of the X axis's label lines: one, and the date line under it on a time axis whose
// labels stand below the line.
int FramePainter::xLabelBlock(bool dates) const
{
    const int h = TextHeight(MeasureFont(look.LabelFont(), g));
    return dates ? nearest(1.2 * h) + h : h;
}

void FramePainter::xTitle(int line, const QString &text, int labelBlock)
{
    if (blank(text))
        return;
    const QFontMetrics fm = MeasureFont(look.TitleFont(), g);
    const int y = XTitleTop(line, graph.XAxis()->Reversed(), dim, labelBlock, TextHeight(fm), g.s);
    p.setFont(look.TitleFont());
    textPen(look.TitleFontColor());
    p.setBackgroundMode(Qt::TransparentMode);
    TextAt(p, left() + (plotWidth() - TextWidth(fm, text)) / 2, y, text);
}

void FramePainter::xAxis()
{
    TAxis &x = *graph.XAxis();
    const TAxis &y = *graph.YAxis();
    const int line = XAxisLineRow(graph, g);
    if (!x.Valid()) {
        xTitle(line, look.ErrorCaption(), xLabelBlock(false));
        return;
    }
    const std::vector<TAxisTick> ticks = xTicks();

    if (x.Gridlines() && y.Valid()) {
        p.setPen(gridPen());
        const int from = row(y, y.Min());
        const int to = row(y, y.Max());
        for (size_t i = 0; i < ticks.size(); ++i) {
            if (i == 0 && std::fabs(ticks[i].Value - x.Min()) < 0.01 * x.StepSize())
                continue;
            const int c = column(ticks[i].Value);
            LineTo(p, c, from, c, to);
        }
    }
    if (!x.ShowAxis())
        return;

    const int tick = dim.TickLength();
    const bool reversed = x.Reversed();
    p.setPen(axesPen());
    if (look.ShowTicks())
        for (const TAxisTick &t : ticks) {
            const int c = column(t.Value);
            LineTo(p, c, line, c, reversed ? line - tick : line + tick);
        }

    if (look.ShowGraphLabels()) {
        const QFontMetrics labels = MeasureFont(look.LabelFont(), g);
        p.setFont(look.LabelFont());
        p.setBackgroundMode(Qt::TransparentMode);
        textPen(look.LabelFontColor());
        const int h = TextHeight(labels);
        const int dateGap = nearest(1.2 * h);
        const int distance = XLabelDistance(dim, g.s);
        const int labelTop = reversed ? line - distance - h : line + distance;
        const bool dates = x.ShowAsTime() && !reversed;
        const std::vector<bool> kept = LabelsKeptApart(xLabelSpans(ticks, dates));
        size_t i = 0;
        for (const TAxisTick &t : ticks) {
            if (t.Label.isEmpty() || !kept[i++])
                continue;
            const int c = column(t.Value);
            TextAt(p, c - TextWidth(labels, t.Label) / 2, labelTop, t.Label);
            if (dates) {
                const QString date = DateLabel(t.Value);
                TextAt(p, c - TextWidth(labels, date) / 2, labelTop + dateGap, date);
            }
        }
    }

    p.setPen(axesPen());
    LineTo(p, column(x.Min()), line, column(x.Max()), line);
    xTitle(line, x.Title(), xLabelBlock(look.ShowGraphLabels() && x.ShowAsTime() && !reversed));
}

// The step counts of the vertical axes, from the plot height.
void FramePainter::verticalStepCounts()
{
    const QFontMetrics labels = MeasureFont(look.LabelFont(), g);
    look.StoreMinSteps(VerticalAxisMinSteps(plotHeight(), TextHeight(labels)));
    look.StoreMaxSteps(290);
}

// The step of a vertical axis for this drawing. The Y axis first sets the step counts; the second
// axis keeps them.
void FramePainter::verticalStep(TAxis &axis, bool first)
{
    if (first)
        verticalStepCounts();
    if (axis.ShowAsTime() && !axis.LogScale())
        axis.ChooseDateTickType(look.MaxSteps(), plotHeight());
    else
        axis.TakeDrawingStep(look.MaxSteps());
}

void FramePainter::verticalTitle(const TAxis &axis, int line, int labelWidth, const QString &text)
{
    if (blank(text))
        return;
    const QFontMetrics fm = MeasureFont(look.TitleFont(), g);
    // Turned by 90 degrees the text reads upwards; its top faces left and spans th columns.
    const int x = VerticalTitleLeft(line, axis.Reversed(), dim, labelWidth, TextHeight(fm), g.s);
    const int y = (top() + bottom()) / 2 + TextWidth(fm, text) / 2;
    const PainterState state(p);
    p.setFont(look.TitleFont());
    textPen(look.TitleFontColor());
    p.setBackgroundMode(Qt::OpaqueMode);
    p.translate(x, y);
    p.rotate(-90);
    TextAt(p, 0, 0, text);
}

void FramePainter::verticalAxis(TAxis &axis, bool second)
{
    const int line = YAxisLineColumn(graph, axis, g);
    if (!axis.Valid()) {
        // A hidden second axis shows nothing, also when its range is wrong.
        if (!second || axis.ShowAxis())
            verticalTitle(axis, line, 0, look.ErrorCaption());
        return;
    }
    verticalStep(axis, !second);
    const std::vector<TAxisTick> ticks = axis.Ticks(look.MaxSteps());
    if (!second && graph.ShowAlarms)
        alarmZones();

    const TAxis &x = *graph.XAxis();
    if (axis.Gridlines() && x.Valid()) {
        p.setPen(gridPen());
        const int from = column(x.Min());
        const int to = column(x.Max());
        for (const TAxisTick &t : ticks) {
            const int r = row(axis, t.Value);
            LineTo(p, from, r, to, r);
        }
    }
    if (!axis.ShowAxis()) {
        axis.DropDrawingStep();
        return;
    }

    const int tick = dim.TickLength();
    const bool reversed = axis.Reversed();
    p.setPen(axesPen());
    if (look.ShowTicks())
        for (const TAxisTick &t : ticks) {
            const int r = row(axis, t.Value);
            LineTo(p, line, r, reversed ? line + tick : line - tick, r);
        }

    int labelWidth = 0;
    if (look.ShowGraphLabels()) {
        const QFontMetrics labels = MeasureFont(look.LabelFont(), g);
        const int h = TextHeight(labels);
        const int gap = YLabelDistance(dim, g.s);
        p.setFont(look.LabelFont());
        textPen(look.LabelFontColor());
        if (second) {
            p.setBackgroundMode(Qt::OpaqueMode);
            p.setBackground(WinColor(graph.Color()));
        } else {
            p.setBackgroundMode(Qt::TransparentMode);
        }
        const std::vector<std::int64_t> places = labelPlaces(axis, ticks);
        std::vector<AxisLabelSpan> spans;
        for (const TAxisTick &t : ticks)
            if (!t.Label.isEmpty()) {
                const int r = row(axis, t.Value) - h / 2;
                spans.push_back({r, r + h, places[spans.size()]});
            }
        const std::vector<bool> kept = LabelsKeptApart(spans);
        size_t i = 0;
        for (const TAxisTick &t : ticks) {
            if (t.Label.isEmpty() || !kept[i++])
                continue;
            const int w = TextWidth(labels, t.Label);
            labelWidth = std::max(labelWidth, w);
            TextAt(p, reversed ? line + gap : line - gap - w, row(axis, t.Value) - h / 2, t.Label);
        }
        p.setBackgroundMode(Qt::TransparentMode);
        p.setBackground(WinColor(look.BackgroundColor()));
    }

    axis.DropDrawingStep();
    p.setPen(axesPen());
    LineTo(p, line, row(axis, axis.Min()), line, row(axis, axis.Max()));
    verticalTitle(axis, line, labelWidth, axis.Title());
}

// The on/off axis: bands in the tick area instead of ticks, no grid and no labels.
void FramePainter::binaryAxis(TAxis &axis)
{
    const int line = YAxisLineColumn(graph, axis, g);
    if (!axis.Valid()) {
        verticalTitle(axis, line, 0, look.ErrorCaption());
        return;
    }
    verticalStep(axis, true);
    if (!axis.ShowAxis()) {
        axis.DropDrawingStep();
        return;
    }
    const int tick = dim.TickLength();
    const double lo = axis.Min();
    const double hi = axis.Max();
    auto band = [&](double from, double to, TColor color) {
        const int upper = row(axis, to);
        const int lower = row(axis, from);
        FillArea(p, line - (tick - 1), upper, line, lower, WinColor(color));
        p.setPen(axesPen());
        LineTo(p, line, upper, line - tick, upper);
        LineTo(p, line, lower, line - tick, lower);
    };
    if (look.ShowTicks()) {
        if (graph.EventBands) {
            const struct {
                double from, to;
                TColor color;
            } events[] = {{1.05, 1.25, 255}, {0.95, 1.05, 65280}, {0.75, 0.95, 16711680}};
            for (const auto &e : events)
                if (e.from < hi && e.to > lo)
                    band(std::max(e.from, lo), std::min(e.to, hi), e.color);
        } else if (std::isfinite(lo) && std::isfinite(hi)) {
            // One band per level; never more bands than the plot has rows.
            const int most = std::max(0, plotHeight());
            int drawn = 0;
            for (double level = std::trunc(lo) + 1; level <= hi && drawn < most; level += 1, ++drawn)
                band(level - 0.25, level + 0.25, 12632256);
        }
    }
    axis.DropDrawingStep();
    p.setPen(axesPen());
    LineTo(p, line, row(axis, lo), line, row(axis, hi));
    verticalTitle(axis, line, 0, axis.Title());
}

void FramePainter::alarmZones()
{
    const TAxis &axis = graph.AlarmsOnY2 ? *graph.YAxis_Second() : *graph.YAxis();
    if (!axis.Valid())
        return;
    const int width = g.printing ? look.AlarmsPenWidth() : look.AlarmsScreenPenWidth();
    const int spacing = g.printing ? 20 : 8;
    const struct {
        double limit;
        bool above;
        TColor color;
        bool fallingRight;
    } zones[] = {{graph.AlarmLimit1, graph.Alarm1Above, look.Alarm1Color(), true},
                 {graph.AlarmLimit2, graph.Alarm2Above, look.Alarm2Color(), false}};
    for (const auto &z : zones) {
        const AlarmZoneRows rows = AlarmZone(axis, top(), bottom(), z.limit, z.above);
        if (rows.empty())
            continue;
        p.setPen(GraphPen(z.color, width));
        HatchArea(p, QRect(left(), rows.top, right() - left(), rows.bottom - rows.top), spacing, z.fallingRight);
    }
    const QColor back = WinColor(look.BackgroundColor());
    p.setPen(back);
    p.setBrush(back);
    p.setBackground(back);
}

void FramePainter::cross()
{
    const TAxis &x = *graph.XAxis();
    const TAxis &y = *graph.YAxis();
    if (!look.CrossAtZero() || x.LogScale() || y.LogScale())
        return;
    if (!look.PlotOffGraph() && !(x.Min() <= 0 && 0 <= x.Max() && y.Min() <= 0 && 0 <= y.Max()))
        return;
    const int cx = keepNear(column(0), g.ox, g.ox + g.W);
    const int cy = keepNear(row(y, 0), g.oy, g.oy + g.H);
    const int len = nearest(look.Crosslength() * g.s);
    p.setPen(GraphPen(look.CrossColor(), g.printing ? look.AxesPenWidth() : look.AxesScreenPenWidth()));
    LineTo(p, cx, cy + len, cx, cy - len - 1);
    LineTo(p, cx - len, cy, cx + len + 1, cy);
}

void FramePainter::run()
{
    const PainterState state(p);
    p.setClipping(false);
    p.setBackground(WinColor(look.BackgroundColor()));
    p.setBackgroundMode(Qt::TransparentMode);

    const bool withLegend = graph.Legend()->visible();
    LegendLayout layout;
    if (withLegend)
        layout = LayoutLegend(graph, g);
    legendSpace(withLegend ? &layout : nullptr);
    const QMargins room = dim.AxisRoom();
    axisRoom();
    if (withLegend && (room.left() != dim.AxisRoom().left() || room.right() != dim.AxisRoom().right())) {
        // The legend spans the plot's width.
        layout = LayoutLegend(graph, g);
        legendSpace(&layout);
    }

    graphTitle();
    if (withLegend)
        PaintLegend(graph, g, layout);
    if (graph.BinaryLegend)
        binaryAxis(*graph.YAxis());
    else
        verticalAxis(*graph.YAxis(), false);
    verticalAxis(*graph.YAxis_Second(), true);
    xAxis();
    p.setBackground(WinColor(look.BackgroundColor()));
    if (graph.RangesValid())
        cross();
}

} // namespace

AlarmZoneRows AlarmZone(const TAxis &axis, int plotTop, int plotBottom, double limit, bool above)
{
    AlarmZoneRows z;
    if (std::isnan(limit))
        return z;
    int r;
    if (limit > axis.Max())
        r = plotTop - 1;
    else if (limit < axis.Min() || (axis.LogScale() && limit <= 0))
        r = plotBottom + 1;
    else
        r = std::clamp(axisPixel(axis, plotTop, limit), plotTop, plotBottom);
    if (above) {
        if (r > plotTop) {
            z.top = plotTop;
            z.bottom = std::min(r, plotBottom);
        }
    } else if (r < plotBottom) {
        z.top = std::max(r, plotTop);
        z.bottom = plotBottom;
    }
    return z;
}

void HatchArea(QPainter &p, const QRect &area, int step, bool fallingRight)
{
    if (area.isEmpty() || step <= 0)
        return;
    const PainterState state(p);
    p.setClipRect(area, Qt::IntersectClip);
    const int w = area.width();
    const int h = area.height();
    const int l = area.left();
    const int t = area.top();
    // Lines through (l + k step, t), running down to the right or down to the left past the area.
    if (fallingRight) {
        for (int k = -((h + step - 1) / step); k * step <= w; ++k) {
            const int x0 = l + k * step;
            p.drawLine(x0 - 1, t - 1, x0 + h + 1, t + h + 1);
        }
    } else {
        for (int k = 0; k * step <= w + h; ++k) {
            const int x0 = l + k * step;
            p.drawLine(x0 + 1, t - 1, x0 - h - 1, t + h + 1);
        }
    }
}

int XAxisLineRow(const TxyGraph &graph, const GraphSurface &g)
{
    const TAxis &y = *graph.YAxis();
    const int top = g.oy + graph.Dimensions()->EffectiveTopMargin();
    const int bottom = g.oy + g.H - graph.Dimensions()->EffectiveBottomMargin();
    if (!y.Valid())
        return bottom;
    return keepNear(axisPixel(y, top, offsetValue(*graph.XAxis(), y)), g.oy, g.oy + g.H);
}

int YAxisLineColumn(const TxyGraph &graph, const TAxis &axis, const GraphSurface &g)
{
    const TAxis &x = *graph.XAxis();
    const int left = g.ox + graph.Dimensions()->EffectiveLeftMargin();
    const int right = g.ox + g.W - graph.Dimensions()->EffectiveRightMargin();
    if (!x.Valid())
        return axis.IsSecond() ? right : left;
    return keepNear(axisPixel(x, left, offsetValue(axis, x)), g.ox, g.ox + g.W);
}

std::vector<bool> LabelsKeptApart(const std::vector<AxisLabelSpan> &spans)
{
    const size_t n = spans.size();
    const auto apart = [](const AxisLabelSpan &a, const AxisLabelSpan &b) { return a.to <= b.from || b.to <= a.from; };
    std::vector<bool> kept(n, false);
    if (n == 0)
        return kept;
    std::int64_t lo = spans[0].place, hi = spans[0].place;
    for (const AxisLabelSpan &s : spans) {
        lo = std::min(lo, s.place);
        hi = std::max(hi, s.place);
    }
    // 1, 2, 5, 10, 20, 50, ... until one multiple at most falls among the places.
    const std::int64_t reach = hi - lo + 1;
    std::int64_t k = 1;
    for (int m = 0; k <= 10 * reach; ++m) {
        std::vector<bool> pick(n, false);
        const AxisLabelSpan *last = nullptr;
        bool ok = true;
        for (size_t i = 0; i < n && ok; ++i) {
            if (spans[i].place % k != 0)
                continue;
            ok = !last || apart(*last, spans[i]);
            last = &spans[i];
            pick[i] = true;
        }
        if (ok && last)
            return pick;
        k = (m % 3 == 1 ? 5 * k / 2 : 2 * k);
    }
    kept[0] = true;
    return kept;
}

int TickLabelAir(double sizeFactor)
{
    return std::max(1, nearest(3 * sizeFactor));
}

int XLabelDistance(const TDimensions &dim, double sizeFactor)
{
    return dim.TickLength() + dim.XAxisLabelOffset() + TickLabelAir(sizeFactor);
}

int YLabelDistance(const TDimensions &dim, double sizeFactor)
{
    return dim.TickLength() + dim.YAxisLabelOffset() + TickLabelAir(sizeFactor);
}

int XTitleTop(int line, bool reversed, const TDimensions &dim, int labelBlock, int titleHeight, double sizeFactor)
{
    // Beyond the labels, which stand the air further out than their offset says.
    const int gap = dim.TickLength() + std::max(dim.XAxisTitleOffset(), dim.XAxisLabelOffset())
                    + TickLabelAir(sizeFactor) + labelBlock;
    return reversed ? line - gap - titleHeight : line + gap;
}

int VerticalTitleLeft(int line, bool reversed, const TDimensions &dim, int labelWidth, int titleHeight,
                      double sizeFactor)
{
    const int gap = dim.TickLength() + std::max(dim.YAxisTitleOffset(), dim.YAxisLabelOffset())
                    + TickLabelAir(sizeFactor) + labelWidth;
    return reversed ? line + gap : line - gap - titleHeight;
}

void PaintGraphFrame(TxyGraph &graph, GraphSurface &surface)
{
    if (!surface.painter)
        return;
    FramePainter(graph, surface).run();
}
