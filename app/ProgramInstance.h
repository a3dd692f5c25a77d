#pragma once
// One running program per database folder. The first copy holds a lock on "kx234.lock" in the
// database folder for its whole run; the system lets go of the lock when the process ends, however
// it ends, so a copy that was killed or crashed never blocks the next start. The holder also
// listens on a local socket named after the folder, through which a later copy hands over the data
// file it was started with.

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

class ProgramInstance : public QObject {
    Q_OBJECT
public:
    // What the running copy answered a later one.
    enum class Answer {
        Opened,      // it opens the handed file
        Busy,        // it runs, but cannot open a file now (starting, a dialog or a unit operation open)
        Running,     // it runs and could open a file (none was handed over)
        NoAnswer     // nothing answered in time
    };

    explicit ProgramInstance(const QString &databaseDir, QObject *parent = nullptr);
    ~ProgramInstance() override;

    // Takes the lock (creating the folder and the lock file when missing). False when another copy
    // holds it. A lock file that cannot be made at all does not stop the start: opening the
    // database reports why the folder cannot be used.
    bool acquire();
    // Listens for later copies; call after acquire() succeeded.
    void listen();
    // Whether the program could open a file now; unset: never.
    std::function<bool()> canOpenFiles;
    // Called with a file handed over by a later copy when canOpenFiles() holds; the program opens
    // it after the call has returned (the later copy has its answer first).
    std::function<void(const QString &)> openFile;

    // As the later copy: hands the file (empty: none) to the copy running on the database folder.
    static Answer handOver(const QString &databaseDir, const QString &file, int timeoutMs = 5000);
    // The local socket's name for a database folder.
    static QString serverName(const QString &databaseDir);

private:
    void answer(QLocalSocket *socket);

    QString folder;
    int lockFd = -1;
    QLocalServer *server = nullptr;
};
