// The graph printout of the graph window: the settings dialog moves the axes at once and a cancel
// gives them back; fixed page windows print only pages with data; the two graphs share a page;
// axes, titles and print factors come back after printing and after a failure.
#include "widgets/TypedLineEdit.h"
#include "widgets/WholeNumberBox.h"
#include "core/Routines.h"
#include "core/TypedNumber.h"
#include "data/DataUnit.h"
#include "graph/Appearance.h"
#include "graph/Axis.h"
#include "graph/Dimensions.h"
#include "graph/Legend.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "print/PreviewForm.h"
#include "print/PreviewPrinter.h"
#include "tests/support/ScriptedPrompter.h"
#include "views/Graf.h"
#include "views/GraphPageWindows.h"
#include "views/PrintGraph.h"
#include "views/SetPrintGraph.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

TDateTime at(int h, int mi)
{
    return EncodeDateTime(2024, 3, 5, h, mi);
}

struct AxisView {
    double min, max;
    bool autoSizing;
    bool operator==(const AxisView &o) const { return min == o.min && max == o.max && autoSizing == o.autoSizing; }
};

std::vector<AxisView> axesOf(TxyGraph &g)
{
    std::vector<AxisView> v;
    for (TAxis *a : {g.XAxis(), g.YAxis(), g.YAxis_Second()})
        v.push_back({a->Min(), a->Max(), a->AutoSizing()});
    return v;
}

class PrintGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        du = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        du->RefreshWorkTables();
        makeGraf();
        engine.UsePrinter = false;
        engine.FallbackDpi = 72;
        DefaultTestPrompter().clear();
    }

    // The graph window with the graphs as the screen shows them.
    void makeGraf()
    {
        graf.reset();
        graf = std::make_unique<TfGraf>(*du);
        graf->resize(1000, 700);
        TxyGraph &g1 = *graf->xyGraph1;
        TxyGraph &g2 = *graf->xyGraph2;
        g1.SetPlottingQuiet(false);
        g2.SetPlottingQuiet(false);
        // One analog channel from 10:37 to 15:10, one on/off channel switching every half hour.
        for (int m = 0; m <= 273; ++m)
            g1.GetSeries(1)->AddPoint(at(10, 37) + m / 1440.0, 20 + (m % 60) / 6.0);
        for (int k = 0; k <= 9; ++k)
            g2.GetSeries(1)->AddPoint(at(10, 37) + k / 48.0, k % 2);
        graf->AnalogCount = 1;
        graf->BinaryCount = 1;
        graf->HasAnalog = graf->HasBinary = true;
        graf->SeriesLists[1] = {1};
        graf->ChannelShown[1] = true;
        graf->DataXMin = at(10, 37);
        graf->DataXMax = at(15, 10);
        g1.Appearance()->SetGraphTitle(QStringLiteral("Kotelna"));
        // The screen shows a zoomed hour; the whole graph is the day.
        for (TxyGraph *g : {&g1, &g2}) {
            g->XAxis()->SetMin(at(0, 0));
            g->XAxis()->SetMax(at(23, 59));
            g->YAxis()->SetMin(0);
            g->YAxis()->SetMax(40);
            g->SetZoomed(true);
            g->XAxis()->SetMin(at(11, 0));
            g->XAxis()->SetMax(at(12, 0));
        }
        g2.YAxis()->SetMax(1.5);
        g1.SetPlotting(true);
        g2.SetPlotting(true);
    }

    // The dialog as the user leaves it.
    void script(const std::function<int(TfSetPrintGraph &)> &fill)
    {
        DefaultTestPrompter().addDialog([fill](QDialog &d) { return fill(dynamic_cast<TfSetPrintGraph &>(d)); });
    }

    // The printout of a scripted dialog: the pages are recorded and no preview opens (the caller
    // opens it once the graphs are back).
    bool printed()
    {
        const qsizetype before = DefaultTestPrompter().dialogsShown.size();
        const bool ok = PrintGraph(*graf, engine, false);
        EXPECT_EQ(DefaultTestPrompter().dialogsShown.mid(before), QStringList{QStringLiteral("fSetPrintGraph")});
        EXPECT_FALSE(engine.InDocument());
        previewPages = engine.GetPageCount();
        return ok;
    }

    QTemporaryDir dir;
    std::unique_ptr<TDataUnit> du;
    std::unique_ptr<TfGraf> graf;
    TPreviewPrinter engine;
    int previewPages = -1;
};

} // namespace

