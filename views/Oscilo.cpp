/*
 * Channel graph settings dialog with a shown flag, a second Y axis switch and a colour swatch. The
 * colour lives in the colour member, which SetShapeColor both stores and paints onto the swatch.
 * ShowChannelGraphSettings loads a channel into the dialog, runs it and copies the results back
 * only on accept. Clicks on the swatch or either colour label, and Space on the focused swatch,
 * open the colour dialog through the event filter.
 */
#include "views/Oscilo.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "views/ALed.h"
#include "widgets/ColorDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfOscilo::TfOscilo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fOscilo"));
    setWindowTitle(Res("Nastavení grafu"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label1);
    layout->addWidget(Label2);

    auto *grid = new QGridLayout;
    CheckBox1 = new QCheckBox(Res("Zobrazovat v grafu"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(Res("2. osa Y"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(40, 20);
    Shape1->setFrameShape(QFrame::Box);
    // The swatch shows its colour through the palette's Window role, which is painted only with
    // auto fill on.
    Shape1->setAutoFillBackground(true);
    Shape1->setCursor(Qt::PointingHandCursor);
    // The colour is chosen from the keyboard too: Tab to the swatch, Space opens the colours.
    Shape1->setFocusPolicy(Qt::StrongFocus);
    Shape1->setAccessibleName(Res("Barva ..."));
    Label3 = new QLabel(Res("Barva ..."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(Res("Barva ..."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    // The swatch and both labels route their events through eventFilter below.
    for (QWidget *w : {static_cast<QWidget *>(Shape1), static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4)})
        w->installEventFilter(this);
    grid->addWidget(CheckBox1, 0, 0, 1, 2);
    grid->addWidget(CheckBox2, 1, 0, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Shape1, 2, 1);
    grid->addWidget(Label4, 2, 2);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(Res("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Res("&Storno"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The swatch starts at colour 0 until ShowChannelGraphSettings sets the channel's colour.
    SetShapeColor(0);
}

void TfOscilo::SetShapeColor(TColor c)
{
    colour = c;
    QPalette pal = Shape1->palette();
    // colour keeps the TColor as given; only the palette gets the value converted by WinColor.
    pal.setColor(QPalette::Window, WinColor(c));
    Shape1->setPalette(pal);
}

void TfOscilo::ChooseColour()
{
    ColorDialog dialog(WinColor(colour), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    // Cancelling the colour dialog keeps the previous colour.
    if (Prompts().execDialog(dialog) == QDialog::Accepted)
        SetShapeColor(TColorOf(dialog.currentColor()));
}

bool TfOscilo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == Shape1 || watched == Label3 || watched == Label4)) {
        GuardedCall([this] { ChooseColour(); });
        // The release is consumed, so it goes no further to the watched widget.
        return true;
    }
    if (watched == Shape1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        GuardedCall([this] { ChooseColour(); });
        return true;
    }
    // The swatch with the focus is framed thicker.
    if (watched == Shape1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        Shape1->setLineWidth(event->type() == QEvent::FocusIn ? 3 : 1);
    // Focus changes and all other events go on to the base filter.
    return QDialog::eventFilter(watched, event);
}

bool ShowChannelGraphSettings(TfOscilo &dialog, int channel, const QString &name, bool &shown,
                              TColor &colour, bool &secondAxis)
{
    dialog.Label1->setText(Res("Kanál") + QLatin1Char(' ') + QString::number(channel));
    dialog.Label2->setText(name);
    dialog.CheckBox1->setChecked(shown);
    dialog.CheckBox2->setChecked(secondAxis);
    dialog.SetShapeColor(colour);
    // On cancel the caller's shown, colour and secondAxis stay untouched. The dialog can be
    // reused, so all its fields are set again before each run.
    if (Prompts().execDialog(dialog) != QDialog::Accepted)
        return false;
    shown = dialog.CheckBox1->isChecked();
    secondAxis = dialog.CheckBox2->isChecked();
    colour = dialog.ShapeColor();
    return true;
}
