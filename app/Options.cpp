/*
 * Builds and runs the program's options dialog, whose three tabs cover users and passwords, the
 * automatic download schedule and the folder for measured data. The constructor builds each page
 * and then FormShow fills the controls from UsersSettings, the schedule reference sched and
 * DataFolder. The users page works directly on the DataUnit user table: UsersGridModel reads rows
 * from it on demand, the grid's current row moves the table's current record, and showCurrentUser
 * and setUserRight copy that record into and out of the rights checkboxes. OK checks the typed
 * time and the folder, builds the new schedule on a copy and assigns it to sched only after every
 * check passes, then writes the settings and closes with 1; Storno closes with 2.
 */
#include "app/Options.h"

#include "app/Users.h"
#include "widgets/TypedField.h"
#include "widgets/TypedDateTimeEdit.h"
#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/PasswordDigest.h"
#include "core/Prompts.h"
#include "core/SettingsSync.h"
#include "data/DataUnit.h"
#include "widgets/FileDialog.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <vector>

namespace {

const char *const NoUsersLeftText = ResLater("Počet uživatelů nesmí být nulový!");
const char *const FolderMissingText = ResLater("Zadaná složka neexistuje! Přejete si ji vytvořit?");
const char *const FolderFailedText = ResLater("Složku nelze vytvořit!");
const char *const NoWeekdayText = ResLater("Nebyl vybrán žádný den v týdnu!");
const char *const BadTimeText = ResLater("Chybné zadání času!");

// Gives null when there is no DataUnit; every caller checks for null and for isOpen before
// touching the table.
Table *UsersTable()
{
    return DataUnit ? DataUnit->tUzivatel : nullptr;
}

// The lambda keeps its own copy of fn and passes it to GuardedCall on each click; owner is the
// connection's context, so the connection ends when owner is destroyed.
template <typename Fn>
void Guarded(QObject *owner, QAbstractButton *button, Fn fn)
{
    QObject::connect(button, &QAbstractButton::clicked, owner, [fn]() { GuardedCall(fn); });
}

}   // namespace

// The user table as a read-only grid: name and the three rights edited on the page.
class UsersGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // These are field names in the user table, looked up by name for every cell in data(); the
    // column number indexes this array, so columnCount's 4 must match its size.
    static constexpr const char *Columns[4] = {"User", "Parametry", "Mazani", "Admin"};

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        Table *t = UsersTable();
        // The model is flat, so child indexes have no rows; a missing or closed table shows an
        // empty grid.
        if (parent.isValid() || !t || !t->isOpen())
            return 0;
        return t->recordCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        Table *t = UsersTable();
        if (!t || !t->isOpen() || !index.isValid())
            return QVariant();
        // A name absent from the table definition gives an empty cell instead of an out-of-range
        // read.
        const int field = t->def().fieldIndex(QLatin1String(Columns[index.column()]));
        if (field < 0)
            return QVariant();
        const QVariant v = t->valueAt(index.row(), field);
        // Only column 0 has text; the three rights columns appear only as check marks through
        // CheckStateRole.
        if (index.column() == 0)
            return role == Qt::DisplayRole ? QVariant(v.toString()) : QVariant();
        if (role == Qt::CheckStateRole)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // These captions are separate from the field names in Columns and go through Res each time
        // a header is asked for.
        static const char *const Titles[4] = {ResLater("Uživatel"), ResLater("Parametry"), ResLater("Mazání"),
                                              ResLater("Správce")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return Res(Titles[section]);
        return QVariant();
    }
    // The model stores no rows, so a reset is the only way the view learns of inserts, deletes or
    // posted edits; it then asks rowCount and data again from the live table.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
};

// Starts at "/" and walks the absolute, cleaned path one component at a time, creating each folder
// that is missing. The result reflects only the last step: for "/a/b" with /a present and mkdir of
// /a/b failing, it returns false. A path that is only "/" yields whether "/" is a directory.
bool CreateFolderPath(const QString &path)
{
    QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // SkipEmptyParts drops the empty piece before the leading slash, so the first part is the
    // first real folder name.
    const QStringList parts = full.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    bool result = QFileInfo(current).isDir();
    for (const QString &part : parts) {
        current += part + QLatin1Char('/');
        if (QFileInfo(current).isDir())
            result = true;
        else
            result = QDir().mkdir(current);
    }
    return result;
}

