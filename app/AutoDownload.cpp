#include "app/AutoDownload.h"

#include "app/ErrorLog.h"
#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/Routines.h"
#include "core/SystemError.h"
#include "comm/Komunikace.h"
#include "data/DataUnit.h"
#include "data/Table.h"
#include "print/DbfExport.h"
#include "tables/KXDBGrid.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <vector>

// -- the communication object as link ------------------------------------------------------------

bool KomunikaceAutoDownloadLink::busy() const { return k.Busy; }
bool KomunikaceAutoDownloadLink::modemMode() const { return k.ModemMode; }
bool KomunikaceAutoDownloadLink::rs485Mode() const { return k.Rs485Mode; }
bool KomunikaceAutoDownloadLink::modemConnected() const { return k.ModemConnected; }
void KomunikaceAutoDownloadLink::connectUnit() { k.ConnectUnit(); }
void KomunikaceAutoDownloadLink::connectUnitAuto() { k.ConnectUnitAuto(); }
int KomunikaceAutoDownloadLink::downloadData(QString &fileName) { return k.DownloadData(fileName, true); }
QString KomunikaceAutoDownloadLink::downloadFailure() const { return k.session().DownloadFailure; }
QStringList KomunikaceAutoDownloadLink::downloadNotes() const { return k.session().DownloadNotes; }
void KomunikaceAutoDownloadLink::modemHangUp() { k.ModemHangUp(false); }
void KomunikaceAutoDownloadLink::hideWindow() { k.hide(); }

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

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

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
        where = text("na telefonním čísle ") + clean(phone);
    else if (rs485Row)
        where = text("na adrese ") + clean(address);
    else
        where = text("na portu ") + clean(port);
    return clean(name).trimmed() + QLatin1Char(' ') + where;
}

void setRow(Table &t, bool active, int fails)
{
    t.edit();
    t.fieldByName(QStringLiteral("AKTIVNI")).setBoolean(active);
    t.fieldByName(QStringLiteral("FAILS")).setInteger(fails);
    t.post();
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
    return time + QStringLiteral("  ") + text("Data z ústředny ")
           + rowPlace(name, modem && !rs485, rs485, address, phone, port) + text(" byla úspěšně přenesena.");
}

QString AutoDownloadFailureLine(const QString &time, const QString &name, bool modemRow, bool rs485Row,
                                const QString &address, const QString &phone, const QString &port,
                                const QString &reason)
{
    const QString why = oneLine(reason);
    return time + QStringLiteral("  ") + text("Chyba při čtení dat z ústředny ")
           + rowPlace(name, modemRow, rs485Row, address, phone, port) + QLatin1Char('.')
           + (why.isEmpty() ? QString() : QLatin1Char(' ') + why);
}

QString AutoDownloadNoteLine(const QString &time, const QString &name, bool modemRow, bool rs485Row,
                             const QString &address, const QString &phone, const QString &port, const QString &note)
{
    return time + QStringLiteral("  ") + text("Po přenosu dat z ústředny ")
           + rowPlace(name, modemRow, rs485Row, address, phone, port) + QStringLiteral(": ") + oneLine(note);
}

// -- the passes -----------------------------------------------------------------------------------

TAutoDownload::TAutoDownload(QTimer &t, AutoReadSettings &schedule, QWidget *window)
    : QObject(nullptr), timer(t), sched(schedule), parentWindow(window)
{
    exportFile = [](const QString &dataFile) { ExportDataFileToDbf(dataFile, QString()); };
    showErrorLog = [this] { ShowErrorLogWindow(parentWindow); };
    showError = [this](const QString &message) { ShowError(message, parentWindow); };
    connect(&timer, &QTimer::timeout, this, &TAutoDownload::Timer1Timer);
}

AutoDownloadLink &TAutoDownload::theLink()
{
    if (link)
        return *link;
    if (!fKomunikace)
        throw EKxError(QStringLiteral("Komunikační objekt neexistuje."));
    if (!programLink || programKomunikace != fKomunikace) {
        programLink = std::make_unique<KomunikaceAutoDownloadLink>(*fKomunikace);
        programKomunikace = fKomunikace;
    }
    return *programLink;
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
    QFile f;
    // Created when missing; an existing log is never emptied.
    try {
        OpenRegularFile(f, path, QIODevice::WriteOnly | QIODevice::Append, FileUse::Write);
    } catch (const EFileError &e) {
        showError(e.message());
        return;
    }
    f.write((line + QStringLiteral("\r\n")).toUtf8());
    f.close();
    if (showErrorLog)
        showErrorLog();
}

bool TAutoDownload::askRetry(const QString &reason)
{
    // A reason of its own replaces the communication error (a full disk is no cable fault).
    const QString question = reason.isEmpty()
                                 ? text("Chyba komunikace při automatickém přenosu dat. Zkoušet přenos znovu?")
                                 : reason + QStringLiteral("\r\n") + text("Zkoušet přenos znovu?");
    return Prompts().message(PromptKind::Error, text("Chyba"), question, PbYes | PbNo, parentWindow) == PbYes;
}

