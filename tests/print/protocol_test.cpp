// The measurement protocol read back from its recorded pages at 300 dpi on US Letter: page counts,
// column blocks, footers and end marks for tables of several sizes, the marks of single values,
// the on/off section, the statistics form, and a page too small for one row.
#include "print/MeasurementProtocol.h"
#include "print/PreviewPrinter.h"
#include "print/SetMargins.h"
#include "tests/print/PageRecorder.h"
#include "tests/tables/TablesFixture.h"

#include "core/Errors.h"
#include "core/LocaleFormats.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <map>
#include <set>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace {

// The runs of non-blank characters of a page's texts with their extent (advances of the drawn
// font) and baseline.
struct Token {
    // The text of one run, with no spaces in it.
    QString text;
    // left and right are x positions in page pixels, found by the drawn text's start plus the
    // advance of everything before the run and through the run; size is the font's line height,
    // which callers use as the tolerance for two runs standing on the same line.
    qreal left = 0, right = 0, baseline = 0, size = 0;
};

// Splits every drawn text of the page at whitespace and gives back one Token per non-blank run, so
// that a row drawn as one text can still be checked value by value.
std::vector<Token> tokensOf(const PageContent &page)
{
    std::vector<Token> out;
    for (const DrawnText &t : page.texts) {
        const QFontMetricsF fm(t.font);
        // i moves in two ways: by one over each blank, or to the end of the run just taken, so the
        // loop ends once i reaches the text's length.
        for (int i = 0; i < t.text.size();) {
            if (t.text[i].isSpace()) {
                ++i;
                continue;
            }
            int end = i;
            while (end < t.text.size() && !t.text[end].isSpace())
                ++end;
            // The extents are measured in the drawn font; for example, in "ab cd" drawn at x =
            // 100, the run "cd" has left = 100 + advance("ab ") and right = 100 + advance("ab
            // cd").
            out.push_back({t.text.mid(i, end - i), t.at.x() + fm.horizontalAdvance(t.text.left(i)),
                           t.at.x() + fm.horizontalAdvance(t.text.left(end)), t.at.y(), fm.height()});
            i = end;
        }
    }
    return out;
}

