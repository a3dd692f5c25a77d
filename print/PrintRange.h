#pragma once
// "Print range": all pages or pages from..to, printed on the printer or into a PDF file. Without
// a printer the PDF file is the only target. OK refuses a range whose "to" is below its "from"
// and a PDF target without a file name, and leaves the dialog open.

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TfPrintRange : public QDialog {
    Q_OBJECT
public:
    // printerName: the current printer; hasPrinter false offers the PDF file only.
    TfPrintRange(const QString &printerName, bool hasPrinter, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;             // the printer's name
    QRadioButton *RadioAll = nullptr;     // "&all"
    QRadioButton *RadioPages = nullptr;   // "&pages"
    QSpinBox *sOd = nullptr;              // from
    QSpinBox *sDo = nullptr;              // to
    QRadioButton *RadioPrinter = nullptr; // "P&rinter"
    QRadioButton *RadioPdf = nullptr;     // "PDF &file"
    QLineEdit *PdfFile = nullptr;
    QPushButton *PdfBrowse = nullptr;     // "..." chooses the file
    QPushButton *OkBut = nullptr;         // "OK"
    QPushButton *CancelBut = nullptr;     // "&Cancel"

    bool AllPages() const;
    bool ToPdf() const;
    // The PDF file as entered, ".pdf" added when it has no suffix.
    QString PdfFileName() const;

    void OkButClick();
    void PdfBrowseClick();

private:
    void updateControls();
};
