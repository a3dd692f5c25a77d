#pragma once
// The session with a central unit, apart from any window: the link (serial port through the port
// map, or TCP) bound to the protocol engine, the link settings and packet statistics, the
// communication log, the modem, and the unit's configuration as last read - held once, as the
// configuration memory image with typed accessors, beside the values the unit reports by command.
//
// Everything runs on the user-interface thread. Operations are synchronous; every wait processes
// events, so a Stop button works. An exchange started from an event handler while the session is
// waiting is refused with EUserInterrupt (it never interleaves). Progress, the status text, the
// Stop button and the few questions asked in the middle of an operation go through the monitor;
// without one, nothing is shown and nothing can be stopped.

#include "core/Routines.h"
#include "comm/DownloadResult.h"
#include "comm/ProtocolEngine.h"
#include "comm/UnitConfigMemory.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QFile;
class QTimer;
class QWidget;
class TCommLog;
class TSerialLink;
class TTcpLink;

// The modem settings (section "Modem"); edited by the unit list.
struct TModem {
    bool TAPI = false;         // read (inverted), not used
    QString Port = QStringLiteral("COM1");
    int Speed = 115200;
    bool Tone = true;
    QString Number;
    QString InitString;
    bool IdleOff = true;       // hang up after IdleTime minutes without a frame
    int IdleTime = 5;          // minutes
};
extern TModem ModemSettings;
void ReadModemSettings();
void WriteModemSettings();

// The modem dialogue's waits in milliseconds (tests shrink them).
struct TModemTimings {
    uint32_t afterWrite = 100;        // after a command is written
    uint32_t initAnswer = 5000;       // answer to the initialisation string
    uint32_t resetBeforeClose = 200;  // port reset: before closing,
    uint32_t resetAfterClose = 1000;  //   after closing,
    uint32_t resetAfterOpen = 3000;   //   after opening again
    uint32_t dialAnswer = 60000;      // answer to the dial command
    uint32_t afterDial = 300;         // before the answer is judged
    uint32_t escapeGuard = 1500;      // silence before and after "+++"
    uint32_t escapeAnswer = 5000;     // "OK" after the escape
    uint32_t afterHangUp = 2000;      // after "ATH"
    int idleTick = 10000;             // idle timer interval
    int countdownTick = 1000;         // one second of the idle countdown window
};

// The error log "ErrorLog.txt" in DataDir (path set when the communication object is created).
extern QString ErrorLogFile;

class UnitSession;

// What a session shows and asks while it works. Every member has a default that shows nothing,
// never stops and declines every question, so a session without a window simply runs.
class UnitSessionMonitor {
public:
    virtual ~UnitSessionMonitor() = default;

    // The status text of the operation.
    virtual void status(const QString &) {}
    // The gauge, 0..100 (a value outside is clamped by the display).
    virtual void progress(int) {}
    // The packet statistics after a change.
    virtual void packetStats(const PacketStats &) {}
    // The operation comes into view (the main window's commands are greyed meanwhile) / leaves it.
    virtual void showWork() {}
    virtual void hideWork() {}
    // The Stop button of an operation that can be stopped.
    virtual void showStopButton(bool) {}
    // Stop was pressed since the last clearStop (or since the work came into view).
    virtual bool stopPressed() const { return false; }
    virtual void clearStop() {}
    // The work is in view, so a press of Stop ends the next wait; markBusy says so for an
    // operation that runs with the view hidden.
    virtual bool busy() const { return false; }
    virtual void markBusy() {}
    // The parent of the message boxes asked in the middle of an operation.
    virtual QWidget *dialogParent() { return nullptr; }
    // The unit to connect to, chosen by the user in the unit list; false when cancelled.
    virtual bool chooseUnit(UnitSession &) { return false; }
    // The name of the downloaded file, the dialog opened in folder with proposedName selected;
    // false when cancelled.
    virtual bool chooseSaveFile(const QString & /*folder*/, const QString & /*proposedName*/, QString & /*chosen*/)
    {
        return false;
    }
    // The idle modem line: true to hang up, false to keep it for another idle time.
    virtual bool confirmIdleHangUp(int /*countdownTickMs*/) { return true; }
    // The configuration image file (".cfg") a backup is saved to, the dialog opened in folder
    // with proposedName selected, asking before it overwrites a file; false when cancelled.
    virtual bool chooseConfigSaveFile(const QString & /*folder*/, const QString & /*proposedName*/,
                                      QString & /*chosen*/)
    {
        return false;
    }
};