// sched is a reference to the caller's schedule, and OK writes into it. CustomizeWindowHint with
// WindowTitleHint asks for a title bar without the default set of title-bar buttons.
TfMoznosti::TfMoznosti(QWidget *parent, AutoReadSettings &schedule)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), sched(schedule)
{
    setObjectName(QStringLiteral("fMoznosti"));
    setWindowTitle(Res("Možnosti programu"));
    setProperty("helpContext", 820);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);   // all three page tabs always visible
    // The pages must exist before FormShow runs, because FormShow dereferences every control on
    // them.
    buildUsersPage();
    buildSchedulePage();
    buildFolderPage();

    BitBtn1 = new QPushButton(Res("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Res("&Storno"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // OK goes through GuardedCall. Storno goes straight to the reject override, which closes with
    // 2.
    Guarded(this, BitBtn1, [this]() { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &TfMoznosti::reject);
    MarkCancelButton(BitBtn2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    // Runs last, after every widget and the model exist, so the dialog opens already filled.
    FormShow();
}

TfMoznosti::~TfMoznosti() = default;

void TfMoznosti::buildUsersPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, Res("Uživatelé a hesla"));

    CheckBox3 = new QCheckBox(Res("Používat ochranu heslem"), TabSheet1);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox2 = new QCheckBox(Res("Zadávat heslo při spuštění programu"), TabSheet1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox1 = new QCheckBox(Res("Zadávat heslo před každou akcí"), TabSheet1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    RxDBGrid1 = new QTableView(TabSheet1);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setToolTip(Res("Seznam oprávněných uživatelů programu"));
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->verticalHeader()->hide();
    RxDBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // Parented to the dialog, so it is destroyed with it; it reads the table only when the view
    // asks.
    usersModel = new UsersGridModel(this);
    RxDBGrid1->setModel(usersModel);
    RxDBGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The name column takes the spare width and the three rights columns fit their content.
    for (int c = 1; c < 4; ++c)
        RxDBGrid1->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);

    auto *userLabel = new QLabel(Res("Uživatel:"), TabSheet1);
    DBEdit1 = new QLineEdit(TabSheet1);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setReadOnly(true);
    DBCheckBox2 = new QCheckBox(Res("Povoleno nastavení parametrů ústředny a programu"), TabSheet1);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    DBCheckBox4 = new QCheckBox(Res("Povoleno mazání paměti ústředny"), TabSheet1);
    DBCheckBox4->setObjectName(QStringLiteral("DBCheckBox4"));
    DBCheckBox1 = new QCheckBox(Res("Povolena správa uživatelů a hesel"), TabSheet1);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));

    BitBtn4 = new QPushButton(Res("Přidat"), TabSheet1);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn3 = new QPushButton(Res("Odebrat"), TabSheet1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn5 = new QPushButton(Res("Změna hesla"), TabSheet1);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));

    auto *userRow = new QHBoxLayout;
    userRow->addWidget(userLabel);
    userRow->addWidget(DBEdit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn5);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(TabSheet1);
    layout->addWidget(CheckBox3);
    layout->addWidget(CheckBox2);
    layout->addWidget(CheckBox1);
    layout->addWidget(RxDBGrid1, 1);
    layout->addLayout(userRow);
    layout->addWidget(DBCheckBox2);
    layout->addWidget(DBCheckBox4);
    layout->addWidget(DBCheckBox1);
    layout->addLayout(buttons);

    // clicked fires only on user action, so FormShow's setChecked does not run CheckBox3Click and
    // its password prompts.
    connect(CheckBox3, &QCheckBox::clicked, this, [this](bool on) { GuardedCall([=]() { CheckBox3Click(on); }); });
    connect(RxDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                GuardedCall([this, current]() {
                    Table *t = UsersTable();
                    // Grid rows count from 0 and recNo from 1, so row 2 is record 3. The move is
                    // skipped when the record is already current, as it is when reloadUsers sets
                    // the row from recNo.
                    if (t && t->isOpen() && current.isValid() && current.row() + 1 != t->recNo())
                        t->setRecNo(current.row() + 1);
                    showCurrentUser();
                });
            });
    // Connected to clicked rather than toggled, so showCurrentUser's setChecked calls do not write
    // back into the table.
    connect(DBCheckBox2, &QCheckBox::clicked, this, [this](bool on) { GuardedCall([=]() { setUserRight("Parametry", on); }); });
    connect(DBCheckBox4, &QCheckBox::clicked, this, [this](bool on) { GuardedCall([=]() { setUserRight("Mazani", on); }); });
    connect(DBCheckBox1, &QCheckBox::clicked, this, [this](bool on) { GuardedCall([=]() { setUserRight("Admin", on); }); });
    Guarded(this, BitBtn4, [this]() { BitBtn4Click(); });
    Guarded(this, BitBtn3, [this]() { BitBtn3Click(); });
    Guarded(this, BitBtn5, [this]() { BitBtn5Click(); });
}

