// Access rules, login dialog, new-user and new-password dialogs over a real user table.
#include "app/Users.h"
#include "core/AppEnv.h"
#include "core/PasswordDigest.h"
#include "data/DataUnit.h"
#include "tests/support/ScriptedPrompter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Refusal text the access check shows when the user's row lacks the right asked for; tests compare
// prompter.lastText() against it.
const QString NoRights = QStringLiteral("Pro tuto akci nemáte potřebné oprávnění!");
// Text shown after a failed login; in the cases below a wrong password for a known name leaves the
// dialog open, while an unknown name closes it with LoginUnknownUser.
const QString WrongPassword = QStringLiteral("Neplatné heslo!");

// Each test gets a fresh TDataUnit in its own temporary directory, default UsersSettings and an
// empty scripted prompter. DataUnit, UsersSettings and the prompter pointer are globals shared
// with the code under test, so TearDown must detach the prompter before the fixture member it
// points to goes away.
class UsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable temporary directory the data unit has nowhere to keep its tables, so
        // the test stops here.
        ASSERT_TRUE(dir.isValid());
        DataUnit = new TDataUnit(dir.path() + QStringLiteral("/"));
        DataUnit->RefreshWorkTables();
        // UsersSettings is global; resetting it keeps values set by an earlier test from changing
        // this one.
        UsersSettings = UsersSettingsValues();
        // Dialogs and messages recorded by an earlier test are dropped before the prompter is
        // installed.
        prompter.clear();
        SetPrompter(&prompter);
        InstallAccessChecker();
    }
    void TearDown() override
    {
        // The prompter is a fixture member, so the global pointer is cleared before the fixture is
        // destroyed and no dangling prompter is left behind.
        SetPrompter(nullptr);
        delete DataUnit;
        // Set to null so a later access sees no unit rather than a freed one.
        DataUnit = nullptr;
    }
    Table &users() { return *DataUnit->tUzivatel; }
    void addUser(const QString &name, const QString &password, bool parametry, bool mazani, bool admin = false)
    {
        // The access check leaves the table filtered (see the checks on users().filtered()), so
        // the filter is switched off before appending to the whole table.
        users().setFiltered(false);
        users().append();
        users().fieldByName("User").setString(name);
        // Only the digest is stored; the tests then log in by typing the plain text.
        users().fieldByName("Password").setString(PasswordDigest(password));
        users().fieldByName("Parametry").setBoolean(parametry);
        users().fieldByName("Mazani").setBoolean(mazani);
        users().fieldByName("Admin").setBoolean(admin);
        // Nothing here rejects a name that is already present; LoginDialogOutcomes posts two rows
        // named Eva.
        users().post();
    }
    int userRows()
    {
        // Counted unfiltered and after a refresh, so rows posted or cancelled by the dialogs are
        // reflected.
        users().setFiltered(false);
        users().refresh();
        return users().recordCount();
    }
    // Scripts the next login dialog: type user and password, press OK (then Storno while it stays open).
    void scriptLogin(const QString &user, const QString &password, int *result = nullptr, bool *stayedOpen = nullptr)
    {
        // The lambda copies user and password because it runs later, when the access check opens
        // the dialog; result and stayedOpen must stay valid until that call.
        prompter.addDialog([=](QDialog &d) {
            // The cast assumes the dialog handed to the script is the login dialog TfHeslo.
            auto &login = static_cast<TfHeslo &>(d);
            login.ComboBox1->setEditText(user);
            login.Edit1->setText(password);
            login.BitBtn1->click();
            // Visibility is read right after OK and before Storno, which tells a wrong password
            // (dialog stays open) from the other outcomes.
            if (stayedOpen)
                *stayedOpen = login.isVisible();
            if (login.isVisible())
                login.BitBtn2->click();
            // Read after any Storno, so for a wrong password this is the Storno result,
            // LoginCancelled in the cases below.
            if (result)
                *result = login.result();
            return login.result();
        });
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
};

