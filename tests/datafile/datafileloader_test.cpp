// The data-file loader: a hand-built file into exact rows, outages and channel fields; old and new
// firmware; a 24-hour period; files without state texts or events; append checks; stop; errors and
// damaged files; a load cut off part-way.

#include "tests/datafile/fixtures/LoadFixture.h"

#include <QApplication>
#include <unistd.h>

TEST_F(DataFileLoaderTest, HandBuiltFileLoadsIntoExactRows)
{
    // Both synchronisation flags are switched on before the load, so the checks further down show
    // that the load itself leaves them off.
    dm->SyncBinFromData = dm->SyncDataFromBin = true;
    const QString path = write(QStringLiteral("2024-03-05-1030.kxr"), mainFixture());
    ASSERT_TRUE(load(path));

    EXPECT_EQ(data(), MainDataRows);
    // DATA gets the timestamp columns plus one column for each measured analog channel. Channels 1
    // and 6 are on/off and go to DataBin, while channels 4 and 7 are not measured (their MERI SE
    // reads F below).
    EXPECT_EQ(fieldNames(db(), QStringLiteral("DATA")),
              (QStringList{"INDEX", "DATUM", "CAS", "VYPADEK", "CHANN2", "CHANN3", "CHANN5"}));
    // Each row's DATUM and CAS read back as the same text, so both columns hold the whole
    // timestamp.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("DATA"), {"DATUM"}), rowsOf(db(), QStringLiteral("DATA"), {"CAS"}));
    EXPECT_EQ(outages(), MainOutages);
    EXPECT_EQ(bin(), MainBinRows);
    // DataBin carries the event type TYP and one column for each on/off channel, here channels 1
    // and 6.
    EXPECT_EQ(fieldNames(db(), QStringLiteral("DataBin")),
              (QStringList{"INDEX", "DATUM", "CAS", "VYPADEK", "TYP", "CHANN1", "CHANN6"}));
    EXPECT_EQ(binOutages(), MainBinOutages);

    // The module's components: DataBin filtered (the type-0 row hidden), synchronisation off.
    EXPECT_TRUE(dm->tDataBin->filtered());
    EXPECT_EQ(dm->tDataBin->recordCount(), 4);
    EXPECT_TRUE(dm->tData->isOpen());
    EXPECT_FALSE(dm->SyncBinFromData);
    EXPECT_FALSE(dm->SyncDataFromBin);
    // Alarm support follows the unit type: this unit has it, while the type-2 units in the later
    // tests do not.
    EXPECT_TRUE(dm->OpenedFile.unitHasAlarms());
    // No transaction may stay open after a successful load; the stop and error tests check the
    // same after failed ones.
    EXPECT_FALSE(db().inTransaction());

    // PERIODA stores the period as a date-time counted from 1899-12-30, so 00:10:00 on that date
    // is ten minutes; the 24-hour period of a later test becomes 1899-12-31 00:00:00.
    // JMENO_SOUBORU holds the full path that write returned.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zazn_pars"),
                     {"VYROBNI_CISLO", "JMENO_SOUBORU", "PERIODA", "JMENO_JEDNOTKY", "TYP_JEDNOTKY"}),
              (Rows{"12345678|" + str(path) + "|1899-12-30 00:10:00|HALA 1|46"}));

    const QStringList kinds = {"MERI SE", "BINARNI", "GRAF", "OSA2", "TYP_ADC", "BARVA"};
    auto colour = [](int entry) { return std::to_string(DefaultChannelColour(entry)); };
    // Colour entries are dealt out by class. The k-th on/off channel takes entry k and the k-th
    // measured analog channel takes entry k. An unmeasured channel takes the next analog entry
    // without using it up. So channel 1 (first on/off) gets 1, channel 2 (first analog) 1, channel
    // 3 (second analog) 2, unmeasured channel 4 the next analog entry 3, channel 5 (third analog)
    // 3, channel 6 (second on/off) 2 and unmeasured channel 7 gets 4.
    EXPECT_EQ(channel(1, kinds), "T|T|F|F|5|" + colour(1));
    EXPECT_EQ(channel(2, kinds), "T|F|T|F|1|" + colour(1));
    EXPECT_EQ(channel(3, kinds), "T|F|T|F|6|" + colour(2));
    EXPECT_EQ(channel(4, kinds), "F|F|F|F|0|" + colour(3));
    EXPECT_EQ(channel(5, kinds), "T|F|T|F|2|" + colour(3));
    EXPECT_EQ(channel(6, kinds), "T|T|F|F|5|" + colour(2));
    EXPECT_EQ(channel(7, kinds), "F|F|F|F|0|" + colour(4));

    const QStringList text = {"POPIS KANALU", "JEDNOTKA", "EXPONENT", "DESTEC", "POCET DES. MIST"};
    // Channel 1 is on/off, so its unit is empty and all three decimal fields are zero.
    EXPECT_EQ(channel(1, text), "Lozisko||0|0|0");
    EXPECT_EQ(channel(2, text), str(QString::fromUtf8("Teplota|°C|1|1|1")));
    EXPECT_EQ(channel(3, text), "Prutok|m3|0|1|1");
    EXPECT_EQ(channel(5, text), "Vlhkost|%|2|2|2");

    const QStringList alarms = {"SMER 1", "AKTIVNI 1", "ALARM 1", "SMER 2", "AKTIVNI 2", "ALARM 2"};
    // SMER 1 set means alarm 1 fires above its limit, and clear means below it. The next test
    // shows channel 2 firing above 25.5 and channel 5 below 30. Only the first limit is active on
    // these channels.
    EXPECT_EQ(channel(2, alarms), "T|T|25.5|T|F|0");
    EXPECT_EQ(channel(3, alarms), "F|F|10|T|F|20");   // a counter has no active alarms
    EXPECT_EQ(channel(5, alarms), "F|T|30|T|F|0");

    const QStringList counter = {"POZADOVANA2", "FILTR", "DIFERENCE"};
    // For counter channel 3 the fields read as multiplier 0.5 with the filter and difference flags
    // both set; the plain analog channel 2 gets 0 and two F.
    EXPECT_EQ(channel(3, counter), "0.5|T|T");
    EXPECT_EQ(channel(2, counter), "0|F|F");

    const QStringList texts = {"BIN_SEPNUT", "BIN_ROZEPNUT"};
    EXPECT_EQ(channel(1, texts), str(QString::fromUtf8("Łožisko|ład")));
    EXPECT_EQ(channel(6, texts), "OTEVRENO|ZAVRENO");

    // Progress after every page, rising to 100; the synchronisation item off during the events.
    EXPECT_EQ(monitor.started, 1);
    // started and finished are each counted once per load whatever its outcome; the damaged-file
    // test counts five finishes after five loads.
    EXPECT_EQ(monitor.finished, 1);
    // One progress value arrives after each page, five in all, never falling and ending at 100.
    ASSERT_EQ(monitor.progress.size(), 5u);
    EXPECT_TRUE(std::is_sorted(monitor.progress.begin(), monitor.progress.end()));
    EXPECT_EQ(monitor.progress.back(), 100);
    EXPECT_EQ(monitor.synchro, (std::vector<bool>{false, true}));
}