void TfMoznosti::buildSchedulePage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, Res("Automatický přenos dat"));

    // Takes untranslated text and translates it with Res when the box is created.
    auto box = [this](const char *name, const char *text) {
        auto *b = new QCheckBox(Res(text), TabSheet2);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    CheckBox4 = box("CheckBox4", ResLater("Povolit automatické načítání dat z ústředny"));
    CheckBox5 = box("CheckBox5", ResLater("Po ukončení přenosu vymazat paměť ústředny"));
    CheckBox14 = box("CheckBox14", ResLater("Synchronizovat čas v ústředně"));
    CheckBox15 = box("CheckBox15", ResLater("Nulovat čítací vstupy"));
    CheckBox13 = box("CheckBox13", ResLater("Automatický export"));

    RadioButton1 = new QRadioButton(Res("Přenos 1x denně"), TabSheet2);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(Res("Přenos vícekrát denně"), TabSheet2);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));

    Label1 = new QLabel(Res("Čas:"), TabSheet2);
    DateTimePicker1 = new TypedDateTimeEdit(TabSheet2);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("HH:mm"));
    DateTimePicker1->setFieldCaption(Res("Čas automatického stahování"));
    Label1->setBuddy(DateTimePicker1);

    GroupBox1 = new QGroupBox(Res("Den v týdnu"), TabSheet2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Shown Monday first; boxes CheckBox6 (Monday) .. CheckBox12 (Sunday).
    static const char *const dayNames[7] = {ResLater("Pondělí"), ResLater("Úterý"), ResLater("Středa"),
                                            ResLater("Čtvrtek"), ResLater("Pátek"), ResLater("Sobota"),
                                            ResLater("Neděle")};
    auto *days = new QVBoxLayout(GroupBox1);
    for (int i = 0; i < 7; ++i) {
        // Boxes are shown Monday first but stored by weekday: i 0 (Monday) goes to DayBox[1], and
        // i 6 (Sunday) goes to DayBox[0].
        const int weekday = (i + 1) % 7;
        auto *b = new QCheckBox(Res(dayNames[i]), GroupBox1);
        b->setObjectName(QStringLiteral("CheckBox%1").arg(6 + i));
        DayBox[weekday] = b;
        days->addWidget(b);
    }

    RadioGroup1 = new QGroupBox(Res("Interval"), TabSheet2);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // Each button's id equals its index in intervalNames (0 to 6), and that id is what
    // AutoReadIntervalByIndex and AutoReadIntervalIndex work with.
    IntervalGroup = new QButtonGroup(this);
    static const char *const intervalNames[7] = {ResLater("1 hodina"), ResLater("2 hodiny"), ResLater("3 hodiny"),
                                                 ResLater("4 hodiny"), ResLater("6 hodin"),  ResLater("8 hodin"),
                                                 ResLater("12 hodin")};
    auto *intervals = new QVBoxLayout(RadioGroup1);
    for (int i = 0; i < 7; ++i) {
        auto *b = new QRadioButton(Res(intervalNames[i]), RadioGroup1);
        b->setObjectName(QStringLiteral("Interval%1").arg(i));
        IntervalGroup->addButton(b, i);
        intervals->addWidget(b);
    }

    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(Label1);
    timeRow->addWidget(DateTimePicker1);
    timeRow->addStretch(1);
    auto *onceColumn = new QVBoxLayout;
    onceColumn->addWidget(RadioButton1);
    onceColumn->addLayout(timeRow);
    onceColumn->addWidget(GroupBox1);
    onceColumn->addStretch(1);
    auto *severalColumn = new QVBoxLayout;
    severalColumn->addWidget(RadioButton2);
    severalColumn->addWidget(RadioGroup1);
    severalColumn->addStretch(1);
    auto *modes = new QHBoxLayout;
    modes->addLayout(onceColumn, 1);
    modes->addLayout(severalColumn, 1);

    auto *eraseOptions = new QVBoxLayout;
    // The left margin indents time sync and counter reset under the erase option they depend on.
    eraseOptions->setContentsMargins(20, 0, 0, 0);
    eraseOptions->addWidget(CheckBox14);
    eraseOptions->addWidget(CheckBox15);

    auto *layout = new QVBoxLayout(TabSheet2);
    layout->addWidget(CheckBox4);
    layout->addWidget(CheckBox5);
    layout->addLayout(eraseOptions);
    layout->addWidget(CheckBox13);
    layout->addLayout(modes, 1);

    connect(CheckBox4, &QCheckBox::clicked, this, [this]() { updateScheduleEnabling(); });
    // Turning erase off also unchecks time sync and counter reset, matching FormShow, which shows
    // them checked only when Clear is set.
    connect(CheckBox5, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) {
            CheckBox14->setChecked(false);
            CheckBox15->setChecked(false);
        }
        updateScheduleEnabling();
    });
    // The two mode radios share TabSheet2 as parent and are auto-exclusive, so choosing
    // RadioButton2 also fires this toggled signal when RadioButton1 turns off.
    connect(RadioButton1, &QRadioButton::toggled, this, [this]() { updateScheduleEnabling(); });
    // The clicked interval is stored in sched at the moment of the click.
    connect(IntervalGroup, &QButtonGroup::idClicked, this,
            [this](int id) { sched.Interval = AutoReadIntervalByIndex(id); });
}