TEST_F(UsersTest, RulesDecideWhetherToAskAndWhatToAllow)
{
    // Passwords off: everything allowed without a dialog, even with no users at all.
    users().setFiltered(false);
    // Rows are removed from the first one on until the table is empty, so the checks below run
    // with no user rows.
    while (!users().isEmpty()) {
        users().first();
        users().deleteRecord();
    }
    // Each of the three rights passes with the second argument false.
    for (int rights : {int(ProgramStart), int(EraseMemory), int(ChangeParameters)})
        EXPECT_TRUE(CheckAccess(rights, false));
    EXPECT_TRUE(prompter.dialogsShown.isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());

    // No login at start: program start allowed without a dialog.
    UsersSettings.P1 = true;
    // With P1 set and P2 clear, ProgramStart passes without a dialog.
    UsersSettings.P2 = false;
    EXPECT_TRUE(CheckAccess(ProgramStart, false));
    EXPECT_TRUE(prompter.dialogsShown.isEmpty());

    // Login at start, not again: judged silently against the logged-in user's row.
    addUser("Eva", "x", /*parametry*/ true, /*mazani*/ false);
    // CurrentUser is set directly instead of through a login; the checks then use Eva's row.
    DataUnit->CurrentUser = QStringLiteral("Eva");
    UsersSettings.P2 = true;
    UsersSettings.P3 = false;
    // Eva's row has Mazani false, so EraseMemory is refused and the NoRights text is shown.
    EXPECT_FALSE(CheckAccess(EraseMemory, false));
    EXPECT_EQ(prompter.lastText(), NoRights);
    prompter.clear();
    // With the second argument true the same refusal shows no message.
    EXPECT_FALSE(CheckAccess(EraseMemory, true));
    EXPECT_TRUE(prompter.shown.isEmpty());
    // Parametry true grants ChangeParameters, again without a dialog.
    EXPECT_TRUE(CheckAccess(ChangeParameters, false));
    EXPECT_TRUE(prompter.dialogsShown.isEmpty());
    EXPECT_TRUE(users().filtered());   // the filter stays on

    // A logged-in name without a row has no rights.
    DataUnit->CurrentUser = QStringLiteral("Nobody");
    // No row carries this name, so even ChangeParameters, which Eva had, is refused.
    EXPECT_FALSE(CheckAccess(ChangeParameters, true));

    // Asked again before each action: the login dialog decides; Storno refuses quietly.
    UsersSettings.P3 = true;
    // No dialog is scripted here; the login dialog is recorded under the name fHeslo, the check
    // fails and no message appears.
    EXPECT_FALSE(CheckAccess(EraseMemory, false));
    EXPECT_EQ(prompter.dialogsShown, QStringList{QStringLiteral("fHeslo")});
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(UsersTest, AdminWithEmptyPasswordLogsInOnAFreshDatabase)
{
    UsersSettings.P1 = true;
    // P4 is preset to Admin, and the dialog shows it as the name box's current text.
    UsersSettings.P4 = QStringLiteral("Admin");
    QStringList listed;
    QString preset;
    // The script records the offered names and the preset, checks the title and the hidden
    // password echo, then presses OK with the password left empty.
    prompter.addDialog([&](QDialog &d) {
        auto &login = static_cast<TfHeslo &>(d);
        for (int i = 0; i < login.ComboBox1->count(); ++i)
            listed << login.ComboBox1->itemText(i);
        preset = login.ComboBox1->currentText();
        EXPECT_EQ(login.windowTitle(), QStringLiteral("Přihlášení"));
        EXPECT_EQ(login.Edit1->echoMode(), QLineEdit::Password);
        login.BitBtn1->click();
        return login.result();
    });
    EXPECT_TRUE(CheckAccess(ProgramStart, false));
    // The user table has no rows, yet the name list offers exactly one entry, Admin.
    EXPECT_EQ(listed, QStringList{QStringLiteral("Admin")});
    EXPECT_EQ(preset, QStringLiteral("Admin"));
    EXPECT_EQ(DataUnit->CurrentUser, QStringLiteral("Admin"));
    // A successful login sets both CurrentUser and CurrentUserIsAdmin.
    EXPECT_TRUE(DataUnit->CurrentUserIsAdmin);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// With the last user's name filled in, the password typed and one Enter log in; so does one Enter
// after the name typed into the box (the name box passes Enter on to OK).
TEST_F(UsersTest, OneEnterLogsIn)
{
    addUser("Jan", "pw", true, false);
    UsersSettings.P1 = true;
    UsersSettings.P2 = true;
    // Runs twice: once with the name preset through P4, once with the name typed into the box.
    for (const bool nameFilled : {true, false}) {
        SCOPED_TRACE(nameFilled ? "name filled in" : "name typed");
        UsersSettings.P4 = nameFilled ? QStringLiteral("Jan") : QString();
        int result = -1;
        prompter.addDialog([&](QDialog &d) {
            auto &login = static_cast<TfHeslo &>(d);
            // The dialog must be shown and active so that focus and key clicks go through real
            // widgets; qWaitForWindowActive fails if the window is never activated.
            login.show();
            login.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&login));
            if (!nameFilled) {
                // With no preset name focus starts in the name box; with a preset name it must
                // already be on Edit1 (checked below).
                EXPECT_TRUE(login.ComboBox1->hasFocus());
                // Keys go to whichever widget has focus, so this also checks that Tab from the
                // name box lands on the password edit.
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Jan"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            EXPECT_EQ(QApplication::focusWidget(), login.Edit1);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pw"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Read before the fallback Storno, so a dialog that Return did not accept yields the
            // Storno result and the check on LoginAllowed fails.
            result = login.result();
            if (login.isVisible())
                login.BitBtn2->click();
            return login.result();
        });
        EXPECT_TRUE(CheckAccess(ProgramStart, false));
        EXPECT_EQ(result, int(LoginAllowed));
        EXPECT_EQ(DataUnit->CurrentUser, QStringLiteral("Jan"));
    }
    // Enter in the name box itself goes to OK too.
    UsersSettings.P4 = QString();
    int result = -1;
    prompter.addDialog([&](QDialog &d) {
        auto &login = static_cast<TfHeslo &>(d);
        login.show();
        login.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&login));
        // The password is filled in first and focus then moved back, so Return is pressed while
        // the name box has focus.
        login.Edit1->setText(QStringLiteral("pw"));
        login.ComboBox1->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Jan"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        result = login.result();
        if (login.isVisible())
            login.BitBtn2->click();
        return login.result();
    });
    EXPECT_TRUE(CheckAccess(ProgramStart, false));
    EXPECT_EQ(result, int(LoginAllowed));
}