// The model of the opened file is built by the load alone, with no window.
TEST_F(DataFileLoaderTest, LoadBuildsTheModelOfTheOpenedFile)
{
    const QString path = write(QStringLiteral("2024-03-05-1030.kxr"), mainFixture());
    ASSERT_TRUE(load(path));
    ASSERT_EQ(QApplication::topLevelWidgets().size(), 0);
    // f refers to OpenedFile itself, so after each later load it shows that load's model.
    const OpenedFileModel &f = dm->OpenedFile;
    EXPECT_TRUE(f.unitHasAlarms());
    EXPECT_EQ(f.header().serialNumber, 12345678);
    EXPECT_EQ(f.header().unitName, QStringLiteral("HALA 1"));
    EXPECT_EQ(f.header().fileName, path);

    // Each case gives the decoded name, unit, ADC type and shown decimals of one channel. It also
    // gives the alarm hit expected for readings 26 and 0.
    struct Case { int n; const char *name; const char *unit; int adc, decimals; AlarmHit at26, at0; } cases[] = {
        {2, "Teplota", "°C", 1, 1, AlarmHit::Limit1, AlarmHit::None},   // above 25.5; limit 2 inactive
        {3, "Prutok", "m3", 6, 1, AlarmHit::None, AlarmHit::None},      // a counter: never
        {5, "Vlhkost", "%", 2, 2, AlarmHit::Limit1, AlarmHit::Limit1},  // below 30
    };
    for (const Case &c : cases) {
        const OpenedChannel &ch = f.channel(c.n);
        EXPECT_EQ(ch.name, QString::fromUtf8(c.name));
        EXPECT_EQ(ch.unit, QString::fromUtf8(c.unit));
        EXPECT_EQ(ch.adcType, c.adc);
        EXPECT_EQ(ch.shownDecimals, c.decimals);
        EXPECT_EQ(AnalogAlarmHit(ch.analogRule(), 26.0f), c.at26) << c.n;
        EXPECT_EQ(AnalogAlarmHit(ch.analogRule(), 0.0f), c.at0) << c.n;
        // The missing-value marker must never raise an alarm, even on channel 5, whose limit fires
        // on low readings.
        EXPECT_EQ(AnalogAlarmHit(ch.analogRule(), float(MissingValueMarker)), AlarmHit::None);
    }
    EXPECT_TRUE(f.channel(6).binary);
    EXPECT_EQ(f.channel(6).onText, QStringLiteral("OTEVRENO"));
    EXPECT_EQ(f.channel(6).offText, QStringLiteral("ZAVRENO"));

    // A unit of type 2 has no alarms; a refused append leaves the model as it was.
    KxrFixture vu2 = unitHeader();
    vu2.unitType(2);
    analogPages(vu2);
    ASSERT_TRUE(load(write(QStringLiteral("vu2.kxr"), vu2.bytes)));
    EXPECT_FALSE(f.unitHasAlarms());
    KxrFixture other = unitHeader();
    // Only the last serial byte differs (..79 against ..78), so the append fails its serial check
    // before anything is stored. Channel 2 keeps Teplota rather than taking Jiny.
    other.serialBcd(0x12, 0x34, 0x56, 0x79).channelName(2, "Jiny");
    // The second argument of load asks for an append; a refused append comes out as
    // EUserInterrupt.
    EXPECT_THROW(load(write(QStringLiteral("other.kxr"), other.bytes), true), EUserInterrupt);
    EXPECT_EQ(f.channel(2).name, QStringLiteral("Teplota"));
    EXPECT_FALSE(f.unitHasAlarms());
}

