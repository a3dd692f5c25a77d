// The live spreadsheet: the controller against a fake spreadsheet, the workbook dialogs, the Calc
// backend's reply handling with stand-in helpers, and one run against a real headless Calc.
#include "views/CalcSheetBackend.h"
#include "views/Excel.h"
#include "views/JmenoSoub.h"
#include "views/LiveSheetController.h"

#include "core/AppEnv.h"
#include "tests/support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QVariant>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString NotPresent =
    QString::fromUtf8("Na tomto počítači není aplikace Excel přítomna, nebo není správně nainstalována!");
const QString OpenFileFailed = QString::fromUtf8("Chyba při otevírání souboru!");
const QString ActiveFailed = QString::fromUtf8("Chyba při otevírání sešitu!");
const QString NewFailed = QString::fromUtf8("Chyba při vytváření sešitu!");

// A spreadsheet program in memory: workbooks of named sheets of cells (text or number). It
// outlives the backends made for it, as Calc outlives the helper.
struct FakeSheetWorld {
    using Sheet = QMap<QString, QVariant>;
    using Workbook = std::map<QString, Sheet>;
    std::map<QString, Workbook> workbooks;
    QString active;                 // the active workbook ("" none)
    bool present = true;
    bool canCreate = true, canOpen = true, canAddSheet = true;
    bool closed = false;            // the user closed the program: cell writes go nowhere
    int visibleCalls = 0, disconnects = 0, backendsMade = 0, newBooks = 0;
    QStringList log;                // every step, in order
};

class FakeSheetBackend : public LiveSheetBackend {
public:
    explicit FakeSheetBackend(FakeSheetWorld &world) : w(world) { ++w.backendsMade; }

    bool attachOrStart() override { w.log << QStringLiteral("attach"); return w.present; }
    bool makeVisible() override { w.log << QStringLiteral("visible"); ++w.visibleCalls; return true; }
    bool newWorkbook() override
    {
        w.log << QStringLiteral("new");
        if (!w.canCreate)
            return false;
        w.active = QStringLiteral("Book%1").arg(++w.newBooks);
        w.workbooks[w.active][QStringLiteral("List1")];
        book = w.active;
        return true;
    }
    bool activeWorkbook() override
    {
        w.log << QStringLiteral("active");
        if (w.active.isEmpty())
            return false;
        book = w.active;
        return true;
    }
    bool openWorkbook(const QString &fileName) override
    {
        w.log << QStringLiteral("open ") + fileName;
        if (!w.canOpen || fileName.isEmpty())
            return false;
        w.workbooks[fileName];
        w.active = book = fileName;
        return true;
    }
    bool sheetByName(const QString &name) override
    {
        w.log << QStringLiteral("sheet ") + name;
        if (book.isEmpty() || !w.workbooks[book].count(name))
            return false;
        sheet = name;
        return true;
    }
    bool addNamedSheet(const QString &name) override
    {
        w.log << QStringLiteral("add ") + name;
        if (!w.canAddSheet || book.isEmpty())
            return false;
        w.workbooks[book][name];
        sheet = name;
        return true;
    }
    void setCellText(const QString &cell, const QString &text) override { put(cell, text); }
    void setCellNumber(const QString &cell, double value) override { put(cell, value); }
    void disconnect() override
    {
        w.log << QStringLiteral("disconnect");
        ++w.disconnects;
        book.clear();
        sheet.clear();
    }

private:
    void put(const QString &cell, const QVariant &v)
    {
        w.log << QStringLiteral("cell ") + cell;
        if (!w.closed && !book.isEmpty() && !sheet.isEmpty())
            w.workbooks[book][sheet][cell] = v;
    }
    FakeSheetWorld &w;
    QString book, sheet;
};

LiveSheetChannels Channels(std::initializer_list<int> adcTypes)
{
    LiveSheetChannels channels;
    int i = 0;
    for (int t : adcTypes) {
        LiveSheetChannel &c = channels[size_t(i)];
        c.fitted = true;
        c.adcType = t;
        c.name = QStringLiteral("Kanal %1").arg(i + 1);
        c.unit = QStringLiteral("u%1").arg(i + 1);
        ++i;
    }
    return channels;
}

