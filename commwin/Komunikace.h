#pragma once
// The communication object: the one way to a central unit, as the rest of the program sees it.
// A small always-on-top progress window (status text, gauge, Stop button) over the unit session
// (UnitSession.h), which owns the link, the protocol, the modem and the unit's configuration. The
// window shows the session's progress and answers its questions; the operations and the link
// settings are the session's, forwarded here for the callers.
//
// Showing the window clears the stop flag and greys the main window's commands; while it is shown
// and Stop was pressed, the session's next wait raises EUserInterrupt.

#include "comm/UnitSession.h"
#include "commwin/WorkWindow.h"

#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;

class TfKomunikace : public TWorkWindow, public UnitSessionMonitor {
    Q_OBJECT
public:
    // Start-up: the session (ports probed, settings and switches read, the link made), then the
    // window.
    explicit TfKomunikace(const QStringList &arguments, QWidget *parent = nullptr);
    ~TfKomunikace() override;

    UnitSession &session() { return *sess; }
    const UnitSession &session() const { return *sess; }

    // ------------------------------------------------------------ window
    QProgressBar *&Progressbar1 = Gauge;  // percentage gauge
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;  // statistics captions (hidden)
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;  // statistics values (hidden)
    QFileDialog *SaveDialog1 = nullptr;   // save dialog with overwrite prompt

    bool Busy = false;                    // the window is shown
    int Progress = 0;

private:
    // After the window's fields (the session reports to the window while it starts), before the
    // forwarding fields that refer into it.
    std::unique_ptr<UnitSession> sess;

public:
    QTimer *&Timer1 = sess->Timer1;       // modem idle timer (the session's)

    // ------------------------------------------------------------ the session's link settings
    int &ComPort = sess->ComPort;
    int &BaudRate = sess->BaudRate;
    int &AdapterComPort = sess->AdapterComPort;
    int &AdapterBaudRate = sess->AdapterBaudRate;
    bool &Rs485Mode = sess->Rs485Mode;
    bool &ModemMode = sess->ModemMode;
    bool &DirectMode = sess->DirectMode;
    bool &TcpMode = sess->TcpMode;
    bool &ModemAllowed = sess->ModemAllowed;
    bool &RS485Allowed = sess->RS485Allowed;
    uint8_t &Rs485Address = sess->Rs485Address;
    bool &ModemConnected = sess->ModemConnected;
    std::array<uint8_t, 33> &ComPortPresence = sess->ComPortPresence;
    bool &CommLogEnabled = sess->CommLogEnabled;
    TModemTimings &ModemTimes = sess->ModemTimes;
    int &ModemIdleTicks = sess->ModemIdleTicks;
    std::function<UnitSession::DownloadAutoReadFlags()> &AutoReadFlags = sess->AutoReadFlags;
    std::function<void(TDateTime)> &AutoReadStampLast = sess->AutoReadStampLast;
    using DownloadAutoReadFlags = UnitSession::DownloadAutoReadFlags;