// The fixed pauses of the configuration writes in milliseconds. They are part of the unit's
// protocol; like every wait of the session they go through the clock and process events.
struct TConfigWriteTimings {
    uint32_t beforeRestart = 300;          // calibration constants written, before the restart
    uint32_t beforeServiceCommand = 1300;  // after that restart, before command 0x1C
    uint32_t beforeErrorCodes = 500;       // before the unit's error codes are read
    uint32_t afterRestore = 1000;          // a restored image erased and restarted, before the second erase
};

class UnitSession : public QObject {
    Q_OBJECT
public:
    // Start-up: probes the ports, reads the settings and the command-line switches (program
    // arguments without the program name), opens the communication log, makes the link.
    explicit UnitSession(const QStringList &arguments, UnitSessionMonitor *monitor = nullptr,
                         QObject *parent = nullptr);
    // Writes the communication settings back and closes the log.
    ~UnitSession() override;

    // The monitor (a silent one when none was given).
    UnitSessionMonitor &monitor() const { return *mon; }
    void setMonitor(UnitSessionMonitor *monitor);

private:
    ProtocolEngine engine;   // first: the fields below refer into it

public:
    // ------------------------------------------------------------ link settings
    int ComPort = 1;
    int BaudRate = 1200;
    int AdapterComPort = 1;
    int AdapterBaudRate = 19200;
    bool &Rs485Mode = engine.Rs485Mode;
    bool &ModemMode = engine.ModemMode;
    bool DirectMode = false;
    bool &TcpMode = engine.TcpMode;
    QString TcpHost;
    QString TcpPort = QStringLiteral("10001");
    QString TcpServerSetting;             // registry TCPServer; not used
    bool ModemAllowed = false;
    bool RS485Allowed = false;
    bool AdapterAutoDirection = true;
    int Rs485TurnaroundMs = 10;
    bool &SpacePrefix = engine.SpacePrefix;
    uint8_t &AddressHigh = engine.AddressHigh;
    uint8_t &Rs485Address = engine.Rs485Address;
    bool &ModemConnected = engine.ModemConnected;
    // Start-up probe of ports 1..32 (index = port): 1 present, 2 missing, 0 cannot be opened.
    std::array<uint8_t, 33> ComPortPresence{};

    // ------------------------------------------------------------ protocol state
    std::array<uint8_t, RequestFrame::MaxData> &RequestData = engine.RequestData;
    ReplyRecords &Reply = engine.Reply;
    int &PacketCount = engine.Stats.PacketCount;
    int &BadPacketCount = engine.Stats.BadPacketCount;
    std::array<int, 14> &StatusHistogram = engine.Stats.StatusHistogram;
    int &LastReceiveStatus = engine.Stats.LastReceiveStatus;
    const PacketStats &Stats() const { return engine.Stats; }
    const QByteArray &RxBuffer() const { return engine.rx().RxBuffer(); }
    qsizetype RxReadIndex() const { return engine.rx().RxReadIndex(); }
    bool LineErrorFlag() const { return engine.rx().lineErrorPending(); }
    int LineErrorCode() const { return engine.rx().LineErrorCode(); }

    bool CommLogEnabled = false;
    bool CommLogAppend = false;

    TModemTimings ModemTimes;
    QTimer *Timer1 = nullptr;             // modem idle timer