class LiveSheetTest : public ::testing::Test {
public:
    LiveSheetTest()
    {
        button.setText(QStringLiteral("&Excel"));
        controller = std::make_unique<LiveSheetController>(
            &button, &window, [this] { return std::make_unique<FakeSheetBackend>(world); });
    }
    // Scripts the "Excel" dialog's result (and, for a file, the name dialog's edit and result).
    void chooseWorkbook(int result)
    {
        prompts().addDialog([result](QDialog &d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("fExcel"));
            return result;
        });
    }
    void chooseFile(const QString &name, int result = QDialog::Accepted)
    {
        chooseWorkbook(TfExcel::OpenFromDisk);
        prompts().addDialog([name, result](QDialog &d) {
            auto &dialog = dynamic_cast<TfJmenoSoub &>(d);
            dialog.Edit1->setText(name);
            if (result == QDialog::Accepted)
                dialog.BitBtn1Click();
            return result;
        });
    }
    static ScriptedPrompter &prompts() { return DefaultTestPrompter(); }
    FakeSheetWorld::Sheet &sheet(const QString &book, const QString &name = QStringLiteral("KX"))
    {
        return world.workbooks[book][name];
    }

    FakeSheetWorld world;
    QWidget window;
    QPushButton button;
    std::unique_ptr<LiveSheetController> controller;
};

// Every way the workbook choice can end: the message shown, logging, the caption.
TEST_F(LiveSheetTest, WorkbookChoiceResults)
{
    struct Case {
        const char *what;
        std::function<void(LiveSheetTest &)> setup;
        QString message;   // empty: none
        bool logging;
        int disconnects;
    };
    const QString file = QStringLiteral("/data/mereni.xls");
    const std::vector<Case> cases = {
        {"new workbook", [](LiveSheetTest &t) { t.chooseWorkbook(TfExcel::NewWorkbook); }, {}, true, 0},
        {"new workbook fails",
         [](LiveSheetTest &t) { t.world.canCreate = false; t.chooseWorkbook(TfExcel::NewWorkbook); }, NewFailed,
         false, 0},
        {"active workbook",
         [](LiveSheetTest &t) { t.world.active = QStringLiteral("Mine"); t.world.workbooks[QStringLiteral("Mine")];
                                t.chooseWorkbook(TfExcel::ActiveWorkbook); },
         {}, true, 0},
        {"no active workbook", [](LiveSheetTest &t) { t.chooseWorkbook(TfExcel::ActiveWorkbook); }, ActiveFailed,
         false, 0},
        {"file opened", [file](LiveSheetTest &t) { t.chooseFile(file); }, {}, true, 0},
        {"file fails to open",
         [file](LiveSheetTest &t) { t.world.canOpen = false; t.chooseFile(file); }, OpenFileFailed, false, 0},
        {"empty file name", [](LiveSheetTest &t) { t.chooseFile(QString()); }, OpenFileFailed, false, 0},
        {"file dialog Storno",
         [file](LiveSheetTest &t) { t.chooseFile(file, QDialog::Rejected); }, {}, false, 0},
        {"Storno", [](LiveSheetTest &t) { t.chooseWorkbook(TfExcel::Storno); }, {}, false, 1},
        {"dialog closed", [](LiveSheetTest &t) { t.chooseWorkbook(0); }, {}, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        controller.reset();
        world = FakeSheetWorld();
        prompts().clear();
        controller = std::make_unique<LiveSheetController>(
            &button, &window, [this] { return std::make_unique<FakeSheetBackend>(world); });
        c.setup(*this);
        controller->Button18Click(Channels({1, 1}));
        EXPECT_EQ(prompts().pendingDialogs(), 0);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts().shown.isEmpty()) << prompts().lastText().toStdString();
        } else {
            ASSERT_EQ(prompts().shown.size(), 1);
            EXPECT_EQ(prompts().shown[0].text, c.message);
            EXPECT_EQ(prompts().shown[0].kind, PromptKind::Error);
        }
        EXPECT_EQ(controller->ExcelLogging(), c.logging);
        EXPECT_EQ(button.text(), c.logging ? QStringLiteral("Stop Excel") : QStringLiteral("Excel"));
        EXPECT_EQ(world.disconnects, c.disconnects);
        EXPECT_EQ(world.visibleCalls, 1);   // the program is shown before the choice, in every case
    }
}

TEST_F(LiveSheetTest, ProgramNotPresentShowsItsMessageOnly)
{
    world.present = false;
    controller->Button18Click(Channels({1}));
    ASSERT_EQ(prompts().shown.size(), 1);
    EXPECT_EQ(prompts().shown[0].text, NotPresent);
    EXPECT_EQ(prompts().shown[0].kind, PromptKind::Error);
    EXPECT_TRUE(prompts().dialogsShown.isEmpty());
    EXPECT_EQ(world.visibleCalls, 0);
    EXPECT_FALSE(controller->ExcelLogging());
    EXPECT_EQ(button.text(), QStringLiteral("Excel"));
}

