/*
 * Checks a typed phone number for characters a dial command may carry, strips its '-' separators
 * for dialling, and words the refusal for a field that fails the check.
 */
#include "comm/DialString.h"

#include "core/AppEnv.h"
#include "core/TypedNumber.h"

bool IsDialString(const QString &number)
{
    static const QString modifiers = QStringLiteral(" ,W@!PT*#+-");
    for (const QChar c : number) {
        // Case-insensitive, so lowercase 'w', 'p' and 't' pass as well: "555-12,w3" is accepted.
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !modifiers.contains(c, Qt::CaseInsensitive))
            return false;
    }
    // An empty number has no character to refuse, so it counts as a dial string.
    return true;
}

QString DialedNumber(const QString &number)
{
    return QString(number).remove(QLatin1Char('-'));
}

QString DialStringRefusal(const QString &typed, const QString &field)
{
    if (IsDialString(typed))
        return QString();
    return TypedRangeMessage(field, typed, Res("jen číslice, mezery, pomlčky a volby vytáčení , W @ ! P T * # +"),
                             QString(), QString());
}
