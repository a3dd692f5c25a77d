// The recording parameters dialog and the clock dialog against the fake unit: what OK sends for
// each kind of change, the questions and rights, the pickers following the clock.
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "commwin/Komunikace.h"
#include "data/DataUnit.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/LocalZone.h"
#include "tests/support/TestClock.h"
#include "tests/support/ScriptedPrompter.h"
#include "unitconfig/DateTime.h"
#include "unitconfig/FieldBinder.h"
#include "unitconfig/Nastaveni.h"
#include "unitconfig/PeriodChoice.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Periods are fractions of a day (seconds / 86400). A period with no item of its own, such as 20 s
// or 20 min, gives item 0, and 1:00:30 gives item 5. Differs is true when the stored period is not
// exactly its item's period, for example 20 s against item 0.
TEST(PeriodChoice, ItemsOfStoredPeriodsAndChanges)
{
    const struct {
        long seconds;
        int item;
        const char *text;
    } cases[] = {{1, 0, "00:00:01"},    {30, 5, "00:00:30"},     {60, 6, "00:01:00"},    {1800, 11, "00:30:00"},
                 {3600, 12, "01:00:00"}, {43200, 18, "12:00:00"}, {86400, 19, "24:00:00"}, {20, 0, "00:00:20"},
                 {1200, 0, "00:20:00"},  {3630, 5, "01:00:30"},   {0, 0, "00:00:00"}};
    for (const auto &c : cases) {
        EXPECT_EQ(PeriodChoice::ItemForPeriod(c.seconds / 86400.0), c.item) << c.seconds;
        EXPECT_EQ(PeriodChoice::PeriodText(c.seconds / 86400.0), QLatin1String(c.text)) << c.seconds;
    }
    EXPECT_EQ(PeriodChoice::ItemTexts().size(), 20);
    EXPECT_FALSE(PeriodChoice::Differs(1.0, 19));
    EXPECT_FALSE(PeriodChoice::Differs(60 / 86400.0, 6));
    EXPECT_TRUE(PeriodChoice::Differs(20 / 86400.0, 0));
    EXPECT_DOUBLE_EQ(PeriodChoice::PeriodOfItem(19), 1.0);
}

TEST(ClockBytes, BcdInTheUnitsOrder)
{
    // Each byte holds two decimal digits of one field, from the seconds first up to the two-digit
    // year last.
    EXPECT_EQ(TfDateTime::ClockBytes(EncodeDateTime(2031, 12, 24, 23, 59, 58)), QByteArray("\x58\x59\x23\x24\x12\x31", 6));
}

// Fixture: a fake unit over TCP with channel 1 "Teplota" in °C, channel 2 "Dveře" with a different
// module type, and the other channels cleared. Recording parameters and channel descriptions are
// read before each test, and the journal is then cleared, so each test sees only its own frames.
class UnitDialogTest : public CommFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        DefaultTestPrompter().clear();
        // Every asked right is recorded. A right is granted only when all its bits are in granted,
        // so with ChangeParameters alone a request for EraseMemory fails.
        SetAccessChecker([this](int rights, bool) { askedRights.append(rights); return (granted & rights) == rights; });
        openDataUnit();
        FakeChannel door;
        door.adcType = 5;
        door.moduleType = 5;
        door.name = QStringLiteral("Dveře");
        FakeChannel temp;
        temp.name = QStringLiteral("Teplota");
        temp.unit = QStringLiteral("°C");
        for (int n = 1; n <= 16; ++n)
            unit.clearChannel(n);
        unit.setChannel(1, temp);
        unit.setChannel(2, door);
        unit.config().SetUnitName(QStringLiteral("Sklad"));
        connectTcp(server);
        k->session().ConfigWriteTimes = TConfigWriteTimings{0, 0, 0, 0};
        k->session().ReadRecordParams();
        k->session().ReadChannelDescriptions();
        unit.clearJournal();
    }
    void TearDown() override
    {
        SetAccessChecker(nullptr);
        CommFixture::TearDown();
    }

    // Frame types the unit received, memory writes as "0A AAAA data".
    QStringList frames() const
    {
        QStringList out;
        for (const FakeUnitFrame &f : unit.journal()) {
            // For a memory write, data bytes 1 and 2 are the address and the rest is the data,
            // both in hex. Any other frame is shown by its type as two hex digits.
            if (f.type == 0x0A)
                out << QStringLiteral("0A %1 %2").arg(QString::fromLatin1(f.data.mid(1, 2).toHex().toUpper()),
                                                     QString::fromLatin1(f.data.mid(3).toHex().toUpper()));
            else
                out << QString::number(f.type, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        }
        return out;
    }

    ScriptedPrompter &prompts() { return DefaultTestPrompter(); }

    // By default both rights these dialogs ask for are granted. Tests lower this before acting.
    int granted = AccessRight::ChangeParameters | AccessRight::EraseMemory;
    QList<int> askedRights;
    TestClock &clock = TestClock::instance();
    FakeUnit unit{4};
    // The server is declared after the unit it serves, so it is destroyed first.
    FakeUnitTcpServer server{&unit};
};

