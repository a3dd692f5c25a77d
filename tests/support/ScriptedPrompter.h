#pragma once
// Prompter for tests: answers from a script, records every message and dialog shown.
// Without a scripted answer a message gets OK when offered, else No, else Cancel (else the
// first button offered); a dialog without a scripted callback is rejected.

#include "core/Prompts.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        PromptKind kind;
        QString caption;
        QString text;
        int buttons;
        int answer;
    };

    // Next answers, in order, for the next messages.
    void addAnswer(int button) { answers.append(button); }
    // Next dialogs, in order: fill the dialog and return its result (e.g. accept() and QDialog::Accepted).
    void addDialog(std::function<int(QDialog &)> fn) { dialogs.append(std::move(fn)); }
    void clear();

    int message(PromptKind kind, const QString &caption, const QString &text, int buttons,
                QWidget *parent = nullptr) override;
    int execDialog(QDialog &dialog) override;

    QList<Shown> shown;              // every message, oldest first
    QStringList dialogsShown;        // object name (else class name) of every dialog run
    int pendingAnswers() const { return int(answers.size()); }
    int pendingDialogs() const { return int(dialogs.size()); }
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    bool anyTextContains(const QString &part) const;

private:
    QList<int> answers;
    QList<std::function<int(QDialog &)>> dialogs;
};

// The prompter the test runner installs as the default for the whole test process;
// the runner clears it before every test.
ScriptedPrompter &DefaultTestPrompter();
