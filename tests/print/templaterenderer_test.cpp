// Document templates: the layout traced with fixed text metrics (every character 10 px wide, text
// height twice the point size), directive tables, malformed lines, and the renderer on real
// devices (files, code page, painting).
#include "core/Errors.h"
#include "print/TemplateRenderer.h"
#include "tests/core/QStringPrint.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives the layout fixed metrics so that every expected coordinate can be worked out by hand.
// Width is 10 px per UTF-16 unit and height is twice the point size, whatever the font name or
// style. The default Arial 8 is therefore 16 px high, and 12 pt is 24 px.
class FixedMetrics : public TemplateMetrics {
public:
    int TextWidth(const TemplateFont &, const QString &text) const override { return 10 * int(text.size()); }
    int TextHeight(const TemplateFont &font) const override { return 2 * font.size; }
};

// Page 100..1100 x 50..1500, SETPOINT scale 10. Arial 8: "H" is 10 x 16, a table line 3 + 19.
const QRect Page(QPoint(100, 50), QPoint(1100, 1500));

// Turns a font into a suffix such as " [Courier New/12 bi]", with the flags in the fixed order b,
// i, u, s and only when one is set. The default-constructed font gives an empty string, so
// expected texts in the default font carry no suffix at all.
QString fontText(const TemplateFont &f)
{
    if (f == TemplateFont())
        return {};
    QString s = QStringLiteral(" [%1/%2").arg(f.name).arg(f.size);
    if (f.bold || f.italic || f.underline || f.strikeout) {
        s += QLatin1Char(' ');
        if (f.bold) s += QLatin1Char('b');
        if (f.italic) s += QLatin1Char('i');
        if (f.underline) s += QLatin1Char('u');
        if (f.strikeout) s += QLatin1Char('s');
    }
    return s + QLatin1Char(']');
}

// Writes one line per operation: F for a fill, T for a text, L for a line and R for a frame.
// Points print as "x,y", and lines and frames add their pen width. Text is copied verbatim, so
// braces and spaces in drawn values show up unchanged in the expectations.
QString opText(const TemplateOp &op)
{
    const auto pt = [](QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
    switch (op.kind) {
    case TemplateOp::Kind::Fill: return QStringLiteral("F %1 %2").arg(pt(op.p1), pt(op.p2));
    case TemplateOp::Kind::Text: return QStringLiteral("T %1 %2").arg(pt(op.p1), op.text) + fontText(op.font);
    case TemplateOp::Kind::Line: return QStringLiteral("L %1 %2 w%3").arg(pt(op.p1), pt(op.p2)).arg(op.penWidth);
    case TemplateOp::Kind::Frame: return QStringLiteral("R %1 %2 w%3").arg(pt(op.p1), pt(op.p2)).arg(op.penWidth);
    }
    return {};
}

// The operations after the page clearing, one text each.
QStringList trace(const QString &templateText, const TemplateValues &values = {}, const QRect &page = Page)
{
    // Splits only at '\n', so any '\r' stays inside a line. The SETPOINT scale is 10, which means
    // SETPOINT 20 moves the text 200 px.
    const std::vector<TemplateOp> ops =
        LayoutTemplate(templateText.split(QLatin1Char('\n')), values, page, 10, FixedMetrics());
    QStringList out;
    // Starts at 1 to skip the page-clearing fill, which PageIsClearedFirst checks on its own.
    for (size_t i = 1; i < ops.size(); ++i)
        out << opText(ops[i]);
    return out;
}

// Builds an expected list from UTF-8 literals, so each case table fits on a few lines.
QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out << QString::fromUtf8(s);
    return out;
}

TEST(TemplateLayoutTest, PageIsClearedFirst)
{
    // Even an empty template produces exactly one operation.
    const auto ops = LayoutTemplate({}, {}, Page, 10, FixedMetrics());
    ASSERT_EQ(ops.size(), 1u);
    // The clearing fill is not the page rectangle: for this page it runs from the origin to
    // 2200,3000, well past the page on every side.
    EXPECT_EQ(opText(ops[0]), QStringLiteral("F 0,0 2200,3000"));
}

