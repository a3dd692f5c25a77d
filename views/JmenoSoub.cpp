/*
 * Dialog that edits one workbook path. The constructor fills the edit from the Files/ExWorkbook
 * setting, and Procházet can replace it from an open-file dialog. OK writes the edit back to the
 * setting and accepts, while Storno rejects without writing.
 */
#include "views/JmenoSoub.h"

#include "core/AppEnv.h"
#include "core/Prompts.h"
#include "widgets/FileDialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfJmenoSoub::TfJmenoSoub(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fJmenoSoub"));
    setWindowTitle(Res("Jméno souboru"));
    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(Res("Jméno souboru:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(360);
    Label1->setBuddy(Edit1);
    Button1 = new QPushButton(Res("Procházet"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Only OK is the default button, so Enter in the edit confirms rather than browsing.
    Button1->setAutoDefault(false);
    BitBtn1 = new QPushButton(Res("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Res("&Storno"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Edit1, 1, 0);
    grid->addWidget(Button1, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // The edit is empty when the setting is absent.
    Edit1->setText(ReadSettingString(QStringLiteral("Files"), QStringLiteral("ExWorkbook"), QString()));

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfJmenoSoub::Button1Click()
{
    FileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(Res("Sešit Excel (*.xls)"));
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    const QFileInfo current(Edit1->text().trimmed());
    // The browser starts in the folder of the typed name when that folder exists. An empty edit
    // leaves the dialog's own starting folder.
    if (!Edit1->text().trimmed().isEmpty() && current.absoluteDir().exists())
        dialog.setDirectory(current.absolutePath());
    if (Prompts().execDialog(dialog) != QDialog::Accepted)
        return;
    // Cancelling, or an accept with no file, leaves the edit as it was.
    const QString chosen = dialog.selectedFiles().value(0);
    if (!chosen.isEmpty())
        Edit1->setText(chosen);
}

void TfJmenoSoub::BitBtn1Click()
{
    // The text is stored as typed, untrimmed, and also when it is empty.
    WriteSettingString(QStringLiteral("Files"), QStringLiteral("ExWorkbook"), Edit1->text());
    accept();
}
