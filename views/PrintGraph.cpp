#include "views/PrintGraph.h"

#include "core/AppEnv.h"
#include "core/ScopeExit.h"
#include "commwin/Nacitani.h"
#include "data/DataUnit.h"
#include "data/Table.h"
#include "graph/Appearance.h"
#include "graph/Axis.h"
#include "graph/Dimensions.h"
#include "graph/Legend.h"
#include "graph/XyGraph.h"
#include "print/GraphPrintPage.h"
#include "print/PreviewPrinter.h"
#include "print/PrintProgress.h"
#include "views/Graf.h"
#include "views/GraphPageWindows.h"
#include "views/SetPrintGraph.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// What the printout changes on a graph.
struct TGraphState {
    struct {
        double min, max;
        bool autoSizing, shown;
    } axes[3];
    QString title;
    int scalePct, yOffsetPct;
    bool plotting;
};

TAxis *axisOf(TxyGraph &g, int i)
{
    return i == 0 ? g.XAxis() : (i == 1 ? g.YAxis() : g.YAxis_Second());
}

TGraphState saveState(TxyGraph &g)
{
    TGraphState s{};
    for (int i = 0; i < 3; ++i) {
        const TAxis *a = axisOf(g, i);
        s.axes[i] = {a->Min(), a->Max(), a->AutoSizing(), a->ShowAxis()};
    }
    s.title = g.Appearance()->GraphTitle();
    s.scalePct = g.Dimensions()->PrintScalePct();
    s.yOffsetPct = g.Dimensions()->PrintYOffsetPct();
    s.plotting = g.Plotting();
    return s;
}

void restoreState(TxyGraph &g, const TGraphState &s)
{
    for (int i = 0; i < 3; ++i) {
        TAxis *a = axisOf(g, i);
        a->SetMin(s.axes[i].min);
        a->SetMax(s.axes[i].max);
        a->SetAutoSizing(s.axes[i].autoSizing);
        a->SetShowAxis(s.axes[i].shown);
    }
    g.Appearance()->SetGraphTitle(s.title);
    g.Dimensions()->SetPrintScalePct(s.scalePct);
    g.Dimensions()->SetPrintYOffsetPct(s.yOffsetPct);
}

void setXWindow(TxyGraph &g, double lo, double hi)
{
    g.XAxis()->SetMin(lo);
    g.XAxis()->SetMax(hi);
}

// The analog graph with `share` per cent of the printable height and the on/off graph below it,
// on one page; both graphs print at full size again afterwards.
void printBoth(TxyGraph &g1, TxyGraph &g2, GraphPage &page, int share)
{
    ScopeExit back([&] {
        g1.Dimensions()->SetPrintScalePct(100);
        g2.Dimensions()->SetPrintScalePct(100);
        g2.Dimensions()->SetPrintYOffsetPct(0);
    });
    double factor = 0;
    g1.Dimensions()->SetPrintScalePct(share);
    g1.Dimensions()->SetPrintYOffsetPct(0);
    g1.Print(page, true, false, factor);
    g2.Dimensions()->SetPrintScalePct(share);
    g2.Dimensions()->SetPrintYOffsetPct(0);
    g2.Print(page, false, true, factor);
}

// The two graphs as printed on a shared page: the side margins of each plot and, for the on/off
// graph below, its plot area height and the line height of its legend font, in device pixels.
struct SharedLayout {
    int left[2] = {0, 0};
    int right[2] = {0, 0};
    int plotHeight = 0;
    int lineHeight = 0;
};

// Prints both graphs on a scratch page with the analog graph's share (per cent of the printable
// height) and measures them. Paint-end handlers stay out of the trial.
SharedLayout measureShared(TxyGraph &g1, TxyGraph &g2, TPreviewPrinter &engine, int share)
{
    TGraphScratchPage page(engine);
    const auto end1 = g1.OnPaintEnd;
    const auto end2 = g2.OnPaintEnd;
    ScopeExit back([&] {
        g1.OnPaintEnd = end1;
        g2.OnPaintEnd = end2;
    });
    SharedLayout out;
    const auto sides = [&out](int i) {
        return [&out, i](TxyGraph *g, GraphSurface &s) {
            if (!s.printing)
                return;
            const TDimensions &d = *g->Dimensions();
            out.left[i] = d.EffectiveLeftMargin();
            out.right[i] = d.EffectiveRightMargin();
            if (i == 1) {
                out.plotHeight = s.H - d.EffectiveTopMargin() - d.EffectiveBottomMargin();
                out.lineHeight = s.painter ? QFontMetrics(g->Legend()->font(), s.painter->device()).height()
                                           : QFontMetrics(g->Legend()->font()).height();
            }
        };
    };
    g1.OnPaintEnd = sides(0);
    g2.OnPaintEnd = sides(1);
    printBoth(g1, g2, page, share);
    return out;
}

} // namespace

