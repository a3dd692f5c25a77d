// The preview window: navigation, layout at each zoom, the zoom and hand tools, painting, and the
// print-range and go-to-page dialogs it opens.
#include "widgets/WholeNumberBox.h"
#include "print/GoPage.h"
#include "print/PagePaintBox.h"
#include "print/PreviewForm.h"
#include "print/PrintRange.h"
#include "tests/print/PrintFixture.h"
#include "tests/support/ScriptedPrompter.h"

#include "core/AppEnv.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Fixture for the preview tests. It opens a preview over a recorded document at a fixed window
// size and 100 pixels per inch, sends clicks straight to a widget, and reads the enabled state of
// every navigation control as one string.
class PreviewTest : public PrintFixture {
protected:
    // A preview shown at a fixed size, with scales at 100 pixels per inch.
    std::unique_ptr<TPreviewForm> open(int pages, QSize size = QSize(700, 600))
    {
        // The pages are recorded before the form is created, so the form opens over that many
        // pages.
        record(pages);
        auto form = engine->CreatePreviewForm();
        // Clearing the window state before the resize keeps the form unmaximized. The viewport
        // sizes the layout tests read then come from the 700 x 600 window.
        form->setWindowState(Qt::WindowNoState);
        form->resize(size);
        form->show();
        // Show and resize take effect before the dpi is fixed. Every pixel size expected below
        // assumes 100 pixels per inch, e.g. a width of 8.5 inches is 850 pixels at 100 %.
        QApplication::processEvents();
        form->SetScreenDpi(100);
        return form;
    }

    static void click(QWidget *w, const QPoint &pos, Qt::MouseButton button)
    {
        // The press lists the button as held and the release lists no button, as a real click
        // would. Both go to the widget through sendEvent, not through the window system.
        QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), button, button, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

