/*
 * Exports a decoded measured-data file into dBase tables. The first table has one row per record,
 * with date, time, an outage flag and a numeric column for each analog channel. When the header
 * has binary channels and the file has an event section, a second table gets one row per event.
 * DbfFileWriter works on its table state t in a fixed order: add fields, create, then append and
 * set for each row, then close. A failing step throws EFileError, and a writer destroyed while
 * open discards the table. A file with recorded damage is refused before any table is created.
 */
#include "print/DbfExport.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "core/Routines.h"
#include "datafile/MeasuredDataFile.h"
#include "print/DbfTable.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Larger than any unit memory with its header.
constexpr qint64 MaxDataFileSize = 64 * 1024 * 1024;

// What became of the target after a failed write: the target is replaced only by a complete file.
QString targetKept(const QString &fileName)
{
    return QFileInfo::exists(fileName) ? Res("Dosavadní soubor zůstal beze změny.")
                                       : Res("Soubor nebyl vytvořen.");
}


// A data file that cannot be decoded whole is not exported at all.
QString damagedFileMessage(const KxrFile &file, const QString &dataFileName, const QString &target)
{
    QString what;
    // Truncation inside a data page gets a message of its own with the byte offset; every other
    // damage kind uses the file's own message.
    switch (file.damage) {
    case KxrDamage::TruncatedStateTexts:
    case KxrDamage::TruncatedAnalogPage:
        what = Res("Soubor s naměřenými daty %1 je poškozený: končí uprostřed stránky dat (bajt %2).")
                   .arg(QDir::toNativeSeparators(dataFileName))
                   .arg(file.damageOffset);
        break;
    default:
        what = file.damageMessage(QDir::toNativeSeparators(dataFileName));
        break;
    }
    return what + Res(" Export do dBase nebyl proveden, do souboru %1 nebylo nic zapsáno.")
                      .arg(QDir::toNativeSeparators(target));
}

// Field numbers start at 1: date and time go in 1 and 2, the outage flag in 3, the event type in
// 4, and from 5 onward one logical value for each binary channel in the order given.
void writeEvent(DbfFileWriter &w, const KxrEvent &e, bool outage, const QVector<int> &channels)
{
    w.append();
    w.setDateTimeSeconds(1, 2, e.time);
    w.set(3, outage);
    w.set(4, double(e.type));
    for (int i = 0; i < channels.size(); ++i)
        w.set(5 + i, e.state(channels[i]));
}

} // namespace

QString DbfDateText(TDateTime t)
{
    int y, m, d, h, mi, s, ms;
    DecodeDateTime(t, y, m, d, h, mi, s, ms);
    char buf[16];
    // Day, month and year, zero-padded to 2, 2 and 4 digits, separated by points.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
    return QString::fromLatin1(buf);
}

QString DbfTimeText(TDateTime t)
{
    int y, m, d, h, mi, s, ms;
    DecodeDateTime(t, y, m, d, h, mi, s, ms);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, s);
    return QString::fromLatin1(buf);
}

DbfFileWriter::~DbfFileWriter()
{
    // Left open by a failure: the target keeps what it held.
    if (open)
        DbfDiscard(t);
}

// Prefers the failure recorded by the table layer and otherwise builds a generic save failure
// naming the file. The error thrown also tells whether the target still exists.
void DbfFileWriter::fail() const
{
    // The name as created, ".dbf" added when it had no point.
    const QString file = t.fileName.isEmpty() ? name : t.fileName;
    const EFileError failure = t.failure ? *t.failure : EFileError(file, FileUse::Save, Res("zápis se nezdařil"));
    throw EFileError(failure, targetKept(file));
}

void DbfFileWriter::addField(const QString &fieldName, char type, int length, int decimals)
{
    // The check comes before the slot is taken, so fieldCount never goes past DbfMaxFields.
    if (t.fieldCount >= DbfMaxFields)
        throw EFileError(name, FileUse::Save, Res("příliš mnoho sloupců"));
    DbfField &f = t.fields[t.fieldCount++];
    f.name = fieldName;
    f.type = type;
    f.length = uint8_t(length);
    f.decimals = uint8_t(std::clamp(decimals, 0, 255));
}

void DbfFileWriter::addFixedFields()
{
    addField(DbfColumnName(0), 'D', 8, 0);
    addField(DbfColumnName(1), 'C', 8, 0);
    addField(DbfColumnName(2), 'L', 1, 0);
}

void DbfFileWriter::create()
{
    if (!DbfCreate(t, name))
        fail();
    // Set only after creation succeeds, so the destructor discards only a table that was actually
    // created.
    open = true;
}

void DbfFileWriter::append()
{
    if (!DbfAppendBlank(t))
        fail();
}

void DbfFileWriter::set(int field, const DbfValue &v)
{
    DbfSetField(t, field, v);
    if (t.error != 0)
        fail();
}

// Splits off whole days and rounds the absolute fraction of a day to seconds. Example: 1.5 gives
// 86400 + 43200 = 129600. -1.25 gives -86400 + 21600 = -64800, keeping the time of day as a
// positive fraction. A non-finite value counts as 0.
long long ExportSeconds(TDateTime value)
{
    if (!std::isfinite(value))
        value = 0;
    // Whole seconds, the fraction of the day taken by its size as the date-time routines do.
    const double day = std::trunc(value);
    const long long seconds = std::llround(std::fabs(value - day) * 86400.0);
    return static_cast<long long>(day) * 86400 + seconds;
}

