/*
 * Turns template text lines into drawing operations and paints them. LayoutTemplate runs each line
 * through Layout, which takes the "{$...}" directives out from left to right, lets each one move
 * the cursor, change font or alignment, open or close frames and tables, or insert a unit value,
 * and then lays out the text that is left. Coordinates are clamped as the operations are built.
 * PaintTemplateOps replays the list on a QPainter, and PainterTemplateMetrics measures text in the
 * same fonts the painter later uses. TemplateRenderer reads and decodes a file, then lays it out
 * and paints it once on the canvas it was given.
 */
#include "print/TemplateRenderer.h"
#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "core/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace {

// Coordinates handed to the painter stay far inside what it can handle.
constexpr long long CoordLimit = 1LL << 24;
// 4 × 2^20 = 4194304 bytes, passed to ReadWholeFile as the size cap together with the error text.
constexpr qint64 MaxTemplateSize = qint64(4) << 20;

// Layout keeps positions as long long, so sums such as 2 * right cannot overflow. They are
// narrowed to int only here: 20000000 becomes 16777216.
int clampCoord(long long v)
{
    return int(std::clamp(v, -CoordLimit, CoordLimit));
}

QPoint point(long long x, long long y)
{
    return QPoint(clampCoord(x), clampCoord(y));
}

// Rounds half to even; out-of-range values end at the coordinate limit.
long long roundCoord(double v)
{
    // A NaN has no defined conversion to an integer, so it maps to 0.
    if (std::isnan(v))
        return 0;
    return (long long)std::nearbyint(std::clamp(v, -double(CoordLimit), double(CoordLimit)));
}

// Directive keys are ASCII; only a-z is upper-cased, so positions in the upper-cased text match.
QString asciiUpper(const QString &s)
{
    QString up = s;
    for (QChar &c : up)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return up;
}

bool isBlank(const QString &s)
{
    // Every character at or below the space code point counts as blank, control characters
    // included. An empty string is blank as well.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() <= ' '; });
}

bool parseDecimal(QString s, double &v)
{
    // A comma is accepted as the decimal point, so " 12,5 " gives 12.5. On failure, or for an
    // infinite result, v keeps its old value.
    s = s.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(d))
        return false;
    v = d;
    return true;
}

bool parseInteger(const QString &s, int &v)
{
    bool ok = false;
    // On failure v is left unchanged, so callers keep their default.
    const int n = s.trimmed().toInt(&ok, 10);
    if (ok)
        v = n;
    return ok;
}

// Value line breaks (CR LF, LF, CR) as single CRs, the form the multi-line output splits at.
QString withCrBreaks(QString s)
{
    // CR LF is replaced first. Otherwise it would turn into two CRs and add an empty line.
    s.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    s.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return s;
}

// The longest "|"-separated part by characters; the first one on a tie.
QString widestPart(const QString &text)
{
    QString widest;
    bool first = true;
    // Splitting an empty text gives one empty part, so an empty cell measures as "".
    for (const QString &part : text.split(QLatin1Char('|'))) {
        if (first || part.size() > widest.size())
            widest = part;
        first = false;
    }
    return widest;
}

// A template line whose inserted values are marked as literal: directives are searched only in
// the template's own characters.
class MarkedLine {
public:
    // There is one flag per character, and every character that comes from the template starts as
    // false.
    explicit MarkedLine(const QString &t) : text(t), literal(size_t(t.size()), false) {}

    // Both "{" and "$" must be template characters, so an inserted value containing "{$LOGGER}" is
    // printed as it stands.
    int findOpen(int from = 0) const
    {
        for (int i = from; i + 1 < text.size(); ++i)
            if (text[i] == QLatin1Char('{') && text[i + 1] == QLatin1Char('$') && !literal[size_t(i)]
                && !literal[size_t(i) + 1])
                return i;
        return -1;
    }
    int findClose(int from) const
    {
        for (int i = from; i < text.size(); ++i)
            if (text[i] == QLatin1Char('}') && !literal[size_t(i)])
                return i;
        return -1;
    }
    void remove(int pos, int n)
    {
        text.remove(pos, n);
        // Every edit goes through these methods, which keeps literal the same length as text.
        literal.erase(literal.begin() + pos, literal.begin() + pos + n);
    }
    void insertLiteral(int pos, const QString &value)
    {
        text.insert(pos, value);
        literal.insert(literal.begin() + pos, size_t(value.size()), true);
    }
    void truncate(int pos)
    {
        text.truncate(pos);
        literal.resize(size_t(text.size()));
    }

