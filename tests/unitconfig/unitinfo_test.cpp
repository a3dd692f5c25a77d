// The information window, the acoustic signalling dialog and the self-test window against the
// fake unit: what they show, the frames they send, and the self-test's timer under a slow or
// failing unit.
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/CaptionWidth.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"
#include "commwin/Komunikace.h"
#include "data/DataUnit.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/LocalZone.h"
#include "tests/support/TestClock.h"
#include "tests/support/ScriptedPrompter.h"
#include "unitconfig/Akustika.h"
#include "unitconfig/DateTime.h"
#include "unitconfig/Informace.h"
#include "unitconfig/Selftest.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// VoltageTexts turns three whole numbers into the three texts. The supply is whole volts
// right-aligned in three places (5 gives "  5 V"). The negative value counts tenths and gets a
// minus sign (45 gives "-4.5 V"), but zero shows as "0.0 V" with no sign. The battery also counts
// tenths (36 gives "3.6 V").
TEST(SelftestTexts, RightAlignedWithAPoint)
{
    const struct {
        int supply, negative, battery;
        const char *ucc, *uneg, *ubat;
    } cases[] = {{12, 45, 36, " 12 V", "-4.5 V", "3.6 V"},
                 {5, 0, 99, "  5 V", "0.0 V", "9.9 V"},
                 {99, 99, 0, " 99 V", "-9.9 V", "0.0 V"}};
    for (const auto &c : cases) {
        const QStringList t = TfSelftest::VoltageTexts(c.supply, c.negative, c.battery);
        EXPECT_EQ(t, (QStringList{QLatin1String(c.ucc), QLatin1String(c.uneg), QLatin1String(c.ubat)})) << c.supply;
    }
}

// LinkShown splits the link into a caption and a value for the port and for the speed. TCP gives
// "host:port" and leaves both speed texts empty. A modem shows its port name. A serial port puts
// "COM" into the caption and only the number into the value.
TEST(InformaceLink, TheLinkInUseIsShown)
{
    TLinkInUse tcp;
    tcp.tcp = true;
    tcp.tcpHost = QStringLiteral("127.0.0.1");
    tcp.tcpPort = QStringLiteral("10464");
    tcp.modem = true;   // TCP is used whatever else is set
    TLinkInUse modem;
    modem.modem = true;
    modem.modemPort = QStringLiteral("COM3");
    modem.modemSpeed = 57600;
    // Only comPort and baudRate are set here, so this case takes the serial branch.
    TLinkInUse serial;
    serial.comPort = 2;
    serial.baudRate = 9600;
    const struct {
        TLinkInUse link;
        QString portCaption, port, speedCaption, speed;
    } cases[] = {
        {tcp, QStringLiteral("Adresa TCP/IP:"), QStringLiteral("127.0.0.1:10464"), QString(), QString()},
        {modem, QStringLiteral("Modem:"), QStringLiteral("COM3"), QStringLiteral("Rychlost:"), QStringLiteral("57600")},
        {serial, QStringLiteral("Sériový port: COM"), QStringLiteral("2"), QStringLiteral("Rychlost:"),
         QStringLiteral("9600")},
    };
    for (const auto &c : cases) {
        const TLinkShown shown = LinkShown(c.link);
        EXPECT_EQ(shown.portCaption, c.portCaption);
        EXPECT_EQ(shown.port, c.port);
        EXPECT_EQ(shown.speedCaption, c.speedCaption);
        EXPECT_EQ(shown.speed, c.speed);
    }
}

