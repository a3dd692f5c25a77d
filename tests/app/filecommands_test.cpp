// The main window's file commands: open, append and recent files with small files from the
// codec's encoder; a damaged file; the command-line argument; the download command against the
// fake unit over TCP (F4 to the file saved, listed and shown); printer set-up.
#include "app/HistoryList.h"
#include "app/MainWindow.h"
#include "app/ProgramMain.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "commwin/Komunikace.h"
#include "datafile/MeasuredDataFile.h"
#include "commwin/Nacitani.h"
#include "data/DataUnit.h"
#include "print/PreviewPrinter.h"
#include "print/SetMargins.h"
#include "tables/DataView.h"
#include "tests/app/ProgramFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// A file of the unit 4711 "Kotelna": two analog channels, `pages` pages of 10 records from the
// given day on.
QByteArray dataFile(uint32_t serial, int day, int pages)
{
    KxrHeader h;
    h.serialNumber = serial;
    h.unitType = 3;
    h.period[1] = 0x01;
    h.unitName = "Kotelna ";
    h.firmware = 50;
    h.channels[0].adcType = 1;
    h.channels[0].name = "Voda";
    h.channels[0].unit = "\xB0" "C";
    h.channels[1].adcType = 2;
    h.channels[1].name = "Tlak";
    QByteArray file = EncodeKxrHeader(h);
    for (int p = 0; p < pages; ++p) {
        QByteArray records;
        for (int r = 0; r < 10; ++r) {
            AppendKxrSample16(records, int16_t(100 + r));
            AppendKxrSample16(records, int16_t(900 - r));
        }
        KxrStamp s;
        s.year = 24;
        s.month = 2;
        s.day = uint8_t(day);
        s.hour = uint8_t(p);
        file += EncodeKxrAnalogPage(s, records);
    }
    return file;
}

class FileCommandsTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramSettings().remove(QStringLiteral("VELDA"));
        ProgramFixture::SetUp();
    }

    QString writeData(const QString &name, const QByteArray &bytes)
    {
        const QString path = DataFolder + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    void choose(const QString &path)
    {
        DefaultTestPrompter().addDialog([path](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Jméno Souboru "));
            static_cast<QFileDialog &>(d).selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    int rows(Table *t) { return t->isOpen() ? t->recordCount() : -1; }
    TfDataTab *table() const { return qobject_cast<TfDataTab *>(w->fDataTab.data()); }
    void expectDataShownOf(const QString &fileName, int rowCount)
    {
        ASSERT_NE(table(), nullptr);
        EXPECT_TRUE(table()->windowTitle().endsWith(fileName)) << table()->windowTitle().toStdString();
        EXPECT_EQ(rows(du->tData), rowCount);
    }
    // The data commands the open file enables (as far as they are built).
    void expectDataShown(const QString &fileName)
    {
        ASSERT_NE(table(), nullptr);
        EXPECT_EQ(table()->parentWidget(), w->Panel1);
        EXPECT_EQ(table()->windowTitle(), QStringLiteral("Tabulka:  Kotelna    ") + fileName);
        EXPECT_TRUE(w->ToolButton4->isEnabled());
        EXPECT_TRUE(w->Tabulka1->isEnabled());
        EXPECT_FALSE(w->ToolButton16->isEnabled());
        EXPECT_FALSE(w->controlsDisabled());
        EXPECT_FALSE(fNacitani->isVisible());
    }
    // After a load that failed nothing is shown, and no command offers what the load left behind.
    void expectNothingShown()
    {
        EXPECT_EQ(table(), nullptr);
        for (QAction *a : {w->ToolButton4, w->ToolButton5, w->ToolButton6, w->Tisk1, w->Export1, w->ExportCsv1,
                           w->Tabulka1, w->Graf1, w->ToolButton16})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_FALSE(w->controlsDisabled());
        EXPECT_FALSE(fNacitani->isVisible());
    }

};

TEST_F(FileCommandsTest, OpenAppendAndRecentFiles)
{
    const QString first = writeData(QStringLiteral("a.kxr"), dataFile(4711, 1, 2));
    QDir().mkpath(DataFolder + QStringLiteral("more"));
    const QString second = DataFolder + QStringLiteral("more/b.kxr");
    QFile::copy(writeData(QStringLiteral("tmp"), dataFile(4711, 5, 3)), second);

    // Open: the dialog starts in LastDataFolder with the data filter first.
    ScriptedPrompter &p = DefaultTestPrompter();
    p.addDialog([&](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        EXPECT_EQ(QDir(fd.directory()).absolutePath(), QDir(DataFolder).absolutePath());
        EXPECT_EQ(fd.selectedNameFilter(), QString::fromUtf8("Data z měřicí ústředny (*.kxr)"));
        EXPECT_EQ(fd.nameFilters().value(1), QString::fromUtf8("Všechny soubory (*.*)"));
        fd.selectFile(first);
        return int(QDialog::Accepted);
    });
    w->Zdisku1->trigger();
    EXPECT_EQ(p.dialogsShown, QStringList{QStringLiteral("OpenDialog1")});
    EXPECT_EQ(rows(du->tData), 20);
    expectDataShown(QStringLiteral("a.kxr"));
    EXPECT_EQ(w->HistoryList1->Paths(), QStringList{first});

    // Append a file of the same unit from another folder.
    choose(second);
    w->Pidatsoubor1->trigger();
    EXPECT_EQ(rows(du->tData), 50);
    expectDataShown(QStringLiteral("b.kxr"));
    EXPECT_EQ(w->HistoryList1->Paths(), QStringList({second, first}));
    EXPECT_EQ(LastDataFolder, DataFolder + QStringLiteral("more/"));

    // A file of another unit is refused and leaves no data window.
    const QString other = writeData(QStringLiteral("c.kxr"), dataFile(999, 9, 1));
    choose(other);
    w->Pidatsoubor1->trigger();
    EXPECT_EQ(p.lastText(), QString::fromUtf8("Soubor nelze přidat - nesouhlasí výrobní číslo!"));
    expectNothingShown();
    EXPECT_EQ(w->HistoryList1->Paths(), QStringList({second, first}));

    // Cancel changes nothing.
    p.addDialog([](QDialog &) { return int(QDialog::Rejected); });
    w->Zdisku1->trigger();
    EXPECT_EQ(table(), nullptr);

    // A recent item moves to the top and opens its file alone.
    w->HistoryList1Click(first);
    EXPECT_EQ(rows(du->tData), 20);
    expectDataShown(QStringLiteral("a.kxr"));
    EXPECT_EQ(w->HistoryList1->Paths(), QStringList({first, second}));
    EXPECT_EQ(LastDataFolder, DataFolder);
}

TEST_F(FileCommandsTest, ADamagedFileShowsTheErrorAndNoTable)
{
    const QString good = writeData(QStringLiteral("a.kxr"), dataFile(4711, 1, 1));
    w->OpenDataFile(good, false);
    ASSERT_NE(table(), nullptr);
    const QString bad = writeData(QStringLiteral("bad.kxr"), dataFile(4711, 1, 1).left(300));
    EXPECT_THROW(w->OpenDataFile(bad, false), EKxError);
    expectNothingShown();
    EXPECT_FALSE(w->Edit972->isEnabled());

    // Through the menu the error box shows it, and the file is not listed.
    choose(bad);
    w->Zdisku1->trigger();
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(w->HistoryList1->Paths().isEmpty());
}

// The unit 4711 "Kotelna" with two analog channels and the on/off channel 3: the header with its
// state texts (1536 bytes), three analog pages of 10 records (at 1536, 1792 and 2048; a record is 4
// bytes from 8 into its page), then two event pages of 5 events (at 2304 and 2560; an event is 9
// bytes from 2 into its page).
QByteArray dataFileWithEvents()
{
    KxrHeader h;
    h.serialNumber = 4711;
    h.unitType = 3;
    h.period[1] = 0x01;
    h.unitName = "Kotelna ";
    h.firmware = 50;
    h.channels[0].adcType = 1;
    h.channels[0].name = "Voda";
    h.channels[1].adcType = 2;
    h.channels[1].name = "Tlak";
    h.channels[2].adcType = 5;
    h.channels[2].name = "Hořák";
    h.channels[2].onText = "Zapnuto";
    h.channels[2].offText = "Vypnuto";
    QByteArray file = EncodeKxrHeader(h);
    for (int p = 0; p < 3; ++p) {
        QByteArray records;
        for (int r = 0; r < 10; ++r) {
            AppendKxrSample16(records, int16_t(100 + r));
            AppendKxrSample16(records, int16_t(900 - r));
        }
        KxrStamp s;
        s.year = 24;
        s.month = 2;
        s.day = 1;
        s.minute = uint8_t(10 * p);
        file += EncodeKxrAnalogPage(s, records);
    }
    for (int p = 0; p < 2; ++p) {
        std::vector<KxrEventData> events;
        for (int e = 0; e < 5; ++e) {
            KxrEventData ev;
            ev.mask = uint16_t(e % 2 ? 0x0004 : 0);
            ev.time.year = 24;
            ev.time.month = 2;
            ev.time.day = 1;
            ev.time.minute = uint8_t(5 * p + e);
            events.push_back(ev);
        }
        file += EncodeKxrEventPage(events);
    }
    return file;
}

// A file cut off somewhere: what was read before the cut is shown with the data commands, and the
// message says so; a cut before the first record shows nothing and says that no data are there.
TEST_F(FileCommandsTest, ACutFileShowsWhatWasRead)
{
    const QByteArray whole = dataFileWithEvents();
    ASSERT_EQ(whole.size(), 2816);
    const QString loaded = QString::fromUtf8(" Data před tímto místem byla načtena.");
    const QString none = QString::fromUtf8(" Před tímto místem nejsou žádná data.");
    struct Case {
        const char *where;
        int cut;
        int dataRows;        // -1: nothing shown
        int binRows;         // -1: no event table
        QString tail;        // the message after the file name; empty: none
    } cases[] = {
        {"in the header", 1000, -1, 0,
         QString::fromUtf8(" není soubor s naměřenými daty: je kratší než jeho hlavička (1000 bajtů).")},
        {"in the state texts", 1300, -1, 0, QString::fromUtf8(" je poškozený: končí uprostřed stránky dat (bajt 1300).") + none},
        {"right after the header, in the first page's head", 1540, -1, 0,
         QString::fromUtf8(" je poškozený: končí uprostřed stránky dat (bajt 1540).") + none},
        {"mid first page", 1536 + 8 + 3 * 4 + 2, 3, -1,
         QString::fromUtf8(" je poškozený: končí uprostřed stránky dat (bajt 1558).") + loaded},
        {"mid third page", 2048 + 8 + 5 * 4 + 1, 25, -1,
         QString::fromUtf8(" je poškozený: končí uprostřed stránky dat (bajt 2077).") + loaded},
        // An event cut off is left out quietly; the whole events before it and the closing row stay.
        {"inside the event pages", 2560 + 2 + 2 * 9 + 4, 30, 5 + 2 + 1, QString()},
    };
    ScriptedPrompter &p = DefaultTestPrompter();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        const QString name = QStringLiteral("cut%1.kxr").arg(c.cut);
        const QString path = writeData(name, whole.left(c.cut));
        // Something shown before: the open replaces it in any case.
        w->OpenDataFile(writeData(QStringLiteral("good.kxr"), dataFile(4711, 1, 1)), false);
        ASSERT_NE(table(), nullptr);

        p.clear();
        choose(path);
        w->Zdisku1->trigger();
        if (c.tail.isEmpty()) {
            EXPECT_TRUE(p.shown.isEmpty()) << p.lastText().toStdString();
        } else {
            ASSERT_EQ(p.shown.size(), 1);
            EXPECT_EQ(p.shown[0].kind, PromptKind::Error);
            EXPECT_TRUE(p.shown[0].text.endsWith(c.tail)) << p.shown[0].text.toStdString();
            EXPECT_TRUE(p.shown[0].text.contains(path)) << p.shown[0].text.toStdString();
        }
        if (c.dataRows < 0) {
            expectNothingShown();
            EXPECT_FALSE(w->HistoryList1->Paths().contains(path));
            continue;
        }
        expectDataShownOf(name, c.dataRows);
        EXPECT_EQ(rows(du->tDataBin), c.binRows);
        for (QAction *a :
             {w->ToolButton4, w->ToolButton5, w->ToolButton6, w->Tisk1, w->Export1, w->ExportCsv1, w->Tabulka1, w->Graf1})
            EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_FALSE(w->controlsDisabled());
        EXPECT_FALSE(fNacitani->isVisible());
        EXPECT_EQ(w->HistoryList1->Paths().value(0), path);
    }
}

// The command line's file cut off after some records: they are shown, and the damage is said.
TEST_F(FileCommandsTest, ACutFileFromTheCommandLineShowsWhatWasRead)
{
    const QString path = writeData(QStringLiteral("start.kxr"), dataFile(4711, 3, 2).left(1024 + 256 + 8 + 4 * 4 + 3));
    OpenDataFileAtStart(path);
    expectDataShown(QStringLiteral("start.kxr"));
    EXPECT_EQ(rows(du->tData), 14);
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(DefaultTestPrompter().lastText().endsWith(QString::fromUtf8("Data před tímto místem byla načtena.")))
        << DefaultTestPrompter().lastText().toStdString();
}

// A file with a head and no records says so; the file is not listed as one opened.
TEST_F(FileCommandsTest, AFileWithoutDataIsNotListed)
{
    const QString good = writeData(QStringLiteral("a.kxr"), dataFile(4711, 1, 1));
    choose(good);
    w->Zdisku1->trigger();
    ASSERT_EQ(w->HistoryList1->Paths(), QStringList{good});

    const QString empty = writeData(QStringLiteral("empty.kxr"), dataFile(4711, 1, 0));
    choose(empty);
    w->Zdisku1->trigger();
    EXPECT_EQ(DefaultTestPrompter().lastText(), QString::fromUtf8("Soubor neobsahuje žádná data!"));
    EXPECT_EQ(w->HistoryList1->Paths(), QStringList{good});
}

TEST_F(FileCommandsTest, TheFirstCommandLineArgumentIsOpenedQuietly)
{
    const QString path = writeData(QStringLiteral("start.kxr"), dataFile(4711, 3, 1));
    LastDataFolder = QStringLiteral("/elsewhere/");
    EXPECT_EQ(OpenDataFileAtStart(path), QString());
    EXPECT_EQ(rows(du->tData), 10);
    expectDataShown(QStringLiteral("start.kxr"));
    EXPECT_TRUE(w->HistoryList1->Paths().isEmpty());
    EXPECT_EQ(LastDataFolder, QStringLiteral("/elsewhere/"));

    // A file that cannot be loaded: nothing shown, and why is given back for the start to say.
    const QString missing = DataFolder + QStringLiteral("missing.kxr");
    EXPECT_EQ(OpenDataFileAtStart(missing), QStringLiteral("Soubor %1 nelze načíst: soubor neexistuje.").arg(missing));
    EXPECT_EQ(table(), nullptr);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());

    // A name whose bytes are not UTF-8 is said to be one, not a missing file.
    const QByteArray raw = QFile::encodeName(DataFolder) + "m\xEC\xF8" "en\xED.kxr";   // Windows-1250 bytes
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, dataFile(4711, 3, 1).constData(), size_t(dataFile(4711, 3, 1).size())),
              ssize_t(dataFile(4711, 3, 1).size()));
    ::close(fd);
    const QString seen = QFile::decodeName(raw);   // as the command line gives it
    EXPECT_EQ(OpenDataFileAtStart(seen),
              QStringLiteral("Soubor %1 nelze načíst: název souboru není platný text v kódování názvů souborů systému "
                             "(UTF-8), takový soubor program nemůže otevřít.")
                  .arg(seen));
    EXPECT_EQ(table(), nullptr);
    ::unlink(raw.constData());
}