    // ------------------------------------------------------------ the session's operations
    bool OpenSerialPort(int port, int baud) { return sess->OpenSerialPort(port, baud); }
    void CloseSerialPort() { sess->CloseSerialPort(); }
    bool SerialPortOpen() const { return sess->SerialPortOpen(); }
    void OpenLink() { sess->OpenLink(); }
    bool TcpConnected() const { return sess->TcpConnected(); }
    void SetModemMode(bool on) { sess->SetModemMode(on); }
    void SetProgress(int percent) { sess->SetProgress(percent); }
    bool ProbeUnit() { return sess->ProbeUnit(); }
    void ConnectUnit() { sess->ConnectUnit(); }
    void ConnectUnitAuto() { sess->ConnectUnitAuto(); }
    void SearchNewUnit() { sess->SearchNewUnit(); }
    bool IdentifyUnit(QString &name, int32_t &serialNumber, uint8_t &rs485Address, uint8_t &ctsMode)
    {
        return sess->IdentifyUnit(name, serialNumber, rs485Address, ctsMode);
    }
    void TestRs485Units() { sess->TestRs485Units(); }
    void TestModemUnits() { sess->TestModemUnits(); }
    void TestRs232Units() { sess->TestRs232Units(); }
    void FindRs485Units() { sess->FindRs485Units(); }
    void FindRs232Units() { sess->FindRs232Units(); }
    bool RestartUnit() { return sess->RestartUnit(); }
    bool WriteComSpeed(uint8_t code) { return sess->WriteComSpeed(code); }
    bool WriteRs485Address(uint8_t address, uint8_t ctsMode) { return sess->WriteRs485Address(address, ctsMode); }
    bool WriteCtsMode(uint8_t ctsMode) { return sess->WriteCtsMode(ctsMode); }
    bool ModemConnect(bool automatic) { return sess->ModemConnect(automatic); }
    bool ModemHangUp(bool ask) { return sess->ModemHangUp(ask); }
    DownloadResult DownloadData(bool automatic) { return sess->DownloadData(automatic); }
    QString DownloadPartFolder() const { return sess->DownloadPartFolder(); }
    void EraseUnitMemory(bool silent) { sess->EraseUnitMemory(silent); }
    bool EraseMemory() { return sess->EraseMemory(); }
    bool ServiceCommand1C() { return sess->ServiceCommand1C(); }
    void ReadInputModules(std::array<bool, 16> &fitted) { sess->ReadInputModules(fitted); }
    bool WriteEeprom(int count, uint8_t addressHigh, uint8_t addressLow, const uint8_t *data,
                     const QString &stepName, int stepCode)
    {
        return sess->WriteEeprom(count, addressHigh, addressLow, data, stepName, stepCode);
    }
    bool WriteModule(int count, int channel, uint8_t moduleAddress, const uint8_t *data, const QString &stepName,
                     int stepCode)
    {
        return sess->WriteModule(count, channel, moduleAddress, data, stepName, stepCode);
    }
    int ClearCounters(bool silent) { return sess->ClearCounters(silent); }
    bool WriteClock(const uint8_t *clock) { return sess->WriteClock(clock); }
    bool WriteRecordParams() { return sess->WriteRecordParams(); }
    bool WriteUnitName() { return sess->WriteUnitName(); }
    bool WriteChannelNames() { return sess->WriteChannelNames(); }
    bool WriteAlarms() { return sess->WriteAlarms(); }
    bool WriteUserConstants() { return sess->WriteUserConstants(); }
    bool WriteCounterModes() { return sess->WriteCounterModes(); }
    bool WriteSerialModule() { return sess->WriteSerialModule(); }
    bool WriteRs485ModuleBaud() { return sess->WriteRs485ModuleBaud(); }
    bool WriteAcoustics() { return sess->WriteAcoustics(); }
    void EraseAfterConfigWrite() { sess->EraseAfterConfigWrite(); }
    bool RestartAfterConfigWrite() { return sess->RestartAfterConfigWrite(); }
    bool SaveConfigFile() { return sess->SaveConfigFile(); }
    bool LoadConfigFile(const QString &fileName, bool service) { return sess->LoadConfigFile(fileName, service); }
    QString DumpEeproms(const QString &baseName, bool withModules) { return sess->DumpEeproms(baseName, withModules); }
    static int ExpectedPages(int x, int capacityKb) { return UnitSession::ExpectedPages(x, capacityKb); }
    [[noreturn]] static void RaiseCommError(const QString &message, int code)
    {
        UnitSession::RaiseCommError(message, code);
    }

    // ------------------------------------------------------------ the monitor
    void status(const QString &text) override;
    void progress(int percent) override;
    void packetStats(const PacketStats &stats) override;
    void showWork() override;
    void hideWork() override;
    void showStopButton(bool visible) override;
    bool stopPressed() const override { return StopRequested; }
    void clearStop() override { StopRequested = false; }
    bool busy() const override { return Busy; }
    void markBusy() override { Busy = true; }
    QWidget *dialogParent() override { return this; }
    bool chooseUnit(UnitSession &session) override;
    bool chooseSaveFile(const QString &folder, const QString &proposedName, QString &chosen) override;
    bool confirmIdleHangUp(int countdownTickMs) override;
    bool chooseConfigSaveFile(const QString &folder, const QString &proposedName, QString &chosen) override;

signals:
    // The modem connection came up or went down (the main window shows its hang-up button).
    void modemConnectionChanged(bool connected);

protected:
    // Showing also sets Busy and the progress to 0; hiding clears Busy.
    void showing() override;
    void hidden() override;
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
