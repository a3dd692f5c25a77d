#pragma once
// One running program per database folder. The first copy holds a lock on "kx234.lock" in the
// database folder for its whole run; the system lets go of the lock when the process ends, however
// it ends, so a copy that was killed or crashed never blocks the next start. The lock file must be
// a regular file of the user's own: anything else (a link, a folder, another account's file) stops
// the start. The running copy also listens on a local socket, through which a later copy hands
// over the data file it was started with. The socket lives in the database folder, where every
// copy on that database finds it whatever its environment (a path too long for a socket is
// reached by a short name of the folder); only when that folder cannot hold one in the account's
// runtime folder of the system (found without XDG_RUNTIME_DIR). Only folders no other account can
// reach are used, and only the user's own copies talk: a socket or a peer of another account is
// never used. A copy never listens while another one answers at either place; where the lock
// cannot be taken at all (a file system without locks), the socket alone decides: it gets its
// name in one step, so of copies that start at once only one listens and runs.

#include <QObject>
#include <QString>
#include <functional>
#include <sys/types.h>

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
        NoAnswer,    // a copy listens, but nothing answered in time
        NotRunning   // no copy of the user's own listens
    };
    // The lock on the database folder.
    enum class Lock {
        Held,          // this copy holds it
        HeldByOther,   // another copy holds it
        Unavailable,   // it cannot be taken (no locks on the file system, ...): problem() says why
        Refused        // the lock file is not a regular file of the user's own: problem() says so
    };
    // How this start goes on.
    enum class Start {
        Run,         // the only copy: runs (problem() not empty: without the lock, to be said)
        LaterCopy,   // another copy runs: answer() tells what it did with the request
        Refused      // the start is refused: problem() says why
    };

    explicit ProgramInstance(const QString &databaseDir, QObject *parent = nullptr);
    ~ProgramInstance() override;

    // Takes the lock (creating the folder and the lock file when missing). A folder that cannot be
    // made gives Unavailable without a problem: opening the database reports why.
    Lock acquire();
    // The whole decision of a start: the lock, then a copy that answers on the socket; as the only
    // copy it listens for later ones, as a later one it has handed its file (empty: none) over.
    // Set the callbacks before.
    Start claim(const QString &file);
    // Listens for later copies; false when another copy listens already, or when no socket could
    // be made (later copies then learn only that the program runs). A socket left behind is
    // replaced only when nothing listens on it or it belongs to another account.
    bool listen();

    // The Czech text for Unavailable and Refused; empty when there is nothing to say.
    QString problem() const { return problemText; }
    Answer answer() const { return laterAnswer; }

    // Whether the program could open a file now; unset: never.
    std::function<bool()> canOpenFiles;
    // Called with a file handed over by a later copy when canOpenFiles() holds; the program opens
    // it after the call has returned (the later copy has its answer first).
    std::function<void(const QString &)> openFile;
    // Called when a later copy's request cannot be met (no file was handed over, or the program
    // cannot open one now): the running copy tells the user, in front of its own windows.
    std::function<void(const QString &file)> laterCopyRefused;

    // As the later copy: hands the file (empty: none) to the copy running on the database folder.
    // Only a socket of the user's own, whose listener is the user's own, is ever written to.
    static Answer handOver(const QString &databaseDir, const QString &file, int timeoutMs = 5000);
    // The socket's path for a database folder: in the first folder that only the user can reach.
    static QString socketPath(const QString &databaseDir);

    // For tests: the lock call (flock by default), and the account whose copies this one answers
    // (its own).
    static int (*lockCall)(int fd, int operation);
    // The account's runtime folder of the system (/run/user/<uid>, whatever XDG_RUNTIME_DIR says)
    // when it is the user's alone; else empty.
    static QString systemRuntimeFolder();
    // For tests: the folder holding each account's runtime folder of the system, and the folder
    // of the links to the process's open descriptors.
    static QString systemRuntimeRoot;
    static QString descriptorRoot;
    void setTrustedPeer(uid_t uid) { peerUser = uid; }

private:
    enum class Listen { Listening, Taken, Unusable };
    // Listens at the first place that can hold the socket, unless a copy is there already.
    Listen listenAnywhere();
    Listen bindAt(const QString &path);
    void answer(QLocalSocket *socket);

    QString folder;
    uid_t user;
    uid_t peerUser;
    int lockFd = -1;
    QLocalServer *server = nullptr;
    QByteArray socketFile;   // the socket's name while it listens
    dev_t socketDevice = 0;
    ino_t socketInode = 0;
    QString problemText;
    Answer laterAnswer = Answer::NotRunning;
};
