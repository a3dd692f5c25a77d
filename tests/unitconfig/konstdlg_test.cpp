// The constants editor on a list of its own: load, choose, edit, sort, apply, add, delete, save.
#include "core/AppEnv.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/unitconfig/KonstBytes.h"
#include "unitconfig/KonstDlg.h"
#include "unitconfig/KonstList.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture: each test gets a new temporary folder holding a three-record file, an empty KonstList
// and a dialog bound to that list, already prepared by FormShow. Nothing is loaded until a test
// calls load(), so the "before load" state is what a test sees first.
class KonstDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears answers and handlers queued by an earlier test. Without this, the scripted
        // prompter would hand a previous test's leftovers to this test's dialogs.
        DefaultTestPrompter().clear();
        // The records are written out of every sort order (T1 - 20, pt1 - 5, A4 - 9), so loading
        // and each sort visibly reorder them.
        KonstBytes a = KonstBytes::module(20, "T1 ", 0, 1, 0, 1, 1, 1);
        a.byte(7, 0x5A);   // padding
        const KonstBytes b = KonstBytes::module(5, "pt1", 0, 1, 0, 1, 1, 1);
        const KonstBytes c = KonstBytes::module(9, "A4 ", 0, 1, 0, 1, 1, 1);
        // The file is the three records laid end to end. The save test cuts it at 360 and 720, so
        // record n starts at byte 360*n. The non-zero byte set in record a must come back on save,
        // which shows that records are copied whole rather than rebuilt from their fields.
        file = a.b + b.b + c.b;
        path = dir.path() + QStringLiteral("/db.kdt");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        // The dialog holds konsts by reference. dlg is declared last among the fields, so it is
        // destroyed before the list it edits.
        dlg = std::make_unique<TfKonstDlg>(konsts);
        // Before any load, FormShow leaves the sort choice and the editing controls disabled, as
        // the first test checks.
        dlg->FormShow();
    }

    void chooseFile(const QString &name)
    {
        // The handler answers the next modal dialog the prompter intercepts and casts it to
        // QFileDialog. It must therefore be queued just before an action that opens a file dialog;
        // handlers are used in the order they were queued.
        DefaultTestPrompter().addDialog([name](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            fd.selectFile(name);
            return int(QDialog::Accepted);
        });
    }
    void load()
    {
        chooseFile(path);
        dlg->bLoadClick();
    }
    // setCurrentRow alone does not fill the controls. lbSeznamClick is called to copy the record
    // at that row into the edit copy and the controls.
    void click(int row)
    {
        dlg->lbSeznam->setCurrentRow(row);
        dlg->lbSeznamClick();
    }
    // Each line reads "type - code", with the type padded to three characters, for example "A4  -
    // 9".
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < dlg->lbSeznam->count(); ++i)
            out << dlg->lbSeznam->item(i)->text();
        return out;
    }
    // static_cast assumes the control with that tag is a QLineEdit, so only text-edit tags may be
    // passed here. Number fields shown by spin boxes need shownText or eKodVstupu.
    QLineEdit *text(int tag) { return static_cast<QLineEdit *>(dlg->control(tag)); }

    // dir is declared before path and file so the folder exists while they are used, and it is
    // removed with the fixture.
    QTemporaryDir dir;
    QString path;
    QByteArray file;
    KonstList konsts;
    std::unique_ptr<TfKonstDlg> dlg;
};

TEST_F(KonstDlgTest, LoadListsByTypeAndSaveGivesTheFileBack)
{
    EXPECT_FALSE(dlg->rbTyp->isEnabled());
    EXPECT_FALSE(dlg->control(2)->isEnabled());
    load();
    // The type order is case-insensitive: A4, pt1, T1. A plain character-code order would put T1
    // before pt1, since 'T' is less than 'p'.
    EXPECT_EQ(lines(), QStringList({"A4  - 9", "pt1 - 5", "T1  - 20"}));
    EXPECT_TRUE(dlg->rbTyp->isEnabled());
    // A load chooses no record, so the editing controls stay disabled until a row is clicked.
    EXPECT_FALSE(dlg->control(2)->isEnabled());
    // fileName keeps the loaded path. Later file dialogs start in its folder.
    EXPECT_EQ(dlg->fileName, path);

    const QString out = dir.path() + QStringLiteral("/copy.kdt");
    chooseFile(out);
    dlg->bSaveClick();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    // Sorted by type: the records come back in the list's order, each byte for byte.
    EXPECT_EQ(saved, file.mid(720, 360) + file.mid(360, 360) + file.mid(0, 360));

    // A file in the list's order comes back as it was.
    chooseFile(out);
    dlg->bLoadClick();
    const QString again = dir.path() + QStringLiteral("/again.kdt");
    chooseFile(again);
    dlg->bSaveClick();
    QFile g(again);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The second file is compared with the first save, so loading a file that is already in list
    // order and saving it changes no byte.
    EXPECT_EQ(g.readAll(), saved);
}

