// The print choice (channels and period written into kanalys and the data module) and the table
// print settings (section "Printing", the engine's margins, the confirmed font and orientation).
#include "widgets/TypedDateTimeEdit.h"
#include "widgets/WholeNumberBox.h"
#include "print/PreviewPrinter.h"
#include "print/SetMargins.h"
#include "print/VyberProTisk.h"
#include "tests/tables/TablesFixture.h"

#include "core/AppEnv.h"
#include "core/Routines.h"
#include "core/ScopeExit.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

namespace {

// Tables fixture with four channels. Its helpers read a list's texts, select items by text, and
// read the TISK flag of every measured channel.
class PrintChoiceTest : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        // Each list item is the channel's first number as two digits, a dash and its name, in
        // number order. So 3, 1, 7, 12 show as 01, 03, 07, 12.
        setChannels({{3, 1, QStringLiteral("Teplota"), QStringLiteral("°C")},
                     {1, 2, QStringLiteral("Tlak"), QStringLiteral("kPa")},
                     {7, 5, QStringLiteral("Dvere"), QString()},
                     {12, 6, QStringLiteral("Citac"), QString()}});
    }

    static QStringList items(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static void select(QListWidget *list, const QStringList &texts)
    {
        // The selection is cleared first, so only the named items end up selected; names not in
        // the list are ignored.
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(texts.contains(list->item(i)->text()));
    }
    QMap<int, bool> printFlags()
    {
        // Only rows whose MERI SE is true are included, keyed by CISLO. The walk moves the table's
        // cursor to its end.
        QMap<int, bool> out;
        Table &k = *du->tKanalyS;
        for (k.first(); !k.eof(); k.next())
            if (k.fieldByName(QStringLiteral("MERI SE")).asBoolean())
                out[k.fieldByName(QStringLiteral("CISLO")).asInteger()] = k.fieldByName(QStringLiteral("TISK")).asBoolean();
        return out;
    }
};

const QStringList AllChannels = {QStringLiteral("01 - Tlak"), QStringLiteral("03 - Teplota"),
                                 QStringLiteral("07 - Dvere"), QStringLiteral("12 - Citac")};

TEST_F(PrintChoiceTest, ListsStartChosenAndMovingKeepsEachChannelInOneList)
{
    TfVyberProTisk dialog;
    // FormShow fills the lists, with every channel in ListBox2, the chosen list.
    dialog.FormShow();
    EXPECT_EQ(items(dialog.ListBox2), AllChannels);
    EXPECT_TRUE(items(dialog.ListBox1).isEmpty());

    const struct {
        void (TfVyberProTisk::*move)();
        QStringList selectLeft, selectRight;
        QStringList left, right;
    } steps[] = {
        {&TfVyberProTisk::RemoveButClick, {}, {QStringLiteral("07 - Dvere"), QStringLiteral("01 - Tlak")},
         {QStringLiteral("01 - Tlak"), QStringLiteral("07 - Dvere")}, {QStringLiteral("03 - Teplota"), QStringLiteral("12 - Citac")}},
        {&TfVyberProTisk::AddButClick, {QStringLiteral("07 - Dvere")}, {},
         {QStringLiteral("01 - Tlak")}, {QStringLiteral("03 - Teplota"), QStringLiteral("07 - Dvere"), QStringLiteral("12 - Citac")}},
        {&TfVyberProTisk::RemoveAllButClick, {}, {}, AllChannels, {}},
        {&TfVyberProTisk::RemoveAllButClick, {}, {}, AllChannels, {}},
        {&TfVyberProTisk::AddAllButClick, {}, {}, {}, AllChannels},
    };
    // Each step selects in both lists and then runs a move handler, and the expected lists stay in
    // channel order. The second RemoveAll shows that an empty chosen list stays empty.
    for (const auto &s : steps) {
        select(dialog.ListBox1, s.selectLeft);
        select(dialog.ListBox2, s.selectRight);
        (dialog.*s.move)();
        EXPECT_EQ(items(dialog.ListBox1), s.left);
        EXPECT_EQ(items(dialog.ListBox2), s.right);
    }
}

// The period reads as the program's other dates and times do in its language, not in Czech forms.
TEST_F(PrintChoiceTest, ThePeriodIsShownInTheFormsOfTheProgramsLanguage)
{
    createData({1, 3, 12});
    addData(EncodeDateTime(2024, 3, 12, 14, 0, 30), {1, 2, 3});
    addData(EncodeDateTime(2024, 3, 13, 9, 5, 0), {1, 2, 3});
    const QLocale saved;
    // US English shows month/day/year and 12-hour times with AM or PM.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The saved default locale comes back when the scope ends.
    const ScopeExit restore([&saved] { QLocale::setDefault(saved); });
    TfVyberProTisk dialog;
    dialog.FormShow();
    EXPECT_EQ(dialog.DateEdit1->text(), QStringLiteral("3/12/2024"));
    EXPECT_EQ(dialog.MaskEdit1->text(), QStringLiteral("2:00:30 PM"));
    EXPECT_EQ(dialog.DateEdit2->text(), QStringLiteral("3/13/2024"));
    EXPECT_EQ(dialog.MaskEdit2->text(), QStringLiteral("9:05:00 AM"));
}