TEST_F(PrintGraphTest, TheDialogMovesTheAxesAtOnceAndACancelGivesThemBack)
{
    TxyGraph &g1 = *graf->xyGraph1;
    const auto before1 = axesOf(g1);
    const auto before2 = axesOf(*graf->xyGraph2);
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &s = dynamic_cast<TfSetPrintGraph &>(d);
        EXPECT_EQ(s.windowTitle(), QString::fromUtf8("Nastavení parametrů pro tisk grafu"));
        EXPECT_TRUE(s.CheckBox3->isVisibleTo(&s));
        EXPECT_TRUE(s.CheckBox4->isVisibleTo(&s) && s.CheckBox4->isEnabled() && s.CheckBox4->isChecked());
        EXPECT_TRUE(s.RadioButton6->isEnabled());
        EXPECT_FALSE(s.CheckBox5->isVisibleTo(&s));
        EXPECT_EQ(s.ComboBox1->currentText(), QString::fromUtf8("dnů"));
        EXPECT_FALSE(s.SpinEdit4->isEnabled());
        EXPECT_EQ(s.Edit1->text(), QStringLiteral("05.03.2024 00:00:00"));
        s.RadioButton3->setChecked(true);
        EXPECT_TRUE(s.Edit1->isEnabled());
        s.Edit1->setText(QStringLiteral("05.03.2024 10:15:00"));
        EXPECT_TRUE(s.Edit1->commit());   // as when the field is left
        EXPECT_DOUBLE_EQ(g1.XAxis()->Min(), at(10, 15));
        s.RadioButton1->setChecked(true);
        EXPECT_FALSE(s.Edit1->isEnabled());
        EXPECT_EQ(g1.XAxis()->Min(), at(0, 0));
        EXPECT_EQ(g1.XAxis()->Max(), at(23, 59));
        s.RadioButton2->setChecked(true);
        EXPECT_EQ(g1.XAxis()->Min(), at(11, 0));
        EXPECT_EQ(g1.XAxis()->Max(), at(12, 0));
        s.RadioButton3->setChecked(true);
        s.Edit3->setText(QStringLiteral("nonsense"));   // ignored while typing
        EXPECT_EQ(g1.XAxis()->Max(), at(12, 0));
        s.RadioButton8->setChecked(true);
        s.Edit5->setText(QStringLiteral("-12,5"));
        EXPECT_TRUE(s.Edit5->commit());
        EXPECT_EQ(g1.YAxis()->Min(), -12.5);
        // One channel a page leaves the on/off graph out.
        s.RadioButton6->setChecked(true);
        EXPECT_FALSE(s.CheckBox4->isChecked());
        EXPECT_FALSE(s.CheckBox4->isEnabled());
        s.RadioButton5->setChecked(true);
        EXPECT_TRUE(s.CheckBox4->isEnabled());
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(PrintGraph(*graf, engine, false));
    EXPECT_EQ(DefaultTestPrompter().pendingDialogs(), 0);
    EXPECT_EQ(engine.GetPageCount(), 0);
    EXPECT_EQ(axesOf(g1), before1);
    EXPECT_EQ(axesOf(*graf->xyGraph2), before2);
    EXPECT_EQ(g1.Appearance()->GraphTitle(), QStringLiteral("Kotelna"));
    EXPECT_TRUE(g1.Plotting());
}