    QString text;
    std::vector<bool> literal;
};

class Layout {
public:
    // Value line breaks become CRs once here, so a line with an inserted multi-line value goes to
    // multiLine.
    Layout(const TemplateValues &values, const QRect &page, int scale, const TemplateMetrics &metrics)
        : values(values), metrics(metrics), left(page.left()), top(page.top()), right(page.right()),
          bottom(page.bottom()), scale(scale), x(left), y(top), frameCorner{left, top},
          rectStart{left, top}, tableStart{left, top}
    {
        logger = withCrBreaks(values.Logger);
        serial = withCrBreaks(values.Serial);
        company = withCrBreaks(values.Company);
        capacity = withCrBreaks(values.Capacity);
        dimensions = withCrBreaks(values.Dimensions);
        note = withCrBreaks(values.Note);
    }

    std::vector<TemplateOp> run(const QStringList &lines)
    {
        // The white fill covers the area from the origin to twice the right and bottom edges. With
        // a right edge of 800 it reaches 1600.
        TemplateOp clear;
        clear.kind = TemplateOp::Kind::Fill;
        clear.p1 = QPoint(0, 0);
        clear.p2 = point(2 * right, 2 * bottom);
        ops.push_back(clear);

        for (const QString &raw : lines) {
            // Lines starting with ";;" are skipped entirely.
            if (raw.startsWith(QLatin1String(";;")))
                continue;
            MarkedLine line(raw);
            for (int open = line.findOpen(); open >= 0; open = line.findOpen(open)) {
                // The search for the closing brace starts after "{$".
                const int close = line.findClose(open + 2);
                if (close < 0) {
                    line.truncate(open);   // an unclosed directive ends the line
                    break;
                }
                // d holds the whole directive, braces included.
                const QString d = line.text.mid(open, close - open + 1);
                line.remove(open, close - open + 1);
                // Before `open` the line holds no directive, unless one is joined over the gap.
                open = directive(d, open, line) ? std::max(open - 1, 0) : 0;
            }
            // This is the line as it stands once its directives are removed and its values
            // inserted.
            output(line.text);
        }

        // The frame opened by "{$DOCUMENT RECTANGLE}" is drawn only after all lines are done. It
        // reaches the page's bottom-right corner with pen width 3.
        if (frameOn) {
            x = right;
            y = bottom;
            penWidth = 3;
            drawFrame(frameCorner, {right, bottom});
        }
        return std::move(ops);
    }

private:
    // None keeps the cursor's x instead of using a page edge.
    enum class Align { Left, Right, Center, None };
    struct Corner { long long x, y; };

    const TemplateValues &values;
    const TemplateMetrics &metrics;
    QString logger, serial, company, capacity, dimensions, note;
    const long long left, top, right, bottom;
    const int scale;

    // x is put back to left after every output line, and y only moves down.
    long long x, y;
    Align align = Align::Left;
    bool frameOn = false;
    Corner frameCorner, rectStart, tableStart;
    // Set by "{$BEGINTABLE ROWS}", this draws a separator line above each input row.
    // "{$BEGINRECT}" clears it.
    bool rowLines = false;
    int colCount = 0;
    // These are the column edges found by columnEdges. They are measured from 0, kept across
    // tables and never shrink.
    long long edges[3] = {0, 0, 0};
    TemplateFont font;
    int penWidth = 1;
    std::vector<TemplateOp> ops;

    int width(const QString &s) const { return metrics.TextWidth(font, s); }
    int width(const TemplateFont &f, const QString &s) const { return metrics.TextWidth(f, s); }
    int height() const { return metrics.TextHeight(font); }
    // The line step is 1.2 text heights, so a height of 20 gives a step of 24.
    long long lineStep() const { return roundCoord(1.2 * height()); }