    static QString navState(const TPreviewForm &f)
    {
        QString s;
        // One character per control, '1' enabled and '0' disabled, in the order Prev, Next, First,
        // PrevSpeed, NextSpeed, Last, PageNum. For example, "0100111" means only the three
        // backward controls are off.
        for (QWidget *w : {static_cast<QWidget *>(f.PrevPageBut), static_cast<QWidget *>(f.NextPageBut),
                           static_cast<QWidget *>(f.FirstPageSpeed), static_cast<QWidget *>(f.PrevPageSpeed),
                           static_cast<QWidget *>(f.NextPageSpeed), static_cast<QWidget *>(f.LastPageSpeed),
                           static_cast<QWidget *>(f.PageNumSpeed)})
            s += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
};

TEST_F(PreviewTest, NavigationFollowsThePageAndItsCount)
{
    auto f = open(3);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Náhled tisku"));
    EXPECT_EQ(f->CurPageLabel->text(), QStringLiteral("Strana 1 z 3"));
    EXPECT_EQ(navState(*f), QStringLiteral("0100111"));
    // CurrentPage counts from zero while the label counts from one, so one step forward gives
    // CurrentPage 1 and "Strana 2 z 3".
    f->NextPageBut->click();
    EXPECT_EQ(f->CurrentPage(), 1);
    EXPECT_EQ(f->CurPageLabel->text(), QStringLiteral("Strana 2 z 3"));
    EXPECT_EQ(navState(*f), QStringLiteral("1111111"));
    f->LastPageSpeed->click();
    EXPECT_EQ(f->CurPageLabel->text(), QStringLiteral("Strana 3 z 3"));
    // On the last page the forward controls (Next, NextSpeed, Last) are off and everything else is
    // on.
    EXPECT_EQ(navState(*f), QStringLiteral("1011001"));
    f->PrevPageSpeed->click();
    EXPECT_EQ(f->CurrentPage(), 1);
    f->FirstPageSpeed->click();
    EXPECT_EQ(f->CurrentPage(), 0);
    // The paint box shows the same page index as the form.
    EXPECT_EQ(f->PB1->PageIndex(), 0);

    // Go to page: limited to 1..count, preset with the current page.
    DefaultTestPrompter().addDialog([](QDialog &d) {
        auto &g = dynamic_cast<TGoPageForm &>(d);
        EXPECT_EQ(g.windowTitle(), QStringLiteral("Go to Page Number"));
        EXPECT_EQ(g.PageNum->minimum(), 1);
        EXPECT_EQ(g.PageNum->maximum(), 3);
        EXPECT_EQ(g.PageNum->value(), 1);
        // A page beyond the last is refused, naming the field in Czech.
        g.PageNum->findChild<QLineEdit *>()->setText(QStringLiteral("9"));
        // accept() with an out-of-range text does not close the dialog. The scripted prompter
        // keeps the refusal message for the check below.
        g.accept();
        EXPECT_NE(g.result(), QDialog::Accepted);
        EXPECT_EQ(DefaultTestPrompter().lastText(),
                  QStringLiteral("Hodnotu '9' nelze použít: pole „Číslo strany“ přijímá celé číslo od 1 do 3."));
        // After the refusal the script sets a valid value and reports Accepted, so the form moves
        // to page 3, index 2.
        g.PageNum->setValue(3);
        return int(QDialog::Accepted);
    });
    // The queued script runs when this click opens the go-to-page dialog.
    f->PageNumSpeed->click();
    EXPECT_EQ(f->CurrentPage(), 2);
    EXPECT_EQ(navState(*f), QStringLiteral("1011001"));
    // A rejected dialog leaves the page where it was, even though its field was set to 1.
    DefaultTestPrompter().addDialog([](QDialog &d) {
        dynamic_cast<TGoPageForm &>(d).PageNum->setValue(1);
        return int(QDialog::Rejected);
    });
    f->PageNumSpeed->click();
    EXPECT_EQ(f->CurrentPage(), 2);

    struct Case {
        int pages;
        const char *label;
    };
    // With one page every control is off. With zero pages the label still reads page 1 and every
    // control is off too.
    for (const Case &c : {Case{1, "Strana 1 z 1"}, Case{0, "Strana 1 z 0"}}) {
        auto g = open(c.pages);
        EXPECT_EQ(g->CurPageLabel->text(), QLatin1String(c.label));
        EXPECT_EQ(navState(*g), QStringLiteral("0000000"));
    }
}

TEST_F(PreviewTest, LayoutScalesCentresAndLabelsThePage)
{
    auto f = open(2);
    const QSize client = f->ScrollBox1->viewport()->size();
    // Whole page: the height fits the client height less 20 (US Letter is 11 inches high).
    EXPECT_EQ(f->ZoomBox->currentIndex(), 0);
    EXPECT_TRUE(f->FitPageBut->isChecked());
    EXPECT_FALSE(f->FitWidthBut->isChecked());
    // Whole-page scale is the viewport height less 20, over 100 pixels per inch times 11 inches.
    // For example, a 620-pixel viewport gives 600 / 1100 ≈ 0.545, and a panel int(100 * 0.545 *
    // 8.5) = 463 pixels wide.
    double scale = (client.height() - 20) / 100.0 / 11.0;
    EXPECT_DOUBLE_EQ(f->CustomScale(), scale);
    EXPECT_EQ(f->PagePanel->height(), int(100 * scale * 11));
    EXPECT_EQ(f->PagePanel->width(), int(100 * scale * 8.5));
    // The container is one pixel smaller than the viewport, and the page is centred in it with
    // integer halves of both sizes.
    EXPECT_EQ(f->ContainPanel->height(), client.height() - 1);
    EXPECT_EQ(f->PagePanel->y(), (client.height() - 1) / 2 - f->PagePanel->height() / 2);
    EXPECT_EQ(f->PagePanel->x(), (client.width() - 1) / 2 - f->PagePanel->width() / 2);
    EXPECT_EQ(f->ZoomLabel->text(), QStringLiteral("%1%").arg(qRound(scale * 100)));

    // "Volitelně" right after keeps the whole-page scale.
    f->ZoomBox->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(f->CustomScale(), scale);
    EXPECT_FALSE(f->FitPageBut->isChecked());

    // Fixed 100 %: 850 x 1100 pixels, larger than the client, so at 10,10 with scroll bars.
    f->ZoomBox->setCurrentIndex(6);
    EXPECT_EQ(f->PagePanel->geometry(), QRect(10, 10, 850, 1100));
    EXPECT_EQ(f->ContainPanel->size(), QSize(870, 1120));
    EXPECT_EQ(f->ZoomLabel->text(), QStringLiteral("100%"));
    EXPECT_GT(f->ScrollBox1->verticalScrollBar()->maximum(), 0);

    // Page width, measured with the scroll bars the first pass left.
    f->FitWidthBut->click();
    // Index 1 is the page-width entry, which checks FitWidthBut. The expected scale uses the
    // viewport width read after the layout, e.g. a 660-pixel viewport gives 640 / 850 ≈ 0.753.
    EXPECT_EQ(f->ZoomBox->currentIndex(), 1);
    EXPECT_TRUE(f->FitWidthBut->isChecked());
    const int clientW = f->ScrollBox1->viewport()->width();
    EXPECT_DOUBLE_EQ(f->CustomScale(), (clientW - 20) / 100.0 / 8.5);
    EXPECT_EQ(f->PagePanel->width(), int(100 * f->CustomScale() * 8.5));

    // Resizing in the whole-page view recomputes the scale.
    f->FitPageBut->click();
    const double before = f->CustomScale();
    // In whole-page mode a taller window is enough to recompute the scale; no button click is
    // needed.
    f->resize(700, 800);
    QApplication::processEvents();
    EXPECT_GT(f->CustomScale(), before);
    EXPECT_DOUBLE_EQ(f->CustomScale(), (f->ScrollBox1->viewport()->height() - 20) / 100.0 / 11.0);
}

TEST_F(PreviewTest, TheZoomToolScalesByHalfAndCentresTheClickedPoint)
{
    auto f = open(1);
    f->ZoomBox->setCurrentIndex(6);   // 100 %
    QScrollBar *h = f->ScrollBox1->horizontalScrollBar();
    QScrollBar *v = f->ScrollBox1->verticalScrollBar();
    const QPoint at(425, 550);        // the middle of the page
    // A left click with the zoom tool multiplies the scale by 1.5 and switches the zoom box to its
    // custom entry.
    click(f->PB1, at, Qt::LeftButton);
    EXPECT_EQ(f->ZoomBox->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(f->CustomScale(), 1.5);
    EXPECT_EQ(f->PagePanel->width(), 1275);
    const double relX = 425.0 / 850, relY = 550.0 / 1100;
    // The clicked point keeps its relative place and is brought to the middle of the scroll box.
    // Half of the 1275-pixel width is 637, so the bar sits at 637 less half the box width.
    EXPECT_EQ(h->value(), int(1275 * relX) - f->ScrollBox1->width() / 2);
    EXPECT_EQ(v->value(), int(1650 * relY) - f->ScrollBox1->height() / 2);
    // A second left click gives 1.5 * 1.5 = 2.25, and a right click divides by 1.5 back to 1.5.
    click(f->PB1, QPoint(100, 100), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(f->CustomScale(), 2.25);
    click(f->PB1, QPoint(100, 100), Qt::RightButton);
    EXPECT_DOUBLE_EQ(f->CustomScale(), 1.5);
    EXPECT_EQ(f->ZoomLabel->text(), QStringLiteral("150%"));

    // The scale stays within limits however often it is clicked.
    for (int i = 0; i < 40; ++i)
        click(f->PB1, QPoint(1, 1), Qt::RightButton);
    EXPECT_DOUBLE_EQ(f->CustomScale(), TPreviewForm::MinScale);

    // The hand tool drags the view and does not zoom.
    f->ZoomBox->setCurrentIndex(9);   // 200 %
    f->HandCursorBut->click();
    EXPECT_TRUE(f->HandCursorBut->isChecked());
    EXPECT_FALSE(f->ZoomCursorBut->isChecked());
    // Both bars start at 300 so a drag has room in both directions.
    h->setValue(300);
    v->setValue(300);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(500, 500), f->PB1->mapToGlobal(QPointF(500, 500)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f->PB1, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(440, 470), f->PB1->mapToGlobal(QPointF(440, 470)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // The view moves against the mouse. Going from 500,500 to 440,470 is 60 left and 30 up, so the
    // bars rise by 60 and 30 to 360 and 330.
    QApplication::sendEvent(f->PB1, &move);
    EXPECT_EQ(h->value(), 360);
    EXPECT_EQ(v->value(), 330);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(440, 470), f->PB1->mapToGlobal(QPointF(440, 470)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f->PB1, &release);
    // The same move sent after the release must change nothing, since the drag ended with the
    // release.
    QApplication::sendEvent(f->PB1, &move);
    EXPECT_EQ(h->value(), 360);        // no longer dragging
    // Dragging with the hand tool leaves the 200 % scale as it was.
    EXPECT_DOUBLE_EQ(f->CustomScale(), 2.0);
}

TEST_F(PreviewTest, ThePageIsPaintedToScaleAndHintsReachTheStatusLine)
{
    auto f = open(2);
    f->ZoomBox->setCurrentIndex(6);   // 100 %: an inch is 100 pixels of the box
    const QImage img = f->PB1->grab().toImage();
    ASSERT_EQ(img.width(), f->PB1->width());
    // Dark means a gray level below 64 out of 255.
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 64; };
    // At 100 % the test expects a dark square that covers 150,150 but reaches none of 50,50,
    // 210,150 or 150,210.
    EXPECT_TRUE(dark(150, 150));      // inside the inch square
    EXPECT_FALSE(dark(50, 50));
    EXPECT_FALSE(dark(210, 150));
    EXPECT_FALSE(dark(150, 210));
    // The 24-point page number: its ink is a third of an inch high at most, well over a tenth.
    int top = img.height(), bottom = -1;
    // Only this band of the box is scanned for the page number's ink. The highest and lowest dark
    // rows give its height: 24 points is 24/72 inch, about 33 pixels at 100 per inch, so the
    // height must stay under 34.
    for (int y = 380; y < 560; ++y)
        for (int x = 390; x < 800; ++x)
            if (dark(x, y)) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    EXPECT_GT(bottom - top, 12);
    EXPECT_LT(bottom - top, 34);

    // A status tip event carrying the box's own tip is sent to the box. The test expects that text
    // to arrive in the form's HintLabel.
    QStatusTipEvent tip(f->PB1->statusTip());
    QApplication::sendEvent(f->PB1, &tip);
    EXPECT_EQ(f->HintLabel->text(), QStringLiteral("Zobrazení aktuální stránky"));
}

TEST_F(PreviewTest, ThePrintRangeDialogChecksTheRangeAndPrintsTheChosenPages)
{
    auto f = open(4);
    QList<int> printed;
    // Each status call of type 1 is taken as one printed page. The pages are recorded zero-based.
    engine->OnStatus = [&](TPreviewPrinter &, const QString &, int page, int type) {
        if (type == 1)
            printed << page;
    };
    const QString file = path(QStringLiteral("range.pdf"));
    // The first scripted dialog is the range dialog. Without a printer it opens on PDF and all
    // pages, with both fields limited to 1..4.
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &r = dynamic_cast<TfPrintRange &>(d);
        EXPECT_EQ(r.windowTitle(), QStringLiteral("Print range"));
        // No printer here: the PDF file is the target.
        EXPECT_FALSE(r.RadioPrinter->isEnabled());
        EXPECT_TRUE(r.RadioPdf->isChecked());
        EXPECT_TRUE(r.RadioAll->isChecked());
        EXPECT_FALSE(r.sOd->isEnabled());
        EXPECT_EQ(r.sOd->value(), 1);
        EXPECT_EQ(r.sDo->value(), 4);
        EXPECT_EQ(r.sDo->maximum(), 4);
        EXPECT_EQ(r.sOd->minimum(), 1);
        r.RadioPages->setChecked(true);
        EXPECT_TRUE(r.sOd->isEnabled());
        // Letters in the "from" field make OK refuse with that field's name and range.
        r.sOd->findChild<QLineEdit *>()->setText(QStringLiteral("abc"));
        r.OkBut->click();
        EXPECT_NE(r.result(), QDialog::Accepted);
        EXPECT_EQ(DefaultTestPrompter().lastText(),
                  QStringLiteral("Hodnotu 'abc' nelze použít: pole „Od strany“ přijímá celé číslo od 1 do 4."));
        // From 3 to 2 is refused because the start is after the end. From 2 to 2 is then taken, so
        // exactly one page, index 1, is printed.
        r.sOd->setValue(3);
        r.sDo->setValue(2);
        r.OkBut->click();
        EXPECT_NE(r.result(), QDialog::Accepted);
        EXPECT_EQ(DefaultTestPrompter().lastText(), QStringLiteral("Hodnota \"Od\" nemůže být větší než hodnota \"Do\"!"));
        r.sOd->setValue(2);
        r.OkBut->click();
        EXPECT_EQ(r.result(), QDialog::Accepted);
        return r.result();
    });
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        // The second scripted dialog is the save dialog that follows an accepted range.
        dynamic_cast<QFileDialog &>(d).selectFile(path(QStringLiteral("range")));   // ".pdf" added
        return int(QDialog::Accepted);
    });
    f->PrintBut->click();
    // Both scripted dialogs must have been used up by the one click.
    EXPECT_EQ(DefaultTestPrompter().pendingDialogs(), 0);
    EXPECT_EQ(PdfPageCount(file), 1);
    EXPECT_EQ(printed, QList<int>{1});   // the second page
    printed.clear();