// Every test prints through a preview engine in memory, without a printer, so pages can be read
// back and measured in pixels.
class ProtocolTest : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        // UsePrinter = false makes the engine take FallbackDpi and FallbackPaper as its page
        // geometry, so all pixel checks below assume 300 dpi and US Letter unless a test changes
        // FallbackDpi.
        engine = std::make_unique<TPreviewPrinter>();
        engine->UsePrinter = false;
        engine->FallbackDpi = Dpi;
        engine->FallbackPaper = QPageSize::Letter;
        setMargins(10);
        // Courier New at 8 pt, portrait, is the baseline layout; tests that need another font,
        // size or orientation replace this value after SetUp.
        ConfirmedTablePrint() = TTablePrintSettings{QStringLiteral("Courier New"), 8, false};
        ProtocolInputs() = TProtocolInputs{};
        // These values come back in the first page's header, which the one-block test reads as the
        // unit's name, file name and serial number.
        setRecordingParams(QStringLiteral("Sklad"), QStringLiteral("/data/2024-03-12.kxr"), 4711, 0);
    }
    void TearDown() override
    {
        // The protocol inputs and print settings are reset here as well as in SetUp, so a test
        // that swaps AlarmColoring or the font cannot leak it into the next test.
        ProtocolInputs() = TProtocolInputs{};
        ConfirmedTablePrint() = TTablePrintSettings{};
        // The engine goes before the base fixture's teardown, in the reverse order of SetUp.
        engine.reset();
        TablesTest::TearDown();
    }

    void setMargins(double mm)
    {
        // Every margin in millimetres; the right margin also sets the right edge that the overlap
        // test checks against.
        engine->TextOptions.MarginLeft = engine->TextOptions.MarginRight = mm;
        engine->TextOptions.MarginTop = engine->TextOptions.MarginBottom = mm;
    }

    // n analog channels "Kanal 01".. with every channel chosen for printing, and rows records of
    // one value each minute.
    void analogFile(int channels, int rows)
    {
        QVector<ChannelSetup> setup;
        QVector<int> numbers;
        for (int n = 1; n <= channels; ++n) {
            setup.append({n, 1, QStringLiteral("Kanal %1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("°C"), 1});
            numbers.append(n);
        }
        setChannels(setup);
        chooseAll();
        createData(numbers);
        {
            TableAppender add(*du->tData);
            for (int r = 0; r < rows; ++r) {
                // r / 1440.0 / 2 of a day steps each record by half a minute, so row 0 is at
                // 00:00:00, row 1 at 00:00:30 and row 2 at 00:01:00, all on the same date.
                const TDateTime when = EncodeDateTime(2024, 3, 12) + r / 1440.0 / 2;
                add.setDateTime(1, when);
                add.setDateTime(2, when);
                add.setBoolean(3, false);
                // Channel c in row r holds 20 + c + r × 0.1, so every channel's value differs from
                // its neighbours' in each row.
                for (int c = 0; c < channels; ++c)
                    add.setFloat(4 + c, 20.0 + c + r * 0.1);
                add.post();
            }
        }
        // The data table is rewound because printing reads it from the current record.
        du->tData->first();
    }

    void chooseAll()
    {
        Table &k = *du->tKanalyS;
        for (k.first(); !k.eof(); k.next()) {
            k.edit();
            // Copies MERI SE into TISK for every channel row, so each channel that has MERI SE set
            // is printed.
            k.fieldByName(QStringLiteral("TISK")).setBoolean(k.fieldByName(QStringLiteral("MERI SE")).asBoolean());
            k.post();
        }
        // Leaves the channel table at its first row for later code that edits rows by position.
        k.first();
    }

    std::vector<PageContent> pages() const
    {
        std::vector<PageContent> out;
        for (int i = 0; i < engine->GetPageCount(); ++i)
            out.push_back(ReadPage(*engine->GetPage(i), Dpi, engine->PageWidth(), engine->PageHeight()));
        return out;
    }

    static QString footerOf(const PageContent &page)
    {
        // The last text holding "Stránka" counts as the footer; a page without one gives an empty
        // string, which the zero-row case relies on.
        const auto f = page.containing(QStringLiteral("Stránka"));
        return f.empty() ? QString() : f.back().text;
    }

    // Built from the current default locale, so it follows QLocale::setDefault in the
    // right-to-left test.
    static QString dateText() { return QLocale().toString(QDate(2024, 3, 12), KXShortDateFormat()); }

    static constexpr int Dpi = 300;
    std::unique_ptr<TPreviewPrinter> engine;
};

// The last thing printed in the document; the tests check that it ends the footer of the last
// sheet's pages and of no other page.
const QString EndMark = QStringLiteral("***KONEC PROTOKOLU***");

TEST_F(ProtocolTest, SixteenChannelsArePagedInBlocksWithFootersAndOneEndMarkPerBlock)
{
    struct Case {
        int rows;
        bool landscape;
        int fontSize;
        int blocks;   // expected column blocks
    };
    // Each case names the number of column blocks sixteen channels must take; larger fonts widen
    // the columns, so fewer channels fit in each block.
    const Case cases[] = {
        {0, false, 8, 2}, {1, false, 8, 2}, {100, false, 8, 2}, {1000, false, 8, 2},
        {1000, true, 8, 2}, {100, false, 20, 4},
        {100, false, 24, 5},   // more than four blocks: the later channels go on, none dropped
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, landscape " << c.landscape << ", " << c.fontSize << " pt");
        // Running TearDown and SetUp by hand gives every case a fresh table set and a fresh engine
        // within one test.
        TearDown();
        SetUp();
        analogFile(16, c.rows);
        ConfirmedTablePrint() = TTablePrintSettings{QStringLiteral("Courier New"), c.fontSize, c.landscape};
        PrintMeasurementProtocol(*engine, false, false);
        // After printing, the engine must no longer be inside a document, whatever the number of
        // rows.
        EXPECT_FALSE(engine->InDocument());
        // Orientation is checked by the shape of the page: wider than tall only in landscape.
        EXPECT_EQ(engine->PageWidth() > engine->PageHeight(), c.landscape);
        const std::vector<PageContent> doc = pages();

        if (c.rows == 0) {
            // The first page ends after the table head: no rows, no footer.
            ASSERT_EQ(doc.size(), 1u);
            EXPECT_TRUE(footerOf(doc[0]).isEmpty());
            EXPECT_TRUE(doc[0].has(QStringLiteral(" Datum")));
            continue;
        }
        // Starts at 1 because a document of one block has no "Část" in its footers; otherwise the
        // highest part number seen is the count of blocks.
        int parts = 1;
        for (const PageContent &p : doc) {
            const auto m = QRegularExpression(QStringLiteral("Část (\\d+)")).match(footerOf(p));
            if (m.hasMatch())
                parts = std::max(parts, m.captured(1).toInt());
        }
        EXPECT_EQ(parts, c.blocks);
        // Every sheet prints all its blocks, so the page count must be a whole multiple of the
        // block count; sheets is that quotient.
        ASSERT_EQ(int(doc.size()) % c.blocks, 0) << doc.size();
        const int sheets = int(doc.size()) / c.blocks;

        // Every channel heads exactly one column per sheet; all rows are printed once (block 1).
        std::map<QString, int> heads;
        int dates = 0;
        for (size_t p = 0; p < doc.size(); ++p) {
            for (const DrawnText &t : doc[p].texts) {
                // Only bold texts of exactly eight characters count, so a channel name in the
                // header list or in a longer text is not taken for a column head.
                if (t.text.startsWith(QStringLiteral("Kanal ")) && t.text.size() == 8 && t.bold)
                    ++heads[t.text];
                // Each printed row starts with a blank and the date, so counting such texts counts
                // rows, which must equal the records written.
                if (t.text.startsWith(QLatin1Char(' ') + dateText()))   // a row's regular pieces may form one text
                    ++dates;
            }
        }
        EXPECT_EQ(heads.size(), 16u);
        for (const auto &h : heads)
            EXPECT_EQ(h.second, sheets) << h.first.toStdString();
        EXPECT_EQ(dates, c.rows);

        // Footers: sheet and part; the end mark on the last sheet's pages only.
        for (size_t p = 0; p < doc.size(); ++p) {
            const QString footer = footerOf(doc[p]);
            // Page p belongs to sheet p / blocks + 1 and part p % blocks + 1; for example, with 2
            // blocks, page index 3 reads "Stránka 2 /Část 2".
            const QString expected = QStringLiteral("Stránka %1 /Část %2      Datum a čas tisku: ")
                                         .arg(int(p) / c.blocks + 1)
                                         .arg(int(p) % c.blocks + 1);
            EXPECT_TRUE(footer.startsWith(expected)) << p << ": " << footer.toStdString();
            // True exactly for the pages of the last sheet, one per block, so there is one end
            // mark per block.
            EXPECT_EQ(footer.endsWith(EndMark), int(p) / c.blocks == sheets - 1) << p;
        }
    }
}

// Dates and times keep the same gap from their column's line as their heads "Datum" and "Čas":
// the frame's left line and the line between the two; in a fixed-pitch and a proportional font.
TEST_F(ProtocolTest, DatesAndTimesKeepTheHeadsGapFromTheirColumnsLines)
{
    // A fixed-pitch and a proportional font, since only the second one makes blanks and digits
    // differ in width.
    for (const char *font : {"Courier New", "Arial"}) {
        SCOPED_TRACE(font);
        TearDown();
        SetUp();
        analogFile(3, 5);
        ConfirmedTablePrint() = TTablePrintSettings{QString::fromLatin1(font), 12, false};
        PrintMeasurementProtocol(*engine, false, false);
        const std::vector<PageContent> doc = pages();
        ASSERT_FALSE(doc.empty());
        const std::vector<Token> tokens = tokensOf(doc[0]);
        // Gives back the first token with this text, or an empty Token, which the asserts below
        // catch by its empty text.
        const auto find = [&](const QString &text) {
            for (const Token &t : tokens)
                if (t.text == text)
                    return t;
            return Token{};
        };
        const Token datum = find(QStringLiteral("Datum"));
        const Token cas = find(QStringLiteral("Čas"));
        ASSERT_FALSE(datum.text.isEmpty());
        ASSERT_FALSE(cas.text.isEmpty());
        // The head's vertical line between the two (a wide pen's stroke); the heads stand a blank
        // right of their lines.
        qreal line = -1;
        // A path narrower than 8 pixels, centred between the right of "Datum" and the left of
        // "Čas" and crossing the baseline of "Čas", counts as the vertical line between the two
        // heads; the rightmost such path is taken.
        for (const QRectF &b : doc[0].pathBounds)
            if (b.width() < 8 && b.center().x() > datum.right && b.center().x() < cas.left && b.top() < cas.baseline
                && b.bottom() > cas.baseline)
                line = std::max(line, b.center().x());
        ASSERT_GT(line, 0);
        // The head "Čas" must stand more than 5 pixels right of that line, otherwise the gap that
        // rows are compared against would be missing.
        ASSERT_GT(cas.left - line, 5);
        std::vector<Token> dates, times;
        for (const Token &t : tokens) {
            if (t.text == dateText())
                dates.push_back(t);
            else if (t.baseline > cas.baseline && QRegularExpression(QStringLiteral("^\\d+:\\d\\d:\\d\\d$")).match(t.text).hasMatch())
                times.push_back(t);
        }
        // Five records were written, so five dates and five times must be found on the first page.
        ASSERT_EQ(dates.size(), 5u);
        ASSERT_EQ(times.size(), 5u);
        // Rows start where their heads do (bold and plain blanks differ by a fraction of a pixel).
        for (const Token &t : dates)
            EXPECT_NEAR(t.left, datum.left, 2.0) << t.text.toStdString();
        for (const Token &t : times)
            EXPECT_NEAR(t.left, cas.left, 2.0) << t.text.toStdString();
    }
}

// In a right-to-left language every row still reads from the left: its whole date, then its time.
TEST_F(ProtocolTest, RowsOfARightToLeftLanguageKeepTheirDateBeforeTheirTime)
{
    // Saved so the application's direction can be restored right after printing, before the checks
    // below run.
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    for (const QLocale &language : {QLocale(QLocale::Arabic, QLocale::SaudiArabia), QLocale(QLocale::Persian, QLocale::Iran)}) {
        SCOPED_TRACE(language.name().toStdString());
        TearDown();
        SetUp();
        // The default locale drives the protocol's digits and separators and the expected texts
        // built below; it is reset to the system locale after the loop.
        QLocale::setDefault(language);
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        analogFile(2, 3);
        PrintMeasurementProtocol(*engine, false, false);
        QGuiApplication::setLayoutDirection(direction);
        // For looking at: the page as a PDF file.
        if (const QString shots = qEnvironmentVariable("KX_SCREENSHOTS"); !shots.isEmpty())
            engine->PrintToPdf(shots + QStringLiteral("/protocol_%1.pdf").arg(language.name()), 0, 0);
        const std::vector<PageContent> doc = pages();
        ASSERT_FALSE(doc.empty());
        // The language's own digits of a text.
        const auto digitsOf = [](const QString &text) {
            QString out;
            for (const QChar c : text)
                if (c.isDigit() && c.unicode() >= 128)
                    out += c;
            return out;
        };
        const QString date = digitsOf(QLocale().toString(QDate(2024, 3, 12), KXShortDateFormat()));
        // The expected digits of the time 00:00:30, which only the second record has.
        const QString time = digitsOf(QLocale().toString(QTime(0, 0, 30), KXLongTimeFormat()));
        // The drawn pieces of each line (pieces in another font stand a little higher or lower),
        // from the left.
        std::vector<DrawnText> pieces = doc[0].texts;
        // Sorting by y first lets one pass group the pieces into lines.
        std::sort(pieces.begin(), pieces.end(), [](const DrawnText &a, const DrawnText &b) { return a.at.y() < b.at.y(); });
        std::vector<std::vector<DrawnText>> lines;
        for (const DrawnText &t : pieces) {
            // A piece more than 12 pixels below the first piece of the current line starts a new
            // line, so pieces drawn a little higher or lower in another font still join their
            // line.
            if (lines.empty() || t.at.y() - lines.back().front().at.y() > 12)
                lines.emplace_back();
            lines.back().push_back(t);
        }
        int rows = 0;
        int valueRows = 0;
        for (std::vector<DrawnText> &line : lines) {
            // Within a line, pieces are put in left-to-right order, so the joined digits read as
            // the page shows them.
            std::sort(line.begin(), line.end(), [](const DrawnText &a, const DrawnText &b) { return a.at.x() < b.at.x(); });
            QString drawn;
            for (const DrawnText &t : line)
                drawn += digitsOf(t.text);
            // A line counts only when its digits start with the whole date and go on with the
            // time; with rows at 0, 30 and 60 seconds, exactly one line matches.
            if (drawn.startsWith(date) && drawn.mid(date.size()).startsWith(time))
                ++rows;
            // One digit system: a row's values in the digits of its date and time, with the
            // language's decimal separator.
            if (drawn.startsWith(date)) {
                for (const DrawnText &t : line) {
                    EXPECT_FALSE(t.text.contains(QRegularExpression(QStringLiteral("[0-9]")))) << t.text.toStdString();
                    EXPECT_FALSE(t.text.contains(QLatin1Char('.'))) << t.text.toStdString();
                }
                ++valueRows;
            }
        }
        EXPECT_EQ(rows, 1) << date.toStdString() << " " << time.toStdString();   // the second row, 00:00:30
        EXPECT_EQ(valueRows, 3);
    }
    // Resets the default locale so tests after this one format dates in the system locale again.
    QLocale::setDefault(QLocale::system());
}

TEST_F(ProtocolTest, OneBlockFootersNumberThePagesAndTheHeaderNamesFileUnitAndPeriod)
{
    analogFile(3, 120);
    // The printed period must show this range; the end time's 6:30:15 is checked in the "Období"
    // line below.
    du->RangeStart = EncodeDateTime(2024, 3, 12, 0, 0, 0);
    du->RangeEnd = EncodeDateTime(2024, 3, 13, 6, 30, 15);
    PrintMeasurementProtocol(*engine, false, false);
    const std::vector<PageContent> doc = pages();
    // 120 records at 8 pt fill more than one page, so the footers' page numbers can be checked
    // over several pages.
    ASSERT_GE(doc.size(), 2u);
    for (size_t p = 0; p < doc.size(); ++p) {
        // With a single block the footer has no "Část" part: the page number is followed directly
        // by the blanks.
        EXPECT_TRUE(footerOf(doc[p]).startsWith(QStringLiteral("Stránka %1      ").arg(p + 1))) << footerOf(doc[p]).toStdString();
        EXPECT_EQ(footerOf(doc[p]).endsWith(EndMark), p + 1 == doc.size());
    }
    const PageContent &first = doc[0];
    EXPECT_TRUE(first.has(QStringLiteral("PROTOKOL O MĚŘENÍ")));
    EXPECT_TRUE(first.has(QStringLiteral("Soubor: /data/2024-03-12.kxr")));
    // The serial number 4711 given in SetUp is printed padded with zeros to eight digits.
    EXPECT_TRUE(first.has(QStringLiteral("Výrobní číslo: 00004711")));
    EXPECT_TRUE(first.has(QStringLiteral("Jméno ústředny: Sklad")));
    EXPECT_EQ(first.containing(QStringLiteral("Období: od ")).size(), 1u);
    EXPECT_TRUE(first.containing(QStringLiteral("Období: od "))[0].text.contains(QStringLiteral("6:30:15")));
    // The channel list line of the header: number, name padded to a fixed width, and unit.
    EXPECT_TRUE(first.has(QStringLiteral(" 1  Kanal 01          °C    ")));
    // Later sheets start their table head at the top margin (10 mm).
    const auto head2 = doc[1].containing(QStringLiteral("Kanal 01"));
    ASSERT_FALSE(head2.empty());
    EXPECT_LT(head2[0].at.y(), 118 + 60);
}

TEST_F(ProtocolTest, MissingValuesOutagesAndAlarmMarks)
{
    // Channel 1 has an upper limit of 30 and a lower limit of 5; channel 2 has no limits set here.
    setChannels({{1, 1, QStringLiteral("Teplota"), QStringLiteral("°C"), 1, true, true, 30.0, true, false, 5.0},
                 {2, 1, QStringLiteral("Vlhkost"), QStringLiteral("%"), 0}});
    chooseAll();
    du->OpenedFile.setUnitHasAlarms(true);
    createData({1, 2});
    // Each addData call writes one record; the four records give the four dates checked below.
    addData(at(0), {35.0, 50});                     // alarm I (above 30): bold, downward arrow
    addData(at(1), {MissingValueMarker, 51}, true); // missing; the record follows an outage
    addData(at(2), {2.0, 52});                      // alarm II (below 5): bold, upward arrow
    addData(at(3), {20.0, 53});
    du->tData->first();

    std::vector<int> lineCounts;
    // The same data is printed twice, with alarm colouring on and off, so the two results can be
    // compared.
    for (const bool colouring : {true, false}) {
        SCOPED_TRACE(colouring);
        // AlarmColoring is read at print time, so changing the lambda between prints switches the
        // marks.
        ProtocolInputs().AlarmColoring = [colouring] { return colouring; };
        PrintMeasurementProtocol(*engine, false, false);
        const std::vector<PageContent> doc = pages();
        ASSERT_EQ(doc.size(), 1u);
        const PageContent &page = doc[0];
        // The drawn text holding the piece (regular pieces of a row may be drawn as one text).
        auto find = [&](const QString &text) {
            // Matches a piece as a whole word of a drawn text, because regular pieces of a row may
            // be joined into one text.
            for (const DrawnText &t : page.texts)
                if (t.text.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(text.trimmed()))
                    return t;
            ADD_FAILURE() << text.toStdString();
            return DrawnText{};
        };
        // Expected values are built with the locale's decimal point, so the test holds in any
        // system locale.
        const QString decimal = QLocale().decimalPoint();
        EXPECT_EQ(find(QStringLiteral("35") + decimal + QStringLiteral("0")).bold, colouring);
        EXPECT_EQ(find(QStringLiteral("2") + decimal + QStringLiteral("0")).bold, colouring);
        EXPECT_FALSE(find(QStringLiteral("20") + decimal + QStringLiteral("0")).bold);
        EXPECT_FALSE(find(QStringLiteral("50")).bold);
        // The text of the missing value, found by its trimmed form "---"; missing values are never
        // bold.
        EXPECT_FALSE(find(QStringLiteral("   ---")).bold);
        // The outage row's date and time are bold, the others not.
        const auto dates = page.containing(dateText());
        // Four records were written, so four date texts appear; the second one, the record after
        // the outage, is bold.
        ASSERT_EQ(dates.size(), 4u);
        EXPECT_FALSE(dates[0].bold);
        EXPECT_TRUE(dates[1].bold);
        EXPECT_FALSE(dates[2].bold);
        // Two arrows of three strokes each (shaft and head) with the colouring on.
        lineCounts.push_back(int(page.lines.size()) + page.paths);
    }
    // Colouring on adds two arrows of three strokes each, 6 in all; without colouring no arrows
    // are drawn.
    EXPECT_EQ(lineCounts[0] - lineCounts[1], 6) << lineCounts[0] << " " << lineCounts[1];
}

TEST_F(ProtocolTest, TenDigitValuesWidenTheirColumnsAndNoTwoTextsOverlap)
{
    struct Case {
        const char *font;
        bool colouring;
        // counters true: the wide channels hold large values in every record; false: only the last
        // record holds them.
        bool counters;   // the wide values are counters' in every record, or a scaled channel's in the last one
    };
    const Case cases[] = {{"Courier New", false, true}, {"Courier New", true, true}, {"Arial", false, true},
                          {"Courier New", false, false}, {"Courier New", true, false}, {"Arial", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.font << ", colouring " << c.colouring << ", counters " << c.counters);
        TearDown();
        SetUp();
        // Twelve channels, so the table is cut into blocks; every third one of ordinary width.
        QVector<ChannelSetup> setup;
        QVector<int> numbers;
        for (int n = 1; n <= 12; ++n) {
            // Channels 3, 6, 9 and 12 have ordinary width; the other eight are wide.
            const bool wide = n % 3 != 0;
            // The limits ±1e12 are wide enough that no value here crosses them.
            setup.append({n, wide && c.counters ? 6 : 1, QStringLiteral("Kanal %1").arg(n), QStringLiteral("kWh"),
                          wide ? 0 : 1, true, true, 1e12, true, false, -1e12});
            numbers.append(n);
        }
        setChannels(setup);
        chooseAll();
        du->OpenedFile.setUnitHasAlarms(true);
        ProtocolInputs().AlarmColoring = [&c] { return c.colouring; };
        createData(numbers);
        std::map<std::string, int> expected;   // value text -> times printed
        const int rows = 70;
        for (int r = 0; r < rows; ++r) {
            QVector<double> values;
            for (int n = 1; n <= 12; ++n) {
                double v = 21.5;
                // Without counters, wide channels hold 1000 + n in every row except the last,
                // where r + 1 == rows.
                if (n % 3 != 0 && !c.counters && r + 1 < rows)
                    v = 1000 + n;
                else if (n % 3 != 0)
                    v = n % 4 == 1 ? 1073741769.0 + r : n % 4 == 2 ? 4294967294.0 : -98765432.0;
                values.append(v);
                // Counts how often each value text must be printed: ordinary channels always print
                // 21 with the locale's decimal point and 5, wide ones their integer text, such as
                // "1073741769".
                ++expected[n % 3 == 0 ? "21" + QLocale().decimalPoint().toStdString() + "5"
                                      : std::to_string(qint64(v))];
            }
            addData(at(r % 60, 12 + r / 60), values);
        }
        du->tData->first();
        ConfirmedTablePrint() = TTablePrintSettings{QString::fromLatin1(c.font), 8, false};
        PrintMeasurementProtocol(*engine, false, false);

        // An optional folder for PDF copies of the pages; the checks do not depend on it.
        const QString folder = qEnvironmentVariable("KX234_GRAB_DIR");
        if (!folder.isEmpty())
            engine->PrintToPdf(QDir(folder).filePath(QStringLiteral("protocol-%1-%2-%3.pdf")
                                                         .arg(QString::fromLatin1(c.font).remove(QLatin1Char(' ')))
                                                         .arg(c.colouring)
                                                         .arg(c.counters)),
                               0, engine->GetPageCount() - 1);

        const std::vector<PageContent> doc = pages();
        // Twelve channels and 70 rows must take at least two sheets of two blocks each.
        ASSERT_GE(doc.size(), 4u);   // two sheets of two blocks at least
        // The right margin in pixels: 10 mm at 300 dpi is 10 / 25.4 × 300 ≈ 118.1 pixels left of
        // the page's right edge.
        const qreal rightEdge = engine->PageWidth() - 10 / 25.4 * Dpi;
        std::map<std::string, int> seen;
        for (size_t p = 0; p < doc.size(); ++p) {
            const std::vector<Token> tokens = tokensOf(doc[p]);
            for (size_t i = 0; i < tokens.size(); ++i) {
                const Token &a = tokens[i];
                if (expected.count(a.text.toStdString()))
                    ++seen[a.text.toStdString()];
                // No token may pass the right margin; one pixel is allowed for rounding.
                EXPECT_LE(a.right, rightEdge + 1) << p << " " << a.text.toStdString();
                for (size_t j = i + 1; j < tokens.size(); ++j) {
                    const Token &b = tokens[j];
                    // Two tokens stand on the same line when their baselines differ by less than
                    // half the first one's line height.
                    if (qAbs(a.baseline - b.baseline) < a.size / 2) {
                        // Same-line tokens must not share any horizontal extent; touching edges
                        // are allowed.
                        EXPECT_TRUE(a.right <= b.left || b.right <= a.left)
                            << p << ": " << a.text.toStdString() << " over " << b.text.toStdString();
                    }
                }
            }
        }
        // Every value stands as a text of its own, as often as it was measured.
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(ProtocolTest, AlarmArrowsLeaveAGapAfterTheValue)
{
    struct Case {
        int dpi;
        int points;
    };
    // Dpi and font size vary, since the gap must hold both at low resolution and with large text.
    for (const Case &c : {Case{96, 8}, Case{300, 8}, Case{300, 14}, Case{600, 10}}) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.points << " pt");
        TearDown();
        SetUp();
        engine->FallbackDpi = c.dpi;
        setChannels({{1, 1, QStringLiteral("Teplota"), QStringLiteral("°C"), 1, true, true, 30.0, true, false, 5.0}});
        chooseAll();
        du->OpenedFile.setUnitHasAlarms(true);
        ProtocolInputs().AlarmColoring = [] { return true; };
        createData({1});
        addData(at(0), {35.0});         // alarm I: downward arrow
        addData(at(1), {2.0});          // alarm II: upward arrow
        // The value with the most digits, so the arrow must still fit beside the widest value.
        addData(at(2), {12345678.9});   // alarm I beside the widest value
        du->tData->first();
        ConfirmedTablePrint() = TTablePrintSettings{QStringLiteral("Courier New"), c.points, false};
        PrintMeasurementProtocol(*engine, false, false);
        ASSERT_EQ(engine->GetPageCount(), 1);
        // The page is read at the case's own dpi, not at the fixture's Dpi.
        const PageContent page = ReadPage(*engine->GetPage(0), c.dpi, engine->PageWidth(), engine->PageHeight());
        QImage image(engine->PageWidth(), engine->PageHeight(), QImage::Format_RGB32);
        // The image's resolution matches the page: dpi / 0.0254 dots per metre, about 11811 at 300
        // dpi.
        image.setDotsPerMeterX(qRound(c.dpi / 0.0254));
        image.setDotsPerMeterY(qRound(c.dpi / 0.0254));
        // A white background, so any pixel darker than the threshold below is ink.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PagePicture::Play(painter, *engine->GetPage(0));
        }
        const QString folder = qEnvironmentVariable("KX234_GRAB_DIR");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(QStringLiteral("protocol-arrows-%1dpi-%2pt.png").arg(c.dpi).arg(c.points)));
        const std::vector<Token> tokens = tokensOf(page);
        const QString decimal = QLocale().decimalPoint();
        for (const QString &value : {QStringLiteral("35") + decimal + QStringLiteral("0"),
                                     QStringLiteral("2") + decimal + QStringLiteral("0"),
                                     QStringLiteral("12345678") + decimal + QStringLiteral("9")}) {
            SCOPED_TRACE(value.toStdString());
            const auto token = std::find_if(tokens.begin(), tokens.end(), [&](const Token &t) { return t.text == value; });
            ASSERT_NE(token, tokens.end());
            // The full drawn text holding the value gives the font the value was drawn in.
            const DrawnText &drawn = *std::find_if(page.texts.begin(), page.texts.end(), [&](const DrawnText &t) {
                return t.text.contains(value);
            });
            const QFontMetricsF fm(drawn.font);
            // The advance of 'H' is the unit of width for the limits below.
            const qreal h = fm.horizontalAdvance(QLatin1Char('H'));
            // Blank pixel columns from the last digit's ink to the arrow's, within the text's height.
            const int top = qRound(token->baseline - fm.ascent()), bottom = qRound(token->baseline + fm.descent());
            auto inked = [&](int x) {
                for (int y = top; y <= bottom; ++y)
                    if (qGray(image.pixel(x, y)) < 160)
                        return true;
                return false;
            };
            // The scan starts at the right of the value's own ink, not of its advance.
            int x = int(std::ceil(token->left + fm.tightBoundingRect(value).right()));
            // Any ink still touching that column is passed over first, so the gap starts at the
            // first blank column.
            while (inked(x))
                ++x;
            const int gapStart = x;
            // Counts blank columns until the arrow's ink or a limit of three letters' width.
            while (!inked(x) && x < gapStart + 3 * h)
                ++x;
            // Reaching the limit means no ink was found right of the value, so no arrow was drawn.
            EXPECT_LT(x, gapStart + 3 * h) << "no arrow";
            // A quarter of a letter at least, and at least the pen's width.
            EXPECT_GE(x - gapStart, std::max(3.0, h / 4)) << "h " << h;
        }
    }
}