TEST_F(KonstDlgTest, ChooseEditApply)
{
    load();
    // Row 2 in type order is T1, code 20.
    click(2);
    EXPECT_TRUE(dlg->control(2)->isEnabled());
    EXPECT_EQ(text(2)->text(), QStringLiteral("T1"));            // shown trimmed
    EXPECT_EQ(text(22)->text(), QStringLiteral("Vstup %d"));
    EXPECT_EQ(dlg->eKodVstupu->value(), 20);
    text(22)->setText(QStringLiteral("Teplota %d"));
    dlg->StoreField(22);
    // PopisHi is stored padded with spaces to its width: "Teplota %d" has 10 characters, plus 15
    // spaces makes 25, the width that tag 22 holds.
    EXPECT_EQ(dlg->editCopy().PopisHi(1), QStringLiteral("Teplota %d") + QString(15, QLatin1Char(' ')));
    text(5)->setText(QStringLiteral("2.5"));
    // "2.5" is parsed into the edit copy's fixLo. The Apply below checks it as 2.5f.
    dlg->StoreField(5);
    text(6)->setText(QStringLiteral("not a number"));
    dlg->StoreField(6);
    EXPECT_EQ(text(6)->text(), QStringLiteral("not a number"));   // refused, kept as typed
    EXPECT_EQ(konsts.GetKonst(2)->PopisHi(1), QStringLiteral("Vstup %d"));   // not before Apply
    dlg->bApplyClick();
    EXPECT_EQ(konsts.GetKonst(2)->PopisHi(1).trimmed(), QStringLiteral("Teplota %d"));
    EXPECT_FLOAT_EQ(konsts.GetKonst(2)->FixLo(), 2.5f);
    // FixHi is still 1 because the refused text in tag 6 never reached the edit copy.
    EXPECT_FLOAT_EQ(konsts.GetKonst(2)->FixHi(), 1.0f);

    // After a new load nothing is chosen: Apply changes nothing.
    load();
    // After the reload nothing is chosen, so the bytes before and after Apply must match exactly.
    const QByteArray before = konsts.SaveKonstBytes();
    dlg->bApplyClick();
    EXPECT_EQ(konsts.SaveKonstBytes(), before);
}

// A text edit holds no more than its field: what cannot be stored cannot be typed.
TEST_F(KonstDlgTest, TextEditsHoldTheirFieldsWidth)
{
    load();
    click(2);
    // Each tag is paired with its field's width. Typing one character more than the width shows
    // that maxLength cuts the extra character as it is typed.
    const struct {
        int tag;
        int width;
    } cases[] = {{2, 3}, {17, 56}, {119, 18}, {22, 25}, {27, 6}, {24, 16}, {29, 16}};
    for (const auto &c : cases) {
        QLineEdit *e = text(c.tag);
        EXPECT_EQ(e->maxLength(), c.width) << c.tag;
        e->selectAll();
        QTest::keyClicks(e, QString(c.width + 1, QLatin1Char('x')));
        EXPECT_EQ(e->text(), QString(c.width, QLatin1Char('x'))) << c.tag;
        // Each filled field goes into the edit copy, so the checks below see full-width values
        // with no padding.
        dlg->StoreField(c.tag);
    }
    // One of the 16-wide fields fills PopisLo1(1) completely, 16 x's with no trailing spaces.
    EXPECT_EQ(dlg->editCopy().PopisLo1(1), QString(16, QLatin1Char('x')));
    EXPECT_EQ(dlg->editCopy().Typ(), QStringLiteral("xxx"));
}