// Column A gets a name for types 1 to 8, column C a unit for the value types (not 5, not 0);
// a channel that is not fitted gets nothing.
TEST_F(LiveSheetTest, HeadersFollowEachChannelsType)
{
    LiveSheetChannels channels = Channels({1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 1});
    channels[10].fitted = false;
    chooseWorkbook(TfExcel::NewWorkbook);
    controller->Button18Click(channels);
    ASSERT_TRUE(controller->ExcelLogging());
    const auto &kx = sheet(QStringLiteral("Book1"));
    for (int ch = 1; ch <= 16; ++ch) {
        SCOPED_TRACE(ch);
        const int type = ch <= 11 ? channels[size_t(ch - 1)].adcType : 0;
        const bool fitted = ch <= 10;
        const bool named = fitted && type >= 1 && type <= 8;
        const bool unit = named && type != 5;
        EXPECT_EQ(kx.value(QStringLiteral("A%1").arg(ch)),
                  named ? QVariant(QStringLiteral("Kanal %1").arg(ch)) : QVariant());
        EXPECT_EQ(kx.value(QStringLiteral("C%1").arg(ch)),
                  unit ? QVariant(QStringLiteral("u%1").arg(ch)) : QVariant());
    }
    EXPECT_FALSE(kx.contains(QStringLiteral("B1")));   // values only come with readings
}

TEST_F(LiveSheetTest, ValuesAndErrorsGoToColumnB)
{
    controller->WriteExcelValue(0, 0, 1.0);   // not logging: nothing
    EXPECT_TRUE(world.log.isEmpty());
    chooseWorkbook(TfExcel::NewWorkbook);
    controller->Button18Click(Channels({1, 6, 1}));
    controller->WriteExcelValue(0, 0, 21.5);
    controller->WriteExcelValue(1, 0, 1234);
    controller->WriteExcelValue(2, 3, 99);    // in error: the text, not the value
    controller->WriteExcelValue(15, 0, -1e10);
    controller->WriteExcelValue(16, 0, 5);    // out of range: ignored
    controller->WriteExcelValue(-1, 0, 5);
    const auto &kx = sheet(QStringLiteral("Book1"));
    EXPECT_EQ(kx.value(QStringLiteral("B1")), QVariant(21.5));
    EXPECT_EQ(kx.value(QStringLiteral("B2")), QVariant(1234.0));
    EXPECT_EQ(kx.value(QStringLiteral("B3")), QVariant(QStringLiteral("Error")));
    EXPECT_EQ(kx.value(QStringLiteral("B16")), QVariant(-1e10));
    EXPECT_FALSE(kx.contains(QStringLiteral("B17")) || kx.contains(QStringLiteral("B0")));
    // The channel recovers: the number replaces "Error" at the next reading.
    controller->WriteExcelValue(2, 0, 7.25);
    EXPECT_EQ(kx.value(QStringLiteral("B3")), QVariant(7.25));
    // The program closed by the user: writes go nowhere, logging and the display go on.
    world.closed = true;
    controller->WriteExcelValue(0, 0, 30);
    EXPECT_TRUE(controller->ExcelLogging());
    EXPECT_TRUE(prompts().shown.isEmpty());
}

// Stop and start again on the same workbook: the sheet "KX" is taken as it is (the names written
// the first time, and the user's own cells, stay), and values flow into column B again.
TEST_F(LiveSheetTest, StartingTwiceOnOneWorkbookReusesItsSheet)
{
    chooseWorkbook(TfExcel::NewWorkbook);
    controller->Button18Click(Channels({1, 1}));
    controller->WriteExcelValue(0, 0, 1.5);
    sheet(QStringLiteral("Book1"))[QStringLiteral("A2")] = QStringLiteral("renamed by the user");

    controller->Button18Click(Channels({1, 1}));   // stop
    EXPECT_FALSE(controller->ExcelLogging());
    EXPECT_EQ(button.text(), QStringLiteral("Excel"));
    EXPECT_EQ(world.disconnects, 1);
    controller->WriteExcelValue(0, 0, 2.5);        // stopped: not written
    EXPECT_EQ(sheet(QStringLiteral("Book1")).value(QStringLiteral("B1")), QVariant(1.5));

    world.log.clear();
    chooseWorkbook(TfExcel::ActiveWorkbook);
    controller->Button18Click(Channels({6, 6}));   // types differ now: still no headers
    ASSERT_TRUE(controller->ExcelLogging());
    EXPECT_EQ(button.text(), QStringLiteral("Stop Excel"));
    EXPECT_EQ(world.log, QStringList({QStringLiteral("attach"), QStringLiteral("visible"), QStringLiteral("active"),
                                      QStringLiteral("sheet KX")}));
    controller->WriteExcelValue(0, 0, 3.5);
    const auto &kx = sheet(QStringLiteral("Book1"));
    EXPECT_EQ(kx.value(QStringLiteral("B1")), QVariant(3.5));
    EXPECT_EQ(kx.value(QStringLiteral("A1")), QVariant(QStringLiteral("Kanal 1")));
    EXPECT_EQ(kx.value(QStringLiteral("A2")), QVariant(QStringLiteral("renamed by the user")));
    EXPECT_EQ(world.workbooks[QStringLiteral("Book1")].size(), 2u);   // no second "KX"
}