void TfMoznosti::buildFolderPage()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet3, Res("Ukládání dat a lokální síť"));

    auto *label = new QLabel(Res("Složka pro ukládání souborů s naměřenými daty"), TabSheet3);
    Edit1 = new QLineEdit(TabSheet3);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    label->setBuddy(Edit1);
    BitBtn6 = new QPushButton(Res("Procházet"), TabSheet3);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn7 = new QPushButton(Res("Výchozí"), TabSheet3);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn6);
    buttons->addWidget(BitBtn7);
    auto *layout = new QVBoxLayout(TabSheet3);
    layout->addWidget(label);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    Guarded(this, BitBtn6, [this]() { BitBtn6Click(); });
    Guarded(this, BitBtn7, [this]() { BitBtn7Click(); });
}

void TfMoznosti::FormShow()
{
    // Users page: every user is listed.
    if (Table *t = UsersTable()) {
        // Filtering is dropped, the table refreshed and moved to its first record, so the grid
        // lists every user and opens on the first row.
        GuardedCall([t]() {
            if (t->isOpen()) {
                t->setFiltered(false);
                t->refresh();
                t->first();
            }
        });
    }
    reloadUsers();
    CheckBox3->setChecked(UsersSettings.P1);
    CheckBox2->setChecked(UsersSettings.P2);
    CheckBox1->setChecked(UsersSettings.P3);
    updateUsersEnabling();

    // Schedule page.
    CheckBox4->setChecked(sched.Enabled);
    CheckBox5->setChecked(sched.Clear);
    // Time sync and counter reset show checked only when erase is also on.
    CheckBox14->setChecked(sched.TimeSync && sched.Clear);
    CheckBox15->setChecked(sched.ClearCounters && sched.Clear);
    CheckBox13->setChecked(sched.AutoExport);
    for (int d = 0; d < 7; ++d)
        DayBox[d]->setChecked(sched.Days[d]);
    // The stored time goes through its "HH:mm" text and is parsed back into a QTime for the
    // picker.
    DateTimePicker1->setTime(QTime::fromString(AutoReadTimeText(sched.Time), QStringLiteral("HH:mm")));
    RadioButton1->setChecked(sched.OnceDaily);
    RadioButton2->setChecked(!sched.OnceDaily);
    // button() gives null for an id outside 0 to 6, so AutoReadIntervalIndex must return an index
    // within that range.
    IntervalGroup->button(AutoReadIntervalIndex(sched.Interval))->setChecked(true);
    updateScheduleEnabling();

    // Folder page.
    Edit1->setText(DataFolder);
    PageControl1->setCurrentIndex(0);
    // With password protection on and a user who is not an administrator, the users tab is hidden
    // and the folder page is opened instead.
    const bool admin = DataUnit && DataUnit->CurrentUserIsAdmin;
    if (UsersSettings.P1 && !admin) {
        // The page is made current first: hiding the current tab leaves its caption painted.
        PageControl1->setCurrentWidget(TabSheet3);
        PageControl1->setTabVisible(0, false);
    }
}