TEST(TemplateLayoutTest, Directives)
{
    TemplateValues v;
    v.Logger = QStringLiteral("KX4");
    v.Serial = QStringLiteral("A12");
    v.Company = QStringLiteral("Velda");
    v.Capacity = QStringLiteral("64k");
    v.Dimensions = QStringLiteral("10x20");
    struct Case { const char *name; const char *tmpl; QStringList ops; };
    // Worked numbers for these cases. The first baseline is the page top 50 + 3, and the next
    // Arial 8 line is 19 lower. RIGHT puts "abc" at 1100 - 30 = 1070. CENTER uses half the right
    // edge: 550 - 20 = 530. NONE with SETPOINT 20 gives 100 + 20 * 10 = 300. After FONT, the
    // pending "ABCD" is drawn, and E follows at 100 + 4 * 10 = 140. BEGINRECT/ENDRECT frames from
    // the page top to 74 with pen 3. DOCUMENT RECTANGLE frames from 69 down to the page bottom and
    // is emitted last.
    const Case cases[] = {
        {"plain lines", "Hello\nWorld", list({"T 100,53 Hello", "T 100,72 World"})},
        {"comments", ";; skipped\n;\n;;", list({"T 100,53 ;"})},
        {"blank line", "  \nX", list({"T 100,58 X"})},
        {"values", "S/N {$SERIAL}, {$logger} {$COMPANY}{$CAPACITY}{$DIMENSIONS}",
         list({"T 100,53 S/N A12, KX4 Velda64k10x20"})},
        {"unknown directive dropped", "a{$WHATEVER}b", list({"T 100,53 ab"})},
        {"break then empty line", "{$BR}\nX", list({"T 100,74 X"})},
        {"align right", "{$ALIGN RIGHT}abc", list({"T 1070,53 abc"})},
        {"align center on half the right edge", "{$ALIGN CENTER}abcd", list({"T 530,53 abcd"})},
        {"align without a word is left", "{$ALIGN RIGHT}\n{$ALIGN}a", list({"T 100,58 a"})},
        {"setpoint with align none", "{$ALIGN NONE}{$SETPOINT 20}Text", list({"T 300,53 Text"})},
        {"setpoint resets at the next line", "{$ALIGN NONE}{$SETPOINT 20}\nText", list({"T 100,58 Text"})},
        {"font draws the line at once", "{$FONT NAME=\"Courier New\" STYLE=BOLD,ITALIC SIZE=\"12\"}Big\nx",
         list({"T 100,53 Big [Courier New/12 bi]", "T 100,85 x [Courier New/12 bi]"})},
        {"font draws the text before the next directive", "ABC{$FONT SIZE=\"10\"}D{$ALIGN NONE}E",
         list({"T 100,53 ABCD [Arial/10]", "T 140,56 E [Arial/10]"})},
        {"style without words is normal", "{$FONT STYLE=BOLD}\n{$FONT STYLE=}x",
         list({"T 100,77 x"})},
        {"rectangle", "{$BEGINRECT}\nIn\n{$ENDRECT}\nOut",
         list({"T 100,58 In", "R 100,50 1100,74 w3", "T 100,82 Out"})},
        {"page frame from its corner at the end", "X\n{$DOCUMENT RECTANGLE}\nY",
         list({"T 100,53 X", "T 100,77 Y", "R 100,69 1100,1500 w3"})},
        {"document without rectangle", "{$DOCUMENT}", QStringList()},
    };
    // The case name is printed with any failure, so a mismatch points straight at its row.
    for (const Case &c : cases)
        EXPECT_EQ(trace(QString::fromUtf8(c.tmpl), v), c.ops) << c.name;
}

