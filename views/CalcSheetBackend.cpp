/*
 * Drives a spreadsheet helper process over its standard input and output, one compact JSON object
 * per line each way. startHelper launches the interpreter on the helper script, send stamps each
 * request with a fresh id, and readReplies splits the output into lines and matches them to the
 * one request that call is waiting for. call runs a local event loop until finishAwaited records
 * that request as done or failed, or until its timer ends the wait, so only one waited request is
 * in flight at a time. Cell writes share the id counter, but their replies are parsed and ignored.
 */
#include "views/CalcSheetBackend.h"

#include "core/AppEnv.h"
#include "core/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

namespace {

const char *const HelperName = "kx234-livesheet.py";

} // namespace

CalcSheetBackend::CalcSheetBackend() : CalcSheetBackend(Options()) {}

CalcSheetBackend::CalcSheetBackend(const Options &options) : opt(options)
{
    // An empty pipe name becomes the per-user default, so the attach request always names a pipe.
    if (opt.pipeName.isEmpty())
        opt.pipeName = DefaultPipeName();
}

CalcSheetBackend::~CalcSheetBackend()
{
    // No disconnect request is sent here: the helper is ended by closing its input, or killed.
    stopHelper();
}

QString CalcSheetBackend::DefaultPipeName()
{
    // The user id keeps users apart; uid 1000 gives kx234_livesheet_1000.
    return QStringLiteral("kx234_livesheet_%1").arg(uint(getuid()));
}

QString CalcSheetBackend::FindHelper()
{
    const QString name = QString::fromLatin1(HelperName);
    QStringList candidates;
    // Candidates are tried in order (ExeDir, the application folder, its ../share/kx234) and the
    // first regular file wins; the data-location lookup comes last and yields an empty string when
    // nothing is found.
    if (!ExeDir.isEmpty())
        candidates << QDir(ExeDir).filePath(name);
    const QString appDir = QCoreApplication::applicationDirPath();
    candidates << QDir(appDir).filePath(name) << QDir(appDir).filePath(QStringLiteral("../share/kx234/") + name);
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("kx234/") + name);
}

bool CalcSheetBackend::startHelper()
{
    // A running helper is reused; a dead one is cleaned up before a new start.
    if (proc && proc->state() == QProcess::Running)
        return true;
    stopHelper();
    const QString helper = opt.helper.isEmpty() ? FindHelper() : opt.helper;
    if (helper.isEmpty() || !QFileInfo(helper).isFile())
        return false;
    // The uno module belongs to the system's interpreter.
    QString python = opt.python;
    // /usr/bin is searched before PATH.
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return false;

    // Has no parent: this object owns it and deletes it in stopHelper.
    proc = new QProcess;
    proc->setProcessChannelMode(QProcess::SeparateChannels);
    proc->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(proc, &QProcess::readyReadStandardOutput, proc, [this] { readReplies(); });
    // A helper that exits while a step is awaited fails that step at once instead of leaving it to
    // the timeout.
    QObject::connect(proc, &QProcess::finished, proc, [this] {
        if (awaitedId != 0)
            finishAwaited(true);
    });
    // Started directly, without a shell; -I runs the interpreter isolated from PYTHON* environment
    // variables and the user's site-packages.
    proc->start(python, {QStringLiteral("-I"), helper});
    if (!proc->waitForStarted(5000)) {
        stopHelper();
        return false;
    }
    return true;
}

void CalcSheetBackend::stopHelper()
{
    if (!proc)
        return;
    // proc is cleared and the signals are cut before the waits, so readReplies and the finished
    // handler cannot act on a process being torn down.
    QProcess *p = proc;
    proc = nullptr;
    QObject::disconnect(p, nullptr, nullptr, nullptr);
    if (p->state() != QProcess::NotRunning) {
        p->closeWriteChannel();   // the helper ends at the end of its input
        if (!p->waitForFinished(2000)) {
            p->kill();
            p->waitForFinished(1000);
        }
    }
    delete p;
    // A partial line of the old process must not prefix the first reply of a new one.
    pending.clear();
    discardingLine = false;
}