    // ------------------------------------------------------------ the unit as last read
    // Values the unit reports by command (not kept in its configuration memory). Arrays have 16
    // entries, index = channel - 1.
    int32_t SerialNumber = 0;
    int MemoryFill = 0;
    std::array<uint8_t, 3> RecordPeriod{};   // BCD seconds, minutes, hours
    std::array<uint8_t, 6> UnitClock{};      // BCD s, m, h, d, mo, y
    TDateTime ClockOffset = 0;
    int FirmwareVersion = 0;
    std::array<bool, 16> Fitted{};
    std::array<uint8_t, 16> AdcType{};
    std::array<uint8_t, 16> ChannelInputType{};
    std::array<uint8_t, 16> ModuleInfo{};
    std::array<uint8_t, 16> DisplayDecimals{};
    std::array<QString, 16> OnTexts, OffTexts;          // on/off inputs; empty for other channels
    std::array<uint8_t, 16> RawDecimals{}, Exponents{};

    // The configuration memory as far as it was read (blocks never read are zero).
    const UnitConfigMemory &ConfigImage() const { return image; }
    // Its fields; i is the channel index 0..15.
    QString UnitName() const { return image.UnitName(); }
    int UnitType() const { return image.UnitType(); }
    bool CyclicMode() const { return image.CyclicMode(); }
    int MemoryCapacity() const { return image.MemoryCapacity(); }
    QString ChannelNames(int i) const { return image.ChannelName(i + 1); }
    // The unit text; empty for an on/off input.
    QString ChannelUnits(int i) const { return AdcType.at(size_t(i)) == 5 ? QString() : image.ChannelUnit(i + 1); }
    float RangeFrom(int i) const { return image.RangeFrom(i + 1); }
    float RangeTo(int i) const { return image.RangeTo(i + 1); }
    float CalMeasured1(int i) const { return image.CalMeasured1(i + 1); }
    float CalRequired1(int i) const { return image.CalRequired1(i + 1); }
    float CalMeasured2(int i) const { return image.CalMeasured2(i + 1); }
    float CalRequired2(int i) const { return image.CalRequired2(i + 1); }
    uint8_t QuantityCodes(int i) const { return image.QuantityCode(i + 1); }
    float Slope(int i) const { return image.Slope(i + 1); }
    float Offset(int i) const { return image.Offset(i + 1); }
    bool AlarmActive1(int i) const { return image.AlarmActive1(i + 1); }
    bool AlarmActive2(int i) const { return image.AlarmActive2(i + 1); }
    bool AlarmUpward1(int i) const { return image.AlarmUpward1(i + 1); }
    bool AlarmUpward2(int i) const { return image.AlarmUpward2(i + 1); }
    float AlarmLimit1(int i) const { return image.AlarmLimit1(i + 1); }
    float AlarmRelease1(int i) const { return image.AlarmRelease1(i + 1); }
    float AlarmLimit2(int i) const { return image.AlarmLimit2(i + 1); }
    float AlarmRelease2(int i) const { return image.AlarmRelease2(i + 1); }
    uint16_t RelayMask1(int i) const { return image.RelayMask1(i + 1); }
    uint16_t RelayMask2(int i) const { return image.RelayMask2(i + 1); }
    bool AcousticMask1(int i) const { return image.Acoustic1(i + 1); }
    bool AcousticMask2(int i) const { return image.Acoustic2(i + 1); }
    uint8_t AcousticFlags() const { return image.AcousticFlags(); }
    uint16_t AlarmDelay1(int i) const { return image.AlarmDelay1(i + 1); }
    uint16_t AlarmDelay2(int i) const { return image.AlarmDelay2(i + 1); }

    // ------------------------------------------------------------ link
    // Opens serial port n (through the port map) at the speed bucket of baud; in TcpMode nothing is
    // opened. True when the port is open (or in TcpMode).
    bool OpenSerialPort(int port, int baud);
    // Purges both buffers, waits 100 ms, closes the port.
    void CloseSerialPort();
    bool SerialPortOpen() const;
    // Takes the settings file as it stands now (a port mapping changed in it meanwhile), probes
    // again the ports whose mapping changed since they were probed, and closes the open port when
    // its number now maps to another device. Every connection starts so.
    void RefreshPortMapping();
    // Reopens ComPort/BaudRate (in Rs485Mode the adapter's, copied into ComPort/BaudRate) and
    // flushes; a speed outside the list becomes 1200, port 0 becomes 1. ECommError is swallowed.
    void OpenLink();
    // (Re)connects the socket to TcpHost:TcpPort. When the connection cannot be made:
    // "Nelze se připojit k <host>:<port>: <reason>." for the caller to show; else empty.
    QString TcpConnect();
    bool TcpConnected() const;
    void SetModemMode(bool on) { ModemMode = on; }

