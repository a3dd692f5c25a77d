// The channel dialog against the fake unit: the groups OK sends for each kind of change, the erase
// question, the pages by unit type and channel kind, the page kept across navigation; and the pure
// change detection.
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/TypedNumber.h"
#include "commwin/Komunikace.h"
#include "data/DataUnit.h"
#include "tests/core/QStringPrint.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TmpfsMount.h"
#include "unitconfig/ChannelChanges.h"
#include "unitconfig/FieldBinder.h"
#include "unitconfig/Kanaly.h"

#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <QSet>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <random>
#include <vector>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <limits>
#include <sqlite3.h>

namespace {

using namespace ChannelChanges;

// NumbersDiffer is expected to compare by value with no tolerance. 1.5 against 1.5000001 already
// differs, while an int 3 and a double 3.0 do not. A null QVariant on either side counts as a
// change, even against another null, and so does NaN against NaN.
TEST(ChannelChangesTest, NumbersCompareExactlyNullAndNaNDiffer)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(NumbersDiffer(1.5, 1.5));
    EXPECT_TRUE(NumbersDiffer(1.5, 1.5000001));
    EXPECT_TRUE(NumbersDiffer(QVariant(), QVariant()));
    EXPECT_TRUE(NumbersDiffer(QVariant(), 0.0));
    EXPECT_TRUE(NumbersDiffer(nan, nan));
    EXPECT_FALSE(NumbersDiffer(3, 3.0));
}

// Each case changes one field of a baseline row of the given TYP_ADCMOD kind and checks which
// Flags Compare raises. The raised flags are written as the letters A, N, C, F and D, in that
// fixed order.
TEST(ChannelChangesTest, GroupsByFieldAndKind)
{
    // The baseline sets every field of FieldNames to 0.0, sets the four text fields to empty
    // strings and marks the channel as fitted. The changed field is then the only difference
    // between the two rows.
    auto row = [](int kind) {
        Row r;
        for (const QString &f : FieldNames())
            r[f] = 0.0;
        for (const char *t : {"POPIS KANALU", "JEDNOTKA", "BIN_SEPNUT", "BIN_ROZEPNUT"})
            r[QLatin1String(t)] = QString();
        r[QStringLiteral("OSAZEN")] = true;
        r[QStringLiteral("TYP_ADCMOD")] = kind;
        return r;
    };
    // The letters stand for alarms, names, constants, counterModes and device. The table shows
    // that the channel kind decides the group. An alarm limit raises A on kinds 1 and 7 but
    // nothing on kind 6, FILTR raises F only on kind 6, and WAIT or MUX raise D only on kind 7.
    // MERENA2 set to a null QVariant raises C because a null always differs from 0.0. Clearing
    // OSAZEN raises nothing.
    const struct {
        int kind;
        const char *field;
        QVariant value;
        const char *flags;   // A N C F D
    } cases[] = {
        {1, "ALARM 1", 2.0, "A"},       {6, "ALARM 1", 2.0, ""},          {7, "HYSTEREZE 2", 1.0, "A"},
        {5, "RI3", true, "A"},          {1, "DELAYa2", 5, "A"},           {1, "JEDNOTKA", "%", "N"},
        {5, "BIN_SEPNUT", "On", "N"},   {1, "POCET DES. MIST", 2, "C"},   {5, "MERENA1", 1.0, ""},
        {6, "POZADOVANA2", 0.5, "C"},   {6, "FILTR", true, "F"},          {1, "FILTR", true, ""},
        {7, "WAIT", 60, "D"},           {7, "MUX", true, "D"},            {1, "MUXKAN", 2, ""},
        {1, "OSAZEN", false, ""},       {1, "MERENA2", QVariant(), "C"},
    };
    // A fresh baseline for every case, so no change carries over from the case before.
    for (const auto &c : cases) {
        Row before = row(c.kind);
        Row now = before;
        now[QLatin1String(c.field)] = c.value;
        // Compare takes the current rows first and the earlier rows second, each as a list with
        // one row per channel.
        const Flags f = Compare({now}, {before});
        QString got;
        if (f.alarms) got += QLatin1Char('A');
        if (f.names) got += QLatin1Char('N');
        if (f.constants) got += QLatin1Char('C');
        if (f.counterModes) got += QLatin1Char('F');
        if (f.device) got += QLatin1Char('D');
        // The expected string must list the letters in the order in which they are appended here.
        EXPECT_EQ(got, QLatin1String(c.flags)) << c.kind << " " << c.field;
    }
    // Texts compare as the dialog shows them, without the padding to the field's width.
    const QString name = QStringLiteral("Teplota");
    // Padding on the stored side is not a change: trailing spaces or trailing NUL characters to
    // the field's width compare equal to the bare name. An added character or a leading space is a
    // change.
    const struct {
        QString before, now;
        bool names;
    } texts[] = {{name + QString(9, QLatin1Char(' ')), name, false},
                 {name + QString(2, QChar(0)), name, false},
                 {name + QString(9, QLatin1Char(' ')), name + QLatin1Char('2'), true},
                 {name, QLatin1Char(' ') + name, true}};
    for (const auto &c : texts) {
        Row before = row(1), now = row(1);
        before[QStringLiteral("POPIS KANALU")] = c.before;
        now[QStringLiteral("POPIS KANALU")] = c.now;
        EXPECT_EQ(Compare({now}, {before}).names, c.names) << c.before.toStdString() << "|" << c.now.toStdString();
    }

    // A kind 6 row whose MERENA2 is 0.0 is expected to be rewritten once. The first call returns
    // true and leaves MERENA2 at 1.0. The second call finds nothing to rewrite and returns false.
    Row counter = row(6);
    EXPECT_TRUE(RewriteCounter(counter));
    EXPECT_EQ(counter.value(QStringLiteral("MERENA2")).toDouble(), 1.0);
    EXPECT_FALSE(RewriteCounter(counter));
}