TEST_F(DataFileLoaderTest, OldFirmwareRules)
{
    KxrFixture f;
    // Firmware 44 is old firmware. Unit type 2 has no alarms. The period bytes are BCD seconds,
    // minutes and hours, so 0x30, 0, 0 is a 30-second period.
    f.serialBcd(0, 0, 0, 0x01).unitType(2).periodBcd(0x30, 0, 0).firmware(44);
    // channel(n, type, exponent, decimals): channels 1, 2 and 4 are type-1 analogs with exponents
    // 2, 2 and 1. Channel 3 is a type-6 counter with multiplier 1.0 and no flags, so it shows the
    // raw reading.
    f.channel(1, 1, 2, 1).channel(2, 1, 2, 3).channel(3, 6, 0, 0).counter(3, 1.0f, 0).channel(4, 1, 1, 0);
    // The stamp bytes are BCD seconds, minutes, hours, day, month and year; year 99 maps to 1999,
    // so the stamp is 1999-02-01 08:00:00. Each record holds channels 1 to 4 in order. Under old
    // firmware 0xFFFF is missing on channels 1 and 2 (decimals nonzero). On channel 4 (decimals 0)
    // it is -1 over 10^1, giving -0.1. Then 0x7FFF over 10^2 gives 327.67, 150 gives 1.5, and
    // 0x8000 over 10^1 gives -3276.8.
    f.analogPage({0, 0, 0x08, 0x01, 0x02, 0x99},
                 KxrFixture::s16({0xFFFF, 0xFFFF}) + KxrFixture::s32(12) + KxrFixture::s16({0xFFFF})
                     + KxrFixture::s16({0x7FFF, 150}) + KxrFixture::s32(13) + KxrFixture::s16({0x8000}));
    ASSERT_TRUE(load(write(QStringLiteral("old.kxr"), f.bytes)));

    EXPECT_EQ(rowsOf(db(), QStringLiteral("DATA"), {"DATUM", "CHANN1", "CHANN2", "CHANN3", "CHANN4"}),
              (Rows{"1999-02-01 08:00:00|-99999999|-99999999|12|-0.1",
                    "1999-02-01 08:00:30|327.67|1.5|13|-3276.8"}));
    // Old firmware derives the shown decimals from exponent and stored decimals together: 2/1
    // shows 1, 2/3 shows 0, and 1/0 shows the exponent 1. The counter shows 0.
    const QStringList decimals = {"EXPONENT", "DESTEC", "POCET DES. MIST"};
    EXPECT_EQ(channel(1, decimals), "2|1|1");
    EXPECT_EQ(channel(2, decimals), "2|3|0");
    EXPECT_EQ(channel(3, decimals), "0|0|0");
    EXPECT_EQ(channel(4, decimals), "1|0|1");
    EXPECT_FALSE(dm->OpenedFile.unitHasAlarms());   // unit type 2
    // No on/off channel and no event page, so no DataBin table is created.
    EXPECT_FALSE(dm->tDataBin->exists());

    // New firmware: DESTEC capped at 4 and shown as it is; a counter with multiplier 1.0 shows none.
    KxrFixture g;
    // Under firmware 45, channel 1 (exponent 3, decimals 7) is capped at 4 in both DESTEC and the
    // shown decimals. Counter 2 with multiplier 1.0 keeps DESTEC 2 but shows 0, and counter 3 with
    // multiplier 2.0 shows its 2. g has no pages, and as a fresh load it empties DATA.
    g.firmware(45).channel(1, 1, 3, 7).channel(2, 6, 0, 2).counter(2, 1.0f, 0).channel(3, 6, 0, 2).counter(3, 2.0f, 0);
    ASSERT_TRUE(load(write(QStringLiteral("new.kxr"), g.bytes)));
    EXPECT_EQ(channel(1, decimals), "3|4|4");
    EXPECT_EQ(channel(2, decimals), "0|2|0");
    EXPECT_EQ(channel(3, decimals), "0|2|2");
    EXPECT_TRUE(data().empty());
}

