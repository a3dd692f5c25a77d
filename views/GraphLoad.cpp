/*
 * Fills the analog and on/off graphs of the graph window from the opened file's tables and the
 * channel table, choosing by the unit type one of three loadings: analog plus on/off, on/off only,
 * or events. Each loading reads rows by position and opens a new series whenever a line must break
 * (an outage, a missing value, a new event line), then colours the series, gives each channel one
 * legend entry and sets the axes from the points' limits. Channel numbers, colours, second-axis
 * flags, series lists and ranges go into the shared GraphChannelState, and the caption and panel
 * choices into the context's layout. TableKeeper puts each table's filter and row back when a
 * loading ends, also after a throw.
 */
#include "views/GraphLoad.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Routines.h"
#include "datafile/MeasuredDataFile.h"
#include "commwin/Nacitani.h"
#include "data/DataUnit.h"
#include "data/Table.h"
#include "views/GraphWindowMath.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {

// X values are dates in days, so milliseconds are divided by MsPerDay, and OneSecond is one second
// in those units.
constexpr double MsPerDay = 86400000.0;
constexpr double OneSecond = 1.0 / 86400.0;
// An analog value at or below MissingAt ends the channel's current series, leaving a gap in its
// line.
constexpr double MissingAt = -99999998.0;
constexpr int ProgressRows = 1024;

QString fieldName(const char *name) { return QString::fromUtf8(name); }

// Progress and the stop check every 1024 rows.
class RowProgress {
public:
    // Without a window of its own it uses fNacitani; with neither, rows are only counted.
    RowProgress(TfNacitani *window, int rows) : w(window ? window : fNacitani), total(rows)
    {
        if (w)
            w->SetProgress(0);
    }
    void row()
    {
        // Reports only on every 1024th row: after 2048 of 10000 rows it shows lround(20.48) = 20
        // per cent, then runs the window's stop check; with a total of 0 it shows 100.
        if (++done % ProgressRows != 0 || !w)
            return;
        w->SetProgress(total > 0 ? int(std::lround(done * 100.0 / total)) : 100);
        w->CheckStop();
    }

private:
    TfNacitani *w;
    int total;
    int done = 0;
};

// Keeps a table's filter switch and current row, and puts them back when it goes (also after a
// failure). A closed table is opened first; with optional, a table that cannot be opened is left
// alone and reported by usable().
class TableKeeper {
public:
    // A null table throws; a failing open rethrows unless optional, and then kept stays false so
    // the destructor touches nothing.
    explicit TableKeeper(Table *table, bool optional = false) : t(table)
    {
        if (!t)
            throw EKxError(Res("Datový modul neexistuje."));
        try {
            if (!t->isOpen())
                t->open();
        } catch (const std::exception &) {
            if (!optional)
                throw;
            return;
        }
        wasFiltered = t->filtered();
        mark = t->bookmark();
        // Controls stay disabled while the loading moves the cursor; the destructor enables them
        // again only when this line was reached.
        t->disableControls();
        kept = true;
    }
    ~TableKeeper()
    {
        if (!kept)
            return;
        // Errors while restoring are swallowed so the destructor never throws while a failed
        // loading unwinds; a pending edit or insert is cancelled before the filter and row are
        // restored.
        try {
            if (t->state() == TableState::Edit || t->state() == TableState::Insert)
                t->cancel();
            if (t->filtered() != wasFiltered)
                t->setFiltered(wasFiltered);
            // A zero bookmark means none was taken; a bookmark that is no longer valid is skipped
            // and the row stays where the loading left it.
            if (mark != 0 && t->bookmarkValid(mark))
                t->gotoBookmark(mark);
        } catch (const std::exception &) {
        }
        t->enableControls();
    }
    TableKeeper(const TableKeeper &) = delete;
    TableKeeper &operator=(const TableKeeper &) = delete;
    // False only for an optional table that could not be opened.
    bool usable() const { return kept; }

private:
    Table *t;
    bool wasFiltered = false;
    Bookmark mark = 0;
    bool kept = false;
};

// Every loading starts here and throws EKxError before touching any table when a graph, the state
// or the data module is missing.
void requireContext(const GraphLoadContext &c)
{
    if (!c.xyGraph1 || !c.xyGraph2 || !c.State || !c.Data)
        throw EKxError(Res("The graph loading has no graphs, state or data module"));
}

// The first ChannelCount rows of kanalys (fewer when the table ends), with its filter off; texts
// without trailing blanks.
std::vector<ChannelRow> readChannels(Table &kanalys, int channelCount)
{
    // The filter is switched off so rows are counted from the table's first record; the caller's
    // TableKeeper switches it back.
    kanalys.setFiltered(false);
    std::vector<ChannelRow> rows = ReadChannelRows(kanalys, channelCount);
    for (ChannelRow &r : rows)
        for (QString *text : {&r.name, &r.unit, &r.onText, &r.offText})
            *text = WithoutTrailingBlanks(*text);
    return rows;
}

