/*
 * Turns failed file and device operations into Czech reasons for the user. SystemReason maps an
 * errno to a text, and WriteErrorReason narrows refused access to a missing write right.
 * FileErrorReason takes the toolkit's English error text, finds the errno behind it and uses
 * SystemReason. When the text is no known message, it falls back to a general reason chosen by the
 * QFileDevice error kind.
 */
#include "core/SystemError.h"

#include "core/AppEnv.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

QString SystemReason(int error)
{
    switch (error) {
    case ENOSPC: return Res("na disku není dost místa");
    case EDQUOT: return Res("je vyčerpána kvóta disku");
    case EACCES: return Res("přístup odepřen");
    case EPERM: return Res("operace není povolena");
    case EROFS: return Res("disk je jen pro čtení");
    case ENOENT: return Res("soubor nebo složka neexistuje");
    case ENOTDIR: return Res("část cesty není složka");
    case EISDIR: return Res("je to složka");
    case EEXIST: return Res("soubor již existuje");
    case ENOTEMPTY: return Res("složka není prázdná");
    case EMFILE:
    case ENFILE: return Res("příliš mnoho otevřených souborů");
    case EIO: return Res("chyba vstupu/výstupu");
    case ENAMETOOLONG: return Res("cesta je příliš dlouhá");
    case ELOOP: return Res("odkazy na soubor tvoří smyčku");
    case EBUSY:
    case ETXTBSY: return Res("soubor nebo zařízení je používáno");
    case EFBIG: return Res("soubor je příliš velký");
    case ENODEV:
    case ENXIO: return Res("zařízení neexistuje");
    case EXDEV: return Res("soubor nelze přesunout na jiný disk");
    case ENOMEM: return Res("nedostatek paměti");
    case EAGAIN: return Res("prostředek je dočasně nedostupný");
    case EINVAL: return Res("neplatný požadavek");
    case ENOLCK: return Res("zámky souborů nejsou k dispozici");
    case EOPNOTSUPP: return Res("operace není podporována");
    case ECONNREFUSED: return Res("spojení bylo odmítnuto");
    case ECONNRESET: return Res("spojení ukončil protějšek");
    case EPIPE: return Res("spojení bylo přerušeno");
    case ETIMEDOUT: return Res("vypršel časový limit");
    case EHOSTUNREACH: return Res("počítač je nedostupný");
    case ENETUNREACH:
    case ENETDOWN: return Res("síť je nedostupná");
    // Any number not listed, 0 included, gets the numbered general text; for example 0 gives
    // "systémová chyba č. 0".
    default: return Res("systémová chyba č. %1").arg(error);
    }
}

QString WriteErrorReason(int error)
{
    switch (error) {
    // Both EACCES and EPERM become "missing write right", since in a write the refusal concerns
    // writing; every other number gets SystemReason's text.
    case EACCES:
    case EPERM: return Res("chybí oprávnění k zápisu");
    default: return SystemReason(error);
    }
}

namespace {

// The system error number whose message text this is, 0 when none.
int errorNumberOf(const QString &text)
{
    // Trimmed so a message with trailing whitespace or a newline still matches; an empty or blank
    // text yields 0 at once.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // The toolkit's own English texts for these, whatever the system's language.
    static const struct { const char *text; int error; } toolkit[] = {
        {"Permission denied", EACCES},
        {"Too many open files", EMFILE},
        {"No such file or directory", ENOENT},
        {"No space left on device", ENOSPC},
        {"file to open is a directory", EISDIR},
    };
    // The toolkit's own texts are checked first, since some, such as the directory one, are no
    // system message.
    for (const auto &k : toolkit)
        if (t == QLatin1String(k.text))
            return k.error;
    // Compares against every system message for 1 to 199 in the current locale's encoding, so
    // texts the toolkit took from the system in its language match too; the first number with that
    // text wins.
    for (int e = 1; e < 200; ++e) {
        const char *message = std::strerror(e);
        if (message && t == QString::fromLocal8Bit(message).trimmed())
            return e;
    }
    return 0;
}

QString generalReason(int fileError)
{
    // fileError is a QFileDevice::FileError as int; NoError and any value not listed give "neznámá
    // chyba".
    switch (fileError) {
    case QFileDevice::ReadError: return Res("chyba při čtení");
    case QFileDevice::WriteError: return Res("chyba při zápisu");
    case QFileDevice::ResourceError: return Res("nedostatek místa na disku nebo jiných prostředků systému");
    case QFileDevice::OpenError: return Res("soubor nelze otevřít");
    case QFileDevice::AbortError: return Res("operace byla přerušena");
    case QFileDevice::TimeOutError: return Res("vypršel časový limit");
    case QFileDevice::RemoveError: return Res("soubor nelze odstranit");
    case QFileDevice::RenameError: return Res("soubor nelze přejmenovat");
    case QFileDevice::PositionError: return Res("nelze nastavit pozici v souboru");
    case QFileDevice::ResizeError: return Res("velikost souboru nelze změnit");
    case QFileDevice::PermissionsError: return Res("oprávnění souboru nelze změnit");
    case QFileDevice::CopyError: return Res("soubor nelze zkopírovat");
    default: return Res("neznámá chyba");
    }
}

} // namespace

QString FileErrorReason(const QString &errorText, int fileError)
{
    // Only a nonzero errno counts; for example "No space left on device" gives ENOSPC, the
    // disk-space reason, whatever the error kind.
    if (const int e = errorNumberOf(errorText))
        return SystemReason(e);
    return generalReason(fileError);
}

QString FileErrorReason(const QFileDevice &file)
{
    return FileErrorReason(file.errorString(), int(file.error()));
}
