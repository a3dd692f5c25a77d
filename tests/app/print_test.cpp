// The Print command of the table: enabled with an open file; the print choice, the table print
// settings, the protocol and its preview, from which a file downloaded from the fake unit prints
// into a PDF file through the print-range dialog; the tables and the date range put back
// afterwards, also after a cancelled choice and a failed protocol. The Export command writes the
// chosen channels and period to a dBase file and puts the tables back likewise.
#include "app/HistoryList.h"
#include "app/MainWindow.h"
#include "widgets/TypedDateTimeEdit.h"
#include "widgets/TypedLineEdit.h"
#include "widgets/WholeNumberBox.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "commwin/Komunikace.h"
#include "datafile/MeasuredDataFile.h"
#include "commwin/Nacitani.h"
#include "data/DataUnit.h"
#include "graph/Appearance.h"
#include "graph/Axis.h"
#include "graph/Series.h"
#include "graph/XyGraph.h"
#include "print/PreviewForm.h"
#include "print/PreviewPrinter.h"
#include "print/PrintRange.h"
#include "print/SetMargins.h"
#include "print/VyberProTisk.h"
#include "tests/app/ProgramFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "views/Graf.h"
#include "views/PrintGrafTab.h"
#include "views/SetPrintGraph.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Unit 4711 "Kotelna", 16 analog channels, `pages` pages of 7 records an hour apart (each page
// after the first follows an outage). Channel 1 has alarm I above 105.
QByteArray protocolFile(int pages)
{
    KxrHeader h;
    h.serialNumber = 4711;
    h.unitType = 3;
    h.period[1] = 0x01;
    h.unitName = "Kotelna ";
    h.firmware = 50;
    for (int c = 0; c < 16; ++c) {
        h.channels[c].adcType = 1;
        h.channels[c].name = QByteArray("Teplota ") + QByteArray::number(c + 1);
        h.channels[c].unit = "\xB0" "C";
        h.channels[c].decimals = 1;
        h.channels[c].exponent = 1;
    }
    h.channels[0].alarmMode[0] = 1;
    h.channels[0].alarmLimit[0] = 10.5f;
    QByteArray file = EncodeKxrHeader(h);
    for (int p = 0; p < pages; ++p) {
        QByteArray records;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 16; ++c)
                AppendKxrSample16(records, int16_t(100 + r + c * 10));
        KxrStamp s;
        s.year = 24;
        s.month = 2;
        s.day = 7;
        s.hour = uint8_t(2 * p);
        file += EncodeKxrAnalogPage(s, records);
    }
    return file;
}

class PrintCommandTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramSettings().remove(QStringLiteral("VELDA"));
        ProgramSettings().remove(QStringLiteral("Printing"));
        ProgramFixture::SetUp();
        w->Preview->UsePrinter = false;
        w->Preview->FallbackDpi = 150;
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        ProgramSettings().remove(QStringLiteral("Printing"));
        ConfirmedTablePrint() = TTablePrintSettings{};
    }

    // Downloads the file from the fake unit over TCP and shows it.
    void download(const QByteArray &recorded)
    {
        ProgramFixture::download(recorded);
        ASSERT_EQ(w->HistoryList1->Paths().size(), 1);
    }

    // The print choice as the user leaves it: channels 1..chosen printed, period from..to.
    void scriptChoice(int chosen, const QDateTime &from, const QDateTime &to)
    {
        DefaultTestPrompter().addDialog([=](QDialog &d) {
            auto &c = dynamic_cast<TfVyberProTisk &>(d);
            EXPECT_EQ(c.windowTitle(), QString::fromUtf8("Výběr hodnot pro tisk a export"));
            EXPECT_EQ(c.ListBox2->count(), 16);
            EXPECT_EQ(c.ListBox2->item(0)->text(), QStringLiteral("01 - Teplota 1"));
            c.ListBox2->clearSelection();
            for (int i = 0; i < c.ListBox2->count(); ++i) {
                const int number = c.ListBox2->item(i)->text().left(2).toInt();
                c.ListBox2->item(i)->setSelected(number > chosen);
            }
            c.RemoveButClick();
            c.DateEdit1->setDate(from.date());
            c.MaskEdit1->setTime(from.time());
            c.DateEdit2->setDate(to.date());
            c.MaskEdit2->setTime(to.time());
            c.OkButClick();
            EXPECT_EQ(c.ChosenAnalogCount, chosen);
            return c.result();
        });
    }

    void scriptSettings(int margin, int fontSize, bool landscape)
    {
        DefaultTestPrompter().addDialog([=](QDialog &d) {
            auto &s = dynamic_cast<TfSetMargins &>(d);
            EXPECT_EQ(s.Engine, w->Preview);
            for (QSpinBox *e : {s.EditLeft, s.EditRight, s.EditTop, s.EditBottom})
                e->setValue(margin);
            s.ChosenFont = QFont(QStringLiteral("Courier New"), fontSize);
            s.CheckLandscape->setChecked(landscape);
            s.OkButClick();
            return s.result();
        });
    }

    // Restored after the command: DATA unfiltered at its row, the range 0 .. 1 January 2099.
    void expectPutBack(int dataRow)
    {
        EXPECT_FALSE(du->tData->filtered());
        EXPECT_EQ(du->tData->recNo(), dataRow);
        EXPECT_EQ(du->RangeStart, 0.0);
        EXPECT_EQ(du->RangeEnd, EncodeDateTime(2099, 1, 1));
        EXPECT_FALSE(du->tData->controlsDisabled());
        EXPECT_FALSE(w->ToolButton22->isChecked());
        EXPECT_FALSE(w->Edit972->isEnabled());
    }

};