// The first fitted channel with calibration whose measured points the unit would hold as equal.
TEST(ChannelChangesTest, EqualMeasuredPointsOfFittedCalibratedChannels)
{
    // A minimal row holding only the four fields that EqualMeasuredPoints is expected to look at.
    auto row = [](int kind, QVariant m1, QVariant m2, bool fitted = true) {
        return Row{{QStringLiteral("OSAZEN"), fitted},
                   {QStringLiteral("TYP_ADCMOD"), kind},
                   {QStringLiteral("MERENA1"), m1},
                   {QStringLiteral("MERENA2"), m2}};
    };
    // The expected result is the 1-based position of the first matching row, or 0 when there is
    // none. "equal as floats" pairs 0.1 with double(0.1f): these differ as doubles but round to
    // the same float. "distinct floats" is one float step apart and so stays distinct. Unfitted
    // rows, kind 5 rows and rows with null values never match.
    const struct {
        const char *what;
        QList<Row> rows;
        int channel;
    } cases[] = {
        {"distinct", {row(1, 0.0, 1.0), row(7, 2.5, 3.0)}, 0},
        {"equal on the second", {row(1, 0.0, 1.0), row(1, 0.0, 0.0)}, 2},
        {"the first of two", {row(1, 0.0, 1.0), row(7, 4.0, 4.0), row(1, 5.0, 5.0)}, 2},
        {"equal as floats", {row(1, 0.1, double(0.1f))}, 1},
        {"distinct floats", {row(1, 1.0, double(std::nextafter(1.0f, 2.0f)))}, 0},
        {"not fitted", {row(1, 0.0, 0.0, false)}, 0},
        {"on/off input", {row(5, 0.0, 0.0)}, 0},
        {"no values", {row(1, QVariant(), QVariant())}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EqualMeasuredPoints(c.rows), c.channel) << c.what;
}

// With every flag set, the plan lists each write step in a fixed order, with EraseMemory and then
// RestartUnit last. Names alone give only WriteChannelNames and RestartUnit, without the erase. No
// flags give an empty plan, so there is no restart either.
TEST(ChannelChangesTest, WritePlanOrder)
{
    Flags all;
    all.alarms = all.names = all.constants = all.counterModes = all.device = all.busSpeed = true;
    EXPECT_EQ(WritePlan(all).join(QLatin1Char(' ')),
              QStringLiteral("WriteAlarms WriteChannelNames WriteUserConstants WriteCounterModes WriteSerialModule "
                             "WriteRs485ModuleBaud EraseMemory RestartUnit"));
    Flags names;
    names.names = true;
    EXPECT_EQ(WritePlan(names), (QStringList{QStringLiteral("WriteChannelNames"), QStringLiteral("RestartUnit")}));
    EXPECT_TRUE(WritePlan(Flags()).isEmpty());
}

// A unit with an analog channel (1), a counter (2), an on/off input (3) and an RS485 device (16).
class ChannelDialogTest : public CommFixture {
protected:
    // Each call builds a new fake unit of the given model and a new server for it.
    // PagesByUnitTypeAndChannelKind can therefore run several models in one test.
    void start(int model)
    {
        unit = std::make_unique<FakeUnit>(model);
        server = std::make_unique<FakeUnitTcpServer>(unit.get());
        DefaultTestPrompter().clear();
        SetAccessChecker([](int, bool) { return true; });
        openDataUnit();
        // Every channel starts cleared. Its second measured and required calibration points are
        // then set to 1, before the four channels below are configured.
        for (int n = 1; n <= 16; ++n) {
            unit->clearChannel(n);
            unit->config().SetCalMeasured2(n, 1);
            unit->config().SetCalRequired2(n, 1);
        }
        FakeChannel analog;
        analog.name = QStringLiteral("Teplota");
        analog.unit = QStringLiteral("°C");
        unit->setChannel(1, analog);
        // Channel 1's range -50 to 150 is what the read-only DBEdit6 is expected to show as "-50".
        // The alarm limit 30 with release 28 gives a hysteresis of 2, which later messages refer
        // to.
        unit->config().SetRangeFrom(1, -50);
        unit->config().SetRangeTo(1, 150);
        unit->config().SetQuantityCode(1, 4);
        unit->config().SetAlarmLimit1(1, 30);
        unit->config().SetAlarmRelease1(1, 28);
        FakeChannel counter;
        counter.adcType = 6;
        counter.moduleType = 6;
        counter.name = QStringLiteral("Průtok");
        counter.unit = QStringLiteral("m3");
        unit->setChannel(2, counter);
        FakeChannel door;
        door.adcType = 5;
        door.moduleType = 5;
        door.name = QStringLiteral("Dveře");
        door.offText = QStringLiteral("Otevřeno");
        door.onText = QStringLiteral("Zavřeno");
        unit->setChannel(3, door);
        // The device copies the analog channel's settings and differs only in its module type and
        // name. That is why it shows the analog pages plus the device page.
        FakeChannel device = analog;
        device.moduleType = 7;
        device.name = QStringLiteral("Sonda");
        unit->setChannel(16, device);
        unit->config().SetDevice(16, false, 0, 1);
        // Speed code 6 is the one the bus speed combo is expected to show at index 3. Choosing
        // index 1 in the dialog leads to code 4 in the unit.
        unit->config().SetModuleSpeedCode(6);
        connectTcp(*server);
        k->session().ConfigWriteTimes = TConfigWriteTimings{0, 0, 0, 0};
        // The session reads the unit's records, channels and alarms into the data unit before any
        // dialog opens. The dialogs start from what the unit holds.
        k->session().ReadRecordParams();
        k->session().ReadChannelConfig(true);
        k->session().ReadAlarmConfig(true);
        // Only frames sent after this point are journalled, so groups() sees just what the
        // dialog's OK sends.
        unit->clearJournal();
    }
    void TearDown() override
    {
        SetAccessChecker(nullptr);
        CommFixture::TearDown();
        // The server was given a raw pointer to the unit, so it is destroyed before the unit.
        server.reset();
        unit.reset();
    }

    // Sets a field of channel n's Kanaly row as the dialog would (the filter kept).
    void setChannel(int n, const QString &field, const QVariant &value)
    {
        // With the filter off, record number n is taken as channel n. The filter is switched on
        // again afterwards because the dialog works on the filtered table.
        Table &t = *du->tKanaly;
        t.setFiltered(false);
        t.setRecNo(n);
        t.edit();
        t.fieldByName(field).setValue(value);
        t.post();
        t.setFiltered(true);
    }

    // The frames sent, as groups (consecutive frames of one group once).
    QStringList groups() const
    {
        QStringList out;
        for (const FakeUnitFrame &f : unit->journal()) {
            QString g;
            // The address is the big-endian pair in data bytes 1 and 2. A frame shorter than 3
            // bytes gets -1, which matches none of the ranges below.
            const int a = f.data.size() >= 3 ? (uint8_t(f.data[1]) << 8 | uint8_t(f.data[2])) : -1;
            if (f.type == 0x0A) {
                // This is the position within a 64-byte block per channel that starts at 0x40. For
                // example, address 0x0A5 gives (0xA5-0x40)%64 = 37, which is 16 or more, so the
                // frame counts as names. Address 0x045 gives 5, which counts as slopes.
                const int offset = (a - 0x40) % 64;
                // The ranges are tried in order, so the unit name, bus speed, alarm and
                // calibration addresses win over the offset checks. The offset checks for slopes,
                // decimals, counter and device apply to any remaining address.
                if (a == 0x004) g = QStringLiteral("unitname");
                else if (a == 0x018) g = QStringLiteral("busspeed");
                else if (a >= 0x480 && a < 0x640) g = QStringLiteral("alarms");
                else if (a >= 0x680 && a < 0x780) g = QStringLiteral("calibration");
                else if (a >= 0x40 && a < 0x440 && offset >= 16) g = QStringLiteral("names");
                else if (offset == 5) g = QStringLiteral("slopes");
                else if (offset == 15) g = QStringLiteral("decimals");
                else if (offset == 0) g = QStringLiteral("counter");
                else if (offset == 2) g = QStringLiteral("device");
                else g = QStringLiteral("0A %1").arg(a, 0, 16);
            } else if (f.type == 0x31) {
                g = QStringLiteral("module");
            } else if (f.type == 0x08) {
                g = QStringLiteral("erase");
            } else if (f.type == 0x06) {
                g = QStringLiteral("restart");
            } else {
                // Other frame types appear as their hex number, such as "1c" and "1e" in the
                // constants sequence.
                g = QString::number(f.type, 16);
            }
            // Only repeats in a row are collapsed. A group written in many frames appears once,
            // but a group that comes back after another appears again, as restart does three times
            // in the constants sequence.
            if (out.isEmpty() || out.last() != g)
                out << g;
        }
        return out;
    }

    ScriptedPrompter &prompts() { return DefaultTestPrompter(); }

    std::unique_ptr<FakeUnit> unit;
    std::unique_ptr<FakeUnitTcpServer> server;
};

// The database takes no new page any more (as on a full disk): it may not grow, and its free pages
// are used up, those of the emptied table first among them.
void FillDatabase(Database &db, const QString &emptied)
{
    // Emptying the table first means its freed pages are among the free pages that the filler
    // inserts then use up.
    db.emptyTable(emptied);
    sqlite3 *h = db.handle();
    auto exec = [h](const char *sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr); };
    ASSERT_EQ(exec("CREATE TABLE zaplneni (x BLOB)"), SQLITE_OK);
    // The checkpoint moves the write-ahead log into the main file, so page_count gives the size of
    // the file itself.
    ASSERT_EQ(exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "PRAGMA page_count", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Capping max_page_count at the current page count stops the database from growing. Inserts
    // can then only reuse free pages.
    const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    ASSERT_EQ(exec(limit.constData()), SQLITE_OK);
    int rc = SQLITE_OK;
    // Each insert of a 50-byte zeroblob takes room until a page is needed that the cap refuses.
    // The assertion below requires that SQLITE_FULL was reached rather than the 100000-insert
    // bound.
    for (int i = 0; i < 100000 && rc == SQLITE_OK; ++i)
        rc = exec("INSERT INTO zaplneni VALUES (zeroblob(50))");
    ASSERT_EQ(rc, SQLITE_FULL);
}

// The dialog cannot take its snapshot of the unit's settings in a full database: it is not to be
// shown, and says which database is full.
class ChannelSnapshotTest : public ChannelDialogTest {
protected:
    // FormShow must throw EKxError. Its Czech message names the database file with native
    // separators and ends with the given reason. The dialog stays hidden and no frame reaches the
    // unit.
    void expectRefused(const QString &reason)
    {
        TfKanaly d(*k);
        try {
            d.FormShow();
            ADD_FAILURE() << "the snapshot was taken";
        } catch (const EKxError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Nastavení kanálů nelze otevřít bez kopie nastavení ústředny. "
                                                     "Do databáze %1 nelze zapisovat: %2.")
                                       .arg(QDir::toNativeSeparators(du->KXNexusDatabase.fileName()), reason));
        }
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(unit->journal().isEmpty());
    }
};

TEST_F(ChannelSnapshotTest, AFullDatabaseGivesNoDialog)
{
    start(4);
    // Rows of other units beside the unit's: their copy needs more room than the emptied snapshot
    // leaves.
    Table &kanaly = *du->tKanaly;
    // The rows are appended to the unfiltered table, so they sit beside this unit's channels as
    // rows of other units.
    kanaly.setFiltered(false);
    // 112 rows are seven sets of channel numbers 1 to 16, by i % 16 + 1.
    for (int i = 0; i < 112; ++i) {
        kanaly.append();
        kanaly.fieldByName(QStringLiteral("CISLO")).setValue(i % 16 + 1);
        kanaly.fieldByName(QStringLiteral("POPIS KANALU")).setValue(QStringLiteral("Jiná ústředna %1").arg(i));
        kanaly.post();
    }
    // KanalyP is emptied by FillDatabase, so the free room left is only what its old rows held.
    ASSERT_NO_FATAL_FAILURE(FillDatabase(du->KXNexusDatabase, QStringLiteral("KanalyP")));
    expectRefused(QString::fromUtf8("na disku není dost místa"));
}