void DbfFileWriter::setDateTime(int dateField, int timeField, TDateTime value)
{
    setDateTimeSeconds(dateField, timeField, ExportSeconds(value));
}

// Floors toward minus infinity, so -64800 gives day -1 at 06:00:00. The function returns true, and
// calls DecodeDateTime, only when the day differs from the cached one, so rows within one day
// reuse year, month and day.
bool ExportClock::set(long long seconds)
{
    long long dayNumber = seconds / 86400;
    long long inDay = seconds % 86400;
    if (inDay < 0) {
        inDay += 86400;
        --dayNumber;
    }
    hour = int(inDay / 3600);
    minute = int(inDay / 60 % 60);
    second = int(inDay % 60);
    if (dayNumber == cachedDay)
        return false;
    int h, mi, s, ms;
    DecodeDateTime(double(dayNumber), year, month, day, h, mi, s, ms);
    cachedDay = dayNumber;
    return true;
}

void DbfFileWriter::setDateTimeSeconds(int dateField, int timeField, long long seconds)
{
    // Writes the last two decimal digits of v; the year is split into century and remainder, so
    // 1999 becomes "19" then "99".
    auto two = [](char *p, int v) {
        p[0] = char('0' + (v / 10) % 10);
        p[1] = char('0' + v % 10);
    };
    // cachedDate holds eight digits, year, month and day, and is rebuilt only when the clock
    // reports a new day.
    if (clock.set(seconds)) {
        two(cachedDate, clock.year / 100);
        two(cachedDate + 2, clock.year % 100);
        two(cachedDate + 4, clock.month);
        two(cachedDate + 6, clock.day);
    }
    char time[8];
    two(time, clock.hour);
    time[2] = ':';
    two(time + 3, clock.minute);
    time[5] = ':';
    two(time + 6, clock.second);
    DbfPutTextAt(t, dateField, cachedDate, 8);
    DbfPutTextAt(t, timeField, time, 8);
    if (t.error != 0)
        fail();
}

void DbfFileWriter::close()
{
    // Cleared before DbfClose, so a failing close does not lead the destructor to discard the
    // table as well.
    open = false;
    if (DbfClose(t) != 0)
        fail();
}

QString DbfColumnName(int entry)
{
    static const char *const defaults[3] = {"DATUM", "CAS", "VYPADEK"};
    const QString name = entry < DbfHeaderNames.size() ? DbfHeaderNames.at(entry) : QString();
    // Entries 0 to 2 fall back to fixed defaults when DbfHeaderNames gives nothing; later entries
    // stay empty.
    if (name.isEmpty() && entry < 3)
        return QString::fromLatin1(defaults[entry]);
    return name;
}

QString DbfChannelColumnName(int channel, const QString &fallback)
{
    // Channel columns use entry 2 + channel, so channel 1 reads entry 3. Without a name, the
    // fallback is used, and then CHANN followed by the number.
    const QString name = DbfColumnName(2 + channel);
    if (!name.isEmpty())
        return name;
    return fallback.isEmpty() ? QStringLiteral("CHANN%1").arg(channel) : fallback;
}

// Only the last extension of the file part is replaced, and the folder text is kept as given:
// a/b.c/data.dat gives a/b.c/data.dbf. A name with no point gets .dbf appended.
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
    // Drops the four characters of ".dbf" and adds "_bin.dbf": x.dbf becomes x_bin.dbf.
    return withDbf.left(withDbf.size() - 4) + QStringLiteral("_bin.dbf");
}

bool ExportDataFileToDbf(const QString &dataFileName, const QString &dbfName)
{
    const QString target = DbfFileNameFor(dbfName.isEmpty() ? dataFileName : dbfName);
    const QByteArray bytes =
        ReadWholeFile(dataFileName, MaxDataFileSize, Res("není to soubor s naměřenými daty (je příliš velký)"));
    const KxrFile file = DecodeMeasuredDataFile(bytes);
    if (file.damage != KxrDamage::None)
        throw EKxError(damagedFileMessage(file, dataFileName, target));
    const KxrHeader &h = file.header;

    {
        // The analog writer lives in its own block, so it is closed or discarded before the binary
        // table is started.
        DbfFileWriter w(target);
        w.addFixedFields();
        for (int ch : file.analogChannels)
            w.addField(DbfChannelColumnName(ch), 'N', 9, KxrShownDecimals(h, ch, KxrDecimalsRule::Export));
        w.create();
        const int columns = int(file.analogChannels.size());
        for (size_t r = 0; r < file.records.size(); ++r) {
            const KxrRecord &rec = file.records[r];
            w.append();
            w.setDateTimeSeconds(1, 2, rec.time);
            w.set(3, rec.afterOutage());
            for (int c = 0; c < columns; ++c)
                w.set(4 + c, file.value(r, c));
        }
        w.close();
    }

    if (h.hasBinary() && file.hasEventSection) {
        const QString binName = DbfBinFileNameFor(target);
        DbfFileWriter w(binName);
        w.addFixedFields();
        w.addField(QStringLiteral("TYPE"), 'N', 2, 0);
        for (int ch : file.binaryChannels)
            w.addField(DbfChannelColumnName(ch), 'L', 1, 0);
        w.create();
        for (const KxrEvent &e : file.events)
            writeEvent(w, e, e.afterOutage(), file.binaryChannels);
        // The closing event is written with its outage flag forced to false.
        if (file.hasClosingEvent)
            writeEvent(w, file.closingEvent, false, file.binaryChannels);
        w.close();
    }
    // Every failure leaves as an exception, so a return always gives true.
    return true;
}