void TfMoznosti::updateUsersEnabling()
{
    const bool on = CheckBox3->isChecked();
    // The grid, the rights boxes and the user buttons need both protection on and an open table;
    // the two password-prompt options need only protection.
    const bool haveTable = UsersTable() && UsersTable()->isOpen();
    for (QWidget *w : {static_cast<QWidget *>(RxDBGrid1), static_cast<QWidget *>(DBEdit1),
                       static_cast<QWidget *>(DBCheckBox2), static_cast<QWidget *>(DBCheckBox4),
                       static_cast<QWidget *>(DBCheckBox1), static_cast<QWidget *>(BitBtn4),
                       static_cast<QWidget *>(BitBtn3), static_cast<QWidget *>(BitBtn5)})
        w->setEnabled(on && haveTable);
    CheckBox2->setEnabled(on);
    CheckBox1->setEnabled(on);
}

void TfMoznosti::updateScheduleEnabling()
{
    // CheckBox4 gates the whole page. The time and days follow the once-a-day mode, the intervals
    // follow the other mode, and time sync and counter reset also need erase.
    const bool on = CheckBox4->isChecked();
    const bool once = RadioButton1->isChecked();
    const bool erase = CheckBox5->isChecked();
    CheckBox5->setEnabled(on);
    CheckBox13->setEnabled(on);
    RadioButton1->setEnabled(on);
    RadioButton2->setEnabled(on);
    CheckBox14->setEnabled(on && erase);
    CheckBox15->setEnabled(on && erase);
    Label1->setEnabled(on && once);
    DateTimePicker1->setEnabled(on && once);
    GroupBox1->setEnabled(on && once);
    RadioGroup1->setEnabled(on && !once);
}

void TfMoznosti::reloadUsers()
{
    // After the reset, the row of the table's current record (recNo minus 1) is selected so grid
    // and record agree. That selection change reaches the grid handler, which finds the record
    // already current.
    usersModel->reload();
    Table *t = UsersTable();
    if (t && t->isOpen() && t->recNo() > 0) {
        const QModelIndex index = usersModel->index(t->recNo() - 1, 0);
        RxDBGrid1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                                | QItemSelectionModel::Rows);
    }
    showCurrentUser();
}

void TfMoznosti::showCurrentUser()
{
    // The flag tells setUserRight to ignore changes while the boxes are being filled from the
    // record.
    loadingUser = true;
    Table *t = UsersTable();
    // A missing, closed or empty table clears the name and unchecks all three rights.
    const bool row = t && t->isOpen() && !t->isEmpty();
    DBEdit1->setText(row ? t->fieldByName(QStringLiteral("User")).asString() : QString());
    DBCheckBox2->setChecked(row && t->fieldByName(QStringLiteral("Parametry")).asBoolean());
    DBCheckBox4->setChecked(row && t->fieldByName(QStringLiteral("Mazani")).asBoolean());
    DBCheckBox1->setChecked(row && t->fieldByName(QStringLiteral("Admin")).asBoolean());
    loadingUser = false;
}

void TfMoznosti::setUserRight(const char *field, bool on)
{
    Table *t = UsersTable();
    if (loadingUser || !t || !t->isOpen() || t->isEmpty())
        return;
    // edit is called only from Browse; a record already being edited or inserted is written by the
    // same post.
    if (t->state() == TableState::Browse)
        t->edit();
    t->fieldByName(QLatin1String(field)).setBoolean(on);
    t->post();
    // After posting, the grid is rebuilt and the current record is selected again, so the check
    // mark in the grid matches the box.
    usersModel->reload();
    reloadUsers();
}