void TAutoDownload::hangUpIfModem(AutoDownloadLink &l)
{
    if (l.modemMode())
        l.modemHangUp();
}

void TAutoDownload::Timer1Timer()
{
    // A tick while a pass or one of its questions is open starts nothing.
    if (running)
        return;
    if (!sched.Enabled) {
        timer.stop();
        return;
    }
    const bool due = AutoDownloadDue(sched, CurrentClock().now());
    if (!due && !sched.RetryPending)
        return;
    running = true;
    struct Done {
        bool &r;
        ~Done() { r = false; }
    } done{running};
    GuardedCall([&] {
        AutoDownloadLink &l = theLink();
        if (l.busy()) {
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
        Table *t = theUnits();
        if (t) {
            t->setFiltered(false);
            t->first();
        }
        if (!t || t->recordCount() == 0)
            emptyListPass();
        else
            unitListPass(due);
    });
}

void TAutoDownload::emptyListPass()
{
    AutoDownloadLink &l = theLink();
    struct Hide {
        AutoDownloadLink &l;
        ~Hide() { l.hideWindow(); }
    } hide{l};
    // The question comes with the communication window hidden: that window stays on top and would
    // cover it.
    try {
        l.connectUnit();
    } catch (const EKxError &e) {
        l.hideWindow();
        if (!askRetry())
            timer.stop();
        throw;
    }
    QString fileName;
    const int result = l.downloadData(fileName);
    for (const QString &note : l.downloadNotes())
        appendLog(now() + QStringLiteral("  ") + text("Po přenosu dat: ") + oneLine(note));
    if (result == 0 && sched.AutoExport)
        exportFile(fileName);
    if (result == -1) {
        l.hideWindow();
        if (!askRetry(l.downloadFailure()))
            timer.stop();
    }
}

void TAutoDownload::unitListPass(bool due)
{
    AutoDownloadLink &l = theLink();
    Table &t = *theUnits();
    const bool retryPass = !due;
    timer.stop();
    struct Restart {
        TAutoDownload &a;
        ~Restart()
        {
            a.timer.setInterval(a.sched.RetryPending ? AutoDownloadRetryMs : AutoDownloadTickMs);
            a.timer.start();
        }
    } restart{*this};

    try {
        if (l.modemMode() && l.modemConnected())
            l.modemHangUp();

        std::vector<Bookmark> rows;
        for (t.first(); !t.eof(); t.next())
            rows.push_back(t.bookmark());
        if (due)
            for (Bookmark b : rows) {
                t.gotoBookmark(b);
                setRow(t, false, 0);
            }

        // The units that failed in this pass, each with why.
        std::vector<std::pair<Bookmark, QString>> failedNow;
        auto rowLine = [&](auto line, const QString &extra) {
            return line(now(), field(t, "JMENO"), boolField(t, "MODEM"), boolField(t, "RS485"), field(t, "ADRESA"),
                        field(t, "TELEFON"), field(t, "COMMPARAMS"), extra);
        };
        for (Bookmark b : rows) {
            if (!t.bookmarkValid(b))
                continue;
            t.gotoBookmark(b);
            if (retryPass && !boolField(t, "AKTIVNI"))
                continue;
            if (!boolField(t, "AUTODOWNLOAD"))
                continue;
            try {
                l.connectUnitAuto();
            } catch (const EKxError &e) {
                t.gotoBookmark(b);
                countFailure(t, l.modemMode());
                failedNow.emplace_back(b, e.message());
                hangUpIfModem(l);
                l.hideWindow();
                continue;
            }
            QString fileName;
            QString why;
            int result;
            try {
                result = l.downloadData(fileName);
                if (result == -1)
                    why = l.downloadFailure();
            } catch (const EKxError &e) {
                result = -1;
                why = e.message();
            }
            t.gotoBookmark(b);
            for (const QString &note : l.downloadNotes())
                appendLog(rowLine(AutoDownloadNoteLine, note));
            if (result == 0 && sched.AutoExport)
                exportFile(fileName);   // a failure ends the pass
            if (result == -1) {
                countFailure(t, l.modemMode());
                failedNow.emplace_back(b, why);
            } else {
                setRow(t, false, intField(t, "FAILS"));
            }
            if (retryPass && result != -1)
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
        if (!retryPass)
            for (const auto &[b, why] : failedNow) {
                t.gotoBookmark(b);
                appendLog(rowLine(AutoDownloadFailureLine, why));
            }
        sched.RetryPending = failed;
    } catch (...) {
        try {
            hangUpIfModem(l);
            l.hideWindow();
        } catch (...) {
        }
        throw;
    }
}