TEST_F(LiveSheetTest, SheetThatCannotBeAddedLeavesLoggingOffSilently)
{
    world.canAddSheet = false;
    chooseWorkbook(TfExcel::NewWorkbook);
    controller->Button18Click(Channels({1}));
    EXPECT_FALSE(controller->ExcelLogging());
    EXPECT_EQ(button.text(), QStringLiteral("Excel"));
    EXPECT_TRUE(prompts().shown.isEmpty());
    EXPECT_FALSE(world.log.join(QLatin1Char(',')).contains(QStringLiteral("cell")));   // no headers
}

// The button pressed again while a start waits in its dialogs is ignored.
TEST_F(LiveSheetTest, PressDuringStartIsIgnored)
{
    prompts().addDialog([this](QDialog &) {
        controller->Button18Click(Channels({1}));
        return int(TfExcel::NewWorkbook);
    });
    controller->Button18Click(Channels({1}));
    EXPECT_EQ(prompts().dialogsShown.size(), 1);
    EXPECT_EQ(world.log.count(QStringLiteral("attach")), 1);
    EXPECT_TRUE(controller->ExcelLogging());
}

TEST_F(LiveSheetTest, DestroyingTheControllerDisconnects)
{
    chooseWorkbook(TfExcel::NewWorkbook);
    controller->Button18Click(Channels({1}));
    controller.reset();
    EXPECT_EQ(world.disconnects, 1);
    EXPECT_EQ(world.backendsMade, 1);
}

TEST(LiveSheetDialogs, ExcelDialogButtonsEndWithTheirResults)
{
    TfExcel dialog;
    EXPECT_FALSE(dialog.CheckBox1->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
    const std::vector<std::pair<QPushButton *, int>> buttons = {
        {dialog.BitBtn1, 6}, {dialog.BitBtn2, 7}, {dialog.BitBtn3, 8}, {dialog.BitBtn4, 2}};
    for (auto [b, result] : buttons) {
        dialog.setResult(0);
        b->click();
        EXPECT_EQ(dialog.result(), result) << b->text().toStdString();
    }
    EXPECT_EQ(dialog.BitBtn1->text(), QString::fromUtf8("Založit &nový sešit"));
    EXPECT_EQ(dialog.BitBtn2->text(), QString::fromUtf8("Použít &aktuální sešit"));
    EXPECT_EQ(dialog.BitBtn3->text(), QString::fromUtf8("Otevřít z &disku"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Excel"));
}

TEST(LiveSheetDialogs, FileNameIsKeptInTheSettingsOnOkOnly)
{
    const QString section = QStringLiteral("Files"), key = QStringLiteral("ExWorkbook");
    ProgramSettings().remove(section + QStringLiteral("/") + key);
    {
        TfJmenoSoub dialog;
        EXPECT_TRUE(dialog.Edit1->text().isEmpty());   // no default
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Jméno souboru"));
        dialog.Edit1->setText(QStringLiteral("/tmp/a.xls"));
        dialog.BitBtn2->click();   // Storno
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(ReadSettingString(section, key, QStringLiteral("none")) == QStringLiteral("none"));
    {
        TfJmenoSoub dialog;
        dialog.Edit1->setText(QStringLiteral("/tmp/b.xls"));
        dialog.BitBtn1->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(ReadSettingString(section, key, QString()), QStringLiteral("/tmp/b.xls"));
    TfJmenoSoub again;
    EXPECT_EQ(again.Edit1->text(), QStringLiteral("/tmp/b.xls"));

    // "Procházet": the chosen file goes into the edit; a cancelled browse leaves it.
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("sesit.xls"));
    QFile(chosen).open(QIODevice::WriteOnly);
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("OpenDialog1"));
        return int(QDialog::Rejected);
    });
    again.Button1Click();
    EXPECT_EQ(again.Edit1->text(), QStringLiteral("/tmp/b.xls"));
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &fd = dynamic_cast<QFileDialog &>(d);
        EXPECT_EQ(fd.nameFilters(), QStringList(QString::fromUtf8("Sešit Excel (*.xls)")));
        fd.setDirectory(dir.path());
        fd.selectFile(chosen);
        return int(QDialog::Accepted);
    });
    again.Button1Click();
    EXPECT_EQ(QFileInfo(again.Edit1->text()).fileName(), QStringLiteral("sesit.xls"));
}

