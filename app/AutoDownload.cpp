#include "app/AutoDownload.h"

#include "app/ErrorLog.h"
#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/Routines.h"
#include "core/ScopeExit.h"
#include "core/SystemError.h"
#include "commwin/Komunikace.h"
#include "data/Database.h"
#include "data/DataUnit.h"
#include "data/Table.h"
#include "print/DbfExport.h"
#include "tables/KXDBGrid.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// -- the communication object as link ------------------------------------------------------------

bool KomunikaceAutoDownloadLink::busy() const { return k.Busy; }
bool KomunikaceAutoDownloadLink::modemMode() const { return k.ModemMode; }
bool KomunikaceAutoDownloadLink::rs485Mode() const { return k.Rs485Mode; }
bool KomunikaceAutoDownloadLink::modemConnected() const { return k.ModemConnected; }
void KomunikaceAutoDownloadLink::connectUnit() { k.ConnectUnit(); }
void KomunikaceAutoDownloadLink::connectUnitAuto() { k.ConnectUnitAuto(); }
DownloadResult KomunikaceAutoDownloadLink::downloadData() { return k.DownloadData(true); }
void KomunikaceAutoDownloadLink::modemHangUp() { k.ModemHangUp(false); }
void KomunikaceAutoDownloadLink::hideWindow() { k.hide(); }
void KomunikaceAutoDownloadLink::passEnds()
{
    // A port left open would stay locked for other programs until the next pass, hours later; the
    // next command with a unit opens it again.
    if (!k.TcpMode && k.SerialPortOpen())
        k.CloseSerialPort();
}

// -- rules and texts ------------------------------------------------------------------------------

bool AutoDownloadDue(const AutoReadSettings &s, TDateTime now)
{
    const double today = std::floor(now);
    if (s.OnceDaily && s.Days[AutoReadWeekday(now)] && std::floor(s.Last) < today
        && now - today >= s.Time - 1e-9)
        return true;
    return s.Next <= now;
}

namespace {

// CR, LF and the other control characters of a unit-list text dropped.
QString clean(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control)
            out += c;
    return out;
}

QString field(Table &t, const char *name) { return t.fieldByName(QLatin1String(name)).asString(); }
bool boolField(Table &t, const char *name) { return t.fieldByName(QLatin1String(name)).asBoolean(); }
int intField(Table &t, const char *name) { return t.fieldByName(QLatin1String(name)).asInteger(); }

// A text of one or more lines on one line: the lines trimmed and joined by a blank.
QString oneLine(const QString &text)
{
    QStringList parts;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+"))))
        if (!line.trimmed().isEmpty())
            parts << clean(line).trimmed();
    return parts.join(QLatin1Char(' '));
}

// The unit as a log line names it: JMENO and where it is by the row's kind.
QString rowPlace(const QString &name, bool modemRow, bool rs485Row, const QString &address, const QString &phone,
                 const QString &port)
{
    QString where;
    if (modemRow)
        where = Res("na telefonním čísle ") + clean(phone);
    else if (rs485Row)
        where = Res("na adrese ") + clean(address);
    else
        where = Res("na portu ") + clean(port);
    return clean(name).trimmed() + QLatin1Char(' ') + where;
}

// The state of the unit list could not be stored (a full database disk): the pass cannot go on.
struct StateNotStored {
    QString why;
};

void setRow(Table &t, bool active, int fails)
{
    try {
        t.edit();
        t.fieldByName(QStringLiteral("AKTIVNI")).setBoolean(active);
        t.fieldByName(QStringLiteral("FAILS")).setInteger(fails);
        t.post();
    } catch (const EDatabaseError &e) {
        try {
            if (t.state() != TableState::Browse)
                t.cancel();
        } catch (const std::exception &) {
        }
        throw StateNotStored{e.message()};
    }
}

// A failed attempt of the current row, whatever failed: one more against its limit. A modem unit
// that has used its attempts rests until the next due pass; other units are retried.
void countFailure(Table &t, bool modemLink)
{
    const int fails = intField(t, "FAILS") + 1;
    setRow(t, modemLink ? fails < intField(t, "REDIALS") : true, fails);
}

} // namespace