TEST_F(ChannelSnapshotTest, AFullDiskGivesNoDialog)
{
    // A 4 MiB tmpfs is mounted over the database directory before start() opens the data unit
    // there. Where mounting is not possible, the test is skipped.
    TmpfsMount disk(dir.path() + QStringLiteral("/NxDatabase"), 4 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    start(4);
    ASSERT_TRUE(disk.fill());
    expectRefused(QString::fromUtf8("na disku není dost místa"));
    // The communication object and the data unit are released, and the global DataUnit is cleared,
    // while the mount still exists. The local TmpfsMount is destroyed at the end of this body,
    // before the fixture's TearDown would release them.
    k.reset();
    DataUnit = nullptr;
    du.reset();   // before the disk goes
}

TEST_F(ChannelDialogTest, OkSendsOnlyTheChangedGroups)
{
    start(4);
    // These are the groups expected when a constant changes, in this order: calibration, slopes
    // and decimals, a restart, the 1c and 1e frames, another restart, the erase and a final
    // restart.
    const QStringList constants{QStringLiteral("calibration"), QStringLiteral("slopes"), QStringLiteral("decimals"),
                                QStringLiteral("restart"), QStringLiteral("1c"), QStringLiteral("1e"),
                                QStringLiteral("restart"), QStringLiteral("erase"), QStringLiteral("restart")};
    struct Case {
        const char *what;
        std::function<void(TfKanaly &)> change;
        int answer;
        QStringList expected;
    };
    // answer is the scripted reply to a prompt, if one is shown. "decimals, no" declines the erase
    // question, and then nothing at all is sent. A name change also sends the unit name.
    const Case cases[] = {
        {"nothing", [](TfKanaly &) {}, PbYes, {}},
        {"a name", [this](TfKanaly &) { setChannel(1, QStringLiteral("POPIS KANALU"), QStringLiteral("Venku")); }, PbYes,
         {QStringLiteral("names"), QStringLiteral("unitname"), QStringLiteral("restart")}},
        {"the unit name",
         [](TfKanaly &d) {
             // setText alone does not mark a QLineEdit as modified, so the edit is marked by hand
             // and editingFinished is emitted, as when a user leaves the field.
             d.DBEdit25->setText(QStringLiteral("Hala"));
             d.DBEdit25->setModified(true);
             emit d.DBEdit25->editingFinished();
         },
         PbYes, {QStringLiteral("names"), QStringLiteral("unitname"), QStringLiteral("restart")}},
        {"an alarm", [this](TfKanaly &) { setChannel(1, QStringLiteral("ALARM 1"), 31.5); }, PbYes,
         {QStringLiteral("alarms"), QStringLiteral("restart")}},
        {"decimals, yes", [this](TfKanaly &) { setChannel(1, QStringLiteral("POCET DES. MIST"), 2); }, PbYes, constants},
        {"decimals, no", [this](TfKanaly &) { setChannel(1, QStringLiteral("POCET DES. MIST"), 3); }, PbNo, {}},
        {"a counter multiplier", [this](TfKanaly &) { setChannel(2, QStringLiteral("POZADOVANA2"), 0.25); }, PbYes, constants},
        {"a counter filter", [this](TfKanaly &) { setChannel(2, QStringLiteral("FILTR"), true); }, PbYes,
         {QStringLiteral("counter"), QStringLiteral("module"), QStringLiteral("restart")}},
        {"an RS485 device", [this](TfKanaly &) { setChannel(16, QStringLiteral("WAIT"), 120); }, PbYes,
         {QStringLiteral("device"), QStringLiteral("restart")}},
        {"the bus speed", [](TfKanaly &d) { d.ComboBox1->setCurrentIndex(1); }, PbYes,
         {QStringLiteral("busspeed"), QStringLiteral("restart")}},
    };
    for (const Case &c : cases) {
        // The unit's settings are re-read for each case because earlier cases have written to the
        // unit. Each dialog starts from what the unit now holds.
        k->session().ReadRecordParams();
        k->session().ReadChannelConfig(true);
        k->session().ReadAlarmConfig(true);
        unit->clearJournal();
        prompts().clear();
        prompts().addAnswer(c.answer);
        TfKanaly d(*k);
        d.FormShow();
        c.change(d);
        d.Button1Click();
        EXPECT_EQ(groups(), c.expected) << c.what;
        // Exactly one prompt is expected when calibration is written, which is the erase question,
        // or when the answer is No. Every other case shows none.
        EXPECT_EQ(prompts().shown.size(), c.expected.contains(QStringLiteral("calibration")) || c.answer == PbNo ? 1 : 0)
            << c.what;
        EXPECT_FALSE(k->isVisible()) << c.what;
        // After OK the communication object is hidden and the channel table is left unfiltered.
        EXPECT_FALSE(du->tKanaly->filtered()) << c.what;
    }
    // These values are left by the last cases to touch them. The bus speed case set index 1, which
    // gives code 4, and the counter multiplier case left channel 2's slope at 0.25.
    EXPECT_EQ(unit->config().ModuleSpeedCode(), 4);
    EXPECT_FLOAT_EQ(unit->config().Slope(2), 0.25f);
}

TEST_F(ChannelDialogTest, PagesByUnitTypeAndChannelKind)
{
    // Models above 2 add the alarm pages: TabSheet4 and TabSheet1 for analog channels, and
    // TabSheet8 and TabSheet9 for the on/off input. The counter's pages are the same on every
    // model. Channel 16 adds TabSheet11.
    for (int model : {2, 3, 4}) {
        start(model);
        TfKanaly d(*k);
        d.FormShow();
        const struct {
            int channel;
            QList<QWidget *> pages;
        } cases[] = {
            {1, model > 2 ? QList<QWidget *>{d.TabSheet3, d.TabSheet4, d.TabSheet1, d.TabSheet6}
                          : QList<QWidget *>{d.TabSheet3, d.TabSheet6}},
            {2, {d.TabSheet3, d.TabSheet10}},
            {3, model > 2 ? QList<QWidget *>{d.TabSheet7, d.TabSheet8, d.TabSheet9} : QList<QWidget *>{d.TabSheet7}},
            {16, model > 2 ? QList<QWidget *>{d.TabSheet3, d.TabSheet4, d.TabSheet1, d.TabSheet6, d.TabSheet11}
                           : QList<QWidget *>{d.TabSheet3, d.TabSheet6, d.TabSheet11}},
        };
        // When KX_SCREENSHOTS names a directory, every visible page of every case is saved there
        // as a PNG.
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        for (const auto &c : cases) {
            Table &t = *du->tKanaly;
            d.NavFirst->click();
            // The search stops after 16 steps. The assertion then reports a channel that was never
            // reached.
            for (int i = 0; i < 16 && t.fieldByName(QStringLiteral("CISLO")).asInteger() != c.channel; ++i)
                d.NavNext->click();
            ASSERT_EQ(t.fieldByName(QStringLiteral("CISLO")).asInteger(), c.channel);
            QList<QWidget *> visible;
            for (int i = 0; i < d.PageControl2->count(); ++i)
                if (d.PageControl2->isTabVisible(i))
                    visible << d.PageControl2->widget(i);
            QStringList got, expected;
            for (QWidget *w : visible)
                got << w->objectName();
            for (QWidget *w : c.pages)
                expected << w->objectName();
            // The order of the tabs is not checked, only the set of visible ones.
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(got, expected) << "model " << model << " channel " << c.channel;
            // The first relay group shows on the Alarm I. page only on model 4.
            EXPECT_EQ(d.RelayGroups[0]->isVisibleTo(d.TabSheet4), model > 3);
            if (!shots.isEmpty()) {
                d.resize(760, 440);
                d.show();
                for (QWidget *p : visible) {
                    d.PageControl2->setCurrentWidget(p);
                    d.grab().save(QStringLiteral("%1/kanaly-%2-ch%3-%4.png").arg(shots).arg(model).arg(c.channel).arg(p->objectName()));
                }
            }
        }
        d.hide();
        // The fixture is torn down and set up again by hand, so each model runs on a fresh
        // fixture.
        k.reset();
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp());
    }
}

TEST_F(ChannelDialogTest, NavigationKeepsTheKindOfPage)
{
    start(4);
    TfKanaly d(*k);
    d.FormShow();
    ASSERT_EQ(d.activePage(), d.TabSheet3);
    EXPECT_EQ(d.DBEdit10->text(), QStringLiteral("Teplota"));
    // Navigation keeps the same kind of page where the next channel has one. Analog Alarm II.
    // (TabSheet1) goes to TabSheet3 on the counter, which has no alarm pages. The counter's
    // TabSheet10 goes to the on/off input's first page, TabSheet7. From the device's TabSheet1,
    // going back gives the on/off input's Alarm II., TabSheet9, and going forward again gives
    // TabSheet1.
    d.setActivePage(d.TabSheet1);
    d.NavNext->click();   // the counter
    EXPECT_EQ(d.activePage(), d.TabSheet3);
    d.setActivePage(d.TabSheet10);
    d.NavNext->click();   // the on/off input
    EXPECT_EQ(d.activePage(), d.TabSheet7);
    d.NavLast->click();   // the device, an analog channel with its own page
    EXPECT_TRUE(d.pageVisible(d.TabSheet11));
    d.setActivePage(d.TabSheet1);
    d.NavPrior->click();  // analog "Alarm II." to the on/off input's "Alarm II."
    EXPECT_EQ(d.activePage(), d.TabSheet9);
    d.NavNext->click();   // and back
    EXPECT_EQ(d.activePage(), d.TabSheet1);
    EXPECT_EQ(d.ComboBox1->currentIndex(), 3);   // MOD485BAUD 6: 9600 Bd
}