TEST_F(UsersTest, LoginDialogOutcomes)
{
    UsersSettings.P1 = true;
    // Two rows named Eva with different passwords and rights; the cases show that only the first
    // row is used, for both password and rights.
    addUser("Eva", "first", /*parametry*/ false, /*mazani*/ false);
    addUser("Eva", "second", true, true, true);
    addUser("Jan", "pw", true, false);

    struct Case {
        const char *user;
        const char *password;
        int rights;
        int result;
        bool stayedOpen;      // "Neplatné heslo!" and the dialog waits for another try
        bool allowed;
        QString lastMessage;  // empty: no message
    };
    // Walk of one row: Admin with "bad" gets WrongPassword, the dialog stays open, the script
    // presses Storno, so result is LoginCancelled and access is refused.
    const Case cases[] = {
        {"Admin", "", ProgramStart, LoginAllowed, false, true, {}},
        {"Admin", "bad", ProgramStart, LoginCancelled, true, false, WrongPassword},
        {"Nikdo", "", ProgramStart, LoginUnknownUser, false, false, WrongPassword},
        {"admin", "", ProgramStart, LoginUnknownUser, false, false, WrongPassword},   // names are case-sensitive
        {"Eva", "second", ProgramStart, LoginCancelled, true, false, WrongPassword},  // only the first row counts
        {"Eva", "first", EraseMemory, LoginNoRights, false, false, NoRights},         // rights of the first row
        {"Eva", "first", ProgramStart, LoginAllowed, false, true, {}},
        {"Jan", "pw", ChangeParameters, LoginAllowed, false, true, {}},
        {"Jan", "pw", EraseMemory, LoginNoRights, false, false, NoRights},
    };
    for (const Case &c : cases) {
        // Cleared on each pass, so lastText reflects only this case's check.
        prompter.clear();
        int result = -1;
        bool stayedOpen = false;
        scriptLogin(QString::fromUtf8(c.user), QString::fromUtf8(c.password), &result, &stayedOpen);
        const std::string label = std::string(c.user) + "/" + c.password;
        EXPECT_EQ(CheckAccess(c.rights, false), c.allowed) << label;
        EXPECT_EQ(result, c.result) << label;
        EXPECT_EQ(stayedOpen, c.stayedOpen) << label;
        EXPECT_EQ(prompter.lastText(), c.lastMessage) << label;
        // P4 takes the typed name even after a failed login, so the next dialog offers it.
        EXPECT_EQ(UsersSettings.P4, QString::fromUtf8(c.user)) << label;
        // The filter stays on after every outcome, successful or not.
        EXPECT_TRUE(users().filtered()) << label;
    }
    // Silent: missing rights refuse without the message.
    prompter.clear();
    scriptLogin("Jan", "pw");
    // The second argument true suppresses the NoRights message, as it did for a logged-in user.
    EXPECT_FALSE(CheckAccess(EraseMemory, true));
    EXPECT_TRUE(prompter.shown.isEmpty());
    // Jan's row was added with Admin false.
    EXPECT_FALSE(DataUnit->CurrentUserIsAdmin);
}