QString AutoDownloadSuccessLine(const QString &time, const QString &name, bool rs485, bool modem,
                                const QString &address, const QString &phone, const QString &port)
{
    // By the link: an RS485 network before a modem.
    return time + QStringLiteral("  ") + Res("Data z ústředny ")
           + rowPlace(name, modem && !rs485, rs485, address, phone, port) + Res(" byla úspěšně přenesena.");
}

QString AutoDownloadFailureLine(const QString &time, const QString &name, bool modemRow, bool rs485Row,
                                const QString &address, const QString &phone, const QString &port,
                                const QString &reason)
{
    const QString why = oneLine(reason);
    return time + QStringLiteral("  ") + Res("Chyba při čtení dat z ústředny ")
           + rowPlace(name, modemRow, rs485Row, address, phone, port) + QLatin1Char('.')
           + (why.isEmpty() ? QString() : QLatin1Char(' ') + why);
}

QString AutoDownloadNoteLine(const QString &time, const QString &name, bool modemRow, bool rs485Row,
                             const QString &address, const QString &phone, const QString &port, const QString &note)
{
    return time + QStringLiteral("  ") + Res("Po přenosu dat z ústředny ")
           + rowPlace(name, modemRow, rs485Row, address, phone, port) + QStringLiteral(": ") + oneLine(note);
}

QString AutoDownloadLinkFailureLine(const QString &time, const QString &reason, bool communication)
{
    const QString why = oneLine(reason);
    return time + QStringLiteral("  ")
           + (communication ? Res("Chyba komunikace při automatickém přenosu dat.")
                            : Res("Chyba při automatickém přenosu dat."))
           + (why.isEmpty() ? QString() : QLatin1Char(' ') + why);
}

QString AutoDownloadLinkSuccessLine(const QString &time)
{
    return time + QStringLiteral("  ") + Res("Data z ústředny byla úspěšně přenesena.");
}

QString AutoDownloadBrokenPassLine(const QString &time, const QString &reason)
{
    return time + QStringLiteral("  ") + Res("Automatický přenos dat byl přerušen: ") + oneLine(reason)
           + QLatin1Char(' ') + Res("Další pokus proběhne za 5 minut.");
}

// -- the passes -----------------------------------------------------------------------------------

TAutoDownload::TAutoDownload(QTimer &t, AutoReadSettings &schedule, QWidget *window)
    : QObject(nullptr), timer(t), sched(schedule), parentWindow(window)
{
    exportFile = [](const QString &dataFile) { ExportDataFileToDbf(dataFile, QString()); };
    showErrorLog = [this] { ShowErrorLogWindow(parentWindow); };
    connect(&timer, &QTimer::timeout, this, &TAutoDownload::Timer1Timer);
}

AutoDownloadLink *TAutoDownload::theLink()
{
    if (link)
        return link;
    if (!fKomunikace)
        return nullptr;
    if (!programLink || programKomunikace != fKomunikace) {
        programLink = std::make_unique<KomunikaceAutoDownloadLink>(*fKomunikace);
        programKomunikace = fKomunikace;
    }
    return programLink.get();
}

Table *TAutoDownload::theUnits()
{
    if (units)
        return units;
    if (DataUnit && DataUnit->tUstredny && DataUnit->tUstredny->isOpen())
        return DataUnit->tUstredny;
    return nullptr;
}

QString TAutoDownload::now() const
{
    return DateTimeToQt(CurrentClock().now()).toString(KXShortDateFormat() + QLatin1Char(' ') + KXLongTimeFormat());
}

void TAutoDownload::Restart()
{
    timer.setInterval(AutoDownloadTickMs);
    timer.start();
}

void TAutoDownload::ComputeNextAutoRead()
{
    const TDateTime t = CurrentClock().now();
    sched.Last = t;
    if (const auto next = NextAutoReadTime(sched, t))
        sched.Next = *next;
    WriteAutoReadLastNext(ProgramSettings(), sched);
    sched.RetryPending = false;
}