void TfMoznosti::BitBtn4Click()
{
    {
        // The inner scope destroys the dialog before reloadUsers reads the table again.
        TfNewUser dialog(this);
        Prompts().execDialog(dialog);
    }
    reloadUsers();
}

void TfMoznosti::BitBtn3Click()
{
    Table *t = UsersTable();
    if (!t || !t->isOpen())
        return;
    // At least one user must remain: with a single record the delete is refused and an error is
    // shown. A pending edit is cancelled first so the delete acts on the stored record.
    if (t->recordCount() > 1) {
        if (t->state() != TableState::Browse)
            t->cancel();
        t->deleteRecord();
    } else {
        ShowError(Res(NoUsersLeftText), this);
    }
    reloadUsers();
}

void TfMoznosti::BitBtn5Click()
{
    Table *t = UsersTable();
    if (!t || !t->isOpen() || t->isEmpty())
        return;
    TfNewPass dialog(this);
    // The result is compared with 1 as acceptance. Only PasswordDigest of the entered text is
    // stored in Password.
    if (Prompts().execDialog(dialog) == 1) {
        if (t->state() == TableState::Browse)
            t->edit();
        t->fieldByName(QStringLiteral("Password")).setString(PasswordDigest(dialog.password()));
        t->post();
    }
    reloadUsers();
}

void TfMoznosti::CheckBox3Click(bool on)
{
    updateUsersEnabling();
    Table *t = UsersTable();
    if (!on || !t || !t->isOpen())
        return;
    // A pending edit is posted before the scan, because first and next move the cursor off the
    // record.
    if (t->state() != TableState::Browse)
        t->post();
    // An empty password is found by comparing each stored digest with the digest of the empty
    // string.
    const QString emptyPassword = PasswordDigest(QString());
    // Matching records are collected as bookmarks first and visited later, because the prompts and
    // BitBtn5Click move and edit the table; bookmarkValid skips any that no longer resolve.
    std::vector<Bookmark> open;
    for (t->first(); !t->eof(); t->next())
        if (t->fieldByName(QStringLiteral("Admin")).asBoolean()
            && t->fieldByName(QStringLiteral("Password")).asString() == emptyPassword)
            open.push_back(t->bookmark());
    for (Bookmark b : open) {
        if (!t->bookmarkValid(b))
            continue;
        t->gotoBookmark(b);
        // Selecting the user's row in the grid makes BitBtn5Click change the password of the user
        // named in the prompt.
        reloadUsers();
        const QString user = t->fieldByName(QStringLiteral("User")).asString();
        const int answer = Prompts().message(
            PromptKind::Warning, Res("Varování"),
            Res("Uživatel %1 nemá heslo: kdokoli se pak může přihlásit jako %1 a spravovat uživatele a hesla. "
                "Nastavit heslo nyní?")
                .arg(user),
            PbYes | PbNo, this);
        if (answer == PbYes)
            BitBtn5Click();
    }
    reloadUsers();
}

