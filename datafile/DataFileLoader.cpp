/*
 * Loads a decoded measured-data file into the data module's tables. The whole file is read and
 * decoded first, and it is refused with no table touched when its header is incomplete. The
 * recording parameters and channel settings are written and committed in their own transaction
 * before OpenedFile reads them back. Analog records then go into DATA and, when the file has an
 * event section, events go into DataBin, each paired with its outage table. The row transaction is
 * committed every CommitEveryPages pages and again on any exit.
 */
#include "datafile/DataFileLoader.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "core/Routines.h" // before the table headers, which use TDateTime
#include "datafile/MeasuredDataFile.h"
#include "data/DataUnit.h"
#include "data/Schema.h"

#include <QFile>

namespace {

// The decoder's missing-value constant and the data module's marker must be equal, or missing
// samples would be stored as numbers.
static_assert(MissingValue == MissingValueMarker, "the decoder stores the marker the data module reads");

// A measured-data file is an image of at most 512 kB of unit memory; anything far larger is not one.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
// Rows are committed after this many pages of a section.
constexpr int CommitEveryPages = 128;

QByteArray readWholeFile(const QString &fileName)
{
    // Passes MaxFileSize as the limit, together with the message for a file over it.
    return ReadWholeFile(fileName, MaxFileSize, Res("není to soubor s naměřenými daty (je příliš velký)"));
}

// Posts the row being appended; a row the table refuses for its key (same date and time) is
// dropped. Returns whether it was stored.
bool postOrDrop(Table &t)
{
    try {
        // A key violation only cancels the appended row and the load goes on. Any other database
        // error also cancels it but is rethrown, which ends the load.
        t.post();
        return true;
    } catch (const EKeyViolation &) {
        t.cancel();
        return false;
    } catch (const EDatabaseError &) {
        t.cancel();
        throw;
    }
}

// One transaction of the load. Leaving the scope by an exception (a stop, a failing table) commits
// what was stored so far, so no transaction is ever left open; a commit that fails rolls back.
class LoadTransaction {
public:
    // A transaction is started as soon as the object is built.
    explicit LoadTransaction(Database &database) : db(database) { begin(); }
    ~LoadTransaction()
    {
        // After commit or rollback no transaction is open, so the destructor has nothing to do.
        if (!active)
            return;
        active = false;
        try {
            // A destructor must not throw, so a failing commit is answered by a rollback whose own
            // failure is swallowed.
            db.commit();
        } catch (...) {
            try {
                db.rollback();
            } catch (...) {
            }
        }
    }
    // Calling begin after commit reopens the same object; the row loop commits in batches this
    // way.
    void begin()
    {
        db.startTransaction();
        active = true;
    }
    void commit()
    {
        // The flag is cleared before committing, so a commit that throws is not tried a second
        // time by the destructor.
        active = false;
        db.commit();
    }
    void rollback()
    {
        active = false;
        db.rollback();
    }
    LoadTransaction(const LoadTransaction &) = delete;
    LoadTransaction &operator=(const LoadTransaction &) = delete;

private:
    Database &db;
    bool active = false;
};

// Holds a table's display notifications while rows are added; releases them at the end.
class ControlsHeld {
public:
    // Notifications are held for the object's lifetime.
    explicit ControlsHeld(Table &table) : t(table) { t.disableControls(); }
    ~ControlsHeld()
    {
        try {
            // Released in the destructor so notifications return on both normal and exceptional
            // exits; a failure here is swallowed because a destructor must not throw.
            t.enableControls();
        } catch (...) {
        }
    }
    ControlsHeld(const ControlsHeld &) = delete;
    ControlsHeld &operator=(const ControlsHeld &) = delete;
private:
    Table &t;
};

// Each step is tried on its own, so a table that fails to close is still deleted if it exists.
// Failures of either step are ignored.
void closeAndDelete(Table &t)
{
    try {
        t.close();
    } catch (const std::exception &) {
    }
    try {
        if (t.exists())
            t.deleteTable();
    } catch (const std::exception &) {
    }
}

// Opens a table of the opened file; a missing one (appending to a load that had no such part) is
// created from its layout first.
void openOrCreate(Table &t, const TableDef &def, bool recreate)
{
    // With recreate the layout is rebuilt even when the table exists. A fresh load passes true; an
    // append only creates what is missing.
    if (recreate || !t.exists())
        t.createTable(def);
    if (!t.isOpen())
        t.open();
}

void setDateTime(Field f, KxrTime t)
{
    f.setDateTime(KxrTimeToDateTime(t));
}

// The date field and the time field of each end receive the same full value.
void addOutage(Table &t, Field begin, Field beginTime, Field end, Field endTime, KxrTime from, KxrTime to)
{
    t.append();
    setDateTime(begin, from);
    setDateTime(beginTime, from);
    setDateTime(end, to);
    setDateTime(endTime, to);
    // An outage whose key is already stored is dropped without error.
    postOrDrop(t);
}

// Looks up the four outage fields once, so adding each outage during the load needs no search by
// name.
struct OutageFields {
    explicit OutageFields(Table &t)
        : table(t), begin(t.fieldByName(QStringLiteral("DATUM_ZAC"))), beginTime(t.fieldByName(QStringLiteral("CAS_ZAC"))),
          end(t.fieldByName(QStringLiteral("DATUM_KON"))), endTime(t.fieldByName(QStringLiteral("CAS_KON")))
    {
    }
    void add(KxrTime from, KxrTime to) { addOutage(table, begin, beginTime, end, endTime, from, to); }
    Table &table;
    Field begin, beginTime, end, endTime;
};

// The stored channel settings an appended file must match.
bool channelsMatch(Table &kanalys, const KxrHeader &h)
{
    std::vector<ChannelRow> rows = ReadChannelRows(kanalys, KxrChannelCount);
    rows.resize(KxrChannelCount);   // a missing row reads as an empty one
    for (int i = 0; i < KxrChannelCount; ++i) {
        const KxrChannel &c = h.channels[size_t(i)];
        const ChannelRow &r = rows[size_t(i)];
        // Decimals are compared after the same cap of 4 that writeChannels stores, so a header
        // with 6 decimals matches a stored 4.
        if (r.exponent != c.exponent || r.measured != c.isMeasured() || r.binary != c.isBinary()
            || r.decimals != std::min<int>(c.decimals, 4))
            return false;
    }
    // Moves back to the first row only when the settings match.
    kanalys.first();
    return true;
}

void writeRecordingParameters(Table &zp, const KxrHeader &h, const QString &fileName)
{
    // The parameters are written over the table's first row; no row is appended.
    zp.first();
    zp.edit();
    zp.fieldByName(QStringLiteral("VYROBNI_CISLO")).setInteger(int(h.serialNumber));
    zp.fieldByName(QStringLiteral("JMENO_SOUBORU")).setString(fileName);
    zp.fieldByName(QStringLiteral("PERIODA")).setDateTime(h.periodDateTime());
    zp.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).setString(h.unitNameText());
    zp.fieldByName(QStringLiteral("TYP_JEDNOTKY")).setInteger(h.firmware);
    zp.post();
}

