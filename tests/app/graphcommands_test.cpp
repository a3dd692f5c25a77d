// The graph command and the graph toolbar on a file downloaded from the fake unit: the graph
// window with its channel box, zoom, the single-channel view with alarms and its stepping, the
// designer and channel display ending the view (also after a failure), a failed loading leaving
// no window, and another download releasing the window and hiding the box.
#include "app/HistoryList.h"
#include "app/MainWindow.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "commwin/Komunikace.h"
#include "datafile/MeasuredDataFile.h"
#include "commwin/Nacitani.h"
#include "data/DataUnit.h"
#include "graph/XyGraph.h"
#include "tests/app/ProgramFixture.h"
#include "tests/support/KeyboardWalk.h"
#include "tests/support/ScriptedPrompter.h"
#include "tables/DataView.h"
#include "views/ChanBox.h"
#include "views/Graf.h"
#include "views/XyEdit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Unit 4711 "Kotelna": three analog channels (channel 1 with alarm I above 60 and alarm II below
// 15), two on/off channels, `pages` pages of 40 records a minute apart, then events.
QByteArray graphFile(int pages)
{
    KxrHeader h;
    h.serialNumber = 4711;
    h.unitType = 3;
    h.period[1] = 0x01;
    h.unitName = "Kotelna ";
    h.firmware = 50;
    const char *names[] = {"Teplota kotle", "Teplota vody", "Tlak"};
    for (int c = 0; c < 3; ++c) {
        h.channels[c].adcType = 1;
        h.channels[c].name = names[c];
        h.channels[c].unit = c == 2 ? "kPa" : "\xB0" "C";
        h.channels[c].decimals = 1;
        h.channels[c].exponent = 1;
    }
    h.channels[0].alarmMode[0] = 1;
    h.channels[0].alarmLimit[0] = 60.0f;
    h.channels[0].alarmMode[1] = 0;
    h.channels[0].alarmLimit[1] = 15.0f;
    for (int c = 3; c < 5; ++c) {
        h.channels[c].adcType = 5;
        h.channels[c].name = c == 3 ? "Horak" : "Cerpadlo";
        h.channels[c].onText = "Zap";
        h.channels[c].offText = "Vyp";
    }
    QByteArray file = EncodeKxrHeader(h);
    int minute = 0;
    for (int p = 0; p < pages; ++p) {
        QByteArray records;
        for (int r = 0; r < 40; ++r, ++minute) {
            AppendKxrSample16(records, int16_t(400 + 300 * std::sin(minute / 20.0)));
            AppendKxrSample16(records, int16_t(200 + minute));
            AppendKxrSample16(records, int16_t(1000 - 3 * minute));
        }
        KxrStamp s;
        s.year = 24;
        s.month = 2;
        s.day = 7;
        s.hour = uint8_t((p * 40) / 60);
        s.minute = uint8_t((p * 40) % 60);
        file += EncodeKxrAnalogPage(s, records);
    }
    std::vector<KxrEventData> events;
    for (int e = 0; e < 12; ++e) {
        KxrEventData d;
        d.type = 1;
        d.mask = uint16_t(0xFFFF & ~((e % 2 ? 0x08 : 0) | (e % 3 ? 0x10 : 0)));
        d.time.year = 24;
        d.time.month = 2;
        d.time.day = 7;
        d.time.hour = uint8_t(e / 6);
        d.time.minute = uint8_t((e % 6) * 10);
        events.push_back(d);
    }
    file += EncodeKxrEventPage(events);
    return file;
}

class GraphCommandTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramSettings().remove(QStringLiteral("ChanBox"));
        ProgramFixture::SetUp();
        w->resize(1000, 700);
        w->show();
        DefaultTestPrompter().clear();
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        ProgramSettings().remove(QStringLiteral("ChanBox"));
        DefaultTestPrompter().clear();
    }

    TfGraf *graf() const { return w->graphWindow(); }

    void expectViewEnded()
    {
        EXPECT_FALSE(w->ToolButton22->isChecked());
        EXPECT_FALSE(w->ToolButton23->isEnabled());
        EXPECT_FALSE(w->ToolButton24->isEnabled());
        EXPECT_FALSE(w->Edit972->isEnabled());
        EXPECT_TRUE(w->Edit972->text().isEmpty());
        ASSERT_NE(graf(), nullptr);
        EXPECT_FALSE(graf()->ZobrAlarm1->isEnabled());
        EXPECT_FALSE(graf()->ChannelViewActive);
    }

    // Keeps a grab for a look when KX_GRAPH_SHOT_DIR names a folder.
    static void saveGrab(const QImage &image, const QString &name)
    {
        const QString folder = qEnvironmentVariable("KX_GRAPH_SHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + name);
    }

};

} // namespace

