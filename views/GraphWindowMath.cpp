/*
 * Stateless helpers of the graph window. Scroll bars map a view [min, max] of a full range [a, b]
 * onto 0..10000 and back. The panel layout and the on/off panel height follow from pixel sizes.
 * Hover hints turn a Y level into an on/off line and its state text, and channel stepping cycles
 * over a shown-flag array used from index 1. Each bar geometry function has a matching Minimum
 * function that reads the view minimum back.
 */
#include "views/GraphWindowMath.h"

#include <algorithm>

#include "core/Routines.h"

#include <cmath>

namespace {

constexpr double BarRange = 10000.0;

// Rounding half to even, as the bars have always rounded; false when the value is no bar figure.
bool barRound(double v, int &out)
{
    // NaN, infinities and magnitudes above 2e9 would not fit an int, so they fail rather than
    // convert. nearbyint rounds half to even under the default rounding mode.
    if (!std::isfinite(v) || std::fabs(v) > 2e9)
        return false;
    out = int(std::nearbyint(v));
    return true;
}

bool barGeometry(double a, double b, double min, double max, bool vertical, TScrollGeometry &out)
{
    const double span = b - a;
    if (span == 0)
        return false;
    int page = 0;
    int offset = 0;
    // Example: a 0, b 100 and view 20..40 give page 2000 and offset 2000. A horizontal bar sits at
    // 2000 and a vertical one at 10000 - 2000 - 2000 = 6000. VerticalBarMinimum(0, 100, 2000,
    // 6000) gives 20 back.
    if (!barRound((max - min) * BarRange / span, page) || !barRound((min - a) * BarRange / span, offset)) {
        out = TScrollGeometry{};
        return true;
    }
    out.pageSize = page;
    out.position = vertical ? int(BarRange) - offset - page : offset;
    return true;
}

} // namespace

bool HorizontalBarGeometry(double a, double b, double min, double max, TScrollGeometry &out)
{
    return barGeometry(a, b, min, max, false, out);
}

bool VerticalBarGeometry(double a, double b, double min, double max, TScrollGeometry &out)
{
    return barGeometry(a, b, min, max, true, out);
}

double HorizontalBarMinimum(double a, double b, int position)
{
    return a + (b - a) * position / BarRange;
}

double VerticalBarMinimum(double a, double b, int pageSize, int position)
{
    return a + (b - a) * (BarRange - pageSize - position) / BarRange;
}

TGraphPanelLayout GraphPanelLayout(int w, int h, bool xBarShown, bool yBarsRoom)
{
    constexpr int Bar = 16;
    constexpr int YBarsRoom = 34;
    // Hidden bars give their room to the graph, and max keeps it at least 1 pixel. A 400 x 300
    // panel with both bars gives a 366 x 284 graph, the X bar at y 284 and the Y bars at x 366 and
    // 384. The bar rectangles are set even for hidden bars.
    const int graphWidth = std::max(1, yBarsRoom ? w - YBarsRoom : w);
    const int graphHeight = std::max(1, xBarShown ? h - Bar : h);
    TGraphPanelLayout l;
    l.graph = QRect(0, 0, graphWidth, graphHeight);
    l.xBar = QRect(0, h - Bar, graphWidth, Bar);
    l.yBar = QRect(w - YBarsRoom, 0, Bar, graphHeight);
    l.y2Bar = QRect(w - Bar, 0, Bar, graphHeight);
    return l;
}

int BinaryPanelHeight(bool hasAnalog, bool hasBinary, int binaryCount, int clientHeight, int current)
{
    if (!hasBinary)
        return current;
    if (!hasAnalog)
        return clientHeight - 5;
    const int wanted = 15 * binaryCount + 85;
    const int half = clientHeight / 2;
    return wanted > half ? half : wanted;
}

bool SplitHintLine(const QString &line, THintLine &out)
{
    const int pair = line.indexOf(QStringLiteral("\\\\"));
    if (pair < 0)
        return false;
    out.name = line.left(pair);
    const QString rest = line.mid(pair + 2);
    const int bars = rest.indexOf(QStringLiteral("||"));
    // Without "||" the whole rest becomes the ON text, and an OFF text left in out by an earlier
    // call is cleared. The OFF text is cut to 55 characters.
    if (bars < 0) {
        out.onText = rest;
        out.offText.clear();
    } else {
        out.onText = rest.left(bars);
        out.offText = rest.mid(bars + 2).left(55);
    }
    return true;
}

