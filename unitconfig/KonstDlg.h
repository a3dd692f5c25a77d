#pragma once
// "Editor konstant": edits a constants database file record by record on the program's constants
// list - load, choose a record in the sorted list, change its fields, apply, add, delete, save.
//
// Each record control carries its field's Tag; leaving the control stores its value into the edit
// copy (texts filled with blanks to the field's length). The number controls are typed fields
// (TypedField): a refused number stays as typed, the edit copy keeps its value. Apply writes the edit copy back into the
// record last chosen in the list, and only when one is chosen.

#include "unitconfig/KonstRecord.h"

#include <QDialog>
#include <QVector>

class KonstList;
class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

class TfKonstDlg : public QDialog {
    Q_OBJECT
public:
    explicit TfKonstDlg(KonstList &konsts, QWidget *parent = nullptr);
    ~TfKonstDlg() override;

    void FormShow();
    void EnableFields(bool on);
    void ClearFields();
    void ShowRecord();
    // Loads `fileName` (the open dialog's choice) and lists it.
    void LoadFile(const QString &fileName);
    void bLoadClick();
    void bSaveClick();
    void lbSeznamClick();
    void bApplyClick();
    void bNewClick();
    void bDeleteClick();
    void rbTypClick();
    // Stores the value of the control with that Tag into the edit copy.
    void StoreField(int tag);

    const KonstRecord &editCopy() const { return edit; }
    int chosenIndex() const { return chosen; }
    // The file name the open and save dialogs share.
    QString fileName;

    QListWidget *lbSeznam = nullptr;
    QLabel *lSort = nullptr;
    QRadioButton *rbTyp = nullptr, *rbKod = nullptr;
    QSpinBox *eKodVstupu = nullptr;
    QPushButton *bLoad = nullptr, *bSave = nullptr, *bApply = nullptr, *bNew = nullptr, *bDelete = nullptr,
                *bExit = nullptr;
    QCheckBox *cbAutoKalibrace = nullptr;
    // Every record control and label (by Tag for the controls).
    QWidget *control(int tag) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class NumberField;
    struct FieldControl {
        int tag;
        QWidget *widget;
        QLabel *label;
    };
    void startIn(QFileDialog &dialog) const;
    void eKodVstupuChange(int value);
    // A whole-number control left: stored, the input code stepped first.
    void wholeLeft(int tag);
    // Moves value off codes that belong to a record of another type; returns the code accepted.
    int stepCode(int value, const QString &type);
    void relist();
    void listChanged();
    // The edit copy becomes what the cleared controls show.
    void blankEditCopy();
    // The number field with that Tag shows the edit copy's value.
    void showNumber(int tag);
    // The line of the record at row read from the record again.
    void showLine(int row);

    KonstList &konsts;
    KonstRecord edit;
    int chosen = -1;
    int lastCode = 0;
    QVector<FieldControl> fields;
    QVector<QWidget *> groups;
};