TEST_F(DataFileLoaderTest, DayPeriodAndFileWithoutStateTexts)
{
    // Analog channels only: no state-texts block, pages from 1024, no DataBin.
    KxrFixture f;
    // Period bytes 0, 0, 0x24 give a 24-hour period; unit type 4 has alarms.
    f.serialBcd(0, 0, 0x77, 0x77).unitType(4).periodBcd(0, 0, 0x24).firmware(50);
    f.channel(1, 3, 1, 1).channel(3, 4, 0, 0);
    // Records pair channel 1 and channel 3, so 10 over 10^1 and 1 over 10^0 both give 1. Records
    // step one day from 2024-02-28 07:30:05 across the leap day. The second page, dated 2 March,
    // starts exactly when expected, so no outage is marked.
    f.analogPage({0x05, 0x30, 0x07, 0x28, 0x02, 0x24}, KxrFixture::s16({10, 1, 20, 2, 30, 3}));
    f.analogPage({0x05, 0x30, 0x07, 0x02, 0x03, 0x24}, KxrFixture::s16({40, 4}));
    // The 1024 header bytes plus two 256-byte pages confirm that no state-texts block was written.
    ASSERT_EQ(f.bytes.size(), 1024 + 512);

    // Channel state texts from an earlier load stay: this file has none.
    ASSERT_TRUE(load(write(QStringLiteral("first.kxr"), mainFixture())));
    // This fresh load replaces the main fixture's rows; only the channel state texts of the first
    // load survive.
    ASSERT_TRUE(load(write(QStringLiteral("day.kxr"), f.bytes)));

    EXPECT_EQ(fieldNames(db(), QStringLiteral("DATA")), (QStringList{"INDEX", "DATUM", "CAS", "VYPADEK", "CHANN1", "CHANN3"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("DATA"), {"DATUM", "VYPADEK", "CHANN1", "CHANN3"}),
              (Rows{"2024-02-28 07:30:05|F|1|1", "2024-02-29 07:30:05|F|2|2", "2024-03-01 07:30:05|F|3|3",
                    "2024-03-02 07:30:05|F|4|4"}));
    EXPECT_TRUE(outages().empty());
    EXPECT_TRUE(binOutages().empty());
    EXPECT_FALSE(dm->tDataBin->exists());
    // One day after the day-zero date 1899-12-30.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zazn_pars"), {"PERIODA"}), Rows{"1899-12-31 00:00:00"});
    // Channel 1 is now analog (BINARNI F, ADC type 3) yet still carries the on text stored by the
    // first load.
    EXPECT_EQ(channel(1, {"BIN_SEPNUT", "BINARNI", "TYP_ADC"}), str(QString::fromUtf8("Łožisko|F|3")));
    EXPECT_TRUE(dm->OpenedFile.unitHasAlarms());
}

TEST_F(DataFileLoaderTest, FileWrittenWithoutStateTextsBlock)
{
    // On/off channels declared, but the first analog page follows the header at once: the texts
    // stored from the previous file stay.
    ASSERT_TRUE(load(write(QStringLiteral("first.kxr"), mainFixture())));
    KxrFixture f;
    // Same serial as the main fixture, unit type 3, a 10-minute period and firmware 46.
    f.serialBcd(0x12, 0x34, 0x56, 0x78).unitType(3).periodBcd(0, 0x10, 0).firmware(46);
    // Channel 1 is on/off (type 5) and channel 2 analog with exponent 1, so a raw 5 reads as 0.5.
    f.channel(1, 5).channel(2, 1, 1, 1);
    f.analogPage({0, 0, 0x09, 0x06, 0x03, 0x24}, KxrFixture::s16({5}));
    // event(type, mask, stamp): a type-1 event at 09:05:00 with mask 0, every bit clear, so
    // channel 1 reads on.
    f.eventPage(KxrFixture::event(1, 0, {0, 0x05, 0x09, 0x06, 0x03, 0x24}));
    ASSERT_TRUE(load(write(QStringLiteral("legacy.kxr"), f.bytes)));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("DATA"), {"DATUM", "CHANN2"}), Rows{"2024-03-06 09:00:00|0.5"});
    // The second row is the closing event: type 1, dated at the last analog record (09:00:00),
    // with the states of the last event. That is why it follows the 09:05 row.
    EXPECT_EQ(bin({"DATUM", "TYP", "CHANN1"}), (Rows{"2024-03-06 09:05:00|1|T", "2024-03-06 09:00:00|1|T"}));
    EXPECT_EQ(channel(1, {"BIN_SEPNUT", "BIN_ROZEPNUT"}), str(QString::fromUtf8("Łožisko|ład")));
}

