// The print choice (channels and period written into kanalys and the data module) and the table
// print settings (section "Printing", the engine's margins, the confirmed font and orientation).
#include "print/PreviewPrinter.h"
#include "print/SetMargins.h"
#include "print/VyberProTisk.h"
#include "tests/tables/TablesFixture.h"

#include "core/AppEnv.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

class PrintChoiceTest : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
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
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(texts.contains(list->item(i)->text()));
    }
    QMap<int, bool> printFlags()
    {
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
    for (const auto &s : steps) {
        select(dialog.ListBox1, s.selectLeft);
        select(dialog.ListBox2, s.selectRight);
        (dialog.*s.move)();
        EXPECT_EQ(items(dialog.ListBox1), s.left);
        EXPECT_EQ(items(dialog.ListBox2), s.right);
    }
}

TEST_F(PrintChoiceTest, OkWritesThePeriodWithSecondsTheFlagsAndTheCounts)
{
    createData({1, 3, 12});
    createDataBin({7});
    addData(EncodeDateTime(2024, 3, 12, 10, 0, 30), {1, 2, 3});
    addData(EncodeDateTime(2024, 3, 12, 11, 0, 0), {1, 2, 3});
    addEvent(EncodeDateTime(2024, 3, 12, 9, 59, 59), {true});
    addEvent(EncodeDateTime(2024, 3, 12, 11, 30, 1), {false});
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
    dialog.MaskEdit1->setTime(QTime(10, 0, 15));
    dialog.OkButClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(du->RangeStart, EncodeDateTime(2024, 3, 12, 10, 0, 15));
    EXPECT_EQ(du->RangeEnd, EncodeDateTime(2024, 3, 12, 11, 30, 1));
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

        dialog.Engine = &engine;
        dialog.EditLeft->setValue(0);
        dialog.EditRight->setValue(80);
        dialog.EditTop->setValue(15);
        dialog.EditBottom->setValue(20);
        dialog.ChosenFont = QFont(QStringLiteral("Liberation Mono"), 11);
        dialog.CheckLandscape->setChecked(true);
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
    ProgramSettings().remove(section);
    ConfirmedTablePrint() = TTablePrintSettings{};
}

} // namespace
