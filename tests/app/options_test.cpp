// Program options: showing, the OK checks with their messages, what OK stores, the users page.

#include "app/MainWindow.h"
#include "app/Options.h"
#include "app/Users.h"
#include "widgets/TypedDateTimeEdit.h"
#include "core/AppEnv.h"
#include "core/PasswordDigest.h"
#include "core/SettingsSync.h"
#include "data/DataUnit.h"
#include "tests/support/TestClock.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TmpfsMount.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Exact texts the window shows; the tests compare messages to them in full.
const QString NoWeekday = QStringLiteral("Nebyl vybrán žádný den v týdnu!");
const QString FolderMissing = QStringLiteral("Zadaná složka neexistuje! Přejete si ji vytvořit?");
const QString FolderFailed = QStringLiteral("Složku nelze vytvořit!");
const QString NoUsersLeft = QStringLiteral("Počet uživatelů nesmí být nulový!");

// Returns an empty array when the file cannot be opened, so comparing with the old contents also
// fails when the file is gone.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets fresh database and documents folders, a new data unit, settings without the
// sections the window writes, and a scripted prompter that answers every message and dialog.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("db")));
        QDir().mkpath(dir.filePath(QStringLiteral("docs")));
        DataUnit = new TDataUnit(dir.filePath(QStringLiteral("db")) + QLatin1Char('/'));
        DataUnit->RefreshWorkTables();
        UsersSettings = UsersSettingsValues();
        DocumentsDir = dir.filePath(QStringLiteral("docs")) + QLatin1Char('/');
        // DataFolder starts equal to DocumentsDir, so tests can see it unchanged by comparing the
        // two.
        DataFolder = DocumentsDir;
        // Removed and synced, so that any "contains" check sees only what the test itself wrote.
        ProgramSettings().remove(QStringLiteral("AutoRead"));
        ProgramSettings().remove(QStringLiteral("Files"));
        ProgramSettings().remove(QStringLiteral("Users"));
        ProgramSettings().sync();
        prompter.clear();
        SetPrompter(&prompter);
    }
    void TearDown() override
    {
        // Uninstalled before the data unit goes, so that nothing later reaches the test's
        // prompter.
        SetPrompter(nullptr);
        delete DataUnit;
        DataUnit = nullptr;
        // OK stores the passwords switch: a later main window must not start with passwords on.
        ProgramSettings().remove(QStringLiteral("Users"));
        UsersSettings = UsersSettingsValues();
    }

    Table &users() { return *DataUnit->tUzivatel; }
    // The filter is turned off and the table refreshed, so the count includes every user row.
    int userRows()
    {
        users().setFiltered(false);
        users().refresh();
        return users().recordCount();
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    // Every window in these tests computes the next download from this fixed time, so the expected
    // dates do not depend on when the test runs.
    TestClock &clock = TestClock::instance().setTime(0, EncodeDateTime(2024, 1, 19, 7, 0));   // Friday 07:00
    // The schedule handed to each window; OK writes its result back into it.
    AutoReadSettings sched;
};