TEST_F(DataFileLoaderTest, AppendChecksTheUnitAndAddsRows)
{
    ASSERT_TRUE(load(write(QStringLiteral("a.kxr"), mainFixture())));
    // The channel configuration is taken now to be compared after the refused appends.
    const Rows channelsBefore = rowsOf(db(), QStringLiteral("kanalys"), {"TYP_ADC", "EXPONENT", "DESTEC"});

    KxrFixture other = unitHeader();
    other.serialBcd(0x12, 0x34, 0x56, 0x79);
    analogPages(other);
    EXPECT_EQ(interruptText([&] { load(write(QStringLiteral("other.kxr"), other.bytes), true); }),
              str(QString::fromUtf8("Soubor nelze přidat - nesouhlasí výrobní číslo!")));

    // Channel 5 changed from analog to on/off; likewise a changed exponent or decimals.
    for (auto change : std::vector<std::function<void(KxrFixture &)>>{
             [](KxrFixture &f) { f.channel(5, 5); },
             [](KxrFixture &f) { f.channel(2, 1, 2, 1); },
             [](KxrFixture &f) { f.channel(2, 1, 1, 2); },
         }) {
        // Each variant changes one thing the append compares: channel 5's type, channel 2's
        // exponent or channel 2's decimals. All three give the configuration mismatch message.
        KxrFixture changed = unitHeader();
        change(changed);
        analogPages(changed);
        EXPECT_EQ(interruptText([&] { load(write(QStringLiteral("changed.kxr"), changed.bytes), true); }),
                  str(QString::fromUtf8("Soubor nelze přidat - nesouhlasí konfigurace!")));
    }
    // Nothing changed by the refused appends.
    EXPECT_EQ(data(), MainDataRows);
    EXPECT_EQ(outages(), MainOutages);
    EXPECT_EQ(bin(), MainBinRows);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("kanalys"), {"TYP_ADC", "EXPONENT", "DESTEC"}), channelsBefore);
    // The stored file name is still that of a.kxr, so the refused appends left zazn_pars alone as
    // well.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zazn_pars"), {"JMENO_SOUBORU"}), Rows{str(dir.path()) + "/a.kxr"});
    EXPECT_FALSE(db().inTransaction());

    // The same unit later: a repeated record is dropped, the rest is added with its outage.
    KxrFixture later = unitHeader();
    // The first page starts at 10:20:00, whose record is already stored; the append drops the row
    // but still reads the readings. The second page starts at 11:00:00 when 10:30:00 was expected,
    // so its first record follows an outage from 10:30 to 11:00.
    later.analogPage({0, 0x20, 0x10, 0x05, 0x03, 0x24}, rec(999, 1, 999));
    later.analogPage({0, 0x00, 0x11, 0x05, 0x03, 0x24}, rec(240, 10, 400) + rec(250, 14, 500));
    later.eventPage(KxrFixture::event(5, 0xFFFE, {0, 0x05, 0x11, 0x05, 0x03, 0x24}));
    const QString laterPath = write(QStringLiteral("b.kxr"), later.bytes);
    ASSERT_TRUE(load(laterPath, true));

    Rows expected = MainDataRows;
    // Here 240 over 10 gives 24 and 400 over 100 gives 4. The difference-mode counter gives (10 -
    // 1) x 0.5 = 4.5, using the dropped record's reading 1 as predecessor. The next row gives (14
    // - 10) x 0.5 = 2.
    expected.push_back("2024-03-05 11:00:00|T|24|4.5|4");   // the dropped record's counter reading counts
    expected.push_back("2024-03-05 11:10:00|F|25|2|5");
    EXPECT_EQ(data(), expected);
    Rows expectedOutages = MainOutages;
    expectedOutages.push_back("2024-03-05|10:30:00|2024-03-05|11:00:00");
    EXPECT_EQ(outages(), expectedOutages);
    Rows expectedBin = MainBinRows;
    // Mask 0xFFFE leaves only bit 0 clear, so channel 1 reads on and channel 6 off. The 11:10 row
    // is the closing event at the last analog record, type 1, with the same states.
    expectedBin.push_back("2024-03-05 11:05:00|5|F|T|F");
    expectedBin.push_back("2024-03-05 11:10:00|1|F|T|F");
    EXPECT_EQ(bin(), expectedBin);
    EXPECT_EQ(binOutages(), MainBinOutages);
    // After a successful append the stored file name becomes the appended file's path.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("zazn_pars"), {"JMENO_SOUBORU"}), Rows{str(laterPath)});
}