// Writes the colour (and the second-axis flag when given) into channel row k (1-based).
void writeChannel(Table &kanalys, int k, TColor colour, const bool *secondAxis)
{
    // Row k is reached from the first row by k - 1 steps, so k must match the position
    // readChannels gave the row; a failed write cancels the edit and rethrows.
    kanalys.setFiltered(false);
    kanalys.first();
    kanalys.moveBy(k - 1);
    kanalys.edit();
    try {
        kanalys.fieldByName(fieldName("BARVA")).setInteger(colour);
        if (secondAxis)
            kanalys.fieldByName(fieldName("OSA2")).setBoolean(*secondAxis);
        kanalys.post();
    } catch (...) {
        kanalys.cancel();
        throw;
    }
}

struct UnitTexts {
    QString unitName;
    QString fileName;
};

UnitTexts unitTexts(Table &zp)
{
    // Both texts come from the first record of the recording parameters table.
    zp.first();
    return {zp.fieldByName(fieldName("JMENO_JEDNOTKY")).asString(), zp.fieldByName(fieldName("JMENO_SOUBORU")).asString()};
}

// Step settings, no series, plotting off, time on the X axis, the title and the window caption.
void prepareGraph(TxyGraph &g, GraphWindowLayout &layout, const UnitTexts &texts)
{
    g.Appearance()->StoreMaxSteps(290);
    g.Appearance()->StoreMinSteps(100);
    g.SetPlotting(false);
    g.ClearSeries();
    g.XAxis()->SetShowAsTime(true);
    const QString title = texts.unitName + QStringLiteral("   ") + texts.fileName;
    g.Appearance()->SetGraphTitle(title);
    // The caption is the translated "Graf", a colon and two blanks, then the unit name, three
    // blanks and the file name.
    layout.Caption = Res("Graf") + QStringLiteral(":  ") + title;
}

int lineStyleFor(int n)
{
    // Pen style by channel number: channels 1 to 4 each get their own style, channel 5 and every
    // later one the inside-frame style.
    switch (n) {
    case 1: return 0;   // solid
    case 2: return 2;   // dotted
    case 3: return 4;   // dash-dot-dot
    case 4: return 1;   // dashed
    default: return 6;  // inside frame
    }
}

struct Range {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool any = false;
};

// The limits over every series of the graph that has points.
Range seriesRange(TxyGraph &g)
{
    // Series without points are skipped and stale limits recalculated first; when no series has
    // points, any stays false and the callers fall back to 0.
    Range r;
    for (int i = 0; i < g.SeriesCount(); ++i) {
        TSeries *s = g.SeriesAt(i);
        if (s->Count() == 0)
            continue;
        if (s->LimitsStale())
            s->RecalcLimits();
        if (!r.any) {
            r = {s->XMin(), s->XMax(), s->YMin(), s->YMax(), true};
            continue;
        }
        r.xMin = std::min(r.xMin, s->XMin());
        r.xMax = std::max(r.xMax, s->XMax());
        r.yMin = std::min(r.yMin, s->YMin());
        r.yMax = std::max(r.yMax, s->YMax());
    }
    return r;
}

// Example: an axis at 0..10 set to 20..30 takes Max 30 first, then Min 20; set to 2..5 it takes
// Min 2 first, then Max 5.
void setRange(TAxis *axis, double lo, double hi)
{
    // Max first when the new range lies above the old one, so Min never passes Max on the way.
    if (lo >= axis->Max()) {
        axis->SetMax(hi);
        axis->SetMin(lo);
    } else {
        axis->SetMin(lo);
        axis->SetMax(hi);
    }
}

// Widens a range too narrow to draw: a Y span below 1e-6 becomes exactly 1e-6, and an X span below
// 1e-6 days becomes one second, so a single point at x = 2.5 gives 2.5..2.5 + 1/86400.
void fixSpans(double &xMin, double &xMax, double *yMin, double *yMax)
{
    if (yMin && yMax && *yMax - *yMin < 1e-6)
        *yMax = *yMin + 1e-6;
    if (xMax - xMin < 1e-6)
        xMax = xMin + OneSecond;
}

// Series taken in the order of their numbers, shared by the loadings.
class SeriesMaker {
public:
    explicit SeriesMaker(TxyGraph &graph) : g(graph) {}
    // Each open takes this maker's next series number (1, 2, 3 and so on), records it in the
    // channel's list and locks the series for updates until the finishing step unlocks it.
    TSeries *open(std::vector<int> &list)
    {
        const int n = next++;
        list.push_back(n);
        TSeries *s = g.GetSeries(n);
        s->SetUpdateLock(true);
        return s;
    }

private:
    TxyGraph &g;
    int next = 1;
};

// Row positions and DATUM values of a table read without moving its cursor.
double rowTime(Table &t, int row, int field) { return t.valueAt(row, field).toDouble(); }