    // ------------------------------------------------------------ progress
    // The gauge and the statistics through the monitor, then pending events (errors swallowed).
    void SetProgress(int percent);
    void ShowPacketStats();
    void ResetPacketStats();
    [[noreturn]] static void RaiseCommError(const QString &message, int code);

    // ------------------------------------------------------------ protocol (the engine's)
    bool SendFrame(int length, const uint8_t *data, uint8_t type);
    int GetByte(uint32_t timeoutMs);     // character, ReplyParser::ByteTimeout or ByteLineError
    bool ReceiveReply(ReplyRecords &reply);
    bool ReceiveReply() { return ReceiveReply(Reply); }
    void PurgeInput();
    void FlushUntilQuiet();
    void Transact(int length, uint8_t type, ReplyRecords &reply, int errorCode, const QString &operation);
    void Transact(int length, uint8_t type, int errorCode, const QString &operation)
    {
        Transact(length, type, Reply, errorCode, operation);
    }
    bool ProbeUnit();
    // Memory write (command 0x0A) of 1..12 bytes; acknowledged by type 0x10; 1 + 8 attempts, then
    // ECommError "Chyba komunikace - proc <step> (Error: <code>) ". Returns true.
    bool WriteEeprom(int count, uint8_t addressHigh, uint8_t addressLow, const uint8_t *data,
                     const QString &stepName, int stepCode);
    // Waits ms milliseconds processing events; raises EUserInterrupt on Stop.
    void Wait(uint32_t ms);
    // Raises EUserInterrupt("Proces přerušen uživatelem!") when Stop was pressed while busy.
    void CheckStop();
    // Processes events, blocking at most maxWaitMs for new ones; marks the session as waiting.
    // Input on the serial port ends the block only once wakeBytes characters are there.
    void pumpEvents(uint32_t maxWaitMs, int wakeBytes = 1);
    // An exchange is waiting for the unit (an event handler must not start another one now).
    bool Waiting() const { return waitDepth > 0; }

    // ------------------------------------------------------------ communication log
    bool CommLogOpen() const;
    // Download copy of the log entries (created anew); closed by CloseDownloadLog.
    bool OpenDownloadLog(const QString &path);
    void CloseDownloadLog();
    // A free entry into the communication log and the download copy.
    void WriteLogEntry(const QString &text);

    // ------------------------------------------------------------ modem
    // Dials ModemSettings.Number (the current unit's phone number when the unit list has rows);
    // raises ECommError (code 1) with the modem's message, EUserInterrupt when the user declines.
    bool ModemConnect(bool automatic);
    // Ends the connection; false only when the user declined.
    bool ModemHangUp(bool ask);
    // Port number of ModemSettings.Port ("COM12" is 12; 1 when there is no number).
    static int ModemPortNumber();
    int ModemIdleTicks = 0;               // idle timer ticks since the last frame
    // The idle check of the modem line (every tick of Timer1).
    void Timer1Timer();