// Typing at the end of a name that the unit stores padded to 16 characters: OK writes the name
// as typed.
TEST_F(ChannelDialogTest, ANameTypedAtItsEndIsWritten)
{
    start(4);
    TfKanaly d(*k);
    // The window must be active so that the line edit gets real keyboard focus and loses it on the
    // click.
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    auto *name = d.findChild<QLineEdit *>(QStringLiteral("DBEdit3"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Teplota"));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("2"));
    // The mouse click moves the focus to OK, so the edit is left and its text taken before OK
    // acts.
    QTest::mouseClick(d.BitBtn1, Qt::LeftButton);   // the edit loses the focus, then OK
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.LastFlags.names);
    EXPECT_EQ(groups(), (QStringList{QStringLiteral("names"), QStringLiteral("unitname"), QStringLiteral("restart")}));
    // The unit keeps the name padded with spaces to 16 characters, while the table keeps it
    // without the padding.
    EXPECT_EQ(unit->config().ChannelName(1), QStringLiteral("Teplota2        "));
    Table &t = *du->tKanaly;
    t.first();
    EXPECT_EQ(t.fieldByName(QStringLiteral("POPIS KANALU")).asString(), QStringLiteral("Teplota2"));
}

// Texts the unit keeps take only what it can store (Windows-1250): other characters are refused
// when the field is left and at OK, naming them; the text stays as typed, nothing is written.
// Czech letters and the degree sign are stored.
TEST_F(ChannelDialogTest, TextsRefuseCharactersTheUnitCannotStore)
{
    start(4);
    // refusedChars lists the characters that the message must name, in the order typed. nullptr
    // means the text is taken as typed.
    const struct { const char *edit, *typed, *refusedChars; } cases[] = {
        {"DBEdit25", "✓ Kotel", "✓"},
        {"DBEdit3", "Kotel ✓→", "✓→"},
        {"DBEdit4", "m³😀", "³😀"},
        {"DBEdit3", "Žluťoučký", nullptr},
        {"DBEdit4", "°F", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        prompts().clear();
        // Channel names are re-read on each pass because the accepted cases write to the unit.
        k->session().ReadChannelConfig(true);
        unit->clearJournal();
        TfKanaly d(*k);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.setActivePage(d.TabSheet3);
        auto *e = d.findChild<QLineEdit *>(QLatin1String(c.edit));
        ASSERT_TRUE(e);
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        e->insert(QString::fromUtf8(c.typed));   // as typed (the test keyboard has no such keys)
        // Leaving a refused text gives one prompt, keeps the focus and the text, and sends
        // nothing. OK then gives a second prompt and keeps the dialog open. Storno closes it.
        QTest::keyClick(e, Qt::Key_Tab);
        if (c.refusedChars) {
            ASSERT_EQ(prompts().shown.size(), 1);
            EXPECT_TRUE(prompts().lastText().contains(QStringLiteral("nepřijímá znaky %1,").arg(QString::fromUtf8(c.refusedChars))))
                << prompts().lastText().toStdString();
            EXPECT_TRUE(e->hasFocus());
            EXPECT_EQ(e->text(), QString::fromUtf8(c.typed));
            QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
            EXPECT_EQ(prompts().shown.size(), 2);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(unit->journal().isEmpty());
            QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        } else {
            EXPECT_TRUE(prompts().shown.isEmpty()) << prompts().lastText().toStdString();
            QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_TRUE(d.LastFlags.names);
        }
    }
}

// Each text edit shows its text without the padding and takes no more than its field holds.
TEST_F(ChannelDialogTest, TextEditsHoldTheirFieldsWidth)
{
    start(4);
    TfKanaly d(*k);
    d.show();
    const struct {
        const char *edit;
        int channel;
        int width;
        const char *shown;
    } cases[] = {{"DBEdit3", 1, 16, "Teplota"},  {"DBEdit4", 1, 6, "°C"},        {"DBEdit12", 3, 16, "Dveře"},
                 {"DBEdit13", 3, 16, "Otevřeno"}, {"DBEdit14", 3, 16, "Zavřeno"}, {"DBEdit25", 1, 8, nullptr}};
    for (const auto &c : cases) {
        d.NavFirst->click();
        for (int i = 1; i < c.channel; ++i)
            d.NavNext->click();
        auto *e = d.findChild<QLineEdit *>(QLatin1String(c.edit));
        ASSERT_TRUE(e) << c.edit;
        if (c.shown) {
            EXPECT_EQ(e->text(), QString::fromUtf8(c.shown)) << c.edit;
        }
        EXPECT_FALSE(e->text().endsWith(QLatin1Char(' '))) << c.edit;
        EXPECT_EQ(e->maxLength(), c.width) << c.edit;
        e->selectAll();
        // Seventeen characters are typed, and only as many as the field's width are kept.
        QTest::keyClicks(e, QStringLiteral("abcdefghijklmnopq"));   // 17 characters
        EXPECT_EQ(e->text(), QStringLiteral("abcdefghijklmnopq").left(c.width)) << c.edit;
        d.NavFirst->click();   // moving writes nothing back: the edit was never left
    }
    // Nothing was ever taken from the edits, so rejecting leaves the journal empty.
    d.reject();
    EXPECT_TRUE(unit->journal().isEmpty());
}

// The input range and the other fields that only show a value look and act read-only.
TEST_F(ChannelDialogTest, ShownOnlyFieldsAreReadOnly)
{
    start(4);
    TfKanaly d(*k);
    d.show();
    // These fields only show values, such as the input range. Each must be read-only and have its
    // base colour equal to the window colour. Typing, Home and Delete must change neither the text
    // nor the modified flag.
    for (const char *name : {"DBEdit6", "DBEdit7", "DBEdit8", "DBEdit10", "DBEdit11"}) {
        auto *e = d.findChild<QLineEdit *>(QLatin1String(name));
        ASSERT_TRUE(e) << name;
        EXPECT_TRUE(e->isReadOnly()) << name;
        EXPECT_EQ(e->palette().color(QPalette::Base), e->palette().color(QPalette::Window)) << name;
        const QString before = e->text();
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClicks(e, QStringLiteral("5"));
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClick(e, Qt::Key_Delete);
        EXPECT_EQ(e->text(), before) << name;
        EXPECT_FALSE(e->isModified()) << name;
    }
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("DBEdit6"))->text(), QStringLiteral("-50"));
    auto *editable = d.findChild<QLineEdit *>(QStringLiteral("DBEdit3"));
    // An editable field such as the name keeps a base colour distinct from the window, so the two
    // kinds look different.
    EXPECT_NE(editable->palette().color(QPalette::Base), editable->palette().color(QPalette::Window));
    d.reject();
    EXPECT_TRUE(unit->journal().isEmpty());
}

} // namespace

namespace {

TEST_F(ChannelDialogTest, AFailedWriteNamesItsStepAndErasesNothing)
{
    start(4);
    // Each pass re-reads the unit and installs a fault that drops a 0x0A frame at a different
    // point given by skip. The decimals change leads to the constants sequence. The error message
    // must name the step that failed: "Write user" for skips below 48 and "Write User Const" for
    // the others.
    for (int skip : {0, 20, 60}) {
        k->session().ReadRecordParams();
        k->session().ReadChannelConfig(true);
        k->session().ReadAlarmConfig(true);
        unit->clearJournal();
        unit->clearFaults();
        unit->addFault({FakeFault::Drop, 0x0A, skip, -1});
        prompts().clear();
        prompts().addAnswer(PbYes);
        TfKanaly d(*k);
        d.FormShow();
        setChannel(1, QStringLiteral("POCET DES. MIST"), 3 + skip % 2);
        try {
            d.Button1Click();
            ADD_FAILURE() << "no error at " << skip;
        } catch (const ECommError &e) {
            EXPECT_TRUE(e.message().contains(skip < 48 ? QStringLiteral("Write user") : QStringLiteral("Write User Const")))
                << e.message().toStdString();
        }
        // A failed write must never go on to the erase: no 0x08 frame is sent.
        EXPECT_EQ(unit->frameCount(0x08), 0) << skip;
        EXPECT_FALSE(k->isVisible()) << skip;
        unit->clearFaults();
    }
}

TEST_F(ChannelDialogTest, AlarmEnabledSwitchesItsControlsAndStornoSendsNothing)
{
    start(4);
    TfKanaly d(*k);
    d.show();
    d.NavNext->click();
    d.NavNext->click();   // the on/off input
    ASSERT_EQ(d.activePage(), d.TabSheet7);
    // On the on/off input's first page, the third relay group stays disabled until the alarm's
    // check box is set. The fourth stays disabled throughout.
    EXPECT_FALSE(d.RelayGroups[2]->isEnabled());
    d.DBCheckBox103->click();
    EXPECT_TRUE(d.RelayGroups[2]->isEnabled());
    EXPECT_FALSE(d.RelayGroups[3]->isEnabled());
    d.reject();
    EXPECT_TRUE(unit->journal().isEmpty());
    EXPECT_FALSE(du->tKanaly->filtered());
}


// What is typed into the number fields: taken as typed, or refused with a Czech message naming the
// field and its range while the stored value stays.
class ChannelFieldsTest : public ChannelDialogTest {
protected:
    void SetUp() override
    {
        ChannelDialogTest::SetUp();
        // The Czech locale makes the comma the decimal separator in the shown texts and in the
        // messages.
        QLocale::setDefault(QLocale(QLocale::Czech));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        ChannelDialogTest::TearDown();
    }

