#pragma once
// Users, passwords and rights: the "Users" settings, the access check installed behind
// CheckAccess (AccessCheck.h), the login dialog and the new-user and new-password dialogs.

#include "core/AccessCheck.h"
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Section "Users" of the program settings.
struct UsersSettingsValues {
    bool P1 = false;   // passwords are used
    bool P2 = true;    // log in when the program starts
    bool P3 = true;    // log in again before each protected action
    QString P4;        // last user who pressed OK in the login dialog
};
extern UsersSettingsValues UsersSettings;

void LoadUsersSettings();
void SaveUsersSettings();

// Result codes of the login dialog.
enum LoginResult : int { LoginAllowed = 1, LoginCancelled = 2, LoginNoRights = 5, LoginUnknownUser = 7 };

// The access rules: passwords off, start without login, silent check against the logged-in
// user, otherwise the login dialog. Installed with SetAccessChecker at start-up.
bool LoginCheckAccess(int rights, bool silent);
// Checks the logged-in user's row of the user table without a dialog.
bool CheckCurrentUserRights(int rights, bool silent);
// Installs LoginCheckAccess as the program's access checker.
void InstallAccessChecker();

// Login dialog.
class TfHeslo : public QDialog {
    Q_OBJECT
public:
    explicit TfHeslo(int rights, QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;   // OK
    QPushButton *BitBtn2 = nullptr;   // Storno

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void BitBtn1Click();
    int askedRights;
};

// New user: appends a row to the user table and posts it on OK.
class TfNewUser : public QDialog {
    Q_OBJECT
public:
    explicit TfNewUser(QWidget *parent = nullptr);
    ~TfNewUser() override;

    QLineEdit *DBEdit1 = nullptr;        // User
    QCheckBox *DBCheckBox1 = nullptr;    // Mazani
    QCheckBox *DBCheckBox2 = nullptr;    // Parametry
    QCheckBox *DBCheckBox3 = nullptr;    // Admin
    QLineEdit *Edit1 = nullptr;          // password
    QLineEdit *Edit2 = nullptr;          // password check
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    void reject() override;

private:
    void FormShow();
    void BitBtn1Click();
    void cancelPendingRow();
};

// New password: OK closes with 1 only when both edits are equal; the caller stores the digest.
class TfNewPass : public QDialog {
    Q_OBJECT
public:
    explicit TfNewPass(QWidget *parent = nullptr);

    QString password() const;

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    void reject() override;

private:
    void BitBtn1Click();
};
