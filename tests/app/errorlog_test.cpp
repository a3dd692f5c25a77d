// Error-log window over "ErrorLog.txt" and the about window.

#include "app/About.h"
#include "app/ErrorLog.h"
#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "tests/support/ScriptedPrompter.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// DataDir is redirected to a fresh temporary folder, so ErrorLogFilePath points inside it and the
// log starts absent. The trailing slash matches the form the unwritable-folder test also uses.
// TearDown frees the shared window and restores DataDir, so each test builds its own window.
class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedDataDir = DataDir;
        DataDir = dir.path() + QLatin1Char('/');
        DefaultTestPrompter().clear();
    }
    void TearDown() override
    {
        delete fErrLog;
        DataDir = savedDataDir;
    }
    // Writes raw bytes so that each test controls the encoding and the line ends. A failed ASSERT
    // leaves only this helper, not the test.
    void writeLog(const QByteArray &bytes)
    {
        QFile f(ErrorLogFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString savedDataDir;
};

// A missing file must give an empty, visible window without any prompt. The window stays on top
// and is not modal.
TEST_F(ErrorLogTest, MissingFileShowsAnEmptyLogWithoutError)
{
    ASSERT_FALSE(QFile::exists(ErrorLogFilePath()));
    ShowErrorLogWindow();
    ASSERT_NE(fErrLog, nullptr);
    EXPECT_TRUE(fErrLog->isVisible());
    EXPECT_TRUE(fErrLog->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    EXPECT_EQ(fErrLog->windowTitle(), QStringLiteral("Chybová hlášení"));
    EXPECT_TRUE(fErrLog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(fErrLog->isModal());
}

// The first line is written in UTF-8. The second is appended in Windows-1250, and both must
// decode. Showing the window again must reuse the same window and reread the file.
TEST_F(ErrorLogTest, ShowingAgainReadsTheFileAnew)
{
    const QString line1 = QStringLiteral("15.01.2024 10:00  Data z ústředny Kotelna na portu COM1 byla úspěšně přenesena.");
    writeLog(line1.toUtf8() + "\r\n");
    ShowErrorLogWindow();
    EXPECT_EQ(fErrLog->Memo1->toPlainText(), line1);

    // An older log in Windows-1250 still reads correctly.
    const QString line2 = QStringLiteral("Chyba při čtení dat z ústředny Sklad na adrese 3.");
    QFile f(ErrorLogFilePath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(UnicodeToCp1250(line2) + "\r\n");
    f.close();
    // Kept so that the second call can be checked to return the same window rather than a new one.
    TfErrLog *first = fErrLog;
    ShowErrorLogWindow();
    EXPECT_EQ(fErrLog, first);   // one window, reused
    EXPECT_TRUE(fErrLog->Memo1->toPlainText().endsWith(line2));
}

// A long log opens at its newest lines (the last ones), also when shown again after more results.
TEST_F(ErrorLogTest, ALongLogOpensAtItsNewestLines)
{
    QByteArray log;
    for (int i = 1; i <= 300; ++i)
        log += "Řádek " + QByteArray::number(i) + "\r\n";
    writeLog(log);
    for (const char *round : {"first showing", "shown again with a further line"}) {
        SCOPED_TRACE(round);
        if (fErrLog) {
            QFile f(ErrorLogFilePath());
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("Řádek 301\r\n");
        }
        ShowErrorLogWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fErrLog));
        // Gives the deferred layout and scrolling time to finish before the scroll bar is read.
        QTest::qWait(50);
        const QScrollBar *bar = fErrLog->Memo1->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), bar->maximum());
        // The last line is in view, the first is not.
        const QTextBlock last = fErrLog->Memo1->document()->lastBlock();
        const QRect view = fErrLog->Memo1->viewport()->rect();
        QTextCursor atLast(last);
        EXPECT_TRUE(view.contains(fErrLog->Memo1->cursorRect(atLast))) << last.text().toStdString();
        // The rectangle of a cursor at the document start lies outside the viewport, meaning the
        // first line has been scrolled away.
        EXPECT_FALSE(view.intersects(fErrLog->Memo1->cursorRect(QTextCursor(fErrLog->Memo1->document()))));
    }
}

