/*
 * Turns any exception into the text the user reads, and runs callables so that no exception
 * escapes them. GuardedCall catches the exception, ExceptionText picks its text and showSafely
 * puts it in the error box. The program's own classes show their own messages; exact standard
 * library types get a general Czech text instead.
 */
#include "core/Errors.h"
#include "core/AppEnv.h"
#include "core/Prompts.h"

#include <QtGlobal>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <ios>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <regex>
#include <system_error>
#include <typeindex>
#include <typeinfo>
#include <variant>

ECommError ECommError::forOperation(const QString &operation, int code)
{
    // Only the leading words go through Res; the separator and the code part stay fixed, so a
    // translation never changes the number.
    return ECommError(Res("Chyba komunikace") + FixedText(" - proc ") + operation
                          + FixedText(" (Error: %1) ").arg(code),
                      code);
}

EUserInterrupt::EUserInterrupt() : EKxError(Res("Proces přerušen uživatelem!")) {}

namespace {

// The standard library's own exceptions; every other class is the program's, with a message for
// the user.
bool fromStandardLibrary(const std::exception &e)
{
    // Matched by exact dynamic type, so a class derived from one of these that is not an EKxError
    // counts as the program's and shows its own what() text.
    static const std::type_index library[] = {
        typeid(std::exception),        typeid(std::bad_alloc),          typeid(std::bad_array_new_length),
        typeid(std::bad_cast),         typeid(std::bad_typeid),         typeid(std::bad_function_call),
        typeid(std::bad_optional_access), typeid(std::bad_variant_access), typeid(std::bad_weak_ptr),
        typeid(std::logic_error),      typeid(std::invalid_argument),   typeid(std::domain_error),
        typeid(std::length_error),     typeid(std::out_of_range),       typeid(std::future_error),
        typeid(std::runtime_error),    typeid(std::range_error),        typeid(std::overflow_error),
        typeid(std::underflow_error),  typeid(std::system_error),       typeid(std::ios_base::failure),
        typeid(std::regex_error),      typeid(std::filesystem::filesystem_error),
    };
    const std::type_index type(typeid(e));
    return std::find(std::begin(library), std::end(library), type) != std::end(library);
}

} // namespace

QString ExceptionText(const std::exception &e)
{
    // Checked first because EKxError derives from std::runtime_error; the cast also takes
    // ECommError and EUserInterrupt.
    if (const auto *kx = dynamic_cast<const EKxError *>(&e))
        return kx->message();
    if (!fromStandardLibrary(e))
        return QString::fromUtf8(e.what());
    qWarning("exception: %s", e.what());
    // std::bad_array_new_length derives from std::bad_alloc, so it too reads as a lack of memory.
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return Res("Nedostatek paměti.");
    return Res("Neočekávaná chyba programu.");
}

namespace {

void showSafely(const QString &text)
{
    // Catching here keeps an exception from leaving GuardedCall's own catch handlers.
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
        // An empty function runs nothing and counts as success.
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