// A save that fails says so in Czech, naming the file and the system's reason.
TEST_F(KonstDlgTest, AFailedSaveNamesTheFileAndTheReason)
{
    load();
    // The "gone" subfolder is never created, so the write fails and the system reports a missing
    // file or folder.
    const QString target = dir.path() + QStringLiteral("/gone/copy.kdt");
    chooseFile(target);
    // The button is clicked rather than bSaveClick being called, so the button's connection is
    // part of the test.
    dlg->bSave->click();
    // Exactly one message: the failure is reported once, with nothing else shown before or after
    // it.
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().lastText(),
              QStringLiteral("Soubor %1 nelze uložit: soubor nebo složka neexistuje.").arg(target));
}

// With no file chosen yet the open and save dialogs start in the program's folder, where the
// constants file "konsts.kdt" lives; afterwards at the file chosen.
TEST_F(KonstDlgTest, FileDialogsStartInTheProgramsFolder)
{
    QTemporaryDir program;
    // ExeDir is global state. It is saved here and restored at the end, after the dialogs have
    // read it.
    const QString savedExeDir = ExeDir;
    ExeDir = program.path() + QLatin1Char('/');
    QStringList started;
    // Each handler records the folder its file dialog opens in and then rejects it, so nothing is
    // loaded or saved by these looks.
    auto look = [&started] {
        DefaultTestPrompter().addDialog([&started](QDialog &d) {
            started << static_cast<QFileDialog &>(d).directory().absolutePath();
            return int(QDialog::Rejected);
        });
    };
    look();
    dlg->bLoadClick();
    look();
    dlg->bSaveClick();
    // A real load sets fileName, so the third dialog starts in that file's folder.
    load();
    look();
    dlg->bLoadClick();
    ExeDir = savedExeDir;
    const QString programDir = QDir(program.path()).absolutePath();
    // Paths are compared in absolute form: QDir drops the trailing slash that ExeDir carries.
    EXPECT_EQ(started, QStringList({programDir, programDir, QFileInfo(path).absolutePath()}));
}

TEST_F(KonstDlgTest, SortingKeepsTheSelection)
{
    load();
    click(1);   // "pt1 - 5"
    // setChecked changes only the button; rbTypClick is called to run the re-sort itself.
    dlg->rbKod->setChecked(true);
    dlg->rbTypClick();
    // Sorted by code: 5, 9, 20.
    EXPECT_EQ(lines(), QStringList({"pt1 - 5", "A4  - 9", "T1  - 20"}));
    // pt1 moved from row 1 to row 0, and the list row and the chosen index both followed it.
    EXPECT_EQ(dlg->lbSeznam->currentRow(), 0);
    EXPECT_EQ(dlg->chosenIndex(), 0);
    EXPECT_EQ(dlg->eKodVstupu->value(), 5);
    EXPECT_TRUE(dlg->control(2)->isEnabled());
}

TEST_F(KonstDlgTest, AnAppliedRecordShowsInItsLineAndStaysSelectedAfterSorting)
{
    load();
    click(0);   // "A4  - 9"
    text(2)->setText(QStringLiteral("XYZ"));
    dlg->StoreField(2);
    dlg->eKodVstupu->setValue(50);
    // Tag 1 stores the code spin box's value, 50, into the edit copy.
    dlg->StoreField(1);
    dlg->bApplyClick();
    // Apply rewrites the chosen line in place and does not re-sort: XYZ stays in row 0 although it
    // would sort last by type.
    EXPECT_EQ(lines(), QStringList({"XYZ - 50", "pt1 - 5", "T1  - 20"}));
    EXPECT_EQ(dlg->lbSeznam->currentRow(), 0);

    dlg->rbKod->setChecked(true);
    dlg->rbTypClick();
    // In code order 50 comes last, and the selection moves with the record to row 2.
    EXPECT_EQ(lines(), QStringList({"pt1 - 5", "T1  - 20", "XYZ - 50"}));
    ASSERT_EQ(dlg->lbSeznam->currentRow(), 2);
    EXPECT_TRUE(dlg->lbSeznam->currentItem()->isSelected());
    EXPECT_EQ(dlg->chosenIndex(), 2);
    EXPECT_EQ(text(2)->text(), QStringLiteral("XYZ"));
    EXPECT_EQ(dlg->eKodVstupu->value(), 50);
}

