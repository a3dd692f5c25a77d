#pragma once
// "Print range": all pages or pages from..to, printed on the printer or into a PDF file. Without
// a printer the PDF file is the only target. OK refuses a range whose "to" is below its "from"
// and leaves the dialog open.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class WholeNumberBox;

class TfPrintRange : public QDialog {
    Q_OBJECT
public:
    // printerName: the current printer; hasPrinter false offers the PDF file only.
    TfPrintRange(const QString &printerName, bool hasPrinter, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;             // the printer's name
    QRadioButton *RadioAll = nullptr;     // "&all"
    QRadioButton *RadioPages = nullptr;   // "&pages"
    WholeNumberBox *sOd = nullptr;        // from
    WholeNumberBox *sDo = nullptr;        // to
    QRadioButton *RadioPrinter = nullptr; // "P&rinter"
    QRadioButton *RadioPdf = nullptr;     // "PDF &file"
    QPushButton *OkBut = nullptr;         // "OK"
    QPushButton *CancelBut = nullptr;     // "&Cancel"

    bool AllPages() const;
    bool ToPdf() const;

    void OkButClick();

private:
    void updateControls();
};

// Asks for the name of the PDF file to print into, offering offered (else DocumentsDir/KX234.pdf);
// the name chosen gets ".pdf" (WithPdfSuffix). Empty when the question is cancelled.
QString AskPdfFileName(QWidget *parent = nullptr, const QString &offered = QString());
// The name with ".pdf" added unless it already ends with it in any case ("Protokol č.1" gives
// "Protokol č.1.pdf", "Zprava.PDF" stays); surrounding blanks dropped, an empty name stays empty.
QString WithPdfSuffix(const QString &name);