    // "all" disables the range again and prints every page.
    const QString all = path(QStringLiteral("all.pdf"));
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &r = dynamic_cast<TfPrintRange &>(d);
        // Checking pages and then all again disables the range fields, and pages 0 to 3 are all
        // printed.
        r.RadioPages->setChecked(true);
        r.RadioAll->setChecked(true);
        EXPECT_FALSE(r.sDo->isEnabled());
        r.OkBut->click();
        return r.result();
    });
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        dynamic_cast<QFileDialog &>(d).selectFile(all);
        return int(QDialog::Accepted);
    });
    // Print() on the engine goes through the same two dialogs as the print button, and true
    // reports a written file.
    EXPECT_TRUE(engine->Print());
    EXPECT_EQ(PdfPageCount(all), 4);
    EXPECT_EQ(printed, (QList<int>{0, 1, 2, 3}));

    // Cancel prints nothing.
    DefaultTestPrompter().addDialog([](QDialog &) { return int(QDialog::Rejected); });
    // With only a rejected range dialog queued, Print() returns false and no file dialog opens.
    EXPECT_FALSE(engine->Print());
}

TEST_F(PreviewTest, AFailingFileShowsTheErrorAndKeepsThePagesForAnotherTry)
{
    auto f = open(2);
    const QString bad = path(QStringLiteral("no-such-folder/x.pdf"));
    const QString good = path(QStringLiteral("second-try.pdf"));
    // Each target is printed through the same range and save scripts. The first target lies in a
    // folder that does not exist.
    for (const QString &target : {bad, good}) {
        DefaultTestPrompter().addDialog([&](QDialog &d) {
            auto &r = dynamic_cast<TfPrintRange &>(d);
            r.OkBut->click();
            return r.result();
        });
        DefaultTestPrompter().addDialog([&](QDialog &d) {
            dynamic_cast<QFileDialog &>(d).selectFile(target);
            return int(QDialog::Accepted);
        });
        f->PrintBut->click();
    }
    // Exactly two prompts are expected: an error naming the bad path, then the information for the
    // good one.
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 2);
    EXPECT_EQ(DefaultTestPrompter().shown[0].kind, PromptKind::Error);
    EXPECT_TRUE(DefaultTestPrompter().shown[0].text.contains(bad));
    EXPECT_EQ(DefaultTestPrompter().shown[1].kind, PromptKind::Information);   // where the second try went
    // The failed write keeps the recorded pages, so the second try still writes both of them and
    // the preview stays open.
    EXPECT_EQ(engine->GetPageCount(), 2);
    EXPECT_EQ(PdfPageCount(good), 2);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(PreviewTest, WithoutAPrinterThePdfsNameIsAskedForAndTheMessageNamesTheFile)
{
    // DocumentsDir is program-wide. The test points it at a fresh folder and puts the previous
    // value back at the end.
    const QString previousDocuments = DocumentsDir;
    DocumentsDir = path(QStringLiteral("Dokumenty")) + QLatin1Char('/');
    QDir().mkpath(DocumentsDir);
    // The save dialog is expected to preselect this name in the documents folder.
    const QString standard = DocumentsDir + QStringLiteral("KX234.pdf");
    auto f = open(3);
    auto range = [](QDialog &d) {
        auto &r = dynamic_cast<TfPrintRange &>(d);
        EXPECT_TRUE(r.RadioPdf->isChecked());
        r.OkBut->click();
        return r.result();
    };
    struct Case {
        QString chosen;    // the name the file question returns; empty: cancelled
        QString written;
    };
    const Case cases[] = {
        {QString(), QString()},                                                   // cancelled
        {QStringLiteral("="), standard},                                          // the name offered
        {path(QStringLiteral("jiny-nazev")), path(QStringLiteral("jiny-nazev.pdf"))},
        {path(QStringLiteral("Protokol č.1")), path(QStringLiteral("Protokol č.1.pdf"))},   // a dot, no .pdf
    };
    // Each case starts with an empty prompt log and without the standard file, so one case's file
    // cannot satisfy another case's check.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        DefaultTestPrompter().clear();
        QFile::remove(standard);
        DefaultTestPrompter().addDialog(range);
        DefaultTestPrompter().addDialog([&](QDialog &d) {
            auto &chooser = dynamic_cast<QFileDialog &>(d);
            EXPECT_EQ(chooser.objectName(), QStringLiteral("PdfSaveDialog"));
            EXPECT_EQ(chooser.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Uložit tisk do souboru PDF"));
            EXPECT_EQ(chooser.selectedFiles(), QStringList{standard});
            // An empty name rejects the dialog, "=" accepts the preselected name as it is, and any
            // other name is selected over it.
            if (c.chosen.isEmpty())
                return int(QDialog::Rejected);
            if (c.chosen != QStringLiteral("="))
                chooser.selectFile(c.chosen);
            return int(QDialog::Accepted);
        });
        // Print() returns true exactly when a file was written.
        EXPECT_EQ(engine->Print(), !c.written.isEmpty());
        EXPECT_EQ(DefaultTestPrompter().pendingDialogs(), 0);
        if (c.written.isEmpty()) {
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());   // nothing printed, nothing said
            EXPECT_FALSE(QFile::exists(standard));
            continue;
        }
        EXPECT_EQ(PdfPageCount(c.written), 3);
        ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
        EXPECT_EQ(DefaultTestPrompter().shown[0].kind, PromptKind::Information);
        // The one information message names the written file with native separators.
        EXPECT_EQ(DefaultTestPrompter().shown[0].text,
                  QStringLiteral("Tisk byl uložen do souboru %1.").arg(QDir::toNativeSeparators(c.written)));
    }
    DocumentsDir = previousDocuments;
}