TEST_F(ProtocolTest, OnOffPagesFollowTheAnalogSheetsAndShowEachChannelsOwnTexts)
{
    // Channels 2 and 3 are the ones given on/off data through createDataBin below.
    setChannels({{1, 1, QStringLiteral("Teplota"), QStringLiteral("°C")},
                 {2, 5, QStringLiteral("Dvere"), QString()},
                 {3, 5, QStringLiteral("Okno"), QString()}});
    Table &k = *du->tKanalyS;
    k.first();
    // moveBy(1) moves to channel 2's row, so only channel 2 gets its own state texts; channel 3
    // keeps the default ones.
    k.moveBy(1);
    k.edit();
    k.fieldByName(QStringLiteral("BIN_SEPNUT")).setString(QStringLiteral("otevřeno"));
    k.fieldByName(QStringLiteral("BIN_ROZEPNUT")).setString(QStringLiteral("zavřeno"));
    k.post();
    chooseAll();
    createData({1});
    createDataBin({2, 3});
    // 80 analog records, enough for two analog sheets ahead of the on/off page.
    for (int r = 0; r < 80; ++r)
        addData(at(r % 60, 12 + r / 60), {20.0 + r});
    // Two events, so each channel is printed both in its on and in its off state.
    addEvent(at(1), {true, false});
    addEvent(at(2), {false, true});
    du->tData->first();
    du->tDataBin->first();

    PrintMeasurementProtocol(*engine, false, false);
    const std::vector<PageContent> doc = pages();
    // Two analog sheets and then one on/off page; the end mark moves to the on/off page.
    ASSERT_EQ(doc.size(), 3u);   // two analog sheets, then the on/off page
    EXPECT_FALSE(footerOf(doc[1]).endsWith(EndMark));
    EXPECT_TRUE(footerOf(doc[2]).startsWith(QStringLiteral("Stránka 3      ")));
    EXPECT_TRUE(footerOf(doc[2]).endsWith(EndMark));
    const PageContent &bin = doc[2];
    EXPECT_TRUE(bin.has(QStringLiteral("Měřené binární kanály:")));
    // The on/off channel list line: number, name padded to a fixed width, and no unit.
    EXPECT_TRUE(bin.has(QStringLiteral(" 2  Dvere             ")));
    EXPECT_TRUE(bin.has(QStringLiteral("Dvere")));
    for (const char *state : {"otevřeno", "zavřeno", "Sepnuto", "Rozepnuto"})   // channel 3's default texts
        EXPECT_FALSE(bin.containing(QString::fromUtf8(state)).empty()) << state;
}

