#pragma once
// The measurement protocol: the opened file's header, the printed channels and the tables of the
// measured values and on/off events, laid out page by page on the print engine; or, in its
// statistics form, the statistics window's tables. The windows it reads (the measured-values
// window's alarm colouring, the statistics window) sit above this library and give what it reads
// through ProtocolInputs().

#include "core/Routines.h"

#include <QString>
#include <functional>
#include <vector>

class TPreviewPrinter;

// What the statistics protocol reads from the statistics window.
class TStatisticsProtocolSource {
public:
    virtual ~TStatisticsProtocolSource() = default;
    // The interval edits: start and end date with time.
    virtual TDateTime StatisticsStart() const = 0;
    virtual TDateTime StatisticsEnd() const = 0;
    // The on/off page is shown (else the analog page).
    virtual bool BinaryPageShown() const = 0;
    // The analog grid SGrid and the on/off grid BGrid: column 0 the labels, then one column per
    // channel; a cell outside the grid reads empty.
    virtual int AnalogColumnCount() const = 0;
    virtual QString AnalogCell(int column, int row) const = 0;
    virtual int BinaryColumnCount() const = 0;
    virtual QString BinaryCell(int column, int row) const = 0;
};

struct TProtocolInputs {
    // The measured-values window's alarm colouring as it acts (unset or false: off).
    std::function<bool()> AlarmColoring;
};
TProtocolInputs &ProtocolInputs();

// Lays the protocol out on engine (BeginDoc .. EndDoc; EndDoc also after a failure, which goes on
// to the caller). Table form: IsStatistics and StatisticsLayout false, over the data module's
// zazn_pars, kanalys (its TISK flags), the filtered DATA and DataBin and the date range. Statistics
// form: both true, over the statistics window's grids (statistics). Margins come from engine.TextOptions
// (millimetres); the table font and orientation from the confirmed table print settings.
// Every table column is as wide as the widest text it prints in the range, with a blank before it
// (and the alarm arrows' room after a value), at least its base width (nine characters for values).
// A page whose table head leaves no room for a row ends the document with EKxError.
// The layout shows its progress in the loading window (TPrintProgress), whose Stop ends it with
// EUserInterrupt.
void PrintMeasurementProtocol(TPreviewPrinter &engine, bool IsStatistics, bool StatisticsLayout,
                              const TStatisticsProtocolSource *statistics = nullptr);

// Column counts of the blocks a table of columns of the given widths is cut into, in column
// order: the first block holds the columns that fit in `firstRoom` (beside the date and time),
// every further one those that fit in `restRoom` (the statistics layout: `firstRoom`); never a
// column dropped. Throws EKxError when a remaining column fits in no further block.
std::vector<int> ProtocolBlocks(const std::vector<int> &widths, int firstRoom, int restRoom);