// The on/off loading over table rows into graph g; firstState is the field of on/off number 1.
// intStates: on/off-only records (below 0 skipped, 1 the upper level, else the lower).
void loadBinaryRows(GraphLoadContext &c, TxyGraph &g, Table &table, int firstState, bool intStates)
{
    GraphChannelState &S = *c.State;
    const int datum = table.fieldByName(fieldName("DATUM")).index();
    const int vypadek = table.fieldByName(fieldName("VYPADEK")).index();
    // Fields firstState to firstState + BinaryCount - 1 must exist: with firstState 5 and 3
    // channels, field index 7 must be below fieldCount.
    if (firstState + S.BinaryCount - 1 >= table.fieldCount())
        throw EDatabaseError(Res("Index pole je mimo rozsah."));

    for (int b = 1; b <= S.BinaryCount; ++b)
        S.BinarySeriesLists[size_t(b)].clear();
    // Index 0 of current and previous is unused so entries match on/off numbers 1..BinaryCount; a
    // null entry means the channel's next value opens a new series.
    std::vector<TSeries *> current(size_t(S.BinaryCount) + 1, nullptr);
    std::vector<bool> previous(size_t(S.BinaryCount) + 1, false);
    SeriesMaker maker(g);

    const int rows = table.recordCount();
    RowProgress progress(c.Loading, rows);
    double previousTime = 0;
    int runLength = 0;
    int runPosition = 0;
    for (int r = 0; r < rows; ++r) {
        const double datumValue = rowTime(table, r, datum);
        double t = datumValue;
        // An outage row breaks every channel's line: each value from this row on goes into a new
        // series.
        if (table.valueAt(r, vypadek).toBool())
            std::fill(current.begin(), current.end(), nullptr);

        // Rows with the same DATUM are spread apart; runLength counts the run including its first
        // row. With three equal rows the second gets position 1 of 3 and lies EqualTimeOffsetMs(1,
        // 3) = 323 ms later, the third 646 ms later, and then the run ends.
        if (r > 0 && datumValue == previousTime) {
            if (runLength == 0) {
                int n = 2;
                while (r + n - 1 < rows && rowTime(table, r + n - 1, datum) == datumValue)
                    ++n;
                runLength = n;
                runPosition = 0;
            }
            ++runPosition;
            t += EqualTimeOffsetMs(runPosition, runLength) / MsPerDay;
            if (runPosition + 1 >= runLength)
                runLength = 0;
        } else {
            runLength = 0;
            runPosition = 0;
        }
        previousTime = datumValue;

        for (int b = 1; b <= S.BinaryCount; ++b) {
            const QVariant value = table.valueAt(r, firstState + b - 1);
            bool s;
            if (intStates) {
                // Integer states below 0 add no point and leave the series open; 1 is on and any
                // other value off.
                const int v = value.toInt();
                if (v < 0)
                    continue;
                s = v == 1;
            } else {
                s = value.toBool();
            }
            TSeries *&series = current[size_t(b)];
            if (!series) {
                // A new series starts at the current state, so its first point gets no step.
                series = maker.open(S.BinarySeriesLists[size_t(b)]);
                previous[size_t(b)] = s;
            }
            // Channel b is drawn at b + 0.25 when on and b - 0.25 when off, so channel 3 moves
            // between 2.75 and 3.25.
            const double level = s ? b + 0.25 : b - 0.25;
            // A change of state first adds the old level just before t, so the line steps
            // vertically instead of sloping between the two rows.
            if (s != previous[size_t(b)])
                series->AddPoint(t - 1e-7, previous[size_t(b)] ? b + 0.25 : b - 0.25);
            series->AddPoint(t, level);
            previous[size_t(b)] = s;
        }
        progress.row();
    }
}

// The on/off numbers, colours, names and hint lines from kanalys.
std::vector<QString> readBinaryChannels(GraphLoadContext &c, Table &kanalys, std::vector<QString> &texts)
{
    GraphChannelState &S = *c.State;
    const std::vector<ChannelRow> rows = readChannels(kanalys, S.ChannelCount);
    // Index 0 of names and texts is a placeholder so entry b belongs to on/off number b.
    S.BinaryIndex.fill(0);
    S.BinaryCount = 0;
    std::vector<QString> names(1);
    texts.assign(1, QString());
    S.HintList.clear();
    for (size_t k = 0; k < rows.size(); ++k) {
        const ChannelRow &row = rows[k];
        // Only measured on/off rows are numbered, in table order: rows analog, on/off, on/off give
        // on/off numbers 1 and 2 to channel rows 2 and 3.
        if (!(row.measured && row.binary))
            continue;
        const int b = ++S.BinaryCount;
        if (b > GraphChannelState::MaxChannels)
            break;
        S.BinaryIndex[k + 1] = qint16(b);
        // With ColoursFromDatabase the row's colour is taken; otherwise the colour already in the
        // array is written into the row.
        if (S.ColoursFromDatabase)
            S.BinaryColours[size_t(b)] = row.colour;
        else
            writeChannel(kanalys, int(k) + 1, S.BinaryColours[size_t(b)], nullptr);
        names.push_back(row.name.left(16));
        // The legend text joins the on and off texts with "||"; the hint line is the name, two
        // backslashes and that text.
        texts.push_back(row.onText + QStringLiteral("||") + row.offText);
        S.HintList << names.back() + QStringLiteral("\\\\") + texts.back();
    }
    return names;
}

