/*
 * Builds the workbook-choice dialog for the live spreadsheet: each button closes the dialog
 * through done() with its own result code, so the caller reads the choice from the exec() result.
 * The row-listing check box is created unchecked and hidden, and the dialog size is fixed to its
 * layout's size hint.
 */
#include "views/Excel.h"

#include "core/AppEnv.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TfExcel::TfExcel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fExcel"));
    setWindowTitle(Res("Excel"));
    auto *layout = new QVBoxLayout(this);
    // Every button created here ends the dialog with the result captured by value, so the enum
    // values in the header are what exec() returns.
    auto addButton = [&](const char *name, const char *caption, int result) {
        auto *b = new QPushButton(Res(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Auto-default is off for every button, so Enter presses only BitBtn1, which is made the
        // default at the end.
        b->setAutoDefault(false);
        b->setMinimumWidth(220);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        layout->addWidget(b);
        return b;
    };
    BitBtn1 = addButton("BitBtn1", ResLater("Založit &nový sešit"), NewWorkbook);
    BitBtn2 = addButton("BitBtn2", ResLater("Použít &aktuální sešit"), ActiveWorkbook);
    BitBtn3 = addButton("BitBtn3", ResLater("Otevřít z &disku"), OpenFromDisk);
    layout->addSpacing(8);
    BitBtn4 = addButton("BitBtn4", ResLater("Storno"), Storno);
    CheckBox1 = new QCheckBox(Res("Řádkový výpis"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(false);
    CheckBox1->hide();
    layout->addWidget(CheckBox1);
    BitBtn1->setDefault(true);
    // Fixed after all buttons exist, so the hint covers the spacing and the widest caption.
    setFixedSize(sizeHint());
}