// ---------------------------------------------------------------- the Calc backend

QString SystemPython()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
}

QString HelperPath()
{
    const QString built = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../bin/kx234-livesheet.py"));
    if (QFileInfo::exists(built))
        return QFileInfo(built).absoluteFilePath();
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../views/livesheet/kx234-livesheet.py"));
}

// Stand-in helpers: the backend must take only a well-formed reply to its own request as success.
TEST(CalcSheetBackend, RepliesAreReadDefensively)
{
    if (SystemPython().isEmpty())
        GTEST_SKIP() << "no python3";
    QTemporaryDir dir;
    struct Case {
        const char *what;
        const char *script;   // reads the request, answers on stdout
        bool attached;
    };
    const Case cases[] = {
        {"well-formed", "import sys,json\nr=json.loads(sys.stdin.readline())\nprint(json.dumps({'id':r['id'],'ok':True}),flush=True)\nsys.stdin.read()\n", true},
        {"refused", "import sys,json\nr=json.loads(sys.stdin.readline())\nprint(json.dumps({'id':r['id'],'ok':False,'error':'no-uno'}),flush=True)\n", false},
        {"garbage", "import sys\nsys.stdin.readline()\nprint('}{ not json', flush=True)\nsys.stdin.read()\n", false},
        {"over-long line", "import sys,json\nr=json.loads(sys.stdin.readline())\nsys.stdout.write(json.dumps({'id':r['id'],'ok':True,'pad':'x'*200000})+'\\n')\nsys.stdout.flush()\nsys.stdin.read()\n", false},
        {"other id", "import sys,json\nr=json.loads(sys.stdin.readline())\nprint(json.dumps({'id':r['id']+7,'ok':True}),flush=True)\n", false},
        {"ok as text", "import sys,json\nr=json.loads(sys.stdin.readline())\nprint(json.dumps({'id':r['id'],'ok':'true'}),flush=True)\n", false},
        {"array", "import sys\nsys.stdin.readline()\nprint('[1,2]',flush=True)\nsys.stdin.read()\n", false},
        {"exits at once", "pass\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("helper.py"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.script);
        f.close();
        CalcSheetBackend::Options o;
        o.helper = path;
        o.attachTimeoutMs = 2000;   // a silent helper would fail after this plus the margin
        CalcSheetBackend backend(o);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(backend.attachOrStart(), c.attached);
        EXPECT_LT(t.elapsed(), 5000);
        backend.setCellNumber(QStringLiteral("B1"), 1);   // never blocks, whatever the helper did
        backend.disconnect();
    }
    CalcSheetBackend::Options missing;
    missing.helper = dir.filePath(QStringLiteral("none.py"));
    EXPECT_FALSE(CalcSheetBackend(missing).attachOrStart());
}

// A file that is not there is refused before Calc is asked (Calc would wait on a prompt of its own
// behind the display); an existing one goes to the helper as a file URL.
TEST(CalcSheetBackend, OpeningMissingFileFailsWithoutAskingCalc)
{
    if (SystemPython().isEmpty())
        GTEST_SKIP() << "no python3";
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("requests.log"));
    const QString helper = dir.filePath(QStringLiteral("helper.py"));
    QFile f(helper);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("import sys,json\n"
                           "for line in sys.stdin:\n"
                           "    r=json.loads(line)\n"
                           "    open(%1,'a').write(r['op']+' '+r.get('url','')+'\\n')\n"
                           "    print(json.dumps({'id':r['id'],'ok':True}),flush=True)\n")
                .arg(QStringLiteral("'") + log + QStringLiteral("'"))
                .toUtf8());
    f.close();
    const QString existing = dir.filePath(QStringLiteral("sešit 1.xls"));
    QFile book(existing);
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.close();

    CalcSheetBackend::Options o;
    o.helper = helper;
    CalcSheetBackend backend(o);
    ASSERT_TRUE(backend.attachOrStart());
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(backend.openWorkbook(dir.filePath(QStringLiteral("none.xls"))));
    EXPECT_FALSE(backend.openWorkbook(dir.path()));   // a folder is no workbook
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_TRUE(backend.openWorkbook(existing));
    backend.disconnect();

    QFile requests(log);
    ASSERT_TRUE(requests.open(QIODevice::ReadOnly));
    const QStringList ops = QString::fromUtf8(requests.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList expected{QStringLiteral("attach "),
                               QStringLiteral("open ") + QUrl::fromLocalFile(existing).toString(QUrl::FullyEncoded),
                               QStringLiteral("disconnect ")};
    EXPECT_EQ(ops, expected);
}