// Colours, legend entries, symbols and range of the on/off series in g.
void finishBinarySeries(GraphLoadContext &c, TxyGraph &g, const std::vector<QString> &names,
                        const std::vector<QString> &texts)
{
    GraphChannelState &S = *c.State;
    // The on/off X range covers every series of g; an empty graph gives 0..0, which fixSpans
    // widens to one second.
    const Range r = seriesRange(g);
    S.BinXMin = r.any ? r.xMin : 0;
    S.BinXMax = r.any ? r.xMax : 0;
    fixSpans(S.BinXMin, S.BinXMax, nullptr, nullptr);
    for (int b = 1; b <= S.BinaryCount; ++b) {
        bool first = true;
        for (int n : S.BinarySeriesLists[size_t(b)]) {
            TSeries *s = g.GetSeries(n);
            s->SetShowPoints(false);
            s->SetLineStyle(6);
            s->SetLineColor(S.BinaryColours[size_t(b)]);
            // Only a channel's first series gets a legend entry, so a channel split by outages
            // appears once in the legend.
            if (first) {
                TLegendEntry e;
                e.name = names[size_t(b)];
                e.text = texts[size_t(b)].left(255);
                e.flag = 1;
                e.series = s;
                g.Legend()->AddItem(e);
                first = false;
            }
            s->SetShowInLegend(3);
            s->SetActive(true);
            s->SetUpdateLock(false);
        }
    }
}

void binaryYAxis(TxyGraph &g, int count)
{
    // Y covers the levels b ± 0.25 of all channels with a quarter unit to spare: 3 channels give
    // 0.5..3.5.
    g.YAxis()->SetGridlines(false);
    setRange(g.YAxis(), 0.5, count + 0.5);
    g.YAxis_Second()->SetShowAxis(false);
}

} // namespace

void GraphChannelState::SetDefaultColours()
{
    // Colours repeat every 16 channels, so channel 17 gets default colour 1 and channel 18 colour
    // 2; the on/off colours start equal to the analog ones.
    for (int i = 1; i <= MaxChannels; ++i) {
        AnalogColours[size_t(i)] = DefaultChannelColour((i - 1) % 16 + 1);
        BinaryColours[size_t(i)] = AnalogColours[size_t(i)];
    }
}

double EqualTimeOffsetMs(int k, int n)
{
    // Offset of the k-th extra row in a run of n rows with one time. The step is 1000 / max(n, 3)
    // - 10 ms while that is at least 1: n = 2 gives 323 ms, n = 50 gives 10 ms. From n = 100 the
    // step drops below 1 and k * 1000 / n is used instead, e.g. 10 ms per row for n = 100.
    const int counted = std::max(n, 3);
    const int step = 1000 / counted - 10;
    if (step >= 1)
        return double(k) * step;
    return double(k) * 1000.0 / n;
}

int EventLengthMs(const QString &delka)
{
    // The length in ms is the text before the first blank of DELKA, clamped to 0..999, so "1500
    // ms" gives 999.
    const QString text = delka.trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    const int d = StrToIntVal(blank < 0 ? text : text.left(blank));
    return std::clamp(d, 0, 999);
}

