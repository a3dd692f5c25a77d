#pragma once
// Loading the opened measured-data file into the graph window's two graphs: the analog samples
// (DATA) into the upper graph and the on/off records (DataBin) into the lower one, the on/off-only
// units' records as steps and the event units' records as pulses into the upper graph. One series
// per unbroken run of a channel's values; colours and second-axis flags are exchanged with
// kanalys in the direction ColoursFromDatabase gives.

#include "graph/GraphSurface.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class TDataUnit;
class TfNacitani;
class TxyGraph;

// The per-channel state of the graph window. Every channel array has 256 entries indexed from 1
// (entry 0 unused); only the first ChannelCount rows of kanalys are read.
struct GraphChannelState {
    static constexpr int MaxChannels = 256;
    template <typename T>
    using PerChannel = std::array<T, MaxChannels + 1>;

    int ChannelCount = 16;
    PerChannel<qint16> AnalogIndex{};      // channel row k -> analog number (0: none)
    PerChannel<qint16> BinaryIndex{};      // channel row k -> on/off number (0: none)
    int AnalogCount = 0;
    int BinaryCount = 0;
    PerChannel<std::vector<int>> SeriesLists;        // analog number -> its series numbers
    PerChannel<std::vector<int>> BinarySeriesLists;  // on/off number -> its series numbers
    PerChannel<bool> ChannelShown{};       // analog number: drawn (GRAF)
    PerChannel<bool> SecondAxis{};         // analog number: on the second Y axis (OSA2)
    PerChannel<TColor> AnalogColours{};    // analog number: line colour (BARVA)
    PerChannel<TColor> BinaryColours{};    // on/off number: line colour (BARVA)
    // True: colours and second-axis flags are read from kanalys; false: they are written into it.
    bool ColoursFromDatabase = false;
    bool HasAnalog = false;
    bool HasBinary = false;
    double DataXMin = 0, DataXMax = 0;     // X range of all loaded data
    double DataYMin = 0, DataYMax = 0;     // Y range of the analog series
    double BinXMin = 0, BinXMax = 0;       // X range of the on/off series
    bool AnySecondAxis = false;
    // One line per on/off number: name + "\\" + ON text + "||" + OFF text.
    QStringList HintList;

    // Both colour arrays from the default channel colours (entry i: colour ((i - 1) mod 16) + 1).
    void SetDefaultColours();
};

// What the loading decides about the window around the graphs; the window applies it afterwards.
struct GraphWindowLayout {
    QString Caption;                     // "Graf:  " + unit name + "   " + file name
    bool Panel1Visible = true;           // the analog graph's panel
    bool Panel2Visible = true;           // the on/off graph's panel
    // On/off-only units: the upper panel fills the client area, the lower panel and the splitter
    // are hidden.
    bool BinaryOnly = false;
    bool BinaryColoursItemVisible = false;   // "Přiřazení barev" of the on/off graph's menu
};

// Inputs of one loading. The tables are those of the data module: zazn_pars, kanalys, DATA,
// DataBin. Progress goes to loading (else to the loading window fNacitani when it exists) every
// 1024 rows, with the stop check.
struct GraphLoadContext {
    TxyGraph *xyGraph1 = nullptr;
    TxyGraph *xyGraph2 = nullptr;
    GraphChannelState *State = nullptr;
    TDataUnit *Data = nullptr;
    TfNacitani *Loading = nullptr;
    GraphWindowLayout Layout;            // filled by the loading
};

// Fills both graphs and the state. Raises what the tables raise, EKxError for event data without
// their columns, and EUserInterrupt on a stop request. The filters and current rows of DATA, DataBin
// and kanalys are as before afterwards, also after a failure.
void LoadGraphData(GraphLoadContext &context);

// The parts, for tests and the window (the same context; LoadGraphData runs the right ones).
void LoadAnalogSeries(GraphLoadContext &context);
void LoadBinarySeries(GraphLoadContext &context);
void LoadBinaryOnlySeries(GraphLoadContext &context);
void LoadEventSeries(GraphLoadContext &context);

// The time offset (ms) of row k (0-based) of a run of n on/off rows with one time: (1000 div n - 10)
// ms apart while that is at least 1 ms; longer runs are spread evenly over the second.
double EqualTimeOffsetMs(int k, int n);
// The number at the start of an event length text: the trimmed text up to its first blank (the
// whole text when it has none) read as an integer (0 when it is none), at most 999.
int EventLengthMs(const QString &delka);