    // Shows the dialog active, on channel n's page holding the edit.
    QLineEdit *openAt(TfKanaly &d, int channel, QWidget *TfKanaly::*page, const char *edit)
    {
        // The dialog is shown and activated only once, so later calls keep the same window and
        // focus.
        if (!d.isVisible()) {
            d.show();
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        }
        d.NavFirst->click();
        for (int i = 1; i < channel; ++i)
            d.NavNext->click();
        d.setActivePage(d.*page);
        auto *e = (d.*page)->findChild<QLineEdit *>(QLatin1String(edit));
        // EXPECT rather than ASSERT because this helper returns a value. The callers assert on the
        // pointer.
        EXPECT_TRUE(e && e->isVisible()) << edit;
        return e;
    }
    // Types text over the whole field and leaves it with Tab.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->selectAll();
        // keyClicks of an empty string types nothing, so Delete is what clears the selected text.
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    QVariant stored(int channel, const QString &field)
    {
        // The field is read from the unfiltered table at record number channel, and the filter is
        // switched on again. The table is left positioned on that record.
        Table &t = *du->tKanaly;
        const QVariant bookmark = t.recNo();
        t.setFiltered(false);
        t.setRecNo(channel);
        const QVariant v = t.fieldByName(field).value();
        t.setFiltered(true);
        return v;
    }
};

TEST_F(ChannelFieldsTest, TypedNumbersAreTakenOrRefusedWithTheFieldsRange)
{
    start(4);
    struct Case {
        int channel;
        QWidget *TfKanaly::*page;
        const char *edit, *field, *typed;
        bool taken;
        double value;        // taken: the stored value
        const char *words;   // refused: part of the message
    };
    // The cases run in order on one dialog, so a value taken stays stored for the later cases. The
    // 12345,5 case depends on the hysteresis 0,1 taken just before it. The ALARM1 cases before it
    // are judged against the hysteresis of 2 set by start(). Both comma and point are taken.
    // Values beyond the float range are refused. Texts with more than 7 significant digits are
    // refused with the float value they would store, for example 16777217 becomes 16777216.
    const Case cases[] = {
        {1, &TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "12.5", true, 12.5, nullptr},
        {1, &TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "12,25", true, 12.25, nullptr},
        {1, &TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "-0,00001", true, -0.00001, nullptr},
        {1, &TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "1e40", false, 0, "„Alarm I. – Hodnota“ přijímá číslo od -3,4028235E+38 do 3,4028235E+38."},
        {1, &TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "99999999999", false, 0, "jen na 7 platných číslic (uložilo by se 99999997952)"},
        {1, &TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "abc", false, 0, "Hodnotu 'abc' nelze použít: pole „Alarm I. – Hodnota“ přijímá číslo od"},
        {1, &TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "", false, 0, "Hodnotu '' nelze použít: pole „Alarm I. – Hodnota“"},
        {1, &TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "12.5,1", false, 0, "pole „Alarm I. – Hodnota“ přijímá číslo"},
        {1, &TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "100000000", false, 0, "pole „Alarm I. – Hodnota“ přijímá při hysterezi 2 jen hodnotu, u které ji ústředna uchová (uchovala by hysterezi 0)."},
        {1, &TfKanaly::TabSheet4, "HYSTEREZE1", "HYSTEREZE 1", "-1", false, 0, "„Alarm I. – Hystereze“ přijímá číslo od 0 do 3,4028235E+38."},
        {1, &TfKanaly::TabSheet4, "HYSTEREZE1", "HYSTEREZE 1", "0,1", true, 0.1, nullptr},
        {1, &TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "12345,5", false, 0, "přijímá při hysterezi 0,1 jen hodnotu, u které ji ústředna uchová (uchovala by hysterezi 0,0996)."},
        {1, &TfKanaly::TabSheet1, "HYSTEREZE2", "HYSTEREZE 2", "0.5", true, 0.5, nullptr},
        {1, &TfKanaly::TabSheet1, "HYSTEREZE2", "HYSTEREZE 2", "-1e39", false, 0, "„Alarm II. – Hystereze“"},
        {1, &TfKanaly::TabSheet4, "DELAYa1", "DELAYa1", "65535", true, 65535, nullptr},
        {1, &TfKanaly::TabSheet4, "DELAYa1", "DELAYa1", "65536", false, 0, "přijímá celé číslo od 0 do 65535"},
        {1, &TfKanaly::TabSheet4, "DELAYa1", "DELAYa1", "2,5", false, 0, "„Alarm I. – Zpoždění alarmu [s]“"},
        {1, &TfKanaly::TabSheet3, "DBEdit5", "POCET DES. MIST", "4", true, 4, nullptr},
        {1, &TfKanaly::TabSheet3, "DBEdit5", "POCET DES. MIST", "-1", false, 0, "„Počet desetinných míst“ přijímá celé číslo od 0 do 4"},
        {1, &TfKanaly::TabSheet3, "DBEdit5", "POCET DES. MIST", "9", false, 0, "od 0 do 4"},
        {1, &TfKanaly::TabSheet3, "DBEdit5", "POCET DES. MIST", "1.5", false, 0, "od 0 do 4"},
        {1, &TfKanaly::TabSheet6, "MERENA2", "MERENA2", "20,5", true, 20.5, nullptr},
        {1, &TfKanaly::TabSheet6, "POZADOVANA1", "POZADOVANA1", "16777217", false, 0, "(uložilo by se 16777216)"},
        // The largest float as the fields show it is taken back.
        {1, &TfKanaly::TabSheet6, "POZADOVANA1", "POZADOVANA1", "3,4028235e+38", true, 3.4028235e38, nullptr},
        {1, &TfKanaly::TabSheet6, "MERENA1", "MERENA1", "-3,4028235E+38", true, -3.4028235e38, nullptr},
        {1, &TfKanaly::TabSheet6, "MERENA1", "MERENA1", "3,4028237e+38", false, 0, "přijímá číslo od -3,4028235E+38 do 3,4028235E+38."},
        {16, &TfKanaly::TabSheet11, "DBEdit16", "ADR485", "16", true, 16, nullptr},
        {16, &TfKanaly::TabSheet11, "DBEdit16", "ADR485", "2,5", false, 0, "„Adresa zařízení (RS485)“ přijímá celé číslo od 1 do 16"},
        {16, &TfKanaly::TabSheet11, "DBEdit17", "MUXKAN", "8", false, 0, "od 0 do 7"},
        {16, &TfKanaly::TabSheet11, "DBEdit18", "WAIT", "29", false, 0, "od 30 do 210"},
        {16, &TfKanaly::TabSheet11, "DBEdit18", "WAIT", "210", true, 210, nullptr},
    };
    // One dialog serves every case. openAt navigates to each case's channel and page.
    TfKanaly d(*k);
    for (const Case &c : cases) {
        const QString what = QStringLiteral("%1 '%2'").arg(QLatin1String(c.edit), QString::fromUtf8(c.typed));
        prompts().clear();
        QLineEdit *e = openAt(d, c.channel, c.page, c.edit);
        ASSERT_TRUE(e) << what.toStdString();
        const QVariant before = stored(c.channel, QLatin1String(c.field));
        typeAndLeave(e, QString::fromUtf8(c.typed));
        if (c.taken) {
            EXPECT_TRUE(prompts().shown.isEmpty()) << what.toStdString() << prompts().lastText().toStdString();
            EXPECT_EQ(stored(c.channel, QLatin1String(c.field)).toDouble(), c.value) << what.toStdString();
        } else {
            ASSERT_EQ(prompts().shown.size(), 1) << what.toStdString();
            EXPECT_TRUE(prompts().lastText().contains(QString::fromUtf8(c.words)))
                << what.toStdString() << " -> " << prompts().lastText().toStdString();
            // A refused value leaves the stored field as it was. The text stays as typed and fully
            // selected, with the focus still on the field.
            EXPECT_EQ(stored(c.channel, QLatin1String(c.field)), before) << what.toStdString();
            // The text stays as typed, selected, the focus on the field.
            EXPECT_EQ(e->text(), QString::fromUtf8(c.typed)) << what.toStdString();
            EXPECT_EQ(e->selectedText(), e->text()) << what.toStdString();
            EXPECT_TRUE(e->hasFocus()) << what.toStdString();
        }
    }
    d.reject();
}

// A fault inside the program while a number is taken is told in Czech, not with the library's
// English text, and stores nothing.
TEST_F(ChannelFieldsTest, AFaultWhileTakingANumberIsToldInCzech)
{
    start(4);
    FieldBinder binder(*du->tKanaly);
    QLineEdit edit;
    // The binder is built directly on the channel table, without the dialog, so checkNumber can be
    // replaced.
    binder.bindNumber(&edit, QStringLiteral("ALARM 1"), NumberRule{QStringLiteral("Alarm"), NumberRule::Float});
    // The replacement check throws a library exception carrying an English text. commitEdits must
    // return false and show only the Czech message.
    binder.checkNumber = [](const QString &, double, const QString &) -> QString {
        throw std::out_of_range("vector::_M_range_check: __n (which is 16) >= this->size() (which is 16)");
    };
    binder.refresh();
    const QVariant before = du->tKanaly->fieldByName(QStringLiteral("ALARM 1")).value();
    prompts().clear();
    edit.setText(QStringLiteral("7"));
    // The edit is marked as modified because setText does not do so.
    edit.setModified(true);
    EXPECT_FALSE(binder.commitEdits());
    ASSERT_EQ(prompts().shown.size(), 1);
    EXPECT_EQ(prompts().lastText(), QString::fromUtf8("Neočekávaná chyba programu."));
    EXPECT_EQ(du->tKanaly->fieldByName(QStringLiteral("ALARM 1")).value(), before);
}

// Numbers show the shortest text that reads back to what is stored, with the program's decimal
// separator; passing through every field without typing changes nothing and OK sends nothing.
// A limit and release point the unit holds but the program did not write show a hysteresis that may
// not bring the release back (and a limit that, typed, would not keep the hysteresis): their texts
// as shown are no change. Typed again and left they are taken without a word, and OK writes
// nothing. The two pairs seen on units and a sweep of random pairs with a fixed seed.
TEST_F(ChannelFieldsTest, AnAlarmPairTypedAsShownIsNoChange)
{
    start(4);
    struct Pair { float limit, release; };
    // Two pairs are given, and 150 random pairs are generated from a fixed seed, so every run sees
    // the same sweep.
    QList<Pair> pairs = {{81.0999985f, -9.19600105f}, {42634088.0f, 42634220.0f}};
    std::mt19937 random(20261213);
    // Example: with places 3, exponent 2 and mantissa 457, the result is 457 × 10^(2-3) = 45.7.
    const auto digits = [&random](int lowExp, int highExp) {
        // A value with 1 to 7 significant digits at a random magnitude, of either sign.
        const int places = std::uniform_int_distribution<int>(1, 7)(random);
        const int exponent = std::uniform_int_distribution<int>(lowExp, highExp)(random);
        const double mantissa = std::uniform_int_distribution<int>(1, int(std::pow(10, places)) - 1)(random);
        const double sign = std::uniform_int_distribution<int>(0, 1)(random) ? 1 : -1;
        return sign * mantissa * std::pow(10.0, exponent - places);
    };
    for (int i = 0; i < 150; ++i) {
        const double limit = digits(-2, 8);
        const double distance = std::fabs(digits(-3, 8));
        const bool upward = std::uniform_int_distribution<int>(0, 1)(random);
        // The release lies below the limit for an upward alarm and above it otherwise, at the
        // random distance.
        pairs.append({float(limit), float(upward ? limit - distance : limit + distance)});
    }
    // How many pairs the fields' texts would not bring back as stored: the sweep has to meet them.
    int unfaithful = 0;
    // A pair counts as unfaithful when the shown limit does not read back to the stored float, or
    // when the limit moved by the shown hysteresis does not give the stored release, in either of
    // the two ways computed here.
    for (const Pair &p : pairs) {
        const bool upward = p.release < p.limit;
        const double shownLimit = FloatAsTyped(p.limit);
        const double shownHysteresis = FloatDistanceAsTyped(p.limit, p.release);
        const double release = upward ? shownLimit - shownHysteresis : shownLimit + shownHysteresis;
        if (float(shownLimit) != p.limit || float(double(p.limit) + (upward ? -1 : 1) * shownHysteresis) != p.release
            || float(release) != p.release)
            ++unfaithful;
    }
    // At least 3 such pairs are required, so the sweep really meets the case in which the texts
    // cannot restore the stored values.
    EXPECT_GE(unfaithful, 3) << "of " << pairs.size();

    for (const Pair &p : pairs) {
        const std::string what = QStringLiteral("%1 / %2").arg(double(p.limit), 0, 'g', 9).arg(double(p.release), 0, 'g', 9).toStdString();
        SCOPED_TRACE(what);
        const bool upward = p.release < p.limit;
        // Channel 1's alarm is set with the pair's direction before its limit and release are
        // stored and read back into the data unit.
        unit->config().SetAlarmFlags(1, true, true, upward, false);
        unit->config().SetAlarmLimit1(1, p.limit);
        unit->config().SetAlarmRelease1(1, p.release);
        k->session().ReadAlarmConfig(true);
        const QByteArray before = unit->config().toByteArray();
        unit->clearJournal();
        prompts().clear();
        TfKanaly d(*k);
        QLineEdit *limit = openAt(d, 1, &TfKanaly::TabSheet4, "ALARM1");
        QLineEdit *hysteresis = d.findChild<QLineEdit *>(QStringLiteral("HYSTEREZE1"));
        for (QLineEdit *e : {limit, hysteresis}) {
            // Each field gets its own shown text typed back and is left. No prompt may follow, not
            // even for a hysteresis that would not restore the release.
            typeAndLeave(e, e->text());
            EXPECT_TRUE(prompts().shown.isEmpty()) << prompts().lastText().toStdString();
        }
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        EXPECT_TRUE(unit->journal().isEmpty());
        // OK must send no frame and leave every byte of the configuration as it was.
        EXPECT_EQ(unit->config().toByteArray(), before);
        // The sweep stops at the first failing pair rather than repeating the failure for every
        // pair.
        if (HasFailure())
            break;
    }
}

// A pair the unit holds, shown and then typed back as the same number in any form, by several
// paths (another text for the same number, another value first, another channel in between), is
// no change: nothing is said, OK writes nothing. A whole float shows all its digits.
TEST_F(ChannelFieldsTest, AnAlarmPairTypedBackAsTheSameNumberIsNoChange)
{
    start(4);
    // sameFloat: another number the limit's float holds ("42634090" is the float 42634088).
    struct Pair { float limit, release; const char *limitText, *hysteresisText, *sameFloat; };
    // limitText and hysteresisText are what the fields must show. For the first pair, 81.0999985
    // minus -9.19600105 is shown as a hysteresis of "90,296".
    const Pair pairs[] = {
        {81.0999985f, -9.19600105f, "81,1", "90,296", "81,0999985"},
        {323.668854f, 528.730713f, "323,66885", "205,06184", "323,668854"},
        {42634088.0f, 42634220.0f, "42634088", "132", "42634090,0"},
    };
    // A path types into the field shown with text; other is a different number for it.
    struct Path { const char *name; std::function<void(TfKanaly &, const char *edit, const QString &text, const QString &other)> type; };
    const auto field = [this](TfKanaly &d, const char *edit) { return openAt(d, 1, &TfKanaly::TabSheet4, edit); };
    // A zero is added after the comma, or ",0" when there is none: "81,1" becomes "81,10" and
    // "42634088" becomes "42634088,0".
    const auto withZero = [](const QString &text) {
        return text + (text.contains(QLatin1Char(',')) ? QStringLiteral("0") : QStringLiteral(",0"));
    };
    const Path paths[] = {
        {"a trailing zero", [&](TfKanaly &d, const char *e, const QString &text, const QString &) {
             typeAndLeave(field(d, e), withZero(text));
         }},
        {"a point and a sign", [&](TfKanaly &d, const char *e, const QString &text, const QString &) {
             // The same number with a leading plus sign and a decimal point, for example "+81.1".
             typeAndLeave(field(d, e), QLatin1Char('+') + QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
         }},
        {"another value, then the shown one", [&](TfKanaly &d, const char *e, const QString &text, const QString &other) {
             typeAndLeave(field(d, e), other);
             typeAndLeave(field(d, e), text);
         }},
        {"another value, another channel, then the shown one", [&](TfKanaly &d, const char *e, const QString &text, const QString &other) {
             typeAndLeave(field(d, e), other);
             // Visiting channel 2's decimals field in between moves the table away from channel 1
             // before the shown text is typed back.
             openAt(d, 2, &TfKanaly::TabSheet3, "DBEdit5");
             typeAndLeave(field(d, e), withZero(text));
         }},
    };
    for (const Pair &p : pairs) {
        const bool upward = p.release < p.limit;
        unit->config().SetAlarmFlags(1, true, true, upward, false);
        unit->config().SetAlarmLimit1(1, p.limit);
        unit->config().SetAlarmRelease1(1, p.release);
        k->session().ReadAlarmConfig(true);
        const QByteArray before = unit->config().toByteArray();
        // This path changes only the limit's text. For the hysteresis it falls back to the text
        // with an added zero.
        const Path sameFloat{"another number of the same float", [&](TfKanaly &d, const char *e, const QString &text, const QString &) {
            typeAndLeave(field(d, e), e == std::string("ALARM1") ? QString::fromUtf8(p.sameFloat) : withZero(text));
        }};
        std::vector<Path> allPaths(std::begin(paths), std::end(paths));
        allPaths.push_back(sameFloat);
        for (const Path &path : allPaths) {
            for (const char *edit : {"ALARM1", "HYSTEREZE1"}) {
                const bool limitField = edit == std::string("ALARM1");
                const QString shown = QString::fromUtf8(limitField ? p.limitText : p.hysteresisText);
                SCOPED_TRACE(QStringLiteral("%1 / %2, %3, %4").arg(double(p.limit), 0, 'g', 9).arg(double(p.release), 0, 'g', 9)
                                 .arg(QLatin1String(path.name), QLatin1String(edit)).toStdString());
                unit->clearJournal();
                prompts().clear();
                TfKanaly d(*k);
                QLineEdit *e = field(d, edit);
                EXPECT_EQ(e->text(), shown);
                // Another number the field takes: the limit moved by twice its hysteresis, the hysteresis doubled.
                const QString other = limitField ? TypedFloatText(p.limit + 2 * (p.limit - p.release))
                                                 : TypedFloatText(float(2 * ReadTypedDecimal(shown).value_or(0)));
                path.type(d, edit, shown, other);
                EXPECT_TRUE(prompts().shown.isEmpty()) << prompts().lastText().toStdString();
                // After each path the field must show exactly the text first shown.
                EXPECT_EQ(field(d, edit)->text(), shown);
                QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
                EXPECT_EQ(d.result(), int(QDialog::Accepted));
                EXPECT_TRUE(unit->journal().isEmpty()) << groups().join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(unit->config().toByteArray(), before);
                if (HasFailure())
                    return;
            }
        }
    }
}

// The numbers of a channel share one notation: beside a value that needs the exponent form the
// others show in it too, and go back to plain digits once no value needs it.
TEST_F(ChannelFieldsTest, OneNotationPerDialog)
{
    start(4);
    // 1e20 needs the exponent form, so every number on the channel is shown in it, including 2.5
    // as "2,5E+0".
    setChannel(1, QStringLiteral("ALARM 1"), 1e20);
    setChannel(1, QStringLiteral("ALARM 2"), 8796093022208.0);
    setChannel(1, QStringLiteral("HYSTEREZE 2"), 2.5);
    TfKanaly d(*k);
    QLineEdit *alarm1 = openAt(d, 1, &TfKanaly::TabSheet4, "ALARM1");
    auto *alarm2 = d.findChild<QLineEdit *>(QStringLiteral("ALARM2"));
    auto *hysteresis2 = d.findChild<QLineEdit *>(QStringLiteral("HYSTEREZE2"));
    EXPECT_EQ(alarm1->text(), QStringLiteral("1,0E+20"));
    EXPECT_EQ(alarm2->text(), QStringLiteral("8,796093022208E+12"));
    EXPECT_EQ(hysteresis2->text(), QStringLiteral("2,5E+0"));
    // Once the only value that needs the exponent is replaced by 30, all the numbers go back to
    // plain digits.
    typeAndLeave(alarm1, QStringLiteral("30"));
    EXPECT_TRUE(prompts().shown.isEmpty()) << prompts().lastText().toStdString();
    EXPECT_EQ(alarm1->text(), QStringLiteral("30"));
    EXPECT_EQ(alarm2->text(), QStringLiteral("8796093022208"));
    EXPECT_EQ(hysteresis2->text(), QStringLiteral("2,5"));
}

TEST_F(ChannelFieldsTest, NumbersShowAsStoredAndPassingThroughChangesNothing)
{
    start(4);
    setChannel(1, QStringLiteral("ALARM 2"), 0.00001);
    // The float value of 12.3 is shown as "12,3", the shortest text that reads back to it.
    setChannel(1, QStringLiteral("HYSTEREZE 2"), double(12.3f));   // as read from the unit's float
    TfKanaly d(*k);
    QLineEdit *alarm = openAt(d, 1, &TfKanaly::TabSheet1, "ALARM2");
    EXPECT_EQ(alarm->text(), QStringLiteral("0,00001"));
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("HYSTEREZE2"))->text(), QStringLiteral("12,3"));
    typeAndLeave(d.findChild<QLineEdit *>(QStringLiteral("ALARM1")), QStringLiteral("21.5"));
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("ALARM1"))->text(), QStringLiteral("21,5"));   // once left
    // A leading space and a leading zero are dropped once the field is left: " 07" shows as "7".
    typeAndLeave(d.findChild<QLineEdit *>(QStringLiteral("DELAYa1")), QStringLiteral(" 07"));
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("DELAYa1"))->text(), QStringLiteral("7"));
    openAt(d, 1, &TfKanaly::TabSheet4, "ALARM1");
    EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("ALARM1"))->text(), QStringLiteral("21,5"));
    setChannel(1, QStringLiteral("ALARM 1"), 30.0);
    d.reject();

    // Every field of every page of every channel entered and left with Tab, nothing typed.
    k->session().ReadChannelConfig(true);
    k->session().ReadAlarmConfig(true);
    unit->clearJournal();
    prompts().clear();
    // A new dialog on freshly read settings, with an empty journal, for the pass through every
    // field.
    TfKanaly again(*k);
    again.show();
    again.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    // The four channels fitted by start() are visited with NavNext, each on every page.
    for (int channel = 0; channel < 4; ++channel) {
        for (int page = 0; page < again.PageControl2->count(); ++page) {
            again.PageControl2->setCurrentIndex(page);
            for (QLineEdit *e : again.PageControl2->currentWidget()->findChildren<QLineEdit *>()) {
                // Hidden and read-only edits are skipped because they cannot take the focus
                // meaningfully.
                if (!e->isVisible() || e->isReadOnly())
                    continue;
                e->setFocus();
                QTest::keyClick(e, Qt::Key_Tab);
            }
        }
        again.NavNext->click();
    }
    // Focus passing through the fields without typing must show no prompt and send nothing.
    again.Button1Click();
    EXPECT_TRUE(prompts().shown.isEmpty()) << prompts().lastText().toStdString();
    EXPECT_TRUE(unit->journal().isEmpty()) << groups().join(QLatin1Char(' ')).toStdString();
}

