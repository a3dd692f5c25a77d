#pragma once
// The arithmetic of the graph window without widgets: scroll-bar geometry, the height of the on/off
// panel, hover hint texts and the stepping through the shown channels.

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>

// Channel arrays of the graph window: 256 entries used from index 1.
constexpr int GraphChannelSlots = 256;
template <typename T> using TChannelArray = std::array<T, GraphChannelSlots + 1>;

// A scroll bar over the range 0..10000: the slider's page size and position.
struct TScrollGeometry {
    int pageSize = 10000;
    int position = 0;
};

// Geometry of a bar over the full range [a, b] for the view [min, max]; false (out untouched)
// when b - a is 0. A failure of the arithmetic gives page size 10000 and position 0.
bool HorizontalBarGeometry(double a, double b, double min, double max, TScrollGeometry &out);
// A vertical bar counts its position from the top, so the view's top is at position 0.
bool VerticalBarGeometry(double a, double b, double min, double max, TScrollGeometry &out);
// The lowest value of the view a bar position stands for (x bars: minimum at position p).
double HorizontalBarMinimum(double a, double b, int position);
// Vertical bars: the minimum for a position, with the page size of the bar.
double VerticalBarMinimum(double a, double b, int pageSize, int position);

// Layout of a graph panel of w x h pixels: the graph, the X scroll bar along the bottom and the two
// Y scroll bars at the right (16 pixels each, the second Y bar at the very edge, 34 pixels kept
// for the two). The graph gives room only to bars that are shown, so an unzoomed graph fills its
// panel; yBarsRoom keeps the room of the Y bars also when they are hidden (the on/off graph
// keeps its X axis under the analog graph's).
struct TGraphPanelLayout {
    QRect graph;
    QRect xBar;
    QRect yBar;
    QRect y2Bar;
};
TGraphPanelLayout GraphPanelLayout(int w, int h, bool xBarShown, bool yBarsRoom);

// Height of the on/off panel after loading; current when nothing changes.
int BinaryPanelHeight(bool hasAnalog, bool hasBinary, int binaryCount, int clientHeight, int current);

// One line of the on/off hint list: name, two backslashes, ON text, "||", OFF text.
struct THintLine {
    QString name;
    QString onText;
    QString offText;   // at most 55 characters
};
// Splits at the first backslash pair and the first "||" after it; false when the pair is missing.
bool SplitHintLine(const QString &line, THintLine &out);
// The on/off line (1-based) a Y value of the on/off graph lies on, 0 for none.
int HintLineForLevel(double y, int lineCount);

// A channel text without the blanks that pad it to its field width (leading blanks stay).
QString WithoutTrailingBlanks(const QString &s);
// The state text of line n at level y: OFF just below the line, ON just above, else empty.
QString BinaryStateText(double y, int n, const THintLine &line);

// Hover texts; prefix is "|" while the tooltip switch is off, else empty.
QString HintPrefix(bool tooltip, const QString &dateTimeText);
QString AnalogHintText(const QString &prefix, double y, bool secondAxis, double y2);
// False when no line lies under y (the hint stays as it was).
bool BinaryHintText(const QString &prefix, double y, const QStringList &lines, QString &hint);

// The next (forward) or previous shown channel from current, cyclic over 1..count. Returns start
// again when no other is shown; wrapped tells whether the forward search passed the last channel.
int NextShownChannel(const TChannelArray<bool> &shown, int count, int current, bool &wrapped);
int PreviousShownChannel(const TChannelArray<bool> &shown, int count, int current);

// Alarm data of the single-channel view for one channel row.
struct TChannelAlarms {
    double limit1 = 0;
    double limit2 = 0;
    bool above1 = false;
    bool above2 = false;
    bool onSecondAxis = false;
};
// A counter channel (TYP_ADC 6) has no alarm zones, nor has an alarm that is not active (its
// limit moves out of every range in its own direction).
TChannelAlarms ChannelAlarmsFor(int typeAdc, double alarm1, double alarm2, bool above1, bool above2,
                                bool secondAxis, bool active1 = true, bool active2 = true);