void LoadGraphData(GraphLoadContext &c)
{
    // The unit type chooses the loading: the text "8" the events, 77 or 78 the on/off-only
    // loading, anything else the analog and on/off graphs; the three kept tables stay kept through
    // the delegated loadings too.
    requireContext(c);
    GraphChannelState &S = *c.State;
    TDataUnit &du = *c.Data;
    // The analog series lists are cleared before the type check, so every loading starts from
    // empty lists.
    for (auto &list : S.SeriesLists)
        list.clear();
    TableKeeper keepZp(du.tZaznParS);
    TableKeeper keepKanalys(du.tKanalyS);
    TableKeeper keepData(du.tData);
    du.tData->setFiltered(false);

    Table &zp = *du.tZaznParS;
    zp.first();
    const Field type = zp.fieldByName(fieldName("TYP_JEDNOTKY"));
    if (type.asString() == QLatin1String("8")) {
        LoadEventSeries(c);
        return;
    }
    if (type.asInteger() == 77 || type.asInteger() == 78) {
        LoadBinaryOnlySeries(c);
        return;
    }

    // The on/off table is optional: when it cannot be opened or read, HasBinary stays false and
    // the on/off panel is hidden.
    TableKeeper keepBin(du.tDataBin, true);
    S.HasBinary = false;
    S.HasAnalog = false;
    try {
        if (keepBin.usable()) {
            du.tDataBin->first();
            S.HasBinary = !du.tDataBin->isEmpty();
        }
    } catch (const std::exception &) {
    }
    try {
        // A table that cannot be read counts as empty, hiding the analog panel.
        S.HasAnalog = !du.tData->isEmpty();
    } catch (const std::exception &) {
    }
    c.Layout = GraphWindowLayout();
    c.Layout.Panel2Visible = S.HasBinary;
    c.Layout.Panel1Visible = S.HasAnalog;

    const UnitTexts texts = unitTexts(zp);
    prepareGraph(*c.xyGraph1, c.Layout, texts);

    Table &kanalys = *du.tKanalyS;
    const std::vector<ChannelRow> rows = readChannels(kanalys, S.ChannelCount);
    S.AnalogIndex.fill(0);
    S.AnalogCount = 0;
    // Analog numbers go to measured rows that are not on/off, in table order, at most MaxChannels
    // of them: rows analog, on/off, analog give AnalogIndex[1] = 1 and AnalogIndex[3] = 2.
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k].measured && !rows[k].binary && S.AnalogCount < GraphChannelState::MaxChannels)
            S.AnalogIndex[k + 1] = qint16(++S.AnalogCount);
    S.AnySecondAxis = false;
    for (size_t k = 0; k < rows.size(); ++k) {
        const int n = S.AnalogIndex[k + 1];
        if (n == 0)
            continue;
        // As for the on/off colours: either the row's colour and second-axis flag are taken, or
        // the array's values are written into the row.
        if (S.ColoursFromDatabase) {
            S.SecondAxis[size_t(n)] = rows[k].secondAxis;
            S.AnalogColours[size_t(n)] = rows[k].colour;
        } else {
            const bool axis = S.SecondAxis[size_t(n)];
            writeChannel(kanalys, int(k) + 1, S.AnalogColours[size_t(n)], &axis);
        }
        S.ChannelShown[size_t(n)] = rows[k].graph;
        S.AnySecondAxis = S.AnySecondAxis || S.SecondAxis[size_t(n)];
    }
    // The analog loading runs first because the on/off loading widens the X range the analog one
    // left in DataXMin and DataXMax.
    if (S.HasAnalog)
        LoadAnalogSeries(c);
    if (S.HasBinary)
        LoadBinarySeries(c);
}

void LoadAnalogSeries(GraphLoadContext &c)
{
    requireContext(c);
    GraphChannelState &S = *c.State;
    TDataUnit &du = *c.Data;
    TxyGraph &g = *c.xyGraph1;
    TableKeeper keepData(du.tData);
    TableKeeper keepKanalys(du.tKanalyS);
    Table &data = *du.tData;
    data.setFiltered(false);

    // Names and units by analog number, from the channel rows the numbering was made of.
    std::vector<QString> names(size_t(S.AnalogCount) + 1), units(size_t(S.AnalogCount) + 1);
    {
        // The rows are read again so names and units follow the AnalogIndex that LoadGraphData
        // built.
        const std::vector<ChannelRow> rows = readChannels(*du.tKanalyS, S.ChannelCount);
        for (size_t k = 0; k < rows.size(); ++k) {
            const int n = S.AnalogIndex[k + 1];
            if (n > 0 && n <= S.AnalogCount) {
                // Legend texts are cut to 16 characters for the name and 6 for the unit.
                names[size_t(n)] = rows[k].name.left(16);
                units[size_t(n)] = rows[k].unit.left(6);
            }
        }
    }

    const int datum = data.fieldByName(fieldName("DATUM")).index();
    const int vypadek = data.fieldByName(fieldName("VYPADEK")).index();
    // Analog channel n is field 4 + n - 1, from the fifth field on, so 3 channels need at least 7
    // fields.
    if (4 + S.AnalogCount > data.fieldCount())
        throw EDatabaseError(Res("Index pole je mimo rozsah."));
    for (int n = 1; n <= S.AnalogCount; ++n)
        S.SeriesLists[size_t(n)].clear();
    std::vector<TSeries *> current(size_t(S.AnalogCount) + 1, nullptr);
    SeriesMaker maker(g);

    const int rowCount = data.recordCount();
    RowProgress progress(c.Loading, rowCount);
    for (int r = 0; r < rowCount; ++r) {
        const double t = rowTime(data, r, datum);
        bool repeat = false;
        // The first row and each outage row start new series. When such a row is the last or is
        // followed by another outage, each value gets a second point half a second later, so a
        // lone point still draws as a short line.
        if (r == 0 || data.valueAt(r, vypadek).toBool()) {
            std::fill(current.begin(), current.end(), nullptr);
            repeat = r + 1 >= rowCount || data.valueAt(r + 1, vypadek).toBool();
        }
        for (int n = 1; n <= S.AnalogCount; ++n) {
            const double v = data.valueAt(r, 4 + n - 1).toDouble();
            TSeries *&s = current[size_t(n)];
            // A missing value ends the channel's series; the next present value opens another one.
            if (v <= MissingAt) {
                s = nullptr;
                continue;
            }
            if (!s)
                s = maker.open(S.SeriesLists[size_t(n)]);
            s->AddPoint(t, v);
            if (repeat)
                s->AddPoint(t + 0.5 * OneSecond, v);
        }
        progress.row();
    }

    const Range range = seriesRange(g);
    S.DataXMin = range.any ? range.xMin : 0;
    S.DataXMax = range.any ? range.xMax : 0;
    S.DataYMin = range.any ? range.yMin : 0;
    S.DataYMax = range.any ? range.yMax : 0;
    // With no points the ranges fall back to 0, and fixSpans widens them to one second and 1e-6.
    fixSpans(S.DataXMin, S.DataXMax, &S.DataYMin, &S.DataYMax);

    for (int n = 1; n <= S.AnalogCount; ++n) {
        bool first = true;
        for (int number : S.SeriesLists[size_t(n)]) {
            TSeries *s = g.GetSeries(number);
            s->SetShowPoints(false);
            s->SetLineStyle(lineStyleFor(n));
            s->SetLineColor(S.AnalogColours[size_t(n)]);
            if (first) {
                TLegendEntry e;
                e.name = names[size_t(n)];
                e.text = units[size_t(n)];
                e.series = s;
                g.Legend()->AddItem(e);
                first = false;
            }
            s->SetShowInLegend(3);
            // Every series of a channel follows the channel's GRAF choice and second-axis flag.
            s->SetActive(S.ChannelShown[size_t(n)]);
            s->SetYAxis(S.SecondAxis[size_t(n)] ? g.YAxis_Second() : g.YAxis());
            s->SetUpdateLock(false);
        }
    }

    setRange(g.XAxis(), S.DataXMin, S.DataXMax);
    setRange(g.YAxis_Second(), S.DataYMin, S.DataYMax);
    // As the screen last showed it ("graph.gtp"), else for the channels that use it.
    if (S.ColoursFromDatabase)
        g.YAxis_Second()->SetShowAxis(S.AnySecondAxis);
    // X stays at the data range set above, while both Y axes size themselves to the shown series.
    g.XAxis()->SetAutoSizing(false);
    g.YAxis()->SetAutoSizing(true);
    g.YAxis()->SetAutoStepping(true);
    g.YAxis_Second()->SetAutoSizing(true);
    g.Appearance()->SetPlotOffGraph(false);
    g.Appearance()->SetPrintLineStyle(false);
    g.Appearance()->SetAxesScreenPenWidth(1);
    g.Appearance()->SetGridsScreenPenWidth(1);
}

