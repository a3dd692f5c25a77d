// The measured-values window: columns and captions, alarm and outage colours in the painted grids,
// the colouring switch, on/off-only and empty files, table synchronisation, the outage list and the
// record parameters window.

#include "core/AppEnv.h"
#include "datafile/DataFileLoader.h"
#include "commwin/Nacitani.h"
#include "tables/DataView.h"
#include "tables/ParamSoub.h"
#include "tables/Vypadky.h"
#include "tests/tables/TablesFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Compared pixel for pixel with grabs and with AlarmColour, so these must be the exact RGB values.
const QColor Yellow(255, 255, 0), Red(255, 0, 0), Fuchsia(255, 0, 255);

// Sends only a press, with no release. sendEvent delivers it synchronously, so the grid has
// handled the key before this returns.
void key(QWidget *w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Saves a grab when KX234_GRAB_DIR names a folder (for looking at the window).
void saveGrab(QWidget *w, const QString &name)
{
    // When the variable is unset or empty, nothing is written.
    const QString folder = qEnvironmentVariable("KX234_GRAB_DIR");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Runs every test against the measured-values window on the fixture's small file, with the unit
// marked as having alarms.
class DataViewTest : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        du->OpenedFile.setUnitHasAlarms(true);
        // Drops any stored DataTab group, so each test starts from the default colouring switch.
        ProgramSettings().remove(QStringLiteral("DataTab"));
    }
    void TearDown() override
    {
        // The window has the panel as its Qt parent. It is destroyed first because deleting the
        // panel would delete the window as a child and leave this pointer dangling.
        window.reset();
        panel.reset();
        TablesTest::TearDown();
    }

    // Channels 1 and 2 analog, 3 a counter with an active alarm, 5 on/off with alarm 1 at log. 0.
    void makeFile(bool withAnalog = true, bool withBinary = true)
    {
        setChannels({
            {1, 1, QStringLiteral("Teplota"), QStringLiteral("°C"), 1, true, true, 30.0, true, false, 10.0},
            {2, 2, QStringLiteral("Tlak"), QStringLiteral("bar"), 2, true, true, 20.0, true, true, 25.0},
            {3, 6, QStringLiteral("Impulzy"), QStringLiteral("ks"), 0, true, true, 0.0},
            {5, 5, QStringLiteral("Dveře"), QString(), 0, true, true, 0.0, false, false, 0.0},
        });
        // Three value columns for channels 1 to 3, plus date and time, give the five analog
        // columns checked below.
        createData({1, 2, 3});
        if (withAnalog) {
            // Rows are numbered in the order they are added: rows 0 to 4 are minutes 0 to 4, and
            // row 5 is minute 9.
            addData(at(0), {12.5, 3.25, 5});
            addData(at(1), {30.0, 0, 1});        // at the limit: not coloured
            addData(at(2), {30.1, 0, 1});        // limit 1 upwards: yellow
            addData(at(3), {9.9, 0, 1});         // limit 2 downwards: red
            addData(at(4), {15, 26, 1});         // channel 2 over both limits: fuchsia
            addData(at(9), {-99999999.0, 1, 1}, true);   // missing value, first record after an outage
        }
        // Leaves the cursor on the first record so that the grid opens at the top.
        du->tData->first();
        if (withBinary) {
            createDataBin({5});
            addEvent(at(0), {true});
            addEvent(at(2), {false});            // open contact: alarm 1 at log. 0
            addEvent(at(5), {true}, false, 0);   // recording stopped (hidden by the event filter)
            addEvent(at(9), {true}, true);       // first event after the outage
            du->tDataBin->first();
        }
    }

    // Shows the panel and then the window, and processes events so that layout and painting are
    // done before any geometry is read or any grab is taken.
    TfDataTab &open()
    {
        panel = std::make_unique<QWidget>();
        panel->resize(900, 520);
        panel->show();
        window.reset(new TfDataTab(panel.get()));
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }

    std::unique_ptr<QWidget> panel;
    std::unique_ptr<TfDataTab> window;
};

