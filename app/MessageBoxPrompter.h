#pragma once
// The program's prompter: Czech message boxes and modal dialogs run with exec().

#include "core/Prompts.h"

class MessageBoxPrompter : public Prompter {
public:
    int message(PromptKind kind, const QString &caption, const QString &text, int buttons,
                QWidget *parent = nullptr) override;
    int execDialog(QDialog &dialog) override;
};