    void text(long long tx, long long ty, const QString &s, const TemplateFont &f)
    {
        // Empty text adds no operation.
        if (s.isEmpty())
            return;
        TemplateOp op;
        op.kind = TemplateOp::Kind::Text;
        op.p1 = point(tx, ty);
        op.text = s;
        op.font = f;
        ops.push_back(op);
    }
    void drawLine(Corner a, Corner b)
    {
        TemplateOp op;
        op.kind = TemplateOp::Kind::Line;
        op.p1 = point(a.x, a.y);
        op.p2 = point(b.x, b.y);
        op.penWidth = penWidth;
        ops.push_back(op);
    }
    void drawFrame(Corner a, Corner b)
    {
        drawLine(a, b);
        // A Frame reuses the Line operation's points and pen width.
        ops.back().kind = TemplateOp::Kind::Frame;
    }

    long long alignedX(long long w) const
    {
        switch (align) {
        case Align::Left: return left;
        case Align::Right: return right - w;
        // The text is centred around right / 2: with right 1000 and width 200 it starts at 400.
        case Align::Center: return right / 2 - w / 2;
        case Align::None: break;
        }
        return x;
    }
    // y += 3, then the text at the aligned x; returns its width.
    int drawAligned(const QString &s)
    {
        const int w = width(s);
        y += 3;
        text(alignedX(w), y, s, font);
        return w;
    }

    // False when the directive took the text in front of it away.
    bool directive(const QString &d, int at, MarkedLine &line)
    {
        // Keys are matched by containment in the upper-cased directive, and the first branch in
        // this chain that matches wins. Lower-case keys such as "{$align center}" work too.
        const QString up = asciiUpper(d);
        auto has = [&](const char *key) { return up.contains(QLatin1String(key)); };

        if (has("{$SETPOINT")) {
            double v;
            if (parseDecimal(argument(d), v))
                x = left + roundCoord(double(scale) * v);
        } else if (has("{$DOCUMENT")) {
            if (has("RECTANGLE")) {
                frameCorner = {x, y};
                frameOn = true;
            }
        } else if (has("{$BR}")) {
            y += height();
        } else if (has("{$ALIGN")) {
            // CENTER is tested before LEFT, and an unknown word gives Left.
            align = has("CENTER") ? Align::Center
                    : has("LEFT") ? Align::Left
                    : has("RIGHT") ? Align::Right
                    : has("NONE") ? Align::None
                                  : Align::Left;
        } else if (has("{$FONT")) {
            fontDirective(d, up, line);
            return false;
        } else if (has("{$BEGINRECT}")) {
            rectStart = {x, y};
            rowLines = false;
        } else if (has("{$ENDRECT}")) {
            // The frame runs from the BEGINRECT corner to the right edge at the current y. The pen
            // width stays 3 for every line and frame drawn afterwards.
            x = right;
            penWidth = 3;
            drawFrame(rectStart, {right, y});
        } else if (has("{$LOGGER}")) {
            // The value goes in at the directive's old position, marked as literal. The search
            // resumes just before it, so the value is printed and never parsed.
            line.insertLiteral(at, logger);
        } else if (has("{$SERIAL}")) {
            line.insertLiteral(at, serial);
        } else if (has("{$COMPANY}")) {
            line.insertLiteral(at, company);
        } else if (has("{$CAPACITY}")) {
            line.insertLiteral(at, capacity);
        } else if (has("{$DIMENSIONS}")) {
            line.insertLiteral(at, dimensions);
        } else if (has("{$NOTE}")) {
            line.insertLiteral(at, note);
        } else if (has("{$BEGINTABLE")) {
            rowLines = has("ROWS");
            tableStart = {x, y};
        } else if (has("{$COLCOUNT")) {
            int n;
            if (parseInteger(argument(d), n))
                colCount = std::clamp(n, 0, 3);
        } else if (has("{$TABLETITLE}")) {
            // The title uses the wider gap "HHHH", measured over rows 0 to 16. The first two cells
            // end at their edges, while the third starts after edge 1. y then moves below the
            // tallest of the three cells.
            columnEdges(QStringLiteral("HHHH"), 0);
            y = std::max({cell(values.Cell(0, 0), edges[0], y, true), cell(values.Cell(1, 0), edges[1], y, true),
                          cell(values.Cell(2, 0), edges[1], y, false)});
        } else if (has("{$INPUTDATA}")) {
            columnEdges(QStringLiteral("HH"), 1);
            // Each of the 16 rows moves y below its tallest cell.
            for (int r = 1; r <= TemplateValues::TableRows; ++r) {
                if (rowLines)
                    drawLine({left, y - 2}, {right, y - 2});
                y = std::max({cell(values.Cell(0, r), edges[0], y, true), cell(values.Cell(1, r), edges[1], y, true),
                              cell(values.Cell(2, r), edges[1], y, false)});
            }
        } else if (has("{$ENDTABLE}")) {
            x = right;
            penWidth = 3;
            drawFrame(tableStart, {right, y});
            // With colCount 3, lines are drawn at edges[0] and edges[1], from the table's top down
            // to the current y.
            for (int i = 0; i < colCount - 1; ++i)
                drawLine({edges[i], tableStart.y}, {edges[i], y});
        }
        return true;
    }