int pdfPages(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

TEST_F(PrintCommandTest, ADownloadedFilePrintsItsProtocolIntoAPdfAndTheTablesArePutBack)
{
    EXPECT_TRUE(TfHlavniFormular::ImplementedCommands().count(TfHlavniFormular::Command::Print));
    EXPECT_FALSE(w->Tisk1->isEnabled());
    EXPECT_FALSE(w->ToolButton6->isEnabled());
    download(protocolFile(12));
    EXPECT_TRUE(w->Tisk1->isEnabled());
    EXPECT_TRUE(w->ToolButton6->isEnabled());
    ASSERT_EQ(du->tData->recordCount(), 84);
    du->tData->setRecNo(7);

    const QString pdf = dir.filePath(QStringLiteral("protokol.pdf"));
    int recorded = 0;
    scriptChoice(16, QDateTime(QDate(2024, 2, 7), QTime(0, 0, 5)), QDateTime(QDate(2024, 2, 7), QTime(22, 5, 0)));
    scriptSettings(10, 12, false);
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &preview = dynamic_cast<TPreviewForm &>(d);
        recorded = w->Preview->GetPageCount();
        // The pages are recorded pictures: the tables are back before the preview opens, which
        // belongs to the main window.
        expectPutBack(7);
        EXPECT_EQ(preview.parentWidget(), w.get());
        DefaultTestPrompter().addDialog([&](QDialog &r) {
            auto &range = dynamic_cast<TfPrintRange &>(r);
            EXPECT_TRUE(range.ToPdf());
            range.OkButClick();
            return range.result();
        });
        DefaultTestPrompter().addDialog([&](QDialog &f) {
            dynamic_cast<QFileDialog &>(f).selectFile(pdf);
            return int(QDialog::Accepted);
        });
        preview.PrintButClick();
        return int(QDialog::Rejected);
    });
    w->Tisk1->trigger();
    EXPECT_EQ(DefaultTestPrompter().dialogsShown,
              QStringList({QStringLiteral("fVyberProTisk"), QStringLiteral("fSetMargins"), QStringLiteral("PreviewForm"),
                           QStringLiteral("fPrintRange"), QStringLiteral("PdfSaveDialog")}))
        << DefaultTestPrompter().lastText().toStdString();
    // Only the message naming the file written.
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1) << DefaultTestPrompter().lastText().toStdString();
    EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QDir::toNativeSeparators(pdf)));
    EXPECT_GE(recorded, 2);
    EXPECT_EQ(pdfPages(pdf), recorded);
    expectPutBack(7);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("Printing"), QStringLiteral("TabFontSize"), 0), 12);
    EXPECT_EQ(ConfirmedTablePrint().TabFontSize, 12);
    if (!qEnvironmentVariableIsEmpty("KX_KEEP_PROTOCOL_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("KX_KEEP_PROTOCOL_PDF"));

    // The print choice chose channels 1..16 for printing; a choice of three flags the rest off.
    scriptChoice(3, QDateTime(QDate(2024, 2, 7), QTime(0, 0, 0)), QDateTime(QDate(2024, 2, 8), QTime(0, 0, 0)));
    scriptSettings(10, 8, true);
    DefaultTestPrompter().addDialog([](QDialog &) { return int(QDialog::Rejected); });
    w->Tisk1->trigger();
    int printed = 0;
    Table &k = *du->tKanalyS;
    for (k.first(); !k.eof(); k.next())
        printed += k.fieldByName(QStringLiteral("TISK")).asBoolean() ? 1 : 0;
    EXPECT_EQ(printed, 3);
    EXPECT_EQ(w->Preview->Orientation, poLandscape);
    expectPutBack(7);
}

TEST_F(PrintCommandTest, ACancelledChoiceAndAFailedProtocolLeaveTheTablesAsTheyWere)
{
    download(protocolFile(3));
    du->tData->setRecNo(4);

    // Cancel: no settings, no protocol.
    DefaultTestPrompter().addDialog([](QDialog &) { return int(QDialog::Rejected); });
    w->Tisk1->trigger();
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList{QStringLiteral("fVyberProTisk")});
    expectPutBack(4);

    // Margins of 80 mm and a large font leave no room for a row: the error box, no preview.
    DefaultTestPrompter().clear();
    scriptChoice(16, QDateTime(QDate(2024, 2, 7), QTime(0, 0, 0)), QDateTime(QDate(2024, 2, 8), QTime(0, 0, 0)));
    scriptSettings(80, 20, false);
    w->Tisk1->trigger();
    EXPECT_EQ(DefaultTestPrompter().dialogsShown,
              QStringList({QStringLiteral("fVyberProTisk"), QStringLiteral("fSetMargins")}));
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("nevejde")));
    EXPECT_FALSE(w->Preview->InDocument());
    expectPutBack(4);
}

TEST_F(PrintCommandTest, ExportWritesTheChosenChannelsAndPeriodAndPutsTheTablesBack)
{
    EXPECT_FALSE(w->Export1->isEnabled());
    download(protocolFile(3));
    EXPECT_TRUE(w->Export1->isEnabled());
    du->tData->setRecNo(4);

    // Channels 1 and 2, the second page's records only (02:00 to 02:06 on the day).
    scriptChoice(2, QDateTime(QDate(2024, 2, 7), QTime(2, 0, 0)), QDateTime(QDate(2024, 2, 7), QTime(2, 30, 0)));
    const QString out = dir.filePath(QStringLiteral("data/export.dbf"));
    QString proposed;
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        proposed = QFileInfo(fd.directory(), fd.selectedFiles().value(0)).fileName();
        fd.selectFile(out);
        return int(QDialog::Accepted);
    });
    w->Export1->trigger();
    EXPECT_EQ(DefaultTestPrompter().pendingDialogs(), 0);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".dbf"))) << proposed.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dbf = f.readAll();
    ASSERT_GE(dbf.size(), 32);
    const auto le16 = [&](int at) { return int(uint8_t(dbf[at])) | int(uint8_t(dbf[at + 1])) << 8; };
    EXPECT_EQ(le16(4), 7);                      // the records of the chosen hour
    EXPECT_EQ((le16(8) - 1) / 32 - 1, 3 + 2);   // date, time, outage and the two channels
    expectPutBack(4);

    // Cancelling the choice writes nothing.
    DefaultTestPrompter().clear();
    QFile::remove(out);
    DefaultTestPrompter().addDialog([](QDialog &) { return int(QDialog::Rejected); });
    w->Export1->trigger();
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList{QStringLiteral("fVyberProTisk")});
    EXPECT_FALSE(QFile::exists(out));
    expectPutBack(4);
}

} // namespace