void LoadBinarySeries(GraphLoadContext &c)
{
    requireContext(c);
    GraphChannelState &S = *c.State;
    TDataUnit &du = *c.Data;
    TxyGraph &g = *c.xyGraph2;
    // Only the channel and on/off tables are kept here, though the analog graph's X axis is
    // changed below as well.
    TableKeeper keepKanalys(du.tKanalyS);
    TableKeeper keepBin(du.tDataBin);

    for (auto &list : S.BinarySeriesLists)
        list.clear();
    // The on/off graph is reset like the analog one, but with an empty title.
    g.BinaryLegend = true;
    g.Appearance()->SetPlotOffGraph(false);
    g.Appearance()->SetPrintLineStyle(false);
    g.Appearance()->StoreMaxSteps(290);
    g.Appearance()->StoreMinSteps(100);
    g.SetPlotting(false);
    g.ClearSeries();
    g.XAxis()->SetShowAsTime(true);
    g.Appearance()->SetGraphTitle(QString());

    std::vector<QString> texts;
    const std::vector<QString> names = readBinaryChannels(c, *du.tKanalyS, texts);
    Table &bin = *du.tDataBin;
    bin.setFiltered(false);
    // On/off channel b is read as a boolean from field 5 + b - 1 of the on/off table.
    loadBinaryRows(c, g, bin, 5, false);
    finishBinarySeries(c, g, names, texts);

    // Both graphs get the union of the analog and on/off X ranges so their time axes line up;
    // without analog data it is the on/off range alone.
    if (!S.HasAnalog) {
        S.DataXMin = S.BinXMin;
        S.DataXMax = S.BinXMax;
    } else {
        S.DataXMin = std::min(S.DataXMin, S.BinXMin);
        S.DataXMax = std::max(S.DataXMax, S.BinXMax);
    }
    setRange(c.xyGraph1->XAxis(), S.DataXMin, S.DataXMax);
    setRange(g.XAxis(), S.DataXMin, S.DataXMax);

    binaryYAxis(g, S.BinaryCount);
    g.XAxis()->SetAutoSizing(false);
    g.YAxis()->SetAutoSizing(false);
    g.YAxis_Second()->SetAutoSizing(true);
    g.Appearance()->SetAxesScreenPenWidth(1);
    g.Appearance()->SetGridsScreenPenWidth(1);
    // The on/off lines take the analog graph's line width.
    g.Appearance()->SetLinesScreenPenWidth(c.xyGraph1->Appearance()->LinesScreenPenWidth());
    g.SetPlotting(true);
}

