/*
 * Handles user login and rights checks over the user table tUzivatel of DataUnit, plus the dialogs
 * that add a user or enter a new password. LoginCheckAccess reads the "Users" settings loaded by
 * LoadUsersSettings. It then allows the action at once, checks the logged-in user's row silently,
 * or runs TfHeslo and turns its result code into true or false. TfHeslo lists every user with the
 * table filter off, then sets CurrentUser and filters to that user's row to compare the password
 * digest and read the Mazani, Parametry and Admin flags. TfNewUser appends a row when it is built,
 * posts it on OK, and cancels it when it is rejected or destroyed.
 */
#include "app/Users.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/PasswordDigest.h"
#include "core/Prompts.h"
#include "data/DataUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Filled by LoadUsersSettings and read by LoginCheckAccess; TfHeslo writes P4 on each OK press,
// which reaches the stored settings only through SaveUsersSettings.
UsersSettingsValues UsersSettings;

namespace {

// Kept untranslated here; each use passes the text through Res when it is shown.
const char *const NoRightsText = ResLater("Pro tuto akci nemáte potřebné oprávnění!");
const char *const WrongPasswordText = ResLater("Neplatné heslo!");
const char *const MismatchText = ResLater("Kontrolní heslo se neshoduje se zadaným heslem!");

Table *usersTable()
{
    // Every table step in this file goes through here, so a missing data module or user table is
    // reported as an EKxError.
    if (!DataUnit || !DataUnit->tUzivatel)
        throw EKxError(Res("Tabulka uživatelů není k dispozici."));
    return DataUnit->tUzivatel;
}

// Switches the user filter on (rows of CurrentUser only) and goes to the first such row.
void filterOnCurrentUser(Table &t)
{
    // refresh applies the new filter before first positions on the row; the filter stays on after
    // return, and TfHeslo::FormShow switches it off when it needs every user.
    t.setFiltered(true);
    t.refresh();
    t.first();
}

Qt::WindowFlags dialogFlags()
{
    // No window buttons: title only.
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

QLineEdit *passwordEdit(QWidget *parent, const QString &hint)
{
    auto *e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    // The masking character is set through the style sheet property, given as a character code.
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    e->setToolTip(hint);
    e->setStatusTip(hint);
    return e;
}

// A new password (Edit1) and its repetition (Edit2), each with its label.
struct NewPasswordEdits {
    QLabel *passLabel;
    QLineEdit *pass;
    QLabel *checkLabel;
    QLineEdit *check;
};

NewPasswordEdits newPasswordEdits(QWidget *parent, const QString &caption)
{
    // Every widget is created with parent, so the dialog owns and deletes them; the caller only
    // places them in its layout.
    NewPasswordEdits e;
    e.passLabel = new QLabel(caption, parent);
    e.pass = passwordEdit(parent, Res("Zadejte nové heslo"));
    e.pass->setObjectName(QStringLiteral("Edit1"));
    e.passLabel->setBuddy(e.pass);
    e.checkLabel = new QLabel(Res("Kontrola hesla:"), parent);
    e.check = passwordEdit(parent, Res("Pro kontrolu zopakujte zadání hesla"));
    e.check->setObjectName(QStringLiteral("Edit2"));
    e.checkLabel->setBuddy(e.check);
    return e;
}

// False, after the message, when the repetition differs from the password.
bool repeatedPasswordMatches(const QLineEdit *pass, const QLineEdit *check, QWidget *parent)
{
    // Plain text comparison: an empty password with an empty repetition matches and is accepted.
    if (pass->text() == check->text())
        return true;
    ShowError(Res(MismatchText), parent);
    return false;
}

void setHint(QWidget *w, const QString &hint)
{
    w->setToolTip(hint);
    w->setStatusTip(hint);
}

// "&OK" (default) and "&Storno" in a row at the bottom right.
QHBoxLayout *buttonRow(QPushButton *&ok, QPushButton *&cancel, QWidget *parent)
{
    ok = new QPushButton(Res("&OK"), parent);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, OK is pressed by Enter in the dialog's other fields.
    ok->setDefault(true);
    cancel = new QPushButton(Res("&Storno"), parent);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace

void LoadUsersSettings()
{
    // Defaults when a key is absent: passwords off, login at start on, login before each protected
    // action on, no last user.
    UsersSettings.P1 = ReadSettingBool(QStringLiteral("Users"), QStringLiteral("P1"), false);
    UsersSettings.P2 = ReadSettingBool(QStringLiteral("Users"), QStringLiteral("P2"), true);
    UsersSettings.P3 = ReadSettingBool(QStringLiteral("Users"), QStringLiteral("P3"), true);
    UsersSettings.P4 = ReadSettingString(QStringLiteral("Users"), QStringLiteral("P4"), QString());
}

void SaveUsersSettings()
{
    WriteSettingBool(QStringLiteral("Users"), QStringLiteral("P1"), UsersSettings.P1);
    WriteSettingBool(QStringLiteral("Users"), QStringLiteral("P2"), UsersSettings.P2);
    WriteSettingBool(QStringLiteral("Users"), QStringLiteral("P3"), UsersSettings.P3);
    WriteSettingString(QStringLiteral("Users"), QStringLiteral("P4"), UsersSettings.P4);
}

bool CheckCurrentUserRights(int rights, bool silent)
{
    Table &t = *usersTable();
    filterOnCurrentUser(t);
    bool mazani = false;
    bool parametry = false;
    // No row for CurrentUser, for example when nobody has logged in, leaves both rights false.
    // Example: rights = EraseMemory with Mazani false gives false and, unless silent, the
    // no-rights message; rights holding neither bit pass even with no row.
    if (!t.eof()) {
        mazani = t.fieldByName(QStringLiteral("Mazani")).asBoolean();
        parametry = t.fieldByName(QStringLiteral("Parametry")).asBoolean();
    }
    const bool ok = (!(rights & EraseMemory) || mazani) && (!(rights & ChangeParameters) || parametry);
    if (!ok && !silent)
        ShowError(Res(NoRightsText));
    return ok;
}

bool LoginCheckAccess(int rights, bool silent)
{
    // The rules are tried in order and the first that applies decides; passwords off allows
    // everything without a dialog.
    if (!UsersSettings.P1)
        return true;
    if ((rights & ProgramStart) && !UsersSettings.P2)
        return true;
    // With login at start on and re-login off, protected actions are judged from the row of the
    // user who logged in, without a dialog. Example: P1 and P2 true, P3 false, rights =
    // ChangeParameters ends here.
    if ((rights & (EraseMemory | ChangeParameters)) && !UsersSettings.P3 && UsersSettings.P2)
        return CheckCurrentUserRights(rights, silent);

    TfHeslo dialog(rights, QApplication::activeWindow());
    const int result = Prompts().execDialog(dialog);
    // Only LoginNoRights gets a message here; cancel and unknown user return false, the
    // unknown-user message having come from the dialog itself.
    if (result == LoginNoRights && !silent)
        ShowError(Res(NoRightsText));
    return result == LoginAllowed;
}

void InstallAccessChecker()
{
    SetAccessChecker(LoginCheckAccess);
}

// ---------------------------------------------------------------------------------------------
// TfHeslo

TfHeslo::TfHeslo(int rights, QWidget *parent) : QDialog(parent, dialogFlags()), askedRights(rights)
{
    setObjectName(QStringLiteral("fHeslo"));
    setWindowTitle(Res("Přihlášení"));

    auto *grid = new QGridLayout;
    auto *userLabel = new QLabel(Res("Uživatel:"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable so a name can be typed; NoInsert keeps typed names out of the list.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Names are compared exactly: completion must not turn "OMEZ" into "omez".
    if (QCompleter *completer = ComboBox1->completer())
        completer->setCaseSensitivity(Qt::CaseSensitive);
    ComboBox1->setMinimumWidth(180);
    // The filter on the inner line edit lets eventFilter see Enter before the box does.
    ComboBox1->lineEdit()->installEventFilter(this);
    setHint(ComboBox1, Res("Klepnutím na šipku vpravo se zobrazí seznam uživatelů"));
    userLabel->setBuddy(ComboBox1);

    auto *passLabel = new QLabel(Res("Heslo:"), this);
    Edit1 = passwordEdit(this, Res("Zadejte platné heslo pro vybraného uživatele"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    passLabel->setBuddy(Edit1);

    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(passLabel, 1, 0);
    grid->addWidget(Edit1, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2, this));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });
    // Storno closes with LoginCancelled, the same code reject gives for Esc.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(LoginCancelled); });

    // Called from the constructor, so the list is filled before the dialog is shown.
    FormShow();
}

void TfHeslo::FormShow()
{
    Table &t = *usersTable();
    // The filter is switched off so the list holds every user, not only CurrentUser.
    t.setFiltered(false);
    t.refresh();
    for (t.first(); !t.eof(); t.next())
        ComboBox1->addItem(t.fieldByName(QStringLiteral("User")).asString());
    ComboBox1->setEditText(UsersSettings.P4);
    // The last user's name filled in: the password is what is left to type.
    if (UsersSettings.P4.isEmpty())
        ComboBox1->setFocus();
    else
        Edit1->setFocus();
}

bool TfHeslo::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the name box logs in at once (the box would take it for its own completion first),
    // unless its list or completion list is open.
    if (watched == ComboBox1->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QCompleter *completer = ComboBox1->completer();
        const QAbstractItemView *completions = completer ? completer->popup() : nullptr;
        const bool listOpen = ComboBox1->view()->isVisible() || (completions && completions->isVisible());
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !listOpen) {
            // Clicking the button keeps the GuardedCall wrapper around BitBtn1Click; returning
            // true stops the box from also handling the key.
            BitBtn1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfHeslo::reject()
{
    // With no window buttons, Esc and Storno are the only ways out besides OK, and both give
    // LoginCancelled.
    done(LoginCancelled);
}

void TfHeslo::BitBtn1Click()
{
    Table &t = *usersTable();
    // Restores the user filter on every exit, including an exception from the table; the
    // destructor swallows errors because throwing from it during unwinding would end the program.
    struct FilterOn {
        Table &t;
        ~FilterOn() { try { t.setFiltered(true); } catch (...) {} }
    } filterOnAtEnd{t};

    const QString user = ComboBox1->currentText();
    // Set before the password is checked, so a failed attempt still changes CurrentUser and the
    // remembered name.
    DataUnit->CurrentUser = user;
    UsersSettings.P4 = user;
    // With the filter on CurrentUser, eof means no row has exactly that name.
    filterOnCurrentUser(t);

    const QString digest = PasswordDigest(Edit1->text());
    // Reset first so any failed or refused login leaves the user without admin rights.
    DataUnit->CurrentUserIsAdmin = false;

    if (t.eof()) {
        // done comes before the message, so an unknown name ends the login with LoginUnknownUser
        // instead of allowing another try.
        done(LoginUnknownUser);
        ShowError(Res(WrongPasswordText), this);
        return;
    }
    // Stored passwords are digests, so the typed text is digested and the two digests compared; a
    // wrong password keeps the dialog open for another try.
    if (t.fieldByName(QStringLiteral("Password")).asString() != digest) {
        ShowError(Res(WrongPasswordText), this);
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    DataUnit->CurrentUserIsAdmin = t.fieldByName(QStringLiteral("Admin")).asBoolean();
    // Erase is checked first: asking for both rights without Mazani gives LoginNoRights, with
    // Mazani Parametry decides. A correct password for ProgramStart alone gives LoginAllowed.
    if ((askedRights & EraseMemory) && !t.fieldByName(QStringLiteral("Mazani")).asBoolean())
        done(LoginNoRights);
    else if (askedRights & ChangeParameters)
        done(t.fieldByName(QStringLiteral("Parametry")).asBoolean() ? LoginAllowed : LoginNoRights);
    else
        done(LoginAllowed);
}

// ---------------------------------------------------------------------------------------------
// TfNewUser

TfNewUser::TfNewUser(QWidget *parent) : QDialog(parent, dialogFlags())
{
    setObjectName(QStringLiteral("fNewUser"));
    setWindowTitle(Res("Nový uživatel"));

    auto *nameLabel = new QLabel(Res("Jméno:"), this);
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(80);
    setHint(DBEdit1, Res("Zadejte jméno. pod kterým se bude uživatel přihlašovat"));
    nameLabel->setBuddy(DBEdit1);

    auto *group = new QGroupBox(Res("Oprávnění:"), this);
    DBCheckBox1 = new QCheckBox(Res("Mazání paměti ústředny"), group);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox2 = new QCheckBox(Res("Nastavení parametrů ústředny a programu"), group);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    DBCheckBox3 = new QCheckBox(Res("Správa uživatelů a hesel"), group);
    DBCheckBox3->setObjectName(QStringLiteral("DBCheckBox3"));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(DBCheckBox1);
    groupLayout->addWidget(DBCheckBox2);
    groupLayout->addWidget(DBCheckBox3);

    const NewPasswordEdits passwords = newPasswordEdits(this, Res("Heslo:"));
    Edit1 = passwords.pass;
    Edit2 = passwords.check;

    auto *grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    grid->addWidget(group, 1, 0, 1, 2);
    grid->addWidget(passwords.passLabel, 2, 0);
    grid->addWidget(Edit1, 2, 1);
    grid->addWidget(passwords.checkLabel, 3, 0);
    grid->addWidget(Edit2, 3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2, this));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });

    // The row is appended while the dialog is built; until OK posts it, the table stays in insert
    // state.
    FormShow();
}

TfNewUser::~TfNewUser()
{
    // A dialog destroyed without OK or Storno still drops its unposted row.
    cancelPendingRow();
}

void TfNewUser::FormShow()
{
    Table &t = *usersTable();
    t.append();
    // New users start with all three rights, both in the row and in the boxes; BitBtn1Click writes
    // the boxes over the row on OK.
    t.fieldByName(QStringLiteral("Parametry")).setBoolean(true);
    t.fieldByName(QStringLiteral("Mazani")).setBoolean(true);
    t.fieldByName(QStringLiteral("Admin")).setBoolean(true);
    DBCheckBox1->setChecked(true);
    DBCheckBox2->setChecked(true);
    DBCheckBox3->setChecked(true);
}

void TfNewUser::cancelPendingRow()
{
    try {
        // Only an unposted insert is cancelled; after a post the stored row stays. Errors are
        // swallowed because this also runs from the destructor.
        if (DataUnit && DataUnit->tUzivatel && DataUnit->tUzivatel->state() == TableState::Insert)
            DataUnit->tUzivatel->cancel();
    } catch (...) {
    }
}

void TfNewUser::reject()
{
    // Storno drops the appended row: a user without a password is never stored.
    cancelPendingRow();
    // 2 is the cancel code, the same value as LoginCancelled.
    done(2);
}

void TfNewUser::BitBtn1Click()
{
    if (!repeatedPasswordMatches(Edit1, Edit2, this))
        return;
    Table &t = *usersTable();
    // With no row being inserted or edited the click fails with an error instead of writing into
    // the current row.
    if (t.state() != TableState::Insert && t.state() != TableState::Edit)
        throw EKxError(Res("Nový uživatel již není rozpracován."));
    t.fieldByName(QStringLiteral("User")).setString(DBEdit1->text());
    t.fieldByName(QStringLiteral("Mazani")).setBoolean(DBCheckBox1->isChecked());
    t.fieldByName(QStringLiteral("Parametry")).setBoolean(DBCheckBox2->isChecked());
    t.fieldByName(QStringLiteral("Admin")).setBoolean(DBCheckBox3->isChecked());
    // Only the digest is stored, the form TfHeslo compares against.
    t.fieldByName(QStringLiteral("Password")).setString(PasswordDigest(Edit1->text()));
    t.post();
    // Posting before done means a post that throws leaves the dialog open.
    done(1);
}

// ---------------------------------------------------------------------------------------------
// TfNewPass

TfNewPass::TfNewPass(QWidget *parent) : QDialog(parent, dialogFlags())
{
    setObjectName(QStringLiteral("fNewPass"));
    setWindowTitle(Res("Nové heslo"));

    const NewPasswordEdits passwords = newPasswordEdits(this, Res("Nové heslo:"));
    Edit1 = passwords.pass;
    Edit2 = passwords.check;

    auto *grid = new QGridLayout;
    grid->addWidget(passwords.passLabel, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(passwords.checkLabel, 1, 0);
    grid->addWidget(Edit2, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2, this));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
}

QString TfNewPass::password() const
{
    // Plain text: the caller makes and stores the digest.
    return Edit1->text();
}

void TfNewPass::reject()
{
    done(2);
}

void TfNewPass::BitBtn1Click()
{
    if (!repeatedPasswordMatches(Edit1, Edit2, this))
        return;
    // Reached only when both edits are equal, so password() then returns the checked text.
    done(1);
}