// End to end: the unit holds exactly what was typed and taken; refused values leave nothing behind.
TEST_F(ChannelFieldsTest, TheUnitHoldsWhatWasTyped)
{
    start(4);
    // The hysteresis is the distance between the unit's limit and release, 2 for the values set by
    // start().
    const float hysteresis = std::fabs(unit->config().AlarmLimit1(1) - unit->config().AlarmRelease1(1));
    const int decimals = stored(1, QStringLiteral("POCET DES. MIST")).toInt();
    TfKanaly d(*k);
    QLineEdit *alarm = openAt(d, 1, &TfKanaly::TabSheet4, "ALARM1");
    // Both values are refused when the field is left: one is out of the float range and one has
    // too many significant digits. These give the first two prompts.
    typeAndLeave(alarm, QStringLiteral("1e40"));
    typeAndLeave(alarm, QStringLiteral("99999999999"));
    QLineEdit *places = openAt(d, 1, &TfKanaly::TabSheet3, "DBEdit5");
    // Decimals of -1 are refused as the third prompt.
    typeAndLeave(places, QStringLiteral("-1"));
    alarm = openAt(d, 1, &TfKanaly::TabSheet4, "ALARM1");
    alarm->setFocus();
    alarm->selectAll();
    QTest::keyClicks(alarm, QStringLiteral("12.5"));
    // OK as by its shortcut: the focus stays in the field, whose text is taken first.
    ASSERT_EQ(QApplication::focusWidget(), alarm);
    d.BitBtn1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(prompts().shown.size(), 3) << prompts().lastText().toStdString();
    // Only the alarm is written: the limit becomes 12.5 and the release moves with it, keeping the
    // hysteresis. The refused decimals leave nothing behind.
    EXPECT_EQ(groups(), (QStringList{QStringLiteral("alarms"), QStringLiteral("restart")}));
    EXPECT_EQ(unit->config().AlarmLimit1(1), 12.5f);
    EXPECT_EQ(std::fabs(unit->config().AlarmLimit1(1) - unit->config().AlarmRelease1(1)), hysteresis);
    EXPECT_EQ(stored(1, QStringLiteral("POCET DES. MIST")).toInt(), decimals);
}