TEST_F(OptionsTest, ShowsTheScheduleAndEnablesByTheRules)
{
    sched.Enabled = true;
    sched.Clear = false;
    sched.TimeSync = true;        // shown only together with Clear
    sched.OnceDaily = false;
    sched.Interval = 5.0 / 24.0;  // below 6.1 h: "6 hodin"
    sched.Days[0] = false;
    // Only the time of day matters: the picker shows 06:30.
    sched.Time = EncodeDateTime(1899, 12, 30, 6, 30);
    TfMoznosti w(nullptr, sched);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Možnosti programu"));
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    // Unticked and disabled because Clear is off, although TimeSync is set.
    EXPECT_FALSE(w.CheckBox14->isChecked());
    EXPECT_FALSE(w.CheckBox14->isEnabled());
    // 5/24 of a day is 5 hours, below 6.1 hours, so the "6 hodin" button, id 4, is checked.
    EXPECT_EQ(w.IntervalGroup->checkedId(), 4);
    EXPECT_FALSE(w.DayBox[0]->isChecked());
    EXPECT_EQ(w.DateTimePicker1->time(), QTime(6, 30));
    // In several-times mode the interval choice is enabled and the daily time is not.
    EXPECT_TRUE(w.RadioGroup1->isEnabled());
    EXPECT_FALSE(w.DateTimePicker1->isEnabled());
    EXPECT_FALSE(w.GroupBox1->isEnabled());
    EXPECT_EQ(w.Edit1->text(), DataFolder);
    // Passwords off: the user controls are disabled.
    EXPECT_FALSE(w.RxDBGrid1->isEnabled());
    EXPECT_FALSE(w.BitBtn4->isEnabled());
    EXPECT_FALSE(w.CheckBox2->isEnabled());
    // Turning passwords on enables the users grid and its check box.
    w.CheckBox3->click();
    EXPECT_TRUE(w.RxDBGrid1->isEnabled());
    EXPECT_TRUE(w.CheckBox2->isEnabled());

    w.CheckBox5->click();   // erase on: its two options become available
    EXPECT_TRUE(w.CheckBox14->isEnabled());
    w.CheckBox14->click();
    w.CheckBox15->click();
    w.CheckBox5->click();   // erase off unticks them
    EXPECT_FALSE(w.CheckBox14->isChecked());
    EXPECT_FALSE(w.CheckBox15->isChecked());
    // Switching to once daily enables the time and disables the interval choice.
    w.RadioButton1->click();
    EXPECT_TRUE(w.DateTimePicker1->isEnabled());
    EXPECT_FALSE(w.RadioGroup1->isEnabled());
    w.CheckBox4->click();   // schedule off: everything but the switch disabled
    for (QWidget *c : std::initializer_list<QWidget *>{w.CheckBox5, w.CheckBox13, w.RadioButton1, w.RadioButton2,
                                                      w.DateTimePicker1, w.GroupBox1, w.RadioGroup1})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w.CheckBox4->isEnabled());
}

TEST_F(OptionsTest, NonAdministratorWithPasswordsSeesNoUsersPage)
{
    // Passwords on and a user who is not an administrator: the users page (tab 0) is hidden and
    // the window opens on TabSheet3.
    UsersSettings.P1 = true;
    DataUnit->CurrentUserIsAdmin = false;
    {
        TfMoznosti w(nullptr, sched);
        EXPECT_FALSE(w.PageControl1->isTabVisible(0));
        EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet3);
    }
    // An administrator sees that page, and the window opens on it.
    DataUnit->CurrentUserIsAdmin = true;
    TfMoznosti w(nullptr, sched);
    EXPECT_TRUE(w.PageControl1->isTabVisible(0));
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
}

TEST_F(OptionsTest, OkWithTheScheduleOnStoresEverythingAndSurvivesARestart)
{
    TfMoznosti w(nullptr, sched);
    int restarts = 0;
    // OK calls this hook once; it is counted instead of restarting a real timer.
    w.RestartDownloadTimer = [&]() { ++restarts; };
    w.CheckBox3->click();                 // passwords on
    w.CheckBox4->click();                 // schedule on
    w.CheckBox5->click();
    w.CheckBox14->click();
    w.CheckBox13->click();
    for (int d = 0; d < 7; ++d)
        w.DayBox[d]->setChecked(d == 1);  // Monday only
    w.RadioButton2->click();
    // Button 5 is 8 hours, which is stored as "08:00" and read back as index 5.
    w.IntervalGroup->button(5)->click();  // 8 hours
    // Back to once daily, so the interval chosen above is stored alongside the daily time.
    w.RadioButton1->click();
    w.DateTimePicker1->setTime(QTime(6, 0));
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    w.Edit1->setText(folder);             // without the trailing slash
    w.BitBtn1Click();

    // 1 means accepted and closed.
    EXPECT_EQ(w.result(), 1);
    // Only the warning that Admin has no password (answered No).
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().kind, PromptKind::Warning);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(UsersSettings.P1);
    // A trailing slash is added to the folder that was typed.
    EXPECT_EQ(DataFolder, folder + QLatin1Char('/'));
    EXPECT_EQ(LastDataFolder, DataFolder);
    // Friday 07:00, Monday only at 06:00: the following Monday.
    EXPECT_EQ(AutoReadDateTimeText(sched.Next), QStringLiteral("22.01.2024 06:00"));

    // A new start reads what OK wrote.
    QSettings restarted(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VeldaLoggers"), QStringLiteral("KX234"));
    EXPECT_EQ(restarted.value(QStringLiteral("Files/Folder")).toString(), folder + QLatin1Char('/'));
    EXPECT_EQ(restarted.value(QStringLiteral("AutoRead/Time")).toString(), QStringLiteral("06:00"));
    EXPECT_EQ(restarted.value(QStringLiteral("AutoRead/Interval")).toString(), QStringLiteral("08:00"));
    EXPECT_EQ(restarted.value(QStringLiteral("AutoRead/Next")).toString(), QStringLiteral("22.01.2024 06:00"));
    EXPECT_TRUE(restarted.value(QStringLiteral("Users/P1")).toBool());
    AutoReadSettings r;
    ReadAutoReadSettings(restarted, r);
    // Every box ticked above reads back as true; ClearCounters was never ticked.
    EXPECT_TRUE(r.Enabled && r.Clear && r.TimeSync && !r.ClearCounters && r.AutoExport && r.OnceDaily);
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(r.Days[d], d == 1) << d;
    EXPECT_EQ(AutoReadIntervalIndex(r.Interval), 5);
    EXPECT_EQ(r.Next, sched.Next);
}

