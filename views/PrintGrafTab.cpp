/*
 * Builds the print command's graph-or-table question as a small modal dialog and runs it through
 * the prompter. Its two buttons end it with GraphResult or TableResult, and closing it any other
 * way leaves a rejected code.
 */
#include "views/PrintGrafTab.h"

#include "core/AppEnv.h"
#include "core/Prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfPrintGrafTab::TfPrintGrafTab(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fPrintGrafTab"));
    setWindowTitle(Res("Výběr pro tisk"));
    auto *main = new QVBoxLayout(this);
    Label1 = new QLabel(Res("Chcete tisknout graf nebo tabulku?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    main->addWidget(Label1);
    BitBtn1 = new QPushButton(Res("&Graf"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Res("&Tabulka"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    main->addLayout(buttons);
    // Wide enough for the caption in the title bar, not only for the question.
    setMinimumWidth(320);
    // done() is called with the class constants rather than accept(), so the caller can tell the
    // two answers apart by the exec result. "&Graf" is the default button, so Enter picks the
    // graph.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(GraphResult); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(TableResult); });
}

int AskPrintGraphOrTable(QWidget *parent)
{
    TfPrintGrafTab dialog(parent);
    return Prompts().execDialog(dialog);
}