TEST_F(FileCommandsTest, DownloadSavesListsAndShowsTheFile)
{
    FakeUnit unit(3);
    const QByteArray recorded = dataFile(4711, 7, 4);
    QString why;
    ASSERT_TRUE(unit.loadRecordedFile(recorded, &why)) << why.toStdString();
    unit.setClockRunning(false);
    FakeUnitTcpServer server(&unit);
    ASSERT_TRUE(server.listen(0));
    CreateKomunikace({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())});

    DefaultTestPrompter().addDialog([](QDialog &) { return int(QDialog::Accepted); });
    w->Zstedny1->trigger();
    ASSERT_EQ(w->HistoryList1->Paths().size(), 1) << DefaultTestPrompter().lastText().toStdString();
    const QString name = w->HistoryList1->Paths().first();
    EXPECT_TRUE(name.startsWith(DataFolder + QStringLiteral("Kotelna/2024-01-15-")));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == recorded);
    EXPECT_EQ(rows(du->tData), 40);
    expectDataShown(QFileInfo(name).fileName());
    EXPECT_FALSE(fKomunikace->isVisible());
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());

    // A unit that does not answer: the error box, the windows hidden, the data kept.
    unit.setSilent(true);
    w->Zstedny1->trigger();
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_FALSE(fKomunikace->isVisible());
    EXPECT_FALSE(w->controlsDisabled());
    EXPECT_NE(table(), nullptr);
}

