#include "core/Errors.h"
#include "core/AppEnv.h"
#include "core/Prompts.h"

ECommError ECommError::forOperation(const QString &operation, int code)
{
    return ECommError(Res("Chyba komunikace") + QStringLiteral(" - proc ") + operation
                          + QStringLiteral(" (Error: %1) ").arg(code),
                      code);
}

EUserInterrupt::EUserInterrupt() : EKxError(Res("Proces přerušen uživatelem!")) {}

namespace {

void showSafely(const QString &text)
{
    try {
        ShowError(text);
    } catch (...) {
        // The error box itself failed; nothing more can be shown.
    }
}

} // namespace

bool GuardedCall(const std::function<void()> &fn)
{
    try {
        if (fn)
            fn();
        return true;
    } catch (const EKxError &e) {
        showSafely(e.message());
    } catch (const std::exception &e) {
        showSafely(QString::fromUtf8(e.what()));
    } catch (...) {
        showSafely(QStringLiteral("..."));
    }
    return false;
}