TEST_F(UsersTest, TypedNameIsTakenAsTypedNotCompletedToAnotherCase)
{
    UsersSettings.P1 = true;
    // Only the lower-case name exists, with an empty password.
    addUser("omez", "", true, true);
    struct C { const char *typed; const char *taken; int result; };
    // Names differing only in letter case must not be completed to the stored "omez"; each is
    // taken as typed, and only the exact match logs in.
    const C cases[] = {{"OMEZ", "OMEZ", LoginUnknownUser}, {"Omez", "Omez", LoginUnknownUser}, {"omez", "omez", LoginAllowed}};
    for (const C &c : cases) {
        prompter.clear();
        int result = -1;
        prompter.addDialog([&](QDialog &d) {
            auto &login = static_cast<TfHeslo &>(d);
            // Keys go straight to the combo box's line edit, where completion of typed text would
            // happen.
            QLineEdit *edit = login.ComboBox1->lineEdit();
            edit->clear();
            for (const QChar ch : QString::fromUtf8(c.typed)) {   // keys as the user types them
                // Each character is sent as a text-only press and release with key code 0,
                // synchronously through sendEvent, so no event loop is needed.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(edit, &press);
                QCoreApplication::sendEvent(edit, &release);
            }
            // Only a press is sent for Return; it ends editing and should trigger the default OK.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);   // editing ends, OK is the default
            QCoreApplication::sendEvent(edit, &enter);
            // If Return left the dialog open, OK is clicked so the outcome is still judged through
            // OK.
            if (login.isVisible())
                login.BitBtn1->click();
            result = login.result();
            return result;
        });
        // The return value is not checked; CurrentUser holds the typed name even when the result
        // is LoginUnknownUser.
        CheckAccess(ProgramStart, false);
        EXPECT_EQ(DataUnit->CurrentUser.toStdString(), c.taken);
        EXPECT_EQ(result, c.result) << c.typed;
    }
}