// Equal measured calibration points are refused at OK, before the erase question: the channel's
// calibration is shown with the message, nothing is sent and the dialog stays open. Points the
// dialog cannot show (an on/off input's) are still told by the write.
TEST_F(ChannelFieldsTest, EqualMeasuredPointsAreRefusedBeforeTheEraseQuestion)
{
    start(4);
    // The message must match exactly, including the two spaces before the channel number and the
    // carriage return.
    const QString message = QStringLiteral("Chyba přepočítacích konstant na kanále  1!\r"
                                           "Měřená hodnota 1 a Měřená hodnota 2 se nesmí rovnat!");
    TfKanaly d(*k);
    // The second measured point is 1 from start(), so setting the first to 0 is still distinct.
    // Setting the second to 0 as well makes the points equal.
    typeAndLeave(openAt(d, 1, &TfKanaly::TabSheet6, "MERENA1"), QStringLiteral("0"));
    openAt(d, 2, &TfKanaly::TabSheet3, "DBEdit5");   // OK from another channel's page
    QLineEdit *second = openAt(d, 1, &TfKanaly::TabSheet6, "MERENA2");
    typeAndLeave(second, QStringLiteral("0"));
    openAt(d, 2, &TfKanaly::TabSheet3, "DBEdit5");
    prompts().clear();
    // A Yes is scripted in case the erase question comes. The refusal must come first, so this
    // answer is never used here.
    prompts().addAnswer(PbYes);   // would answer the erase question
    d.BitBtn1->click();
    ASSERT_EQ(prompts().shown.size(), 1);
    EXPECT_EQ(prompts().lastText(), message);
    EXPECT_TRUE(unit->journal().isEmpty()) << groups().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(unit->eraseCount(), 0);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    // After the refusal the dialog is back on channel 1's calibration page, with the focus on the
    // second measured point and the table still filtered.
    EXPECT_EQ(d.DBEdit2->text(), QStringLiteral("1"));
    EXPECT_EQ(d.activePage(), d.TabSheet6);
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_TRUE(du->tKanaly->filtered());

    // Corrected, the calibration is written after the question.
    typeAndLeave(second, QStringLiteral("2"));
    prompts().clear();
    prompts().addAnswer(PbYes);
    d.BitBtn1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // With distinct points, the only prompt is the erase question. The calibration is written and
    // the memory erased once.
    EXPECT_EQ(prompts().shown.size(), 1);   // the erase question
    EXPECT_FALSE(prompts().anyTextContains(QStringLiteral("se nesmí rovnat")));
    EXPECT_EQ(unit->config().CalMeasured2(1), 2.0f);
    EXPECT_EQ(unit->eraseCount(), 1);

    // An on/off input's equal points come from the unit, not from the dialog: told by the write.
    unit->config().SetCalMeasured2(3, 0);
    k->session().ReadChannelConfig(true);
    k->session().ReadAlarmConfig(true);
    unit->clearJournal();
    TfKanaly again(*k);
    typeAndLeave(openAt(again, 1, &TfKanaly::TabSheet3, "DBEdit5"), QStringLiteral("3"));
    prompts().clear();
    prompts().addAnswer(PbYes);
    again.BitBtn1->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts().anyTextContains(QStringLiteral("na kanále  3!")));
    EXPECT_EQ(unit->eraseCount(), 2);
}

