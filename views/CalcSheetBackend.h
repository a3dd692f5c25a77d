#pragma once
// The live spreadsheet in LibreOffice Calc. A small Python helper (kx234-livesheet.py, installed
// beside the program) drives Calc over its UNO bridge; it is started without a shell and talks
// one JSON object per line each way. The helper attaches to a Calc listening on a per-user pipe,
// or starts one that listens there (never on a TCP socket). Waits for replies process events;
// cell writes are sent without waiting and their replies are dropped.

#include "views/LiveSheetBackend.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class QEventLoop;
class QProcess;

class CalcSheetBackend : public LiveSheetBackend {
public:
    struct Options {
        QString helper;          // helper script; empty: found beside the program or in its share folder
        QString python;          // interpreter; empty: the system python3
        QString pipeName;        // empty: a name of this user's own
        bool headless = false;   // a started Calc shows no windows (tests)
        QString profileDir;      // a separate Calc user profile (tests); empty: the user's own
        int attachTimeoutMs = 20000;
        int stepTimeoutMs = 15000;
    };

    CalcSheetBackend();
    CalcSheetBackend(const CalcSheetBackend &) = delete;
    CalcSheetBackend &operator=(const CalcSheetBackend &) = delete;
    explicit CalcSheetBackend(const Options &options);
    ~CalcSheetBackend() override;

    bool attachOrStart() override;
    bool makeVisible() override;
    bool newWorkbook() override;
    bool activeWorkbook() override;
    bool openWorkbook(const QString &fileName) override;
    bool sheetByName(const QString &name) override;
    bool addNamedSheet(const QString &name) override;
    void setCellText(const QString &cell, const QString &text) override;
    void setCellNumber(const QString &cell, double value) override;
    void disconnect() override;

    // Used by the tests: a cell of the connected sheet read back ("text" and "value" of the reply;
    // an empty object on failure), and the process id of a Calc the helper started (0: none).
    QJsonObject readCell(const QString &cell);
    qint64 startedOfficePid() const { return officePid; }
    // Asks the helper to close the Calc it is attached to (tests).
    bool terminateOffice();

    // The helper's path as installed, or empty when it cannot be found.
    static QString FindHelper();
    // The default pipe name of this user.
    static QString DefaultPipeName();
    // Longest reply line accepted; a longer one is a failed step.
    static constexpr int MaxReplyLine = 64 * 1024;
    // Requests not yet taken by the helper beyond which further ones are dropped.
    static constexpr qint64 MaxPendingWrite = 1024 * 1024;

private:
    bool startHelper();
    // Sends a request; with a wait, returns the reply (empty object: failure or timeout).
    QJsonObject call(QJsonObject request, int timeoutMs);
    void send(QJsonObject request);
    void readReplies();
    void stopHelper();
    void finishAwaited(bool failed, const QJsonObject &reply = QJsonObject());

    Options opt;
    QProcess *proc = nullptr;
    QByteArray pending;           // bytes of an incomplete reply line
    bool discardingLine = false;  // skipping the rest of an over-long line
    qint64 nextId = 1;
    qint64 awaitedId = 0;
    QJsonObject awaitedReply;
    bool awaitedFailed = false;
    bool awaitedDone = false;
    QEventLoop *waitLoop = nullptr;   // the wait for the awaited reply
    qint64 officePid = 0;
};