TEST_F(UnitDialogTest, RecordingDialogShowsTheUnit)
{
    TfNastaveni d(*k);
    d.FormShow();
    // The channel's name is padded to its width, followed by its unit.
    EXPECT_EQ(d.EK[0]->text(), QStringLiteral("Teplota          °C    "));
    EXPECT_EQ(d.EK[1]->text(), QStringLiteral("Dveře            (binární)"));
    // A channel with nothing fitted is shown by its number and disabled.
    EXPECT_EQ(d.EK[2]->text(), QStringLiteral("Kanál 3 neosazen"));
    EXPECT_FALSE(d.EK[2]->isEnabled());
    EXPECT_TRUE(d.EK[0]->isChecked());
    EXPECT_EQ(d.selectedInterval(), 6);   // 1 min
    // The stored name is shown trimmed, and the edit holds at most its 8 stored characters.
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("Sklad"));   // stored "Sklad   "
    EXPECT_EQ(d.Edit1->maxLength(), 8);
    EXPECT_TRUE(d.RecordingMode->button(0)->isChecked());
    // Screenshots are saved only when KX_SCREENSHOTS names a folder.
    const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
    if (!shots.isEmpty()) {
        d.adjustSize();
        d.grab().save(shots + QStringLiteral("/nastaveni.png"));
        TfDateTime clockDialog(*k);
        clockDialog.show();
        clockDialog.grab().save(shots + QStringLiteral("/datetime.png"));
    }
}

TEST_F(UnitDialogTest, RecordingDialogSendsWhatChanged)
{
    struct Case {
        const char *what;
        std::function<void(TfNastaveni &)> change;
        int answer;
        QStringList expected;
    };
    // Expected frames for a change of mode: a write at 0011, one write per channel at 0x41 +
    // 64*(n-1) (channel 1 at 0041, channel 16 at 0401), with 01 for the two named channels and 00
    // for the rest, then a write at 0014, then frames 08 and 06.
    const QStringList recordParams = [] {
        QStringList l{QStringLiteral("0A 0011 01")};
        for (int n = 1; n <= 16; ++n)
            l << QStringLiteral("0A %1 %2").arg(0x41 + 64 * (n - 1), 4, 16, QLatin1Char('0')).toUpper().arg(QLatin1String(n <= 2 ? "01" : "00"));
        l << QStringLiteral("0A 0014 06") << QStringLiteral("08") << QStringLiteral("06");
        return l;
    }();
    // A trailing space stores the same padded name, so nothing is sent. A name longer than 8
    // characters is cut to 8 as it is typed. Declining the question sends nothing, and choosing
    // the interval already set sends nothing.
    const Case cases[] = {
        {"nothing", [](TfNastaveni &) {}, PbYes, {}},
        {"name typed and taken back",
         [](TfNastaveni &d) {
             QTest::keyClick(d.Edit1, Qt::Key_End);
             QTest::keyClicks(d.Edit1, QStringLiteral(" "));
         },
         PbYes, {}},
        {"name typed at its end",
         [](TfNastaveni &d) {
             QTest::keyClick(d.Edit1, Qt::Key_End);
             QTest::keyClicks(d.Edit1, QStringLiteral("2"));
         },
         PbYes, {QStringLiteral("0A 0004 536B6C6164322020"), QStringLiteral("06")}},
        {"name typed past its width",
         [](TfNastaveni &d) {
             d.Edit1->selectAll();
             QTest::keyClicks(d.Edit1, QStringLiteral("Hala12345"));
         },
         PbYes, {QStringLiteral("0A 0004 48616C6131323334"), QStringLiteral("06")}},
        {"name only", [](TfNastaveni &d) { d.Edit1->setText(QStringLiteral("Hala")); }, PbYes,
         {QStringLiteral("0A 0004 48616C6120202020"), QStringLiteral("06")}},
        {"mode, declined", [](TfNastaveni &d) { d.RecordingMode->button(1)->click(); }, PbNo, {}},
        {"mode", [](TfNastaveni &d) { d.RecordingMode->button(1)->click(); }, PbYes, recordParams},
        {"same 1 min", [](TfNastaveni &d) { d.Interval->button(6)->click(); }, PbYes, {}},
    };
    for (const Case &c : cases) {
        // Each case rereads the unit's parameters and builds a new dialog, so no case starts from
        // an earlier case's edits.
        k->session().ReadRecordParams();
        unit.clearJournal();
        prompts().clear();
        prompts().addAnswer(c.answer);
        TfNastaveni d(*k);
        d.FormShow();
        c.change(d);
        d.Button1Click();
        EXPECT_EQ(frames(), c.expected) << c.what;
        // Whether or not anything was sent, k ends hidden and the table is left out of edit state.
        EXPECT_FALSE(k->isVisible()) << c.what;
        EXPECT_NE(du->tZaznPar->state(), TableState::Edit) << c.what;
    }
}

