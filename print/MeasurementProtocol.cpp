#include "print/MeasurementProtocol.h"

#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"
#include "core/ScopeExit.h"
#include "data/ChannelRow.h"
#include "data/DataUnit.h"
#include "data/DisplayFormat.h"
#include "print/PageCanvas.h"
#include "print/PreviewPrinter.h"
#include "print/PrintProgress.h"
#include "print/SetMargins.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QHash>
#include <algorithm>
#include <climits>
#include <limits>
#include <map>
#include <cmath>
#include <optional>
#include <utility>

TProtocolInputs &ProtocolInputs()
{
    static TProtocolInputs inputs;
    return inputs;
}

std::vector<int> ProtocolBlocks(const std::vector<int> &widths, int firstRoom, int restRoom)
{
    std::vector<int> blocks;
    size_t next = 0;
    // The columns from `next` on that fit in room.
    auto take = [&](int room) {
        int count = 0;
        for (; next < widths.size() && widths[next] <= room; ++next, ++count)
            room -= widths[next];
        blocks.push_back(count);
        return count;
    };
    take(firstRoom);
    while (next < widths.size())
        if (take(restRoom) == 0)
            throw EKxError(Res("Sloupce tabulky se při zvolených okrajích a písmu na stránku nevejdou."));
    return blocks;
}