// After a refused file the controls are blank and so is the edit copy: a new record holds what
// the controls show, as in an editor that never loaded anything.
TEST_F(KonstDlgTest, AfterAFailedLoadANewRecordIsWhatItsControlsShow)
{
    // A list and a dialog that never loaded anything give the reference blank record.
    KonstList fresh;
    TfKonstDlg untouched(fresh);
    untouched.FormShow();
    untouched.bNewClick();
    ASSERT_EQ(fresh.count(), 1);
    const QByteArray blank = fresh.GetKonst(0)->toBytes();
    // A blank type is three spaces, and PopisHi is PopisHiMax spaces.
    EXPECT_EQ(fresh.GetKonst(0)->Typ(), QStringLiteral("   "));
    EXPECT_EQ(fresh.GetKonst(0)->PopisHi(1), QString(KonstRecord::PopisHiMax, QLatin1Char(' ')));

    load();
    click(0);   // A4 with its limits and texts
    const QString damaged = dir.path() + QStringLiteral("/damaged.kdt");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The copy differs from the good file only in its first byte, and the loader refuses it.
    f.write(QByteArray(1, char(12)) + file.mid(1));
    f.close();
    chooseFile(damaged);
    dlg->bLoadClick();
    ASSERT_TRUE(DefaultTestPrompter().lastText().startsWith(QStringLiteral("Nelze načíst data ze souboru !")));
    // The refused load empties the list and blanks the controls, even though A4 was shown before
    // it.
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(text(2)->text().isEmpty());
    EXPECT_FALSE(dlg->control(2)->isEnabled());

    dlg->bNewClick();
    ASSERT_EQ(konsts.count(), 1);
    // The new record equals the untouched editor's blank record byte for byte, so nothing of A4 is
    // left in the edit copy.
    EXPECT_EQ(konsts.GetKonst(0)->toBytes(), blank);
    // A blank type and code 0 give the line "    - 0".
    EXPECT_EQ(lines(), QStringList({"    - 0"}));
}

TEST_F(KonstDlgTest, NewRefusesAUsedCodeAndAppendsOtherwise)
{
    load();
    click(0);   // A4, code 9
    // Code 9 already belongs to A4, so New is refused and the count stays 3.
    dlg->bNewClick();
    EXPECT_EQ(konsts.count(), 3);
    EXPECT_TRUE(DefaultTestPrompter().lastText().startsWith(QStringLiteral("Kód vstupu, který se snažíte uložit již existuje.")));
    {
        // The spin box's signals are blocked while 33 is set, so the dialog's handling of a code
        // change does not run.
        const QSignalBlocker block(dlg->eKodVstupu);
        dlg->eKodVstupu->setValue(33);
    }
    dlg->bNewClick();
    ASSERT_EQ(konsts.count(), 4);
    EXPECT_EQ(konsts.GetKonst(3)->KodVstupu(), 33);
    // The new record keeps A4's type and is appended at the end rather than sorted into place. The
    // list row and the chosen index both point at it.
    EXPECT_EQ(lines().last(), QStringLiteral("A4  - 33"));
    EXPECT_EQ(dlg->lbSeznam->currentRow(), 3);
    EXPECT_EQ(dlg->chosenIndex(), 3);
}

TEST_F(KonstDlgTest, DeleteAsksFirst)
{
    load();
    click(1);
    // The queued No answers the confirmation, so nothing is deleted.
    DefaultTestPrompter().addAnswer(PbNo);
    dlg->bDeleteClick();
    EXPECT_EQ(konsts.count(), 3);
    EXPECT_EQ(DefaultTestPrompter().lastText(), QStringLiteral("Opravdu si přejete smazat vstup z databáze ?"));
    DefaultTestPrompter().addAnswer(PbYes);
    dlg->bDeleteClick();
    EXPECT_EQ(lines(), QStringList({"A4  - 9", "T1  - 20"}));
    // After a delete nothing is chosen and the editing controls are disabled.
    EXPECT_EQ(dlg->chosenIndex(), -1);
    EXPECT_FALSE(dlg->control(2)->isEnabled());
    dlg->bDeleteClick();   // nothing chosen: nothing asked, nothing deleted
    EXPECT_EQ(konsts.count(), 2);
}