TEST(PdfFileName, PdfIsAddedUnlessTheNameEndsWithIt)
{
    struct Case { const char *typed, *name; };
    const Case cases[] = {
        {"Protokol č.1", "Protokol č.1.pdf"},
        {"zprava", "zprava.pdf"},
        {"zprava.pdf", "zprava.pdf"},
        {"Zprava.PDF", "Zprava.PDF"},
        {"zprava.Pdf", "zprava.Pdf"},
        {"mereni.2024.03", "mereni.2024.03.pdf"},
        {"zprava.pdf.bak", "zprava.pdf.bak.pdf"},
        {"zprava.pd", "zprava.pd.pdf"},
        {"/tmp/v.1/zprava", "/tmp/v.1/zprava.pdf"},
        {"  zprava.pdf  ", "zprava.pdf"},
        {"", ""},
        {"   ", ""},
    };
    // The cases show the rules. Outer blanks are trimmed. A final ".pdf" in any letter case is
    // kept. Any other ending, dotted or not, gets ".pdf" appended. A blank name gives an empty
    // result.
    for (const Case &c : cases)
        EXPECT_EQ(WithPdfSuffix(QString::fromUtf8(c.typed)), QString::fromUtf8(c.name)) << c.typed;
}

// A name typed without ".pdf" gets it; a file already under that name is not replaced without asking
// (the file dialog asked only about the name as typed).
TEST(PdfFileName, AnExistingFileUnderTheNameWithPdfIsAskedAbout)
{
    QTemporaryDir dir;
    // The typed name has no ".pdf", and a file already exists under the name with it.
    const QString typed = dir.filePath(QStringLiteral("Protokol č.1"));
    const QString existing = typed + QStringLiteral(".pdf");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // choose builds a dialog script that selects the given name and accepts.
    const auto choose = [](const QString &name) {
        return [name](QDialog &d) {
            dynamic_cast<QFileDialog &>(d).selectFile(name);
            return int(QDialog::Accepted);
        };
    };
    ScriptedPrompter &p = DefaultTestPrompter();

    // No: the dialog comes back and another name is taken.
    p.clear();
    p.addDialog(choose(typed));
    // The queued answer goes to the overwrite question. No brings the file dialog back, and "jiny"
    // has no existing file, so "jiny.pdf" is returned without a second question.
    p.addAnswer(PbNo);
    p.addDialog(choose(dir.filePath(QStringLiteral("jiny"))));
    EXPECT_EQ(AskPdfFileName(nullptr, typed), dir.filePath(QStringLiteral("jiny.pdf")));
    ASSERT_EQ(p.shown.size(), 1);
    EXPECT_EQ(p.shown[0].kind, PromptKind::Confirmation);
    EXPECT_TRUE(p.shown[0].text.contains(QDir::toNativeSeparators(existing))) << p.shown[0].text.toStdString();
    EXPECT_EQ(p.pendingDialogs(), 0);

    // Yes: the existing file is the one written.
    p.clear();
    p.addDialog(choose(typed));
    // Yes returns the existing file's name, with the suffix that was added.
    p.addAnswer(PbYes);
    EXPECT_EQ(AskPdfFileName(nullptr, typed), existing);
    EXPECT_EQ(p.shown.size(), 1);

    // A new name is not asked about.
    p.clear();
    // ".1" is not ".pdf", so "novy.1" gets the suffix. No such file exists, so nothing is asked.
    p.addDialog(choose(dir.filePath(QStringLiteral("novy.1"))));
    EXPECT_EQ(AskPdfFileName(nullptr, typed), dir.filePath(QStringLiteral("novy.1.pdf")));
    EXPECT_TRUE(p.shown.isEmpty());
}