TEST(TemplateLayoutTest, NumbersAreClampedAndNeverThrow)
{
    struct Case { const char *directive; const char *textAt; };
    // SETPOINT values go through the scale 10 and round half to even. So 2.5 gives 125, and a
    // decimal comma works (0,5 gives 105). 0.05 gives 0.5 px, which rounds to 0, while 0.15 gives
    // 1.5, which rounds to 2. Unparsable, empty and NaN values count as 0, negative ones move
    // left, and huge ones stop at 16777216 (2^24).
    const Case setpoints[] = {
        {"{$SETPOINT 2.5}", "T 125,53"},   {"{$SETPOINT 0,5}", "T 105,53"},
        {"{$SETPOINT 0.05}", "T 100,53"},  // 0.5 rounds to even
        {"{$SETPOINT 0.15}", "T 102,53"},  {"{$SETPOINT abc}", "T 100,53"},
        {"{$SETPOINT}", "T 100,53"},       {"{$SETPOINT -3}", "T 70,53"},
        {"{$SETPOINT 1e300}", "T 16777216,53"},
        {"{$SETPOINT nan}", "T 100,53"},
    };
    for (const Case &c : setpoints) {
        const QStringList ops = trace(QStringLiteral("{$ALIGN NONE}%1x").arg(QString::fromUtf8(c.directive)));
        ASSERT_EQ(ops.size(), 1) << c.directive;
        EXPECT_EQ(ops[0], QString::fromUtf8(c.textAt) + QStringLiteral(" x")) << c.directive;
    }

    struct SizeCase { const char *size; int points; };
    // Font sizes are clamped to 1..500. Text that does not parse, an unclosed quote, or a number
    // that overflows leaves the default size 8.
    const SizeCase sizes[] = {{"\"12\"", 12}, {"\"9999\"", 500}, {"\"0\"", 1},  {"\"-5\"", 1},
                              {"\"abc\"", 8}, {"\"12", 8},       {"\"99999999999999999999\"", 8}};
    for (const SizeCase &c : sizes) {
        const auto ops = LayoutTemplate({QStringLiteral("{$FONT SIZE=%1}x").arg(QString::fromUtf8(c.size))}, {}, Page,
                                        10, FixedMetrics());
        ASSERT_EQ(ops.size(), 2u) << c.size;
        EXPECT_EQ(ops[1].font.size, c.points) << c.size;
    }

    struct ColCase { const char *count; int separators; };
    // A table draws one separator fewer than its column count, with at most 2 separators (so "7"
    // gives 2). A negative, non-numeric or overflowing count gives none.
    const ColCase counts[] = {{"3", 2}, {"2", 1}, {"1", 0}, {"7", 2}, {"-1", 0}, {"x", 0}, {"99999999999", 0}};
    for (const ColCase &c : counts) {
        const QStringList ops = trace(QStringLiteral("{$BEGINTABLE}{$COLCOUNT %1}{$ENDTABLE}").arg(QString::fromUtf8(c.count)));
        ASSERT_EQ(ops.size(), 1 + c.separators) << c.count;
        // The frame comes before the separators. With no rows it has zero height, from 50 to 50.
        EXPECT_EQ(ops[0], QStringLiteral("R 100,50 1100,50 w3")) << c.count;
    }
}

// Titles "No", "Value", "Unit|Info" and one row; edges 60 / 150 (gap HHHH) stay for the rows.
TEST(TemplateLayoutTest, TableWithTitlesRowsAndSeparators)
{
    TemplateValues v;
    // Cell(column, row): row 0 holds the titles and row 1 the data.
    v.Cell(0, 0) = QStringLiteral("No");
    v.Cell(1, 0) = QStringLiteral("Value");
    v.Cell(2, 0) = QStringLiteral("Unit|Info");
    v.Cell(0, 1) = QStringLiteral("1");
    v.Cell(1, 1) = QStringLiteral("10");
    v.Cell(2, 1) = QStringLiteral("V");
    const QStringList ops = trace(QStringLiteral("{$BEGINTABLE ROWS}{$COLCOUNT 3}{$TABLETITLE}{$INPUTDATA}{$ENDTABLE}"), v);
    // "Unit|Info" splits at '|' into a second title line, 22 px lower and in italic Arial 8. With
    // ROWS, a line at 92 closes the title block, and the data row sits at 97.
    QStringList expected = list({"T 30,53 No", "T 90,53 Value", "T 160,53 Unit", "T 160,75 Info [Arial/8 i]",
                                 "L 100,92 1100,92 w1", "T 40,97 1", "T 120,97 10", "T 160,97 V"});
    // The table keeps room for more rows than are filled. That gives fifteen more row lines, 22 px
    // apart, at y 114 through 422, before the frame ends at 446.
    for (int y = 116; y < 116 + 15 * 22; y += 22)
        expected << QStringLiteral("L 100,%1 1100,%1 w1").arg(y - 2);
    expected << list({"R 100,50 1100,446 w3", "L 60,50 60,446 w3", "L 150,50 150,446 w3"});
    EXPECT_EQ(ops, expected);

    // Rows alone: edges 30 / 70 from the gap HH; without ROWS no row lines.
    const QStringList plain = trace(QStringLiteral("{$BEGINTABLE}{$INPUTDATA}{$ENDTABLE}"), v);
    // Without titles the data row starts at the top 53, the text positions follow narrower column
    // edges, the frame ends at 402, and there are no row lines.
    EXPECT_EQ(plain, list({"T 10,53 1", "T 40,53 10", "T 80,53 V", "R 100,50 1100,402 w3"}));
}