// OK with a settings folder that is full or read-only: the choice holds for this run, the user is
// told which file was not written and why, and the old file stays whole until there is room.
TEST_F(OptionsTest, SettingsThatCannotBeWrittenAreSaidAndTheOldFileStays)
{
    const QString file = ProgramSettings().fileName();
    // A 64 KiB tmpfs is mounted over the settings folder, so that it can be filled and made
    // read-only.
    TmpfsMount disk(QFileInfo(file).absolutePath(), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    // A good file is written first; it is the content that must survive.
    WriteSettingString(QStringLiteral("Files"), QStringLiteral("Folder"), DataFolder);
    ASSERT_EQ(SyncSettings(ProgramSettings()), QString());
    const QByteArray old = readAll(file);
    ASSERT_TRUE(old.contains("Folder="));

    struct Case {
        bool full;
        const char *reason;
    };
    // Run in this order: the second case removes the first case's filler, so that only being
    // read-only makes its write fail.
    for (const Case &c : {Case{true, "na disku není dost místa"}, Case{false, "disk je jen pro čtení"}}) {
        SCOPED_TRACE(c.reason);
        if (c.full) {
            ASSERT_TRUE(disk.fill());
        } else {
            ASSERT_TRUE(QFile::remove(disk.path() + QStringLiteral("/filler")));
            ASSERT_TRUE(disk.setReadOnly(true));
        }
        UsersSettings.P1 = false;
        prompter.clear();
        TfMoznosti w(nullptr, sched);
        // Set without a click, since each case expects a single message, the save error.
        w.CheckBox3->setChecked(true);   // passwords on
        w.BitBtn1Click();
        EXPECT_EQ(w.result(), 1);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown.first().kind, PromptKind::Error);
        EXPECT_EQ(prompter.shown.first().text,
                  QStringLiteral("Soubor %1 nelze uložit: %2.").arg(file, QString::fromUtf8(c.reason)));
        // The failed save leaves the old file whole rather than half-written.
        EXPECT_EQ(readAll(file), old);
        // The choice still holds for the run.
        EXPECT_TRUE(UsersSettings.P1);
    }

    // Writable again and with room, the same OK shows nothing and writes the new value.
    ASSERT_TRUE(disk.setReadOnly(false));
    prompter.clear();
    TfMoznosti w(nullptr, sched);
    w.BitBtn1Click();
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.lastText().toStdString();
    EXPECT_TRUE(readAll(file).contains("P1=true"));
}