TEST_F(KonstDlgTest, CodeSteppingSkipsCodesOfOtherTypes)
{
    load();
    // These records go straight into the list, not through the dialog: Z9 takes 254 and 255, and
    // Q1 takes 21, all codes of types other than T1.
    konsts.AddKonst(KonstRecord::fromBytes(KonstBytes::module(254, "Z9 ", 0, 1, 0, 1, 1, 1).b), false, 0);
    konsts.AddKonst(KonstRecord::fromBytes(KonstBytes::module(255, "Z9 ", 0, 1, 0, 1, 1, 1).b), false, 0);
    konsts.AddKonst(KonstRecord::fromBytes(KonstBytes::module(21, "Q1 ", 0, 1, 0, 1, 1, 1).b), false, 0);
    // A step is judged against the last accepted code. From 20, a value of 9 counts as going down
    // and 21 as going up.
    click(2);   // T1, code 20
    dlg->eKodVstupu->setValue(9);            // A4's code, going down: on to 8
    EXPECT_EQ(dlg->eKodVstupu->value(), 8);
    dlg->eKodVstupu->setValue(5);            // pt1's code, going down: on to 4
    EXPECT_EQ(dlg->eKodVstupu->value(), 4);
    dlg->eKodVstupu->setValue(21);           // going up past Q1
    EXPECT_EQ(dlg->eKodVstupu->value(), 22);
    dlg->eKodVstupu->setValue(254);          // nothing free above: back to the last accepted code
    EXPECT_EQ(dlg->eKodVstupu->value(), 22);
    dlg->eKodVstupu->setValue(20);           // its own code
    EXPECT_EQ(dlg->eKodVstupu->value(), 20);
}


// The record's number fields: shown by their shortest text, taken as typed or refused with a word,
// and unchanged by passing through them.
class KonstFieldsTest : public KonstDlgTest {
protected:
    // The Czech locale is set before the base SetUp builds the dialog, so numbers show and parse
    // with a decimal comma. TearDown puts the system locale back.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Czech));
        KonstDlgTest::SetUp();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    // Focus and key events reach the fields only when the window is active.
    void showActive()
    {
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }
    // Number fields are either QLineEdits or spin boxes; for a spin box its text, not its value,
    // is returned.
    QString shownText(int tag) const
    {
        if (auto *e = qobject_cast<QLineEdit *>(dlg->control(tag)))
            return e->text();
        return static_cast<QSpinBox *>(dlg->control(tag))->text();
    }
    // Keys go to the line edit, which is a spin box's inner editor when w is a spin box. keyClicks
    // sends nothing for empty text, so Delete clears the selection. Tab to the outer widget then
    // leaves the field and runs its check.
    static void typeAndLeave(QWidget *w, const QString &typed)
    {
        w->setFocus();
        QLineEdit *e = qobject_cast<QLineEdit *>(w) ? static_cast<QLineEdit *>(w) : w->findChild<QLineEdit *>();
        e->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, typed);
        QTest::keyClick(w, Qt::Key_Tab);
    }
};

TEST_F(KonstFieldsTest, NumbersShowAsStoredAndPassingThroughChangesNothing)
{
    load();
    // Record 2 (T1) gets values whose text is not obvious: 0.8f, 0.00001f, and 1/3 as a double.
    KonstRecord r = *konsts.GetKonst(2);
    r.SetFixLo(0.8f);
    r.SetAl1(0.00001f);
    r.SetTest(1.0 / 3);
    konsts.SetKonst(2, r);
    const QByteArray before = konsts.SaveKonstBytes();
    showActive();
    click(2);
    // 0.8f shows as "0,8", the shortest text that reads back to the same float, with the Czech
    // comma. 0.00001 shows in plain form, not in exponent form.
    EXPECT_EQ(text(5)->text(), QStringLiteral("0,8"));
    EXPECT_EQ(text(9)->text(), QStringLiteral("0,00001"));
    // Tabbing through every number field without typing must leave every stored value unchanged.
    for (int tag : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20}) {
        dlg->control(tag)->setFocus();
        QTest::keyClick(dlg->control(tag), Qt::Key_Tab);
    }
    dlg->bApplyClick();
    // Test holds a double: 1/3 comes back exactly, not through a float.
    EXPECT_EQ(konsts.GetKonst(2)->Test(), 1.0 / 3);
    EXPECT_EQ(konsts.SaveKonstBytes(), before);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
}