TEST_F(GraphCommandTest, TheGraphCommandShowsTheDownloadedFileWithItsChannelBox)
{
    for (QAction *a : {w->ToolButton16, w->ToolButton17, w->ToolButton18, w->ToolButton19, w->ToolButton20,
                       w->ToolButton22})
        EXPECT_FALSE(a->isEnabled());
    download(graphFile(6));
    ASSERT_TRUE(w->Graf1->isEnabled());
    w->Graf1->trigger();
    ASSERT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
    TfGraf *g = graf();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->parentWidget(), w->Panel1);
    EXPECT_EQ(g->AnalogCount, 3);
    EXPECT_EQ(g->BinaryCount, 2);
    EXPECT_EQ(g->Panel2->height(), 15 * 2 + 85);
    EXPECT_TRUE(g->xyGraph1->Plotting());
    for (QAction *a : {w->ToolButton16, w->ToolButton17, w->ToolButton18, w->ToolButton19, w->ToolButton20,
                       w->ToolButton22})
        EXPECT_TRUE(a->isEnabled());
    EXPECT_FALSE(w->ToolButton23->isEnabled());
    EXPECT_FALSE(fNacitani->isVisible());
    EXPECT_EQ(fNacitani->Label1->text(), QStringLiteral("Graf se připravuje ..."));
    ASSERT_NE(w->fChanBox, nullptr);
    EXPECT_TRUE(w->fChanBox->isVisible());
    EXPECT_EQ(w->fChanBox->AnalogRows().size(), 3u);
    EXPECT_TRUE(g->PrirazBarev->isChecked());
    saveGrab(w->grab().toImage(), QStringLiteral("main_graph.png"));
    saveGrab(w->fChanBox->grab().toImage(), QStringLiteral("chanbox.png"));

    // A second graph command shows the same window.
    w->Graf1->trigger();
    EXPECT_EQ(graf(), g);

    // "Přiřazení barev" hides and shows the box.
    g->PrirazBarev->trigger();
    EXPECT_FALSE(w->fChanBox->isVisible());
    EXPECT_FALSE(g->Prirazbarev1->isChecked());
    g->PrirazBarev->trigger();
    EXPECT_TRUE(w->fChanBox->isVisible());

    // Zoom in arms both graphs; a zoom of the X axis is followed by the on/off graph; the whole
    // graph comes back.
    w->ToolButton16->trigger();
    EXPECT_TRUE(g->xyGraph1->ZoomArmed);
    EXPECT_TRUE(g->xyGraph2->ZoomArmed);
    const double fullMax = g->xyGraph1->XAxis()->Max();
    g->xyGraph1->SetZoomed(true);
    g->xyGraph1->ZoomX(g->DataXMin, g->DataXMin + 1.0 / 24);
    EXPECT_NEAR(g->xyGraph2->XAxis()->Max(), g->DataXMin + 1.0 / 24, 1e-9);
    EXPECT_TRUE(g->Scrollbar321->isVisible());
    saveGrab(w->grab().toImage(), QStringLiteral("main_graph_zoomed.png"));
    w->ToolButton18->trigger();
    EXPECT_FALSE(g->xyGraph1->Zoomed);
    EXPECT_NEAR(g->xyGraph1->XAxis()->Max(), fullMax, 1e-6);
    EXPECT_FALSE(g->Scrollbar321->isVisible());
}

