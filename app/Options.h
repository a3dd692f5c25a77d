#pragma once
// Program options: users and passwords, the automatic download schedule and the folder for
// measured-data files, on three pages.

#include "app/AutoReadSchedule.h"

#include <QDialog>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class TypedDateTimeEdit;
class UsersGridModel;

// Creates every missing folder of the path from the root down; true when the last one exists
// or was created.
bool CreateFolderPath(const QString &path);

class TfMoznosti : public QDialog {
    Q_OBJECT
public:
    // Edits the given schedule (the program's AutoRead unless a test passes another).
    explicit TfMoznosti(QWidget *parent = nullptr, AutoReadSettings &schedule = AutoRead);
    ~TfMoznosti() override;

    // Called after OK has stored a schedule that is switched on (the main window restarts its
    // download timer at 60000 ms).
    std::function<void()> RestartDownloadTimer;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;   // "Uživatelé a hesla"
    QWidget *TabSheet2 = nullptr;   // "Automatický přenos dat"
    QWidget *TabSheet3 = nullptr;   // "Ukládání dat a lokální síť"

    // Users page
    QCheckBox *CheckBox3 = nullptr;     // P1
    QCheckBox *CheckBox2 = nullptr;     // P2
    QCheckBox *CheckBox1 = nullptr;     // P3
    QTableView *RxDBGrid1 = nullptr;
    QLineEdit *DBEdit1 = nullptr;       // User (read-only)
    QCheckBox *DBCheckBox2 = nullptr;   // Parametry
    QCheckBox *DBCheckBox4 = nullptr;   // Mazani
    QCheckBox *DBCheckBox1 = nullptr;   // Admin
    QPushButton *BitBtn4 = nullptr;     // "Přidat"
    QPushButton *BitBtn3 = nullptr;     // "Odebrat"
    QPushButton *BitBtn5 = nullptr;     // "Změna hesla"

    // Schedule page
    QCheckBox *CheckBox4 = nullptr;     // enabled
    QCheckBox *CheckBox5 = nullptr;     // erase after download
    QCheckBox *CheckBox14 = nullptr;    // time sync
    QCheckBox *CheckBox15 = nullptr;    // clear counters
    QCheckBox *CheckBox13 = nullptr;    // export
    QRadioButton *RadioButton1 = nullptr;   // once a day
    QRadioButton *RadioButton2 = nullptr;   // several times a day
    QLabel *Label1 = nullptr;               // "Čas:"
    TypedDateTimeEdit *DateTimePicker1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;         // "Den v týdnu"
    QCheckBox *DayBox[7] = {};              // by weekday, 0 Sunday .. 6 Saturday
    QGroupBox *RadioGroup1 = nullptr;       // "Interval"
    QButtonGroup *IntervalGroup = nullptr;  // ids 0..6

    // Folder page
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn6 = nullptr;     // "Procházet"
    QPushButton *BitBtn7 = nullptr;     // "Výchozí"

    QPushButton *BitBtn1 = nullptr;     // "&OK"
    QPushButton *BitBtn2 = nullptr;     // "&Storno"

    // Handlers (public so tests can drive them like clicks).
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn3Click();
    void BitBtn5Click();
    // Password protection switched on: a user with the administrator's right and the empty
    // password is a door open to anyone; said, with the offer to set the password at once.
    void CheckBox3Click(bool on);
    void BitBtn6Click();
    void BitBtn7Click();

    void reject() override;

private:
    void buildUsersPage();
    void buildSchedulePage();
    void buildFolderPage();
    void FormShow();
    void updateUsersEnabling();
    void updateScheduleEnabling();
    void showCurrentUser();
    void setUserRight(const char *field, bool on);
    void reloadUsers();
    bool okFolder();
    void saveAndClose();   // writes the settings file (a failure is said) and closes with 1

    AutoReadSettings &sched;
    UsersGridModel *usersModel = nullptr;
    bool loadingUser = false;
};