void CalcSheetBackend::send(QJsonObject request)
{
    if (!proc || proc->state() != QProcess::Running)
        return;
    // A dropped request takes no id; if it came from call, that call waits out its timeout and
    // fails.
    if (proc->bytesToWrite() > MaxPendingWrite)
        return;   // the helper has stopped reading (Calc busy): the request is dropped
    // Stored as a JSON number (a double); ids stay exact up to 2^53.
    request.insert(QStringLiteral("id"), double(nextId++));
    QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact);
    line.append('\n');
    proc->write(line);
}

QJsonObject CalcSheetBackend::call(QJsonObject request, int timeoutMs)
{
    // Returns empty at once while another call waits, e.g. one started from an event handled in
    // the wait loop.
    if (!proc || proc->state() != QProcess::Running || awaitedId != 0)
        return {};
    // The id is read before send, which assigns nextId to the request and then increments it.
    const qint64 id = nextId;
    awaitedId = id;
    awaitedReply = QJsonObject();
    awaitedFailed = false;
    awaitedDone = false;
    send(std::move(request));

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // Catches output that has already arrived before the loop starts.
    readReplies();
    if (!awaitedDone) {
        waitLoop = &loop;
        loop.exec();
        waitLoop = nullptr;
    }
    // A timeout leaves awaitedDone false, so it counts as a failure like an error reply.
    const bool ok = awaitedDone && !awaitedFailed;
    QJsonObject reply = awaitedReply;
    // Clearing the id makes a late reply to a timed-out request match nothing.
    awaitedId = 0;
    awaitedDone = false;
    if (!ok)
        return {};
    return reply;
}

void CalcSheetBackend::finishAwaited(bool failed, const QJsonObject &reply)
{
    // The first outcome of a step wins; later lines cannot overwrite it.
    if (awaitedDone)
        return;
    awaitedDone = true;
    awaitedFailed = failed;
    awaitedReply = reply;
    if (waitLoop)
        waitLoop->quit();
}

void CalcSheetBackend::readReplies()
{
    if (!proc)
        return;
    const QByteArray chunk = proc->readAllStandardOutput();
    qsizetype start = 0;
    // Example: the chunk `{"id":3,"ok":true}\n{"id` parses the first line and leaves `{"id` in
    // pending for the next chunk.
    while (start < chunk.size()) {
        const qsizetype nl = chunk.indexOf('\n', start);
        const qsizetype end = nl < 0 ? chunk.size() : nl;
        if (!discardingLine) {
            pending.append(chunk.constData() + start, end - start);
            // Past 64 KiB, the rest of the line up to its newline is skipped and never parsed.
            if (pending.size() > MaxReplyLine) {
                pending.clear();
                discardingLine = true;
                if (awaitedId != 0)   // an over-long reply fails the step waited for
                    finishAwaited(true);
            }
        }
        if (nl < 0)
            break;
        start = nl + 1;
        if (discardingLine) {
            discardingLine = false;
            continue;
        }
        const QByteArray line = pending;
        pending.clear();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // A line that cannot be parsed has no readable id, so it fails the awaited step even if it
        // answered a cell write.
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            if (awaitedId != 0)
                finishAwaited(true);
            continue;
        }
        const QJsonObject reply = doc.object();
        // A missing id reads as -1 and never matches, since ids start at 1.
        if (awaitedId != 0 && qint64(reply.value(QStringLiteral("id")).toDouble(-1)) == awaitedId) {
            // Any reply without "ok": true fails the step.
            finishAwaited(reply.value(QStringLiteral("ok")).toBool(false) != true, reply);
        }
    }
}