// Without a printer, what the printer set-up chose is what the next print uses: the paper of the
// pages, the orientation and the PDF file offered.
TEST_F(PreviewTest, WithoutAPrinterTheSetUpsPaperOrientationAndFileAreUsed)
{
    QPrinter setUp(QPrinter::HighResolution);
    setUp.setOutputFormat(QPrinter::PdfFormat);
    setUp.setPageSize(QPageSize(QPageSize::A5));
    setUp.setPageOrientation(QPageLayout::Landscape);
    setUp.setOutputFileName(path(QStringLiteral("Zkouška č.2")));
    // The set-up passes its orientation and output file to the engine, and the file name gets
    // ".pdf".
    engine->TakePrinterSetUp(setUp);
    EXPECT_EQ(engine->Orientation, poLandscape);
    EXPECT_EQ(engine->SetUpPdfFile, path(QStringLiteral("Zkouška č.2.pdf")));

    auto f = open(2);
    // A5 is 148 x 210 mm. Across at 300 dpi that is 210 / 25.4 * 300 ≈ 2480 by 148 / 25.4 * 300 ≈
    // 1748.
    EXPECT_EQ(QSize(engine->PageWidth(), engine->PageHeight()), QSize(2480, 1748));   // A5 across at 300 dpi
    DefaultTestPrompter().addDialog([](QDialog &d) {
        auto &r = dynamic_cast<TfPrintRange &>(d);
        r.OkBut->click();
        return r.result();
    });
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        // The save dialog preselects the set-up's file.
        EXPECT_EQ(dynamic_cast<QFileDialog &>(d).selectedFiles(), QStringList{path(QStringLiteral("Zkouška č.2.pdf"))});
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(engine->Print());
    EXPECT_EQ(PdfPageCount(path(QStringLiteral("Zkouška č.2.pdf"))), 2);
    // In PDF points, 210 mm is about 595 and 148 mm about 420.
    EXPECT_EQ(PdfPageSize(path(QStringLiteral("Zkouška č.2.pdf"))), QSize(595, 420));

    // A portrait set-up turns the pages back; the paper stays.
    setUp.setPageOrientation(QPageLayout::Portrait);
    engine->TakePrinterSetUp(setUp);
    // Pages are recorded again after the portrait set-up, so the new page keeps A5 with its sides
    // swapped.
    record(1);
    EXPECT_EQ(QSize(engine->PageWidth(), engine->PageHeight()), QSize(1748, 2480));
}

} // namespace