TEST_F(KonstFieldsTest, TypedNumbersAreTakenOrRefused)
{
    load();
    showActive();
    click(2);   // T1: fixLo 0, fixHi 1
    struct Case { int tag; const char *typed; bool taken; double value; const char *words; };
    // Both "12.5" and "12,25" are taken. 1e40 is too large for a float field but taken by Test.
    // 16777217 is 2^24+1, the first whole number a float cannot hold exactly, so fixHi refuses it.
    const Case cases[] = {
        {5, "12.5", true, 12.5, nullptr},         {5, "12,25", true, 12.25, nullptr},
        {5, "abc", false, 0, "Hodnotu 'abc' nelze použít: pole „fixLo“ přijímá číslo"},
        {5, "", false, 0, "Hodnotu '' nelze použít: pole „fixLo“ přijímá číslo"},
       
        {5, "1e40", false, 0, "„fixLo“ přijímá"},  {6, "16777217", false, 0, "„fixHi“ přijímá číslo jen na 7"},
        {20, "1e40", true, 1e40, nullptr},         {20, "0,1", true, 0.1, nullptr},
        {3, "255", true, 255, nullptr},            {3, "256", false, 0, "„Kód jednotky“ přijímá celé číslo od 0 do 255"},
        {4, "2,5", false, 0, "„DP“ přijímá celé číslo"},
    };
    // All cases run against the same record, so a taken value stays in place for the cases after
    // it.
    for (const Case &c : cases) {
        DefaultTestPrompter().clear();
        const QString shown = shownText(c.tag);
        typeAndLeave(dlg->control(c.tag), QString::fromUtf8(c.typed));
        dlg->bApplyClick();
        const KonstRecord &k = *konsts.GetKonst(2);
        // Reads back the record field that matches the case's tag.
        const double now = c.tag == 5 ? k.FixLo() : c.tag == 6 ? k.FixHi() : c.tag == 20 ? k.Test()
                         : c.tag == 3 ? k.KodJedn() : k.DP();
        if (c.taken) {
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << c.typed << DefaultTestPrompter().lastText().toStdString();
            // A taken value is compared after a round trip through float, except in Test, which is
            // stored as a double.
            EXPECT_EQ(now, c.tag == 20 ? c.value : double(float(c.value))) << c.typed;
        } else {
            ASSERT_EQ(DefaultTestPrompter().shown.size(), 1) << c.typed;
            EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QString::fromUtf8(c.words)))
                << c.typed << " -> " << DefaultTestPrompter().lastText().toStdString();
            EXPECT_EQ(shownText(c.tag), QString::fromUtf8(c.typed)) << c.typed;
            // The text it was shown with is taken back without a word.
            DefaultTestPrompter().clear();
            // Typing back the text the field showed before must be taken without a message, which
            // shows that the shown text reads back to the stored value.
            typeAndLeave(dlg->control(c.tag), shown);
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << c.typed;
            EXPECT_EQ(shownText(c.tag), shown) << c.typed;
        }
    }
}

// The free code steps off other types' codes when the field is left, not at every keystroke.
TEST_F(KonstFieldsTest, TypedCodeStepsWhenLeft)
{
    load();
    // Q1 takes codes 11 and 121, both codes of another type.
    konsts.AddKonst(KonstRecord::fromBytes(KonstBytes::module(11, "Q1 ", 0, 1, 0, 1, 1, 1).b), false, 0);
    konsts.AddKonst(KonstRecord::fromBytes(KonstBytes::module(121, "Q1 ", 0, 1, 0, 1, 1, 1).b), false, 0);
    showActive();
    click(2);   // T1, code 20
    // On the way to 110 the field holds 1, then 11, and 11 is Q1's code. The value is still 110,
    // so no step happened at a keystroke.
    typeAndLeave(dlg->eKodVstupu, QStringLiteral("110"));
    EXPECT_EQ(dlg->eKodVstupu->value(), 110);
    EXPECT_EQ(dlg->editCopy().KodVstupu(), 110);
    typeAndLeave(dlg->eKodVstupu, QStringLiteral("121"));   // another type's code: on to 122
    EXPECT_EQ(dlg->eKodVstupu->value(), 122);
    EXPECT_EQ(dlg->editCopy().KodVstupu(), 122);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
}