TEST_F(PrintChoiceTest, OkWritesThePeriodWithSecondsTheFlagsAndTheCounts)
{
    createData({1, 3, 12});
    createDataBin({7});
    addData(EncodeDateTime(2024, 3, 12, 10, 0, 30), {1, 2, 3});
    addData(EncodeDateTime(2024, 3, 12, 11, 0, 0), {1, 2, 3});
    addEvent(EncodeDateTime(2024, 3, 12, 9, 59, 59), {true});
    addEvent(EncodeDateTime(2024, 3, 12, 11, 30, 1), {false});
    // The on/off table is filtered before the dialog opens. The expected period still starts at
    // its 9:59:59 event, so the dialog reads that table unfiltered.
    du->tDataBin->setFiltered(true);

    TfVyberProTisk dialog;
    dialog.FormShow();
    // The period spans both tables (the on/off filter off), seconds kept.
    EXPECT_EQ(dialog.DateEdit1->date(), QDate(2024, 3, 12));
    EXPECT_EQ(dialog.MaskEdit1->time(), QTime(9, 59, 59));
    EXPECT_EQ(dialog.MaskEdit2->time(), QTime(11, 30, 1));
    EXPECT_FALSE(du->tKanalyS->filtered());

    select(dialog.ListBox2, {QStringLiteral("03 - Teplota")});
    dialog.RemoveButClick();
    // The new start, 10:00:15, is after the 9:59:59 event, so only the 11:30:01 event stays in the
    // on/off table.
    dialog.MaskEdit1->setTime(QTime(10, 0, 15));
    dialog.OkButClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(du->RangeStart, EncodeDateTime(2024, 3, 12, 10, 0, 15));
    EXPECT_EQ(du->RangeEnd, EncodeDateTime(2024, 3, 12, 11, 30, 1));
    // Channels 1, 3 and 12 are analog and 7 is on/off. With 3 moved out, 2 analog and 1 on/off
    // channel are chosen.
    EXPECT_EQ(dialog.ChosenAnalogCount, 2);
    EXPECT_EQ(dialog.ChosenBinaryCount, 1);
    EXPECT_EQ(printFlags(), (QMap<int, bool>{{1, true}, {3, false}, {7, true}, {12, true}}));
    // DATA filtered to the period: the record at 10:00:30 stays, and so does 11:00.
    EXPECT_TRUE(du->tData->filtered());
    EXPECT_EQ(du->tData->recordCount(), 2);
    EXPECT_TRUE(du->tDataBin->filtered());
    EXPECT_EQ(du->tDataBin->recordCount(), 1);
    EXPECT_TRUE(items(dialog.ListBox2).isEmpty());

    // Nothing chosen: every measured channel off, both counts 0.
    TfVyberProTisk none;
    // A second dialog over the same tables, with everything moved out of the chosen list.
    none.FormShow();
    none.RemoveAllButClick();
    none.OkButClick();
    EXPECT_EQ(none.ChosenAnalogCount + none.ChosenBinaryCount, 0);
    EXPECT_EQ(printFlags(), (QMap<int, bool>{{1, false}, {3, false}, {7, false}, {12, false}}));
}

TEST_F(PrintChoiceTest, WithoutRecordsThePeriodIsDayZero)
{
    createData({1, 3, 12});
    TfVyberProTisk dialog;
    dialog.FormShow();
    // With no records both ends show 30 December 1899 at midnight, the day of a zero date value.
    // Cancel leaves RangeStart at 0.
    EXPECT_EQ(dialog.DateEdit1->date(), QDate(1899, 12, 30));
    EXPECT_EQ(dialog.DateEdit2->date(), QDate(1899, 12, 30));
    EXPECT_EQ(dialog.MaskEdit1->time(), QTime(0, 0, 0));
    dialog.CancelButClick();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(du->RangeStart, 0.0);
}

