#include "views/Excel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TfExcel::TfExcel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fExcel"));
    setWindowTitle(QStringLiteral("Excel"));
    auto *layout = new QVBoxLayout(this);
    auto addButton = [&](const char *name, const char *caption, int result) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(220);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        layout->addWidget(b);
        return b;
    };
    BitBtn1 = addButton("BitBtn1", "Založit &nový sešit", NewWorkbook);
    BitBtn2 = addButton("BitBtn2", "Použít &aktuální sešit", ActiveWorkbook);
    BitBtn3 = addButton("BitBtn3", "Otevřít z &disku", OpenFromDisk);
    layout->addSpacing(8);
    BitBtn4 = addButton("BitBtn4", "Storno", Storno);
    CheckBox1 = new QCheckBox(QString::fromUtf8("Řádkový výpis"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(false);
    CheckBox1->hide();
    layout->addWidget(CheckBox1);
    BitBtn1->setDefault(true);
    setFixedSize(sizeHint());
}