// The page number fields keep what is typed: a number outside 1..page count or not whole is
// refused with the range and OK leaves the dialog open; the go-to-page dialog shows its caption.
TEST(PageNumberFields, TypedPagesAreTakenOrRefused)
{
    struct Case { const char *typed; bool taken; int after; };
    // "5" is over the page count, "0" under 1, "2,5" not whole and "x" not a number. Each refused
    // text leaves the value at 1.
    const Case cases[] = {{"2", true, 2}, {"5", false, 1}, {"0", false, 1}, {"2,5", false, 1}, {"x", false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        DefaultTestPrompter().clear();
        TGoPageForm go;
        go.PageNum->setRange(1, 3);
        go.PageNum->setValue(1);
        // The range dialog is built with no printer name and no printer.
        TfPrintRange range(QString(), false);
        range.sOd->setRange(1, 3);
        range.sDo->setRange(1, 3);
        range.sOd->setValue(1);
        range.sDo->setValue(3);
        // Checking pages enables the "from" field that receives the typing.
        range.RadioPages->setChecked(true);
        const struct {
            QDialog *dialog;
            WholeNumberBox *field;
            QPushButton *ok;
        } fields[] = {{&go, go.PageNum, go.OkBut}, {&range, range.sOd, range.OkBut}};
        // The same text goes to both dialogs, so a refused text gives two messages.
        for (const auto &f : fields) {
            f.dialog->show();
            f.dialog->activateWindow();
            // Keystrokes reach the field only when its window is active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(f.dialog));
            f.field->setFocus();
            f.field->selectAll();
            QTest::keyClicks(f.field, QString::fromUtf8(c.typed));
            f.ok->click();
            EXPECT_EQ(f.field->value(), c.after);
            EXPECT_EQ(f.dialog->result() == QDialog::Accepted, c.taken);
            // A refused value keeps the dialog on screen; a taken one closes it.
            EXPECT_EQ(f.dialog->isVisible(), !c.taken);
            f.dialog->hide();
        }
        EXPECT_EQ(DefaultTestPrompter().shown.size(), c.taken ? 0 : 2);
        if (!c.taken) {
            EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("od 1 do 3")))
                << DefaultTestPrompter().lastText().toStdString();
        }
    }
    TGoPageForm go;
    go.show();
    // The go-to-page dialog must be wider than its caption's text.
    EXPECT_GT(go.width(), QFontMetrics(go.font()).horizontalAdvance(go.windowTitle()));
}