void TfMoznosti::BitBtn6Click()
{
    QString start;
    // The browse dialog starts in the typed folder if it exists, else in DataFolder if it exists,
    // else in DocumentsDir.
    if (!Edit1->text().isEmpty() && QFileInfo(Edit1->text()).isDir())
        start = Edit1->text();
    else if (QFileInfo(DataFolder).isDir())
        start = DataFolder;
    else
        start = DocumentsDir;
    FileDialog dialog(this, Res("Procházet"), start);
    dialog.setObjectName(QStringLiteral("FolderBrowse"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (Prompts().execDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Edit1->setText(dialog.selectedFiles().constFirst());
}

void TfMoznosti::BitBtn7Click()
{
    // Výchozí sets DataFolder itself, not only the text in the edit.
    DataFolder = DocumentsDir;
    Edit1->setText(DataFolder);
}

bool TfMoznosti::okFolder()
{
    QString folder = Edit1->text();
    // The stored folder always ends with "/": "/data" becomes "/data/", and the edit is updated to
    // show it.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    Edit1->setText(folder);
    if (QFileInfo(folder).isDir()) {
        DataFolder = folder;
        return true;
    }
    const int answer = Prompts().message(PromptKind::Warning, Res("Varování"), Res(FolderMissingText),
                                         PbYes | PbNo, this);
    // Answering No lets OK continue without changing DataFolder; the typed path stays in the edit
    // but is not saved.
    if (answer != PbYes)
        return true;   // DataFolder keeps its value
    // isDir is checked again after creation, so a walk that reports success without producing the
    // folder still counts as a failure.
    if (!CreateFolderPath(folder) || !QFileInfo(folder).isDir()) {
        ShowError(Res(FolderFailedText), this);
        PageControl1->setCurrentWidget(TabSheet3);
        Edit1->setFocus();
        // false stops OK and keeps the dialog open on the folder page.
        return false;
    }
    DataFolder = folder;
    return true;
}

void TfMoznosti::BitBtn1Click()
{
    // A time typed but not yet taken is taken first; a refused one keeps the window open.
    if (!TypedField::commitAll(this)) {
        PageControl1->setCurrentWidget(TabSheet2);
        return;
    }
    // These are saved to file only after the folder check passes; a refused folder returns before
    // SaveUsersSettings.
    UsersSettings.P1 = CheckBox3->isChecked();
    UsersSettings.P2 = CheckBox2->isChecked();
    UsersSettings.P3 = CheckBox1->isChecked();
    // A pending change to a user record is posted before the dialog closes.
    if (Table *t = UsersTable(); t && t->isOpen() && t->state() != TableState::Browse)
        t->post();

    if (!okFolder())
        return;
    LastDataFolder = DataFolder;
    SaveUsersSettings();
    WriteSettingString(QStringLiteral("Files"), QStringLiteral("Folder"), DataFolder);

    // With the schedule off, only Enabled is cleared and the other schedule fields keep their
    // values.
    if (!CheckBox4->isChecked()) {
        sched.Enabled = false;
        saveAndClose();
        return;
    }

    // A refused OK leaves the schedule in memory as it was.
    AutoReadSettings edited = sched;
    edited.Enabled = true;
    edited.Clear = CheckBox5->isChecked();
    edited.TimeSync = CheckBox14->isChecked();
    edited.ClearCounters = CheckBox15->isChecked();
    edited.AutoExport = CheckBox13->isChecked();
    bool anyDay = false;
    for (int d = 0; d < 7; ++d) {
        edited.Days[d] = DayBox[d]->isChecked();
        anyDay = anyDay || edited.Days[d];
    }
    // At least one weekday is required in both modes. Focus goes to DayBox[1], Monday, the first
    // box shown.
    if (!anyDay) {
        ShowError(Res(NoWeekdayText), this);
        PageControl1->setCurrentWidget(TabSheet2);
        DayBox[1]->setFocus();
        return;
    }

    const QTime time = DateTimePicker1->time();
    const int index = IntervalGroup->checkedId();
    std::optional<TDateTime> next;
    // An invalid time or no chosen interval leaves next empty, and so does NextAutoReadTime when
    // it returns none; either way the time error below is shown. A time that ParseAutoReadTime
    // rejects becomes 0.0.
    if (time.isValid() && index >= 0) {
        edited.Time = ParseAutoReadTime(time.toString(QStringLiteral("HH:mm"))).value_or(0.0);
        edited.Interval = AutoReadIntervalByIndex(index);
        edited.OnceDaily = RadioButton1->isChecked();
        next = NextAutoReadTime(edited, CurrentClock().now());
    }
    if (!next) {
        ShowError(Res(BadTimeText), this);
        PageControl1->setCurrentWidget(TabSheet2);
        DateTimePicker1->setFocus();
        return;
    }
    edited.Next = *next;
    // sched is replaced only now, after the weekday and time checks have passed.
    sched = edited;
    WriteAutoReadSettingsFromOptions(ProgramSettings(), sched);
    // The callback is optional and is called only when one has been set.
    if (RestartDownloadTimer)
        RestartDownloadTimer();
    saveAndClose();
}

void TfMoznosti::saveAndClose()
{
    // What was chosen stays in force for this run also when the file cannot be written.
    const QString problem = SyncSettings(ProgramSettings());
    // The dialog still closes with 1 after a sync error is shown.
    if (!problem.isEmpty())
        ShowError(problem, this);
    done(1);
}

void TfMoznosti::reject()
{
    // Storno closes with 2, not QDialog::Rejected (0), so callers compare the result with 1 and 2.
    done(2);
}