TEST(TemplateLayoutTest, MultiLineValues)
{
    TemplateValues v;
    struct Case { const char *name; const char *note; QRect page; QStringList ops; };
    // A page edge at 100 leaves 80 px after the 10 px indent and the right margin. "aaaa bbbb"
    // would take 90 px, so that case breaks after the blank.
    const QRect narrow(QPoint(0, 0), QPoint(100, 1000));     // 80 px for text
    const QRect tiny(QPoint(0, 0), QPoint(25, 1000));        // 5 px: not one character fits
    // Note lines that would start below the foot are dropped, so "5" to "7" never appear. The next
    // template line is still laid out after them.
    const QRect shortPage(QPoint(0, 0), QPoint(1000, 100));  // lines end below y 68
    // Note lines are indented 10 px and spaced 22 px apart. "\r\n", "\n" and "\r" each end a line,
    // and an empty note line still takes its 22 px. The next template line returns to the page
    // left, 22 px below the last note line. When not even one character fits, one character is
    // drawn per line anyway.
    const Case cases[] = {
        {"three lines, then the next template line at the left edge", "one\r\ntwo\nthree", Page,
         list({"T 110,53 one", "T 110,75 two", "T 110,97 three", "T 100,119 next"})},
        {"wrapped after blanks", "aaaa bbbb cccc\rz", narrow,
         list({"T 10,3 aaaa ", "T 10,25 bbbb ", "T 10,47 cccc", "T 10,69 z", "T 0,91 next"})},
        {"wrapped before the last fitting character", "abcdefghij\r", narrow,
         list({"T 10,3 abcdef", "T 10,25 ghij", "T 0,69 next"})},
        {"at least one character per line", "abc\r", tiny,
         list({"T 10,3 a", "T 10,25 b", "T 10,47 c", "T 0,91 next"})},
        {"a single character too wide stays", "W\rV\r", tiny, list({"T 10,3 W", "T 10,25 V", "T 0,69 next"})},
        {"empty lines narrower than nothing", "\r\rab", QRect(QPoint(0, 0), QPoint(15, 1000)),
         list({"T 10,47 ab", "T 0,69 next"})},
        {"cut at the page foot", "1\r2\r3\r4\r5\r6\r7", shortPage,
         list({"T 10,3 1", "T 10,25 2", "T 10,47 3", "T 10,69 4", "T 0,91 next"})},
    };
    for (const Case &c : cases) {
        // One value set serves every case, and only Note changes between them.
        v.Note = QString::fromUtf8(c.note);
        EXPECT_EQ(trace(QStringLiteral("{$NOTE}\nnext"), v, c.page), c.ops) << c.name;
    }
}

TEST(TemplateLayoutTest, ValuesAreDrawnLiterally)
{
    TemplateValues v;
    v.Serial = QStringLiteral("{$BR}{$NOTE}");
    v.Note = QStringLiteral("{$FONT SIZE=\"40\"}{$DOCUMENT RECTANGLE}");
    v.Logger = QStringLiteral("{$");
    v.Company = QStringLiteral("$ALIGN RIGHT}");
    v.Cell(0, 0) = QStringLiteral("{$ENDTABLE}");
    // Values are put in after the directives are parsed, so braces inside a value are drawn as
    // text. "{" in the template followed by "$ALIGN RIGHT}" from the Company value is drawn
    // literally too.
    EXPECT_EQ(trace(QStringLiteral("S/N {$SERIAL}\n{$NOTE}\n{$LOGGER}\n{{$COMPANY}x"), v),
              list({"T 100,53 S/N {$BR}{$NOTE}", "T 100,72 {$FONT SIZE=\"40\"}{$DOCUMENT RECTANGLE}",
                    "T 100,91 {$", "T 100,110 {$ALIGN RIGHT}x"}));
    // A table cell drawn by TABLETITLE outside any table is also drawn literally.
    const QStringList table = trace(QStringLiteral("{$TABLETITLE}"), v);
    ASSERT_EQ(table.size(), 1);
    EXPECT_TRUE(table[0].endsWith(QStringLiteral(" {$ENDTABLE}"))) << table[0].toStdString();

    // Template text joined around an empty value is still template text.
    v.Note.clear();
    // When the note is empty, "{" + "$SERIAL}" left in the template does form a directive. It is
    // expanded to the serial, which is again drawn as text.
    EXPECT_EQ(trace(QStringLiteral("{{$NOTE}$SERIAL}"), v), list({"T 100,53 {$BR}{$NOTE}"}));
}

