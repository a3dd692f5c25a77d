#include "core/Errors.h"
#include "core/AppEnv.h"
#include "core/Prompts.h"

#include <QtGlobal>
#include <new>

ECommError ECommError::forOperation(const QString &operation, int code)
{
    return ECommError(Res("Chyba komunikace") + QStringLiteral(" - proc ") + operation
                          + QStringLiteral(" (Error: %1) ").arg(code),
                      code);
}

EUserInterrupt::EUserInterrupt() : EKxError(Res("Proces přerušen uživatelem!")) {}

QString ExceptionText(const std::exception &e)
{
    if (const auto *kx = dynamic_cast<const EKxError *>(&e))
        return kx->message();
    qWarning("exception: %s", e.what());
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return Res("Nedostatek paměti.");
    return Res("Neočekávaná chyba programu.");
}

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
    } catch (const std::exception &e) {
        showSafely(ExceptionText(e));
    } catch (...) {
        showSafely(Res("Neznámá chyba."));
    }
    return false;
}