    // ------------------------------------------------------------ unit reads
    bool ReadEeprom(uint8_t addressHigh, uint8_t addressLow, uint8_t *destination);
    bool ReadClock(uint8_t *destination);          // 6 bytes
    bool ReadPeriod(uint8_t *destination);         // 3 bytes
    bool ReadExponents(uint8_t *destination);      // 16 bytes
    bool ReadDecimals(uint8_t *destination);       // 16 bytes
    bool ReadAdcTypes(uint8_t *destination);       // 16 bytes
    bool ReadErrorCodes(int *destination);         // 16 values
    bool ReadChannelStatus(uint8_t *destination);  // 16 bytes
    uint8_t ReadMemoryFill();
    // Supply, negative and battery voltage bytes, BCD-decoded; false (values untouched) when a byte
    // is not valid BCD.
    bool ReadSelfTest(int &supply, int &negative, int &battery);
    bool ReadChannelValues(std::array<double, 16> &values);
    bool ReadAlarmStates(std::array<bool, 16> &alarm1, std::array<bool, 16> &alarm2);
    void ReadInputModules(std::array<bool, 16> &fitted);
    bool TransmitAnalogPage(bool noRepeat, ReplyRecords &reply);
    bool TransmitBinaryPage(ReplyRecords &reply);
    // Readers of regions of the configuration memory: the blocks go into the image, and the values
    // are also copied into the arrays given.
    bool ReadChannelNames(std::array<QString, 16> &names);
    bool ReadChannelUnits(std::array<QString, 16> &units);
    bool ReadBinaryTexts();
    bool ReadRangeLimits(int which, std::array<float, 16> &values);
    bool ReadCalibrationPoints(int which, std::array<float, 16> &values);
    bool ReadChannelBlockFloats(int which, std::array<float, 16> &values);
    bool ReadQuantityCodes(std::array<uint8_t, 16> &codes);
    bool ReadAlarmFlags(std::array<bool, 16> &active1, std::array<bool, 16> &active2,
                        std::array<bool, 16> &upward1, std::array<bool, 16> &upward2);
    bool ReadAlarmLimits(std::array<float, 16> &limit1, std::array<float, 16> &release1,
                         std::array<float, 16> &limit2, std::array<float, 16> &release2);
    bool ReadAlarmDelays(std::array<uint16_t, 16> &delay1, std::array<uint16_t, 16> &delay2);
    bool ReadRelayMasks(std::array<uint16_t, 16> &mask1, std::array<uint16_t, 16> &mask2);
    bool ReadAcousticFlags(std::array<bool, 16> &acoustic1, uint8_t &globalFlags,
                           std::array<bool, 16> &acoustic2);
    // Writes the on/off state texts of the current Kanaly row into channel index 0..15.
    bool WriteBinaryNames(int channelIndex);
    // The same with the texts given (open state, closed state).
    bool WriteBinaryNames(int channelIndex, const QString &openText, const QString &closedText);

    // ============================================================ connection, identification,
    // reading the configuration (Connection.cpp, ConfigRead.cpp, UnitCommands.cpp)

    // Makes the link to the current unit-list row work: TCP, or the row's serial link with a search
    // over ports and speeds for a direct line (every port when the list is empty). port and speed
    // are the variables the search settles (ComPort and BaudRate); automatic asks nothing.
    // Raises ECommError("Spojení nebylo nalezeno.", 1), EUserInterrupt on Cancel or Stop; a
    // failure leaves the settings and the registry as they were.
    void EstablishConnection(int &port, int &speed, bool automatic);
    // Shows the work, connects, reads the serial number and narrows Kanaly and Zazn_par to the
    // unit. The work stays shown; on a failure it is hidden before the exception leaves.
    void ConnectUnit();
    void ConnectUnitAuto();              // the same without questions (automatic download)
    // Looks for a newly attached unit on every port and speed, as with an empty unit list.
    void SearchNewUnit();
    // Presence probe, then the unit's serial number, name (8 characters), RS485 address and CTS
    // mode; false when the unit does not answer (never raises).
    bool IdentifyUnit(QString &name, int32_t &serialNumber, uint8_t &rs485Address, uint8_t &ctsMode);
    // Unit-list checks of every row of one kind: name and serial updated, a missing unit reported.
    void TestRs485Units();
    void TestModemUnits();
    void TestRs232Units();
    // Unit-list searches: RS485 addresses 1 to 31, RS232 ports 1 to 32 at every speed.
    void FindRs485Units();
    void FindRs232Units();
    // Speed of a speed code: 1 9600, 2 19200, 3 57600, 7 115200, anything else 1200.
    static int SpeedFromCode(int code);

