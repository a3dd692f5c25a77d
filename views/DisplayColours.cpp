/*
 * Reads and writes a unit's sixteen series colours as one INI section. Reading starts from the
 * defaults and overwrites only the entries that parse. Writing emits every entry in decimal, which
 * the reader accepts back.
 */
#include "views/DisplayColours.h"

#include "core/AppEnv.h"
#include "core/RegularFile.h"
#include "core/SafeSaveFile.h"
#include "comm/UnitFolderName.h"

#include <QFileInfo>

const TChannelColours DefaultChannelColours = {
    0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0x008000,
    0x800080, 0x800000, 0x008080, 0x000080, 0x808080, 0x000000, 0x808000, 0x808080,
};

QString DisplayColoursFile(const QString &dataFolder, const QString &unitName, int32_t serialNumber)
{
    QString folder = dataFolder;
    // An empty data folder gets no slash, so the path becomes relative to the working folder.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + UnitFolderName(unitName, serialNumber) + QStringLiteral("/graph.gtr");
}

namespace {

// Examples: "$FF", "0xff" and "255" all give 255; "-1", "0x1000000" and text with other characters
// are refused, leaving colour as it was.
bool parseColour(QString text, TColor &colour)
{
    text = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (text.startsWith(QLatin1Char('$')))
        v = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = text.mid(2).toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    if (!ok || v < 0 || v > 0xFFFFFF)
        return false;
    colour = TColor(v);
    return true;
}

} // namespace

TChannelColours ReadDisplayColours(const QString &fileName, QString *refusal)
{
    TChannelColours colours = DefaultChannelColours;
    try {
        // A refused file yields the defaults untouched, with the error message in refusal.
        CheckRegularFile(fileName, FileUse::Read);
    } catch (const EFileError &e) {
        if (refusal)
            *refusal = e.message();
        return colours;
    }
    const KxIni ini(fileName);
    for (int i = 0; i < 16; ++i) {
        TColor c = 0;
        if (parseColour(ini.value(QStringLiteral("Colors"), QString::number(i + 1)), c))
            colours[size_t(i)] = c;
    }
    return colours;
}

bool WriteDisplayColours(const QString &fileName, const TChannelColours &colours)
{
    ForceFolder(QFileInfo(fileName).absolutePath());
    QByteArray text = "[Colors]\r\n";
    for (int i = 0; i < 16; ++i)
        text += QByteArray::number(i + 1) + '=' + QByteArray::number(colours[size_t(i)]) + "\r\n";
    try {
        // Any file error thrown by the save becomes false.
        SaveWholeFile(fileName, text);
    } catch (const EFileError &) {
        return false;
    }
    return true;
}
