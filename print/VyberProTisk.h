#pragma once
// "Výběr hodnot pro tisk a export": the channels and the period of the opened measured data that
// the protocol printout and the dBase export use. OK writes the period into the data module's date
// range (filters of DATA and DataBin on) and the choice into the TISK flags of kanalys.

#include <QDialog>

class QListWidget;
class QPushButton;
class TypedDateTimeEdit;

class TfVyberProTisk : public QDialog {
    Q_OBJECT
public:
    explicit TfVyberProTisk(QWidget *parent = nullptr);

    // The lists hold every measured channel (true) or the measured analog channels only.
    bool IncludeBinary = true;
    // Set by OK: chosen channels that are not on/off channels, and the on/off ones.
    int ChosenAnalogCount = 0;
    int ChosenBinaryCount = 0;

    QListWidget *ListBox1 = nullptr;   // "Kanály, které se nebudou tisknout"
    QListWidget *ListBox2 = nullptr;   // "Kanály vybrané pro tisk"
    QPushButton *AddBut = nullptr, *AddAllBut = nullptr, *RemoveBut = nullptr, *RemoveAllBut = nullptr;
    TypedDateTimeEdit *DateEdit1 = nullptr;   // start
    TypedDateTimeEdit *MaskEdit1 = nullptr;
    TypedDateTimeEdit *DateEdit2 = nullptr;   // end
    TypedDateTimeEdit *MaskEdit2 = nullptr;
    QPushButton *OkBut = nullptr;      // "OK"
    QPushButton *CancelBut = nullptr;  // "Storno"

    // Fills the lists and the period from the data module (runs when the dialog is shown).
    void FormShow();
    void AddButClick();
    void AddAllButClick();
    void RemoveButClick();
    void RemoveAllButClick();
    // Takes the typed period; a refused text or an end before the start keeps the dialog open.
    void OkButClick();
    void CancelButClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    static void moveSelected(QListWidget *from, QListWidget *to);
    static void moveAll(QListWidget *from, QListWidget *to);
    bool shown = false;
};
