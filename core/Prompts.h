#pragma once
// Every message box and modal question of the program goes through one prompter,
// so tests can script the answers and read the texts that were shown.

#include <QString>

class QWidget;

enum class PromptKind { Error, Warning, Information, Confirmation };

// Buttons and answers (bit flags for the buttons offered).
enum PromptButton : int {
    PbOk = 0x01, PbCancel = 0x02, PbYes = 0x04, PbNo = 0x08, PbAbort = 0x10, PbRetry = 0x20, PbIgnore = 0x40,
    // Not a button: No is the default button (Enter answers No).
    PbDefaultNo = 0x100
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a modal message with the given buttons; returns the button chosen (one PromptButton).
    virtual int message(PromptKind kind, const QString &caption, const QString &text, int buttons,
                        QWidget *parent = nullptr) = 0;
    // Shows a message with OK that does not hold the program up (what runs goes on while it is
    // shown); by default a modal message.
    virtual void notice(PromptKind kind, const QString &caption, const QString &text, QWidget *parent = nullptr)
    {
        message(kind, caption, text, PbOk, parent);
    }
    // Runs a modal dialog; returns its result code.
    virtual int execDialog(class QDialog &dialog) = 0;
};

Prompter &Prompts();
// Installs a prompter (not owned); nullptr restores the default prompter.
void SetPrompter(Prompter *prompter);
// The prompter installed by SetPrompter; nullptr when the default one is in use.
Prompter *InstalledPrompter();
// Replaces the default prompter (not owned). The program makes its message boxes the default at
// start; the test runner a scripted prompter, so no real message box can ever block a test. With
// none, texts go to the standard error output and questions are declined.
void SetDefaultPrompter(Prompter *prompter);

// Shorthands with the program's captions ("Chyba", "Varování", "Informace", "Potvrzení").
void ShowError(const QString &text, QWidget *parent = nullptr);
void ShowWarning(const QString &text, QWidget *parent = nullptr);
void ShowInfo(const QString &text, QWidget *parent = nullptr);
// Yes/No question; true for Yes. With defaultNo, Enter answers No.
bool AskYesNo(const QString &text, QWidget *parent = nullptr, bool defaultNo = false);