// The download time keeps what is typed: a time that is none is refused with its range and the
// window stays open; a whole time, with or without leading zeros, is what OK stores.
TEST_F(OptionsTest, TypedDownloadTimeIsTakenOrRefused)
{
    sched.Time = EncodeDateTime(1899, 12, 30, 6, 30);
    // Every day is ticked, so the weekday check cannot be what refuses OK.
    for (bool &day : sched.Days)
        day = true;
    TfMoznosti w(nullptr, sched);
    w.CheckBox4->click();
    w.RadioButton1->click();
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    // Shown and active, so that the key clicks reach the field.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Keys go to the field itself, as from the keyboard: Ctrl+A, then the time.
    auto type = [&w](const QString &text) {
        w.DateTimePicker1->setFocus();
        QTest::keyClick(w.DateTimePicker1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.DateTimePicker1, text);
    };
    type(QStringLiteral("99:99"));
    w.BitBtn1Click();   // as by OK's shortcut: the field still has the focus
    // Not accepted: the window stays open.
    EXPECT_NE(w.result(), 1);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Hodnotu '99:99' nelze použít: pole „Čas automatického stahování“ "
                                                  "přijímá čas od 00:00 do 23:59."));
    // The field falls back to the time it had before.
    EXPECT_EQ(w.DateTimePicker1->time(), QTime(6, 30));
    // The refused OK left the schedule untouched.
    EXPECT_FALSE(sched.Enabled);
    // Without a leading zero, 7:05 is taken; the count staying at 1 means no new message.
    type(QStringLiteral("7:05"));
    w.BitBtn1Click();
    EXPECT_EQ(w.result(), 1);
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(AutoReadTimeText(sched.Time), QStringLiteral("07:05"));
}

TEST_F(OptionsTest, IntervalModeComputesNextOnTheInjectedClock)
{
    sched.OnceDaily = false;
    // Monday 23:30 with 12 hours: the expected next, 16.01 00:00, is the first 12-hour mark of the
    // day (00:00, 12:00) after now, not 23:30 plus 12 hours.
    clock.setNow(EncodeDateTime(2024, 1, 15, 23, 30));
    TfMoznosti w(nullptr, sched);
    w.CheckBox4->click();
    w.IntervalGroup->button(6)->click();   // 12 hours
    w.BitBtn1Click();
    EXPECT_EQ(w.result(), 1);
    EXPECT_EQ(AutoReadDateTimeText(sched.Next), QStringLiteral("16.01.2024 00:00"));
}

TEST_F(OptionsTest, NoWeekdayKeepsTheWindowOpenAndTheScheduleUnchanged)
{
    sched.Enabled = false;
    // Checked in once-daily mode and then in several-times mode.
    for (bool mode : {true, false}) {   // also in the several-times mode
        SCOPED_TRACE(mode);
        prompter.clear();
        TfMoznosti w(nullptr, sched);
        w.CheckBox4->click();
        (mode ? w.RadioButton1 : w.RadioButton2)->click();
        for (QCheckBox *b : w.DayBox)
            b->setChecked(false);
        w.BitBtn1Click();
        // 0: OK was refused and the window stays open.
        EXPECT_EQ(w.result(), 0);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown.first().kind, PromptKind::Error);
        EXPECT_EQ(prompter.shown.first().text, NoWeekday);
        // The window shows the schedule page, where the missing choice is.
        EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
        EXPECT_FALSE(sched.Enabled);
        EXPECT_TRUE(sched.Days[1]);
    }
    // Neither pass wrote the schedule.
    EXPECT_FALSE(ProgramSettings().contains(QStringLiteral("AutoRead/Enabled")));
}

