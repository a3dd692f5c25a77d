#pragma once
// The automatic download: on each tick of the main window's Timer1 it decides whether a pass is
// due, downloads every unit of the unit list marked for it (or the current link when the list is
// empty), exports each new file to dBase when asked to, retries the failed units every five
// minutes, and writes one line per result into the error log.

#include "app/AutoReadSchedule.h"
#include "comm/DownloadResult.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QWidget;
class Table;
class TfKomunikace;

// What a pass needs of the communication object (the program's is TfKomunikace; tests script it).
class AutoDownloadLink {
public:
    virtual ~AutoDownloadLink() = default;
    virtual bool busy() const = 0;
    virtual bool modemMode() const = 0;
    virtual bool rs485Mode() const = 0;
    virtual bool modemConnected() const = 0;
    virtual void connectUnit() = 0;        // raises on failure
    virtual void connectUnitAuto() = 0;    // raises on failure
    // The automatic download; raises as the session does.
    virtual DownloadResult downloadData() = 0;
    virtual void modemHangUp() = 0;        // without the question
    virtual void hideWindow() = 0;
    // A pass has ended: the serial port it used is released.
    virtual void passEnds() {}
};

// The communication object as the link of the passes.
class KomunikaceAutoDownloadLink : public AutoDownloadLink {
public:
    explicit KomunikaceAutoDownloadLink(TfKomunikace &komunikace) : k(komunikace) {}
    bool busy() const override;
    bool modemMode() const override;
    bool rs485Mode() const override;
    bool modemConnected() const override;
    void connectUnit() override;
    void connectUnitAuto() override;
    DownloadResult downloadData() override;
    void modemHangUp() override;
    void hideWindow() override;
    void passEnds() override;

private:
    TfKomunikace &k;
};

// Timer intervals.
inline constexpr int AutoDownloadTickMs = 60000;
inline constexpr int AutoDownloadBusyMs = 330;
inline constexpr int AutoDownloadRetryMs = 300000;

// Whether a due pass is to run at now (the retry flag aside).
bool AutoDownloadDue(const AutoReadSettings &s, TDateTime now);

// Log lines (without the line end). time: the locale's short date and long time. A failure line
// ends with the reason when there is one, a note line tells what a download left undone; both
// name the unit by the row's kind. Line breaks in a reason or note become blanks.
QString AutoDownloadSuccessLine(const QString &time, const QString &name, bool rs485, bool modem,
                                const QString &address, const QString &phone, const QString &port);
QString AutoDownloadFailureLine(const QString &time, const QString &name, bool modemRow, bool rs485Row,
                                const QString &address, const QString &phone, const QString &port,
                                const QString &reason = QString());
QString AutoDownloadNoteLine(const QString &time, const QString &name, bool modemRow, bool rs485Row,
                             const QString &address, const QString &phone, const QString &port, const QString &note);
// The lines of a pass without a unit list (the current link): a failure with why, a success.
QString AutoDownloadLinkFailureLine(const QString &time, const QString &reason, bool communication);
QString AutoDownloadLinkSuccessLine(const QString &time);
// A pass that ended before its units were read because the state of the unit list could not be
// stored (a full database disk): why, and that it is tried again.
QString AutoDownloadBrokenPassLine(const QString &time, const QString &reason);

class TAutoDownload : public QObject {
    Q_OBJECT
public:
    // timer: the main window's Timer1 (its timeout is connected to Timer1Timer).
    TAutoDownload(QTimer &timer, AutoReadSettings &schedule, QWidget *window = nullptr);

    // The link of the passes (the program's communication object unless set).
    AutoDownloadLink *link = nullptr;
    // The unit list (the data module's Ustredny unless set).
    Table *units = nullptr;
    // The direct dBase export of a new file; raises on failure.
    std::function<void(const QString &dataFile)> exportFile;
    // Closes an open live display (nothing while there is none).
    std::function<void()> closeLiveDisplay;
    // The error log (ErrorLogFilePath() unless set) and its window.
    QString logPath;
    std::function<void()> showErrorLog;

    void Timer1Timer();
    // Last := now, Next := the next time; both written to the settings; the retry flag cleared.
    void ComputeNextAutoRead();
    // Starts the timer at 60000 ms (program start, options OK).
    void Restart();
    bool passRunning() const { return running; }

private:
    void emptyListPass(bool due);
    void unitListPass(bool due);
    // The next tick: in five minutes while a retry is pending, else in a minute.
    void restartTimer();
    // Appends the line to the error log by one write and shows the log; a line the log does not
    // take is shown with why, without holding the program up.
    void appendLog(const QString &line);
    void hangUpIfModem(AutoDownloadLink &l);
    // The link of the passes; nullptr while the program's communication object is not made yet.
    AutoDownloadLink *theLink();
    Table *theUnits();
    QString now() const;

    QTimer &timer;
    AutoReadSettings &sched;
    QWidget *parentWindow;
    bool running = false;
    // The last pass ended before its units were read (the state of the unit list could not be
    // stored): the retry reads them all as the due pass would, save those read before it ended.
    bool passBroken = false;
    // Its line has been written (or shown): the retries that end the same way add none.
    bool brokenLineLogged = false;
    std::vector<qint64> readBeforeBreak;
    // The units whose failure line the due pass has written (a pass that broke off wrote some).
    std::vector<qint64> failureLogged;
    std::unique_ptr<KomunikaceAutoDownloadLink> programLink;
    TfKomunikace *programKomunikace = nullptr;
};