void writeChannels(Table &kan, const KxrHeader &h)
{
    const auto colours = KxrChannelColours(h);
    kan.first();
    for (int i = 0; i < KxrChannelCount; ++i) {
        const KxrChannel &c = h.channels[size_t(i)];
        // Existing rows are edited in order and only the missing ones are appended. A table
        // holding 5 rows gets the remaining channels appended, numbered from 6.
        if (kan.eof()) {
            kan.append();
            kan.fieldByName(QStringLiteral("CISLO")).setInteger(i + 1);
        } else {
            kan.edit();
        }
        auto set = [&kan](const char *name, const QVariant &v) { kan.fieldByName(QLatin1String(name)).setValue(v); };
        set("EXPONENT", int(c.exponent));
        set("MERI SE", c.isMeasured());
        set("BINARNI", c.isBinary());
        set("GRAF", c.isMeasured() && !c.isBinary());
        set("OSA2", false);
        set("TYP_ADC", int(c.adcType));
        set("BARVA", colours[size_t(i)]);
        set("DESTEC", std::min<int>(c.decimals, 4));
        set("POCET DES. MIST", KxrShownDecimals(h, i + 1, KxrDecimalsRule::Loader));
        set("POPIS KANALU", c.nameText());
        set("JEDNOTKA", c.unitText());
        // The multiplier is stored only for counters; other rows keep the value they already held.
        if (c.isCounter())
            set("POZADOVANA2", double(c.multiplier));
        set("SMER 1", c.alarmMode[0] != 0);
        set("SMER 2", c.alarmMode[1] != 0);
        set("AKTIVNI 1", c.alarmMode[0] != 2 && !c.isCounter());
        set("AKTIVNI 2", c.alarmMode[1] != 2 && !c.isCounter());
        set("ALARM 1", double(c.alarmLimit[0]));
        set("ALARM 2", double(c.alarmLimit[1]));
        set("FILTR", c.filter());
        set("DIFERENCE", c.difference());
        // State texts are written only when the header carried them; otherwise the stored texts
        // stay.
        if (h.hasStateTexts) {
            set("BIN_SEPNUT", c.onTextString());
            set("BIN_ROZEPNUT", c.offTextString());
        }
        kan.post();
        kan.next();
    }
    kan.first();
}