// A menu opened from a number field over typed text neither takes nor refuses it; leaving does.
TEST_F(KonstFieldsTest, MenuOverTypedNumberKeepsIt)
{
    load();
    showActive();
    click(2);
    DefaultTestPrompter().clear();
    auto *box = static_cast<QSpinBox *>(dlg->control(3));
    const QString shown = shownText(3);
    box->setFocus();
    QLineEdit *e = box->findChild<QLineEdit *>();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("256"));
    // A focus-out with PopupFocusReason, as when a context menu opens. It must neither check nor
    // change the typed text.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(box, &popup);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    EXPECT_EQ(e->text(), QStringLiteral("256"));
    // Leaving with Tab refuses 256, which is outside 0 to 255. The text stays as typed, and the
    // value is still the one shown before.
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("od 0 do 255")));
    EXPECT_EQ(shownText(3), QStringLiteral("256"));
    EXPECT_EQ(box->value(), shown.toInt());
}

} // namespace

// A refused number never holds the editor: Zavřít, Escape and the close button close it quietly
// and keep nothing typed; Tab refuses it, the text stays as typed and the focus on the field.
TEST_F(KonstDlgTest, ClosingWithARefusedNumberIsQuiet)
{
    // The Tab way is last; the loop tells it apart from the others by its address in this array.
    const struct { const char *name; std::function<void(TfKonstDlg &)> leave; } ways[] = {
        {"Zavřít", [](TfKonstDlg &d) { QTest::mouseClick(d.bExit, Qt::LeftButton); }},
        {"Escape", [](TfKonstDlg &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"close button", [](TfKonstDlg &d) { d.close(); }},
        {"Tab", [](TfKonstDlg &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
    };
    load();
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        DefaultTestPrompter().clear();
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        // Each round shows the dialog again and chooses T1 again, because the closing ways hide
        // it.
        click(2);
        QLineEdit *al1 = text(9);
        const QString shown = al1->text();
        // Al1 in the edit copy before typing. No way of leaving may change it.
        const float stored = dlg->editCopy().Al1();
        al1->setFocus(Qt::TabFocusReason);
        al1->selectAll();
        QTest::keyClicks(al1, QStringLiteral("abc"));
        way.leave(*dlg);
        QApplication::processEvents();
        EXPECT_EQ(dlg->editCopy().Al1(), stored);
        if (&way == &ways[3]) {
            ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
            EXPECT_TRUE(al1->hasFocus());
            EXPECT_EQ(al1->text(), QStringLiteral("abc"));
            // The refused text stays selected, so typing replaces it at once.
            EXPECT_EQ(al1->selectedText(), QStringLiteral("abc"));
            // Použít (a click on it) refuses it again and writes nothing.
            const QByteArray before = konsts.SaveKonstBytes();
            // Apply is clicked with the text still refused, and the list's bytes must not change.
            QTest::mouseClick(dlg->bApply, Qt::LeftButton);
            EXPECT_EQ(DefaultTestPrompter().shown.size(), 2);
            EXPECT_EQ(konsts.SaveKonstBytes(), before);
            // The Tab way leaves the dialog open, so it is closed here.
            dlg->reject();
        } else {
            EXPECT_EQ(al1->text(), shown);
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
            EXPECT_FALSE(dlg->isVisible());
        }
    }
}

// A long Test value shows from its start, when typed and when its record is shown again.
TEST_F(KonstDlgTest, ALongTestValueShowsItsStart)
{
    // The dialog is shown before the load so that focus changes take effect.
    dlg->show();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    load();
    click(2);
    QLineEdit *test = text(20);
    test->setFocus();
    test->selectAll();
    QTest::keyClicks(test, QStringLiteral("1234567.123456789"));
    // Moving focus to tag 22 leaves field 20. The expected text takes its decimal separator from
    // position 7 of the shown text, so the check holds in any locale.
    text(22)->setFocus();
    EXPECT_EQ(test->text(), QStringLiteral("1234567,123456789").replace(QLatin1Char(','), test->text().at(7)));
    // The cursor returns to 0, so the start of the long value is what shows.
    EXPECT_EQ(test->cursorPosition(), 0);
    dlg->bApplyClick();
    click(1);
    // The cursor is moved to the end, so showing record 2 again must move it back to 0.
    test->setCursorPosition(test->text().size());
    click(2);
    EXPECT_EQ(test->cursorPosition(), 0);
}