TEST_F(ProtocolTest, APageWithoutRoomForOneRowEndsTheDocumentWithAnError)
{
    analogFile(16, 50);
    // Margins of 80 mm on each side with 16 pt text leave no room for a single row.
    setMargins(80);
    ConfirmedTablePrint() = TTablePrintSettings{QStringLiteral("Courier New"), 16, false};
    try {
        PrintMeasurementProtocol(*engine, false, false);
        FAIL() << "no error";
    } catch (const EKxError &e) {
        // The error must say that the content does not fit.
        EXPECT_TRUE(e.message().contains(QStringLiteral("nevejde"))) << e.message().toStdString();
    }
    // After the error, the engine must be outside a document with at most one page, and the data
    // table's controls must be enabled again.
    EXPECT_FALSE(engine->InDocument());
    EXPECT_LE(engine->GetPageCount(), 1);
    EXPECT_FALSE(du->tData->controlsDisabled());
}

// A statistics source with a fixed grid: column 0 holds row labels, and each channel column holds
// its name in row 0, unit in row 1 and values in rows 2 to 6.
class StatisticsStub : public TStatisticsProtocolSource {
public:
    TDateTime StatisticsStart() const override { return EncodeDateTime(2024, 3, 12, 8); }
    TDateTime StatisticsEnd() const override { return EncodeDateTime(2024, 3, 12, 18); }
    bool BinaryPageShown() const override { return false; }
    // One more column than channels, for the column of labels.
    int AnalogColumnCount() const override { return columns + 1; }
    QString AnalogCell(int column, int row) const override
    {
        static const char *labels[] = {"", "", "Minimum", "Maximum", "Průměr", "Směrodatná odchylka", "Počet měření", "MKT"};
        if (column == 0)
            return row < 8 ? QString::fromUtf8(labels[row]) : QString();
        if (row == 0)
            return QStringLiteral("Kanal %1").arg(column, 2, 10, QLatin1Char('0'));
        if (row == 1)
            return QStringLiteral("°C");
        // Values read "  column.row", for example "  2.6" for column 2, row 6; row 7, labelled
        // MKT, has no values.
        return row < 7 ? QStringLiteral("  %1.%2").arg(column).arg(row) : QString();
    }
    int BinaryColumnCount() const override { return 0; }
    QString BinaryCell(int, int) const override { return QString(); }
    int columns = 3;
};