    // "{$SETPOINT 12}", "{$COLCOUNT 2}": the text after the key and its blank, without the brace.
    static QString argument(const QString &d)
    {
        // "{$SETPOINT " and "{$COLCOUNT " are both 11 characters long, so the argument starts at
        // index 11. chop then drops the "}".
        QString arg = d.mid(11);
        arg.chop(1);
        return arg;
    }

    // The quoted text that starts at `start` of the directive (up to the next double quote).
    static bool quotedText(const QString &d, int start, QString &out)
    {
        // If start is past the end or no quote follows, the result is false and out is left
        // untouched.
        if (start > d.size())
            return false;
        const int end = d.indexOf(QLatin1Char('"'), start);
        if (end < 0)
            return false;
        out = d.mid(start, end - start);
        return true;
    }

    void fontDirective(const QString &d, const QString &up, MarkedLine &line)
    {
        QString s;
        // The value is taken from six characters after the key's first letter, as after NAME=". An
        // empty name keeps the current one.
        if (const int p = up.indexOf(QLatin1String("NAME")); p >= 0 && quotedText(d, p + 6, s) && !s.isEmpty())
            font.name = s;
        // When STYLE is present, all four flags are set from the directive, so a bare STYLE clears
        // bold, italic, underline and strikeout. Without STYLE the flags keep their values.
        if (up.contains(QLatin1String("STYLE"))) {
            font.bold = up.contains(QLatin1String("BOLD"));
            font.italic = up.contains(QLatin1String("ITALIC"));
            font.underline = up.contains(QLatin1String("UNDERLINE"));
            font.strikeout = up.contains(QLatin1String("STRIKEOUT"));
        }
        if (const int p = up.indexOf(QLatin1String("SIZE")); p >= 0) {
            int size = 8;
            // A missing or unreadable size gives 8, and the result is clamped, so SIZE="900" gives
            // 500.
            if (!quotedText(d, p + 6, s) || !parseInteger(s, size))
                size = 8;
            font.size = std::clamp(size, 1, 500);
        }
        // The line's text so far is drawn in the new font at once.
        const int next = line.findOpen();
        if (next >= 0) {
            const QString before = line.text.left(next);
            line.remove(0, next);
            // Advancing x only affects later placement under Align None and in multi-line text. y
            // has already moved down by 3.
            x += drawAligned(before);
        } else {
            const QString rest = line.text;
            line.truncate(0);
            drawAligned(rest);
            // The line is now empty, so run outputs it as a blank line and y grows by another 5.
            y += height();
            x = left;
        }
    }

    // Column edges only grow; gap is put in front of each widest part before measuring.
    void columnEdges(const QString &gap, int firstRow)
    {
        for (int c = 0; c < TemplateValues::TableColumns; ++c) {
            long long widest = 0;
            for (int r = firstRow; r <= TemplateValues::TableRows; ++r)
                widest = std::max<long long>(widest, width(gap + widestPart(values.Cell(c, r))));
            // With widest parts of 40 and 60, the edges become 40 and 100. A later table can only
            // widen them.
            edges[c] = std::max(edges[c], (c == 0 ? 0 : edges[c - 1]) + widest);
        }
    }