// Each test starts with one named channel and a named unit, reached over a TCP link to the fake
// unit. The access checker reads the fixture's granted field, so a test can change the user's
// rights by assigning it.
class UnitInfoTest : public CommFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        DefaultTestPrompter().clear();
        // A request passes only when every bit it asks for is in granted. With the default
        // ChangeParameters|EraseMemory, asking for ChangeParameters passes. Setting granted to 0
        // refuses everything. The second argument is ignored.
        SetAccessChecker([this](int rights, bool) { return (granted & rights) == rights; });
        openDataUnit();
        // Clearing all sixteen channels first leaves channel 1 as the only one set up, so the
        // others show as unoccupied, e.g. "Kanál 3 neosazen".
        for (int n = 1; n <= 16; ++n)
            unit.clearChannel(n);
        FakeChannel temp;
        temp.name = QStringLiteral("Teplota");
        temp.unit = QStringLiteral("°C");
        unit.setChannel(1, temp);
        unit.config().SetUnitName(QStringLiteral("Sklad"));
        connectTcp(server);
        k->session().ConfigWriteTimes = TConfigWriteTimings{0, 0, 0, 0};
    }
    void TearDown() override
    {
        // The checker lambda captures this fixture, so it is removed before the fixture goes away.
        SetAccessChecker(nullptr);
        CommFixture::TearDown();
    }
    // Loads the recording parameters and the alarm configuration into the session that the
    // acoustics dialog starts from. It then empties the journal, so frames() lists only what the
    // dialog itself sends.
    void readForAcoustics()
    {
        k->session().ReadRecordParams();
        k->session().ReadAlarmConfig(false);
        unit.clearJournal();
    }
    // Frame types the unit received, memory writes as "0A AAAA data".
    QStringList frames() const
    {
        QStringList out;
        for (const FakeUnitFrame &f : unit.journal()) {
            // For a memory write, data byte 0 is skipped, bytes 1–2 are the address and the rest
            // is the written data. A write of 0D to 05D6 reads "0A 05D6 0D". Any other type
            // becomes two upper-case hex digits, e.g. 6 becomes "06".
            if (f.type == 0x0A)
                out << QStringLiteral("0A %1 %2").arg(QString::fromLatin1(f.data.mid(1, 2).toHex().toUpper()),
                                                     QString::fromLatin1(f.data.mid(3).toHex().toUpper()));
            else
                out << QString::number(f.type, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        }
        return out;
    }
    ScriptedPrompter &prompts() { return DefaultTestPrompter(); }
    void shoot(QWidget &w, const char *name)
    {
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        // Without KX_SCREENSHOTS naming a directory nothing is saved, so the tests run the same
        // without it.
        if (shots.isEmpty())
            return;
        w.adjustSize();
        w.grab().save(shots + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    int granted = AccessRight::ChangeParameters | AccessRight::EraseMemory;
    TestClock &clock = TestClock::instance();
    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
};

// The unit's clock is set 300 s behind the PC. Advancing the test clock by 60 s and calling the
// tick directly must move the shown unit time by exactly 60 s while the journal stays empty. This
// shows the time is carried forward from the first reading rather than read again on each tick.
// Hiding the window stops the timer.
TEST_F(UnitInfoTest, InformationShowsTheUnitAndItsClockRunsWithoutExchanges)
{
    const QDateTime pcNow = DateTimeToQt(clock.now());
    unit.setClock(pcNow.addSecs(-300));
    k->session().ReadRecordParams();
    k->session().ReadChannelDescriptions();
    // Clearing here means the empty-journal check further down covers everything the window does,
    // from construction on.
    unit.clearJournal();

    TFInformace d(*k);
    d.show();
    EXPECT_TRUE(d.Timer1->isActive());
    EXPECT_EQ(d.EJmenoJed->text(), QStringLiteral("Sklad"));
    EXPECT_EQ(d.EVyrCis->text(), QStringLiteral("12345678"));
    EXPECT_EQ(d.Edit1->text(), UnitTypeNames.value(2));
    EXPECT_EQ(d.EKapPam->text(), QStringLiteral("128"));
    EXPECT_EQ(d.EPerioda->text(), QStringLiteral("00:01:00"));
    // The link in use: the TCP address, no speed.
    ASSERT_TRUE(k->session().TcpMode);
    EXPECT_EQ(d.LKomPort->text(), QStringLiteral("Adresa TCP/IP:"));
    EXPECT_EQ(d.EKomPort->text(), k->session().TcpHost + QLatin1Char(':') + k->session().TcpPort);
    EXPECT_TRUE(d.ERychlost->isHidden());
    EXPECT_TRUE(d.LRychlost->isHidden());
    EXPECT_TRUE(d.RecordingMode->button(0)->isChecked());
    // The expected text pads the channel's name and its unit into fixed-width columns.
    EXPECT_EQ(d.EK[0]->text(), QStringLiteral("Teplota          °C    "));
    EXPECT_TRUE(d.EK[0]->isChecked());
    EXPECT_EQ(d.EK[2]->text(), QStringLiteral("Kanál 3 neosazen"));
    EXPECT_TRUE(d.BitBtn3->isHidden());

    // Five minutes behind the PC, and a minute later a minute on, with no frame sent.
    const QDateTime shownFirst = DateTimeToQt(d.UnitClockNow());
    // Some real time passes between setClock and the reading, so the 300 s offset gets 2 s of
    // slack.
    EXPECT_NEAR(double(shownFirst.secsTo(DateTimeToQt(clock.now()))), 300.0, 2.0);
    const QString firstText = d.ECasDatum->text();
    // Moves the test clock forward 60000 ms without waiting.
    clock.onDelay(60000);
    d.Timer1Timer();
    EXPECT_EQ(shownFirst.secsTo(DateTimeToQt(d.UnitClockNow())), 60);
    // The platform's date and time: short date and long time.
    EXPECT_EQ(d.ECasDatum->text(), QLocale().toString(DateTimeToQt(d.UnitClockNow()),
                                                      KXShortDateFormat() + QLatin1Char(' ') + KXLongTimeFormat()));
    EXPECT_NE(d.ECasDatum->text(), firstText);
    EXPECT_TRUE(unit.journal().isEmpty());
    shoot(d, "informace");
    d.hide();
    EXPECT_FALSE(d.Timer1->isActive());
}

// The unit's clock shows whole in the forms of every language, the longer English one too.
TEST_F(UnitInfoTest, TheClockFieldFitsTheLanguagesForm)
{
    // The destructor of Restore puts the default locale back even when a failed assertion ends the
    // test early.
    const QLocale before;
    const struct Restore {
        QLocale locale;
        ~Restore() { QLocale::setDefault(locale); }
    } restore{before};
    k->session().ReadRecordParams();
    for (const QLocale &language : {QLocale(QLocale::Czech), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(language);
        // One morning and one evening time, so a form that adds a day-period marker is measured
        // with both.
        for (const QTime &t : {QTime(10, 58, 58), QTime(22, 58, 58)}) {
            // The PC clock and the unit clock are set to the same moment, so the field shows that
            // date and time.
            clock.setTime(clock.tickMs(), EncodeDateTime(2026, 12, 28, t.hour(), t.minute(), t.second()));
            unit.setClock(QDateTime(QDate(2026, 12, 28), t, Qt::LocalTime));
            TFInformace d(*k);
            d.show();
            d.Timer1Timer();
            QCoreApplication::processEvents();
            const QLineEdit &e = *d.ECasDatum;
            // The field must be at least 8 px wider than the advance of its text in its own font,
            // so nothing is clipped.
            EXPECT_GE(e.width(), e.fontMetrics().horizontalAdvance(e.text()) + 8)
                << language.name().toStdString() << ": " << e.text().toStdString();
            d.hide();
        }
    }
}

// A unit clock in the hour the local zone skips is shown, not left empty.
TEST_F(UnitInfoTest, UnitClockInTheHourTheClocksChange)
{
    // 26 March 2017 is the day Central European clocks jump from 02:00 to 03:00. So 02:07:58 on
    // the unit does not exist as a local time on the PC, and it must still be shown.
    const ScopedLocalZone prague("Europe/Prague");
    clock.setTime(clock.tickMs(), EncodeDateTime(2017, 3, 26, 3, 7, 58));
    unit.setClock(QDateTime(QDate(2017, 3, 26), QTime(2, 7, 58), Qt::UTC));   // an hour behind the PC
    k->session().ReadRecordParams();
    TFInformace d(*k);
    d.show();
    // Read back over the link, the offset may take a second on.
    EXPECT_TRUE(d.ECasDatum->text().startsWith(QStringLiteral("26.03.2017 02:07:"))) << d.ECasDatum->text().toStdString();
    d.hide();
}

// In a right-to-left language the clock dialog's time and date read in their order from the left
// (hours, minutes, seconds; day, month, year), as every other date and time of the program does,
// and the texts shown are taken back as typed.
TEST_F(UnitInfoTest, ClockDialogReadsInOrderInARightToLeftLanguage)
{
    // The application's direction and default locale are saved here and restored after the loop.
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    const QLocale saved;
    // The date's parts come in the language's own order, as in every other window.
    const struct {
        QLocale language;
        QList<int> date;
    } cases[] = {{QLocale(QLocale::Arabic, QLocale::SaudiArabia), {9, 7, 2026}},
                 {QLocale(QLocale::Persian, QLocale::Iran), {2026, 7, 9}},
                 {QLocale(QLocale::Czech, QLocale::CzechRepublic), {9, 7, 2026}}};
    for (const auto &c : cases) {
        const QLocale &language = c.language;
        SCOPED_TRACE(language.name().toStdString());
        QLocale::setDefault(language);
        QGuiApplication::setLayoutDirection(language.textDirection());
        {
            TfDateTime d(*k);
            d.MaskEdit1->setTime(QTime(8, 16, 42));
            d.DateEdit1->setDate(QDate(2026, 7, 9));
            for (TypedDateTimeEdit *field : {d.MaskEdit1, d.DateEdit1}) {
                const QLineEdit *editor = field->findChild<QLineEdit *>();
                ASSERT_NE(editor, nullptr);
                const QString shown = editor->text();
                SCOPED_TRACE(shown.toStdString());
                // The shown text is laid out as a single line in the editor's own direction, so
                // cursorToX gives each character's position on screen.
                QTextLayout layout(shown, editor->font());
                QTextOption option;
                option.setTextDirection(editor->layoutDirection());
                layout.setTextOption(option);
                layout.beginLayout();
                const QTextLine line = layout.createLine();
                layout.endLayout();
                // The left edges of the digit groups, in the text's order, and their values.
                QList<qreal> starts;
                QList<int> values;
                // A digit group starts at any digit that does not follow another digit. Its value
                // is built up decimally, so "08:16:42" gives 8, 16 and 42. isDigit and digitValue
                // accept any Unicode decimal digit, so native digits in the Arabic or Persian
                // forms count too.
                for (qsizetype i = 0; i < shown.size(); ++i) {
                    if (!shown.at(i).isDigit())
                        continue;
                    if (i == 0 || !shown.at(i - 1).isDigit()) {
                        starts << line.cursorToX(int(i));
                        values << 0;
                    }
                    values.last() = values.last() * 10 + shown.at(i).digitValue();
                }
                const QList<int> expected = field == d.MaskEdit1 ? QList<int>{8, 16, 42} : c.date;
                EXPECT_EQ(values, expected);
                // Each group must start to the right of the one before it. This means the order of
                // the text is also the left-to-right order on screen.
                for (qsizetype g = 1; g < starts.size(); ++g)
                    EXPECT_LT(starts[g - 1], starts[g]) << "group " << g;
            }
            // What the fields show is taken back as it is.
            for (TypedDateTimeEdit *field : {d.MaskEdit1, d.DateEdit1}) {
                QLineEdit *editor = field->findChild<QLineEdit *>();
                const QString shown = editor->text();
                // Putting back the same text and marking it modified acts like the user retyping
                // it. commit must then parse it, and on failure the prompter's last message is
                // printed.
                editor->setText(shown);
                editor->setModified(true);
                EXPECT_TRUE(field->commit()) << prompts().lastText().toStdString();
            }
            // The calendar keeps the language's direction.
            ASSERT_NE(d.DateEdit1->calendarWidget(), nullptr);
            // The calendar popup follows the language's direction, even though the fields read
            // from the left.
            EXPECT_EQ(d.DateEdit1->calendarWidget()->layoutDirection(), language.textDirection());
            EXPECT_EQ(d.MaskEdit1->time(), QTime(8, 16, 42));
            EXPECT_EQ(d.DateEdit1->date(), QDate(2026, 7, 9));
            shoot(d, ("clock-" + language.name().toStdString()).c_str());
        }
    }
    QGuiApplication::setLayoutDirection(direction);
    QLocale::setDefault(saved);
}

// The clock and acoustics dialogs show their whole captions in the title bar.
TEST_F(UnitInfoTest, ClockAndAcousticsDialogsAreWideEnoughForTheirCaptions)
{
    // Acoustics needs the recording and alarm data in the session before the dialog is built.
    readForAcoustics();
    TfAkustika acoustics(*k);
    TfDateTime clockDialog(*k);
    for (QDialog *d : {static_cast<QDialog *>(&acoustics), static_cast<QDialog *>(&clockDialog)}) {
        d->adjustSize();
        QFont bold = d->font();
        bold.setBold(true);
        const int captionWidth = QFontMetrics(bold).horizontalAdvance(d->windowTitle());
        // CaptionFitWidth leaves at least 100 px beyond the caption drawn in the bold font, and
        // the dialog must be at least that wide after adjustSize.
        EXPECT_GE(CaptionFitWidth(d->windowTitle()), captionWidth + 100);
        EXPECT_GE(d->width(), CaptionFitWidth(d->windowTitle())) << d->windowTitle().toStdString();
    }
}

// The flag byte lives at 05D6. Box 1 maps to 0x01 (0x0A becomes 0x0B), box 2 to 0x04 (0x05 becomes
// 0x01) and box 4 to 0x08 (0x05 becomes 0x0D). The byte is written even when nothing changed,
// followed by frame 06. On model 2, boxes 3 and 4 are hidden and the bits 0x0A they do not show
// are written back unchanged. Without ChangeParameters nothing is sent and the dialog is rejected.
TEST_F(UnitInfoTest, AcousticsWritesAllFourFlagsAndRestarts)
{
    const struct {
        const char *what;
        int model;
        uint8_t stored;
        int click;          // box to click (1..4), 0 none
        int granted;
        QStringList expected;
        bool alarmBoxes;
    } cases[] = {
        {"KX4 unchanged", 4, 0x05, 0, AccessRight::ChangeParameters, {"0A 05D6 05", "06"}, true},
        {"KX4 external on", 4, 0x05, 4, AccessRight::ChangeParameters, {"0A 05D6 0D", "06"}, true},
        {"KX4 memory full off", 4, 0x05, 2, AccessRight::ChangeParameters, {"0A 05D6 01", "06"}, true},
        {"VU2 keeps the hidden bits", 2, 0x0A, 1, AccessRight::ChangeParameters, {"0A 05D6 0B", "06"}, false},
        {"no right", 4, 0x05, 4, 0, {}, true},
    };
    for (const auto &c : cases) {
        unit.config().SetUnitType(uint8_t(c.model));
        unit.config().SetAcousticFlags(c.stored);
        readForAcoustics();
        granted = c.granted;
        TfAkustika d(*k);
        d.show();
        EXPECT_EQ(d.DBCheckBox3->isVisible(), c.alarmBoxes) << c.what;
        EXPECT_EQ(d.DBCheckBox4->isVisible(), c.alarmBoxes) << c.what;
        EXPECT_EQ(d.DBCheckBox1->isChecked(), (c.stored & 0x01) != 0) << c.what;
        EXPECT_EQ(d.DBCheckBox2->isChecked(), (c.stored & 0x04) != 0) << c.what;
        if (c.click > 0)
            (std::array<QCheckBox *, 4>{d.DBCheckBox1, d.DBCheckBox2, d.DBCheckBox3, d.DBCheckBox4})[size_t(c.click - 1)]->click();
        if (c.model == 2)
            shoot(d, "akustika_vu2");
        else if (c.click == 0)
            shoot(d, "akustika_kx4");
        d.BitBtn1Click();
        EXPECT_EQ(frames(), c.expected) << c.what;
        EXPECT_EQ(d.result(), c.expected.isEmpty() ? QDialog::Rejected : QDialog::Accepted) << c.what;
        // After the write, the communication window is hidden and the record-parameter table is
        // not left in edit mode.
        EXPECT_FALSE(k->isVisible()) << c.what;
        EXPECT_NE(du->tZaznPar->state(), TableState::Edit) << c.what;
    }
}

TEST_F(UnitInfoTest, AcousticsWriteNotAcknowledgedIsAnErrorAndHidesTheWindow)
{
    readForAcoustics();
    // The fake unit drops the memory-write frames, so the write gets no acknowledgement.
    unit.addFault({FakeFault::Drop, 0x0A, 0, -1});
    TfAkustika d(*k);
    d.show();
    EXPECT_THROW(d.BitBtn1Click(), ECommError);
    // The write failed, so frame 06 is never sent.
    EXPECT_EQ(unit.frameCount(0x06), 0);
    EXPECT_FALSE(k->isVisible());
}

TEST_F(UnitInfoTest, SelftestFirstReadingAndTicks)
{
    // Raw BCD bytes 0x12, 0x45 and 0x36 are read as 12, 45 and 36, and shown as in the
    // VoltageTexts cases.
    unit.setSelfTestBytes(0x12, 0x45, 0x36);
    TfSelftest d(*k);
    d.ReadValues();
    EXPECT_EQ(d.Label5->text(), QStringLiteral(" 12 V"));
    EXPECT_EQ(d.Label6->text(), QStringLiteral("-4.5 V"));
    EXPECT_EQ(d.Label7->text(), QStringLiteral("3.6 V"));
    EXPECT_EQ(unit.journal().last().text, QByteArray(":0100010D00F1"));
    d.show();
    EXPECT_TRUE(d.Timer1->isActive());
    unit.setSelfTest(13, 50, 37);
    d.Timer1Timer();
    EXPECT_EQ(d.Label5->text(), QStringLiteral(" 13 V"));
    EXPECT_TRUE(d.Timer1->isActive());
    // ReadValues and the single tick each sent one reading. show sent none.
    EXPECT_EQ(unit.frameCount(0x0D), 2);
    // Busy for another operation: the tick is skipped.
    k->Busy = true;
    d.Timer1Timer();
    k->Busy = false;
    EXPECT_EQ(unit.frameCount(0x0D), 2);
    shoot(d, "selftest");
    d.hide();
    EXPECT_FALSE(d.Timer1->isActive());
}

// A unit that answers each reading after 250 ms while the timer is due every 40 ms: no request
// leaves before the previous reply came back, and the readings go on.
TEST_F(UnitInfoTest, SelftestNeverOverlapsUnderASlowUnit)
{
    unit.addFault({FakeFault::Delay, 0x0D, 0, -1, 250});
    bool outstanding = false, overlap = false;
    // Any frame the unit receives sets outstanding, and its reply clears it. A frame arriving
    // while outstanding is still set counts as an overlap.
    QObject::connect(&unit, &FakeUnit::frameReceived, &unit, [&](int) {
        overlap = overlap || outstanding;
        outstanding = true;
    });
    QObject::connect(&unit, &FakeLinePeer::transmit, &unit, [&](const QByteArray &) { outstanding = false; });
    TfSelftest d(*k);
    d.Timer1->setInterval(40);
    d.show();
    // Ticks also come from elsewhere while a reading waits (Qt never re-enters one timer).
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &d, &TfSelftest::Timer1Timer);
    ticker.start(40);
    QElapsedTimer t;
    t.start();
    // Events are pumped for 1.5 s, at most 20 ms at a time, so both timers and the delayed replies
    // get handled.
    while (t.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    d.hide();
    EXPECT_FALSE(overlap);
    // With a 250 ms reply, at least three readings in 1.5 s shows the ticks keep going rather than
    // stalling.
    EXPECT_GE(unit.frameCount(0x0D), 3);
    EXPECT_FALSE(d.Failed());
    EXPECT_TRUE(prompts().shown.isEmpty());
}

TEST_F(UnitInfoTest, SelftestFailureStopsTheTimerWithOneError)
{
    const struct {
        const char *what;
        std::function<void()> fault;
        const char *textPart;
    } cases[] = {
        {"silent", [this] { unit.setSilent(true); }, "Read selftest"},
        {"not BCD", [this] { unit.setSelfTestBytes(0x1A, 0x45, 0x36); }, "neplatnými"},
    };
    for (const auto &c : cases) {
        prompts().clear();
        // The previous case may have left the unit silent or sending bad bytes, so good values are
        // restored first.
        unit.setSilent(false);
        unit.setSelfTest(12, 45, 36);
        TfSelftest d(*k);
        d.Timer1->setInterval(30);
        d.ReadValues();
        d.show();
        c.fault();
        QElapsedTimer t;
        t.start();
        // The loop waits until the dialog reports failure, giving up after 1.5 s.
        while (t.elapsed() < 1500 && !d.Failed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The frame count is noted and then 300 ms more are pumped, ten 30 ms intervals. An
        // unchanged count shows that no further request left after the failure.
        const int sent = unit.frameCount(0x0D) + int(unit.journal().size());
        t.restart();
        while (t.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(d.Failed()) << c.what;
        EXPECT_FALSE(d.Timer1->isActive()) << c.what;
        // Exactly one message is shown, not one per tick.
        ASSERT_EQ(prompts().shown.size(), 1) << c.what;
        EXPECT_TRUE(prompts().shown[0].text.contains(QString::fromUtf8(c.textPart))) << c.what;
        EXPECT_EQ(unit.frameCount(0x0D) + int(unit.journal().size()), sent) << c.what;
        // The last voltages read are not shown as if they were current.
        for (QLabel *value : {d.Label5, d.Label6, d.Label7})
            EXPECT_EQ(value->text(), TfSelftest::NotReadText) << c.what;
        d.hide();
    }
}

} // namespace