// A download that brings nothing leaves the shown file; a downloaded file that cannot be loaded
// leaves nothing shown and the file commands grey. The recent-files list stays as it was, and the
// user learns what happened.
TEST_F(FileCommandsTest, ADownloadThatBringsNothingOrCannotBeLoadedLeavesTheShownFile)
{
    const QString shown = writeData(QStringLiteral("a.kxr"), dataFile(4711, 1, 2));
    choose(shown);
    w->Zdisku1->trigger();
    ASSERT_NE(table(), nullptr);

    FakeUnit unit(3);
    unit.loadSample(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));   // with an on/off input
    unit.eraseData();
    unit.setClockRunning(false);
    FakeUnitTcpServer server(&unit);
    ASSERT_TRUE(server.listen(0));
    CreateKomunikace({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())});
    ScriptedPrompter &p = DefaultTestPrompter();

    // Empty memory, chosen over an existing file: the message, and that file as it was.
    const QString existing = DataFolder + QStringLiteral("Sklad 1/existing.kxr");
    QDir().mkpath(DataFolder + QStringLiteral("Sklad 1"));
    writeData(QStringLiteral("Sklad 1/existing.kxr"), "old contents");
    p.clear();
    p.addDialog([&](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(existing);
        return int(QDialog::Accepted);
    });
    p.addAnswer(PbYes);   // overwrite
    w->Zstedny1->trigger();
    EXPECT_EQ(p.lastText(), QString::fromUtf8("V ústředně nejsou žádná data!\nSoubor nebyl uložen."));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));
    EXPECT_EQ(QDir(DataFolder + QStringLiteral("Sklad 1")).entryList(QDir::Files), QStringList{QStringLiteral("existing.kxr")});
    expectDataShownOf(QStringLiteral("a.kxr"), 20);
    EXPECT_EQ(w->HistoryList1->Paths(), QStringList{shown});

    // Data arrive and are saved, but the database is full: the saved file is named, not listed.
    unit.loadSample(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    sqlite3 *db = du->KXNexusDatabase.handle();
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_exec(db, limit.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    p.clear();
    p.addDialog([](QDialog &) { return int(QDialog::Accepted); });
    w->Zstedny1->trigger();
    ASSERT_EQ(p.shown.size(), 1) << p.lastText().toStdString();
    const QString text = p.lastText();
    const QStringList saved = QDir(DataFolder + QStringLiteral("Sklad 1")).entryList({QStringLiteral("2024*.kxr")}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    const QString savedPath = DataFolder + QStringLiteral("Sklad 1/") + saved.first();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Do databáze %1 nelze zapisovat: na disku není dost místa.")
                                  .arg(QDir::toNativeSeparators(du->KXNexusDatabase.fileName()))))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("Přenesená data byla uložena do souboru %1, ale soubor nelze otevřít.")
                                  .arg(savedPath)))
        << text.toStdString();
    EXPECT_EQ(w->HistoryList1->Paths(), QStringList{shown});
    EXPECT_FALSE(fKomunikace->isVisible());
    expectNothingShown();

    // The same file opened from the disk into the full database: the same.
    p.clear();
    choose(savedPath);
    w->Zdisku1->trigger();
    ASSERT_EQ(p.shown.size(), 1);
    EXPECT_TRUE(p.lastText().contains(QString::fromUtf8("nelze zapisovat: na disku není dost místa."))) << p.lastText().toStdString();
    expectNothingShown();
}

