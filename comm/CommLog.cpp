/*
 * Writes the communication log and its optional download copy. Every entry goes through put, which
 * writes it to each file that is open and closes any file whose write or flush fails. openPrivate
 * opens either file readable by the owner only, and returns false instead of passing on the file
 * error. The request, reception and failure entries build their text around timeText. Both files
 * are closed again by the destructor.
 */
#include "comm/CommLog.h"
#include "core/OwnerOnly.h"
#include "core/RegularFile.h"

#include <QDateTime>

TCommLog::~TCommLog()
{
    close();
    closeCopy();
}

// Closing a file that is already open first lets the same member be reopened at another path.
bool TCommLog::openPrivate(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    if (file.isOpen())
        file.close();
    file.setFileName(path);
    try {
        OpenOwnerOnly(file, mode);
    } catch (const EFileError &) {
        return false;   // the logs are left out silently
    }
    return true;
}

bool TCommLog::open(const QString &path, bool append)
{
    const QIODevice::OpenMode mode =
        append ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!openPrivate(main, path, mode))
        return false;
    // The separator is written only after the open succeeded. The result is read from
    // main.isOpen() because a failing first write has already closed the file again.
    if (append)
        put("\n\n\n");
    return main.isOpen();
}

void TCommLog::close()
{
    if (main.isOpen())
        main.close();
}

bool TCommLog::openCopy(const QString &path)
{
    return openPrivate(copy, path, QIODevice::WriteOnly | QIODevice::Truncate);
}

void TCommLog::closeCopy()
{
    if (copy.isOpen())
        copy.close();
}

QString TCommLog::timeText(TDateTime now)
{
    return DateTimeToQt(now).time().toString(QStringLiteral("hh:mm:ss:zzz"));
}

void TCommLog::logRequest(const QByteArray &frameText, TDateTime now)
{
    put("\n\n" + timeText(now).toLatin1() + " W" + frameText);
}

void TCommLog::logReceived(const QByteArray &text, TDateTime now)
{
    if (text.isEmpty())
        return;
    QByteArray out;
    out.reserve(text.size() + 32);
    for (char c : text) {
        // Each colon is replaced by a new line and a time prefix ending in "R:". For example
        // "ab:cd" becomes "ab", a line end, "hh:mm:ss:zzz R:" and then "cd".
        if (c == ':')
            out += "\n" + timeText(now).toLatin1() + " R:";
        else
            out += c;
    }
    put(out);
}

void TCommLog::logFailure(int status, TDateTime now)
{
    put("ex" + QByteArray::number(status) + "_" + timeText(now).toLatin1() + "_xe");
}

void TCommLog::logText(const QString &text)
{
    put(text.toUtf8());
}

void TCommLog::put(const QByteArray &bytes)
{
    for (QFile *f : {&main, &copy}) {
        if (!f->isOpen())
            continue;
        // A short write counts as a failure just as a failed flush does. Flushing after each entry
        // keeps the file complete up to the last entry written.
        const bool ok = f->write(bytes) == bytes.size() && f->flush();
        if (!ok)
            f->close();   // the log that failed is off from here on
    }
}