    // One table cell, its "|"-separated parts on lines of their own; returns the y below it.
    long long cell(const QString &cellText, long long edge, long long cy, bool rightAligned)
    {
        const QStringList parts = cellText.split(QLatin1Char('|'));
        for (int i = 0; i < parts.size(); ++i) {
            TemplateFont f = font;
            // The last of several parts is set in italic: in "12,5|kg", "kg" is italic.
            if (parts.size() > 1 && i == parts.size() - 1)
                f.italic = true;
            cy += 3;
            // A right-aligned part ends one "H" width before the edge. Any other part starts one
            // "H" width after it.
            const long long cx = rightAligned ? edge - width(f, parts[i] + QLatin1Char('H'))
                                              : edge + width(f, QStringLiteral("H"));
            text(cx, cy, parts[i], f);
            // Each part takes 3 + lineStep, for example 3 + 24 = 27.
            cy += lineStep();
        }
        return cy;
    }

    void output(const QString &s)
    {
        if (isBlank(s)) {
            // A blank line draws nothing and only moves down by 5.
            y += 5;
        } else if (s.contains(QLatin1Char('\r'))) {
            y = multiLine(s, x, y);
        } else {
            drawAligned(s);
            y += height();
        }
        x = left;
    }

    // Where a too wide line is broken: after its last blank, comma or point that fits, else
    // before the last character that fits; never before the first character. -1: no break.
    int breakPosition(const QString &part, long long avail) const
    {
        if (part.size() < 2)
            return -1;
        // Longest prefix narrower than avail (widths grow with the prefix).
        int lo = 0, hi = part.size();
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (width(part.left(mid)) < avail)
                lo = mid;
            else
                hi = mid - 1;
        }
        // At least one character always counts as fitting, so every break moves forward.
        const int fits = std::max(lo, 1);
        int at = -1;
        // For "ab, cd" with 4 characters fitting, the blank at index 3 gives a break at 4, which
        // yields "ab, " and "cd". With no separator and 3 characters fitting, the break is at 2.
        for (int i = fits - 1; i >= 0 && at < 0; --i) {
            const QChar c = part[i];
            if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('.'))
                at = i + 1;
        }
        if (at < 0)
            at = std::max(fits - 1, 1);
        // A break at or past the end means no break.
        return at < part.size() ? at : -1;
    }

    // Text with line breaks from the current x; returns the y below it. Cut at the page's foot.
    long long multiLine(QString s, long long mx, long long my)
    {
        s.remove(QLatin1Char('\n'));
        const int h = height();
        const long long hWidth = width(QStringLiteral("H"));
        // Text stops two text heights above the bottom. Each line starts one "H" width right of mx
        // and may use the width up to right minus two "H" widths.
        const long long limit = bottom - 2LL * h;
        const long long avail = right - mx - 2 * hWidth;
        while (my <= limit) {
            const int cr = s.indexOf(QLatin1Char('\r'));
            if (cr < 0)
                break;
            const QString part = s.left(cr);
            // When a break is found, a CR is inserted and the loop checks the shorter part again.
            // A too-wide part with no break is printed as it is.
            if (width(part) > avail) {
                const int at = breakPosition(part, avail);
                if (at > 0) {
                    s.insert(at, QLatin1Char('\r'));
                    continue;
                }
            }
            s.remove(0, cr + 1);
            my += 3;
            text(mx + hWidth, my, part, font);
            my += lineStep();
        }
        // Once past the limit, the rest of the text is dropped.
        if (my > limit)
            return my;
        my += 3;
        // This prints the text after the last CR.
        text(mx + hWidth, my, s, font);
        return my + lineStep();
    }
};

} // namespace

std::vector<TemplateOp> LayoutTemplate(const QStringList &lines, const TemplateValues &values,
                                       const QRect &page, int scale, const TemplateMetrics &metrics)
{
    return Layout(values, page, scale, metrics).run(lines);
}

