// The graph settings stream: golden bytes written out by hand for a new graph (each section, the
// memory variant, a file with small arrays), the load rules (header texts, item order, unknown
// items, the position after the extension, short files), the refused and clamped values, the
// temporary-file save, and every truncation plus seeded byte changes of the golden streams.
#include "graph/GraphSettingsStream.h"

#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "graph/XyReader.h"
#include "tests/core/QStringPrint.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

// Bytes from a small notation: two hex digits are one byte, 'text' is the ASCII of the text.
QByteArray hex(const char *notation)
{
    QByteArray out;
    const QByteArray s(notation);
    // Walks the notation once: a space is skipped, a quoted run is copied byte for byte without
    // its quotes, and anything else is taken two characters at a time as one base-16 byte, so "02
    // 'ab' FF" gives the four bytes 02, 61, 62, FF. A pair that toInt cannot parse becomes a zero
    // byte.
    for (qsizetype i = 0; i < s.size();) {
        const char c = s[i];
        if (c == ' ') {
            ++i;
        } else if (c == '\'') {
            const qsizetype end = s.indexOf('\'', i + 1);
            out += s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            out += char(s.mid(i, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return out;
}

// An item header: a text of three characters.
QByteArray head(const char *three)
{
    // Five bytes in all: 06, 03 and the three characters, so head(" 1B") gives 06 03 20 31 42.
    return QByteArray("\x06\x03", 2) + QByteArray(three);
}

// One item of a section: its three-character header and the notation of the bytes that follow it,
// which section() passes through hex().
struct Item {
    const char *header;
    const char *value;
};

// A section opens with the item header "99S", the byte 06, the name's length in one byte and the
// name. The items follow in the given order, and the section closes with the header " 0B" and the
// byte 08. An empty Axis section is therefore 5 + 2 + 4 + 5 + 1 = 17 bytes.
QByteArray section(const char *name, std::initializer_list<Item> items)
{
    QByteArray out = head("99S") + char(6) + char(qstrlen(name)) + QByteArray(name);
    for (const Item &i : items)
        out += head(i.header) + hex(i.value);
    return out + head(" 0B") + hex("08");
}

// Arial, 9 pixels = 7 points, black, no styles.
const char *const DefaultFont = "06 05 'Arial' 02 07 02 00 08 08 08 08";
// Values for the D items of the axis sections, each the byte 05 followed by ten further bytes.
const char *const Ext0 = "05 00 00 00 00 00 00 00 00 00 00";
const char *const Ext1 = "05 00 00 00 00 00 00 00 80 FF 3F";
const char *const Ext02 = "05 00 D0 CC CC CC CC CC CC FC 3F";

QByteArray goldenHeader()
{
    // The byte 06 and the length 09 come before the nine characters of the header text; the
    // HeaderTexts test below varies this text.
    return hex("06 09 'xygg03.01'");
}

QByteArray goldenAppearance()
{
    // The items follow in number order from 1 to 32 with item 6 absent, 31 items in all, exactly
    // as a new graph writes them.
    return section("Appearance",
                   {{" 1B", "08"},          {" 2I", "02 00"},       {" 3I", "04 FF FF FF 00"},
                    {" 4I", "04 FF FF FF 00"}, {" 5B", "08"},       {" 7I", "02 00"},
                    {" 8I", "02 00"},       {" 9B", "09"},          {"10B", "08"},
                    {"11B", "08"},          {"12B", "09"},          {"13S", "06 00"},
                    {"14I", "02 64"},       {"15I", "03 22 01"},    {"16F", DefaultFont},
                    {"17F", DefaultFont},   {"18F", DefaultFont},   {"19B", "09"},
                    {"20I", "03 FF 00"},    {"21I", "02 04"},       {"22B", "08"},
                    {"23B", "08"},          {"24I", "02 03"},       {"25I", "02 03"},
                    {"26I", "02 03"},       {"27I", "04 FF FF 00 00"}, {"28I", "03 FF 00"},
                    {"29B", "08"},          {"30I", "02 01"},       {"31I", "02 03"},
                    {"32I", "02 01"}});
}

QByteArray goldenDimensions()
{
    // Thirteen integer items, numbered 1 to 13 in order.
    return section("Dimensions", {{" 1I", "02 28"}, {" 2I", "02 28"}, {" 3I", "02 0F"}, {" 4I", "02 1E"},
                                  {" 5I", "02 04"}, {" 6I", "02 04"}, {" 7I", "02 02"}, {" 8I", "02 04"},
                                  {" 9I", "02 02"}, {"10I", "02 07"}, {"11I", "02 05"}, {"12I", "02 14"},
                                  {"13I", "02 5A"}});
}

// The X and Y axes share their defaults; the second axis is hidden, reversed, at the maximum and
// without grid lines.
QByteArray goldenAxis(bool second)
{
    // Nineteen items; only items 13, 14, 15 and 17 depend on `second`.
    return section("Axis", {{" 1S", "06 00"},
                            {" 2I", "02 01"},
                            {" 3B", "09"},
                            {" 4I", "02 02"},
                            {" 5B", "08"},
                            {" 6D", Ext1},
                            {" 7D", Ext0},
                            {" 8D", Ext02},
                            {" 9D", Ext0},
                            {"10B", "08"},
                            {"11S", "06 06 'dd-mmm'"},
                            {"12I", "02 00"},
                            {"13B", second ? "08" : "09"},
                            {"14B", second ? "09" : "08"},
                            {"15I", second ? "02 01" : "02 00"},
                            {"16D", Ext0},
                            {"17B", second ? "08" : "09"},
                            {"18B", "08"},
                            {"19B", "08"}});
}

QByteArray goldenLegend()
{
    // Twelve items in number order, the font at item 9.
    return section("Legend", {{" 1B", "08"}, {" 2I", "04 FF FF FF 00"}, {" 3I", "02 00"}, {" 4I", "02 00"},
                              {" 5I", "02 0A"}, {" 6I", "02 0A"}, {" 7I", "03 B4 00"}, {" 8I", "02 14"},
                              {" 9F", DefaultFont}, {"10I", "02 14"}, {"11I", "02 0A"}, {"12I", "02 05"}});
}

QByteArray goldenSections()
{
    // The X, Y and second Y axes are written in that order, so goldenAxis(true) stands last of the
    // three axis sections.
    return goldenHeader() + goldenAppearance() + goldenDimensions() + goldenAxis(false) + goldenAxis(false)
           + goldenAxis(true) + goldenLegend();
}

QByteArray goldenMemory()
{
    // The four zero bytes after the sections are the extension length the loader reads; with zero,
    // nothing follows (see StreamStandsAfterTheExtension).
    return goldenSections() + hex("00 00 00 00");
}

// Arrays 1, 200, -70000 / true, false / -1.
QByteArray goldenFile()
{
    // A file differs from the memory variant only after the sections. Instead of the four-byte
    // extension, it holds the text 'zacatek' (06, 07 and seven characters) and then the arrays,
    // with no count in front of any of them. The flags stand between the two integer arrays,
    // although SaveSettingsToFile takes them last. The integers use the width markers 02, 03 and
    // 04, as the font colours do.
    return goldenSections() + hex("06 07 'zacatek' 02 01 03 C8 00 04 90 EE FE FF 09 08 02 FF");
}

// Every stored property as text, for comparisons with readable differences.
QStringList stored(const TxyGraph &g)
{
    // One line per group of properties, in the order the sections are written. Comparing two such
    // lists prints the differing line instead of a bare mismatch.
    QStringList out;
    // A font becomes family/points/four 0-or-1 style flags, e.g. Arial/7/0000 for the default
    // font.
    const auto font = [](const QFont &f) {
        return QStringLiteral("%1/%2/%3%4%5%6")
            .arg(f.family())
            .arg(GraphFontPoints(f))
            .arg(int(f.bold()))
            .arg(int(f.italic()))
            .arg(int(f.underline()))
            .arg(int(f.strikeOut()));
    };
    // Seventeen significant digits tell every pair of distinct doubles apart, so a value that lost
    // even its last bit in the stream shows up as a changed line.
    const auto num = [](double v) { return QString::number(v, 'g', 17); };
    const TAppearance &a = *g.Appearance();
    out << QStringLiteral("A %1 %2 %3 %4 %5 %6 %7 %8 %9")
               .arg(a.AllowDuplicates())
               .arg(a.AxesColor())
               .arg(a.BackgroundColor())
               .arg(a.MarginColor())
               .arg(a.PrintBkgndColor())
               .arg(a.GridColor())
               .arg(a.GridStyle())
               .arg(a.ShowGraphLabels())
               .arg(a.PlotOffGraph());
    out << QStringLiteral("A %1 %2 [%3] %4 %5").arg(a.ShowMarks()).arg(a.ShowTicks()).arg(a.GraphTitle()).arg(a.MinSteps()).arg(a.MaxSteps());
    out << QStringLiteral("A fonts %1 %2 %3").arg(font(a.TitleFont()), font(a.CaptionFont()), font(a.LabelFont()));
    out << QStringLiteral("A font colours %1 %2 %3").arg(a.TitleFontColor()).arg(a.CaptionFontColor()).arg(a.LabelFontColor());
    out << QStringLiteral("A %1 %2 %3 %4 %5")
               .arg(a.CrossAtZero())
               .arg(a.CrossColor())
               .arg(a.Crosslength())
               .arg(a.PrintLineStyle())
               .arg(a.PreventFlicker());
    out << QStringLiteral("A pens %1 %2 %3 %4 %5 %6 alarms %7 %8 legend %9")
               .arg(a.LinesPenWidth())
               .arg(a.AxesPenWidth())
               .arg(a.GridsPenWidth())
               .arg(a.AlarmsPenWidth())
               .arg(a.LinesScreenPenWidth())
               .arg(a.AlarmsScreenPenWidth())
               .arg(a.Alarm1Color())
               .arg(a.Alarm2Color())
               .arg(a.PrintLegend);
    const TDimensions &d = *g.Dimensions();
    out << QStringLiteral("D %1 %2 %3 %4 %5 %6 %7 %8 %9")
               .arg(d.BottomMargin())
               .arg(d.LeftMargin())
               .arg(d.RightMargin())
               .arg(d.TopMargin())
               .arg(d.TickLength())
               .arg(d.XAxisTitleOffset())
               .arg(d.XAxisLabelOffset())
               .arg(d.YAxisTitleOffset())
               .arg(d.YAxisLabelOffset());
    out << QStringLiteral("D %1 %2 %3 %4").arg(d.GraphTitleOffset()).arg(d.PrintXOffsetPct()).arg(d.PrintYOffsetPct()).arg(d.PrintScalePct());
    // The three axes in the order the stream holds them.
    for (const TAxis *x : {g.XAxis(), g.YAxis(), g.YAxis_Second()}) {
        out << QStringLiteral("X [%1] %2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(x->Title())
                   .arg(x->LabelDecimals())
                   .arg(x->AutoLabelDecimals())
                   .arg(x->LogCycleDivisions())
                   .arg(x->LogScale())
                   .arg(num(x->Max()), num(x->Min()), num(x->StepSize()), num(x->MinScaleLength()));
        out << QStringLiteral("X %1 [%2] %3 %4 %5 %6 %7 %8 %9 %10")
                   .arg(x->ShowAsTime())
                   .arg(x->DateTimeFormat())
                   .arg(int(x->DateTickType()))
                   .arg(x->ShowAxis())
                   .arg(x->Reversed())
                   .arg(int(x->OffsetType()))
                   .arg(num(x->Offset()))
                   .arg(x->Gridlines())
                   .arg(x->AutoSizing())
                   .arg(x->AutoStepping());
    }
    const TLegend &l = *g.Legend();
    out << QStringLiteral("L %1 %2 %3 %4 %5 %6 %7 %8 %9")
               .arg(l.visible())
               .arg(l.color())
               .arg(l.borderStyle())
               .arg(int(l.Layout()))
               .arg(l.top())
               .arg(l.left())
               .arg(l.width())
               .arg(l.height())
               .arg(font(l.font()));
    out << QStringLiteral("L %1 %2 %3 colour %4").arg(l.SymbolSpace()).arg(l.XMargin()).arg(l.YMargin()).arg(l.fontColor());
    return out;
}

// A graph with every stored property away from its default.
void changeEverything(TxyGraph &g)
{
    // Every value here differs from the default, so a load that skips a property leaves a visible
    // difference in stored().
    TAppearance &a = *g.Appearance();
    a.SetAllowDuplicates(true);
    a.SetAxesColor(0x123456);
    a.SetBackgroundColor(0xC0C0C0);
    a.SetMarginColor(0x808080);
    a.SetPrintBkgndColor(true);
    a.SetGridColor(0x00FF00);
    a.SetGridStyle(psDot);
    a.SetShowGraphLabels(false);
    a.SetPlotOffGraph(true);
    a.SetShowMarks(true);
    a.SetShowTicks(false);
    a.SetGraphTitle(QStringLiteral("Teploty v hale"));
    a.SetMinSteps(50);
    a.SetMaxSteps(200);
    // One font is changed step by step: the title font is bold, the caption font bold and italic,
    // and the label font carries all four styles. A loader that mixed the fonts up would be
    // caught.
    QFont f(QStringLiteral("Courier New"));
    SetGraphFontPoints(f, 12);
    f.setBold(true);
    a.SetTitleFont(f);
    f.setItalic(true);
    a.SetCaptionFont(f);
    f.setUnderline(true);
    f.setStrikeOut(true);
    a.SetLabelFont(f);
    a.SetTitleFontColor(0x0000FF);
    a.SetCaptionFontColor(0x123456);
    a.SetLabelFontColor(0x00FF00);
    a.SetCrossAtZero(false);
    a.SetCrossColor(0xFF0000);
    a.SetCrosslength(9);
    a.SetPrintLineStyle(true);
    a.SetPreventFlicker(true);
    a.SetLinesPenWidth(5);
    a.SetAxesPenWidth(6);
    a.SetGridsPenWidth(7);
    a.SetAlarmsPenWidth(8);
    a.SetLinesScreenPenWidth(2);
    a.SetAlarmsScreenPenWidth(4);
    a.SetAlarm1Color(0x0080FF);
    a.SetAlarm2Color(0x8000FF);
    a.PrintLegend = true;

    TDimensions &d = *g.Dimensions();
    d.SetBottomMargin(51);
    d.SetLeftMargin(52);
    d.SetRightMargin(53);
    d.SetTopMargin(54);
    d.SetTickLength(6);
    d.SetXAxisTitleOffset(7);
    d.SetXAxisLabelOffset(8);
    d.SetYAxisTitleOffset(9);
    d.SetYAxisLabelOffset(10);
    d.SetGraphTitleOffset(11);
    d.SetPrintXOffsetPct(12);
    d.SetPrintYOffsetPct(13);
    d.SetPrintScalePct(75);

    // k runs 1, 2, 3, so the three axes get different values. For the X axis (k = 1) that is
    // LabelDecimals 3, Max 1000, Min 2.5, ShowAsTime and Reversed on, ShowAxis off, OffsetType 1
    // and Offset -3. Only the Y axis (k = 2) gets LogScale and loses AutoSizing.
    int k = 0;
    for (TAxis *x : {g.XAxis(), g.YAxis(), g.YAxis_Second()}) {
        ++k;
        // The title holds a degree sign and an en dash, so the axis titles also carry non-ASCII
        // text.
        x->SetTitle(QString::fromUtf8("Teplota °C – osa %1").arg(k));
        x->SetLabelDecimals(2 + k);
        x->SetAutoLabelDecimals(false);
        x->SetLogCycleDivisions(5);
        x->SetLogScale(k == 2);
        x->SetMax(1000.0 * k);
        x->SetMin(2.5 * k);
        x->SetStepSize(45000.5);
        x->SetMinScaleLength(0.125 * k);
        x->SetShowAsTime(k == 1);
        x->SetDateTimeFormat(QStringLiteral("hh:nn"));
        x->SetDateTickType(Dateticks(10 + k));
        x->SetShowAxis(k != 1);
        x->SetReversed(k == 1);
        x->SetOffsetType(TAxisOffsetType(k));
        x->SetOffset(-3.0 * k);
        x->SetGridlines(k == 3);
        x->SetAutoSizing(k != 2);
        x->SetAutoStepping(k != 3);
    }

    TLegend &l = *g.Legend();
    l.setVisible(true);
    l.setColor(0xE0E0E0);
    l.setBorderStyle(1);
    l.SetLayout(lsDown);
    l.setTop(33);
    l.setLeft(44);
    l.setWidth(155);
    l.setHeight(66);
    QFont lf(QStringLiteral("Times New Roman"));
    SetGraphFontPoints(lf, 10);
    lf.setItalic(true);
    l.setFont(lf);
    l.setFontColor(0x800000);
    l.SetSymbolSpace(25);
    l.SetXMargin(12);
    l.SetYMargin(7);
}

QByteArray save(const TxyGraph &g)
{
    // The buffer keeps its own byte array. With true as the last argument the result is the memory
    // variant, which the first test compares with goldenMemory().
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    SaveSettingsToStream(g, b, true);
    return b.data();
}

// Loads bytes; returns the error text or an empty text.
QString load(TxyGraph &g, const QByteArray &bytes, qint64 *position = nullptr)
{
    // QBuffer needs a modifiable array, hence the copy; the caller's bytes stay as they are.
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    QString error;
    // Loader failures arrive as EKxError and become its message text; success leaves the text
    // empty.
    try {
        LoadSettingsFromStream(g, b);
    } catch (const EKxError &e) {
        error = e.message();
    }
    // The position is taken after a failed load too, so a caller can see where reading stopped.
    if (position)
        *position = b.pos();
    return error;
}

// Each test gets two fresh graphs. Only `graph` counts its finished paintings in `drawings`, which
// the tests use to see how often a load repaints.
struct Settings : ::testing::Test {
    std::unique_ptr<TxyGraph> graph = std::make_unique<TxyGraph>();
    std::unique_ptr<TxyGraph> other = std::make_unique<TxyGraph>();
    int drawings = 0;
    void SetUp() override
    {
        graph->OnPaintEnd = [this](TxyGraph *, GraphSurface &) { ++drawings; };
    }
};

// The golden stream with the header and the first items of an axis section replaced.
QByteArray streamWithXAxis(const QByteArray &axisSection)
{
    // The given section takes the place of the X axis, the first of the three axis sections, and
    // the stream ends with a zero-length extension. Items the section leaves out are simply not
    // read.
    return goldenHeader() + goldenAppearance() + goldenDimensions() + axisSection + goldenAxis(false)
           + goldenAxis(true) + goldenLegend() + hex("00 00 00 00");
}

QByteArray axisSection(std::initializer_list<Item> items)
{
    return section("Axis", items);
}

TEST_F(Settings, NewGraphWritesTheGoldenSectionsByteForByte)
{
    const QByteArray written = save(*graph);
    const QByteArray parts[] = {goldenHeader(), goldenAppearance(), goldenDimensions(), goldenAxis(false),
                                goldenAxis(false), goldenAxis(true), goldenLegend(), hex("00 00 00 00")};
    const char *names[] = {"header", "appearance", "dimensions", "X axis", "Y axis", "second Y axis", "legend",
                           "extension"};
    qsizetype at = 0;
    // The stream is compared piece by piece in hex, so a failure names the section through
    // names[i] and shows the differing bytes. The length check after the loop catches bytes
    // written past the last piece.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(written.mid(at, parts[i].size()).toHex(' '), parts[i].toHex(' ')) << names[i];
        at += parts[i].size();
    }
    EXPECT_EQ(written.size(), at);
    EXPECT_EQ(written, goldenMemory());
}

TEST_F(Settings, GoldenStreamLoadsBackToTheDefaults)
{
    // The other graph was never changed, so its stored() lines are the defaults.
    const QStringList defaults = stored(*other);
    changeEverything(*graph);
    // Without this check, a load that changed nothing would still pass the final comparison.
    ASSERT_NE(stored(*graph), defaults);
    EXPECT_EQ(load(*graph, goldenMemory()), QString());
    EXPECT_EQ(stored(*graph), defaults);
}

TEST_F(Settings, EveryStoredPropertyTravelsToAnotherGraph)
{
    changeEverything(*graph);
    const QStringList expected = stored(*graph);
    // The receiving graph has series 1 (with a point) and series 4 beforehand; the load removes
    // every series, which SeriesCount() 0 confirms.
    other->GetSeries(1)->AddPoint(1, 2);
    other->GetSeries(4);
    EXPECT_EQ(load(*other, save(*graph)), QString());
    EXPECT_EQ(stored(*other), expected);
    EXPECT_EQ(other->SeriesCount(), 0);

    auto third = std::make_unique<TxyGraph>();
    // Copies the settings directly, with no stream between, and must give the same properties.
    AssignGraphSettings(*third, *graph);
    EXPECT_EQ(stored(*third), expected);
}

TEST_F(Settings, FontsAreFaceSizeColourAndFourStyles)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(16);  // 16 x 72 / 96 = 12 points
    f.setBold(true);
    f.setStrikeOut(true);
    graph->Legend()->setFont(f);
    const QByteArray bytes = save(*graph);
    // After the family 'Verdana' and 12 points (0C), the 02 00 is the black colour. The last four
    // bytes are bold, italic, underline and strike-out in that order: 09 for a set style, 08 for a
    // clear one.
    const QByteArray expected = head(" 9F") + hex("06 07 'Verdana' 02 0C 02 00 09 08 08 09");
    EXPECT_TRUE(bytes.contains(expected)) << bytes.toHex(' ').constData();
}

// Each font carries its own colour (BBGGRR) in the stream, in the three integer widths.
TEST_F(Settings, FontColoursAreWrittenAndReadBack)
{
    const char *const red = "06 05 'Arial' 02 07 03 FF 00 08 08 08 08";
    const char *const blue = "06 05 'Arial' 02 07 04 00 00 FF 00 08 08 08 08";
    const char *const dark = "06 05 'Arial' 02 07 02 40 08 08 08 08";
    const char *const olive = "06 05 'Arial' 02 07 04 00 80 80 00 08 08 08 08";
    // Worked widths: 0x0000FF is 255 and needs two bytes, so it is written 03 FF 00. 0x000040 is
    // 64 and fits in one byte after 02. 0xFF0000 and 0x808000 take four bytes after 04, lowest
    // byte first.
    QByteArray appearance = goldenAppearance();
    // Each replacement includes the item header, so it changes exactly one font item even though
    // all four start from DefaultFont.
    appearance.replace(head("16F") + hex(DefaultFont), head("16F") + hex(red));
    appearance.replace(head("17F") + hex(DefaultFont), head("17F") + hex(blue));
    appearance.replace(head("18F") + hex(DefaultFont), head("18F") + hex(dark));
    QByteArray legend = goldenLegend();
    legend.replace(head(" 9F") + hex(DefaultFont), head(" 9F") + hex(olive));
    const QByteArray bytes = goldenHeader() + appearance + goldenDimensions() + goldenAxis(false)
                             + goldenAxis(false) + goldenAxis(true) + legend + hex("00 00 00 00");

    TAppearance &a = *graph->Appearance();
    a.SetTitleFontColor(0x0000FF);
    a.SetCaptionFontColor(0xFF0000);
    a.SetLabelFontColor(0x000040);
    graph->Legend()->setFontColor(0x808000);
    // A graph with these colours must save exactly the hand-made stream.
    EXPECT_EQ(save(*graph).toHex(' '), bytes.toHex(' '));

    EXPECT_EQ(load(*other, bytes), QString());
    const TAppearance &b = *other->Appearance();
    EXPECT_EQ(b.TitleFontColor(), 0x0000FF);
    EXPECT_EQ(b.CaptionFontColor(), 0xFF0000);
    EXPECT_EQ(b.LabelFontColor(), 0x000040);
    EXPECT_EQ(other->Legend()->fontColor(), 0x808000);
    // Only the colours differ from the defaults; the family still comes from the stream.
    EXPECT_EQ(b.TitleFont().family(), QStringLiteral("Arial"));

    // Loading the defaults makes every font black again.
    EXPECT_EQ(load(*other, goldenMemory()), QString());
    EXPECT_EQ(b.TitleFontColor(), clBlack);
    EXPECT_EQ(b.CaptionFontColor(), clBlack);
    EXPECT_EQ(b.LabelFontColor(), clBlack);
    EXPECT_EQ(other->Legend()->fontColor(), clBlack);
}

TEST_F(Settings, TopMarginIsStoredWithoutTheLegendSpace)
{
    // 35 is 0x23: the legend's extra space of 22 is not added to the stored top margin, and the
    // loaded graph ends with LegendExtra 0.
    graph->Dimensions()->SetTopMargin(35);
    graph->Dimensions()->SetLegendExtra(22);
    EXPECT_TRUE(save(*graph).contains(head(" 4I") + hex("02 23")));
    EXPECT_EQ(load(*other, save(*graph)), QString());
    EXPECT_EQ(other->Dimensions()->TopMargin(), 35);
    EXPECT_EQ(other->Dimensions()->LegendExtra(), 0);
}

TEST_F(Settings, CzechTitleIsStoredAsUtf8)
{
    const QString title = QString::fromUtf8("Čas měření °C");
    graph->XAxis()->SetTitle(title);
    const QByteArray utf8 = title.toUtf8();
    const QByteArray bytes = save(*graph);
    // Here the text follows the byte 20 (0x14) and a four-byte length in the machine's byte order,
    // then its UTF-8 bytes. By contrast, 'dd-mmm' in the golden axis follows 06 and a one-byte
    // length.
    QByteArray expected = head(" 1S") + char(20);
    const qint32 n = qint32(utf8.size());
    expected += QByteArray(reinterpret_cast<const char *>(&n), 4) + utf8;
    EXPECT_TRUE(bytes.contains(expected));
    EXPECT_EQ(load(*other, bytes), QString());
    EXPECT_EQ(other->XAxis()->Title(), title);
}

TEST_F(Settings, LoadingKeepsPlottingClearsSeriesAndRepaintsOnce)
{
    graph->SetPlotting(true);
    graph->GetSeries(2)->AddPoint(1, 1);
    graph->GetSeries(3)->AddPoint(1, 1);
    drawings = 0;
    // A successful load keeps Plotting on, removes both series and paints exactly once.
    EXPECT_EQ(load(*graph, goldenMemory()), QString());
    EXPECT_TRUE(graph->Plotting());
    EXPECT_EQ(graph->SeriesCount(), 0);
    EXPECT_EQ(drawings, 1);

    graph->SetPlotting(false);
    graph->GetSeries(1);
    // Not even the header is readable here, yet the series are still cleared and Plotting stays
    // off, as it was before.
    EXPECT_EQ(load(*graph, QByteArray("garbage")), QStringLiteral("Invalid property value"));
    EXPECT_FALSE(graph->Plotting());
    EXPECT_EQ(graph->SeriesCount(), 0);

    graph->SetPlotting(true);
    drawings = 0;
    // The first 200 bytes end inside the sections. The load fails with a read error but still
    // restores Plotting and repaints once.
    EXPECT_EQ(load(*graph, goldenMemory().left(200)), QStringLiteral("Stream read error"));
    EXPECT_TRUE(graph->Plotting());
    EXPECT_EQ(drawings, 1);
}

TEST_F(Settings, HeaderTexts)
{
    // From these cases, only the first five characters count. Anything other than exactly "xygg"
    // at the start is not a graph file. A fifth character other than '0', or none at all, is a
    // wrong version. Whatever follows is ignored.
    const struct {
        const char *header;
        const char *error;
    } cases[] = {
        {"xygg03.01", ""},
        {"xygg03.99", ""},
        {"xygg0", ""},
        {"xygg0anything", ""},
        {"xygg04.01", ""},  // the fifth character is still 0
        {"xygg43.01", "Wrong Graph version"},
        {"xygg13.01", "Wrong Graph version"},
        {"xygg", "Wrong Graph version"},
        {"xyGg03.01", "Not a valid graph file"},
        {"abcd03.01", "Not a valid graph file"},
        {"xyg", "Not a valid graph file"},
        {"", "Not a valid graph file"},
    };
    const QByteArray rest = goldenMemory().mid(goldenHeader().size());
    for (const auto &c : cases) {
        // Each header is rebuilt as 06, its length in one byte and the text, and put in front of
        // the unchanged rest of the golden stream; the empty header becomes 06 00.
        const QByteArray h = QByteArray(1, char(6)) + char(qstrlen(c.header)) + QByteArray(c.header);
        EXPECT_EQ(load(*graph, h + rest), QString::fromLatin1(c.error)) << c.header;
    }
}

TEST_F(Settings, FailureKeepsWhatWasReadBefore)
{
    graph->Legend()->setVisible(true);
    // The stream ends after the appearance section. Its second item gives the integer item 8 the
    // marker 05, which the loader refuses.
    QByteArray bytes = goldenHeader() + section("Appearance", {{"13S", "06 04 'Test'"}, {" 8I", "05 00"}});
    EXPECT_EQ(load(*graph, bytes), QStringLiteral("Invalid property value"));
    // The title read before the refused item stays.
    EXPECT_EQ(graph->Appearance()->GraphTitle(), QStringLiteral("Test"));
    EXPECT_FALSE(graph->Legend()->visible());  // reset to the default before reading
}

TEST_F(Settings, AxisItemOrderAndTheFlagsItLeaves)
{
    // Min and Max switch AutoSizing off, StepSize AutoStepping; items 18 and 19 restore them.
    const QByteArray withFlags = axisSection({{" 6D", Ext1}, {" 7D", Ext02}, {" 8D", Ext02}, {"18B", "09"}, {"19B", "09"}});
    // AutoSizing is on beforehand. Here items 18 and 19 come after the Max, Min and StepSize items
    // and set both flags back.
    graph->XAxis()->SetAutoSizing(true);
    EXPECT_EQ(load(*graph, streamWithXAxis(withFlags)), QString());
    EXPECT_TRUE(graph->XAxis()->AutoSizing());
    EXPECT_TRUE(graph->XAxis()->AutoStepping());
    EXPECT_DOUBLE_EQ(graph->XAxis()->Min(), 0.2);

    // Here 19 and 18 come first, and the later Max and StepSize items switch both flags off again,
    // so items are applied in stream order, not sorted by number.
    const QByteArray withoutFlags = axisSection({{"19B", "09"}, {"18B", "09"}, {" 6D", Ext1}, {" 8D", Ext02}});
    EXPECT_EQ(load(*graph, streamWithXAxis(withoutFlags)), QString());
    EXPECT_FALSE(graph->XAxis()->AutoSizing());
    EXPECT_FALSE(graph->XAxis()->AutoStepping());
}

TEST_F(Settings, StepCountsAreCheckedAgainstTheValuesInForce)
{
    // 120 is refused while MaxSteps is 290 (290 / 2.5 = 116), 60 is taken; then MaxSteps 200 is
    // taken and 140 refused (60 x 2.5 = 150).
    QByteArray a = section("Appearance", {{"14I", "02 78"}, {"14I", "02 3C"}, {"15I", "03 C8 00"}, {"15I", "03 8C 00"},
                                          {"24I", "02 0F"}, {"31I", "02 0B"}});
    // The golden stream continues unchanged after its appearance section.
    const QByteArray bytes = goldenHeader() + a + goldenMemory().mid(goldenHeader().size() + goldenAppearance().size());
    EXPECT_EQ(load(*graph, bytes), QString());
    EXPECT_EQ(graph->Appearance()->MinSteps(), 60);
    EXPECT_EQ(graph->Appearance()->MaxSteps(), 200);
    // Items 24 and 31 carry 15 and 11, and LinesPenWidth and AlarmsPenWidth both come back as 10,
    // so a larger width is cut down rather than refused.
    EXPECT_EQ(graph->Appearance()->LinesPenWidth(), 10);
    EXPECT_EQ(graph->Appearance()->AlarmsPenWidth(), 10);
}

TEST_F(Settings, UnknownItemsAreReadPast)
{
    // An axis item 25 of type D, an item 40 font in the appearance, a nested opener and an item 77 of
    // an unknown type letter (no value follows it).
    const QByteArray axis = axisSection({{"25D", Ext1}, {"99S", "06 03 'Sub'"}, {"77Q", ""}, {" 1S", "06 01 'X'"}});
    QByteArray appearance = section("Appearance", {{"40F", DefaultFont}, {" 6I", "02 05"}, {"13S", "06 02 'T2'"}});
    const QByteArray bytes = goldenHeader() + appearance + goldenDimensions() + axis + goldenAxis(false)
                             + goldenAxis(true) + goldenLegend() + hex("00 00 00 00");
    // The X axis title and the later appearance title still arrive after the unknown items, so the
    // loader stays in step. 77Q must consume no bytes, or " 1S" would be misread.
    EXPECT_EQ(load(*graph, bytes), QString());
    EXPECT_EQ(graph->XAxis()->Title(), QStringLiteral("X"));
    EXPECT_EQ(graph->Appearance()->GraphTitle(), QStringLiteral("T2"));
    // Item 25 carries the bytes of the golden item 6 but does not set Max; this section has no
    // item 6, so Max keeps the value the load started from.
    EXPECT_DOUBLE_EQ(graph->XAxis()->Max(), 1.0);
}

TEST_F(Settings, StreamStandsAfterTheExtension)
{
    qint64 position = 0;
    const QByteArray tail("TAIL");
    EXPECT_EQ(load(*graph, goldenMemory() + tail, &position), QString());
    // The loader stops right after the extension and leaves 'TAIL' unread.
    EXPECT_EQ(position, goldenMemory().size());

    // Written and read at a position inside other data.
    QBuffer b;
    // Saving and loading start at the device's current position and leave it right after the
    // settings, so the data on both sides is kept.
    b.open(QIODevice::ReadWrite);
    b.write("ABC");
    changeEverything(*graph);
    SaveSettingsToStream(*graph, b, true);
    b.write("XYZ");
    EXPECT_EQ(b.data().left(3), QByteArray("ABC"));
    b.seek(3);
    LoadSettingsFromStream(*other, b);
    EXPECT_EQ(b.read(3), QByteArray("XYZ"));
    EXPECT_EQ(stored(*other), stored(*graph));

    // An extension of 3 bytes is stepped over.
    const QByteArray extended = goldenSections() + hex("03 00 00 00 'abc'") + tail;
    // The three bytes after the length are skipped, and reading stops right before the tail.
    EXPECT_EQ(load(*graph, extended, &position), QString());
    EXPECT_EQ(position, extended.size() - tail.size());

    // A negative extension or one past the end is a read error, never a step back.
    EXPECT_EQ(load(*graph, goldenSections() + hex("FC FF FF FF") + tail), QStringLiteral("Stream read error"));
    EXPECT_EQ(load(*graph, goldenSections() + hex("05 00 00 00") + tail), QStringLiteral("Stream read error"));
    EXPECT_EQ(load(*graph, goldenSections() + hex("00 00")), QStringLiteral("Stream read error"));
}

TEST_F(Settings, OutOfRangeValuesAreRefusedOrClamped)
{
    // Set away from the default so that the check below shows the reset before reading, not this
    // value.
    graph->Appearance()->SetGridStyle(psDash);
    // Every item in these sections lies outside its range. Font sizes 0 and 1000 (03 E8 03) come
    // back as 1 and 400 points. Refused values leave the defaults the load set before reading.
    const QByteArray appearance = section("Appearance", {{" 8I", "02 07"}, {"16F", "06 01 'A' 02 00 02 00 08 08 08 08"},
                                                         {"17F", "06 01 'B' 03 E8 03 02 00 08 08 08 08"},
                                                         {"21I", "04 00 00 00 80"}, {"30I", "02 FB"}});
    // 00 00 00 80 and FF FF FF 7F are the smallest and largest 32-bit integers. Bottom margin,
    // left margin and X title offset clamp to 0, MaxMargin and -MaxOffset, and a print scale of 0
    // becomes 1.
    const QByteArray dimensions = section("Dimensions", {{" 1I", "04 00 00 00 80"}, {" 2I", "04 FF FF FF 7F"},
                                                         {" 6I", "04 00 00 00 80"}, {"13I", "02 00"}});
    // The values named nan and inf are not taken as Max and Min, which keep 1.0 and 0.0.
    const char *nan = "05 00 00 00 00 00 00 00 C0 FF 7F";
    const char *inf = "05 00 00 00 00 00 00 00 80 FF 7F";
    // Item 2 carries 00 CA 9A 3B, that is 1000000000, which clamps to MaxLabelDecimals. Item 4
    // with the byte FF leaves LogCycleDivisions at 2, the golden default.
    const QByteArray axis = axisSection({{"12I", "02 22"}, {"15I", "02 04"}, {" 6D", nan}, {" 7D", inf}, {" 2I", "04 00 CA 9A 3B"}, {" 4I", "02 FF"}});
    // The largest and smallest integers clamp the legend width and top to MaxLegendExtent and its
    // negative. Layout 2 leaves lsAcross, and item 11 with FF gives an XMargin of 0.
    const QByteArray legend = section("Legend", {{" 4I", "02 02"}, {" 7I", "04 FF FF FF 7F"}, {" 5I", "04 00 00 00 80"},
                                                 {"11I", "02 FF"}});
    const QByteArray bytes = goldenHeader() + appearance + dimensions + axis + goldenAxis(false) + goldenAxis(true)
                             + legend + hex("00 00 00 00");
    // Gives DateTickType a value the golden stream does not hold, for the check below.
    graph->XAxis()->SetDateTickType(dt_hourly);
    EXPECT_EQ(load(*graph, bytes), QString());
    const TAppearance &a = *graph->Appearance();
    EXPECT_EQ(a.GridStyle(), psSolid);  // refused: the default stays
    EXPECT_EQ(GraphFontPoints(a.TitleFont()), 1);
    EXPECT_EQ(GraphFontPoints(a.CaptionFont()), 400);
    EXPECT_EQ(a.LinesScreenPenWidth(), 0);
    EXPECT_EQ(a.Crosslength(), 0);
    const TDimensions &d = *graph->Dimensions();
    EXPECT_EQ(d.BottomMargin(), 0);
    EXPECT_EQ(d.LeftMargin(), GraphSettingsStream::MaxMargin);
    EXPECT_EQ(d.XAxisTitleOffset(), -GraphSettingsStream::MaxOffset);
    EXPECT_EQ(d.PrintScalePct(), 1);
    const TAxis &x = *graph->XAxis();
    EXPECT_EQ(x.DateTickType(), dt_hourly);  // 34 refused; not touched by the reset
    EXPECT_EQ(x.OffsetType(), ao_Minimum);
    EXPECT_DOUBLE_EQ(x.Max(), 1.0);
    EXPECT_DOUBLE_EQ(x.Min(), 0.0);
    EXPECT_EQ(x.LabelDecimals(), GraphSettingsStream::MaxLabelDecimals);
    EXPECT_EQ(x.LogCycleDivisions(), 2);
    const TLegend &l = *graph->Legend();
    EXPECT_EQ(l.Layout(), lsAcross);
    EXPECT_EQ(l.width(), GraphSettingsStream::MaxLegendExtent);
    EXPECT_EQ(l.top(), -GraphSettingsStream::MaxLegendExtent);
    EXPECT_EQ(l.XMargin(), 0);
}

// Adds a temporary directory for each test, removed with the fixture, and path() for names inside
// it.
struct SettingsFile : Settings {
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

QByteArray readFile(const QString &name)
{
    QFile f(name);
    // A file that cannot be opened gives an empty array, which no golden content equals.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // A failed open stops the calling test through ASSERT_TRUE, which works here because the
    // function returns void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST_F(SettingsFile, WritesTheGoldenFileAndReadsTheArraysBack)
{
    const QString name = path("graph.gtp");
    writeFile(name, QByteArray(5000, 'x'));  // an older, longer file is replaced whole
    SaveSettingsToFile(*graph, name, {1, 200, -70000}, {-1}, {true, false});
    // Equality with the golden file shows the old 5000 bytes are gone. The listing shows that no
    // temporary file is left beside it.
    EXPECT_EQ(readFile(name).toHex(' '), goldenFile().toHex(' '));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("graph.gtp")});

    changeEverything(*graph);
    std::vector<int> ints1(3), ints2(1);
    std::vector<bool> bools(2);
    // The vectors are sized beforehand, and the loader fills that many values of each from the
    // file.
    LoadSettingsFromFile(*graph, name, ints1, ints2, bools);
    EXPECT_EQ(stored(*graph), stored(*other));
    EXPECT_EQ(ints1, (std::vector<int>{1, 200, -70000}));
    EXPECT_EQ(bools, (std::vector<bool>{true, false}));
    EXPECT_EQ(ints2, (std::vector<int>{-1}));
}

TEST_F(SettingsFile, ChangedGraphTravelsThroughAFile)
{
    changeEverything(*graph);
    const QString name = path("graph.gtp");
    std::vector<int> colours(256), axes(256);
    std::vector<bool> flags(256);
    for (int i = 0; i < 256; ++i) {
        // i × 65793 (0x010101) repeats i in all three colour bytes, from 0 up to 255 × 65793 =
        // 16777215. The axes cycle through -1, 0 and 1, and every seventh flag is set.
        colours[size_t(i)] = i * 65793;
        axes[size_t(i)] = i % 3 - 1;
        flags[size_t(i)] = i % 7 == 0;
    }
    SaveSettingsToFile(*graph, name, colours, axes, flags);
    std::vector<int> c2(256), a2(256);
    std::vector<bool> f2(256);
    LoadSettingsFromFile(*other, name, c2, a2, f2);
    EXPECT_EQ(stored(*other), stored(*graph));
    EXPECT_EQ(c2, colours);
    EXPECT_EQ(a2, axes);
    EXPECT_EQ(f2, flags);
}

TEST_F(SettingsFile, ArraysLongerThanTheFileFailAfterTheSettings)
{
    const QString name = path("short.gtp");
    graph->Appearance()->SetGraphTitle(QStringLiteral("Kept"));
    // The file holds two integers, no second integers and one flag, but the load below asks for
    // two values in the second integer array.
    SaveSettingsToFile(*graph, name, {1, 2}, {}, {true});
    std::vector<int> ints1(2), ints2(2);
    std::vector<bool> bools(1);
    try {
        LoadSettingsFromFile(*other, name, ints1, ints2, bools);
        FAIL() << "no error";
    } catch (const EKxError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Stream read error"));
    }
    // The settings, the first array and the flags were read before the second array ran out, and
    // they stay.
    EXPECT_EQ(other->Appearance()->GraphTitle(), QStringLiteral("Kept"));
    EXPECT_EQ(ints1, (std::vector<int>{1, 2}));
    EXPECT_EQ(bools, std::vector<bool>{true});
}

TEST_F(SettingsFile, LargeMissingAndUnwritableFiles)
{
    std::vector<int> i1, i2;
    std::vector<bool> b;
    graph->Appearance()->SetGraphTitle(QStringLiteral("Untouched"));
    graph->GetSeries(1);

    const QString big = path("big.gtp");
    // The golden file plus MaxFileSize zero bytes is over the limit.
    writeFile(big, goldenFile() + QByteArray(int(GraphSettingsStream::MaxFileSize), '\0'));
    // Refused in the program's words, the system's reason included.
    const struct { QString name; const char *text; } refused[] = {
        {big, "Soubor %1 nelze načíst: soubor je pro nastavení grafu příliš velký."},
        {path("missing.gtp"), "Soubor %1 nelze načíst: soubor neexistuje."},
        {dir.path(), "Soubor %1 nelze načíst: je to složka."},
    };
    // The reason after these words comes from the system, so only the start is compared. The
    // folder case passes the temporary directory itself as the file name.
    for (const auto &r : refused) {
        try {
            LoadSettingsFromFile(*graph, r.name, i1, i2, b);
            ADD_FAILURE() << r.name.toStdString();
        } catch (const EKxError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(r.text).arg(r.name))) << e.message().toStdString();
        }
    }
    // Refused before reading: the graph is as it was.
    EXPECT_EQ(graph->Appearance()->GraphTitle(), QStringLiteral("Untouched"));
    EXPECT_EQ(graph->SeriesCount(), 1);

    // A file exactly at the limit is read.
    const QString edge = path("edge.gtp");
    QByteArray atLimit = goldenFile();
    // Zeros pad the golden file to exactly MaxFileSize bytes. They follow the three integers asked
    // for here, and the load does not fail on them.
    atLimit += QByteArray(int(GraphSettingsStream::MaxFileSize - atLimit.size()), '\0');
    writeFile(edge, atLimit);
    std::vector<int> ints1(3);
    EXPECT_NO_THROW(LoadSettingsFromFile(*graph, edge, ints1, i2, b));

    // The folder does not exist, so the save throws EKxError. The check after it shows that no
    // folder was created.
    EXPECT_THROW(SaveSettingsToFile(*graph, path("no/such/folder/graph.gtp"), {}, {}, {}), EKxError);
    EXPECT_FALSE(QFile::exists(path("no")));
}

// Every truncation of the golden streams and a few thousand seeded byte changes load without a
// crash, with success or one of the stream's texts; the graph then plots again, has no series and
// still draws.
TEST_F(Settings, TruncatedAndChangedStreamsFailCleanly)
{
    const QStringList texts = {QStringLiteral("Not a valid graph file"), QStringLiteral("Wrong Graph version"),
                               QStringLiteral("reading error 1"),        QStringLiteral("reading error 2"),
                               QStringLiteral("conversion error"),       QStringLiteral("Invalid property value"),
                               QStringLiteral("Stream read error")};
    graph->resize(300, 200);
    // Each round starts with Plotting on and one series holding a point, so the assertions show
    // that every outcome restores Plotting and removes the series.
    const auto check = [&](const QByteArray &bytes, const char *what, int n) {
        graph->SetPlotting(true);
        graph->GetSeries(1)->AddPoint(1, 2);
        const QString error = load(*graph, bytes);
        ASSERT_TRUE(error.isEmpty() || texts.contains(error)) << what << " " << n << ": " << error.toStdString();
        ASSERT_TRUE(graph->Plotting());
        ASSERT_EQ(graph->SeriesCount(), 0);
    };
    const QByteArray memory = goldenMemory();
    // Every length from 0 up to one byte short of the whole stream, so each item is cut at each of
    // its bytes.
    for (int n = 0; n < memory.size(); ++n)
        check(memory.left(n), "truncated at", n);

    // A fixed seed gives the same changes on every run, so a failing case can be reproduced by its
    // number.
    std::mt19937 random(20261213);
    for (int n = 0; n < 3000; ++n) {
        QByteArray bytes = memory;
        // One to three bytes per round, each at a random position and set to a random value.
        const int changes = 1 + int(random() % 3);
        for (int k = 0; k < changes; ++k)
            bytes[qsizetype(random() % quint32(bytes.size()))] = char(random() & 0xFF);
        check(bytes, "changed", n);
    }
    // After all rounds, the graph still paints once on request.
    drawings = 0;
    graph->Repaint();
    EXPECT_EQ(drawings, 1);
}

TEST_F(SettingsFile, TruncatedFilesFailCleanly)
{
    // Every cut in the marker and the arrays; the sections (every cut of them is loaded from memory
    // above) at a coarser step.
    const QByteArray file = goldenFile();
    const QString name = path("t.gtp");
    const int sections = int(goldenSections().size());
    // Cuts fall every 16 bytes within the sections and at every byte after them, from an empty
    // file up to one byte short of the whole file.
    for (int n = 0; n < file.size(); n += n < sections ? 16 : 1) {
        writeFile(name, file.left(n));
        std::vector<int> i1(3), i2(1);
        std::vector<bool> b(2);
        graph->SetPlotting(true);
        graph->GetSeries(2);
        // Each cut must fail: the loader asks for three, two and one values, which only the
        // complete file holds.
        try {
            LoadSettingsFromFile(*graph, name, i1, i2, b);
            ADD_FAILURE() << "loaded a file cut at " << n;
        } catch (const EKxError &) {
        }
        ASSERT_TRUE(graph->Plotting());
        ASSERT_EQ(graph->SeriesCount(), 0);
    }
}

} // namespace