void PrintSharedPage(TxyGraph &g1, TxyGraph &g2, TPreviewPrinter &engine, int share)
{
    // Both graphs span the page's width: with the larger of their side margins each, the plots
    // line up in time. A second trial takes in what the narrower plot changes in the labels.
    ScopeExit back([&] {
        g1.Dimensions()->SetPrintLinedUpMargins(0, 0);
        g2.Dimensions()->SetPrintLinedUpMargins(0, 0);
    });
    for (int trial = 0; trial < 2; ++trial) {
        const SharedLayout m = measureShared(g1, g2, engine, share);
        const int left = std::max(m.left[0], m.left[1]);
        const int right = std::max(m.right[0], m.right[1]);
        if (m.left[0] == m.left[1] && m.right[0] == m.right[1])
            break;
        g1.Dimensions()->SetPrintLinedUpMargins(left, right);
        g2.Dimensions()->SetPrintLinedUpMargins(left, right);
    }
    TGraphPrintPage page(engine);
    printBoth(g1, g2, page, share);
}

int OnOffPlotMinimum(int lineHeight, int onOffChannels)
{
    return OnOffPlotLines * std::max(1, lineHeight) * std::max(1, onOffChannels);
}

int SharedPageAnalogShare(TxyGraph &g1, TxyGraph &g2, TPreviewPrinter &engine, int screenShare, int onOffChannels)
{
    const TGraphPrintPage page(engine);
    const QMarginsF m = page.Margins();
    const int printable =
        std::max(1, page.PageHeight() - page.UnitsToPixelsY(m.top()) - page.UnitsToPixelsY(m.bottom()));
    int share = std::clamp(screenShare, 1, 99);
    if (share <= MinAnalogSharePct)
        return share;
    SharedLayout lower = measureShared(g1, g2, engine, share);
    const int minimum = OnOffPlotMinimum(lower.lineHeight, onOffChannels);
    // The plot grows by at least what the share gives up (the lower graph's margins shrink with the
    // shared size factor), so a few steps reach the minimum.
    for (int step = 0; step < 8 && lower.plotHeight < minimum && share > MinAnalogSharePct; ++step) {
        const int missing = minimum - lower.plotHeight;
        const int less = std::max(1, int(std::ceil(missing * 100.0 / printable)));
        share = std::max(MinAnalogSharePct, share - less);
        lower = measureShared(g1, g2, engine, share);
    }
    return share;
}

bool OpenedFileIsOnOffOnly(TDataUnit *dataUnit)
{
    if (!dataUnit || !dataUnit->tZaznParS)
        return false;
    Table &zp = *dataUnit->tZaznParS;
    if (!zp.isOpen() || zp.isEmpty())
        return false;
    zp.first();
    const int type = zp.fieldByName(QStringLiteral("TYP_JEDNOTKY")).asInteger();
    return type == 77 || type == 78;
}