TEST_F(DataFileLoaderTest, AppendCreatesEventTableMissingFromTheFirstFile)
{
    KxrFixture noEvents = unitHeader();
    analogPages(noEvents);
    ASSERT_TRUE(load(write(QStringLiteral("a.kxr"), noEvents.bytes)));
    // The first file has no event pages, so DataBin does not exist yet.
    EXPECT_FALSE(dm->tDataBin->exists());

    KxrFixture events = unitHeader();
    // One new record at 12:00:00 plus the event pages; the append must create DataBin and store
    // five rows.
    events.analogPage({0, 0x00, 0x12, 0x05, 0x03, 0x24}, rec(1, 1, 1));
    eventPages(events);
    ASSERT_TRUE(load(write(QStringLiteral("b.kxr"), events.bytes), true));
    EXPECT_EQ(bin().size(), 5u);
    EXPECT_EQ(data().size(), MainDataRows.size() + 1);
}

TEST_F(DataFileLoaderTest, ReloadReplacesEverything)
{
    ASSERT_TRUE(load(write(QStringLiteral("a.kxr"), mainFixture())));
    KxrFixture small = unitHeader();
    // One record at 2025-01-01 08:00:00. Here 1 over 10 gives 0.1, and 2 over 100 gives 0.02. The
    // counter's first reading in difference mode has no predecessor, so it is missing.
    small.analogPage({0, 0, 0x08, 0x01, 0x01, 0x25}, rec(1, 5, 2));
    ASSERT_TRUE(load(write(QStringLiteral("b.kxr"), small.bytes)));
    EXPECT_EQ(data(), (Rows{"2025-01-01 08:00:00|F|0.1|-99999999|0.02"}));
    EXPECT_TRUE(outages().empty());
    EXPECT_TRUE(binOutages().empty());
    // A fresh load drops DataBin when the new file has no event pages, instead of keeping the old
    // events.
    EXPECT_FALSE(dm->tDataBin->exists());   // this file has no event pages
}