namespace {

// Every text the settings store: the graph title, the axis titles and date formats, the font names.
QStringList texts(const TxyGraph &g)
{
    const TAppearance &a = *g.Appearance();
    // Eleven texts: the graph title, four font families, and a title and a date format for each of
    // the three axes, matching the size check in the test below.
    QStringList out{a.GraphTitle(), a.TitleFont().family(), a.CaptionFont().family(), a.LabelFont().family(),
                    g.Legend()->font().family()};
    for (const TAxis *x : {g.XAxis(), g.YAxis(), g.YAxis_Second()})
        out << x->Title() << x->DateTimeFormat();
    return out;
}

void setTexts(TxyGraph &g, const QString &text)
{
    TAppearance &a = *g.Appearance();
    a.SetGraphTitle(text);
    // Each font is copied and changed only in its family, so size, colour and styles keep their
    // values.
    QFont f = a.TitleFont();
    f.setFamily(text);
    a.SetTitleFont(f);
    f = a.CaptionFont();
    f.setFamily(text);
    a.SetCaptionFont(f);
    f = a.LabelFont();
    f.setFamily(text);
    a.SetLabelFont(f);
    f = g.Legend()->font();
    f.setFamily(text);
    g.Legend()->setFont(f);
    for (TAxis *x : {g.XAxis(), g.YAxis(), g.YAxis_Second()}) {
        x->SetTitle(text);
        x->SetDateTimeFormat(text);
    }
}

} // namespace