namespace {

QString formatDateTime(TDateTime value, const QString &format)
{
    return QLocale().toString(DateTimeToQt(value), format);
}

QString decimalsFormat(int decimals)
{
    decimals = std::clamp(decimals, 0, 15);
    return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

// Channel number carried by a value field's name from its sixth character on.
int channelOfField(const QString &name)
{
    return name.mid(5, 2).trimmed().toInt();
}

struct Column {
    int field = -1;       // value or state field of DATA / DataBin; -1 none
    int grid = 0;         // statistics grid column
    int channel = 0;      // channel whose texts head the column
    QString format;       // number display format
    int width = 0;        // as wide as the widest text it prints, at least the base width
    bool counter = false;
    ChannelAlarmRule rule;
    QString onText;
    QString offText;
};

// A value text wider than its column, found while the values were not measured beforehand.
struct ColumnsTooNarrow {};

class Protocol {
public:
    // measureValues: every value of the range is measured before the layout; otherwise only the
    // values of counters are, and a value of another channel too wide for its column stops the
    // layout with ColumnsTooNarrow.
    Protocol(TPreviewPrinter &engine, bool statistics, bool layout, const TStatisticsProtocolSource *source,
             bool measureValues)
        : engine(engine), stats(statistics), layout(layout), source(source), measureValues(measureValues)
    {
    }

    void run();

    // Stepped at every page end (which may stop the layout).
    TPrintProgress *progress = nullptr;

private:
    enum class Section { Analog, Binary };
    // Records of the sections passed by the first block of each sheet, and of all sections.
    qint64 rowsDone = 0;
    qint64 rowsTotal = 0;

    PageCanvas &canvas() { return engine.GetCanvas(); }
    void setFont(const QString &family, int points, bool bold, bool fixed);
    void setBold(bool bold);
    void textOut(int px, int py, const QString &text);
    int textWidth(const QString &text);
    void tableFont() { setFont(tableFontName, tableFontSize, false, true); }
    void listFont() { setFont(tableFontName, 10, false, true); }
    void clearPage();
    void newPage();

    void readChannels();
    void header();
    void section(Section which);
    void tableHead(int block, bool xStays);
    bool rows(int block);
    void printRow(const std::vector<int> &columnsOfBlock, int block, int rowCounter);
    void alarmArrow(int xr, bool downward);
    int arrowRoom();
    void measureColumns(int base);
    int valueTextsWidth(const Column &c, const std::vector<double> &bounds, bool missing);
    void pageEnd(int block);
    std::vector<int> columnsOf(int block) const;
    QString statisticsCell(int gridColumn, int row) const;
    // The name and unit that head a column.
    std::pair<QString, QString> headTexts(const Column &c) const;
    int statisticsColumns() const;

    TPreviewPrinter &engine;
    const bool stats;
    const bool layout;
    const TStatisticsProtocolSource *source = nullptr;
    const bool measureValues;
    bool valuesMeasured = false;   // the analog columns are as wide as every value of the range
    int blankWidth = 0;
    TDataUnit &du = *DataUnit;

    QString tableFontName;
    int tableFontSize = 0;
    // The current font in its regular and bold face, with their metrics and measured widths.
    struct Face {
        QFont font;
        std::optional<QFontMetrics> metrics;
        int ascent = 0;
        QHash<QString, int> *widths = nullptr;
    };
    // Measured widths per font (the fonts change at every page end and back).
    std::map<QString, QHash<QString, int>> widthsByFont;
    Face faces[2];
    bool bold = false;
    bool fontPending = false;   // the canvas gets the face at the next text
    Face &face() { return faces[bold ? 1 : 0]; }
    QFont font;
    int fontHeight = 0;
    int lineStep = 0;
    // A fixed-pitch table font whose texts sit on a grid of character cells: the pieces of a row
    // that share a style and a height are drawn as one text.
    bool cellGrid = false;
    qreal cellWidth = 0;
    struct RowText {
        QString text;
        int y = 0;
    };
    RowText rowTexts[4];   // regular at the row's two heights, then bold
    // Left end of the grid of the texts at each height: the values beside alarm arrows sit off
    // the cells of the date and time by the arrows' room.
    int rowOrigin[2] = {0, 0};
    int arrowSpace = 0;   // room right of each value with the alarm colouring on
    void place(int at, int px, int py, const QString &text);
    void flushRow();
    QString dateText(TDateTime value);
    QString numberText(const QString &format, double value);
    // Value texts per display format (measured values repeat).
    std::map<QString, QHash<double, QString>> numberTexts;
    QString timeText(TDateTime value);
    double lastDay = -1;
    QString lastDayText;

    int left = 0, right = 0, top = 0, bottom = 0;
    int usableWidth = 0, usableHeight = 0;
    int x = 0, y = 0;
    int tableTop = 0;

    std::vector<ChannelRow> channels;   // by channel number (entry 0 empty)
    std::vector<ChannelRow> order;      // in kanalys order
    bool analogExists = false;
    bool binaryExists = false;
    bool analogPrinted = false;
    int sheetBase = 0;      // sheets before the section (the on/off section numbers on)

    // The section being printed.
    Section current = Section::Analog;
    Table *table = nullptr;
    std::vector<Column> columns;
    std::vector<int> blocks;
    std::vector<bool> placedBelow;
    int dateWidth = 0, timeWidth = 0;
    int sheet = 0;
    bool binaryFollows = false;
    bool alarmColoring = false;
    int datumField = -1, casField = -1, vypadekField = -1;
    QString dateFormat, timeFormat;
    QString decimalPoint = QLocale().decimalPoint();
};

void Protocol::setFont(const QString &family, int points, bool bold, bool fixed)
{
    QFont f(family);
    f.setPointSize(std::max(1, points));
    f.setBold(bold);
    if (fixed) {
        f.setFixedPitch(true);
        // Table texts are plain: a font without typographic tables draws them unshaped.
        f.setStyleHint(QFont::TypeWriter, QFont::PreferNoShaping);
    } else {
        f.setStyleHint(QFont::SansSerif);
    }
    const QFont sized = PageCanvas::ToPixelSize(f, canvas().PixelsPerInch());
    for (int b = 0; b < 2; ++b) {
        Face &fc = faces[b];
        fc.font = sized;
        fc.font.setBold(b == 1);
        fc.metrics.emplace(fc.font, canvas().device());
        fc.ascent = fc.metrics->ascent();
        fc.widths = &widthsByFont[fc.font.key()];
    }
    this->bold = bold;
    font = face().font;
    canvas().setFont(font);
    fontPending = false;
    fontHeight = face().metrics->height();
    lineStep = qRound(1.5 * fontHeight);   // the cell height of "ÁMy"

    // Every character of a row is as wide as "M" (and a run of them as wide as their sum).
    cellGrid = false;
    if (fixed) {
        const QFontMetricsF m(faces[0].font, canvas().device());
        const QFontMetricsF mb(faces[1].font, canvas().device());
        cellWidth = m.horizontalAdvance(QLatin1Char('M'));
        cellGrid = cellWidth > 0;
        for (QChar ch : QStringLiteral(" 0123456789.,:-/iW"))
            cellGrid = cellGrid && m.horizontalAdvance(ch) == cellWidth && mb.horizontalAdvance(ch) == cellWidth;
        cellGrid = cellGrid && qAbs(m.horizontalAdvance(QString(20, QLatin1Char('0'))) - 20 * cellWidth) < 0.01;
    }
}

int Protocol::textWidth(const QString &text)
{
    Face &fc = face();
    auto it = fc.widths->constFind(text);
    if (it != fc.widths->cend())
        return *it;
    if (fc.widths->size() > 100000)
        fc.widths->clear();
    const int w = fc.metrics->horizontalAdvance(text);
    fc.widths->insert(text, w);
    return w;
}

void Protocol::setBold(bool on)
{
    if (bold == on)
        return;
    bold = on;
    font = face().font;
    fontPending = true;
}

void Protocol::textOut(int px, int py, const QString &text)
{
    PageCanvas &c = canvas();
    if (fontPending) {
        c.setFont(font);
        fontPending = false;
    }
    // The columns run from left to right in every language: a row of a right-to-left language
    // keeps its date before its time and each whole.
    c.setLayoutDirection(Qt::LeftToRight);
    c.drawText(px, py + face().ascent, text);
}

void Protocol::clearPage()
{
    PageCanvas &c = canvas();
    c.fillRect(QRect(0, 0, engine.Metrics().PhysicalWidth, engine.Metrics().PhysicalHeight), Qt::white);
    c.setBrush(Qt::NoBrush);
    c.setPen(QPen(Qt::black, 1));
}

void Protocol::newPage()
{
    engine.NewPage();
    clearPage();
    canvas().setFont(font);
    fontPending = false;
}

void Protocol::readChannels()
{
    Table &k = *du.tKanalyS;
    if (!k.isOpen())
        k.open();
    k.setFiltered(false);
    channels.assign(17, ChannelRow());
    order.clear();
    for (ChannelRow &r : ReadChannelRows(k)) {
        r.onText = r.onText.left(16);
        r.offText = r.offText.left(16);
        if (r.onText.isEmpty())
            r.onText = Res("Sepnuto");
        if (r.offText.isEmpty())
            r.offText = Res("Rozepnuto");
        if (r.number >= 1 && r.number <= 16)
            channels[size_t(r.number)] = r;
        order.push_back(r);
        if (!stats && r.measured && r.print)
            (r.binary ? binaryExists : analogExists) = true;
    }
    k.first();
}

void Protocol::header()
{
    x = left;
    y = top;
    setFont(QStringLiteral("Arial"), 18, true, false);
    QString title = Res("PROTOKOL O MĚŘENÍ");
    if (stats)
        title += Res(" - STATISTICKÉ ÚDAJE");
    textOut(left, y, title);
    y += lineStep;

    QString fileName;
    QString unitName;
    int serial = 0;
    Table &zp = *du.tZaznParS;
    if (!zp.isOpen())
        zp.open();
    zp.first();
    if (!zp.eof()) {
        fileName = zp.fieldByName(QStringLiteral("JMENO_SOUBORU")).asString();
        serial = zp.fieldByName(QStringLiteral("VYROBNI_CISLO")).asInteger();
        unitName = zp.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString();
    }
    setFont(QStringLiteral("Arial"), 8, false, false);
    textOut(left, y, Res("Soubor") + QStringLiteral(": ") + fileName);
    y += lineStep;
    setFont(QStringLiteral("Arial"), 10, false, false);
    textOut(left, y, Res("Výrobní číslo") + QStringLiteral(": ") + FloatToStrZeroPad(8, 0, serial));
    y += lineStep;
    if (!unitName.trimmed().isEmpty())
        textOut(left, y, Res("Jméno ústředny") + QStringLiteral(": ") + unitName);
    y += lineStep;
    const TDateTime from = stats ? source->StatisticsStart() : du.RangeStart;
    const TDateTime to = stats ? source->StatisticsEnd() : du.RangeEnd;
    const QString dateFmt = KXShortDateFormat();
    const QString timeFmt = KXLongTimeFormat();
    textOut(left, y,
            Res("Období") + QStringLiteral(": ") + Res("od") + QLatin1Char(' ') + formatDateTime(from, dateFmt)
                + QLatin1Char(' ') + formatDateTime(from, timeFmt) + QStringLiteral("      ") + Res("do")
                + QStringLiteral("      ") + formatDateTime(to, dateFmt) + QLatin1Char(' ')
                + formatDateTime(to, timeFmt));
    y += lineStep;
}

int Protocol::statisticsColumns() const
{
    if (current == Section::Analog)
        return std::max(0, source->AnalogColumnCount() - 1);
    return std::max(0, source->BinaryColumnCount() - 1);
}

QString Protocol::statisticsCell(int gridColumn, int row) const
{
    return current == Section::Analog ? source->AnalogCell(gridColumn, row) : source->BinaryCell(gridColumn, row);
}

std::vector<int> Protocol::columnsOf(int block) const
{
    int start = 0;
    for (int b = 0; b < block; ++b)
        start += blocks[size_t(b)];
    std::vector<int> out;
    for (int i = 0; i < blocks[size_t(block)]; ++i)
        out.push_back(start + i);
    return out;
}

void Protocol::section(Section which)
{
    current = which;
    const bool analog = which == Section::Analog;
    columns.clear();
    table = analog ? du.tData : du.tDataBin;
    if (table && !table->isOpen())
        table = nullptr;

    if (analog) {
        setFont(QStringLiteral("Arial"), 10, false, false);
        if (!stats) {
            textOut(left, y, Res("Měřené analogové kanály:"));
            y += lineStep;
        }
        listFont();
        if (!stats) {
            setBold(true);
            textOut(left, y, Res("Číslo     Popis      Jednotka  "));
            setBold(false);
        }
        y += lineStep;
    } else {
        if (analogPrinted) {
            newPage();
            y = top;
            sheetBase = sheet;
        }
        setFont(QStringLiteral("Arial"), 12, false, false);
        if (!stats) {
            textOut(left, y, Res("Měřené binární kanály:"));
            y += lineStep;
        }
        listFont();
        canvas().setPen(QPen(Qt::black, 3));
        if (!stats) {
            setBold(true);
            textOut(left, y, Res("Číslo     Popis   "));
            setBold(false);
            y += lineStep;
        }
    }

    // Columns (and the channel list of the table protocol).
    const int firstField = analog ? 3 : 4;
    int ordinal = 0;
    int fieldCount = table ? table->fieldCount() : 0;
    for (const ChannelRow &r : order) {
        if (!r.measured || r.binary != !analog)
            continue;
        ++ordinal;
        if (stats || !r.print)
            continue;
        Column c;
        c.field = firstField + ordinal < fieldCount ? firstField + ordinal : -1;
        c.channel = c.field >= 0 ? channelOfField(table->field(c.field).name()) : r.number;
        const OpenedChannel &ch = du.OpenedFile.channel(c.channel);
        c.format = decimalsFormat(ch.shownDecimals);
        c.counter = ch.isCounter();
        c.rule = ch.analogRule();
        c.onText = r.onText;
        c.offText = r.offText;
        columns.push_back(c);
        QString line = FloatToStrWD(2, 0, r.number) + QStringLiteral("  ")
                       + r.name.trimmed().leftJustified(16, QLatin1Char(' ')) + QStringLiteral("  ");
        if (analog)
            line += r.unit.trimmed().leftJustified(6, QLatin1Char(' '));
        textOut(left, y, line);
        y += lineStep;
    }
    if (stats) {
        for (int g = 1; g <= statisticsColumns(); ++g) {
            Column c;
            c.grid = g;
            columns.push_back(c);
        }
    }

    y += lineStep;
    tableFont();
    dateFormat = KXShortDateFormat();
    timeFormat = KXLongTimeFormat();
    const auto measure = [this](const QString &text) { return textWidth(text); };
    dateWidth = textWidth(WidestDateTimeText(dateFormat, measure) + QStringLiteral("  "));
    timeWidth = textWidth(WidestDateTimeText(timeFormat, measure) + QStringLiteral("  "));
    alarmColoring = analog && !stats && du.OpenedFile.unitHasAlarms() && ProtocolInputs().AlarmColoring
                    && ProtocolInputs().AlarmColoring();
    rowOrigin[0] = left;
    arrowSpace = alarmColoring ? arrowRoom() : 0;
    rowOrigin[1] = left - arrowSpace;
    QString base;
    if (analog)
        base = QStringLiteral(" MMMMMMMM");
    else if (!stats)
        base = QStringLiteral(" MMMMMMMMMMMMMMMM");
    else
        base = QStringLiteral(" 000 day, 00 hrs, 00 min, 00 sec");
    measureColumns(std::max(1, textWidth(base)));

    std::vector<int> widths;
    for (const Column &c : columns)
        widths.push_back(c.width);
    const int beside = usableWidth - dateWidth - timeWidth;
    blocks = ProtocolBlocks(widths, beside, layout ? beside : usableWidth);
    placedBelow.assign(blocks.size(), false);

    if (table) {
        datumField = table->fieldByName(QStringLiteral("DATUM")).index();
        casField = table->fieldByName(QStringLiteral("CAS")).index();
        vypadekField = table->fieldByName(QStringLiteral("VYPADEK")).index();
    }
    binaryFollows = analog && binaryExists;
    sheet = 1;

    // First sheet: every block from the first record, the later ones on pages of their own.
    tableTop = y;
    if (!stats && table)
        table->first();
    bool more = true;
    for (size_t b = 0; b < blocks.size() && more; ++b) {
        if (placedBelow[b] || (b > 0 && blocks[b] == 0))
            continue;
        if (b > 0) {
            newPage();
            y = stats ? lineStep : tableTop;
            if (!stats && table)
                table->first();
        }
        tableHead(int(b), false);
        more = rows(int(b));
    }
    // Further sheets while records are left.
    while (more && !stats && table && !table->eof()) {
        ++sheet;
        const Bookmark mark = table->bookmark();
        for (size_t b = 0; b < blocks.size() && more; ++b) {
            if (b > 0 && blocks[b] == 0)
                continue;
            newPage();
            y = top;
            if (b > 0)
                table->gotoBookmark(mark);
            tableHead(int(b), false);
            more = rows(int(b));
        }
    }
    setFont(QStringLiteral("Arial"), 10, false, false);
    if (analog)
        analogPrinted = true;
}

void Protocol::tableHead(int block, bool xStays)
{
    const bool analog = current == Section::Analog;
    setBold(true);
    if (!xStays)
        x = left;
    const int edge = x;
    const int titleY = analog ? y + 2 * lineStep : y;
    const bool withDate = block == 0 && !stats;
    if (withDate) {
        textOut(x, titleY, QLatin1Char(' ') + Res("Datum"));
        x += dateWidth;
        textOut(x, titleY, QLatin1Char(' ') + Res("Čas"));
        x += timeWidth;
    } else if (stats) {
        x += dateWidth + timeWidth;
    }
    const std::vector<int> cols = columnsOf(block);
    for (int i : cols) {
        const Column &c = columns[size_t(i)];
        const auto [name, unit] = headTexts(c);
        const int xr = x + c.width;
        if (analog) {
            const QString first = name.left(8);
            const int fx = xr - textWidth(first);
            textOut(fx, y, first);
            textOut(fx, y + lineStep, name.mid(8, 8));
            const QString u = unit.left(6);
            textOut(xr - textWidth(u), y + 2 * lineStep, u);
        } else {
            textOut(xr - textWidth(name), y, name);
            if (stats) {
                const QString u = unit.left(6);
                textOut(xr - textWidth(u), y + 2 * lineStep, u);
            }
        }
        x = xr;
    }

    // The frame and the rows below it use a pen of width 3.
    PageCanvas &c = canvas();
    c.setPen(QPen(Qt::black, 3));
    c.setBrush(Qt::NoBrush);
    const int y1 = y - 5;
    const int y2 = y + 3 * lineStep - 5;
    c.drawRect(QRect(QPoint(edge, y1), QPoint(x + 5 - 1, y2 - 1)));
    // Date and time stand left-aligned in their columns: the line between them is the time
    // column's left edge, as the frame is the date column's; heads and rows keep a blank from
    // their line.
    if (withDate)
        c.drawLine(edge + dateWidth, y1, edge + dateWidth, y2);
    const bool offset = withDate || stats;
    if (offset)
        c.drawLine(edge + dateWidth + timeWidth + 5, y1, edge + dateWidth + timeWidth + 5, y2);
    int between = edge + (offset ? dateWidth + timeWidth : 0);
    for (size_t k = 0; k + 1 < cols.size(); ++k) {
        between += columns[size_t(cols[k])].width;
        c.drawLine(between + 5, y1, between + 5, y2);
    }
    y += 3 * lineStep;
    setBold(false);
}

std::pair<QString, QString> Protocol::headTexts(const Column &c) const
{
    if (stats)
        return {statisticsCell(c.grid, 0), statisticsCell(c.grid, 1)};
    const auto &channel = channels[size_t(std::clamp(c.channel, 0, 16))];
    return {channel.name, channel.unit};
}

// Every column as wide as the widest text it prints, with a blank before it (and with the
// arrows' room after a value when alarms are marked), at least `base`.
void Protocol::measureColumns(int base)
{
    const bool analog = current == Section::Analog;
    const int blank = blankWidth = textWidth(QStringLiteral(" "));
    std::vector<int> heads(columns.size(), 0);
    std::vector<int> values(columns.size(), 0);

    // The heads, bold.
    setBold(true);
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto [name, unit] = headTexts(columns[i]);
        int w = 0;
        if (analog)
            w = std::max({textWidth(name.left(8)), textWidth(name.mid(8, 8)), textWidth(unit.left(6))});
        else
            w = std::max(textWidth(name), stats ? textWidth(unit.left(6)) : 0);
        heads[i] = w;
    }
    setBold(false);

    if (stats) {
        const int lastRow = analog ? 7 : 3;
        for (size_t i = 0; i < columns.size(); ++i)
            for (int row = 2; row <= lastRow; ++row)
                values[i] = std::max(values[i], textWidth(statisticsCell(columns[i].grid, row).trimmed()));
    } else if (!analog) {
        for (size_t i = 0; i < columns.size(); ++i)
            values[i] = std::max(textWidth(columns[i].onText), textWidth(columns[i].offText));
    } else if (table && (measureValues || std::any_of(columns.begin(), columns.end(), [](const Column &c) {
                             return c.counter;
                         }))) {
        valuesMeasured = true;
        // The smallest and largest value of each column in the range: no value's text is longer
        // than theirs. Missing values print dashes; texts of other values are measured as they come.
        const size_t n = columns.size();
        std::vector<double> low(n, std::numeric_limits<double>::infinity());
        std::vector<double> high(n, -std::numeric_limits<double>::infinity());
        std::vector<bool> missing(n, false);
        std::vector<int> fields;
        for (const Column &c : columns)
            fields.push_back(c.field);
        const int records = table->recordCount();
        for (int r = 0; r < records; ++r) {
            // The windows keep painting and Stop works while every value is read.
            if (progress && r % 256 == 0)
                progress->Step(rowsDone, rowsTotal);
            for (size_t i = 0; i < n; ++i) {
                if (fields[i] < 0)
                    continue;
                const QVariant v = table->valueAt(r, fields[i]);
                if (v.isNull())
                    continue;
                const double value = v.toDouble();
                if (IsMissingValue(value)) {
                    missing[i] = true;
                } else if (std::isfinite(value)) {
                    low[i] = std::min(low[i], value);
                    high[i] = std::max(high[i], value);
                } else {
                    values[i] = std::max(values[i], valueTextsWidth(columns[i], {value}, false));
                }
            }
        }
        for (size_t i = 0; i < n; ++i) {
            std::vector<double> bounds;
            if (low[i] <= high[i])
                bounds = {low[i], high[i]};
            values[i] = std::max(values[i], valueTextsWidth(columns[i], bounds, missing[i]));
        }
    }

    for (size_t i = 0; i < columns.size(); ++i) {
        int w = std::max(base, blank + heads[i]);
        if (values[i] > 0)
            w = std::max(w, blank + values[i] + arrowSpace);
        // On the cell grid a wider column takes whole cells, so its row texts stay on the grid.
        if (cellGrid && w > base)
            w = qRound(std::ceil(w / cellWidth - 0.01) * cellWidth);
        columns[i].width = w;
    }
}

// Widest text of a value column that holds the given values (and dashes when missing): the texts
// measured with every digit as wide as the widest one, regular and bold (the alarm colouring
// prints hits bold).
int Protocol::valueTextsWidth(const Column &c, const std::vector<double> &bounds, bool missing)
{
    QStringList texts;
    if (missing)
        texts << QStringLiteral("   ---");
    for (double value : bounds)
        texts << numberText(c.format, value);
    int widest = 0;
    for (int b = 0; b < (alarmColoring ? 2 : 1); ++b) {
        setBold(b == 1);
        QChar digit = QLatin1Char('0');
        for (char d = '1'; d <= '9'; ++d)
            if (textWidth(QString(QLatin1Char(d))) > textWidth(QString(digit)))
                digit = QLatin1Char(d);
        for (QString text : texts) {
            for (QChar &ch : text)
                if (ch.isDigit())
                    ch = digit;
            widest = std::max(widest, textWidth(text));
        }
    }
    setBold(false);
    return widest;
}

// Room right of a value for the alarm arrows: the arrows' left half with the pen's half width,
// and a gap of a third of an "H" (at least 3 pixels) before the value's last digit.
int Protocol::arrowRoom()
{
    const int h = textWidth(QStringLiteral("H"));
    return h / 2 + h / 3 + 2 + std::max(3, h / 3);
}

void Protocol::alarmArrow(int xr, bool downward)
{
    // Drawn in the rows' pen (width 3): a shaft and a head of two strokes.
    const int h = textWidth(QStringLiteral("H"));
    const int a = h / 3;
    const int ax = xr - h / 2;
    const int th = fontHeight;
    const int len = th / 2 - th / 8;
    const int tip = downward ? y + 2 + th : y + 2;
    const int back = downward ? -1 : 1;
    const QLine strokes[3] = {QLine(ax, tip, ax, tip + back * len), QLine(ax - a, tip + back * a, ax, tip),
                              QLine(ax, tip, ax + a, tip + back * a)};
    canvas().drawLines(strokes, 3);
}

QString Protocol::dateText(TDateTime value)
{
    const double day = std::floor(value);
    if (day != lastDay) {
        lastDay = day;
        lastDayText = formatDateTime(day, dateFormat);
    }
    return lastDayText;
}

QString Protocol::numberText(const QString &format, double value)
{
    QHash<double, QString> &texts = numberTexts[format];
    auto it = texts.constFind(value);
    if (it != texts.cend())
        return *it;
    if (texts.size() > 100000)
        texts.clear();
    QString text;
    if (!FormatNumberPattern(format, value, decimalPoint, 30, text))
        text = QString::number(value);
    text = KXLanguageNumber(text);
    texts.insert(value, text);
    return text;
}

QString Protocol::timeText(TDateTime value)
{
    // The common forms directly; any other through the locale.
    const bool padded = timeFormat == QLatin1String("HH:mm:ss");
    if (!padded && timeFormat != QLatin1String("H:mm:ss"))
        return formatDateTime(value, timeFormat);
    int y, mo, d, h, mi, sec, ms;
    DecodeDateTime(value, y, mo, d, h, mi, sec, ms);
    QChar out[8];
    int n = 0;
    if (padded || h >= 10)
        out[n++] = QLatin1Char(char('0' + h / 10));
    out[n++] = QLatin1Char(char('0' + h % 10));
    out[n++] = QLatin1Char(':');
    out[n++] = QLatin1Char(char('0' + mi / 10));
    out[n++] = QLatin1Char(char('0' + mi % 10));
    out[n++] = QLatin1Char(':');
    out[n++] = QLatin1Char(char('0' + sec / 10));
    out[n++] = QLatin1Char(char('0' + sec % 10));
    return QString(out, n);
}

// A regular piece of a row: on the cell grid it joins the row's text at its height, else it is
// drawn at once.
void Protocol::place(int at, int px, int py, const QString &text)
{
    if (text.isEmpty())
        return;
    const qreal cells = (px - rowOrigin[at]) / cellWidth;
    const int cell = qRound(cells);
    // A text with marks of no width (the direction marks of dates and times) would take cells of
    // its own there, and the next column would cut it.
    const bool marks = std::any_of(text.begin(), text.end(),
                                   [](QChar c) { return c.category() == QChar::Other_Format; });
    if (!cellGrid || marks || cell < 0 || qAbs(cells - cell) > 0.25) {
        textOut(px, py, text);
        return;
    }
    RowText &row = rowTexts[at + (bold ? 2 : 0)];
    row.y = py;
    if (row.text.size() < cell + text.size())
        row.text.resize(cell + text.size(), QLatin1Char(' '));
    row.text.replace(cell, text.size(), text);
}

void Protocol::flushRow()
{
    for (int i = 0; i < 4; ++i) {
        RowText &row = rowTexts[i];
        if (row.text.isEmpty())
            continue;
        setBold(i >= 2);
        textOut(rowOrigin[i % 2], row.y, row.text);
        row.text.clear();
    }
    setBold(false);
}

void Protocol::printRow(const std::vector<int> &cols, int block, int rowCounter)
{
    const bool analog = current == Section::Analog;
    x = left;
    if (stats) {
        textOut(x, y, statisticsCell(0, rowCounter + 1));
        x += dateWidth + timeWidth;
    } else if (block == 0) {
        const bool outage = table->field(vypadekField).asBoolean();
        if (outage)
            setBold(true);
        // A blank from the column's line, as the head keeps.
        place(0, x, y, QLatin1Char(' ') + dateText(table->field(datumField).asDateTime()));
        place(0, x + dateWidth, y, QLatin1Char(' ') + timeText(table->field(casField).asDateTime()));
        if (outage)
            setBold(false);
        x += dateWidth + timeWidth;
    }
    for (int i : cols) {
        const Column &c = columns[size_t(i)];
        const int xr = x + c.width;
        if (stats) {
            const QString text = statisticsCell(c.grid, rowCounter + 1).trimmed();
            textOut(xr - textWidth(text), y, text);
        } else if (!analog) {
            QString text;
            if (c.field >= 0) {
                const QVariant v = table->field(c.field).value();
                if (!v.isNull())
                    text = v.toBool() ? c.onText : c.offText;
            }
            place(0, xr - textWidth(text), y, text);
        } else {
            QString text;
            AlarmHit hit = AlarmHit::None;
            if (c.field >= 0) {
                const QVariant v = table->field(c.field).value();
                if (!v.isNull()) {
                    const double value = v.toDouble();
                    if (IsMissingValue(value)) {
                        text = QStringLiteral("   ---");
                    } else {
                        text = numberText(c.format, value);
                        if (alarmColoring)
                            hit = AnalogAlarmHit(c.rule, float(value));
                    }
                }
            }
            const bool hitAny = hit != AlarmHit::None;
            if (hitAny)
                setBold(true);
            const int width = textWidth(text);
            if (!valuesMeasured && blankWidth + width + arrowSpace > c.width)
                throw ColumnsTooNarrow{};
            if (alarmColoring)
                place(1, xr - arrowSpace - width, y + 2, text);
            else
                place(0, xr - width, y, text);
            if (hitAny)
                setBold(false);
            if (hit == AlarmHit::Limit1 || hit == AlarmHit::Both)
                alarmArrow(xr, true);
            if (hit == AlarmHit::Limit2 || hit == AlarmHit::Both)
                alarmArrow(xr, false);
        }
        x = xr;
    }
    flushRow();
    y += lineStep;
}

bool Protocol::rows(int block)
{
    if (!stats && (!table || table->eof()))
        return false;
    auto room = [this] { return y - top < usableHeight - 3 * lineStep; };
    if (!room())
        throw EKxError(Res("Na stránku se při zvolených okrajích a písmu nevejde žádný řádek tabulky."));
    const int limit = stats ? (current == Section::Analog ? 7 : 3) : INT_MAX;
    int counter = 1;
    std::vector<int> cols = columnsOf(block);
    for (;;) {
        if (room())
            printRow(cols, block, counter);
        if (!stats) {
            table->next();
            if (block == 0)
                ++rowsDone;
        }
        if (room() && (stats || !table->eof()) && counter < limit - 1) {
            ++counter;
            continue;
        }
        // The statistics layout puts the next block below when ten lines are left.
        const size_t next = size_t(block) + 1;
        if (layout && y - top <= usableHeight - 10 * lineStep && next < blocks.size() && !placedBelow[next]
            && blocks[next] > 0) {
            placedBelow[next] = true;
            y += lineStep;
            x = left;
            counter = 1;
            block = int(next);
            tableHead(block, true);
            cols = columnsOf(block);
            continue;
        }
        pageEnd(block);
        return true;
    }
}

void Protocol::pageEnd(int block)
{
    const int rowsEnd = y;
    setFont(QStringLiteral("Arial"), 10, false, false);
    // The footer sits at the bottom of the usable area, never over the rows.
    const int lineY = std::max(top + usableHeight - 2 * lineStep, rowsEnd);
    // Sheets are numbered on across both sections; a sheet of several blocks names the part.
    QString page = Res("Stránka") + QLatin1Char(' ');
    if (stats)
        page += QString::number(engine.GetPageCount());
    else if (blocks.size() >= 2)
        page += QString::number(sheetBase + sheet) + QStringLiteral(" /") + Res("Část") + QLatin1Char(' ')
                + QString::number(block + 1);
    else
        page += QString::number(sheetBase + sheet);
    QString text = page + QStringLiteral("      ") + Res("Datum a čas tisku:") + QLatin1Char(' ')
                   + formatDateTime(CurrentClock().now(), KXShortDateFormat() + QLatin1Char(' ') + KXShortTimeFormat());
    bool last;
    if (stats) {
        last = true;
        for (size_t b = size_t(block) + 1; b < blocks.size(); ++b)
            last = last && (blocks[b] == 0 || placedBelow[b]);
    } else {
        last = table->eof() && !binaryFollows;
    }
    if (last)
        text += QStringLiteral("        ***") + Res("KONEC PROTOKOLU") + QStringLiteral("***");
    canvas().drawLine(left, lineY, left + usableWidth, lineY);
    textOut(left, lineY + lineStep, text);
    if (progress)
        progress->Step(rowsDone, rowsTotal);
    y = 0;
    tableFont();
}

void Protocol::run()
{
    if (!DataUnit)
        throw EKxError(Res("Soubor neobsahuje žádná data!"));
    if (stats && !source)
        throw EKxError(FixedText("Assertion failed: the statistics protocol without the statistics window"));
    const TTablePrintSettings settings = TablePrintSettingsInForce();
    tableFontName = settings.TabFontName;
    tableFontSize = settings.TabFontSize;

    engine.Orientation = settings.Landscape ? poLandscape : poPortrait;
    engine.BeginDoc();
    ScopeExit endDocument([this] { engine.EndDoc(); });
    clearPage();

    const TDeviceMetrics &m = engine.Metrics();
    const auto toPixels = [&m](double mm) { return int(quint16(qRound(mm / 25.4 * m.LogPixelsX))); };
    left = toPixels(engine.TextOptions.MarginLeft);
    right = toPixels(engine.TextOptions.MarginRight);
    top = toPixels(engine.TextOptions.MarginTop);
    bottom = toPixels(engine.TextOptions.MarginBottom);
    usableWidth = engine.PageWidth() - left - right;
    usableHeight = engine.PageHeight() - top - bottom;

    Table *data = du.tData;
    Table *bin = du.tDataBin;
    data->disableControls();
    bin->disableControls();
    ScopeExit enableControls([data, bin] {
        data->enableControls();
        bin->enableControls();
    });

    header();
    readChannels();
    if (stats) {
        analogExists = !source->BinaryPageShown();
        binaryExists = source->BinaryPageShown();
    } else {
        for (Table *t : {analogExists ? data : nullptr, binaryExists ? bin : nullptr})
            if (t && t->isOpen())
                rowsTotal += t->recordCount();
    }
    if (analogExists)
        section(Section::Analog);
    if (binaryExists)
        section(Section::Binary);
}

} // namespace

void PrintMeasurementProtocol(TPreviewPrinter &engine, bool IsStatistics, bool StatisticsLayout,
                              const TStatisticsProtocolSource *statistics)
{
    TPrintProgress progress(Res("Probíhá příprava tisku!"));
    try {
        Protocol protocol(engine, IsStatistics, StatisticsLayout, statistics, false);
        protocol.progress = &progress;
        protocol.run();
    } catch (const ColumnsTooNarrow &) {
        Protocol protocol(engine, IsStatistics, StatisticsLayout, statistics, true);
        protocol.progress = &progress;
        protocol.run();
    }
}
