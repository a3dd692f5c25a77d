/*
 * A dialog that asks, for one channel, either for an input description (panel pZ) or for the top
 * of a range (panel pF). AskDescription and AskRangeTop preset their field and call prepare.
 * prepare shows the matching panel, clears cbForAll, sets the channel caption and resizes the
 * dialog. After exec, the caller reads ePopis or seMez and cbForAll.
 */
#include "unitconfig/ZarukaUpres.h"

#include "core/AppEnv.h"
#include "widgets/TypedField.h"
#include "widgets/WholeNumberBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfZarukaUpres::TfZarukaUpres(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fZarukaUpres"));
    setWindowTitle(Res("Upřesnění"));
    auto *top = new QVBoxLayout(this);
    lKanal = new QLabel(this);
    lKanal->setObjectName(QStringLiteral("lKanal"));
    QFont bold = lKanal->font();
    bold.setBold(true);
    lKanal->setFont(bold);
    top->addWidget(lKanal);

    pZ = new QWidget(this);
    pZ->setObjectName(QStringLiteral("pZ"));
    auto *z = new QVBoxLayout(pZ);
    z->setContentsMargins(0, 0, 0, 0);
    z->addWidget(new QLabel(Res("Zadejte popis vstupu :"), pZ));
    ePopis = new QLineEdit(pZ);
    ePopis->setObjectName(QStringLiteral("ePopis"));
    // A description is limited to 56 characters.
    ePopis->setMaxLength(56);
    z->addWidget(ePopis);
    top->addWidget(pZ);

    pF = new QWidget(this);
    pF->setObjectName(QStringLiteral("pF"));
    auto *f = new QVBoxLayout(pF);
    f->setContentsMargins(0, 0, 0, 0);
    f->addWidget(new QLabel(Res("Zadejte horní hranici rozsahu"), pF));
    seMez = new WholeNumberBox(pF);
    seMez->setObjectName(QStringLiteral("seMez"));
    seMez->setFieldCaption(Res("Horní hranice rozsahu"));
    // The range top is a whole number from 0 to 99999.
    seMez->setRange(0, 99999);
    f->addWidget(seMez);
    top->addWidget(pF);

    cbForAll = new QCheckBox(Res("Použít pro všechny následující vstupy stejného typu"), this);
    cbForAll->setObjectName(QStringLiteral("cbForAll"));
    top->addWidget(cbForAll);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(Res("Použít"), this);
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(Res("Storno"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    // A number typed but not yet taken is taken first; a refused one keeps the question open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (TypedField::commitAll(this))
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    MarkCancelButton(cancel);
    // A fresh dialog is already in a consistent state, as the description question for channel 0,
    // before any Ask call.
    prepare(0, true);
}

void TfZarukaUpres::prepare(int channel, bool description)
{
    // Exactly one of the two panels is visible at a time.
    pZ->setVisible(description);
    pF->setVisible(!description);
    // "For all" is cleared on every question, so a previous answer never carries over.
    cbForAll->setChecked(false);
    lKanal->setText(QStringLiteral("%1 %2").arg(Res("Kanál")).arg(channel));
    // adjustSize after switching panels lets the dialog shrink to the panel now visible.
    adjustSize();
}

void TfZarukaUpres::AskDescription(int channel)
{
    // The description edit is preset on each call, so text typed for a previous channel is
    // replaced.
    ePopis->setText(QStringLiteral("0 ... 1  [V]"));
    prepare(channel, true);
}

void TfZarukaUpres::AskRangeTop(int channel)
{
    // The range top is preset to 1000 on each call.
    seMez->setValue(1000);
    prepare(channel, false);
}