    // Identity, recording parameters, channel types, input modules and clock, Zazn_par and the
    // first columns of Kanaly (16 rows); keeps the current Ustredny row in step.
    void ReadRecordParams();
    // Channel names and units, firmware version; Kanaly rows as far as they exist.
    void ReadChannelDescriptions();
    // Names, units, state texts, decimals, counter and RS485 device settings; full: also ranges,
    // quantities, slopes, offsets and calibration points.
    void ReadChannelConfig(bool full);
    // Alarm flags, points and acoustic signalling; full: also relay masks and delays.
    void ReadAlarmConfig(bool full);
    QString ReadUnitName();              // the 8 characters at 0x004, unchanged
    // Firmware version byte (stored in FirmwareVersion), -1 when the unit does not acknowledge.
    int ReadFirmwareVersion();
    bool ReadVersionReply();             // command 0x20, up to 3 attempts; true when acknowledged
    bool PrepareBinaryRead();            // command 0x01, up to 3 attempts; true when acknowledged

    // Restart (command 0x06, up to 3 attempts); true when acknowledged.
    bool RestartUnit();
    // The unit's link settings; each raises ECommError when the write fails.
    bool WriteComSpeed(uint8_t code);                         // 0x013
    bool WriteRs485Address(uint8_t address, uint8_t ctsMode); // 0x016, 0x017
    bool WriteCtsMode(uint8_t ctsMode);                       // 0x017
    // ============================================================ end of the block

    // ============================================================ memory download and the unit
    // operations it ends with (Download.cpp, UnitErase.cpp)

    // What the download reads of the automatic-download settings; the application binds
    // AutoReadFlags to its schedule and AutoReadStampLast to the schedule's "Last". Unbound: all off.
    struct DownloadAutoReadFlags {
        bool Enabled = false;
        bool Clear = false;
        bool TimeSync = false;
        bool ClearCounters = false;
    };
    std::function<DownloadAutoReadFlags()> AutoReadFlags;
    std::function<void(TDateTime)> AutoReadStampLast;

    // Copies the connected unit's memory into a new measured-data file: start (memory fill,
    // firmware, probe, channel layout), file name, erase question, header, analog and event pages,
    // joining, then what the settings ask of the unit afterwards.
    // Raises ECommError and EUserInterrupt (Stop); a file that existed before is kept then.
    // The work stays shown; the caller hides it.
    DownloadResult DownloadData(bool automatic);
    // Pages expected at a fill of x percent of a memory of capacityKb (128 or 512) kB, computed as
    // the unit's makers did in extended precision: 100 % gives 488 and 2009; never negative.
    static int ExpectedPages(int x, int capacityKb);
    // Folder of the part files "syspart.bin", "anapart.bin", "binpart.bin" (with a slash); empty
    // means the per-user data folder. The files are recreated by each download, readable by the
    // user only, and never followed through a link planted in their place.
    QString PartFileFolder;
    QString DownloadPartFolder() const;

    // Clock set (command 0x12, six BCD bytes s, m, h, d, mo, y % 100); false when not acknowledged.
    bool WriteClock(const uint8_t *clock);
    // Erase of the measured data (command 0x08); true when acknowledged.
    bool EraseMemory();
    // Write of 1..12 bytes into the input-module memory of channel 0..15 (command 0x31); raises
    // ECommError naming the step when all attempts fail.
    bool WriteModule(int count, int channel, uint8_t moduleAddress, const uint8_t *data,
                     const QString &stepName, int stepCode);
    // Service command 0x1C (after calibration constants are written); 1 + 8 attempts; true when a
    // reply of type 0x1C arrives.
    bool ServiceCommand1C();
    // Erase after a confirmation (none when silent), then restart; the work is hidden afterwards.
    // False when the erase was sent and the unit did not acknowledge it; unless silent the user is
    // told so (EraseNotConfirmedText).
    bool EraseUnitMemory(bool silent);
    // Whether the unit's firmware (FirmwareVersion) clears its counter inputs: above 44.
    bool CanClearCounters() const { return FirmwareVersion > 44; }
    // Clears every counter input and erases; the number of counters cleared, -2 when declined,
    // 0 when the firmware cannot clear them (nothing done). The work is hidden afterwards. An erase the unit
    // did not acknowledge sets eraseConfirmed (when given) false and, unless silent, is told.
    int ClearCounters(bool silent, bool *eraseConfirmed = nullptr);
    // "The unit did not confirm the erase": its memory may still hold the data.
    static QString EraseNotConfirmedText();
    // Tells the user so in an error box, the work window hidden.
    void TellEraseNotConfirmed();
    // ============================================================ end of the download block