bool PrintGraph(TfGraf &graf, TPreviewPrinter &engine, bool onOffOnly, QWidget *owner)
{
    TxyGraph &g1 = *graf.xyGraph1;
    TxyGraph &g2 = *graf.xyGraph2;
    const TGraphState s1 = saveState(g1);
    const TGraphState s2 = saveState(g2);
    // The pages of single channels show them one by one: the screen gets its view back.
    const bool anySecondAxis = graf.AnySecondAxis;
    const bool showAlarms = g1.ShowAlarms;
    const int currentChannel = graf.CurrentChannel;
    g1.SetPlottingQuiet(false);
    g2.SetPlottingQuiet(false);
    graf.SavedTitle = s1.title;
    bool analog = graf.AnalogCount > 0;
    bool binary = graf.BinaryCount > 0;

    ScopeExit restore([&] {
        if (fNacitani)
            fNacitani->hide();
        g1.SetPlottingQuiet(false);
        g2.SetPlottingQuiet(false);
        restoreState(g1, s1);
        restoreState(g2, s2);
        graf.AnySecondAxis = anySecondAxis;
        g1.ShowAlarms = showAlarms;
        graf.CurrentChannel = currentChannel;
        g2.SetPlotting(s2.plotting);
        g1.SetPlotting(s1.plotting);
    });

    int n = 0, unit = 0;
    bool channelPerPage = false;
    const bool ok = ExecuteSetPrintGraph(owner, g1, n, graf.PrintAlarms, true, false, &engine, binary, analog,
                                         channelPerPage, unit);
    if (onOffOnly) {
        analog = true;
        binary = false;
    }
    {
        TAppearance &a1 = *g1.Appearance();
        TAppearance &a2 = *g2.Appearance();
        a2.PrintLegend = a1.PrintLegend;
        a2.SetLinesPenWidth(a1.LinesPenWidth());
        a2.SetAxesPenWidth(a1.AxesPenWidth());
        a2.SetGridsPenWidth(a1.GridsPenWidth());
        a2.BWPrint = a1.BWPrint;
    }
    if (!ok)
        return false;
    channelPerPage = channelPerPage && graf.AnalogCount > 0;

    // Progress with Stop; the document is ended after a stop or a failure too.
    TPrintProgress work(Res("Probíhá příprava tisku!"));
    ScopeExit endUnlessEnded([&engine] { engine.EndDoc(); });

    const TPageUnit pageUnit = TPageUnit(std::clamp(unit, 0, 3));
    const double xMin = g1.XAxis()->Min();
    const double xMax = g1.XAxis()->Max();
    const int estimate = PageEstimate(xMax - xMin, n, pageUnit, channelPerPage, graf.AnalogCount);
    int printed = 0;

    engine.Orientation = poLandscape;
    engine.SetUnits(unMillimeters);
    engine.BeginDoc();

    // Every page after the first starts a new one, so there is never an empty page.
    int pages = 0;
    const auto beginPage = [&] {
        if (pages++ > 0)
            engine.NewPage();
    };
    const auto progress = [&] { work.Step(PageProgress(++printed, estimate), 100); };
    const auto printAlone = [&](TxyGraph &g) {
        beginPage();
        TGraphPrintPage page(engine);
        double factor = 0;
        g.Print(page, true, true, factor);
        progress();
    };
    int sharedShare = 0;
    const auto setTitle = [&](const QString &caption) {
        g1.SetPlottingQuiet(false);
        g1.Appearance()->SetGraphTitle(caption + QStringLiteral("    ") + graf.SavedTitle);
    };

    const auto pageContent = [&] {
        if (channelPerPage) {
            g1.ShowAlarms = graf.PrintAlarms;
            graf.CurrentChannel = 1;
            QString caption;
            if (graf.ChannelShown[1])
                graf.ShowChannel(1, caption);
            else
                graf.NextChannel(caption);
            setTitle(caption);
            bool wrapped = false;
            do {
                printAlone(g1);
                wrapped = graf.NextChannel(caption);
                setTitle(caption);
            } while (!wrapped);
        } else if (binary && analog) {
            beginPage();
            if (sharedShare == 0) {
                const int h1 = std::max(0, g1.height());
                const int h2 = std::max(0, g2.height());
                const int screenShare =
                    h1 + h2 > 0 ? std::clamp(int(std::lround(h1 * 100.0 / (h1 + h2))), 1, 99) : 50;
                // The layout does not depend on the page's time window: one choice for all pages.
                sharedShare = SharedPageAnalogShare(g1, g2, engine, screenShare, graf.BinaryCount);
            }
            PrintSharedPage(g1, g2, engine, sharedShare);
            progress();
        } else if (binary) {
            printAlone(g2);
        } else {
            printAlone(g1);
        }
    };

    if (n > 0) {
        for (const TPageWindow &w : PageWindows(xMin, xMax, n, pageUnit, graf.DataXMin, graf.DataXMax)) {
            setXWindow(g1, w.start, w.end);
            setXWindow(g2, w.start, w.end);
            pageContent();
        }
    } else {
        // The on/off graph prints the range the dialog chose for the analog one.
        setXWindow(g2, xMin, xMax);
        pageContent();
    }

    g1.SetPlottingQuiet(false);
    g2.SetPlottingQuiet(false);
    engine.EndDoc();
    return true;
}