TEST_F(ProtocolTest, StatisticsFormPrintsSixRowsPerBlockAndFollowsOnTheSamePage)
{
    StatisticsStub stub;
    analogFile(3, 5);
    struct Case {
        int columns;
        int pages;
        int blocksOnPage1;
    };
    // Three channel columns fit in one block; sixteen take two blocks, both on the first page.
    for (const Case &c : {Case{3, 1, 1}, Case{16, 1, 2}}) {
        SCOPED_TRACE(c.columns);
        stub.columns = c.columns;
        PrintMeasurementProtocol(*engine, true, true, &stub);
        const std::vector<PageContent> doc = pages();
        ASSERT_EQ(int(doc.size()), c.pages);
        const PageContent &page = doc[0];
        EXPECT_TRUE(page.has(QStringLiteral("PROTOKOL O MĚŘENÍ - STATISTICKÉ ÚDAJE")));
        EXPECT_TRUE(page.containing(QStringLiteral("Měřené analogové")).empty());
        // Each block repeats its labels, so counting "Minimum" and "MKT" counts blocks on the
        // page.
        EXPECT_EQ(int(page.containing(QStringLiteral("Minimum")).size()), c.blocksOnPage1);
        EXPECT_EQ(int(page.containing(QStringLiteral("MKT")).size()), c.blocksOnPage1);
        for (int col = 1; col <= c.columns; ++col)
            EXPECT_TRUE(page.has(QStringLiteral("%1.6").arg(col))) << col;
        EXPECT_TRUE(footerOf(page).startsWith(QStringLiteral("Stránka 1      ")));
        EXPECT_TRUE(footerOf(page).endsWith(EndMark));
    }
}