// The question before a change that erases the unit's memory has "Ne" as its default, in the
// recording parameters and in the clock: Enter never erases a unit.
TEST_F(UnitDialogTest, EraseQuestionsDefaultToNe)
{
    const QString question = QString::fromUtf8("Všechny naměřené údaje z paměti měřicí ústředny budou vymazány. Pokračovat?");
    const struct { const char *what; std::function<void()> run; } cases[] = {
        {"recording parameters",
         [this] {
             TfNastaveni d(*k);
             d.FormShow();
             d.RecordingMode->button(1)->click();
             d.Button1Click();
         }},
        {"clock",
         [this] {
             TfDateTime d(*k);
             d.DateEdit1->setDate(QDate(2031, 5, 6));
             d.Button1Click();
         }},
    };
    for (const auto &c : cases) {
        k->session().ReadRecordParams();
        unit.clearJournal();
        prompts().clear();
        prompts().addAnswer(PbNo);
        c.run();
        ASSERT_EQ(prompts().shown.size(), 1) << c.what;
        EXPECT_EQ(prompts().shown[0].text, question) << c.what;
        // The buttons include PbDefaultNo, so Enter answers No.
        EXPECT_EQ(prompts().shown[0].buttons, PbYes | PbNo | PbDefaultNo) << c.what;
        // When the answer is No, nothing at all is written to the unit.
        EXPECT_TRUE(frames().isEmpty()) << c.what << " " << frames().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(UnitDialogTest, ARefusedRightDropsTheEdit)
{
    // Only ChangeParameters is granted, but this change also needs EraseMemory, which is asked
    // second and refused.
    granted = AccessRight::ChangeParameters;
    TfNastaveni d(*k);
    d.FormShow();
    d.Interval->button(19)->click();
    d.EK[0]->click();
    prompts().addAnswer(PbYes);
    d.Button1Click();
    // The dialog is rejected and the table keeps its 1-min period and channel 1 ticked, so the
    // edit was dropped rather than posted.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(frames().isEmpty());
    du->tZaznPar->first();
    EXPECT_NEAR(du->tZaznPar->fieldByName(QStringLiteral("PERIODA")).asDateTime(), 60 / 86400.0, 1e-9);
    EXPECT_TRUE(du->tZaznPar->fieldByName(QStringLiteral("KANAL 1")).asBoolean());
    EXPECT_EQ(askedRights, (QList<int>{AccessRight::ChangeParameters, AccessRight::EraseMemory}));
}

TEST_F(UnitDialogTest, ClockDialogFollowsTheClockUntilTouched)
{
    TfDateTime d(*k);
    d.show();
    EXPECT_TRUE(d.Timer1->isActive());
    const QTime shown = d.MaskEdit1->time();
    // The test clock moves 5 s, and the timer's handler is called directly instead of waiting for
    // it.
    clock.onDelay(5000);   // fake time moves on
    d.Timer1Timer();
    EXPECT_EQ(shown.secsTo(d.MaskEdit1->time()), 5);
    EXPECT_TRUE(d.Timer1->isActive());   // setting it by the timer is no touch
    d.MaskEdit1->setTime(QTime(7, 8, 9));
    // A time set from outside the timer counts as a touch and stops the timer.
    EXPECT_FALSE(d.Timer1->isActive());
    d.hide();
}

// The PC's wall-clock time in the hour the local zone skips is shown and written as it stands.
TEST_F(UnitDialogTest, ClockInTheHourTheClocksChange)
{
    const ScopedLocalZone prague("Europe/Prague");
    // The PC's clock is put inside the hour the Prague zone skips. The dialog must show and write
    // it unchanged, not shifted by the zone.
    clock.setTime(clock.tickMs(), EncodeDateTime(2017, 3, 26, 2, 7, 58));
    TfDateTime d(*k);
    d.show();
    EXPECT_EQ(d.DateEdit1->date(), QDate(2017, 3, 26));
    EXPECT_EQ(d.MaskEdit1->time(), QTime(2, 7, 58));
    EXPECT_EQ(d.MaskEdit1->findChild<QLineEdit *>()->text(), QStringLiteral("02:07:58"));
    unit.clearJournal();
    prompts().clear();
    prompts().addAnswer(PbYes);   // the erase question
    d.Button1Click();
    ASSERT_FALSE(unit.journal().isEmpty());
    // The first frame carries the shown date and time in the unit's byte order.
    EXPECT_EQ(unit.journal()[0].data, QByteArray("\x58\x07\x02\x26\x03\x17", 6));
}

// The clock's pickers show the date and time as every other window does, in the program's language.
TEST_F(UnitDialogTest, ClockShowsTheDateAndTimeOfTheProgramsLanguage)
{
    // Restore puts the default locale back when the test ends, even if an assertion ends it early.
    struct Restore {
        QLocale before;
        ~Restore() { QLocale::setDefault(before); }
    } restore;
    const struct {
        QLocale locale;
        const char *date, *time;
    } cases[] = {{QLocale::c(), "26.03.2017", "14:07:58"},
                 {QLocale(QLocale::English, QLocale::UnitedStates), "3/26/2017", "2:07:58 PM"},
                 {QLocale(QLocale::German, QLocale::Germany), "26.03.2017", "14:07:58"}};
    clock.setTime(clock.tickMs(), EncodeDateTime(2017, 3, 26, 14, 7, 58));
    for (const auto &c : cases) {
        // A new dialog is built after each locale change, so it takes its formats from the current
        // default.
        QLocale::setDefault(c.locale);
        TfDateTime d(*k);
        d.show();
        EXPECT_EQ(d.DateEdit1->findChild<QLineEdit *>()->text(), QLatin1String(c.date)) << c.locale.name().toStdString();
        EXPECT_EQ(d.MaskEdit1->findChild<QLineEdit *>()->text(), QLatin1String(c.time)) << c.locale.name().toStdString();
        d.hide();
    }
}

// Typed over the whole field, a date or time is what the unit gets; one that is none is refused
// with the field and its range and nothing is sent.
TEST_F(UnitDialogTest, ClockTakesTheTypedDateAndTime)
{
    TfDateTime d(*k);
    d.show();
    // Keys go to the field itself, as from the keyboard: Ctrl+A, then the text.
    auto type = [](QWidget *box, const char *text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromUtf8(text));
    };
    unit.clearJournal();
    prompts().clear();
    // 25:61:00 is not a time. It is refused with the field's range, nothing is sent, and the
    // dialog is not accepted.
    type(d.MaskEdit1, "25:61:00");
    d.Button1Click();
    ASSERT_EQ(prompts().shown.size(), 1);
    EXPECT_EQ(prompts().lastText(), QStringLiteral("Hodnotu '25:61:00' nelze použít: pole „Čas“ přijímá čas od 00:00:00 do 23:59:59."));
    EXPECT_TRUE(frames().isEmpty());
    EXPECT_NE(d.result(), QDialog::Accepted);

    prompts().clear();
    // EraseMemory alone is enough to set the clock.
    granted = AccessRight::EraseMemory;
    prompts().addAnswer(PbYes);
    type(d.DateEdit1, "01.01.2026");
    type(d.MaskEdit1, "7:08:09");
    d.Button1Click();
    EXPECT_EQ(frames(), (QStringList{QStringLiteral("12"), QStringLiteral("08"), QStringLiteral("06")}));
    ASSERT_FALSE(unit.journal().isEmpty());
    // The first frame carries the typed date and time in the unit's byte order.
    EXPECT_EQ(unit.journal()[0].data, QByteArray("\x09\x08\x07\x01\x01\x26", 6));
}

// The unit keeps the year as two digits and reads it back by its own rule: only dates it gives back
// as set are taken, the others refused with the range before the erase question (nothing written,
// nothing erased), the PC's own date too.
TEST_F(UnitDialogTest, ClockTakesOnlyDatesTheUnitGivesBack)
{
    const QString range = QStringLiteral("přijímá datum od 01.01.1991 do 31.12.2059.");
    const struct {
        const char *what;
        TDateTime pcNow;
        const char *typed;   // nothing: the PC's date as shown
        QString refusal;     // empty: written
        QDate kept;
    } cases[] = {
        {"2077", EncodeDateTime(2024, 1, 15, 10), "1.1.2077",
         QStringLiteral("Hodnotu '1.1.2077' nelze použít: pole „Datum“ ") + range, {}},
        {"1899", EncodeDateTime(2024, 1, 15, 10), "1.1.1899",
         QStringLiteral("Hodnotu '1.1.1899' nelze použít: pole „Datum“ ") + range, {}},
        {"PC in 2060", EncodeDateTime(2060, 3, 15, 10), nullptr,
         QStringLiteral("Hodnotu '15.03.2060' nelze použít: pole „Datum“ ") + range, {}},
        {"2030", EncodeDateTime(2024, 1, 15, 10), "1.1.2030", QString(), QDate(2030, 1, 1)},
        {"PC in 2059", EncodeDateTime(2059, 12, 31, 10), nullptr, QString(), QDate(2059, 12, 31)},
    };
    for (const auto &c : cases) {
        clock.setTime(clock.tickMs(), c.pcNow);
        // The unit's own clock is reset in each case, so a refusal can be checked as leaving it
        // unchanged.
        unit.setClock(QDateTime(QDate(2024, 1, 15), QTime(9, 0, 0)));
        unit.clearJournal();
        prompts().clear();
        prompts().addAnswer(PbYes);   // the erase question, when asked
        const int erased = unit.eraseCount();
        TfDateTime d(*k);
        d.show();
        // Cases with typed text replace the shown date. The others keep the PC's date, which is
        // refused or taken in the same way.
        if (c.typed) {
            d.DateEdit1->setFocus();
            QTest::keyClick(d.DateEdit1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.DateEdit1, QString::fromUtf8(c.typed));
        }
        d.Button1Click();
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(prompts().shown.size(), 1) << c.what;
            EXPECT_EQ(prompts().lastText(), c.refusal) << c.what;
            EXPECT_TRUE(frames().isEmpty()) << c.what;
            EXPECT_EQ(unit.eraseCount(), erased) << c.what;
            EXPECT_EQ(unit.clock().date(), QDate(2024, 1, 15)) << c.what;
            EXPECT_NE(d.result(), QDialog::Accepted) << c.what;
            continue;
        }
        EXPECT_EQ(frames(), (QStringList{QStringLiteral("12"), QStringLiteral("08"), QStringLiteral("06")})) << c.what;
        // Read back as set.
        k->session().ReadRecordParams();
        // The unit's clock is the PC's time minus ClockOffset. Its date must be the one set,
        // including the upper bound of the range, while a PC date one year past that bound is
        // refused.
        EXPECT_EQ(DateTimeToQt(clock.now() - k->session().ClockOffset).date(), c.kept) << c.what;
    }
}