TEST_F(DataFileLoaderTest, StopKeepsTheRowsReadSoFar)
{
    monitor.stopAfter = 2;   // pressed during the second page
    // The stop comes out as EUserInterrupt with the interruption text, yet the rows stored before
    // it stay.
    EXPECT_EQ(interruptText([&] { load(write(QStringLiteral("a.kxr"), mainFixture())); }),
              str(QString::fromUtf8("Proces přerušen uživatelem!")));
    EXPECT_EQ(data(), Rows(MainDataRows.begin(), MainDataRows.begin() + 5));
    EXPECT_EQ(outages(), Rows{MainOutages[0]});
    EXPECT_FALSE(dm->tDataBin->exists());
    EXPECT_FALSE(db().inTransaction());
    // finished is still signalled once after a stop.
    EXPECT_EQ(monitor.finished, 1);

    // Stopped among the event pages: the events of the first page stay, DataBin filtered.
    ScriptedMonitor m;
    // This monitor is passed to LoadMeasuredDataFile directly. Its stop on the fourth call falls
    // among the event pages, so the first event page's three rows stay and the DataBin filter is
    // still applied.
    m.stopAfter = 4;
    EXPECT_THROW(LoadMeasuredDataFile(*dm, write(QStringLiteral("b.kxr"), mainFixture()), false, &m), EUserInterrupt);
    EXPECT_EQ(bin(), Rows(MainBinRows.begin(), MainBinRows.begin() + 3));
    EXPECT_TRUE(dm->tDataBin->filtered());
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(DataFileLoaderTest, ErrorDuringTheLoadCommitsAndLeavesNoTransaction)
{
    // The monitor throws on its second progress call; the load must pass this EKxError on
    // unchanged and still end its transaction.
    monitor.onProgress = [](int call) {
        if (call == 2)
            throw EKxError(QStringLiteral("injected failure"));
    };
    try {
        load(write(QStringLiteral("a.kxr"), mainFixture()));
        FAIL() << "no error";
    } catch (const EKxError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("injected failure"));
    }
    EXPECT_FALSE(db().inTransaction());
    // The rows stored before the failure stay, as after a stop.
    EXPECT_EQ(data(), Rows(MainDataRows.begin(), MainDataRows.begin() + 5));
    EXPECT_EQ(monitor.finished, 1);

    // The database is usable afterwards: the next load works.
    monitor.onProgress = nullptr;
    // A full load on the same database after the failure gives every row again.
    ASSERT_TRUE(load(write(QStringLiteral("b.kxr"), mainFixture())));
    EXPECT_EQ(data(), MainDataRows);
}