namespace {

struct GraphAxes {
    double v[9];
    bool a[3];
    QString title;
    bool operator==(const GraphAxes &o) const
    {
        return std::equal(v, v + 9, o.v) && std::equal(a, a + 3, o.a) && title == o.title;
    }
};

GraphAxes axesOf(TxyGraph &g)
{
    GraphAxes r{};
    int i = 0;
    for (TAxis *x : {g.XAxis(), g.YAxis(), g.YAxis_Second()}) {
        r.v[i * 3] = x->Min();
        r.v[i * 3 + 1] = x->Max();
        r.v[i * 3 + 2] = 0;
        r.a[i++] = x->AutoSizing();
    }
    r.title = g.Appearance()->GraphTitle();
    return r;
}

// The print command's first question answered with a button of the dialog.
void scriptGraphOrTable(int button)
{
    DefaultTestPrompter().addDialog([button](QDialog &d) {
        auto &c = dynamic_cast<TfPrintGrafTab &>(d);
        EXPECT_EQ(c.windowTitle(), QString::fromUtf8("Výběr pro tisk"));
        EXPECT_EQ(c.Label1->text(), QStringLiteral("Chcete tisknout graf nebo tabulku?"));
        if (button == 1)
            c.BitBtn1->click();
        else if (button == 2)
            c.BitBtn2->click();
        else
            c.reject();
        return c.result();
    });
}

} // namespace

TEST_F(PrintCommandTest, WithAGraphWindowPrintAsksGraphOrTable)
{
    download(protocolFile(3));
    du->tData->setRecNo(4);
    w->Graf1->trigger();
    auto *graf = qobject_cast<TfGraf *>(w->fGraphWindow.data());
    ASSERT_NE(graf, nullptr) << DefaultTestPrompter().lastText().toStdString();
    DefaultTestPrompter().clear();

    // Cancelled: nothing else happens.
    scriptGraphOrTable(0);
    w->Tisk1->trigger();
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList{QStringLiteral("fPrintGrafTab")});
    EXPECT_EQ(DefaultTestPrompter().pendingDialogs(), 0);

    // "&Tabulka": the table printout's choice follows.
    DefaultTestPrompter().clear();
    scriptGraphOrTable(2);
    DefaultTestPrompter().addDialog([](QDialog &) { return int(QDialog::Rejected); });
    w->Tisk1->trigger();
    EXPECT_EQ(DefaultTestPrompter().dialogsShown,
              QStringList({QStringLiteral("fPrintGrafTab"), QStringLiteral("fVyberProTisk")}));
    expectPutBack(4);

    // "&Graf" cancelled in the print settings: the axes as the dialog found them, also after the
    // range choice had moved them.
    DefaultTestPrompter().clear();
    const GraphAxes before = axesOf(*graf->xyGraph1);
    scriptGraphOrTable(1);
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &s = dynamic_cast<TfSetPrintGraph &>(d);
        s.RadioButton1->setChecked(true);
        s.RadioButton8->setChecked(true);
        s.Edit5->setText(QStringLiteral("-100"));
        s.Edit5->commit();
        EXPECT_EQ(graf->xyGraph1->YAxis()->Min(), -100);
        return int(QDialog::Rejected);
    });
    w->Tisk1->trigger();
    EXPECT_EQ(DefaultTestPrompter().dialogsShown,
              QStringList({QStringLiteral("fPrintGrafTab"), QStringLiteral("fSetPrintGraph")}));
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
    EXPECT_TRUE(axesOf(*graf->xyGraph1) == before);
    EXPECT_FALSE(w->Preview->InDocument());
    expectPutBack(4);

    // With the table window in front of the graph window the question is the same.
    w->Tabulka1->trigger();
    ASSERT_TRUE(graf->isHidden());
    DefaultTestPrompter().clear();
    scriptGraphOrTable(0);
    w->Tisk1->trigger();
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList{QStringLiteral("fPrintGrafTab")});
}