// End to end: limits and hystereses typed, written to the unit and read back show as typed (the
// unit holds limit and release point as floats), and passing them through again sends nothing.
TEST_F(ChannelFieldsTest, AlarmsComeBackAsTyped)
{
    start(4);
    struct Case { bool upward; const char *limit1, *hysteresis1, *limit2, *hysteresis2; };
    const Case cases[] = {
        {true, "1000", "0,1", "22,3", "0,2"},
        {false, "22,3", "0,2", "1000", "0,1"},
        {true, "-40,5", "0,05", "0,3", "0,1"},
        {false, "250,5", "1,5", "-0,7", "0,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.limit1) + " " + c.hysteresis1 + " / " + c.limit2 + " " + c.hysteresis2
                     + (c.upward ? " up" : " down"));
        // The direction of both alarms is set in the table before the dialog opens.
        setChannel(1, QStringLiteral("SMER 1"), c.upward);
        setChannel(1, QStringLiteral("SMER 2"), c.upward);
        prompts().clear();
        unit->clearJournal();
        {
            TfKanaly d(*k);
            typeAndLeave(openAt(d, 1, &TfKanaly::TabSheet4, "ALARM1"), QString::fromUtf8(c.limit1));
            typeAndLeave(openAt(d, 1, &TfKanaly::TabSheet4, "HYSTEREZE1"), QString::fromUtf8(c.hysteresis1));
            typeAndLeave(openAt(d, 1, &TfKanaly::TabSheet1, "ALARM2"), QString::fromUtf8(c.limit2));
            typeAndLeave(openAt(d, 1, &TfKanaly::TabSheet1, "HYSTEREZE2"), QString::fromUtf8(c.hysteresis2));
            d.Button1Click();
            ASSERT_TRUE(prompts().shown.isEmpty()) << prompts().lastText().toStdString();
            EXPECT_EQ(groups(), (QStringList{QStringLiteral("alarms"), QStringLiteral("restart")}));
        }
        // Reading the alarms back from the unit proves that the floats it holds for limit and
        // release reproduce the typed texts.
        k->session().ReadAlarmConfig(true);
        unit->clearJournal();
        TfKanaly again(*k);
        EXPECT_EQ(openAt(again, 1, &TfKanaly::TabSheet4, "ALARM1")->text(), QString::fromUtf8(c.limit1));
        EXPECT_EQ(again.findChild<QLineEdit *>(QStringLiteral("HYSTEREZE1"))->text(), QString::fromUtf8(c.hysteresis1));
        EXPECT_EQ(openAt(again, 1, &TfKanaly::TabSheet1, "ALARM2")->text(), QString::fromUtf8(c.limit2));
        EXPECT_EQ(again.findChild<QLineEdit *>(QStringLiteral("HYSTEREZE2"))->text(), QString::fromUtf8(c.hysteresis2));
        // The same texts typed again are no change.
        typeAndLeave(again.findChild<QLineEdit *>(QStringLiteral("HYSTEREZE2")), QString::fromUtf8(c.hysteresis2));
        again.Button1Click();
        EXPECT_TRUE(prompts().shown.isEmpty()) << prompts().lastText().toStdString();
        EXPECT_TRUE(unit->journal().isEmpty()) << groups().join(QLatin1Char(' ')).toStdString();
    }
}

// The summary at the top follows the edit; the dialog opens on the channel's name, and Tab reaches
// every control that acts and no field that only shows a value.
TEST_F(ChannelFieldsTest, SummaryFollowsAndTheKeyboardStartsOnTheName)
{
    start(4);
    TfKanaly d(*k);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    auto *name = d.findChild<QLineEdit *>(QStringLiteral("DBEdit3"));
    // The dialog opens with the focus on the channel name.
    EXPECT_EQ(QApplication::focusWidget(), name);

    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("X"));
    // The summary name follows every keystroke, while the summary unit text is checked only after
    // its field is left.
    EXPECT_EQ(d.DBEdit10->text(), QStringLiteral("TeplotaX"));   // while typing
    auto *unitText = d.findChild<QLineEdit *>(QStringLiteral("DBEdit4"));
    unitText->setFocus();
    unitText->selectAll();
    QTest::keyClicks(unitText, QStringLiteral("K"));
    QTest::keyClick(unitText, Qt::Key_Tab);
    EXPECT_EQ(d.DBEdit11->text(), QStringLiteral("K"));
    EXPECT_EQ(d.DBEdit10->text(), QStringLiteral("TeplotaX"));

    QSet<QWidget *> reached;
    name->setFocus();
    // Sixty Tab presses gather every widget that the focus reaches. The listed controls must be
    // among them, and no read-only line edit may be.
    for (int i = 0; i < 60; ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QWidget *w : {static_cast<QWidget *>(d.NavFirst), static_cast<QWidget *>(d.NavNext), static_cast<QWidget *>(d.DBEdit25),
                       static_cast<QWidget *>(d.BitBtn1), static_cast<QWidget *>(d.BitBtn2), static_cast<QWidget *>(unitText),
                       static_cast<QWidget *>(d.findChild<QLineEdit *>(QStringLiteral("DBEdit5")))})
        EXPECT_TRUE(reached.contains(w)) << w->objectName().toStdString();
    for (QWidget *w : reached) {
        auto *e = qobject_cast<QLineEdit *>(w);
        EXPECT_FALSE(e && e->isReadOnly()) << w->objectName().toStdString();
    }
    d.reject();
}

} // namespace

// A refused number in a field never holds the dialog: Storno, Escape and the close button close it
// quietly and send nothing; Tab refuses it and the focus stays on the field.
TEST_F(ChannelFieldsTest, CancellingWithARefusedNumberIsQuietAndSendsNothing)
{
    start(4);
    struct Field { QWidget *TfKanaly::*page; const char *edit, *field, *typed; };
    // Decimals of 7 are out of the range 0 to 4, and "abc" is no number. Both are refused on Tab.
    const Field fields[] = {
        {&TfKanaly::TabSheet3, "DBEdit5", "POCET DES. MIST", "7"},
        {&TfKanaly::TabSheet4, "ALARM1", "ALARM 1", "abc"},
    };
    // Storno, Escape to the focused widget, and close() are the three ways of leaving the dialog.
    const struct { const char *name; std::function<void(TfKanaly &)> leave; } ways[] = {
        {"Storno", [](TfKanaly &d) { QTest::mouseClick(d.BitBtn2, Qt::LeftButton); }},
        {"Escape", [](TfKanaly &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"close button", [](TfKanaly &d) { d.close(); }},
    };
    for (const Field &f : fields) {
        for (const auto &way : ways) {
            SCOPED_TRACE(std::string(f.edit) + ", " + way.name);
            prompts().clear();
            TfKanaly d(*k);
            QLineEdit *e = openAt(d, 1, f.page, f.edit);
            ASSERT_TRUE(e);
            const QVariant before = stored(1, QLatin1String(f.field));
            const QString shown = e->text();
            e->setFocus(Qt::TabFocusReason);
            e->selectAll();
            QTest::keyClicks(e, QString::fromUtf8(f.typed));
            way.leave(d);
            // Events are processed so that the close takes effect before the checks.
            QApplication::processEvents();
            EXPECT_TRUE(prompts().shown.isEmpty()) << prompts().lastText().toStdString();
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), int(QDialog::Rejected));
            // A cancelled dialog shows the stored text again, and neither the table nor the unit
            // changes.
            EXPECT_EQ(e->text(), shown);
            EXPECT_EQ(stored(1, QLatin1String(f.field)), before);
            EXPECT_TRUE(unit->journal().isEmpty());
        }
        SCOPED_TRACE(std::string(f.edit) + ", Tab");
        prompts().clear();
        TfKanaly d(*k);
        QLineEdit *e = openAt(d, 1, f.page, f.edit);
        const QString shown = e->text();
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(f.typed));
        // Tab refuses the value with one prompt and keeps the field focused, with the typed text
        // selected.
        QTest::keyClick(e, Qt::Key_Tab);
        ASSERT_EQ(prompts().shown.size(), 1);
        EXPECT_TRUE(e->hasFocus());
        const QString typed = QString::fromUtf8(f.typed);
        EXPECT_EQ(e->text(), typed);
        EXPECT_EQ(e->selectedText(), typed);
        // OK and Enter refuse it again and send nothing; Storno then drops it quietly.
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(prompts().shown.size(), 3);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(e->text(), typed);
        // Storno then closes without a further prompt, restores the shown text and sends nothing.
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(prompts().shown.size(), 3);
        EXPECT_EQ(e->text(), shown);
        EXPECT_TRUE(unit->journal().isEmpty());
    }
}