TEST(TemplateLayoutTest, MalformedLinesFinish)
{
    TemplateValues v;
    // The note has empty lines, a 300-character word and punctuation only. Every table cell gets
    // stray bars and an unclosed directive.
    v.Note = QStringLiteral("\r\r\r") + QString(300, QLatin1Char('w')) + QStringLiteral("\r,.,. ,\r");
    for (QString &t : v.Table)
        t = QStringLiteral("||a|{$|");
    const char *lines[] = {
        "{$", "{$}", "{${${$", "}{$FONT", "{$FONT NAME=\"}", "{$FONT NAME=\"\" SIZE=\"}", "{$FONT SIZE}",
        "Label {$SERIAL", "{$SETPOINT}", "{$SETPOINT 1e999}", "{$SETPOINT -1e999}{$ALIGN NONE}x",
        "{$COLCOUNT}", "{$ENDTABLE}{$ENDRECT}", "{$INPUTDATA}{$INPUTDATA}{$TABLETITLE}", "{$ALIGN}",
        "{$NOTE}{$NOTE}{$FONT SIZE=\"500\"}{$NOTE}", "{$FONT STYLE=BOLD,ITALIC,UNDERLINE,STRIKEOUT}{$NOTE}",
        "{$DOCUMENT RECTANGLE}{$DOCUMENT RECTANGLE}", "{$BR}{$BR}{$BR", "\t\r\n",
    };
    QStringList all;
    for (const char *l : lines)
        all << QString::fromUtf8(l);
    // The lines are checked on the normal page, on a zero-size page and on an inverted page. A
    // SETPOINT scale of 1,000,000 pushes every number toward its limit.
    for (const QRect &page : {Page, QRect(QPoint(0, 0), QPoint(0, 0)), QRect(QPoint(500, 500), QPoint(-500, -500))}) {
        const auto ops = LayoutTemplate(all, v, page, 1000000, FixedMetrics());
        EXPECT_GT(ops.size(), 1u);
        for (const TemplateOp &op : ops)
            for (const QPoint p : {op.p1, op.p2})
                ASSERT_TRUE(std::abs(p.x()) <= (1 << 24) && std::abs(p.y()) <= (1 << 24)) << opText(op).toStdString();
    }
    // The unclosed directive keeps the text before it only.
    EXPECT_EQ(trace(QStringLiteral("Label {$SERIAL\n{$BR\nX")), list({"T 100,53 Label ", "T 100,77 X"}));
}

