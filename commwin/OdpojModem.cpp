// The idle countdown window of the modem line.

#include "commwin/OdpojModem.h"

#include "core/AppEnv.h"
#include "core/Errors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

// The window is kept above other windows. Its countdown timer is created stopped, and only
// showEvent starts it.
TfOdpojModem::TfOdpojModem(int tickMs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fOdpojModem"));
    setWindowTitle(Res("Odpojení modemu"));

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto *label1 = new QLabel(Res("Doba nečinnosti modemu přesáhla nastavenou hodnotu."), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto *label2 = new QLabel(Res("Spojení bude ukončeno za "), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("15"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto *label4 = new QLabel(Res("sekund."), this);
    label4->setObjectName(QStringLiteral("Label4"));
    auto *ok = new QPushButton(Res("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *keep = new QPushButton(Res("Neukončovat!"), this);
    keep->setObjectName(QStringLiteral("BitBtn2"));
    // OK and the automatic end both accept, while Neukončovat! rejects, so the caller tells ending
    // from keeping the line by the dialog's result.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(keep, &QPushButton::clicked, this, &QDialog::reject);

    auto *countdown = new QHBoxLayout;
    countdown->addWidget(label2);
    countdown->addWidget(Label3);
    countdown->addWidget(label4);
    countdown->addStretch();
    auto *texts = new QVBoxLayout;
    texts->addWidget(label1);
    texts->addLayout(countdown);
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(texts);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(keep);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setInterval(tickMs);
    connect(Timer1, &QTimer::timeout, this, [this] { GuardedCall([this] { Timer1Timer(); }); });
}

// Every showing beeps, resets the count to 15 and restarts the timer, so showing the window again
// starts a full countdown.
void TfOdpojModem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QApplication::beep();
    Countdown = 15;
    Label3->setText(QStringLiteral("15"));
    Timer1->start();
}

void TfOdpojModem::Timer1Timer()
{
    // The count is lowered before the test. From 15, the fifteenth tick reaches 0, so with tickMs
    // 1000 the dialog accepts 15 s after being shown. The label shows 14 down to 1 on the way.
    --Countdown;
    if (Countdown <= 0) {
        // The timer is stopped before accept so that no further tick runs on the closed dialog.
        Timer1->stop();
        accept();
        return;
    }
    // Padded to two characters, so 9 becomes " 9" and the label keeps the width it had for 10 and
    // above.
    Label3->setText(QString::number(Countdown).rightJustified(2));
}