// The real helper on an interpreter that cannot import uno: the program is "not present".
TEST(CalcSheetBackend, HelperWithoutUnoMeansNotPresent)
{
    if (SystemPython().isEmpty())
        GTEST_SKIP() << "no python3";
    QTemporaryDir dir;
    const QString wrapper = dir.filePath(QStringLiteral("python-without-site"));
    QFile f(wrapper);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nexec %1 -S \"$@\"\n").arg(SystemPython()).toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    CalcSheetBackend::Options o;
    o.helper = HelperPath();
    o.python = wrapper;
    o.pipeName = QStringLiteral("kx234_test_nouno_%1").arg(qint64(getpid()));
    QWidget window;
    QPushButton button;
    LiveSheetController controller(&button, &window, [&] { return std::make_unique<CalcSheetBackend>(o); });
    controller.Button18Click(Channels({1}));
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().shown[0].text, NotPresent);
    EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());
}

bool CalcAvailable()
{
    if (SystemPython().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        return false;
    return QProcess::execute(SystemPython(), {QStringLiteral("-I"), QStringLiteral("-c"), QStringLiteral("import uno")}) == 0;
}

// A real Calc without windows on a pipe of this test process and a profile of its own.
CalcSheetBackend::Options RealCalcOptions(const QString &pipePrefix, const QTemporaryDir &profile)
{
    CalcSheetBackend::Options o;
    o.helper = HelperPath();
    o.headless = true;
    o.pipeName = QStringLiteral("%1_%2").arg(pipePrefix).arg(qint64(getpid()));
    o.profileDir = profile.path();
    o.attachTimeoutMs = 40000;
    return o;
}

int RunningInGroup(qint64 group);

// The office's pipes of this account in /tmp (where the office makes them, whatever TMPDIR says)
// on which nothing listens.
QStringList deadOfficePipes()
{
    QStringList dead;
    const QDir tmp(QStringLiteral("/tmp"));
    for (const QString &name : tmp.entryList({QStringLiteral("OSL_PIPE_%1_*").arg(::getuid())}, QDir::System)) {
        const QByteArray path = QFile::encodeName(tmp.filePath(name));
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof address.sun_path)
            continue;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            && errno == ECONNREFUSED)
            dead << tmp.filePath(name);
        if (fd >= 0)
            ::close(fd);
    }
    return dead;
}

// Ends the Calc a test started, whatever the test's outcome, with the pipes that Calc, killed,
// cannot remove itself.
struct KillOffice {
    qint64 &pid;
    const QStringList before = deadOfficePipes();
    ~KillOffice()
    {
        if (pid <= 0)
            return;
        ::kill(pid_t(-pid), SIGKILL);   // the helper starts Calc in a process group of its own
        QElapsedTimer t;
        t.start();
        while (RunningInGroup(pid) > 0 && t.elapsed() < 10000)
            QThread::msleep(20);
        for (const QString &pipe : deadOfficePipes())
            if (!before.contains(pipe))
                QFile::remove(pipe);
    }
};