TEST_F(DataViewTest, AnalogColumnsTakeCaptionsUnitsAndDecimalsFromTheChannels)
{
    makeFile();
    TfDataTab &w = open();
    TRxKXDBGrid &g = *w.RxKXDBGrid1;
    ASSERT_TRUE(g.isVisible());
    // Two columns for date and time, then one column for each of channels 1, 2 and 3.
    ASSERT_EQ(g.Columns().Count(), 5);
    EXPECT_EQ(g.Columns()[0]->Title()->Caption(), QString());
    EXPECT_EQ(g.Columns()[0]->Title()->Caption2(), QStringLiteral("Datum"));
    EXPECT_EQ(g.Columns()[1]->Title()->Caption2(), QStringLiteral("Čas"));
    EXPECT_EQ(g.Columns()[0]->Alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(g.Columns()[2]->Title()->Caption(), QStringLiteral("Teplota"));
    EXPECT_EQ(g.Columns()[2]->Title()->Caption2(), QStringLiteral("°C"));
    EXPECT_EQ(g.Columns()[3]->Title()->Caption(), QStringLiteral("Tlak"));
    EXPECT_EQ(g.Columns()[3]->Title()->Caption2(), QStringLiteral("bar"));

    EXPECT_EQ(g.CellText(0, 2), QStringLiteral("12,5"));
    EXPECT_EQ(g.CellText(0, 3), QStringLiteral("3,25"));
    EXPECT_EQ(g.CellText(0, 4), QStringLiteral("5"));
    // Row 5 is the minute-9 record, whose channel 1 holds the missing-value marker.
    EXPECT_EQ(g.CellText(5, 2), QStringLiteral("       ---  "));
    const QLocale cz;
    EXPECT_EQ(g.CellText(0, 0), cz.toString(QDate(2024, 3, 12), KXShortDateFormat()));
    EXPECT_EQ(g.CellText(0, 1), QStringLiteral("10:00:00"));
    // Date and time columns: the sample texts plus 8 pixels.
    EXPECT_EQ(g.Columns()[1]->Width(), QFontMetrics(g.font()).horizontalAdvance(QStringLiteral("11:55:55")) + 8);

    EXPECT_EQ(g.TitleRowCount(), 2);
    EXPECT_EQ(w.BinGrid->TitleRowCount(), 1);
    EXPECT_TRUE(w.Barevalarm->isEnabled());
    EXPECT_TRUE(w.Barevalarm->isChecked());
    // Disabled even though both grids are shown; see
    // OnOffGridKeepsFileOrderAndSynchronisationStaysOff.
    EXPECT_FALSE(w.SynchroTab->isEnabled());
    EXPECT_FALSE(w.SynchroTab->isChecked());
    EXPECT_TRUE(w.Export1->isEnabled());
    EXPECT_TRUE(w.Statistickdaje1->isEnabled());
    // The global points at the open window.
    EXPECT_EQ(fDataTab, &w);
}

TEST_F(DataViewTest, AlarmStatesHaveTheirColoursAndChannelFieldsTheirNumbers)
{
    EXPECT_EQ(AlarmColour(AlarmHit::None), QColor());
    EXPECT_EQ(AlarmColour(AlarmHit::Limit1), Yellow);
    EXPECT_EQ(AlarmColour(AlarmHit::Limit2), Red);
    EXPECT_EQ(AlarmColour(AlarmHit::Both), Fuchsia);
    // The number is read from the digits after CHANN, and a field without that prefix gives 0.
    EXPECT_EQ(ChannelNumberOfField(QStringLiteral("CHANN12")), 12);
    EXPECT_EQ(ChannelNumberOfField(QStringLiteral("CHANN3")), 3);
    EXPECT_EQ(ChannelNumberOfField(QStringLiteral("DATUM")), 0);
}

TEST_F(DataViewTest, PaintedGridsShowAlarmAndOutageColoursInTheRightCells)
{
    makeFile();
    TfDataTab &w = open();
    saveGrab(&w, QStringLiteral("dataview_colours"));
    TRxKXDBGrid &g = *w.RxKXDBGrid1;
    // Only the viewport is grabbed, so CellRect coordinates address pixels in this image directly.
    const QImage img = g.viewport()->grab().toImage();
    const QColor plain = g.Color();
    auto bg = [&](int row, int col) { return cellBackground(img, g.CellRect(row, col)); };
    EXPECT_EQ(bg(0, 2), plain);
    EXPECT_EQ(bg(1, 2), plain);           // 30.0 is not above 30.0
    EXPECT_EQ(bg(2, 2), Yellow);
    EXPECT_EQ(bg(3, 2), Red);
    EXPECT_EQ(bg(4, 3), Fuchsia);
    EXPECT_EQ(bg(4, 4), plain);           // the counter channel is never coloured
    EXPECT_EQ(bg(5, 2), plain);           // missing value
    // Outage marks go on the date and time cells of the record flagged as first after an outage,
    // not on its values.
    EXPECT_EQ(bg(5, 0), Red);             // date and time after an outage
    EXPECT_EQ(bg(5, 1), Red);
    EXPECT_EQ(bg(4, 0), plain);

    TRxKXDBGrid &b = *w.BinGrid;
    ASSERT_TRUE(b.isVisible());
    // Four events were added and the stop event is filtered out, which leaves three rows.
    EXPECT_EQ(b.model()->rowCount(), 3);   // the stop event is filtered out
    const QImage bimg = b.viewport()->grab().toImage();
    auto bbg = [&](int row, int col) { return cellBackground(bimg, b.CellRect(row, col)); };
    EXPECT_EQ(b.CellText(0, 2), QStringLiteral("Sepnuto"));
    EXPECT_EQ(b.CellText(1, 2), QStringLiteral("Rozepnuto"));
    EXPECT_EQ(bbg(0, 2), plain);
    // Row 1 is the open-contact event, which hits alarm 1 and so is yellow.
    EXPECT_EQ(bbg(1, 2), Yellow);
    // Row 2 is the minute-9 event, flagged as first after the outage.
    EXPECT_EQ(bbg(2, 0), Red);
    EXPECT_EQ(bbg(2, 1), Red);
    EXPECT_EQ(bbg(1, 0), plain);

    // Colouring off: only the outage marks stay.
    w.Barevalarm->trigger();
    EXPECT_FALSE(w.AlarmColoring);
    // A new grab is taken after the switch, since the earlier image shows the old painting.
    const QImage off = g.viewport()->grab().toImage();
    EXPECT_EQ(cellBackground(off, g.CellRect(2, 2)), plain);
    EXPECT_EQ(cellBackground(off, g.CellRect(5, 0)), Red);
}

// The switch is written to the settings only when the window is destroyed, and a newly opened
// window reads it back.
TEST_F(DataViewTest, ColouringSwitchIsStoredWhenTheWindowCloses)
{
    makeFile();
    open().Barevalarm->trigger();
    window.reset();
    EXPECT_FALSE(ReadSettingBool(QStringLiteral("DataTab"), QStringLiteral("AlarmColor"), true));
    TfDataTab &w = open();
    EXPECT_FALSE(w.AlarmColoring);
    EXPECT_FALSE(w.Barevalarm->isChecked());
}

// With no alarms the switch is shown off and greyed, but closing the window leaves the stored
// value as it was.
TEST_F(DataViewTest, UnitWithoutAlarmsGreysTheSwitchAndKeepsTheStoredSetting)
{
    makeFile();
    du->OpenedFile.setUnitHasAlarms(false);
    WriteSettingBool(QStringLiteral("DataTab"), QStringLiteral("AlarmColor"), true);
    TfDataTab &w = open();
    EXPECT_FALSE(w.Barevalarm->isEnabled());
    EXPECT_FALSE(w.Barevalarm->isChecked());
    EXPECT_FALSE(w.AlarmColoring);
    const QImage img = w.RxKXDBGrid1->viewport()->grab().toImage();
    EXPECT_EQ(cellBackground(img, w.RxKXDBGrid1->CellRect(2, 2)), w.RxKXDBGrid1->Color());
    EXPECT_EQ(cellBackground(img, w.RxKXDBGrid1->CellRect(5, 0)), Red);
    window.reset();
    EXPECT_TRUE(ReadSettingBool(QStringLiteral("DataTab"), QStringLiteral("AlarmColor"), false));
}

TEST_F(DataViewTest, OnOffDataOnlyFillsTheWindowWithTheOnOffGrid)
{
    // Makes the analog table with no records and the on/off table with events.
    makeFile(false, true);
    TfDataTab &w = open();
    EXPECT_FALSE(w.RxKXDBGrid1->isVisible());
    EXPECT_TRUE(w.BinGrid->isVisible());
    EXPECT_FALSE(w.SynchroTab->isEnabled());
    // Without the analog grid, the on/off grid takes the window's height, within 4 pixels.
    EXPECT_GE(w.BinGrid->height(), w.height() - 4);
    EXPECT_TRUE(prompter().shown.isEmpty());
}

TEST_F(DataViewTest, BothGridsSplitTheWindowWithTheOnOffGridAThirdHigh)
{
    makeFile();
    TfDataTab &w = open();
    // Allows 3 pixels for rounding a third of the height.
    EXPECT_NEAR(w.BinGrid->height(), w.height() / 3, 3);
    EXPECT_LT(w.BinGrid->geometry().top(), w.height());
    EXPECT_GT(w.BinGrid->geometry().top(), w.RxKXDBGrid1->geometry().top());
}

// Records, with every message, whether the loading window was still shown.
class LoadingWindowWatch : public Prompter {
public:
    int message(PromptKind kind, const QString &caption, const QString &text, int buttons, QWidget *parent) override
    {
        // Notes visibility before forwarding, so each entry shows the state at the moment the
        // message came.
        loadingShown << (fNacitani && fNacitani->isVisible());
        // Forwarding keeps the default prompter's script and record in use, so its message checks
        // below still hold.
        return DefaultTestPrompter().message(kind, caption, text, buttons, parent);
    }
    int execDialog(QDialog &dialog) override { return DefaultTestPrompter().execDialog(dialog); }
    QList<bool> loadingShown;
};

TEST_F(DataViewTest, FileWithoutDataShowsTheErrorAndKeepsAnEmptyWindow)
{
    makeFile(false, false);
    // Opened as a file is: the loading window shown; it is gone before the failure is.
    const bool hadLoading = fNacitani != nullptr;
    CreateNacitani()->show();
    LoadingWindowWatch watch;
    SetPrompter(&watch);
    TfDataTab &w = open();
    SetPrompter(nullptr);
    if (!hadLoading)
        FreeNacitani();
    else
        fNacitani->hide();
    // Exactly one message, and the loading window was already hidden when it came.
    EXPECT_EQ(watch.loadingShown, QList<bool>({false}));
    ASSERT_EQ(prompter().shown.size(), 1);
    EXPECT_EQ(prompter().shown[0].kind, PromptKind::Error);
    EXPECT_EQ(prompter().shown[0].text, QStringLiteral("Soubor neobsahuje žádná data!"));
    EXPECT_FALSE(w.RxKXDBGrid1->isVisible());
    EXPECT_FALSE(w.BinGrid->isVisible());
}

// An appended file may hold events before those of the first one: the on/off grid keeps the file
// order. The table synchronisation, which would look events up by their time, stays disabled, and
// moving between the grids switches no synchronisation on.
TEST_F(DataViewTest, OnOffGridKeepsFileOrderAndSynchronisationStaysOff)
{
    makeFile();
    // Appended after the others, so in file order it is the last event, although its time is the
    // earliest.
    addEvent(at(30, 11), {false});   // from a file appended later, recorded a day earlier
    du->tDataBin->first();
    TfDataTab &w = open();
    EXPECT_FALSE(w.SynchroTab->isEnabled());
    QStringList times;
    for (int row = 0; row < w.BinGrid->WindowRecordCount(); ++row)
        times << w.BinGrid->CellText(row, 1);
    // The rows follow file order, not time order, which puts the earlier day's event in row 3.
    EXPECT_EQ(times, QStringList({"10:00:00", "10:02:00", "10:09:00", "10:30:00"}));
    EXPECT_EQ(w.BinGrid->CellText(3, 0), QLocale().toString(QDate(2024, 3, 11), KXShortDateFormat()));

    // The on/off grid gets the focus before the switch is triggered, so the checks below cover a
    // switch made from that grid.
    panel->activateWindow();
    w.BinGrid->setFocus();
    QCoreApplication::processEvents();
    w.SynchroTab->trigger();
    EXPECT_FALSE(w.SynchroTab->isChecked());
    EXPECT_FALSE(du->SyncDataFromBin);
    key(w.BinGrid, Qt::Key_Down);
    // Still on the record that first() in makeFile left it on.
    EXPECT_EQ(du->tData->recNo(), 1);   // the analog table stays where it was
    w.RxKXDBGrid1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(du->SyncBinFromData);
    key(w.RxKXDBGrid1, Qt::Key_Down);
    // On failure, prints the text of the last message shown.
    EXPECT_TRUE(prompter().shown.isEmpty()) << prompter().lastText().toStdString();
}

TEST_F(DataViewTest, OutageListOrItsMessage)
{
    makeFile();
    createOutageTables();
    TfDataTab &w = open();

    // Both outage tables are empty, so only the information message comes and no dialog opens.
    w.Zmna1->trigger();
    ASSERT_EQ(prompter().shown.size(), 1);
    EXPECT_EQ(prompter().shown[0].kind, PromptKind::Information);
    EXPECT_EQ(prompter().shown[0].caption, QStringLiteral("Informace"));
    EXPECT_EQ(prompter().shown[0].text, QStringLiteral("Nebyly zaznamenány žádné výpadky"));
    EXPECT_TRUE(prompter().dialogsShown.isEmpty());

    // Outages of the on/off record only: the list opens on its page, the analog page hidden.
    addOutage(*du->tVypadkyBin, at(5), at(9));
    bool checked = false;
    // The scripted handler receives the dialog in place of showing it, checks its pages and grid,
    // and returns Accepted.
    prompter().addDialog([&](QDialog &d) {
        auto &v = static_cast<TfVypadky &>(d);
        EXPECT_FALSE(v.PageControl1->isTabVisible(0));
        EXPECT_TRUE(v.PageControl1->isTabVisible(1));
        EXPECT_EQ(v.PageControl1->currentIndex(), 1);
        EXPECT_EQ(v.GridBinary->TitleRowCount(), 0);
        // Columns 1 and 3 hold the start and end times of the minute-5 to minute-9 outage.
        EXPECT_EQ(v.GridBinary->CellText(0, 1), QStringLiteral("10:05:00"));
        EXPECT_EQ(v.GridBinary->CellText(0, 3), QStringLiteral("10:09:00"));
        checked = true;
        return int(QDialog::Accepted);
    });
    w.Zmna1->trigger();
    EXPECT_TRUE(checked);
    // The dialog is recorded under its object name, and the message count stays at one, so no new
    // message came.
    EXPECT_EQ(prompter().dialogsShown, QStringList{QStringLiteral("fVypadky")});
    EXPECT_EQ(prompter().shown.size(), 1);
}

TEST_F(DataViewTest, OutageTablesThatCannotBeOpenedGiveAnErrorNotTheEmptyMessage)
{
    makeFile();
    createOutageTables();
    TfDataTab &w = open();
    // The table is deleted after the window has opened, so the failure happens when the outage
    // tables are opened for the list.
    du->tVypadkyBin->deleteTable();
    w.Zmna1->trigger();
    ASSERT_EQ(prompter().shown.size(), 1);
    EXPECT_EQ(prompter().shown[0].kind, PromptKind::Error);
    EXPECT_NE(prompter().shown[0].text, QStringLiteral("Nebyly zaznamenány žádné výpadky"));
}

TEST_F(DataViewTest, RecordParametersShowTheMeasuredChannels)
{
    makeFile();
    // A period of 1.0 is one whole day.
    setRecordingParams(QStringLiteral("KOTELNA"), QStringLiteral("/data/KOTELNA/2024.kxr"), 1234, 1.0);
    TfDataTab &w = open();
    bool checked = false;
    prompter().addDialog([&](QDialog &d) {
        auto &p = static_cast<TfParamSoub &>(d);
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Parametry záznamu"));
        EXPECT_EQ(p.DBEdit1->text(), QStringLiteral("/data/KOTELNA/2024.kxr"));
        EXPECT_EQ(p.DBEdit2->text(), QStringLiteral("KOTELNA"));
        // The serial number is padded with zeros to 8 digits: 1234 gives 00001234.
        EXPECT_EQ(p.DBEdit3->text(), QStringLiteral("00001234"));
        EXPECT_EQ(p.DBEdit4->text(), QStringLiteral("24:00:00"));
        // While the dialog is open, the channel table is filtered to the four channels that
        // setChannels marked measured.
        EXPECT_EQ(du->tKanalyS->recordCount(), 4);      // the measured channels only
        // Channel 1: analog with alarm rows.
        EXPECT_EQ(p.DBEdit5->text(), QStringLiteral("1"));
        EXPECT_TRUE(p.PanelAnalog->isVisible());
        EXPECT_FALSE(p.PanelBinary->isVisible());
        EXPECT_TRUE(p.EditAlarm1->isVisible());
        EXPECT_EQ(p.EditAlarm1->text(), QStringLiteral("30"));
        EXPECT_TRUE(p.Smer1Up->isChecked());
        EXPECT_TRUE(p.Smer2Down->isChecked());
        EXPECT_FALSE(p.LabelFiltr->isVisible());
        // Channel 3: a counter shows its two flags instead of the alarm rows.
        p.NavNext->click();
        p.NavNext->click();
        EXPECT_EQ(p.DBEdit5->text(), QStringLiteral("3"));
        EXPECT_TRUE(p.LabelFiltr->isVisible());
        EXPECT_TRUE(p.CheckDiference->isVisible());
        EXPECT_FALSE(p.EditAlarm1->isVisible());
        // Channel 5: on/off, alarm 2 inactive.
        p.NavNext->click();
        EXPECT_EQ(p.DBEdit5->text(), QStringLiteral("5"));
        EXPECT_TRUE(p.PanelBinary->isVisible());
        EXPECT_FALSE(p.PanelAnalog->isVisible());
        EXPECT_TRUE(p.GroupBin1->isVisible());
        EXPECT_TRUE(p.Bin1Open->isChecked());
        EXPECT_FALSE(p.GroupBin2->isVisible());
        EXPECT_TRUE(p.LabelInactive2->isVisible());
        checked = true;
        // Clicking Button1 closes the dialog, and the handler returns that dialog's result.
        p.Button1->click();
        return p.result();
    });
    w.Parametry1->trigger();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(du->tKanalyS->filtered());
    // After the dialog, the filter is removed and all 16 channel rows are counted again.
    EXPECT_EQ(du->tKanalyS->recordCount(), 16);
}

TEST_F(DataViewTest, RecordingPeriodTexts)
{
    // A whole day is written as 24:00:00, not as 00:00:00, while 0.0 gives 00:00:00.
    EXPECT_EQ(FormatRecordingPeriod(1.0), QStringLiteral("24:00:00"));
    // Times on day zero of TDateTime are formatted as the fraction of a day they stand for.
    EXPECT_EQ(FormatRecordingPeriod(EncodeDateTime(1899, 12, 30, 0, 10, 0)), QStringLiteral("00:10:00"));
    EXPECT_EQ(FormatRecordingPeriod(EncodeDateTime(1899, 12, 30, 12, 0, 5)), QStringLiteral("12:00:05"));
    EXPECT_EQ(FormatRecordingPeriod(0.0), QStringLiteral("00:00:00"));
}

TEST_F(DataViewTest, CaptionAndCreationForTheTableCommand)
{
    makeFile();
    setRecordingParams(QStringLiteral("KOTELNA"), QStringLiteral("/data/KOTELNA/2024.kxr"), 1, 0.01);
    // The caption shows only the file name after the unit, while the window title below shows the
    // full path.
    EXPECT_EQ(DataTableCaption(false), QStringLiteral("Tabulka:  KOTELNA   2024.kxr"));
    // The data table is closed first, to show that CreateDataTable opens it.
    du->tData->close();
    panel = std::make_unique<QWidget>();
    panel->resize(600, 400);
    // The window that CreateDataTable returns is owned by the fixture's pointer and is destroyed
    // in TearDown before the panel.
    window.reset(CreateDataTable(panel.get()));
    EXPECT_TRUE(du->tData->isOpen());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tabulka:  KOTELNA   /data/KOTELNA/2024.kxr"));
    EXPECT_EQ(window->RxKXDBGrid1->Columns().Count(), 5);
}

} // namespace