bool CalcSheetBackend::attachOrStart()
{
    if (!startHelper())
        return false;
    // The helper takes the timeout in seconds: 20000 ms is sent as 20.0.
    QJsonObject request{{QStringLiteral("op"), QStringLiteral("attach")},
                        {QStringLiteral("pipe"), opt.pipeName},
                        {QStringLiteral("headless"), opt.headless},
                        {QStringLiteral("timeout"), opt.attachTimeoutMs / 1000.0}};
    if (!opt.profileDir.isEmpty())
        request.insert(QStringLiteral("profile"),
                       QUrl::fromLocalFile(QDir(opt.profileDir).absolutePath()).toString(QUrl::FullyEncoded));
    // The wait runs 10 s beyond the helper's own attach timeout, so the helper's failure reply can
    // still arrive.
    const QJsonObject reply = call(request, opt.attachTimeoutMs + 10000);
    // A failed attach stops the helper, so the next attachOrStart starts afresh.
    if (reply.isEmpty()) {
        stopHelper();
        return false;
    }
    const qint64 pid = qint64(reply.value(QStringLiteral("pid")).toDouble(0));
    // A missing or zero pid leaves the earlier value.
    if (pid > 0)
        officePid = pid;
    return true;
}

bool CalcSheetBackend::makeVisible()
{
    return !call({{QStringLiteral("op"), QStringLiteral("visible")}}, opt.stepTimeoutMs).isEmpty();
}

bool CalcSheetBackend::newWorkbook()
{
    return !call({{QStringLiteral("op"), QStringLiteral("new")}}, opt.stepTimeoutMs).isEmpty();
}

bool CalcSheetBackend::activeWorkbook()
{
    return !call({{QStringLiteral("op"), QStringLiteral("active")}}, opt.stepTimeoutMs).isEmpty();
}

bool CalcSheetBackend::openWorkbook(const QString &fileName)
{
    const QString name = fileName.trimmed();
    // Asked of Calc, a missing file would wait on a prompt of its own, and a pipe on its writer.
    if (!QFileInfo::exists(name) || !NotRegularFileReason(name).isEmpty())
        return false;
    // An absolute, percent-encoded file URL; opening gets twice the step timeout.
    const QString url = QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()).toString(QUrl::FullyEncoded);
    return !call({{QStringLiteral("op"), QStringLiteral("open")}, {QStringLiteral("url"), url}},
                 opt.stepTimeoutMs * 2)
                .isEmpty();
}

bool CalcSheetBackend::sheetByName(const QString &name)
{
    return !call({{QStringLiteral("op"), QStringLiteral("sheet")}, {QStringLiteral("name"), name}},
                 opt.stepTimeoutMs)
                .isEmpty();
}

bool CalcSheetBackend::addNamedSheet(const QString &name)
{
    return !call({{QStringLiteral("op"), QStringLiteral("addsheet")}, {QStringLiteral("name"), name}},
                 opt.stepTimeoutMs)
                .isEmpty();
}

void CalcSheetBackend::setCellText(const QString &cell, const QString &text)
{
    // Not awaited: a failed write goes unnoticed here.
    send({{QStringLiteral("op"), QStringLiteral("text")}, {QStringLiteral("cell"), cell},
          {QStringLiteral("text"), text}});
}

void CalcSheetBackend::setCellNumber(const QString &cell, double value)
{
    send({{QStringLiteral("op"), QStringLiteral("number")}, {QStringLiteral("cell"), cell},
          {QStringLiteral("value"), value}});
}

void CalcSheetBackend::disconnect()
{
    // The helper closes a Calc that took no workbook; that may take a few seconds.
    if (proc && proc->state() == QProcess::Running && awaitedId == 0)
        call({{QStringLiteral("op"), QStringLiteral("disconnect")}}, 6000);
    // Runs even when the disconnect step failed or was skipped.
    stopHelper();
}

QJsonObject CalcSheetBackend::readCell(const QString &cell)
{
    return call({{QStringLiteral("op"), QStringLiteral("read")}, {QStringLiteral("cell"), cell}},
                opt.stepTimeoutMs);
}

bool CalcSheetBackend::terminateOffice()
{
    return !call({{QStringLiteral("op"), QStringLiteral("terminate")}}, opt.stepTimeoutMs).isEmpty();
}