void TAutoDownload::appendLog(const QString &line)
{
    const QString path = logPath.isEmpty() ? ErrorLogFilePath() : logPath;
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    try {
        // Created when missing; an existing log is never emptied.
        const int fd = OpenRegularDescriptor(path, FileUse::Write, O_WRONLY | O_CREAT | O_APPEND);
        const off_t before = ::lseek(fd, 0, SEEK_END);
        try {
            WriteAll(fd, path, bytes.constData(), bytes.size(), -1, FileUse::Write);
        } catch (const EFileError &) {
            // No half line stays behind.
            if (before >= 0 && ::ftruncate(fd, before) != 0) {
            }
            ::close(fd);
            throw;
        }
        if (::close(fd) != 0 && errno != EINTR)
            RaiseFileError(path, FileUse::Write, errno);
    } catch (const EFileError &e) {
        // Said without holding the program up: an unattended program goes on with its retries.
        Prompts().notice(PromptKind::Error, Res("Chyba"), e.message() + QLatin1Char('\n') + line, parentWindow);
        return;
    }
    if (showErrorLog)
        showErrorLog();
}

void TAutoDownload::hangUpIfModem(AutoDownloadLink &l)
{
    if (l.modemMode())
        l.modemHangUp();
}

void TAutoDownload::Timer1Timer()
{
    // A tick while a pass is running starts nothing.
    if (running)
        return;
    if (!sched.Enabled) {
        timer.stop();
        return;
    }
    const bool due = AutoDownloadDue(sched, CurrentClock().now());
    if (!due && !sched.RetryPending)
        return;
    // Before the communication object is made (it may still be saying why its link failed at
    // start) the pass waits for a later tick.
    AutoDownloadLink *l = theLink();
    if (!l)
        return;
    running = true;
    struct Done {
        bool &r;
        ~Done() { r = false; }
    } done{running};
    GuardedCall([&] {
        if (l->busy()) {
            timer.setInterval(AutoDownloadBusyMs);
            return;
        }
        timer.setInterval(AutoDownloadTickMs);
        if (closeLiveDisplay) {
            try {
                closeLiveDisplay();
                QApplication::processEvents();
            } catch (...) {
            }
        }
        if (due)
            ComputeNextAutoRead();
        struct Release {
            AutoDownloadLink &l;
            ~Release()
            {
                try {
                    l.passEnds();
                } catch (const std::exception &) {
                }
            }
        } release{*l};
        Table *t = theUnits();
        if (t) {
            t->setFiltered(false);
            t->first();
        }
        if (!t || t->recordCount() == 0)
            emptyListPass(due);
        else
            unitListPass(due);
    });
}

void TAutoDownload::restartTimer()
{
    timer.setInterval(sched.RetryPending ? AutoDownloadRetryMs : AutoDownloadTickMs);
    timer.start();
}

// The current link alone. A failure is one line of the log (in the pass after a success only)
// and a retry in five minutes, as for a unit of the list: nothing waits for an answer, so an
// unattended program goes on trying.
void TAutoDownload::emptyListPass(bool due)
{
    AutoDownloadLink &l = *theLink();
    const bool retryPass = !due && sched.RetryPending;
    timer.stop();
    const ScopeExit restart([this] { restartTimer(); });
    const ScopeExit hide([&l] { l.hideWindow(); });
    passBroken = false;
    QString why;
    bool communication = true;
    DownloadResult result;   // failed until a download returns
    try {
        l.connectUnit();
        result = l.downloadData();
        if (result.status == DownloadResult::Status::Failed) {
            why = result.failure;
            communication = why.isEmpty();
        }
    } catch (const ECommError &e) {
        why = e.message();
    } catch (const std::exception &e) {
        why = ExceptionText(e);
        communication = false;
    }
    l.hideWindow();
    for (const QString &note : result.notes)
        appendLog(now() + QStringLiteral("  ") + Res("Po přenosu dat: ") + oneLine(note));
    const bool failed = result.status == DownloadResult::Status::Failed;
    if (failed && !retryPass)
        appendLog(AutoDownloadLinkFailureLine(now(), why, communication));
    if (!failed && retryPass)
        appendLog(AutoDownloadLinkSuccessLine(now()));
    sched.RetryPending = failed;
    if (result.written() && sched.AutoExport)
        exportFile(result.fileName);   // a failure ends the pass, said by the application's error message
}