void LoadBinaryOnlySeries(GraphLoadContext &c)
{
    requireContext(c);
    GraphChannelState &S = *c.State;
    TDataUnit &du = *c.Data;
    // The on/off channels are drawn in the analog graph, and the layout below hides the on/off
    // panel.
    TxyGraph &g = *c.xyGraph1;
    TableKeeper keepZp(du.tZaznParS);
    TableKeeper keepKanalys(du.tKanalyS);
    TableKeeper keepData(du.tData);

    for (auto &list : S.BinarySeriesLists)
        list.clear();
    c.Layout = GraphWindowLayout();
    g.BinaryLegend = true;
    g.Appearance()->SetPlotOffGraph(false);
    g.Appearance()->SetPrintLineStyle(false);
    prepareGraph(g, c.Layout, unitTexts(*du.tZaznParS));

    std::vector<QString> texts;
    const std::vector<QString> names = readBinaryChannels(c, *du.tKanalyS, texts);
    // Records of integer states in DATA are read as such; the data-file loader keeps the states
    // as events in DataBin.
    TableKeeper keepBin(du.tDataBin, true);
    Table &data = *du.tData;
    // DATA holds integer states when it has a field for each on/off channel from index 4 on and
    // field 4 has an integer type; with no on/off channels enough fields suffice. Otherwise the
    // on/off table is read from field 5, and when neither fits the loading throws.
    const auto integerStates = [&data, &S] {
        if (data.fieldCount() < 4 + S.BinaryCount)
            return false;
        if (S.BinaryCount == 0)
            return true;
        const FieldType t = data.field(4).type();
        return t == FieldType::Int16 || t == FieldType::Int32 || t == FieldType::Byte || t == FieldType::Word;
    };
    if (integerStates()) {
        data.setFiltered(false);
        loadBinaryRows(c, g, data, 4, true);
    } else if (keepBin.usable() && du.tDataBin->fieldCount() >= 5 + S.BinaryCount) {
        Table &bin = *du.tDataBin;
        bin.setFiltered(false);
        loadBinaryRows(c, g, bin, 5, false);
    } else {
        throw EKxError(Res("Soubor neobsahuje stavy dvoustavových kanálů, graf nelze zobrazit."));
    }
    finishBinarySeries(c, g, names, texts);

    S.HasAnalog = false;
    S.HasBinary = true;
    c.Layout.Panel1Visible = true;
    c.Layout.Panel2Visible = false;
    c.Layout.BinaryOnly = true;
    c.Layout.BinaryColoursItemVisible = true;
    S.DataXMin = S.BinXMin;
    S.DataXMax = S.BinXMax;
    setRange(g.XAxis(), S.DataXMin, S.DataXMax);
    binaryYAxis(g, S.BinaryCount);
    g.SetPlotting(true);
}

