#pragma once
// The communication object: the one way to a central unit. At the same time
//  - a small always-on-top progress window (status text, gauge, Stop button);
//  - the link (serial port through the port map, or TCP) bound to the protocol engine;
//  - the holder of the link settings, the packet statistics and the configuration mirror (the data
//    last read from the unit), which other parts of the program read directly;
//  - the owner of the communication log, the "Communication" and "Modem" settings and the modem.
//
// Everything runs on the user-interface thread. Operations are synchronous; every wait processes
// events, so the Stop button works and the window stays alive. An exchange started from an event
// handler while the object is waiting is refused with EUserInterrupt (it never interleaves).
// While the window is shown and Stop was pressed, the next wait raises EUserInterrupt.

#include "ProtocolEngine.h"
#include "Routines.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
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

class TfKomunikace : public QDialog {
    Q_OBJECT
public:
    // Start-up: probes the ports, reads the settings and the command-line switches (program
    // arguments without the program name), opens the communication log, makes the link.
    explicit TfKomunikace(const QStringList &arguments, QWidget *parent = nullptr);
    // Writes the communication settings back and closes the log.
    ~TfKomunikace() override;

private:
    ProtocolEngine engine;   // first: the fields below refer into it

public:
    // ------------------------------------------------------------ window
    QLabel *Label1 = nullptr;             // status text
    QProgressBar *Progressbar1 = nullptr; // percentage gauge
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;  // statistics captions (hidden)
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;  // statistics values (hidden)
    QPushButton *BitBtn1 = nullptr;       // "&Zastavit", hidden unless an operation shows it
    QFileDialog *SaveDialog1 = nullptr;   // save dialog with overwrite prompt
    QTimer *Timer1 = nullptr;             // modem idle timer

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
    bool ModemConnected = false;
    // Start-up probe of ports 1..32 (index = port): 1 present, 2 missing, 0 cannot be opened.
    std::array<uint8_t, 33> ComPortPresence{};

    // ------------------------------------------------------------ protocol state
    std::array<uint8_t, RequestFrame::MaxData> &RequestData = engine.RequestData;
    ReplyRecords &Reply = engine.Reply;
    int &PacketCount = engine.Stats.PacketCount;
    int &BadPacketCount = engine.Stats.BadPacketCount;
    std::array<int, 14> &StatusHistogram = engine.Stats.StatusHistogram;
    int &LastReceiveStatus = engine.Stats.LastReceiveStatus;
    const QByteArray &RxBuffer() const { return engine.rx().RxBuffer(); }
    qsizetype RxReadIndex() const { return engine.rx().RxReadIndex(); }
    bool LineErrorFlag() const { return engine.rx().lineErrorPending(); }
    int LineErrorCode() const { return engine.rx().LineErrorCode(); }

    bool StopRequested = false;
    bool Busy = false;                    // the window is shown
    int Progress = 0;
    bool CommLogEnabled = false;
    bool CommLogAppend = false;

    TModemTimings ModemTimes;

    // ------------------------------------------------------------ configuration mirror
    int32_t SerialNumber = 0;
    QString UnitName;
    int UnitType = 0;
    int MemoryFill = 0;
    bool CyclicMode = false;
    int MemoryCapacity = 0;
    std::array<uint8_t, 3> RecordPeriod{};   // BCD seconds, minutes, hours
    std::array<uint8_t, 6> UnitClock{};      // BCD s, m, h, d, mo, y
    TDateTime ClockOffset = 0;
    int FirmwareVersion = 0;
    std::array<bool, 16> Fitted{};
    std::array<uint8_t, 16> AdcType{};
    std::array<uint8_t, 16> ChannelInputType{};
    std::array<uint8_t, 16> ModuleInfo{};
    std::array<uint8_t, 16> DisplayDecimals{};
    std::array<QString, 16> ChannelNames, ChannelUnits, OnTexts, OffTexts;
    std::array<float, 16> RangeFrom{}, RangeTo{};
    std::array<float, 16> CalMeasured1{}, CalRequired1{}, CalMeasured2{}, CalRequired2{};
    std::array<uint8_t, 16> QuantityCodes{}, RawDecimals{}, Exponents{};
    std::array<float, 16> Slope{}, Offset{};
    std::array<bool, 16> AlarmActive1{}, AlarmActive2{}, AlarmUpward1{}, AlarmUpward2{};
    std::array<float, 16> AlarmLimit1{}, AlarmRelease1{}, AlarmLimit2{}, AlarmRelease2{};
    std::array<uint16_t, 16> RelayMask1{}, RelayMask2{};
    std::array<bool, 16> AcousticMask1{}, AcousticMask2{};
    uint8_t AcousticFlags = 0;
    std::array<uint16_t, 16> AlarmDelay1{}, AlarmDelay2{};