int HintLineForLevel(double y, int lineCount)
{
    if (!std::isfinite(y))
        return 0;
    double shifted = y;
    if (y - std::trunc(y) > 0.7)
        shifted = y + 0.31;
    const double whole = std::trunc(shifted);
    if (shifted - whole >= 0.35)
        return 0;
    const double n = std::nearbyint(whole);
    if (n < 1 || n > lineCount)
        return 0;
    return int(n);
}

QString BinaryStateText(double y, int n, const THintLine &line)
{
    if (n - 0.4 < y && y < n - 0.1)
        return line.offText;
    if (n + 0.1 < y && y < n + 0.4)
        return line.onText;
    return QString();
}

QString HintPrefix(bool tooltip, const QString &dateTimeText)
{
    return (tooltip ? QString() : QStringLiteral("|")) + QStringLiteral("X= ") + dateTimeText;
}

QString AnalogHintText(const QString &prefix, double y, bool secondAxis, double y2)
{
    QString hint = prefix + QStringLiteral("   Y= ") + FloatToStrWD(1, 3, y);
    if (secondAxis)
        hint += QStringLiteral("   Y2= ") + FloatToStrWD(1, 3, y2);
    return hint;
}

bool BinaryHintText(const QString &prefix, double y, const QStringList &lines, QString &hint)
{
    const int n = HintLineForLevel(y, int(lines.size()));
    THintLine line;
    if (n == 0 || !SplitHintLine(lines[n - 1], line))
        return false;
    const QString state = BinaryStateText(y, n, line);
    // With a state the hint reads, for example, "|X= t Pump  - ON": a blank on each side of the
    // name, then " - " and the state text.
    hint = prefix + QLatin1Char(' ') + line.name + QLatin1Char(' ');
    if (!state.isEmpty())
        hint += QStringLiteral(" - ") + state;
    return true;
}

int NextShownChannel(const TChannelArray<bool> &shown, int count, int current, bool &wrapped)
{
    wrapped = false;
    if (count < 1)
        return current;
    if (current < 1 || current > count)
        current = count;   // the search starts over at channel 1
    // The loop stops on a shown channel or back at start, so with none shown it returns the start,
    // for example count after an out-of-range current. count must stay within 256, the last index
    // of the array.
    const int start = current;
    do {
        ++current;
        if (current > count) {
            current = 1;
            wrapped = true;
        }
    } while (!shown[size_t(current)] && current != start);
    return current;
}

int PreviousShownChannel(const TChannelArray<bool> &shown, int count, int current)
{
    if (count < 1)
        return current;
    if (current < 1 || current > count)
        current = 1;
    const int start = current;
    do {
        --current;
        if (current < 1)
            current = count;
    } while (!shown[size_t(current)] && current != start);
    return current;
}

TChannelAlarms ChannelAlarmsFor(int typeAdc, double alarm1, double alarm2, bool above1, bool above2,
                                bool secondAxis, bool active1, bool active2)
{
    TChannelAlarms a;
    // A counter gets limits out of reach both ways (1e300 above, -1e300 below) and stays on the
    // first axis. An inactive alarm gets 1e300 when it watches above and -1e300 when below, so its
    // limit is never crossed.
    if (typeAdc == 6) {
        a.limit1 = 1e300;
        a.limit2 = -1e300;
        a.above1 = true;
        a.above2 = false;
        a.onSecondAxis = false;
        return a;
    }
    a.limit1 = active1 ? alarm1 : above1 ? 1e300 : -1e300;
    a.limit2 = active2 ? alarm2 : above2 ? 1e300 : -1e300;
    a.above1 = above1;
    a.above2 = above2;
    a.onSecondAxis = secondAxis;
    return a;
}

QString WithoutTrailingBlanks(const QString &s)
{
    qsizetype n = s.size();
    // Only spaces count as blanks; tabs and other white space stay.
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}
