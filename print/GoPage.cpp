/*
 * Asks for a page number of at least 1. OK is the default button, so Enter also goes through
 * accept, which closes the dialog only when TypedField::commitAll takes every typed field; Cancel
 * rejects. When shown, the number box gets the focus with its text selected.
 */
#include "print/GoPage.h"

#include "widgets/TypedField.h"
#include "widgets/WholeNumberBox.h"
#include "core/AppEnv.h"
#include "core/CaptionWidth.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TGoPageForm::TGoPageForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("GoPageForm"));
    setWindowTitle(Res("Go to Page Number"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    PageNum = new WholeNumberBox(this);
    PageNum->setObjectName(QStringLiteral("PageNum"));
    PageNum->setFieldCaption(Res("Číslo strany"));
    PageNum->setMinimum(1);
    OkBut = new QPushButton(Res("OK"), this);
    OkBut->setObjectName(QStringLiteral("OkBut"));
    OkBut->setDefault(true);
    CancelBut = new QPushButton(Res("&Cancel"), this);
    CancelBut->setObjectName(QStringLiteral("CancelBut"));
    connect(OkBut, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBut, &QPushButton::clicked, this, &QDialog::reject);
    MarkCancelButton(CancelBut);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBut);
    buttons->addWidget(CancelBut);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageNum);
    layout->addLayout(buttons);
    // The minimum width is the larger of what the layout needs and the width CaptionFitWidth gives
    // for the window title.
    setMinimumWidth(std::max(minimumSizeHint().width(), CaptionFitWidth(windowTitle())));
}

void TGoPageForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PageNum->setFocus();
    PageNum->selectAll();
}

void TGoPageForm::accept()
{
    if (TypedField::commitAll(this))
        QDialog::accept();
}