TEST_F(DataFileLoaderTest, DamagedFilesGiveClearMessages)
{
    // The good file is loaded first, so each failing load below can be shown to leave its rows
    // untouched.
    ASSERT_TRUE(load(write(QStringLiteral("good.kxr"), mainFixture())));

    // Unreadable or not a data file: nothing changes.
    struct Case { QString name; QByteArray bytes; const char *words; } cases[] = {
        {QStringLiteral("short.kxr"), mainFixture().left(1000), "kratší než jeho hlavička"},
        {QStringLiteral("empty.kxr"), QByteArray(), "kratší než jeho hlavička"},
    };
    // A 1000-byte file and an empty one are both shorter than the 1024-byte header. The message
    // must name the fault and the file.
    for (const Case &c : cases) {
        try {
            load(write(c.name, c.bytes));
            ADD_FAILURE() << "no error for " << str(c.name);
        } catch (const EKxError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.words))) << str(e.message());
            EXPECT_TRUE(e.message().contains(c.name)) << str(e.message());
        }
        EXPECT_EQ(data(), MainDataRows);
        EXPECT_EQ(bin(), MainBinRows);
    }
    // A path that does not exist throws EKxError too and changes nothing.
    EXPECT_THROW(load(dir.path() + QStringLiteral("/missing.kxr")), EKxError);
    EXPECT_EQ(data(), MainDataRows);

    // Cut inside the second analog page: the whole records before the cut are kept.
    const QByteArray cut = mainFixture().left(1536 + 256 + 8 + 8 + 3);
    // Only whole records before the cut reach DATA; the message calls the file damaged.
    try {
        load(write(QStringLiteral("cut.kxr"), cut));
        ADD_FAILURE() << "no error for a cut file";
    } catch (const EKxError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("poškozený"))) << str(e.message());
    }
    EXPECT_EQ(data(), Rows(MainDataRows.begin(), MainDataRows.begin() + 4));
    EXPECT_FALSE(db().inTransaction());
    // Five loads ran under the fixture's monitor here (good, short, empty, missing, cut), and each
    // one signalled finished once, failures included.
    EXPECT_EQ(monitor.finished, 5);
}

// The process ends in the middle of a load (killed, power cut): the rows of the pages committed
// before stay, and the next start opens a consistent database with them.
TEST_F(DataFileLoaderTest, LoadCutOffKeepsTheCommittedPages)
{
    // The fast death-test style forks the child at once, so the child starts from the parent's
    // state as it is.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        int analogPages, eventPages, killAtPage;
        int dataRows, binRows;
    } cases[] = {
        {200, 0, 130, 128 * 100, -1},        // commit after the 128th page; pages 129 and 130 lost
        {200, 0, 127, 0, -1},                // nothing committed yet
        {10, 140, 10 + 130, 10 * 100, 128 * 20},   // the analog section committed; events counted apart
    };
    const QString folder = dir.path() + QStringLiteral("/NxDatabase/");
    // Commits happen every 128 pages. Killed on page 130, 128 x 100 rows stay; killed on page 127,
    // none do. In the third case the 10 analog pages are committed whole and event pages are
    // counted apart. Page 140 overall is event page 130, so 128 x 20 event rows stay. binRows -1
    // is the count expected when the file has no event pages.
    for (const Case &c : cases) {
        const QString path = write(QStringLiteral("paged.kxr"), pagedFile(c.analogPages, c.eventPages));
        dm.reset();   // the dying process has the database to itself
        EXPECT_EXIT(
            {
                TDataUnit unit(folder);
                unit.RefreshWorkTables();
                ScriptedMonitor killer;
                killer.onProgress = [&](int page) {
                    // _exit ends the child at once without destructors or cleanup, like a kill.
                    // Reaching _exit(0) means the kill page never came, and the expected exit code
                    // 3 is not met.
                    if (page == c.killAtPage)
                        _exit(3);
                };
                LoadMeasuredDataFile(unit, path, false, &killer);
                _exit(0);
            },
            ::testing::ExitedWithCode(3), "");

        dm = std::make_unique<TDataUnit>(folder);   // the next start
        dm->RefreshWorkTables();
        EXPECT_EQ(integrityCheck(db()), "ok");
        EXPECT_EQ(rowCount(db(), QStringLiteral("DATA")), c.dataRows) << c.killAtPage;
        EXPECT_EQ(rowCount(db(), QStringLiteral("DataBin")), c.binRows) << c.killAtPage;
        EXPECT_FALSE(db().inTransaction());
        // And the next load works on it.
        ASSERT_TRUE(load(path));
        // A full fresh load on the recovered database must give every analog row, 100 per page.
        EXPECT_EQ(rowCount(db(), QStringLiteral("DATA")), c.analogPages * 100);
    }
}
