#include "print/DbfExport.h"

#include "app/core/AppEnv.h"
#include "app/core/Errors.h"
#include "app/core/RegularFile.h"
#include "app/core/Routines.h"
#include "comm/MeasuredDataFile.h"
#include "print/DbfTable.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>

namespace {

// Larger than any unit memory with its header.
constexpr qint64 MaxDataFileSize = 64 * 1024 * 1024;

QString dateText(KxrTime t)
{
    int y, m, d, h, mi, s, ms;
    DecodeDateTime(KxrTimeToDateTime(t), y, m, d, h, mi, s, ms);
    return QStringLiteral("%1.%2.%3").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'))
        .arg(y, 4, 10, QLatin1Char('0'));
}

QString timeText(KxrTime t)
{
    int y, m, d, h, mi, s, ms;
    DecodeDateTime(KxrTimeToDateTime(t), y, m, d, h, mi, s, ms);
    return QStringLiteral("%1:%2:%3").arg(h, 2, 10, QLatin1Char('0')).arg(mi, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

void addField(DbfTable &t, const QString &name, char type, int length, int decimals)
{
    DbfField &f = t.fields[t.fieldCount++];
    f.name = name;
    f.type = type;
    f.length = uint8_t(length);
    f.decimals = uint8_t(std::clamp(decimals, 0, 255));
}

void addFixedFields(DbfTable &t)
{
    addField(t, DbfColumnName(0), 'D', 8, 0);
    addField(t, DbfColumnName(1), 'C', 8, 0);
    addField(t, DbfColumnName(2), 'L', 1, 0);
}

[[noreturn]] void writeFailed(const QString &fileName)
{
    throw EKxError(QStringLiteral("Chyba při zápisu souboru %1: %2").arg(QDir::toNativeSeparators(fileName),
                                                                      DbfErrorText));
}

// Writer calls that stop at the first failure.
class Writer {
public:
    explicit Writer(const QString &fileName) : name(fileName) {}
    ~Writer()
    {
        if (open)
            DbfClose(t);
    }
    DbfTable t;

    void create()
    {
        if (!DbfCreate(t, name))
            writeFailed(name);
        open = true;
    }
    void append()
    {
        if (!DbfAppendBlank(t))
            writeFailed(name);
    }
    void set(int field, const DbfValue &v)
    {
        DbfSetField(t, field, v);
        if (DbfError != 0)
            writeFailed(name);
    }
    void close()
    {
        open = false;
        if (DbfClose(t) != 0)
            writeFailed(name);
    }

private:
    QString name;
    bool open = false;
};

void writeEvent(Writer &w, const KxrEvent &e, bool outage, const QVector<int> &channels)
{
    w.append();
    w.set(1, dateText(e.time));
    w.set(2, timeText(e.time));
    w.set(3, outage);
    w.set(4, double(e.type));
    for (int i = 0; i < channels.size(); ++i)
        w.set(5 + i, e.state(channels[i]));
}

} // namespace

QString DbfColumnName(int entry)
{
    static const char *const defaults[3] = {"DATUM", "CAS", "VYPADEK"};
    const QString name = entry < DbfHeaderNames.size() ? DbfHeaderNames.at(entry) : QString();
    if (name.isEmpty() && entry < 3)
        return QString::fromLatin1(defaults[entry]);
    return name;
}

QString DbfChannelColumnName(int channel, const QString &fallback)
{
    const QString name = DbfColumnName(2 + channel);
    if (!name.isEmpty())
        return name;
    return fallback.isEmpty() ? QStringLiteral("CHANN%1").arg(channel) : fallback;
}

QString DbfFileNameFor(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString file = info.fileName();
    const qsizetype point = file.lastIndexOf(QLatin1Char('.'));
    const QString base = point < 0 ? file : file.left(point);
    const QString folder = fileName.left(fileName.size() - file.size());
    return folder + base + QStringLiteral(".dbf");
}

QString DbfBinFileNameFor(const QString &analogDbfName)
{
    const QString withDbf = DbfFileNameFor(analogDbfName);
    return withDbf.left(withDbf.size() - 4) + QStringLiteral("_bin.dbf");
}

bool ExportDataFileToDbf(const QString &dataFileName, const QString &dbfName)
{
    const QString target = DbfFileNameFor(dbfName.isEmpty() ? dataFileName : dbfName);
    const QByteArray bytes = ReadRegularFile(dataFileName, MaxDataFileSize);
    if (bytes.size() > MaxDataFileSize)
        throw EKxError(QStringLiteral("Soubor %1 není soubor s naměřenými daty (je příliš velký).")
                           .arg(QDir::toNativeSeparators(dataFileName)));
    const KxrFile file = DecodeMeasuredDataFile(bytes);
    if (file.damage != KxrDamage::None)
        throw EKxError(file.damageMessage(dataFileName));
    const KxrHeader &h = file.header;

    {
        Writer w(target);
        addFixedFields(w.t);
        for (int ch : file.analogChannels)
            addField(w.t, DbfChannelColumnName(ch), 'N', 9, KxrShownDecimals(h, ch, KxrDecimalsRule::Export));
        w.create();
        const int columns = int(file.analogChannels.size());
        for (size_t r = 0; r < file.records.size(); ++r) {
            const KxrRecord &rec = file.records[r];
            w.append();
            w.set(1, dateText(rec.time));
            w.set(2, timeText(rec.time));
            w.set(3, rec.afterOutage());
            for (int c = 0; c < columns; ++c)
                w.set(4 + c, file.value(r, c));
        }
        w.close();
    }

    if (h.hasBinary() && file.hasEventSection) {
        const QString binName = DbfBinFileNameFor(target);
        Writer w(binName);
        addFixedFields(w.t);
        addField(w.t, QStringLiteral("TYPE"), 'N', 2, 0);
        for (int ch : file.binaryChannels)
            addField(w.t, DbfChannelColumnName(ch), 'L', 1, 0);
        w.create();
        for (const KxrEvent &e : file.events)
            writeEvent(w, e, e.afterOutage(), file.binaryChannels);
        if (file.hasClosingEvent)
            writeEvent(w, file.closingEvent, false, file.binaryChannels);
        w.close();
    }
    return true;
}
