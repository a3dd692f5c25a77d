/*
 * Every message box and question of the program passes through Prompts(), which picks the prompter
 * set by SetPrompter, then the one set by SetDefaultPrompter, then a static stderr prompter. None
 * of these pointers is owned. ShowError, ShowWarning, ShowInfo and AskYesNo only add a caption and
 * buttons, then pass the answer back through that choice.
 */
#include "core/Prompts.h"
#include "core/AppEnv.h"

#include <QtGlobal>

namespace {

// Until the application installs its message boxes: texts go to the standard error output and
// every question is declined.
class StderrPrompter : public Prompter {
public:
    int message(PromptKind, const QString &caption, const QString &text, int buttons, QWidget *) override
    {
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
        // Declines by giving back the most negative button offered. For AskYesNo's PbYes | PbNo it
        // returns PbNo, so the answer is false.
        return (buttons & PbCancel) ? PbCancel : (buttons & PbNo) ? PbNo : PbOk;
    }
    int execDialog(QDialog &) override { return 0; }
};

Prompter *installed = nullptr;
Prompter *defaultPrompter = nullptr;

} // namespace

Prompter &Prompts()
{
    if (installed)
        return *installed;
    if (defaultPrompter)
        return *defaultPrompter;
    static StderrPrompter fallback;
    return fallback;
}

void SetPrompter(Prompter *prompter)
{
    installed = prompter;
}

Prompter *InstalledPrompter()
{
    return installed;
}

void SetDefaultPrompter(Prompter *prompter)
{
    defaultPrompter = prompter;
}

void ShowError(const QString &text, QWidget *parent)
{
    Prompts().message(PromptKind::Error, Res("Chyba"), text, PbOk, parent);
}

void ShowWarning(const QString &text, QWidget *parent)
{
    Prompts().message(PromptKind::Warning, Res("Varování"), text, PbOk, parent);
}

void ShowInfo(const QString &text, QWidget *parent)
{
    Prompts().message(PromptKind::Information, Res("Informace"), text, PbOk, parent);
}

bool AskYesNo(const QString &text, QWidget *parent, bool defaultNo)
{
    return Prompts().message(PromptKind::Confirmation, Res("Potvrzení"), text,
                             PbYes | PbNo | (defaultNo ? PbDefaultNo : 0), parent) == PbYes;
}