// A real Calc without windows: a new workbook gets the sheet "KX" with the headers, readings land
// as numbers and "Error"; a second start on the same workbook takes the sheet as it is.
TEST(CalcSheetBackend, RealCalcFillsTheSheet)
{
    if (!CalcAvailable())
        GTEST_SKIP() << "LibreOffice Calc or the python3 uno module is not installed";
    QTemporaryDir profile;
    const CalcSheetBackend::Options o = RealCalcOptions(QStringLiteral("kx234_test"), profile);
    qint64 officePid = 0;
    KillOffice killOffice{officePid};

    CalcSheetBackend *calc = nullptr;
    QWidget window;
    QPushButton button;
    auto factory = [&] {
        auto b = std::make_unique<CalcSheetBackend>(o);
        calc = b.get();
        return std::unique_ptr<LiveSheetBackend>(std::move(b));
    };
    LiveSheetChannels channels = Channels({1, 5, 6, 1});
    channels[0].name = QString::fromUtf8("Teplota =A1");   // a literal text, not a formula
    channels[0].unit = QString::fromUtf8("°C");

    QElapsedTimer total;
    total.start();
    auto controller = std::make_unique<LiveSheetController>(&button, &window, factory);
    DefaultTestPrompter().addDialog([](QDialog &) { return int(TfExcel::NewWorkbook); });
    controller->Button18Click(channels);
    ASSERT_NE(calc, nullptr);
    officePid = calc->startedOfficePid();
    ASSERT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
    ASSERT_TRUE(controller->ExcelLogging());
    EXPECT_EQ(button.text(), QStringLiteral("Stop Excel"));

    controller->WriteExcelValue(0, 0, 21.25);
    controller->WriteExcelValue(2, 0, 1234);
    controller->WriteExcelValue(3, 4, 0);

    auto text = [&](const char *cell) { return calc->readCell(QString::fromLatin1(cell)).value(QStringLiteral("text")).toString(); };
    auto type = [&](const char *cell) { return calc->readCell(QString::fromLatin1(cell)).value(QStringLiteral("type")).toString(); };
    EXPECT_EQ(text("A1"), QString::fromUtf8("Teplota =A1"));
    EXPECT_EQ(type("A1"), QStringLiteral("TEXT"));
    EXPECT_EQ(text("C1"), QString::fromUtf8("°C"));
    EXPECT_EQ(text("A2"), QStringLiteral("Kanal 2"));
    EXPECT_EQ(type("C2"), QStringLiteral("EMPTY"));   // on/off input: no unit
    EXPECT_EQ(text("C3"), QStringLiteral("u3"));
    const QJsonObject b1 = calc->readCell(QStringLiteral("B1"));
    EXPECT_EQ(b1.value(QStringLiteral("type")).toString(), QStringLiteral("VALUE"));
    EXPECT_DOUBLE_EQ(b1.value(QStringLiteral("value")).toDouble(), 21.25);
    EXPECT_DOUBLE_EQ(calc->readCell(QStringLiteral("B3")).value(QStringLiteral("value")).toDouble(), 1234);
    EXPECT_EQ(text("B4"), QStringLiteral("Error"));
    EXPECT_EQ(type("B4"), QStringLiteral("TEXT"));

    // A cell write and a read behind it: the round trip through the helper and Calc.
    QElapsedTimer rt;
    rt.start();
    const int rounds = 20;
    for (int i = 0; i < rounds; ++i) {
        controller->WriteExcelValue(0, 0, i);
        calc->readCell(QStringLiteral("B1"));
    }
    std::printf("[ figure ] cell write + read back round trip: %.2f ms\n", double(rt.elapsed()) / rounds);

    // Stop, then start again on the active workbook: the sheet is reused without new headers.
    controller->Button18Click(channels);
    EXPECT_FALSE(controller->ExcelLogging());
    channels[0].name = QStringLiteral("changed");
    DefaultTestPrompter().addDialog([](QDialog &) { return int(TfExcel::ActiveWorkbook); });
    controller->Button18Click(channels);
    ASSERT_NE(calc, nullptr);
    ASSERT_TRUE(controller->ExcelLogging()) << DefaultTestPrompter().lastText().toStdString();
    controller->WriteExcelValue(0, 0, 99.5);
    EXPECT_EQ(text("A1"), QString::fromUtf8("Teplota =A1"));
    EXPECT_DOUBLE_EQ(calc->readCell(QStringLiteral("B1")).value(QStringLiteral("value")).toDouble(), 99.5);

    // A file Calc would ask about (the text import's options) fails at once: no prompt of Calc's
    // waits unseen behind the display. The sheet in use stays.
    QTemporaryDir files;
    const QString textFile = files.filePath(QStringLiteral("text.xls"));
    QFile tf(textFile);
    ASSERT_TRUE(tf.open(QIODevice::WriteOnly));
    tf.write("a;b\n1;2\n");
    tf.close();
    QElapsedTimer prompt;
    prompt.start();
    EXPECT_FALSE(calc->openWorkbook(textFile));
    EXPECT_LT(prompt.elapsed(), 10000);
    controller->WriteExcelValue(0, 0, 7.5);
    EXPECT_DOUBLE_EQ(calc->readCell(QStringLiteral("B1")).value(QStringLiteral("value")).toDouble(), 7.5);

    // Calc closed while logging: writes neither block nor stop the logging; a wait fails at once.
    EXPECT_TRUE(calc->terminateOffice());
    QElapsedTimer gone;
    gone.start();
    for (int i = 0; i < 16; ++i)
        controller->WriteExcelValue(i, 0, i);
    EXPECT_TRUE(controller->ExcelLogging());
    EXPECT_TRUE(calc->readCell(QStringLiteral("B1")).isEmpty());
    controller.reset();
    EXPECT_LT(gone.elapsed(), 5000);
    EXPECT_LT(total.elapsed(), 60000);
}