    // ============================================================ configuration writers and
    // backup (ConfigWrite.cpp, ConfigBackup.cpp)

    TConfigWriteTimings ConfigWriteTimes;
    // The period code of a PERIODA (fraction of a day): 0..19 for the listed periods, 19 for a day
    // or more, 0 for any other period.
    static int PeriodCode(TDateTime period);
    // From Zazn_par (first row): recording mode, recorded channels, period; then erase and restart.
    bool WriteRecordParams();
    // Zazn_par.JMENO_JEDNOTKY to 0x004, then restart.
    bool WriteUnitName();
    // Names, units (on/off inputs: state texts) of the 16 Kanaly rows, then the unit name.
    bool WriteChannelNames();
    // Alarm flags, points, relay masks, acoustic masks and delays of the 16 Kanaly rows.
    bool WriteAlarms();
    // Calibration points, slopes and offsets, decimals; restarts the unit and reads its error codes.
    // A channel whose two measured points are equal gets slope 1 and offset 0 after the message below.
    bool WriteUserConstants();
    // "Chyba přepočítacích konstant na kanále  n!" and a second line: the two measured points of the
    // channel are equal, so no slope and offset follow from them.
    static QString EqualMeasuredPointsMessage(int channel);
    // Counter modes and module filters (firmware above 44).
    bool WriteCounterModes();
    // RS485 device settings of the channels served by a device (firmware above 44).
    bool WriteSerialModule();
    // Zazn_par.MOD485BAUD to 0x018.
    bool WriteRs485ModuleBaud();
    // Zazn_par acoustic flags to 0x5D6.
    bool WriteAcoustics();
    // The erase that ends a configuration write: ECommError ("Erase memory") when not acknowledged,
    // so old records never stay under a new layout.
    void EraseAfterConfigWrite();
    // The restart that ends a configuration write; a restart the unit does not acknowledge is shown
    // as a warning. True when acknowledged.
    bool RestartAfterConfigWrite();

    // Backup of the whole configuration memory into a ".cfg" file chosen through the monitor, in
    // the unit's folder below DataFolder. All 256 blocks are read before the file is written
    // (temporary file and rename, so a failure keeps an older file). False when cancelled.
    bool SaveConfigFile();
    // Restore from a ".cfg" file: the file is read whole first (shorter than 2048 bytes: EKxError,
    // nothing sent; longer: its first 2048 bytes); a file of another unit is refused, or in service
    // mode written after a question. Then erase and restart twice. False when nothing was written.
    bool LoadConfigFile(const QString &fileName, bool service);
    // Connects and writes the numbered dump (base name with .000, .001, ...): the configuration
    // memory, then with modules the 16 input-module memories. Returns the file name. A folder
    // that cannot be made raises EKxError. The work is hidden afterwards.
    QString DumpEeproms(const QString &baseName, bool withModules);

    // The command-line switches (arguments without the program name).
    void ApplySwitches(const QStringList &arguments);

signals:
    // The modem connection came up or went down (the main window shows its hang-up button).
    void modemConnectionChanged(bool connected);

public slots:
    void Comm1RxChar();
    void Comm2LineError(int code);
    void WSocket1DataAvailable();

private:
    class LinkAdapter;
    friend class LinkAdapter;

