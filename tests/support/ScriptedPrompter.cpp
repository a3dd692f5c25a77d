/*
 * Answers prompts from queued answers and dialog callbacks, taken oldest first, and records each
 * message in shown and each dialog's name in dialogsShown; clear empties both records and both
 * queues.
 */
#include "tests/support/ScriptedPrompter.h"

void ScriptedPrompter::clear()
{
    shown.clear();
    dialogsShown.clear();
    answers.clear();
    dialogs.clear();
}

int ScriptedPrompter::message(PromptKind kind, const QString &caption, const QString &text, int buttons,
                              QWidget *)
{
    int answer;
    if (!answers.isEmpty()) {
        answer = answers.takeFirst();
    } else {
        answer = PbOk;
        // Unscripted, the first offered button in this order wins: Ok|Cancel gives Ok, Yes|No
        // gives No, Retry|Cancel gives Cancel. With none of these offered the answer stays PbOk.
        for (int b : {int(PbOk), int(PbNo), int(PbCancel), int(PbAbort), int(PbIgnore), int(PbRetry), int(PbYes)}) {
            if (buttons & b) {
                answer = b;
                break;
            }
        }
    }
    shown.append({kind, caption, text, buttons, answer});
    return answer;
}

int ScriptedPrompter::execDialog(QDialog &dialog)
{
    dialogsShown << (dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                                   : dialog.objectName());
    // The dialog is shown but not run modally, so a callback fills and closes it in place.
    dialog.show();   // runs the dialog's show handlers as exec() would
    int result;
    if (!dialogs.isEmpty()) {
        result = dialogs.takeFirst()(dialog);
    } else {
        // An unscripted dialog is rejected.
        dialog.reject();
        result = QDialog::Rejected;
    }
    // A callback may already have closed the dialog, so only one still shown is hidden.
    if (dialog.isVisible())
        dialog.hide();
    return result;
}

bool ScriptedPrompter::anyTextContains(const QString &part) const
{
    for (const Shown &s : shown)
        if (s.text.contains(part))
            return true;
    return false;
}

ScriptedPrompter &DefaultTestPrompter()
{
    // A single instance for the process, built on first use.
    static ScriptedPrompter prompter;
    return prompter;
}