TEST_F(PrintChoiceTest, SettingsShowTheStoredValuesAndOkAppliesThem)
{
    const QString section = QStringLiteral("Printing");
    // Removing the section makes the dialog show its defaults: margins of 10, Courier New at 8
    // points, portrait.
    ProgramSettings().remove(section);
    TPreviewPrinter engine;
    {
        TfSetMargins dialog;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Nastavení tiskárny"));
        for (QSpinBox *e : {dialog.EditLeft, dialog.EditRight, dialog.EditTop, dialog.EditBottom}) {
            EXPECT_EQ(e->value(), 10);
            EXPECT_EQ(e->maximum(), 80);
            EXPECT_EQ(e->minimum(), 0);
        }
        EXPECT_EQ(dialog.ChosenFont.family(), QStringLiteral("Courier New"));
        EXPECT_EQ(dialog.ChosenFont.pointSize(), 8);
        EXPECT_FALSE(dialog.CheckLandscape->isChecked());
        EXPECT_TRUE(dialog.CheckSpaceSaving->isHidden());

        // The engine is attached only after the defaults are checked; OK writes the margins into
        // it.
        dialog.Engine = &engine;
        dialog.EditLeft->setValue(0);
        dialog.EditRight->setValue(80);
        dialog.EditTop->setValue(15);
        dialog.EditBottom->setValue(20);
        dialog.ChosenFont = QFont(QStringLiteral("Liberation Mono"), 11);
        dialog.CheckLandscape->setChecked(true);
        // OK stores the values in the settings and in the confirmed table settings. The dialog is
        // destroyed before the checks, so those values outlive it.
        dialog.OkButClick();
    }
    EXPECT_EQ(engine.TextOptions.MarginLeft, 0.0);
    EXPECT_EQ(engine.TextOptions.MarginRight, 80.0);
    EXPECT_EQ(engine.TextOptions.MarginTop, 15.0);
    EXPECT_EQ(engine.TextOptions.MarginBottom, 20.0);
    EXPECT_EQ(ReadSettingInt(section, QStringLiteral("TabRight"), 0), 80);
    EXPECT_EQ(ReadSettingString(section, QStringLiteral("TabFontName"), QString()), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(ReadSettingInt(section, QStringLiteral("TabFontSize"), 0), 11);
    EXPECT_TRUE(ReadSettingBool(section, QStringLiteral("Landscape"), false));
    EXPECT_EQ(ConfirmedTablePrint().TabFontName, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(ConfirmedTablePrint().TabFontSize, 11);
    EXPECT_TRUE(ConfirmedTablePrint().Landscape);

    // Shown again: the stored values.
    TfSetMargins again;
    EXPECT_EQ(again.EditTop->value(), 15);
    EXPECT_EQ(again.ChosenFont.pointSize(), 11);
    EXPECT_TRUE(again.CheckLandscape->isChecked());
    // Settings and confirmed settings are reset so later tests start from the defaults.
    ProgramSettings().remove(section);
    ConfirmedTablePrint() = TTablePrintSettings{};
}

} // namespace

namespace {

// Selects the whole field and types over it key by key, then leaves it, as the user does.
void typeOver(QAbstractSpinBox *field, QWidget *next, const QString &text)
{
    field->setFocus();
    field->selectAll();
    // keyClicks sends nothing for an empty text, so Delete is what clears the selected field.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    // Moving the focus away makes the field check its text, and processing events lets that check
    // and any refusal finish.
    next->setFocus();
    QApplication::processEvents();
}

} // namespace

// A whole date or time typed over the selected field is the one taken (the old day does not stay);
// a text that is none is refused with a word and the previous value comes back.
TEST_F(PrintChoiceTest, PeriodFieldsTakeWholeTypedDatesAndRefuseTheRest)
{
    createData({1, 3, 12});
    addData(EncodeDateTime(2026, 1, 13, 10, 0, 0), {1, 2, 3});
    addData(EncodeDateTime(2026, 3, 13, 12, 0, 0), {1, 2, 3});
    struct Case { int field; const char *typed; bool taken; QDateTime start, end; };
    const QDateTime start(QDate(2026, 1, 13), QTime(10, 0)), end(QDate(2026, 3, 13), QTime(12, 0));
    // Dates are day.month.year, with or without leading zeros, and times may omit seconds. Digits
    // without dots, day 32, 99:99 and an empty date are refused.
    const Case cases[] = {
        {0, "01.01.2026", true, {QDate(2026, 1, 1), QTime(10, 0)}, end},
        {0, "1.1.2026", true, {QDate(2026, 1, 1), QTime(10, 0)}, end},
        {2, "5.2.2026", true, start, {QDate(2026, 2, 5), QTime(12, 0)}},
        {1, "8:05:09", true, {QDate(2026, 1, 13), QTime(8, 5, 9)}, end},
        {3, "23:59", true, start, {QDate(2026, 3, 13), QTime(23, 59)}},
        {0, "01012026", false, start, end},
        {0, "32.1.2026", false, start, end},
        {1, "99:99", false, start, end},
        {2, "", false, start, end},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        DefaultTestPrompter().clear();
        du->tData->setFiltered(false);   // the previous case's OK filtered it to its period
        TfVyberProTisk dialog;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Field indexes: 0 start date, 1 start time, 2 end date, 3 end time.
        TypedDateTimeEdit *fields[] = {dialog.DateEdit1, dialog.MaskEdit1, dialog.DateEdit2, dialog.MaskEdit2};
        typeOver(fields[c.field], dialog.ListBox2, QString::fromUtf8(c.typed));
        EXPECT_EQ(DefaultTestPrompter().shown.size(), c.taken ? 0 : 1);
        if (!c.taken) {
            // The field and what it takes, with no range beyond the data's (none of its own).
            const bool date = c.field % 2 == 0;
            EXPECT_EQ(DefaultTestPrompter().lastText(),
                      QStringLiteral("Hodnotu '%1' nelze použít: pole „%2“ přijímá %3.")
                          .arg(QString::fromUtf8(c.typed), c.field < 2 ? QStringLiteral("Začátek tisku") : QStringLiteral("Konec tisku"),
                               date ? QStringLiteral("datum") : QStringLiteral("čas od 0:00:00 do 23:59:59")));
        }
        // A refused text leaves the previous date and time in the field's value.
        EXPECT_EQ(QDateTime(dialog.DateEdit1->date(), dialog.MaskEdit1->time()), c.start);
        EXPECT_EQ(QDateTime(dialog.DateEdit2->date(), dialog.MaskEdit2->time()), c.end);
        dialog.OkButClick();
        if (!c.taken) {
            // The refused text stays as typed, and OK refuses it again.
            EXPECT_EQ(fields[c.field]->text(), QString::fromUtf8(c.typed));
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(DefaultTestPrompter().shown.size(), 2);
            continue;
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // An accepted text is what OK writes as the period.
        EXPECT_EQ(du->RangeStart, DateTimeFromQt(c.start));
        EXPECT_EQ(du->RangeEnd, DateTimeFromQt(c.end));
    }
}

// A period that ends before it starts is refused and the dialog stays open; the same instant is
// a period of its own.
TEST_F(PrintChoiceTest, APeriodEndingBeforeItStartsIsRefused)
{
    createData({1, 3, 12});
    addData(EncodeDateTime(2024, 3, 12, 10, 0, 0), {1, 2, 3});
    addData(EncodeDateTime(2024, 3, 12, 11, 0, 0), {1, 2, 3});
    // The range as it was before the dialog; a refused OK must leave it unchanged.
    const TDateTime rangeBefore = du->RangeEnd;
    TfVyberProTisk dialog;
    dialog.FormShow();
    // 9:59:59 on the same day is one second before the 10:00:00 start.
    dialog.MaskEdit2->setTime(QTime(9, 59, 59));
    dialog.OkButClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().lastText(),
              QStringLiteral("Konec období (12.03.2024 9:59:59) nemůže být dříve než jeho začátek (12.03.2024 10:00:00)!"));
    EXPECT_EQ(du->RangeEnd, rangeBefore);
    EXPECT_EQ(items(dialog.ListBox2), AllChannels);   // nothing written, the choice still there

    // An end equal to the start is taken, giving a period of a single instant.
    dialog.MaskEdit2->setTime(QTime(10, 0, 0));
    dialog.OkButClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(du->RangeStart, du->RangeEnd);
}

// Margins keep what is typed: "1,5" or "81" is refused with the range and the old margin stays.
TEST_F(PrintChoiceTest, TypedMarginsAreTakenOrRefusedWithTheRange)
{
    struct Case { const char *typed; bool taken; int after; };
    // "1,5" is not whole, "81" is over the maximum and "-1" under the minimum, while 0 and 80 are
    // the limits and are taken.
    const Case cases[] = {{"15", true, 15}, {"1,5", false, 10}, {"81", false, 10}, {"-1", false, 10},
                          {"abc", false, 10}, {"0", true, 0}, {"80", true, 80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        DefaultTestPrompter().clear();
        // Removing the section puts the stored margin back to 10, which the refused cases expect
        // to remain.
        ProgramSettings().remove(QStringLiteral("Printing"));   // the margin starts at 10
        TPreviewPrinter engine;
        TfSetMargins dialog;
        dialog.Engine = &engine;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.EditLeft->setFocus();
        dialog.EditLeft->selectAll();
        QTest::keyClicks(dialog.EditLeft, QString::fromUtf8(c.typed));
        dialog.OkButClick();   // OK reads what the field holds typed
        EXPECT_EQ(dialog.EditLeft->value(), c.after);
        if (c.taken) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(engine.TextOptions.MarginLeft, double(c.after));
        } else {
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
            // The refusal names the field „Vlevo“ and its range of 0 to 80.
            EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("„Vlevo“")));
            EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("od 0 do 80")));
        }
    }
}
