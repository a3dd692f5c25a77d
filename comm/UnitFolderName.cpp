#include "comm/UnitFolderName.h"

#include "core/Cp1250.h"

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
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString::number(qAbs(qint64(serialNumber))).rightJustified(8, QLatin1Char('0'));
    return name;
}

QString UnitFolderNameFromBytes(const QByteArray &rawName, int32_t serialNumber)
{
    return UnitFolderName(Cp1250ToUnicode(rawName), serialNumber);
}