// Titles, date formats and font names come back exactly through the stream and a settings file,
// whatever characters they hold.
TEST_F(SettingsFile, AwkwardTextsComeBackExactly)
{
    // Builds a text from UTF-16 code units one by one, so NUL characters and the unpaired
    // surrogate 0xDC00 can be put in exactly.
    const auto u = [](std::initializer_list<char16_t> cs) {
        QString s;
        for (char16_t c : cs)
            s.append(QChar(c));
        return s;
    };
    // The cases cover an empty text and a byte-order mark alone and before other text. They also
    // cover embedded NULs, characters outside the basic plane, a surrogate pair after a byte-order
    // mark, an unpaired low surrogate, punctuation with quotes, and leading and trailing spaces.
    const QString cases[] = {
        QString(),
        u({0xFEFF}),
        u({0xFEFF, 'A', 'r', 'i', 'a', 'l'}),
        u({0xFEFF, 0x010C, 'a', 's', ' ', 0x00B0, 'C'}),
        u({'A', 0, 'B'}),
        u({0x0158, 0, 0x00B0}),
        QString::fromUtf8("Teplota \xF0\x9F\x8C\xA1 \xF0\x9D\x84\x9E"),
        u({0xFEFF, 0xD83C, 0xDF21}),
        u({'a', 0xDC00, 'b'}),
        QStringLiteral("Arial [Monotype], Bold; 'x' \"y\""),
        QStringLiteral("  padded  "),
    };
    const QString name = path("texts.gtp");
    for (const QString &text : cases) {
        // Failure messages show the code units of the current case.
        SCOPED_TRACE(CodeUnits(text));
        setTexts(*graph, text);
        const QStringList expected = texts(*graph);
        ASSERT_EQ(expected.size(), 11);
        // The setters must keep each text as given, so any difference found below comes from the
        // stream or the file.
        for (const QString &t : expected)
            ASSERT_EQ(CodeUnits(t), CodeUnits(text)) << "the graph itself changes the text";

        auto fresh = std::make_unique<TxyGraph>();
        // Through the memory stream into a graph that starts from the defaults.
        EXPECT_EQ(load(*fresh, save(*graph)), QString());
        EXPECT_EQ(texts(*fresh), expected);

        std::vector<int> none;
        std::vector<bool> noFlags;
        // With empty arrays, the file holds the settings and the marker but no array values.
        SaveSettingsToFile(*graph, name, none, none, noFlags);
        auto fromFile = std::make_unique<TxyGraph>();
        LoadSettingsFromFile(*fromFile, name, none, none, noFlags);
        EXPECT_EQ(texts(*fromFile), expected);
        // Loaded once more, the settings write the same bytes.
        EXPECT_EQ(save(*fromFile), save(*graph));
    }
}