TEST_F(PrintCommandTest, TheGraphPrintsOneChannelAPageWithAlarmsIntoAPdf)
{
    download(protocolFile(3));
    w->Graf1->trigger();
    auto *graf = qobject_cast<TfGraf *>(w->fGraphWindow.data());
    ASSERT_NE(graf, nullptr);
    ASSERT_EQ(graf->AnalogCount, 16);
    DefaultTestPrompter().clear();
    const GraphAxes before = axesOf(*graf->xyGraph1);
    // The single-channel view is on when the print starts; the print ends it and shows all
    // channels again.
    w->ToolButton22->trigger();
    ASSERT_TRUE(w->ToolButton22->isChecked());

    const auto expectGraphBack = [&] {
        const GraphAxes after = axesOf(*graf->xyGraph1);
        EXPECT_TRUE(after == before) << after.title.toStdString() << " " << after.v[0] << " " << before.v[0] << " "
                                     << after.v[3] << " " << before.v[3] << " " << after.v[4] << " " << before.v[4]
                                     << " " << after.a[1] << before.a[1];
        EXPECT_FALSE(w->ToolButton22->isChecked());
        EXPECT_FALSE(graf->xyGraph1->ShowAlarms);
        EXPECT_TRUE(graf->xyGraph1->Plotting());
        EXPECT_TRUE(graf->xyGraph2->Plotting());
        EXPECT_FALSE(graf->ChannelViewActive);
        for (int channel : {1, 16})
            for (int n : graf->SeriesLists[channel])
                EXPECT_TRUE(graf->xyGraph1->GetSeries(n)->Active()) << channel;
    };
    const QString pdf = dir.filePath(QStringLiteral("graf.pdf"));
    int recorded = 0;
    QStringList titles;
    // Each printed page notifies twice (the drawing and once more).
    const TGraphPaintEvent windowPaintEnd = graf->xyGraph1->OnPaintEnd;
    graf->xyGraph1->OnPaintEnd = [&](TxyGraph *g, GraphSurface &s) {
        if (s.printing && g->ShowAlarms && (titles.isEmpty() || titles.last() != g->Appearance()->GraphTitle()))
            titles << g->Appearance()->GraphTitle();
        if (windowPaintEnd)
            windowPaintEnd(g, s);
    };
    for (int round = 0; round < 2; ++round) {
        titles.clear();
        scriptGraphOrTable(1);
        DefaultTestPrompter().addDialog([](QDialog &d) {
            auto &s = dynamic_cast<TfSetPrintGraph &>(d);
            s.RadioButton4->setChecked(true);
            s.BitBtn1Click();
            return s.result();
        });
        DefaultTestPrompter().addDialog([&](QDialog &d) {
            auto &preview = dynamic_cast<TPreviewForm &>(d);
            recorded = w->Preview->GetPageCount();
            // The pages are recorded: the screen graph is whole again before the preview opens,
            // and the preview belongs to the main window.
            EXPECT_EQ(preview.parentWidget(), w.get());
            expectGraphBack();
            DefaultTestPrompter().addDialog([&](QDialog &r) {
                auto &range = dynamic_cast<TfPrintRange &>(r);
                range.OkButClick();
                return range.result();
            });
            DefaultTestPrompter().addDialog([&](QDialog &f) {
                dynamic_cast<QFileDialog &>(f).selectFile(pdf);
                return int(QDialog::Accepted);
            });
            preview.PrintButClick();
            return int(QDialog::Rejected);
        });
        w->Tisk1->trigger();
        EXPECT_EQ(DefaultTestPrompter().pendingDialogs(), 0);
        // Only the messages naming the file written, one a round.
        EXPECT_EQ(DefaultTestPrompter().shown.size(), round + 1) << DefaultTestPrompter().lastText().toStdString();
        for (const ScriptedPrompter::Shown &m : DefaultTestPrompter().shown)
            EXPECT_TRUE(m.kind == PromptKind::Information && m.text.contains(QDir::toNativeSeparators(pdf)))
                << m.text.toStdString();
        // One page per shown channel, each with its channel in the title before the graph's own.
        EXPECT_EQ(recorded, 16);
        EXPECT_EQ(pdfPages(pdf), 16);
        ASSERT_EQ(titles.size(), 16);
        EXPECT_TRUE(titles[0].startsWith(QStringLiteral("1 - Teplota 1    "))) << titles[0].toStdString();
        EXPECT_TRUE(titles[15].startsWith(QStringLiteral("16 - Teplota 16    "))) << titles[15].toStdString();
        // Printing twice does not let the title grow.
        expectGraphBack();
    }
    if (!qEnvironmentVariableIsEmpty("KX_KEEP_GRAPH_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("KX_KEEP_GRAPH_PDF"));
}

// The preview of a graph printout prints into a PDF file and is closed.
void scriptGraphPreviewIntoPdf(TfHlavniFormular &w, const QString &pdf, bool perChannel)
{
    scriptGraphOrTable(1);
    DefaultTestPrompter().addDialog([perChannel](QDialog &d) {
        auto &s = dynamic_cast<TfSetPrintGraph &>(d);
        if (perChannel)
            s.RadioButton6->setChecked(true);
        s.BitBtn1Click();
        return s.result();
    });
    DefaultTestPrompter().addDialog([&w, pdf](QDialog &d) {
        auto &preview = dynamic_cast<TPreviewForm &>(d);
        EXPECT_EQ(preview.parentWidget(), &w);
        // The print range and the file question belong to the preview.
        DefaultTestPrompter().addDialog([&preview](QDialog &r) {
            auto &range = dynamic_cast<TfPrintRange &>(r);
            EXPECT_EQ(range.parentWidget(), &preview);
            range.OkButClick();
            return range.result();
        });
        DefaultTestPrompter().addDialog([&preview, pdf](QDialog &f) {
            EXPECT_EQ(f.parentWidget(), &preview);
            dynamic_cast<QFileDialog &>(f).selectFile(pdf);
            return int(QDialog::Accepted);
        });
        preview.PrintButClick();
        return int(QDialog::Rejected);
    });
}

// The second Y axis as the user left it in the graph designer ("Zobrazovat osu"), whether a channel
// uses it or not: a print of the graph (all channels, or one channel a page) into a PDF file
// leaves the screen's axis as it was and prints it as the screen shows it, and the file opened
// again shows it the same.
TEST_F(PrintCommandTest, APrintLeavesTheSecondAxisAsTheUserSetIt)
{
    const struct {
        const char *name;
        bool channelOnAxis;   // channel 3 draws on the second axis
        bool shown;           // "Zobrazovat osu"
    } cases[] = {
        {"shown without a channel on it", false, true},
        {"hidden with a channel on it", true, false},
    };
    download(protocolFile(3));
    const QString file = w->HistoryList1->Paths().value(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w->OpenDataFile(file, false);
        w->Graf1->trigger();
        auto *graf = qobject_cast<TfGraf *>(w->fGraphWindow.data());
        ASSERT_NE(graf, nullptr);
        graf->ChannelPropertiesDialog = [&c](TfGraf &) {
            Table &k = *DataUnit->tKanalyS;
            k.first();
            k.moveBy(2);
            k.edit();
            k.fieldByName(QStringLiteral("OSA2")).setBoolean(c.channelOnAxis);
            k.post();
        };
        w->ToolButton19->trigger();
        ASSERT_EQ(graf->AnySecondAxis, c.channelOnAxis);
        TAxis &y2 = *graf->xyGraph1->YAxis_Second();
        y2.SetShowAxis(c.shown);
        DefaultTestPrompter().clear();

        const QString pdf = dir.filePath(QStringLiteral("graf.pdf"));
        for (bool perChannel : {false, true}) {
            bool printedWithout = false;
            const TGraphPaintEvent windowPaintEnd = graf->xyGraph1->OnPaintEnd;
            graf->xyGraph1->OnPaintEnd = [&](TxyGraph *g, GraphSurface &s) {
                // One channel a page shows the axis with the channel that uses it.
                const bool expected = c.shown || (perChannel && c.channelOnAxis && g->AlarmsOnY2);
                if (s.printing && g->YAxis_Second()->ShowAxis() != expected)
                    printedWithout = true;
                if (windowPaintEnd)
                    windowPaintEnd(g, s);
            };
            scriptGraphPreviewIntoPdf(*w, pdf, perChannel);
            w->Tisk1->trigger();
            graf->xyGraph1->OnPaintEnd = windowPaintEnd;
            EXPECT_EQ(DefaultTestPrompter().pendingDialogs(), 0);
            EXPECT_GE(pdfPages(pdf), 1);
            EXPECT_FALSE(printedWithout) << perChannel;
            EXPECT_EQ(y2.ShowAxis(), c.shown) << perChannel;
            EXPECT_EQ(graf->AnySecondAxis, c.channelOnAxis) << perChannel;
        }
        // The single-channel view, stepped and left, gives the axis back as well.
        w->ToolButton22->trigger();
        w->ToolButton23->trigger();
        w->ToolButton23->trigger();
        w->ToolButton22->trigger();
        EXPECT_EQ(y2.ShowAxis(), c.shown);

        // The same file opened again: the graph as it was left.
        w->OpenDataFile(file, false);
        w->Graf1->trigger();
        graf = qobject_cast<TfGraf *>(w->fGraphWindow.data());
        ASSERT_NE(graf, nullptr);
        EXPECT_EQ(graf->xyGraph1->YAxis_Second()->ShowAxis(), c.shown);
        EXPECT_EQ(graf->AnySecondAxis, c.channelOnAxis);
    }
}

// While the protocol is laid out its progress shows, with Stop, in front of every window: the
// data it prints stay. "Z disku" (F3) and a file handed over meanwhile are refused as a hand-over
// is; the preview holds the whole protocol, as without them.
TEST_F(PrintCommandTest, TheDataStayWhileTheProtocolIsLaidOut)
{
    download(protocolFile(24));
    const QString other = dir.filePath(QStringLiteral("jiny.kxr"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(protocolFile(2));
    }
    const int records = du->tData->recordCount();
    const QDateTime from(QDate(2024, 2, 7), QTime(0, 0, 0));
    const QDateTime to(QDate(2024, 2, 9), QTime(0, 0, 0));
    int undisturbed = 0;
    for (bool disturb : {false, true}) {
        SCOPED_TRACE(disturb);
        DefaultTestPrompter().clear();
        bool tried = false;
        int pages = 0;
        scriptChoice(16, from, to);
        DefaultTestPrompter().addDialog([&](QDialog &d) {
            auto &s = dynamic_cast<TfSetMargins &>(d);
            s.OkButClick();
            if (disturb) {
                // Runs when the layout first processes events.
                QTimer::singleShot(0, w.get(), [&] {
                    tried = true;
                    ASSERT_NE(fNacitani, nullptr);
                    EXPECT_TRUE(fNacitani->isVisible());
                    EXPECT_FALSE(fNacitani->BitBtn1->isHidden());
                    EXPECT_EQ(QApplication::activeModalWidget(), fNacitani);
                    w->Zdisku1->trigger();
                    try {
                        w->OpenDataFile(other, false);
                        ADD_FAILURE() << "opened during the layout";
                    } catch (const EUserInterrupt &e) {
                        EXPECT_TRUE(ExceptionText(e).contains(
                            QStringLiteral("až program dokončí rozpracovanou činnost.")));
                    }
                });
            }
            return s.result();
        });
        DefaultTestPrompter().addDialog([&](QDialog &) {
            pages = w->Preview->GetPageCount();
            return int(QDialog::Rejected);
        });
        w->Tisk1->trigger();
        EXPECT_EQ(tried, disturb);
        EXPECT_FALSE(DefaultTestPrompter().dialogsShown.contains(QStringLiteral("OpenDialog1")));
        // "Z disku" said why it did nothing, as a hand-over is refused.
        ASSERT_EQ(DefaultTestPrompter().shown.size(), disturb ? 1 : 0) << DefaultTestPrompter().lastText().toStdString();
        EXPECT_EQ(DefaultTestPrompter().anyTextContains(QStringLiteral("až program dokončí rozpracovanou činnost.")),
                  disturb);
        EXPECT_EQ(du->tData->recordCount(), records);
        EXPECT_FALSE(fNacitani->isVisible());
        EXPECT_EQ(fNacitani->windowModality(), Qt::NonModal);
        EXPECT_TRUE(w->Zdisku1->isEnabled());
        if (disturb) {
            EXPECT_EQ(pages, undisturbed);
        } else {
            undisturbed = pages;
        }
    }
    EXPECT_GE(undisturbed, 2);
}

// Stop while the pages are written into a PDF file: no file is left under the name chosen, and a
// file of that name from before stays as it was; the preview stays open and prints again.
TEST_F(PrintCommandTest, StopWhileWritingAPdfLeavesNoFile)
{
    download(protocolFile(12));
    const QString fresh = dir.filePath(QStringLiteral("protokol.pdf"));
    const QString older = dir.filePath(QStringLiteral("stary.pdf"));
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 earlier\n");
    }
    for (const QString &target : {fresh, older}) {
        SCOPED_TRACE(target.toStdString());
        DefaultTestPrompter().clear();
        bool stopped = false;
        scriptChoice(16, QDateTime(QDate(2024, 2, 7), QTime(0, 0, 0)), QDateTime(QDate(2024, 2, 8), QTime(0, 0, 0)));
        scriptSettings(10, 12, false);
        DefaultTestPrompter().addDialog([&](QDialog &d) {
            auto &preview = dynamic_cast<TPreviewForm &>(d);
            for (bool stop : {true, false}) {
                DefaultTestPrompter().addDialog([](QDialog &r) {
                    auto &range = dynamic_cast<TfPrintRange &>(r);
                    range.OkButClick();
                    return range.result();
                });
                DefaultTestPrompter().addDialog([&, stop](QDialog &f) {
                    dynamic_cast<QFileDialog &>(f).selectFile(target);
                    if (stop) {
                        // Pressed when the writing first processes events.
                        QTimer::singleShot(0, w.get(), [&] {
                            EXPECT_TRUE(fNacitani->isVisible());
                            EXPECT_EQ(QApplication::activeModalWidget(), fNacitani);
                            fNacitani->BitBtn1->click();
                            stopped = true;
                        });
                    }
                    return int(QDialog::Accepted);
                });
                preview.PrintBut->click();
                if (stop) {
                    EXPECT_TRUE(stopped);
                    EXPECT_TRUE(DefaultTestPrompter().anyTextContains(QStringLiteral("Proces přerušen uživatelem!")))
                        << DefaultTestPrompter().lastText().toStdString();
                    if (target == older) {
                        QFile f(older);
                        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
                        EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 earlier\n"));
                    } else {
                        EXPECT_FALSE(QFile::exists(fresh));
                    }
                    // Nothing half-written beside it either.
                    for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
                        EXPECT_TRUE(name == QStringLiteral("protokol.pdf") || name == QStringLiteral("stary.pdf"))
                            << name.toStdString();
                    EXPECT_FALSE(fNacitani->isVisible());
                }
            }
            return int(QDialog::Rejected);
        });
        w->Tisk1->trigger();
        EXPECT_EQ(DefaultTestPrompter().pendingDialogs(), 0);
        EXPECT_GE(pdfPages(target), 2);
    }
}
