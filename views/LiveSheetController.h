#pragma once
// The live spreadsheet of the live display: the "&Excel" button starts it (workbook choice, the
// sheet "KX" with the channel headers) and stops it; while it runs, every reading writes each
// value channel's cell B<channel> (the value, or "Error"). Column A holds the channel names and
// column C the units, one row per channel.

#include "views/LiveSheetBackend.h"

#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QPushButton;
class QWidget;
class UnitSession;

// What the headers need of a channel (index = channel - 1).
struct LiveSheetChannel {
    bool fitted = false;
    int adcType = 0;     // 1 to 4, 7, 8 analog, 5 on/off input, 6 counter, 0 none
    QString name;
    QString unit;
};
using LiveSheetChannels = std::array<LiveSheetChannel, 16>;

// The channels as the session last read them (Fitted, AdcType, ChannelNames, ChannelUnits).
LiveSheetChannels LiveSheetChannelsOf(const UnitSession &session);

class LiveSheetController {
public:
    using BackendFactory = std::function<std::unique_ptr<LiveSheetBackend>()>;

    // button: the display's "&Excel" button, whose caption follows the state; window: the display
    // (parent of the dialogs, brought to the front after the program is shown). Without a factory
    // the spreadsheet is LibreOffice Calc through the installed helper (CalcSheetBackend).
    LiveSheetController(QPushButton *button, QWidget *window, BackendFactory factory = {});
    ~LiveSheetController();   // disconnects, errors ignored
    LiveSheetController(const LiveSheetController &) = delete;
    LiveSheetController &operator=(const LiveSheetController &) = delete;

    // The "&Excel" button: stops logging when it is on, else runs the start (dialogs, sheet,
    // headers from the channels). Shows its own messages; never throws.
    void Button18Click(const LiveSheetChannels &channels);

    // One value channel's cell after a reading (channel index 0..15): "Error" when errorCode is
    // not 0, else the value as a number. Nothing while logging is off; failures are ignored.
    void WriteExcelValue(int channelIndex, int32_t errorCode, double value);

    bool ExcelLogging() const { return logging; }
    // Disconnects from the sheet, workbook and program (logging off); errors ignored.
    void Disconnect();

private:
    void start(const LiveSheetChannels &channels);
    void stop();
    void setCaption(const QString &caption);
    // Runs the workbook choice; false when no workbook was connected (message shown where due).
    bool chooseWorkbook();
    LiveSheetBackend *ensureBackend();

    QPointer<QPushButton> button;
    QPointer<QWidget> window;
    BackendFactory factory;
    std::unique_ptr<LiveSheetBackend> backend;
    bool logging = false;
    bool busy = false;   // a start is running (its waits process events)
};