TEST_F(FileCommandsTest, PrinterSetUpRunsThePrintDialog)
{
    ScriptedPrompter &p = DefaultTestPrompter();
    p.addDialog([](QDialog &) { return int(QDialog::Rejected); });
    w->Nastaventiskrny1->trigger();
    EXPECT_EQ(p.dialogsShown, QStringList{QStringLiteral("PrinterSetupDialog1")});
    EXPECT_FALSE(w->Preview->SetUpPaper.has_value());

    // Confirmed, its paper, orientation and file go to the print engine.
    const QString file = QDir::temp().filePath(QStringLiteral("Protokol č.3"));
    p.addDialog([&](QDialog &d) {
        QPrinter *printer = dynamic_cast<QPrintDialog &>(d).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A5));
        printer->setPageOrientation(QPageLayout::Landscape);
        printer->setOutputFileName(file);
        return int(QDialog::Accepted);
    });
    w->Nastaventiskrny1->trigger();
    ASSERT_TRUE(w->Preview->SetUpPaper.has_value());
    EXPECT_EQ(w->Preview->SetUpPaper->id(), QPageSize::A5);
    EXPECT_EQ(w->Preview->Orientation, poLandscape);
    EXPECT_EQ(w->Preview->SetUpPdfFile, file + QStringLiteral(".pdf"));
    // The protocols take their orientation from the table print settings: the set-up's is there.
    EXPECT_TRUE(TablePrintSettingsInForce().Landscape);
    EXPECT_TRUE(TfSetMargins().CheckLandscape->isChecked());

    p.addDialog([&](QDialog &d) {
        dynamic_cast<QPrintDialog &>(d).printer()->setPageOrientation(QPageLayout::Portrait);
        return int(QDialog::Accepted);
    });
    w->Nastaventiskrny1->trigger();
    EXPECT_EQ(w->Preview->Orientation, poPortrait);
    EXPECT_FALSE(TablePrintSettingsInForce().Landscape);
    EXPECT_FALSE(TfSetMargins().CheckLandscape->isChecked());
}

} // namespace