// The window in front holds the focus and the Menu key opens its own context menu; the window
// behind it is hidden and never holds the focus, also after the main window is resized.
TEST_F(GraphCommandTest, TheWindowInFrontHoldsTheFocusAndItsMenuKey)
{
    download(graphFile(2));
    w->activateWindow();
    w->Graf1->trigger();
    QApplication::processEvents();
    TfGraf *g = graf();
    ASSERT_NE(g, nullptr);
    auto *table = qobject_cast<TfDataTab *>(w->fDataTab.data());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isHidden());
    EXPECT_EQ(w->focusWidget(), g->xyGraph1);
    // The test platform activates every window shown (the channel box too); a window manager
    // keeps the main window active.
    w->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), g->xyGraph1);
    w->resize(1100, 760);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), g->xyGraph1);
    EXPECT_EQ(g->geometry(), w->Panel1->rect());

    EXPECT_TRUE(MenuKeyOpens(g->PopupMenu1));
    PressKey(nullptr, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), g->xyGraph2);
    EXPECT_TRUE(MenuKeyOpens(g->PopupMenu2));

    w->Tabulka1->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(g->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), table->RxKXDBGrid1);
    EXPECT_TRUE(MenuKeyOpens(table->PopupMenu1));

    w->Graf1->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(table->isHidden());
    EXPECT_EQ(w->focusWidget(), g->xyGraph1);
}

TEST_F(GraphCommandTest, SingleChannelViewStepsAndEndsAfterTheDialogsAlsoWhenTheyFail)
{
    download(graphFile(4));
    w->Graf1->trigger();
    TfGraf *g = graf();
    ASSERT_NE(g, nullptr);

    w->ToolButton22->trigger();   // down
    ASSERT_TRUE(w->ToolButton22->isChecked());
    EXPECT_TRUE(w->ToolButton23->isEnabled());
    EXPECT_TRUE(w->Edit972->isEnabled());
    EXPECT_EQ(w->Edit972->text(), QStringLiteral("1 - Teplota kotle"));
    EXPECT_TRUE(g->ZobrAlarm1->isEnabled());
    g->ZobrAlarm1->trigger();
    EXPECT_TRUE(g->xyGraph1->ShowAlarms);
    EXPECT_FLOAT_EQ(float(g->xyGraph1->AlarmLimit1), 60.0f);
    EXPECT_FLOAT_EQ(float(g->xyGraph1->AlarmLimit2), 15.0f);
    EXPECT_TRUE(g->xyGraph1->Alarm1Above);
    EXPECT_FALSE(g->xyGraph1->Alarm2Above);
    saveGrab(w->grab().toImage(), QStringLiteral("main_single_channel.png"));

    w->ToolButton23->trigger();
    EXPECT_EQ(w->Edit972->text(), QStringLiteral("2 - Teplota vody"));
    w->ToolButton23->trigger();
    w->ToolButton23->trigger();
    EXPECT_EQ(w->Edit972->text(), QStringLiteral("1 - Teplota kotle"));
    w->ToolButton24->trigger();
    EXPECT_EQ(w->Edit972->text(), QStringLiteral("3 - Tlak"));

    // Graph parameters ("&Storno") end the view.
    DefaultTestPrompter().addDialog([](QDialog &d) {
        EXPECT_NE(dynamic_cast<TxyEdit *>(&d), nullptr);
        return int(QDialog::Rejected);
    });
    w->ToolButton20->trigger();
    expectViewEnded();
    EXPECT_TRUE(g->xyGraph1->Plotting());

    // A failing channel display ends it too.
    w->ToolButton22->trigger();
    ASSERT_TRUE(g->ChannelViewActive);
    g->ChannelPropertiesDialog = [](TfGraf &) { throw EKxError(QStringLiteral("Kanály nelze zobrazit.")); };
    w->ToolButton19->trigger();
    EXPECT_TRUE(DefaultTestPrompter().anyTextContains(QStringLiteral("Kanály nelze zobrazit.")));
    EXPECT_FALSE(w->ToolButton22->isChecked());
    EXPECT_FALSE(w->Edit972->isEnabled());
    EXPECT_FALSE(g->ZobrAlarm1->isEnabled());
    EXPECT_FALSE(du->tKanalyS->filtered());
    EXPECT_TRUE(g->xyGraph1->Plotting());

    // A channel display that hides channel 2 and moves channel 3 to the second axis.
    DefaultTestPrompter().clear();
    g->ChannelPropertiesDialog = [](TfGraf &) {
        Table &k = *DataUnit->tKanalyS;
        k.first();
        k.next();
        k.edit();
        k.fieldByName(QStringLiteral("GRAF")).setBoolean(false);
        k.post();
        k.next();
        k.edit();
        k.fieldByName(QStringLiteral("OSA2")).setBoolean(true);
        k.post();
    };
    w->ToolButton22->trigger();
    w->ToolButton19->trigger();
    expectViewEnded();
    EXPECT_FALSE(g->ChannelShown[2]);
    EXPECT_TRUE(g->SecondAxis[3]);
    EXPECT_TRUE(g->AnySecondAxis);
    EXPECT_TRUE(g->xyGraph1->YAxis_Second()->ShowAxis());
    // Stepping now skips channel 2.
    w->ToolButton22->trigger();
    w->ToolButton23->trigger();
    EXPECT_EQ(w->Edit972->text(), QStringLiteral("3 - Tlak"));
    w->ToolButton22->trigger();   // up
    EXPECT_FALSE(g->ChannelViewActive);
    EXPECT_FALSE(w->Edit972->isEnabled());
}