// The go-to-page dialog opens with its number selected: what is typed replaces it.
TEST(PageNumberFields, GoToPageOpensWithTheNumberSelected)
{
    DefaultTestPrompter().clear();
    TGoPageForm go;
    go.PageNum->setRange(1, 9);
    go.PageNum->setValue(1);
    go.show();
    go.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&go));
    // The keys go to whatever widget has focus. The test passes only if the dialog opens with its
    // number field focused and selected, so "5" replaces "1".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    go.OkBut->click();
    EXPECT_EQ(go.PageNum->value(), 5);
    EXPECT_EQ(go.result(), int(QDialog::Accepted));
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
}

// The print-range dialog's target choice speaks Czech; the captions of the range stay as they are.
TEST(PrintRangeDialog, TargetChoiceIsInCzech)
{
    for (bool hasPrinter : {false, true}) {
        TfPrintRange range(QStringLiteral("Laser 1"), hasPrinter);
        QStringList texts;
        // Group box titles come first, in findChildren order, and then the captions of the radio
        // buttons and the label.
        for (const QGroupBox *g : range.findChildren<QGroupBox *>())
            texts << g->title();
        texts << range.RadioPrinter->text() << range.Label1->text() << range.RadioPdf->text() << range.RadioAll->text()
              << range.RadioPages->text();
        // Label1 shows the printer's name, or a notice when there is no printer.
        const QString expected = hasPrinter ? QStringLiteral("Laser 1") : QStringLiteral("(není nainstalována žádná tiskárna)");
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Cíl tisku"), QStringLiteral("Range"), QStringLiteral("&Tiskárna"),
                                      expected, QStringLiteral("&Soubor PDF"), QStringLiteral("&all"),
                                      QStringLiteral("&pages")}));
        EXPECT_EQ(range.windowTitle(), QStringLiteral("Print range"));
    }
}