TEST(ProtocolBlocks, EveryColumnGoesIntoABlock)
{
    struct Case {
        std::vector<int> widths;
        int firstRoom, restRoom;
        std::vector<int> blocks;
    };
    const std::vector<int> sixteen(16, 10);
    // Each case lists column widths, room in the first block and in each later one, and the
    // columns per block: with sixteen 10-wide columns and room 105, ten columns (100) fit first,
    // and the other six fit in 129.
    const Case cases[] = {
        {sixteen, 105, 129, {10, 6}},
        {sixteen, 30, 60, {3, 6, 6, 1}},
        {sixteen, 19, 40, {1, 4, 4, 4, 3}},   // beyond four blocks
        {sixteen, 160, 200, {16}},
        {std::vector<int>(5, 10), 90, 120, {5}},
        {{}, 40, 60, {0}},
        {std::vector<int>(6, 10), 25, 25, {2, 2, 2}},   // the statistics layout: every block in the first one's room
        {std::vector<int>(4, 10), -5, 30, {0, 3, 1}},   // date and time fill the first block
        // Wider columns take the room of several.
        {{10, 11, 10, 10, 10, 10}, 30, 30, {2, 3, 1}},
        {{10, 10, 30, 10}, 25, 30, {2, 1, 1}},
        {{10, 40}, 25, 40, {1, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProtocolBlocks(c.widths, c.firstRoom, c.restRoom), c.blocks)
            << c.widths.size() << " " << c.firstRoom << " " << c.restRoom;
    // With no room anywhere, no column can be placed.
    EXPECT_THROW(ProtocolBlocks(std::vector<int>(3, 10), 0, 0), EKxError);
    // A 50-wide column fits neither room 30 nor room 40.
    EXPECT_THROW(ProtocolBlocks({10, 50, 10}, 30, 40), EKxError);   // a column wider than any block
}

} // namespace