void TAutoDownload::unitListPass(bool due)
{
    AutoDownloadLink &l = *theLink();
    Table &t = *theUnits();
    // The pass after one that broke off reads the units as the due pass would have.
    const bool redo = !due && passBroken;
    const bool retryPass = !due && !redo;
    timer.stop();
    const ScopeExit restart([this] { restartTimer(); });
    if (due) {
        passBroken = false;
        brokenLineLogged = false;
        readBeforeBreak.clear();
        failureLogged.clear();
    }

    // The units that failed in this pass, each with why.
    std::vector<std::pair<Bookmark, QString>> failedNow;
    auto rowLine = [&](auto line, const QString &extra) {
        return line(now(), field(t, "JMENO"), boolField(t, "MODEM"), boolField(t, "RS485"), field(t, "ADRESA"),
                    field(t, "TELEFON"), field(t, "COMMPARAMS"), extra);
    };
    // Failure lines are written once per due pass (and by the pass that reads for it).
    auto logFailures = [&] {
        if (retryPass)
            return;
        for (const auto &[b, why] : failedNow)
            if (t.bookmarkValid(b)
                && std::find(failureLogged.begin(), failureLogged.end(), b) == failureLogged.end()) {
                t.gotoBookmark(b);
                appendLog(rowLine(AutoDownloadFailureLine, why));
                failureLogged.push_back(b);
            }
    };

    try {
        if (l.modemMode() && l.modemConnected())
            l.modemHangUp();

        std::vector<Bookmark> rows;
        for (t.first(); !t.eof(); t.next())
            rows.push_back(t.bookmark());
        if (due || redo)
            for (Bookmark b : rows) {
                t.gotoBookmark(b);
                setRow(t, false, 0);
            }

        for (Bookmark b : rows) {
            if (!t.bookmarkValid(b))
                continue;
            t.gotoBookmark(b);
            if (retryPass && !boolField(t, "AKTIVNI"))
                continue;
            if (!boolField(t, "AUTODOWNLOAD"))
                continue;
            if (redo && std::find(readBeforeBreak.begin(), readBeforeBreak.end(), b) != readBeforeBreak.end())
                continue;
            try {
                l.connectUnitAuto();
            } catch (const EKxError &e) {
                hangUpIfModem(l);
                l.hideWindow();
                t.gotoBookmark(b);
                failedNow.emplace_back(b, e.message());
                countFailure(t, l.modemMode());
                continue;
            }
            DownloadResult result;
            QString why;
            try {
                result = l.downloadData();
                if (result.status == DownloadResult::Status::Failed)
                    why = result.failure;
            } catch (const std::exception &e) {
                result = DownloadResult();
                why = ExceptionText(e);
            }
            t.gotoBookmark(b);
            for (const QString &note : result.notes)
                appendLog(rowLine(AutoDownloadNoteLine, note));
            if (result.written() && sched.AutoExport)
                exportFile(result.fileName);   // a failure ends the pass
            const bool failed = result.status == DownloadResult::Status::Failed;
            if (failed) {
                failedNow.emplace_back(b, why);
                countFailure(t, l.modemMode());
            } else {
                readBeforeBreak.push_back(b);
                setRow(t, false, intField(t, "FAILS"));
            }
            if (!due && !failed)
                appendLog(AutoDownloadSuccessLine(now(), field(t, "JMENO"), l.rs485Mode(), l.modemMode(),
                                                  field(t, "ADRESA"), field(t, "TELEFON"), field(t, "COMMPARAMS")));
            hangUpIfModem(l);
            l.hideWindow();
        }

        bool failed = false;
        for (Bookmark b : rows) {
            if (!t.bookmarkValid(b))
                continue;
            t.gotoBookmark(b);
            if (boolField(t, "AKTIVNI"))
                failed = true;
        }
        logFailures();
        sched.RetryPending = failed;
        passBroken = false;
        readBeforeBreak.clear();
        failureLogged.clear();
    } catch (const StateNotStored &e) {
        // A failed pass like any other: what was read stays read, the rest is tried again in five
        // minutes; one line says why, none more for the retries that end the same way.
        try {
            hangUpIfModem(l);
            l.hideWindow();
        } catch (...) {
        }
        logFailures();
        if (!brokenLineLogged)
            appendLog(AutoDownloadBrokenPassLine(now(), e.why));   // or shown, when the log fails too
        brokenLineLogged = true;
        passBroken = true;
        sched.RetryPending = true;
    } catch (...) {
        try {
            hangUpIfModem(l);
            l.hideWindow();
        } catch (...) {
        }
        throw;
    }
}