TEST_F(OptionsTest, ScheduleOffClosesAtOnceWithoutWritingIt)
{
    sched.Enabled = true;
    sched.Next = EncodeDateTime(2024, 1, 20, 6, 0);
    TfMoznosti w(nullptr, sched);
    // The schedule was on, so this click turns it off.
    w.CheckBox4->click();
    for (QCheckBox *b : w.DayBox)
        b->setChecked(false);   // not checked while the schedule is off
    w.BitBtn1Click();
    EXPECT_EQ(w.result(), 1);
    // Only Enabled changes; the days and the next time stay as they were.
    EXPECT_FALSE(sched.Enabled);
    EXPECT_TRUE(sched.Days[3]);
    EXPECT_EQ(sched.Next, EncodeDateTime(2024, 1, 20, 6, 0));
    EXPECT_FALSE(ProgramSettings().contains(QStringLiteral("AutoRead/Enabled")));   // written at exit
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(OptionsTest, MissingFolderIsCreatedOnYesAndKeptOnNo)
{
    const QString deep = dir.filePath(QStringLiteral("new/deeper/folder"));
    {
        TfMoznosti w(nullptr, sched);
        w.Edit1->setText(deep);
        // No: the window still closes, with the old folder kept and nothing created.
        prompter.addAnswer(PbNo);
        w.BitBtn1Click();
        EXPECT_EQ(w.result(), 1);
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown.first().kind, PromptKind::Warning);
        EXPECT_EQ(prompter.shown.first().text, FolderMissing);
        EXPECT_EQ(prompter.shown.first().buttons, PbYes | PbNo);
        EXPECT_EQ(DataFolder, DocumentsDir);
        EXPECT_FALSE(QFileInfo::exists(deep));
    }
    prompter.clear();
    TfMoznosti w(nullptr, sched);
    w.Edit1->setText(deep);
    prompter.addAnswer(PbYes);
    // Yes creates every missing level; the folder is stored with a trailing slash and written to
    // the settings.
    w.BitBtn1Click();
    EXPECT_EQ(w.result(), 1);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_EQ(DataFolder, deep + QLatin1Char('/'));
    EXPECT_EQ(ProgramSettings().value(QStringLiteral("Files/Folder")).toString(), deep + QLatin1Char('/'));
}

TEST_F(OptionsTest, FolderThatCannotBeCreatedKeepsTheWindowOpen)
{
    // A regular file stands where a folder level is needed, so creating the folder fails.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TfMoznosti w(nullptr, sched);
    w.PageControl1->setCurrentIndex(0);
    w.Edit1->setText(dir.filePath(QStringLiteral("file/sub")));
    prompter.addAnswer(PbYes);
    w.BitBtn1Click();
    EXPECT_EQ(w.result(), 0);
    // First the question (answered Yes), then the error.
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown.at(1).kind, PromptKind::Error);
    EXPECT_EQ(prompter.shown.at(1).text, FolderFailed);
    // The window shows the page holding the folder.
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet3);
    EXPECT_EQ(DataFolder, DocumentsDir);
}

TEST_F(OptionsTest, IntervalAndDefaultFolderTakeEffectEvenOnStorno)
{
    // A folder other than the default, so that "Výchozí" can be seen to reset it.
    DataFolder = dir.filePath(QStringLiteral("elsewhere/"));
    TfMoznosti w(nullptr, sched);
    w.CheckBox4->click();
    w.RadioButton2->click();
    w.IntervalGroup->button(0)->click();
    w.BitBtn7Click();   // "Výchozí"
    // Storno: result 2. The interval and the default folder are kept, but the schedule switch is
    // not.
    w.BitBtn2->click();
    EXPECT_EQ(w.result(), 2);
    EXPECT_EQ(AutoReadIntervalIndex(sched.Interval), 0);
    EXPECT_EQ(DataFolder, DocumentsDir);
    EXPECT_FALSE(sched.Enabled);
}