    // Refuses an exchange started from an event handler while the session waits.
    void requireIdle() const;
    // Erase (command 0x08) and restart; false when the erase was not acknowledged, which is told
    // to the user unless silent.
    bool eraseAndRestart(bool silent);
    void readSettings();
    void writeSettings();
    void appendReceived(const QByteArray &bytes, bool log);
    // A modem result text while connected: the line is gone; the connection ends and a waiting
    // exchange raises ECommError at its next wait.
    void watchModemLine(const QByteArray &bytes);
    // The modem connection has ended by itself: not connected, idle timer off, signal sent.
    void modemLineGone();
    // The serial port went away and was closed: a modem connection on it has ended, a waiting
    // exchange raises ECommError at its next wait, and so does every exchange until the port is
    // opened again.
    void serialPortGone();
    // "Telefonické spojení s ústřednou bylo přerušeno!"
    static QString modemLineLostText();
    void raiseIfLineLost();
    // ECommError with the text, the unread input dropped.
    [[noreturn]] void raiseLineLost(const QString &text);
    // Modem dialogue pieces.
    enum class ModemAnswer { Ok, Error, None };
    ModemAnswer sendInitString();
    bool dial();
    void resetModemPort(int port);
    bool waitForText(const QList<QByteArray> &needles, uint32_t timeoutMs);
    void modemWrite(const QByteArray &text);
    void modemLog(const QByteArray &text);
    bool rxContains(const char *text) const;
    // 8 bytes of configuration memory into the image.
    void readBlock(int address);
    // count bytes of the image at address to the unit (WriteEeprom).
    void writeImageBytes(int address, int count, const QString &stepName, int stepCode);
    bool kanalyRowTexts(QString &openText, QString &closedText) const;

    // The memory download's phases (Download.cpp), on what one download shares.
    struct DownloadRun;
    // Busy, the Stop button shown unless automatic, the stop flag cleared.
    void beginDownload(DownloadRun &run);
    // Memory fill, firmware version and the probe page; false when the unit holds no data (told
    // unless automatic).
    bool probeForData(const DownloadRun &run);
    // Recording parameters, channel and alarm configuration (Stop tested around them), the channel
    // counts, the counters' multipliers and flags.
    void readChannelLayout(DownloadRun &run);
    // The target in the unit's folder, chosen through the save dialog unless automatic, its
    // extension settled; false when the dialog was cancelled.
    bool settleTargetFile(DownloadRun &run);
    // Whether the unit's memory is erased afterwards: the setting when automatic, else asked of a
    // user with the right.
    bool eraseWanted(const DownloadRun &run);
    void writeHeaderPart(DownloadRun &run);
    // Up to two attempts each, the second when fewer pages than expected came.
    void transferAnalogPages(DownloadRun &run);
    void transferEventPages(DownloadRun &run);
    void downloadProgress(int stored, int expected);
    // The part files joined into the target; false with the failure text, told unless automatic.
    bool joinParts(DownloadRun &run, QString &failure);
    // The clock set, the counters cleared or the memory erased as the settings ask; what was left
    // undone goes to notes.
    void eraseAfterDownload(const DownloadRun &run, QStringList &notes);
    // Stop button hidden, part files closed, the closing pause, the download's log closed.
    void endDownload(DownloadRun &run);
    // An entry of the communication log and the download's log, while the log is on.
    void logDownload(const QStringList &lines);

    UnitSessionMonitor *mon;
    UnitConfigMemory image;
    std::unique_ptr<LinkAdapter> adapter;
    std::unique_ptr<TSerialLink> serial;
    std::unique_ptr<TTcpLink> tcp;
    std::unique_ptr<TCommLog> commLog;
    std::unique_ptr<QFile> modemLogFile;
    int waitDepth = 0;
    int openPortNumber = 0;                  // the number the open serial port was opened as
    std::array<QString, 33> probedDevice;    // the device each port's presence was probed at
    QString openFailure;                     // why the last serial port did not open
    QByteArray modemTail;   // the end of the text received, for a result text split in two
    QString lineLostText;   // why the exchange that waits ends; empty while the line holds
    QString portGoneText;   // the serial port went away; empty once it is opened again
};