    // ------------------------------------------------------------ link
    // Opens serial port n (through the port map) at the speed bucket of baud; in TcpMode nothing is
    // opened. True when the port is open (or in TcpMode).
    bool OpenSerialPort(int port, int baud);
    // Purges both buffers, waits 100 ms, closes the port.
    void CloseSerialPort();
    bool SerialPortOpen() const;
    // Reopens ComPort/BaudRate (in Rs485Mode the adapter's, copied into ComPort/BaudRate) and
    // flushes; a speed outside the list becomes 1200, port 0 becomes 1. ECommError is swallowed.
    void OpenLink();
    // (Re)connects the socket to TcpHost:TcpPort; a first connection that fails shows
    // "Cannot connect to <host>:<port>".
    void TcpConnect();
    bool TcpConnected() const;
    void SetModemMode(bool on) { ModemMode = on; }

    // ------------------------------------------------------------ window
    void SetProgress(int percent);
    void ShowPacketStats();
    void ResetPacketStats();
    // Greys the main window's commands unless this window already did; hiding gives them back.
    void DisableMainControls();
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
    // Raises EUserInterrupt("Proces přerušen uživatelem!") when Stop was pressed while shown.
    void CheckStop();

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
    bool ReadSelfTest(int &supply, int &negative, int &battery);
    bool ReadChannelValues(std::array<double, 16> &values);
    bool ReadAlarmStates(std::array<bool, 16> &alarm1, std::array<bool, 16> &alarm2);
    void ReadInputModules(std::array<bool, 16> &fitted);
    bool TransmitAnalogPage(bool noRepeat, ReplyRecords &reply);
    bool TransmitBinaryPage(ReplyRecords &reply);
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

    // The command-line switches (arguments without the program name).
    void ApplySwitches(const QStringList &arguments);

signals:
    // The modem connection came up or went down (the main window shows its hang-up button).
    void modemConnectionChanged(bool connected);

public slots:
    void BitBtn1Click();
    void Comm1RxChar();
    void Comm2LineError(int code);
    void WSocket1DataAvailable();
    void Timer1Timer();
    void reject() override;               // Esc does not close the window
    // Showing clears the stop flag, sets Busy and greys the main window's commands; hiding (also
    // when already hidden) clears Busy and gives the commands back.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    class LinkAdapter;
    friend class LinkAdapter;
    class ExchangeGuard;

    // Processes events, blocking at most maxWaitMs for new ones; marks the object as waiting.
    void pumpEvents(uint32_t maxWaitMs);
    // Refuses an exchange started from an event handler while the object waits.
    void requireIdle() const;
    void readSettings();
    void writeSettings();
    void appendReceived(const QByteArray &bytes, bool log);
    // Modem dialogue pieces.
    enum class ModemAnswer { Ok, Error, None };
    ModemAnswer sendInitString();
    bool dial();
    void resetModemPort(int port);
    bool waitForText(const QList<QByteArray> &needles, uint32_t timeoutMs);
    void modemWrite(const QByteArray &text);
    void modemLog(const QByteArray &text);
    bool rxContains(const char *text) const;
    // 8 bytes of configuration memory into the scratch image.
    void readBlock(int address);
    bool kanalyRowTexts(QString &openText, QString &closedText) const;

    std::unique_ptr<LinkAdapter> adapter;
    std::unique_ptr<TSerialLink> serial;
    std::unique_ptr<TTcpLink> tcp;
    std::unique_ptr<TCommLog> commLog;
    std::unique_ptr<class QFile> modemLogFile;
    std::unique_ptr<class UnitConfigMemory> scratch;
    int waitDepth = 0;
    bool controlsGreyed = false;
};

// The single instance (nullptr until CreateKomunikace).
extern TfKomunikace *fKomunikace;

// Start-up ("Loading Comm"): creates the single instance with the program's arguments.
TfKomunikace *CreateKomunikace(const QStringList &arguments);
// Shut-down: writes the settings back, closes the log and frees the instance.
void FreeKomunikace();

// Shows the communication window with a status text for one operation and hides it again when
// the scope ends, also after an exception (the pattern of every unit command).
class TCommWindowScope {
public:
    TCommWindowScope(TfKomunikace &komunikace, const QString &status, bool stoppable = false);
    ~TCommWindowScope();
    TCommWindowScope(const TCommWindowScope &) = delete;
    TCommWindowScope &operator=(const TCommWindowScope &) = delete;

private:
    TfKomunikace &k;
    bool stoppable;
};
