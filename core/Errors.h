#pragma once
// Exceptions shared by every layer. No exception ever leaves a Qt slot or event handler:
// guarded entry points (GuardedCall) show it in the error box.

#include <QString>
#include <functional>
#include <stdexcept>

// A failure with a message for the user.
class EKxError : public std::runtime_error {
public:
    explicit EKxError(const QString &message, int helpContext = 0)
        : std::runtime_error(message.toStdString()), help(helpContext) {}
    QString message() const { return QString::fromStdString(what()); }
    int helpContext() const { return help; }
private:
    int help;
};

// A communication failure: "Chyba komunikace - proc <operation> (Error: <code>) ".
class ECommError : public EKxError {
public:
    // message is the complete text (the error box shows it as it stands).
    ECommError(const QString &message, int code) : EKxError(message), errCode(code) {}
    // "Chyba komunikace" + " - proc " + operation + " (Error: <code>) "
    static ECommError forOperation(const QString &operation, int code);
    int code() const { return errCode; }
private:
    int errCode;
};

// A user stop or a refused precondition ("Proces přerušen uživatelem!" or a specific text).
class EUserInterrupt : public EKxError {
public:
    EUserInterrupt();
    explicit EUserInterrupt(const QString &message) : EKxError(message) {}
};

// The text the user reads for an exception: the message of the program's own exceptions; for
// the standard library's, whose texts are English and technical, a Czech one (the technical text
// goes to the diagnostic output).
QString ExceptionText(const std::exception &e);

// Runs fn; any exception is shown in the error box (one OK button) and swallowed.
// Returns false when an exception was caught.
bool GuardedCall(const std::function<void()> &fn);