// A date refused on leaving stays as typed: OK (clicked or by Enter) refuses it again, asks no erase
// question and writes nothing; Storno then closes quietly.
TEST_F(UnitDialogTest, ClockKeepsARefusedDateAndOkRefusesItAgain)
{
    const QString refusal =
        QStringLiteral("Hodnotu '1.1.2077' nelze použít: pole „Datum“ přijímá datum od 01.01.1991 do 31.12.2059.");
    const struct {
        const char *name;
        std::function<void(TfDateTime &)> ok;
    } ways[] = {
        {"OK clicked", [](TfDateTime &d) { QTest::mouseClick(d.BitBtn1, Qt::LeftButton); }},
        {"Enter", [](TfDateTime &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
    };
    clock.setTime(clock.tickMs(), EncodeDateTime(2024, 1, 15, 10));
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        unit.setClock(QDateTime(QDate(2024, 1, 15), QTime(9, 0, 0)));
        unit.clearJournal();
        prompts().clear();
        prompts().addAnswer(PbYes);   // the erase question, were it asked
        const int erased = unit.eraseCount();
        TfDateTime d(*k);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.DateEdit1->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(d.DateEdit1, QStringLiteral("1.1.2077"));
        // Tab leaves the date field and triggers its first refusal.
        QTest::keyClick(d.DateEdit1, Qt::Key_Tab);
        ASSERT_EQ(prompts().shown.size(), 1);
        EXPECT_EQ(prompts().lastText(), refusal);
        QLineEdit *editor = d.DateEdit1->editor();
        EXPECT_TRUE(d.DateEdit1->hasFocus());
        EXPECT_EQ(editor->text(), QStringLiteral("1.1.2077"));
        // The refused text is left fully selected, so it can be typed over at once.
        EXPECT_EQ(editor->selectedText(), editor->text());
        way.ok(d);
        // OK gives a second refusal and no erase question: the two messages shown are both
        // refusals, and the dialog stays open.
        ASSERT_EQ(prompts().shown.size(), 2);
        EXPECT_EQ(prompts().lastText(), refusal);
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(editor->text(), QStringLiteral("1.1.2077"));
        EXPECT_TRUE(frames().isEmpty());
        EXPECT_EQ(unit.eraseCount(), erased);
        // Storno closes the dialog with no further message.
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(prompts().shown.size(), 2);
        EXPECT_TRUE(frames().isEmpty());
        EXPECT_EQ(unit.clock().date(), QDate(2024, 1, 15));
    }
}

TEST_F(UnitDialogTest, ClockWriteEraseAndRestartOrNothing)
{
    const struct {
        const char *what;
        int answer;
        int granted;
        bool dropClock;
        QStringList expected;
    } cases[] = {
        {"yes", PbYes, AccessRight::EraseMemory, false, {QStringLiteral("12"), QStringLiteral("08"), QStringLiteral("06")}},
        {"no", PbNo, AccessRight::EraseMemory, false, {}},
        {"no right", PbYes, 0, false, {}},
    };
    // Both No and a missing right send nothing, even when the question would be answered Yes.
    for (const auto &c : cases) {
        unit.clearJournal();
        prompts().clear();
        prompts().addAnswer(c.answer);
        granted = c.granted;
        TfDateTime d(*k);
        d.DateEdit1->setDate(QDate(2031, 5, 6));
        d.MaskEdit1->setTime(QTime(7, 8, 9));
        d.Button1Click();
        EXPECT_EQ(frames(), c.expected) << c.what;
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(unit.journal()[0].data, QByteArray("\x09\x08\x07\x06\x05\x31", 6));
            EXPECT_EQ(unit.clock().date(), QDate(2031, 5, 6));
        }
        EXPECT_FALSE(k->isVisible());
    }

    // A clock the unit does not acknowledge: an error naming the step, nothing erased.
    unit.clearJournal();
    granted = AccessRight::EraseMemory;
    prompts().addAnswer(PbYes);
    // The fake unit drops the clock write frame, so the write is never acknowledged.
    unit.addFault({FakeFault::Drop, 0x12, 0, -1});
    TfDateTime d(*k);
    try {
        d.Button1Click();
        // The click must throw; reaching this line means no error was raised.
        FAIL() << "no error";
    } catch (const ECommError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Write RTC")));
    }
    EXPECT_EQ(unit.frameCount(0x08), 0);
    // After the failure no frame 08 was sent and k is hidden.
    EXPECT_FALSE(k->isVisible());
}

} // namespace