QStringList DecodeTemplate(const QByteArray &bytes)
{
    QString text = Cp1250ToUnicode(bytes);
    // CR LF is replaced before a lone CR, so "a\r\nb" gives two lines, not three.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" gives ["a", "b"], while "a\n\n" gives ["a", ""].
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

QFont TemplateQFont(const TemplateFont &f, int logPixelsY)
{
    QFont q(f.name);
    // Pixels are points × dpi / 72: 8 pt at 96 dpi gives 10.67, rounded to 11 px, and at 600 dpi
    // it gives 67 px. A resolution below 1 counts as 1.
    q.setPixelSize(std::max(1, int(std::lround(f.size * std::max(logPixelsY, 1) / 72.0))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeout);
    return q;
}

PainterTemplateMetrics::PainterTemplateMetrics(QPaintDevice *device, int logPixelsY)
    : device(device), dpiY(logPixelsY)
{
}

const QFontMetrics &PainterTemplateMetrics::metricsOf(const TemplateFont &font) const
{
    // The cache holds only the last font, so switching between two fonts rebuilds the metrics each
    // time.
    if (!cached || font != cachedFont) {
        cached.emplace(TemplateQFont(font, dpiY), device);
        cachedFont = font;
    }
    return *cached;
}

int PainterTemplateMetrics::TextWidth(const TemplateFont &font, const QString &text) const
{
    return metricsOf(font).horizontalAdvance(text);
}

int PainterTemplateMetrics::TextHeight(const TemplateFont &font) const
{
    return metricsOf(font).height();
}

void PaintTemplateOps(QPainter &painter, int logPixelsY, const std::vector<TemplateOp> &ops)
{
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);
    bool fontSet = false;
    TemplateFont current;
    for (const TemplateOp &op : ops) {
        switch (op.kind) {
        case TemplateOp::Kind::Fill:
            painter.fillRect(QRect(op.p1, op.p2), Qt::white);
            break;
        case TemplateOp::Kind::Text:
            // The painter's font is set only when an operation's font differs from the last one
            // set.
            if (!fontSet || op.font != current) {
                painter.setFont(TemplateQFont(op.font, logPixelsY));
                current = op.font;
                fontSet = true;
            }
            painter.setPen(Qt::black);
            // p1 is the top-left corner of the text, while drawText expects the baseline, so the
            // font's ascent is added.
            painter.drawText(QPoint(op.p1.x(), op.p1.y() + painter.fontMetrics().ascent()), op.text);
            break;
        case TemplateOp::Kind::Line:
            painter.setPen(QPen(Qt::black, op.penWidth));
            painter.drawLine(op.p1, op.p2);
            break;
        case TemplateOp::Kind::Frame:
            painter.setPen(QPen(Qt::black, op.penWidth));
            // Normalising lets a frame whose p2 lies above or left of p1 draw the same outline.
            painter.drawRect(QRectF(QPointF(op.p1), QPointF(op.p2)).normalized());
            break;
        }
    }
    painter.restore();
}

void TemplateRenderer::SetTemplateCanvas(QPainter *painter, int logPixelsY)
{
    canvas = painter;
    dpiY = logPixelsY;
}

void TemplateRenderer::SetTemplatePage(const QRect &pageRect, int pageScale)
{
    page = pageRect;
    scale = pageScale;
}

void TemplateRenderer::PrintTemplateFile(const QString &path)
{
    // A missing file leaves lines and the canvas as they were, so the canvas is still set for a
    // later RenderTemplate.
    if (!QFileInfo::exists(path))
        return;
    const QByteArray bytes = ReadWholeFile(path, MaxTemplateSize, Res("soubor je pro šablonu tisku příliš velký"));
    lines = DecodeTemplate(bytes);
    RenderTemplate();
}

void TemplateRenderer::RenderTemplate()
{
    if (!canvas)
        return;
    QPainter *painter = canvas;
    // The canvas is cleared before painting, so each SetTemplateCanvas call allows one render.
    canvas = nullptr;
    const PainterTemplateMetrics metrics(painter->device(), dpiY);
    PaintTemplateOps(*painter, dpiY, LayoutTemplate(lines, Values, page, scale, metrics));
}
