/*
 * Turns a unit name into a folder name and finds free file names. UnitFolderName trims whitespace
 * and control characters from both ends, replaces control and path-forbidden characters with
 * underscores, and falls back to the serial number when nothing usable remains. The byte form
 * first decodes Windows-1250. The name helpers probe the disk with QFileInfo::exists, so a name is
 * free only at the moment of the check.
 */
#include "comm/UnitFolderName.h"

#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Cp1250.h"
#include "core/Errors.h"
#include "core/Routines.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

bool isControl(QChar c)
{
    const ushort u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || c.category() == QChar::Other_Control;
}

bool isForbidden(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return forbidden.contains(c);
}

bool isTrimmed(QChar c)
{
    return c.isSpace() || isControl(c);
}

} // namespace

QString UnitFolderName(const QString &unitName, int32_t serialNumber)
{
    qsizetype begin = 0;
    qsizetype end = unitName.size();
    while (begin < end && isTrimmed(unitName.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(unitName.at(end - 1)))
        --end;
    QString name = unitName.mid(begin, end - begin);
    for (QChar &c : name)
        if (isControl(c) || isForbidden(c))
            c = QLatin1Char('_');
    // An empty name, "." or ".." gives the serial's absolute value padded to eight digits, so
    // serial 1234 gives "00001234"; widening to 64 bits keeps qAbs from overflowing on the
    // smallest int32.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString::number(qAbs(qint64(serialNumber))).rightJustified(8, QLatin1Char('0'));
    return name;
}

QString UnitFolderNameFromBytes(const QByteArray &rawName, int32_t serialNumber)
{
    return UnitFolderName(Cp1250ToUnicode(rawName), serialNumber);
}

// -- free names -----------------------------------------------------------------------------------

void ForceFolder(const QString &path)
{
    if (!path.isEmpty() && !QFileInfo(path).isDir())
        QDir().mkpath(path);
}

QString MakeUniqueDataFileName(const QString &folder)
{
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(CurrentClock().now(), y, mo, d, h, mi, s, ms);
    // The folder is joined as given, so it must end with a separator; the returned name has no
    // extension, and the .kxr check assumes the caller adds it.
    const QString base = folder + QStringLiteral("%1-%2-%3-%4%5")
                                      .arg(y, 4, 10, QLatin1Char('0'))
                                      .arg(IntToStr2(uint8_t(mo)), IntToStr2(uint8_t(d)), IntToStr2(uint8_t(h)),
                                           IntToStr2(uint8_t(mi)));
    const QString ext = QStringLiteral(".kxr");
    if (!QFileInfo::exists(base + ext))
        return base;
    for (int counter = 1; counter <= 99999; ++counter) {
        const QString name = base + (counter < 100 ? IntToStr2(uint8_t(counter)) : QString::number(counter));
        if (!QFileInfo::exists(name + ext))
            return name;
    }
    throw EKxError(Res("Pro nový soubor s naměřenými daty nelze najít volné jméno: %1").arg(base + ext));
}

QString NextFreeNumberedName(const QString &fileName)
{
    // Only a dot after the last slash or backslash starts an extension, so "a.b/log" keeps its
    // whole base and gives "a.b/log.000", while "log.txt" gives "log.000".
    const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? fileName.left(dot) : fileName;
    for (int n = 0; n <= 999999; ++n) {
        const QString name = base + QLatin1Char('.') + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(name))
            return name;
    }
    throw EKxError(Res("Pro soubor nelze najít volné číslované jméno: %1").arg(fileName));
}