TEST_F(UsersTest, NewUserStornoCancelsTheRowAndOkStoresTheDigest)
{
    const int before = userRows();
    {
        TfNewUser dialog;
        // Constructing the dialog alone puts the user table into Insert state.
        EXPECT_EQ(users().state(), TableState::Insert);
        // DBCheckBox1 starts out checked.
        EXPECT_TRUE(dialog.DBCheckBox1->isChecked());
        dialog.DBEdit1->setText(QStringLiteral("Petr"));
        dialog.BitBtn2->click();
        // BitBtn2 gives result 2, returns the table to Browse, and the row count below is
        // unchanged, so the inserted row is discarded.
        EXPECT_EQ(dialog.result(), 2);
        EXPECT_EQ(users().state(), TableState::Browse);
    }
    EXPECT_EQ(userRows(), before);

    {
        TfNewUser dialog;
        dialog.DBEdit1->setText(QStringLiteral("Petr"));
        dialog.DBCheckBox1->setChecked(false);
        dialog.Edit1->setText(QStringLiteral("tajne"));
        // The check password differs only by an accent on the last letter.
        dialog.Edit2->setText(QStringLiteral("tajné"));
        // Shown so that isVisible can tell whether OK closed the dialog.
        dialog.show();
        dialog.BitBtn1->click();
        // A mismatch keeps the dialog open and shows the mismatch message.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Kontrolní heslo se neshoduje se zadaným heslem!"));
        dialog.Edit2->setText(QStringLiteral("tajne"));
        dialog.BitBtn1->click();
        EXPECT_EQ(dialog.result(), 1);
    }
    // Only the accepted dialog adds a row.
    EXPECT_EQ(userRows(), before + 1);

    // The new user logs in with the password and has the rights ticked.
    UsersSettings.P1 = true;
    prompter.clear();
    scriptLogin("Petr", "tajne");
    // With DBCheckBox1 cleared before OK, Petr's row still grants ChangeParameters and admin, but
    // not EraseMemory.
    EXPECT_TRUE(CheckAccess(ChangeParameters, false));
    EXPECT_TRUE(DataUnit->CurrentUserIsAdmin);
    // A new dialog is scripted because the next check opens the login dialog again.
    scriptLogin("Petr", "tajne");
    EXPECT_FALSE(CheckAccess(EraseMemory, false));
    EXPECT_EQ(prompter.lastText(), NoRights);
}

TEST_F(UsersTest, NewPasswordNeedsEqualEdits)
{
    TfNewPass dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nové heslo"));
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("a"));
    dialog.Edit2->setText(QStringLiteral("b"));
    dialog.BitBtn1->click();
    // Differing edits keep the dialog open with the same mismatch message TfNewUser uses.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Kontrolní heslo se neshoduje se zadaným heslem!"));
    dialog.Edit2->setText(QStringLiteral("a"));
    dialog.BitBtn1->click();
    EXPECT_EQ(dialog.result(), 1);
    // password() returns the text of the accepted edits.
    EXPECT_EQ(dialog.password(), QStringLiteral("a"));

    TfNewPass cancelled;
    // Never shown; clicking BitBtn2 still sets result 2.
    cancelled.BitBtn2->click();
    EXPECT_EQ(cancelled.result(), 2);
}

TEST_F(UsersTest, SettingsLoadWithDefaultsAndSave)
{
    // Without the Users group, loading falls back to defaults (P1 false, P2 and P3 true, P4 empty)
    // and overwrites the values set just before.
    ProgramSettings().remove(QStringLiteral("Users"));
    UsersSettings.P1 = true;
    UsersSettings.P4 = QStringLiteral("x");
    LoadUsersSettings();
    EXPECT_FALSE(UsersSettings.P1);
    EXPECT_TRUE(UsersSettings.P2);
    EXPECT_TRUE(UsersSettings.P3);
    EXPECT_TRUE(UsersSettings.P4.isEmpty());
    // Aggregate order is P1, P2, P3, P4.
    UsersSettings = {true, false, false, QStringLiteral("Jan")};
    SaveUsersSettings();
    // Reset in memory so the values below must come back from storage.
    UsersSettings = UsersSettingsValues();
    LoadUsersSettings();
    EXPECT_TRUE(UsersSettings.P1);
    EXPECT_FALSE(UsersSettings.P2);
    EXPECT_FALSE(UsersSettings.P3);
    EXPECT_EQ(UsersSettings.P4, QStringLiteral("Jan"));
    // Removed again so later tests and runs start from defaults.
    ProgramSettings().remove(QStringLiteral("Users"));
}

} // namespace