TEST(TemplateFileTest, DecodesLinesInWindows1250)
{
    struct Case { QByteArray bytes; QStringList lines; };
    // Empty bytes give no lines. CRLF, LF and CR all end lines, and one final terminator adds no
    // empty line, but a second one does.
    const Case cases[] = {
        {QByteArray(), {}},
        {"a\r\nb", list({"a", "b"})},
        {"a\nb\n", list({"a", "b"})},
        {"a\rb", list({"a", "b"})},
        {"a\n\n", list({"a", ""})},
        {"\n", list({""})},
        {"Ji\xf8\xed \x8a\x9a", list({"Jiří Šš"})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeTemplate(c.bytes), c.lines) << c.bytes.toHex().constData();
}

TEST(TemplateFileTest, FontPixelSizeFromPointsAtTheDeviceResolution)
{
    // The pixel size is points * dpi / 72: 8 * 300 / 72 = 33.3, giving 33. For the 600 dpi case,
    // 10 * 600 / 72 = 83.3, giving 83.
    EXPECT_EQ(TemplateQFont(TemplateFont(), 300).pixelSize(), 33);   // 8 pt at 300 dpi
    TemplateFont f;
    f.name = QStringLiteral("Courier New");
    f.size = 10;
    f.bold = f.underline = true;
    const QFont q = TemplateQFont(f, 600);
    EXPECT_EQ(q.pixelSize(), 83);
    EXPECT_EQ(q.family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(q.bold() && q.underline() && !q.italic() && !q.strikeOut());
}

// Ink (non-white pixels) inside rect.
int ink(const QImage &img, const QRect &rect)
{
    // Both rectangle edges are inclusive, since the loops run up to bottom() and right().
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += img.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return n;
}

class TemplateRendererTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QImage image{400, 500, QImage::Format_RGB32};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Gray makes it possible to tell untouched pixels apart from the white the renderer clears
        // to.
        image.fill(Qt::gray);
    }
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        // A failed open is reported but the path is still returned, so the test goes on and fails
        // later on its own checks.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // 100 dpi; the page 10..390 x 10..490, SETPOINT scale 4.
    void render(TemplateRenderer &r, const QString &path)
    {
        // The painter lives only inside render(), so the renderer must not draw through it after
        // PrintTemplateFile returns.
        QPainter p(&image);
        // The calls run in this order: canvas with its dpi, then page and SETPOINT scale, then the
        // file.
        r.SetTemplateCanvas(&p, 100);
        r.SetTemplatePage(QRect(QPoint(10, 10), QPoint(390, 490)), 4);
        r.PrintTemplateFile(path);
    }
};

TEST_F(TemplateRendererTest, PaintsTheTemplate)
{
    TemplateRenderer r;
    r.Values.Serial = QStringLiteral("123");
    render(r, file("t.pmk", "{$ALIGN RIGHT}{$FONT SIZE=\"20\"}S/N {$SERIAL}\r\n{$BEGINRECT}\r\n\r\n{$ENDRECT}\r\n"));
    // Lines() holds the decoded file without its CRLF endings, including the empty line.
    EXPECT_EQ(r.Lines(), list({"{$ALIGN RIGHT}{$FONT SIZE=\"20\"}S/N {$SERIAL}", "{$BEGINRECT}", "", "{$ENDRECT}"}));
    // Clearing reaches past the page to the image corner.
    EXPECT_EQ(image.pixel(399, 499), qRgb(255, 255, 255));   // cleared beyond the page
    EXPECT_GT(ink(image, QRect(250, 10, 141, 35)), 50);        // right-aligned text at the top
    // Right alignment leaves the left part of the top band empty.
    EXPECT_EQ(ink(image, QRect(10, 10, 200, 35)), 0);
    EXPECT_GT(ink(image, QRect(10, 40, 381, 40)), 300);        // the frame below it
    EXPECT_EQ(ink(image, QRect(10, 120, 381, 370)), 0);
}

TEST_F(TemplateRendererTest, MissingFileLeavesThePageUntouched)
{
    TemplateRenderer r;
    // A missing file neither throws nor draws, not even the clearing.
    render(r, dir.filePath(QStringLiteral("none.pmk")));
    EXPECT_EQ(image.pixel(200, 200), QColor(Qt::gray).rgb());
    EXPECT_TRUE(r.Lines().isEmpty());
}

TEST_F(TemplateRendererTest, UnreadableFileThrowsAndKeepsTheLines)
{
    TemplateRenderer r;
    r.SetLines({QStringLiteral("kept")});
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pmk")));
    // A directory in place of the file throws EKxError. The lines set earlier are kept, and
    // nothing is drawn.
    EXPECT_THROW(render(r, dir.filePath(QStringLiteral("folder.pmk"))), EKxError);
    EXPECT_EQ(r.Lines(), list({"kept"}));
    EXPECT_EQ(image.pixel(200, 200), QColor(Qt::gray).rgb());
}

TEST_F(TemplateRendererTest, CanvasIsReleasedAfterRendering)
{
    TemplateRenderer r;
    render(r, file("t.pmk", "x"));
    image.fill(Qt::gray);
    // The painter from render() has been destroyed by now, so this call must find no canvas and
    // draw nothing.
    r.RenderTemplate();   // no canvas any more: nothing drawn
    EXPECT_EQ(image.pixel(200, 200), QColor(Qt::gray).rgb());
}

} // namespace