TEST_F(GraphCommandTest, AFailedLoadingLeavesNoWindowAndAnotherDownloadReleasesIt)
{
    download(graphFile(2));
    // Event data without their columns: the loading fails.
    Table &zp = *du->tZaznParS;
    zp.first();
    zp.edit();
    zp.fieldByName(QStringLiteral("TYP_JEDNOTKY")).setString(QStringLiteral("8"));
    zp.post();
    const int dataRow = du->tData->recNo();
    w->Graf1->trigger();
    EXPECT_FALSE(DefaultTestPrompter().shown.isEmpty());
    EXPECT_EQ(graf(), nullptr);
    EXPECT_EQ(w->fGraphWindow, nullptr);
    EXPECT_FALSE(fNacitani->isVisible());
    ASSERT_NE(w->fChanBox, nullptr);
    EXPECT_FALSE(w->fChanBox->isVisible());
    EXPECT_FALSE(w->ToolButton16->isEnabled());
    EXPECT_FALSE(du->tData->controlsDisabled());
    EXPECT_EQ(du->tData->recNo(), dataRow);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    zp.edit();
    zp.fieldByName(QStringLiteral("TYP_JEDNOTKY")).setInteger(3);
    zp.post();
    DefaultTestPrompter().clear();
    w->Graf1->trigger();
    ASSERT_NE(graf(), nullptr);
    EXPECT_TRUE(w->fChanBox->isVisible());

    // Another download releases the window and hides the box.
    download(graphFile(1));
    EXPECT_EQ(w->fGraphWindow, nullptr);
    EXPECT_FALSE(w->fChanBox->isVisible());
    EXPECT_FALSE(w->ToolButton16->isEnabled());
    // "graph.gtp" was written beside the data file.
    const QString dataFile = w->HistoryList1->Paths().first();
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(dataFile).dir().filePath(QStringLiteral("graph.gtp"))));
}

// The Table command puts the table over the graph window and hides the channel box, which the
// Graph command shows again. The box is a tool window of the main window, not above all others.
// A hint on the status bar goes when another file opens.
TEST_F(GraphCommandTest, TheTableCommandHidesTheChannelBoxAndAnotherFileTheHint)
{
    download(graphFile(2));
    w->Graf1->trigger();
    ASSERT_NE(graf(), nullptr);
    ASSERT_NE(w->fChanBox, nullptr);
    EXPECT_TRUE(w->fChanBox->isVisible());
    EXPECT_FALSE(w->fChanBox->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_NE(w->fChanBox->windowHandle(), nullptr);
    EXPECT_EQ(w->fChanBox->windowHandle()->transientParent(), w->windowHandle());

    w->Tabulka1->trigger();
    EXPECT_FALSE(w->fChanBox->isVisible());
    EXPECT_TRUE(w->fChanBox->ShowBox);   // hidden with its window, still wanted
    ASSERT_NE(w->fDataTab, nullptr);
    EXPECT_TRUE(w->fDataTab->isVisible());
    w->Graf1->trigger();
    EXPECT_TRUE(w->fChanBox->isVisible());

    TxyGraph *g = graf()->xyGraph1;
    const QPointF at(g->width() / 2, g->height() / 2);
    QMouseEvent move(QEvent::MouseMove, at, g->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g, &move);
    EXPECT_FALSE(w->StatusBar->currentMessage().isEmpty());
    w->OpenDataFile(w->HistoryList1->Paths().first(), false);
    EXPECT_TRUE(w->StatusBar->currentMessage().isEmpty());
    EXPECT_FALSE(w->fChanBox->isVisible());
}