// Shown again (by the next results, or after "Zavřít") the window stays where it was.
TEST_F(ErrorLogTest, ShownAgainItKeepsItsPlace)
{
    QWidget main;
    main.setGeometry(100, 100, 600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ShowErrorLogWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fErrLog));
    // Allows the window manager to finish placing the window before the reference geometry is
    // taken.
    QTest::qWait(200);
    const QRect place = fErrLog->geometry();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round == 2)
            fErrLog->Button1->click();
        ShowErrorLogWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fErrLog));
        QTest::qWait(200);
        EXPECT_EQ(fErrLog->geometry(), place);
    }
    delete fErrLog;
}

// Button2 empties the view and truncates the file to zero bytes, or creates it when it is missing,
// without any prompt. Button1 only hides the window, so the global pointer still refers to it.
TEST_F(ErrorLogTest, ClearEmptiesOrCreatesTheFileAndCloseHides)
{
    writeLog("line\n");
    ShowErrorLogWindow();
    fErrLog->Button2->click();
    EXPECT_TRUE(fErrLog->Memo1->toPlainText().isEmpty());
    ASSERT_TRUE(QFile::exists(ErrorLogFilePath()));
    EXPECT_EQ(QFileInfo(ErrorLogFilePath()).size(), 0);

    QFile::remove(ErrorLogFilePath());
    fErrLog->Button2->click();   // creates it
    EXPECT_TRUE(QFile::exists(ErrorLogFilePath()));
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());

    fErrLog->Button1->click();
    EXPECT_FALSE(fErrLog->isVisible());
    EXPECT_NE(fErrLog, nullptr);   // hidden, not freed
}

// With DataDir pointing to a folder that does not exist, clearing cannot create the file and must
// report exactly one error prompt.
TEST_F(ErrorLogTest, ClearThatCannotWriteReportsIt)
{
    DataDir = dir.filePath(QStringLiteral("no/such/folder/"));
    ShowErrorLogWindow();
    fErrLog->Button2->click();
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().shown.first().kind, PromptKind::Error);
}

// ExeDir is redirected to an empty folder, so there is no logo.bmp: the image is hidden and the
// maker's line shows, at a fixed 363 by 239 size. Each TfAbout is built in its own scope, so the
// second one is constructed after the logo file exists.
TEST(AboutWindow, VersionProductLineAndLogo)
{
    QTemporaryDir dir;
    const QString savedExeDir = ExeDir;
    ExeDir = dir.path() + QLatin1Char('/');
    {
        TfAbout about;
        EXPECT_EQ(about.windowTitle(), QStringLiteral("O programu ..."));
        EXPECT_EQ(about.Version->text(), QStringLiteral("Verze ") + QStringLiteral(KX_VERSION));
        EXPECT_FALSE(QStringLiteral(KX_VERSION).isEmpty());
        EXPECT_EQ(about.Label2->text(), SplashProductLine);
        EXPECT_FALSE(about.Label3->isHidden());
        EXPECT_TRUE(about.Image1->isHidden());
        EXPECT_EQ(about.size(), QSize(363, 239));
        EXPECT_EQ(about.BitBtn1->geometry().topLeft(), QPoint(144, 200));
    }
    // Any valid BMP will do; only whether the file exists and loads affects which widget shows.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(ExeDir + QStringLiteral("logo.bmp"), "BMP"));
    {
        TfAbout about;
        EXPECT_FALSE(about.Image1->isHidden());
        EXPECT_TRUE(about.Label3->isHidden());   // the logo replaces the maker's line
    }
    ExeDir = savedExeDir;
}

}   // namespace