TEST(CreateFolderPathTest, CreatesEveryMissingLevel)
{
    QTemporaryDir dir;
    // Every missing level is made; a path that already exists, trailing slash included, also
    // counts as success.
    EXPECT_TRUE(CreateFolderPath(dir.filePath(QStringLiteral("a/b/c"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a/b/c"))).isDir());
    EXPECT_TRUE(CreateFolderPath(dir.filePath(QStringLiteral("a/b/c/"))));   // already there
    QFile f(dir.filePath(QStringLiteral("a/file")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Fails when a level on the path is a file.
    EXPECT_FALSE(CreateFolderPath(dir.filePath(QStringLiteral("a/file/x"))));
}

TEST_F(OptionsTest, UsersPageRemoveAddAndChangePassword)
{
    UsersSettings.P1 = true;
    DataUnit->CurrentUserIsAdmin = true;
    TfMoznosti w(nullptr, sched);
    ASSERT_EQ(userRows(), 1);
    EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Admin"));

    // Removing the only user is refused with a message, and the row stays.
    w.BitBtn3Click();   // the only user
    EXPECT_EQ(userRows(), 1);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().text, NoUsersLeft);

    // The scripted new-user dialog fills in the name, leaves one right unticked, types matching
    // passwords and presses OK; its result becomes the dialog's result.
    prompter.addDialog([](QDialog &d) {
        auto &dialog = static_cast<TfNewUser &>(d);
        dialog.DBEdit1->setText(QStringLiteral("Karel"));
        dialog.DBCheckBox3->setChecked(false);
        dialog.Edit1->setText(QStringLiteral("tajne"));
        dialog.Edit2->setText(QStringLiteral("tajne"));
        dialog.BitBtn1->click();
        return dialog.result();
    });
    w.BitBtn4Click();
    ASSERT_EQ(userRows(), 2);
    EXPECT_EQ(w.RxDBGrid1->model()->rowCount(), 2);
    QStringList titles;
    for (int c = 0; c < w.RxDBGrid1->model()->columnCount(); ++c)
        titles << w.RxDBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    // The grid shows these column titles, in this order.
    EXPECT_EQ(titles.join(QLatin1Char('|')).toStdString(), "Uživatel|Parametry|Mazání|Správce");

    // Select Karel in the grid, take away a right, change his password.
    w.RxDBGrid1->setCurrentIndex(w.RxDBGrid1->model()->index(1, 0));
    EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Karel"));
    EXPECT_FALSE(w.DBCheckBox1->isChecked());
    w.DBCheckBox4->click();   // Mazani off
    prompter.addDialog([](QDialog &d) {
        auto &dialog = static_cast<TfNewPass &>(d);
        dialog.Edit1->setText(QStringLiteral("nove"));
        dialog.Edit2->setText(QStringLiteral("nove"));
        dialog.BitBtn1->click();
        return dialog.result();
    });
    // Change of password through the scripted dialog.
    w.BitBtn5Click();
    users().setFiltered(false);
    users().refresh();
    // Karel is the last row.
    users().last();
    EXPECT_EQ(users().fieldByName(QStringLiteral("User")).asString(), QStringLiteral("Karel"));
    EXPECT_FALSE(users().fieldByName(QStringLiteral("Mazani")).asBoolean());
    // The password is stored as its digest, not as plain text.
    EXPECT_EQ(users().fieldByName(QStringLiteral("Password")).asString(), PasswordDigest(QStringLiteral("nove")));

    // With two users the current one is removed at once, without a question.
    prompter.clear();
    w.RxDBGrid1->setCurrentIndex(w.RxDBGrid1->model()->index(1, 0));
    w.BitBtn3Click();
    // No question is asked before removing.
    EXPECT_TRUE(prompter.shown.isEmpty());
    ASSERT_EQ(userRows(), 1);
    users().first();
    EXPECT_EQ(users().fieldByName(QStringLiteral("User")).asString(), QStringLiteral("Admin"));
}

// Password protection switched on while a user with the administrator's right has the empty
// password: said, with the offer to set it; Yes sets it through the new-password dialog.
TEST_F(OptionsTest, SwitchingPasswordsOnWarnsOfAnAdministratorWithoutAPassword)
{
    const QString warning = QString::fromUtf8("Uživatel Admin nemá heslo: kdokoli se pak může přihlásit jako Admin "
                                              "a spravovat uživatele a hesla. Nastavit heslo nyní?");
    // Reads the digest stored for the first row, Admin, after a refresh.
    auto adminPassword = [this] {
        users().setFiltered(false);
        users().refresh();
        users().first();
        return users().fieldByName(QStringLiteral("Password")).asString();
    };
    DataUnit->CurrentUserIsAdmin = true;
    struct Case {
        const char *name;
        bool on;              // the box is ticked (else unticked) by the click
        const char *password; // Admin's password before
        // The answer to the warning, if it is shown.
        int answer;
        QStringList shown;
        const char *after;    // Admin's password after
    };
    const Case cases[] = {
        {"on, No", true, "", PbNo, {warning}, ""},
        {"on, Yes sets the password", true, "", PbYes, {warning}, "tajne"},
        {"Admin has a password", true, "heslo", PbYes, {}, "heslo"},
        {"switched off", false, "", PbYes, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        users().first();
        users().edit();
        // Admin's password is set through the digest, as the program stores it, also for the empty
        // one.
        users().fieldByName(QStringLiteral("Password")).setString(PasswordDigest(QString::fromUtf8(c.password)));
        users().post();
        // Starts opposite to c.on, so that the click turns the box to c.on.
        UsersSettings.P1 = !c.on;
        prompter.clear();
        prompter.addAnswer(c.answer);
        // Queued in every case; the count below checks that it is used only when Yes answers a
        // shown warning.
        prompter.addDialog([](QDialog &d) {
            auto &dialog = static_cast<TfNewPass &>(d);
            dialog.Edit1->setText(QStringLiteral("tajne"));
            dialog.Edit2->setText(QStringLiteral("tajne"));
            dialog.BitBtn1->click();
            return dialog.result();
        });
        TfMoznosti w(nullptr, sched);
        w.CheckBox3->click();
        EXPECT_EQ(w.CheckBox3->isChecked(), c.on);
        QStringList texts;
        for (const auto &m : prompter.shown)
            texts << m.text;
        EXPECT_EQ(texts, c.shown);
        EXPECT_EQ(prompter.dialogsShown.size(), c.answer == PbYes && !c.shown.isEmpty() ? 1 : 0);
        EXPECT_EQ(adminPassword(), PasswordDigest(QString::fromUtf8(c.after)));
        // Changing a password is possible only while passwords are on.
        EXPECT_TRUE(w.BitBtn5->isEnabled() == c.on);
    }
}

TEST_F(OptionsTest, MainWindowOpensOptionsAndAboutAndKeepsTheScheduleAcrossRestarts)
{
    InstallAccessChecker();
    // Set before the main window is made, so that its creation can be seen to replace them with
    // what the settings hold.
    AutoRead = AutoReadSettings();
    AutoRead.Enabled = true;
    AutoRead.OnceDaily = false;
    AutoRead.Interval = 2.0 / 24.0;
    AutoRead.Last = EncodeDateTime(2024, 1, 15, 10, 0);
    AutoRead.Next = EncodeDateTime(2024, 1, 15, 12, 0);
    {
        TfHlavniFormular w({});
        EXPECT_TRUE(w.Monosti1->isEnabled());
        EXPECT_TRUE(w.Oprogramu1->isEnabled());
        // Creation read the (empty) section: the defaults.
        EXPECT_FALSE(AutoRead.Enabled);
        AutoRead.Enabled = true;
        AutoRead.OnceDaily = false;
        AutoRead.Interval = 2.0 / 24.0;
        AutoRead.Next = EncodeDateTime(2024, 1, 15, 12, 0);

        // Scripted answers, matched by the dialogs' object names: 2 (Storno) for the options, 1
        // for About.
        prompter.addDialog([](QDialog &d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("fMoznosti"));
            return 2;
        });
        prompter.addDialog([](QDialog &d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("fAbout"));
            return 1;
        });
        w.Monosti1->trigger();
        w.Oprogramu1->trigger();
        EXPECT_EQ(prompter.dialogsShown, (QStringList{QStringLiteral("fMoznosti"), QStringLiteral("fAbout")}));
    }   // destruction writes the schedule
    // Reset, so that the new window's values can only come from what the destroyed one wrote.
    AutoRead = AutoReadSettings();
    TfHlavniFormular w({});
    EXPECT_TRUE(AutoRead.Enabled);
    EXPECT_FALSE(AutoRead.OnceDaily);
    // Index 1 is the 2 hours set above.
    EXPECT_EQ(AutoReadIntervalIndex(AutoRead.Interval), 1);
    EXPECT_EQ(AutoReadDateTimeText(AutoRead.Next), QStringLiteral("15.01.2024 12:00"));
}

}   // namespace