// A size of zero or less counts as finished.
int percentOf(qint64 position, qint64 size)
{
    if (size <= 0)
        return 100;
    // The position is capped at the size, so a last page that reaches past the end still gives
    // 100: position 1536 of 1024 bytes gives 100.
    return int(std::min(position, size) * 100 / size);
}

// Keeps every default of DataLoadMonitor: no progress is shown and stopRequested returns false.
class NullMonitor : public DataLoadMonitor {};

} // namespace

// -- the load ----------------------------------------------------------------------------------

bool LoadMeasuredDataFile(TDataUnit &dm, const QString &fileName, bool append, DataLoadMonitor *monitor)
{
    NullMonitor none;
    // Without a monitor the defaults are used, so the code below needs no null checks.
    DataLoadMonitor &mon = monitor ? *monitor : none;
    // Calls loadFinished from a destructor, so it runs on every exit, exceptions included.
    struct Finish {
        DataLoadMonitor &m;
        ~Finish()
        {
            try {
                m.loadFinished();
            } catch (...) {
            }
        }
    } finish{mon};
    mon.loadStarted();

    const KxrFile file = DecodeMeasuredDataFile(readWholeFile(fileName));
    // An incomplete header stops the load here. Damage further into the body is reported only at
    // the end, after the readable rows are stored.
    if (!file.headerComplete())
        throw EDamagedDataFile(file.damageMessage(fileName), false);
    const KxrHeader &h = file.header;

    Database &db = dm.KXNexusDatabase;
    Table &zp = *dm.tZaznParS;
    Table &kan = *dm.tKanalyS;
    Table &data = *dm.tData;
    Table &dataBin = *dm.tDataBin;
    Table &vyp = *dm.tVypadky;
    Table &vypBin = *dm.tVypadkyBin;

    if (!zp.isOpen())
        zp.open();
    zp.first();
    // Reopening the channel table and turning its filter off makes every channel row visible
    // before the rows are compared or rewritten.
    kan.close();
    kan.open();
    kan.setFiltered(false);
    kan.first();

    if (append) {
        // An append needs stored parameters whose serial number equals the file's.
        if (zp.isEmpty() || zp.fieldByName(QStringLiteral("VYROBNI_CISLO")).asInteger() != int(h.serialNumber))
            throw EUserInterrupt(Res("Soubor nelze přidat - nesouhlasí výrobní číslo!"));
    }
    dm.OpenedFile.setUnitHasAlarms(h.unitType != 2);
    if (append && !channelsMatch(kan, h))
        throw EUserInterrupt(Res("Soubor nelze přidat - nesouhlasí konfigurace!"));
    dm.SyncDataFromBin = false;
    dm.SyncBinFromData = false;

    TableDef outageDef;
    BuildVypadkyDictionary(outageDef);
    // A fresh load removes the previous sample, event and outage tables. DataBin's filter is
    // turned off first, and a failure there is ignored.
    if (!append) {
        closeAndDelete(data);
        try {
            dataBin.setFiltered(false);
        } catch (const std::exception &) {
        }
        closeAndDelete(dataBin);
        closeAndDelete(vyp);
        closeAndDelete(vypBin);
    }
    // Both outage tables exist before any row is added; an append creates only the ones that are
    // missing.
    openOrCreate(vyp, outageDef, !append);
    openOrCreate(vypBin, outageDef, !append);

    {
        // Parameters and channels are committed on their own, so OpenedFile can read them back
        // before the data tables are built.
        LoadTransaction tx(db);
        writeRecordingParameters(zp, h, fileName);
        writeChannels(kan, h);
        tx.commit();
    }
    dm.OpenedFile.readTables(db);

    TableDef dataDef;
    // The layout must contain the DATUM, CAS and VYPADEK fields and one CHANN field per analog
    // channel, which are looked up below.
    BuildDataDictionary(dataDef, file.analogChannels);
    openOrCreate(data, dataDef, !append);

    const int columns = int(file.analogChannels.size());
    // A single transaction object serves every row; pageDone commits it and starts it again.
    LoadTransaction tx(db);
    // Every 128th page of a section commits the rows so far, so a load that is cut off keeps them.
    auto pageDone = [&](int &pages, qint64 offset) {
        // With CommitEveryPages at 128, pages 128, 256 and so on each end a transaction. Each
        // section counts its pages from zero.
        if (++pages % CommitEveryPages == 0) {
            tx.commit();
            tx.begin();
        }
        // Progress is taken at the end of the page just finished.
        mon.setProgress(percentOf(offset + KxrPageSize, file.size));
        // A stop throws, and the transaction's destructor then commits the rows stored so far.
        if (mon.stopRequested())
            throw EUserInterrupt();
    };

    // Analog records.
    {
        // Notifications of the sample table and its outage table are held until this block ends.
        ControlsHeld held(data);
        ControlsHeld heldOutages(vyp);
        TableAppender rows(data);
        // Field positions are looked up once; the appender then writes by position for every
        // record.
        const int datum = data.fieldByName(QStringLiteral("DATUM")).index();
        const int cas = data.fieldByName(QStringLiteral("CAS")).index();
        const int vypadek = data.fieldByName(QStringLiteral("VYPADEK")).index();
        std::vector<int> channelFields;
        for (int n : file.analogChannels)
            channelFields.push_back(data.fieldByName(QStringLiteral("CHANN") + QString::number(n)).index());
        OutageFields outages(vyp);

        int pages = 0;
        for (const KxrPage &page : file.analogPages) {
            for (int r = page.first; r < page.first + page.count; ++r) {
                const KxrRecord &rec = file.records[size_t(r)];
                const TDateTime time = KxrTimeToDateTime(rec.time);
                rows.setDateTime(datum, time);
                rows.setDateTime(cas, time);
                rows.setBoolean(vypadek, rec.afterOutage());
                // values holds columns doubles per record in record order, so record r starts at r
                // * columns.
                const double *values = &file.values[size_t(r) * size_t(columns)];
                for (int c = 0; c < columns; ++c)
                    rows.setFloat(channelFields[size_t(c)], values[c]);
                rows.post();
                // A record flagged as following an outage also adds an outage from the time it was
                // expected to the time it was taken.
                if (rec.afterOutage())
                    outages.add(rec.expected, rec.time);
            }
            pageDone(pages, page.offset);
        }
    }

    // On/off events.
    if (file.hasEventSection) {
        // Rows so far are committed before DataBin is rebuilt, so creating the table stays outside
        // the row transaction.
        tx.commit();
        // Table synchronisation is off while events load and is turned back on only when at least
        // one event page was read.
        mon.setSynchroTabEnabled(false);
        TableDef binDef;
        BuildDataBinDictionary(binDef, file.binaryChannels);
        // DataBin's layout depends on this file's binary channels, so it is built only when the
        // file has events.
        openOrCreate(dataBin, binDef, !append);
        dataBin.setFiltered(false);
        tx.begin();

        ControlsHeld held(dataBin);
        ControlsHeld heldOutages(vypBin);
        TableAppender rows(dataBin);
        const int datum = dataBin.fieldByName(QStringLiteral("DATUM")).index();
        const int cas = dataBin.fieldByName(QStringLiteral("CAS")).index();
        const int vypadek = dataBin.fieldByName(QStringLiteral("VYPADEK")).index();
        const int typ = dataBin.fieldByName(QStringLiteral("TYP")).index();
        std::vector<int> channelFields;
        for (int n : file.binaryChannels)
            channelFields.push_back(dataBin.fieldByName(QStringLiteral("CHANN") + QString::number(n)).index());
        OutageFields outages(vypBin);

        auto addEvent = [&](const KxrEvent &ev, bool afterOutage) {
            const TDateTime time = KxrTimeToDateTime(ev.time);
            rows.setDateTime(datum, time);
            rows.setDateTime(cas, time);
            rows.setInteger(typ, ev.type);
            rows.setBoolean(vypadek, afterOutage);
            for (int c = 0; c < file.binaryChannels.size(); ++c)
                rows.setBoolean(channelFields[size_t(c)], ev.state(file.binaryChannels[c]));
            rows.post();
        };

        int pages = 0;
        for (size_t p = 0; p < file.eventPages.size(); ++p) {
            const KxrPage &page = file.eventPages[p];
            for (int e = page.first; e < page.first + page.count; ++e) {
                const KxrEvent &ev = file.events[size_t(e)];
                // An event that follows a stop event adds an outage from that stop's time to this
                // event's time.
                if (ev.followsStop)
                    outages.add(ev.stopTime, ev.time);
                addEvent(ev, ev.afterOutage());
            }
            // After the last page, the closing event made by the decoder is added without the
            // outage flag.
            if (p + 1 == file.eventPages.size() && file.hasClosingEvent)
                addEvent(file.closingEvent, false);
            dataBin.setFiltered(true);
            pageDone(pages, page.offset);
        }
        if (!file.eventPages.empty())
            mon.setSynchroTabEnabled(true);
    }

    // The final commit leaves the destructor nothing to do.
    tx.commit();
    // Damage is reported only now, after the readable rows are committed; the flag tells the
    // caller whether any were read.
    if (file.damage != KxrDamage::None)
        throw EDamagedDataFile(file.damageMessage(fileName), file.hasData());
    return true;
}
