#pragma once
// The communication log "aab.txt" (switch /L) and the copy of its entries into a download's
// ".log" file. Logs are created readable by the user only. A failing write never interrupts
// communication: the log that failed switches itself off.
//
// Entries: each request two line ends, "hh:mm:ss:zzz " and "W" with the frame as sent; received
// text: what precedes a ":" continues the current line, each ":" starts a line
// "hh:mm:ss:zzz R:" followed by the text up to the next ":"; a failed reception
// "ex<status>_hh:mm:ss:zzz_xe".

#include "core/Routines.h"

#include <QByteArray>
#include <QFile>
#include <QString>

class TCommLog {
public:
    TCommLog() = default;
    ~TCommLog();
    TCommLog(const TCommLog &) = delete;
    TCommLog &operator=(const TCommLog &) = delete;

    // Opens the log: append writes three empty lines first, else the file is created empty.
    bool open(const QString &path, bool append);
    void close();
    bool isOpen() const { return main.isOpen(); }

    // Download copy: created anew; entries go to both files until it is closed or fails.
    bool openCopy(const QString &path);
    void closeCopy();
    bool copyOpen() const { return copy.isOpen(); }

    void logRequest(const QByteArray &frameText, TDateTime now);
    void logReceived(const QByteArray &text, TDateTime now);
    void logFailure(int status, TDateTime now);
    // A free entry (used by the download): written as it stands.
    void logText(const QString &text);

    // Time as "hh:mm:ss:zzz".
    static QString timeText(TDateTime now);

private:
    void put(const QByteArray &bytes);
    static bool openPrivate(QFile &file, const QString &path, QIODevice::OpenMode mode);

    QFile main;
    QFile copy;
};
