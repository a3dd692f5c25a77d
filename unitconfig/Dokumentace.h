#pragma once
// "Dokumentace k VAz": the documentation sheet of the connected unit - model, serial number,
// memory, box, a note and its 16 inputs - rendered from the template "PrintCZ.pmk" or
// "PrintEN.pmk" on the print engine, previewed, optionally saved; before printing, a numbered dump
// of the unit's memories can be archived.

#include "print/TemplateRenderer.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class KonstList;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TPreviewPrinter;
class TfKomunikace;

class TfDokumentace : public QDialog {
    Q_OBJECT
public:
    TfDokumentace(TfKomunikace &komunikace, KonstList &konsts, TPreviewPrinter &engine, QWidget *parent = nullptr);
    ~TfDokumentace() override;

    QPlainTextEdit *rePoznamka = nullptr;   // "Poznámka :"
    QGroupBox *rgSkrin = nullptr;           // "Skříň"
    QButtonGroup *Skrin = nullptr;          // 0 "Malá (220 x 180 x 90)", 1 "Velká (250 x 320 x 110)"
    QCheckBox *cbEnglish = nullptr;         // "Anglicky"
    QCheckBox *cbArchiv = nullptr;          // "Archív"
    QPushButton *bOK = nullptr;
    QPushButton *bCancel = nullptr;

    // The box by unit type; in a translated build English ticked and hidden.
    void FormShow();
    // OK: reads the modules, asks what the constants leave open, archives the memories, records
    // the page, previews it and offers to save it. A failure of one step is reported at the end
    // (one message) and the later steps still run where they can; a failure to read the unit ends
    // the command with its error. A template that is missing or cannot be read is told first,
    // before the unit is read, and the dialog stays open.
    void bOKClick();

    // Records the documentation page on the engine: one page, the template drawn inside the
    // printable area less a margin of 0.1 of the engine's units. A missing template leaves the
    // page empty and raises EKxError, as does one that cannot be read (after the document ended).
    static void RecordPage(TPreviewPrinter &engine, const TemplateValues &values, const QString &templatePath);
    // Saves the first recorded page as a one-page PDF under the next numbered name of baseName
    // (".000", ".001", ...), creating its folder; returns the name. Raises EKxError on failure.
    static QString SavePage(TPreviewPrinter &engine, const QString &baseName);
    // The template of the language: beside the executable, else in the installed data folder;
    // when neither has it, the name beside the executable.
    static QString TemplatePath(bool english);
    // Raises EKxError when the template at path is missing, EFileError when it cannot be read.
    static void CheckTemplate(const QString &path);
    // The program's folder name + "/" beside the executable when that folder can be written,
    // else below DataDir.
    static QString OutputFolder(const QString &name);

    // The failures reported by the last OK.
    QStringList Failures;

private:
    TfKomunikace &k;
    KonstList &konsts;
    TPreviewPrinter &engine;
};
