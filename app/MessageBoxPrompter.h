#pragma once
// The program's prompter: Czech message boxes and modal dialogs run with exec(). While a progress
// window (loading, communication) is shown they open in front of it. A notice is a message box
// that is not modal and stays in front of the program's windows until it is answered.

#include "core/Prompts.h"

class MessageBoxPrompter : public Prompter {
public:
    int message(PromptKind kind, const QString &caption, const QString &text, int buttons,
                QWidget *parent = nullptr) override;
    void notice(PromptKind kind, const QString &caption, const QString &text, QWidget *parent = nullptr) override;
    int execDialog(QDialog &dialog) override;
};