void LoadEventSeries(GraphLoadContext &c)
{
    requireContext(c);
    GraphChannelState &S = *c.State;
    TDataUnit &du = *c.Data;
    TxyGraph &g = *c.xyGraph1;
    TableKeeper keepZp(du.tZaznParS);
    TableKeeper keepKanalys(du.tKanalyS);
    TableKeeper keepData(du.tData);
    Table &data = *du.tData;

    // The event layout first: without its columns nothing is touched.
    const QStringList columns{QStringLiteral("CASZAC"), QStringLiteral("CASKON"), QStringLiteral("KOD"),
                              QStringLiteral("DELKA")};
    // All missing columns are named in one message, thrown before any state, series or table row
    // changes.
    QStringList missing;
    for (const QString &name : columns)
        if (!data.findField(name).isValid())
            missing << name;
    if (!missing.isEmpty())
        throw EKxError(Res("Soubor neobsahuje data událostí (chybí sloupce %1).").arg(missing.join(QStringLiteral(", "))));

    S.HasBinary = false;
    c.Layout = GraphWindowLayout();
    c.Layout.Panel2Visible = false;
    prepareGraph(g, c.Layout, unitTexts(*du.tZaznParS));

    Table &kanalys = *du.tKanalyS;
    const std::vector<ChannelRow> rows = readChannels(kanalys, S.ChannelCount);
    S.AnalogIndex.fill(0);
    // The events always form analog channel 1, made from the first channel row; with no rows it
    // has no name or unit and keeps its array colour.
    S.AnalogCount = 1;
    S.AnySecondAxis = false;
    QString name, unit;
    if (!rows.empty()) {
        S.AnalogIndex[1] = 1;
        if (S.ColoursFromDatabase)
            S.AnalogColours[1] = rows[0].colour;
        else
            writeChannel(kanalys, 1, S.AnalogColours[1], nullptr);
        S.ChannelShown[1] = rows[0].graph;
        name = rows[0].name.left(16);
        unit = rows[0].unit.left(6);
    }

    data.setFiltered(false);
    const int start = data.fieldByName(QStringLiteral("CASZAC")).index();
    const int end = data.fieldByName(QStringLiteral("CASKON")).index();
    const int code = data.fieldByName(QStringLiteral("KOD")).index();
    const int length = data.fieldByName(QStringLiteral("DELKA")).index();
    S.SeriesLists[1].clear();
    SeriesMaker maker(g);
    // All events go into series of channel 1; a type 1 event opens the next one.
    TSeries *s = maker.open(S.SeriesLists[1]);
    bool firstEvent = true;
    double offset = 0;
    double previousStart = 0;
    const int rowCount = data.recordCount();
    RowProgress progress(c.Loading, rowCount);
    for (int r = 0; r < rowCount; ++r) {
        const double t = data.valueAt(r, start).toDouble();
        // Events with one start time are placed one after another: each length-coded event adds
        // its length plus 10 ms to offset. A new start time resets offset to 0 unless it reached
        // 990 ms, when the overflow carries over: 1200 becomes 210. Two events at t of 250 and 300
        // ms start at t and t + 260 ms.
        if (t != previousStart)
            offset = offset >= 990 ? offset - 1000 + 10 : 0;
        const double t0 = t + offset / MsPerDay;
        const int kod = data.valueAt(r, code).toInt();
        switch (kod) {
        // Type 1 closes the current series at its start time and opens a new one (not for the
        // first event), then adds a point at its end time on the base level 1.
        case 1:
            if (!firstEvent) {
                s->AddPoint(t, 1);
                s = maker.open(S.SeriesLists[1]);
            }
            s->AddPoint(data.valueAt(r, end).toDouble(), 1);
            break;
        case 2:
        // Types 2 and 3 draw a pulse of DELKA milliseconds, up to 1.25 or down to 0.75; the 1e-8
        // day nudges keep its edges vertical.
        case 3: {
            const int d = EventLengthMs(data.valueAt(r, length).toString());
            const double h = kod == 2 ? 1.25 : 0.75;
            s->AddPoint(t0, 1);
            s->AddPoint(t0 + 1e-8, h);
            s->AddPoint(t0 + d / MsPerDay - 2e-8, h);
            s->AddPoint(t0 + d / MsPerDay - 1e-8, 1);
            offset += d + 10;
            break;
        }
        // Types 4 and 5 draw the same pulse, but up to the end time in CASKON instead of a length.
        case 4:
        case 5: {
            const double h = kod == 4 ? 1.25 : 0.75;
            const double tEnd = data.valueAt(r, end).toDouble();
            s->AddPoint(t0, 1);
            s->AddPoint(t0 + 1e-8, h);
            s->AddPoint(tEnd - 2e-8, h);
            s->AddPoint(tEnd - 1e-8, 1);
            break;
        }
        // Types 6 and 7 add only a rising or falling edge from the base level.
        case 6:
        case 7:
            s->AddPoint(t0, 1);
            s->AddPoint(t0 + 1e-8, kod == 6 ? 1.25 : 0.75);
            break;
        default:
            break;
        }
        // Only types 1 to 7 end the first event; other codes add no points.
        if (kod >= 1 && kod <= 7)
            firstEvent = false;
        previousStart = t;
        progress.row();
    }

    const Range range = seriesRange(g);
    S.DataXMin = range.any ? range.xMin : 0;
    S.DataXMax = range.any ? range.xMax : 0;
    // The Y range always includes 0.7..1.3, so every pulse level fits.
    S.DataYMin = range.any ? std::min(0.7, range.yMin) : 0.7;
    S.DataYMax = range.any ? std::max(1.3, range.yMax) : 1.3;
    fixSpans(S.DataXMin, S.DataXMax, &S.DataYMin, &S.DataYMax);

    bool first = true;
    for (int number : S.SeriesLists[1]) {
        TSeries *series = g.GetSeries(number);
        series->SetShowPoints(false);
        series->SetLineStyle(lineStyleFor(number));
        series->SetLineColor(S.AnalogColours[1]);
        if (first) {
            TLegendEntry e;
            e.name = name;
            e.text = unit;
            e.series = series;
            g.Legend()->AddItem(e);
            first = false;
        }
        series->SetShowInLegend(3);
        series->SetActive(true);
        series->SetYAxis(S.SecondAxis[1] ? g.YAxis_Second() : g.YAxis());
        series->SetUpdateLock(false);
    }

    setRange(g.XAxis(), S.DataXMin, S.DataXMax);
    setRange(g.YAxis_Second(), S.DataYMin, S.DataYMax);
    // The second Y axis is hidden for events, whatever the channel's flag says.
    g.YAxis_Second()->SetShowAxis(false);
    g.XAxis()->SetAutoSizing(false);
    g.YAxis()->SetAutoSizing(true);
    g.YAxis()->SetAutoStepping(true);
    g.YAxis_Second()->SetAutoSizing(true);
    g.Appearance()->SetAxesScreenPenWidth(1);
    g.Appearance()->SetGridsScreenPenWidth(1);
    // Line widths above 3 are reset to 1.
    if (g.Appearance()->LinesScreenPenWidth() > 3)
        g.Appearance()->SetLinesScreenPenWidth(1);
    // The first Y axis is set last to the band around the pulse levels, 0.7..1.3.
    setRange(g.YAxis(), 0.7, 1.3);
    g.BinaryLegend = true;
    g.EventBands = true;
}