bool UnoAvailable()
{
    return !SystemPython().isEmpty()
           && QProcess::execute(SystemPython(), {QStringLiteral("-I"), QStringLiteral("-c"), QStringLiteral("import uno")}) == 0;
}

// A Calc without windows (the window-less office packages: no window-system plug-in beside the
// program) is not started for the visible spreadsheet: the program is "not present". An office with
// such a plug-in is started. A stand-in soffice records whether it was.
TEST(CalcSheetBackend, AWindowLessCalcIsNotPresent)
{
    if (!UnoAvailable())
        GTEST_SKIP() << "the python3 uno module is not installed";
    for (const bool withPlugin : {false, true}) {
        SCOPED_TRACE(withPlugin ? "window plug-in" : "no window plug-in");
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("started"));
        QFile soffice(dir.filePath(QStringLiteral("soffice")));
        ASSERT_TRUE(soffice.open(QIODevice::WriteOnly));
        soffice.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8());
        soffice.close();
        soffice.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (withPlugin) {
            QFile plugin(dir.filePath(QStringLiteral("libvclplug_genlo.so")));
            ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
        struct PathBack {
            QByteArray path;
            ~PathBack() { qputenv("PATH", path); }
        } pathBack{path};

        CalcSheetBackend::Options o;
        o.helper = HelperPath();
        o.pipeName = QStringLiteral("kx234_test_nogui_%1").arg(qint64(getpid()));
        o.attachTimeoutMs = 1500;
        QWidget window;
        QPushButton button;
        DefaultTestPrompter().clear();
        LiveSheetController controller(&button, &window, [&] { return std::make_unique<CalcSheetBackend>(o); });
        controller.Button18Click(Channels({1}));
        ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
        EXPECT_EQ(DefaultTestPrompter().shown[0].text, NotPresent);
        EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());
        EXPECT_EQ(QFileInfo::exists(marker), withPlugin);
    }
}

// Processes of a process group that are still running (not zombies).
int RunningInGroup(qint64 group)
{
    int running = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid pgrp ...: the fields after the last ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLongLong() == group && fields[0] != "Z")
            ++running;
    }
    return running;
}

// A Calc the program started that took no workbook (the first dialog cancelled, or a file that
// could not be opened) does not run on without a window once the display is done with it.
TEST(CalcSheetBackend, ACalcThatTookNoWorkbookIsClosed)
{
    if (!CalcAvailable())
        GTEST_SKIP() << "LibreOffice Calc or the python3 uno module is not installed";
    for (const bool storno : {true, false}) {
        SCOPED_TRACE(storno ? "Storno" : "a file that cannot be opened");
        QTemporaryDir profile;
        const CalcSheetBackend::Options o = RealCalcOptions(QStringLiteral("kx234_test_release"), profile);
        qint64 officePid = 0;
        KillOffice killOffice{officePid};

        CalcSheetBackend *calc = nullptr;
        QWidget window;
        QPushButton button;
        DefaultTestPrompter().clear();
        auto controller = std::make_unique<LiveSheetController>(&button, &window, [&] {
            auto b = std::make_unique<CalcSheetBackend>(o);
            calc = b.get();
            return std::unique_ptr<LiveSheetBackend>(std::move(b));
        });
        DefaultTestPrompter().addDialog([&](QDialog &) {
            officePid = calc ? calc->startedOfficePid() : 0;
            EXPECT_GT(RunningInGroup(officePid), 0);   // Calc runs while the choice is made
            return int(storno ? TfExcel::Storno : TfExcel::OpenFromDisk);
        });
        if (!storno)
            DefaultTestPrompter().addDialog([&](QDialog &d) {
                auto &dialog = dynamic_cast<TfJmenoSoub &>(d);
                dialog.Edit1->setText(profile.filePath(QStringLiteral("chybi.xls")));
                return int(QDialog::Accepted);
            });
        controller->Button18Click(Channels({1}));
        ASSERT_GT(officePid, 0);
        EXPECT_FALSE(controller->ExcelLogging());
        if (!storno) {
            EXPECT_EQ(DefaultTestPrompter().lastText(), OpenFileFailed);
        }
        controller.reset();
        QElapsedTimer t;
        t.start();
        while (RunningInGroup(officePid) > 0 && t.elapsed() < 10000)
            QThread::msleep(100);
        EXPECT_EQ(RunningInGroup(officePid), 0);
    }
}

} // namespace