TEST_F(PrintGraphTest, WithoutAnalogChannelsTheChannelPageChoicesAreOff)
{
    graf->AnalogCount = 0;
    DefaultTestPrompter().addDialog([](QDialog &d) {
        auto &s = dynamic_cast<TfSetPrintGraph &>(d);
        EXPECT_FALSE(s.RadioButton6->isEnabled());
        EXPECT_FALSE(s.RadioButton4->isEnabled());
        EXPECT_FALSE(s.CheckBox3->isChecked());
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(PrintGraph(*graf, engine, false));
}

TEST_F(PrintGraphTest, PageWindowsPrintOnlyPagesWithDataAndTheGraphsComeBack)
{
    TxyGraph &g1 = *graf->xyGraph1;
    const auto before1 = axesOf(g1);
    const auto before2 = axesOf(*graf->xyGraph2);
    const struct {
        int n, unit, pages;
        bool binaryToo;
    } cases[] = {
        {2, puHours, 3, true},      // 10:00, 12:00 and 14:00 of the day; the rest of the day has no data
        {1, puHours, 6, false},     // 10:00 to 15:00
        {30, puMinutes, 10, true},  // 10:37, 11:07, ... 15:07
        {1, puDays, 1, true},
        {1, puMonths, 1, false},
        {0, 0, 1, true},            // no paging: the whole record on one page
    };
    for (const auto &c : cases) {
        previewPages = -1;
        script([&](TfSetPrintGraph &s) {
            s.CheckBox1->setChecked(c.n > 0);
            s.SpinEdit4->setValue(std::max(1, c.n));
            s.ComboBox1->setCurrentIndex(c.unit);
            s.CheckBox4->setChecked(c.binaryToo);
            s.BitBtn1Click();
            return s.result();
        });
        EXPECT_TRUE(printed());
        EXPECT_EQ(previewPages, c.pages) << c.n << " " << c.unit;
        EXPECT_EQ(axesOf(g1), before1);
        EXPECT_EQ(axesOf(*graf->xyGraph2), before2);
        EXPECT_EQ(g1.Appearance()->GraphTitle(), QStringLiteral("Kotelna"));
        for (TxyGraph *g : {&g1, graf->xyGraph2}) {
            EXPECT_EQ(g->Dimensions()->PrintScalePct(), 100);
            EXPECT_EQ(g->Dimensions()->PrintYOffsetPct(), 0);
        }
    }
    EXPECT_EQ(DefaultTestPrompter().pendingDialogs(), 0);
}

TEST_F(PrintGraphTest, AFailingPageGivesTheAxesBackAndPropagates)
{
    TxyGraph &g1 = *graf->xyGraph1;
    const auto before1 = axesOf(g1);
    const auto before2 = axesOf(*graf->xyGraph2);
    int drawn = 0;
    graf->xyGraph2->OnPaintEnd = [&](TxyGraph *, GraphSurface &s) {
        if (s.printing && ++drawn == 3)   // the full drawing of the second page
            throw std::runtime_error("page failed");
    };
    DefaultTestPrompter().addDialog([](QDialog &d) {
        auto &s = dynamic_cast<TfSetPrintGraph &>(d);
        s.CheckBox1->setChecked(true);
        s.ComboBox1->setCurrentIndex(puHours);
        s.RadioButton8->setChecked(true);
        s.Edit6->setText(QStringLiteral("99"));
        s.BitBtn1Click();
        return s.result();
    });
    EXPECT_THROW(PrintGraph(*graf, engine, false), std::runtime_error);
    EXPECT_EQ(axesOf(g1), before1);
    EXPECT_EQ(axesOf(*graf->xyGraph2), before2);
    EXPECT_EQ(g1.Appearance()->GraphTitle(), QStringLiteral("Kotelna"));
}

// A manual Y scale is a pair: a minimum above the maximum is refused at OK, naming both fields,
// and no plot is printed; the range moved up past itself, minimum first, is taken.
TEST_F(PrintGraphTest, AManualScaleOutOfOrderIsRefusedNamingBoth)
{
    TxyGraph &g1 = *graf->xyGraph1;
    double min = 0, max = 0;
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &s = dynamic_cast<TfSetPrintGraph &>(d);
        s.RadioButton8->setChecked(true);
        const double top = s.Edit6->value();
        min = top + 50;
        max = top + 100;
        s.Edit5->setText(TypedDecimalText(min));
        EXPECT_TRUE(s.Edit5->commit());
        EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
        s.BitBtn1Click();
        EXPECT_EQ(s.result(), 0);
        EXPECT_EQ(DefaultTestPrompter().lastText(),
                  QStringLiteral("Hodnota „Minimum Y“ musí být menší než hodnota „Maximum Y“!"));
        EXPECT_EQ(s.Edit5->text(), TypedDecimalText(min));
        s.Edit6->setText(TypedDecimalText(max));
        EXPECT_TRUE(s.Edit6->commit());
        EXPECT_EQ(g1.YAxis()->Min(), min);
        EXPECT_EQ(g1.YAxis()->Max(), max);
        DefaultTestPrompter().clear();
        s.BitBtn1Click();
        EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
        EXPECT_EQ(s.result(), int(QDialog::Accepted));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(PrintGraph(*graf, engine, false));
    EXPECT_EQ(DefaultTestPrompter().pendingDialogs(), 0);
}

TEST_F(PrintGraphTest, AnUnreadableRangeKeepsTheDialogOpen)
{
    DefaultTestPrompter().addDialog([](QDialog &d) {
        auto &s = dynamic_cast<TfSetPrintGraph &>(d);
        s.RadioButton3->setChecked(true);
        s.Edit3->setText(QStringLiteral("31.02.2024 x"));
        s.BitBtn1Click();
        EXPECT_EQ(s.result(), 0);
        EXPECT_EQ(DefaultTestPrompter().lastText(), QStringLiteral("Hodnotu '31.02.2024 x' nelze použít: pole „Do“ přijímá datum a čas."));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(PrintGraph(*graf, engine, false));
}

// A period that does not end after it starts is refused with a word and the dialog stays open;
// a margin typed as "1,5" is refused with its range instead of becoming 15.
TEST_F(PrintGraphTest, APeriodEndingBeforeItStartsAndANonWholeMarginAreRefused)
{
    const struct {
        const char *from, *to;
        bool taken;
    } cases[] = {
        {"05.03.2024 12:00:00", "05.03.2024 11:00:00", false},
        {"5.3.2024 12:00", "5.3.2024 12:00", false},
        {"5.3.2024 11:00", "5.3.2024 12:00", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        DefaultTestPrompter().clear();
        bool stayed = false;
        DefaultTestPrompter().addDialog([&](QDialog &d) {
            auto &s = dynamic_cast<TfSetPrintGraph &>(d);
            s.RadioButton3->setChecked(true);
            s.Edit1->setText(QString::fromUtf8(c.from));
            s.Edit3->setText(QString::fromUtf8(c.to));
            s.BitBtn1Click();
            stayed = s.result() == 0;
            if (!c.taken) {
                EXPECT_TRUE(DefaultTestPrompter().lastText().startsWith(QStringLiteral("Konec období")))
                    << DefaultTestPrompter().lastText().toStdString();
                return int(QDialog::Rejected);
            }
            return s.result();
        });
        const int pages = previewPages;
        EXPECT_EQ(PrintGraph(*graf, engine, false), c.taken);
        EXPECT_EQ(stayed, !c.taken);
        EXPECT_EQ(DefaultTestPrompter().shown.size(), c.taken ? 0 : 1);
        if (!c.taken) {
            EXPECT_EQ(previewPages, pages);
        }
    }

    DefaultTestPrompter().clear();
    DefaultTestPrompter().addDialog([](QDialog &d) {
        auto &s = dynamic_cast<TfSetPrintGraph &>(d);
        s.SpinEdit5->findChild<QLineEdit *>()->setText(QStringLiteral("1,5"));
        s.BitBtn1Click();
        EXPECT_EQ(s.result(), 0);
        EXPECT_EQ(s.SpinEdit5->value(), 10);
        EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("od 0 do 100")))
            << DefaultTestPrompter().lastText().toStdString();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(PrintGraph(*graf, engine, false));
}

TEST_F(PrintGraphTest, PagesOutsideTheDataGiveAnEmptyPreviewWithoutFailing)
{
    script([](TfSetPrintGraph &s) {
        s.RadioButton3->setChecked(true);
        s.Edit1->setText(QStringLiteral("05.03.2024 16:00:00"));
        s.Edit3->setText(QStringLiteral("05.03.2024 20:00:00"));
        s.CheckBox1->setChecked(true);
        s.ComboBox1->setCurrentIndex(puHours);
        s.BitBtn1Click();
        return s.result();
    });
    EXPECT_TRUE(printed());
    EXPECT_EQ(previewPages, 0);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
}

namespace {

// A graph as one printout drew it: its place on the page and its plot area, in device pixels.
struct PrintedGraph {
    int oy = -1, H = 0, plotTop = 0, plotHeight = 0, lineHeight = 0, plotLeft = 0, plotRight = 0;
};

void recordPrinted(TxyGraph &g, PrintedGraph &out)
{
    const auto previous = g.OnPaintEnd;
    g.OnPaintEnd = [&out, previous](TxyGraph *graph, GraphSurface &s) {
        if (s.printing) {
            const TDimensions &d = *graph->Dimensions();
            out.oy = s.oy;
            out.H = s.H;
            out.plotTop = s.oy + d.EffectiveTopMargin();
            out.plotHeight = s.H - d.EffectiveTopMargin() - d.BottomMargin();
            out.lineHeight = QFontMetrics(graph->Legend()->font(), s.painter->device()).height();
            out.plotLeft = s.ox + d.EffectiveLeftMargin();
            out.plotRight = s.ox + s.W - d.EffectiveRightMargin();
        }
        if (previous)
            previous(graph, s);
    };
}

} // namespace

// The on/off graph under the analog one: its legend sits on top of a plot area that keeps the
// readable minimum at any resolution; the analog graph gives up that room and still fills the rest
// of the page down to the on/off graph. A tall on/off graph keeps the screen's share.
TEST_F(PrintGraphTest, TheOnOffGraphKeepsAReadablePlotOnASharedPage)
{
    const struct {
        int dpi, channels, h1, h2;
        bool squeezed;   // the screen's share leaves the on/off plot below the minimum
    } cases[] = {
        {72, 4, 560, 90, true},
        {300, 4, 560, 90, true},
        {300, 8, 600, 60, true},
        {72, 1, 300, 300, false},
        {300, 1, 300, 300, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.channels << " channels, " << c.h1 << "/" << c.h2);
        makeGraf();
        TxyGraph &g1 = *graf->xyGraph1;
        TxyGraph &g2 = *graf->xyGraph2;
        g1.resize(940, c.h1);
        g2.resize(940, c.h2);
        g2.SetPlotting(false);
        g2.ClearSeries();
        g2.BinaryLegend = true;
        for (int b = 1; b <= c.channels; ++b) {
            TSeries *s = g2.GetSeries(b);
            for (int k = 0; k <= 9; ++k)
                s->AddPoint(at(10, 37) + k / 48.0, (k + b) % 2 ? b + 0.25 : b - 0.25);
            s->SetShowInLegend(3);
            TLegendEntry e;
            e.name = QStringLiteral("Čerpadlo %1").arg(b);
            e.text = QStringLiteral("ZAPNUTO||VYPNUTO");
            e.flag = 1;
            e.series = s;
            g2.Legend()->AddItem(e);
        }
        g2.SetZoomed(false);
        g2.YAxis()->SetMin(0.5);
        g2.YAxis()->SetMax(c.channels + 0.5);
        g2.SetPlotting(true);
        graf->BinaryCount = c.channels;
        engine.FallbackDpi = c.dpi;

        PrintedGraph upper, lower;
        recordPrinted(g1, upper);
        recordPrinted(g2, lower);
        script([](TfSetPrintGraph &s) {
            s.CheckBox2->setChecked(true);   // the legend printed
            s.BitBtn1Click();
            return s.result();
        });
        ASSERT_TRUE(printed());
        g1.OnPaintEnd = nullptr;
        g2.OnPaintEnd = nullptr;
        ASSERT_EQ(previewPages, 1);
        const int pageHeight = engine.PageHeight();
        // For a look: the page as a PDF when a folder is named for it.
        const QString folder = qEnvironmentVariable("KX_GRAPH_SHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            engine.PrintToPdf(QStringLiteral("%1/shared-%2dpi-%3.pdf").arg(folder).arg(c.dpi).arg(c.channels), 0, 0);
        }
        std::printf("[ figure ] %d dpi, %d on/off channels, screen %d/%d: page %d px, analog graph %d px, "
                    "on/off graph %d px with a plot of %d px (legend line %d px)\n",
                    c.dpi, c.channels, c.h1, c.h2, pageHeight, upper.H, lower.H, lower.plotHeight, lower.lineHeight);

        EXPECT_GE(lower.plotHeight, OnOffPlotMinimum(lower.lineHeight, c.channels));
        EXPECT_GT(lower.plotTop, lower.oy + lower.lineHeight);   // the legend above the plot
        EXPECT_NEAR(upper.oy + upper.H, lower.oy, 1);            // the analog graph down to the on/off one
        EXPECT_NEAR(lower.oy + lower.H, pageHeight, 1);
        EXPECT_GT(upper.H, pageHeight / 4);

        engine.BeginDoc();
        const int screenShare = int(std::lround(c.h1 * 100.0 / (c.h1 + c.h2)));
        const int share = SharedPageAnalogShare(g1, g2, engine, screenShare, c.channels);
        engine.EndDoc();
        if (c.squeezed)
            EXPECT_LT(share, screenShare);
        else
            EXPECT_EQ(share, screenShare);

    }
}

// Both graphs on one page draw one moment at one place: their plots have the same left and right
// edges, whatever room the analog graph's Y labels, its Y title or its second Y axis take.
TEST_F(PrintGraphTest, TheTwoGraphsOfASharedPageLineUpInTime)
{
    const struct {
        double yMin, yMax;
        const char *title;
        bool secondAxis;
        int dpi;
    } cases[] = {
        {0, 40, "", false, 100},
        {100900, 100990, "", false, 100},              // long Y labels
        {0, 40, "Teplota [\xC2\xB0" "C]", false, 100},  // a Y title
        {100900, 100990, "Tlak [Pa]", true, 300},      // both, and the second Y axis on the right
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.yMax << " " << c.title << " " << c.secondAxis << " " << c.dpi);
        makeGraf();
        TxyGraph &g1 = *graf->xyGraph1;
        g1.YAxis()->SetMin(c.yMin);
        g1.YAxis()->SetMax(c.yMax);
        g1.YAxis()->SetTitle(QString::fromUtf8(c.title));
        g1.YAxis_Second()->SetShowAxis(c.secondAxis);
        g1.YAxis_Second()->SetMin(c.yMin);
        g1.YAxis_Second()->SetMax(c.yMax);
        engine.FallbackDpi = c.dpi;
        PrintedGraph upper, lower;
        recordPrinted(g1, upper);
        recordPrinted(*graf->xyGraph2, lower);
        script([](TfSetPrintGraph &s) {
            s.RadioButton9->setChecked(true);   // the screen's Y range
            s.BitBtn1Click();
            return s.result();
        });
        ASSERT_TRUE(printed());
        g1.OnPaintEnd = nullptr;
        graf->xyGraph2->OnPaintEnd = nullptr;
        ASSERT_EQ(previewPages, 1);
        const QString folder = qEnvironmentVariable("KX_GRAPH_SHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            engine.PrintToPdf(QStringLiteral("%1/linedup-%2.pdf").arg(folder).arg(&c - cases), 0, 0);
        }
        EXPECT_GT(upper.plotRight - upper.plotLeft, engine.PageWidth() / 2);
        EXPECT_EQ(upper.plotLeft, lower.plotLeft);
        EXPECT_EQ(upper.plotRight, lower.plotRight);
        // The graphs print at their own margins again afterwards.
        for (TxyGraph *g : {&g1, graf->xyGraph2}) {
            EXPECT_EQ(g->Dimensions()->PrintLinedUpLeftMargin(), 0);
            EXPECT_EQ(g->Dimensions()->PrintLinedUpRightMargin(), 0);
        }
    }
}
