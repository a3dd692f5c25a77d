/*
 * Installs the keyboard rules at construction and wraps every event dispatch in a try block, so an
 * exception escaping a handler is shown in the error box and the event is then treated as
 * unhandled.
 */
#include "app/KxApplication.h"

#include "widgets/KeyboardRules.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"

KxApplication::KxApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallKeyboardRules();
}

bool KxApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EKxError &e) {
        AppException(e.message());
    } catch (const std::exception &e) {
        AppException(e);
    } catch (...) {
        AppException(Res("Neznámá chyba"));
    }
    // Reached only after an exception was caught and reported.
    return false;
}

void KxApplication::AppException(const std::exception &e)
{
    AppException(ExceptionText(e));
}

void KxApplication::AppException(const QString &message)
{
    try {
        ShowError(message);
    } catch (...) {
        // Nothing sensible is left to do when the error box itself fails.
    }
}
