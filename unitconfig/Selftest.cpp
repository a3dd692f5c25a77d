/*
 * Shows the three supply voltages the unit reports, read through the communication session on each
 * tick of a one-second timer while the dialog is visible. Timer1Timer stops the timer during a
 * reading and restarts it only if the dialog is still visible. A failed reading sets failed, shows
 * NotReadText in all labels and shows the error. From then on, ticks and showEvent no longer read
 * or restart.
 */
#include "unitconfig/Selftest.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/Routines.h"
#include "commwin/Komunikace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

const QString TfSelftest::NotReadText = QStringLiteral("--- V");

TfSelftest::TfSelftest(TfKomunikace &komunikace, QWidget *parent) : QDialog(parent), k(komunikace)
{
    setObjectName(QStringLiteral("fSelftest"));
    setWindowTitle(Res("Selftest"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(Res("Hodnoty napětí:"), this), 0, 0, 1, 2);
    // Each row names its caption and the member that receives the created value label, so one loop
    // builds all three lines.
    const struct {
        const char *caption;
        QLabel **label;
        const char *name;
    } rows[] = {{"Ucc:", &Label5, "Label5"}, {"Uneg:", &Label6, "Label6"}, {"Ubat:", &Label7, "Label7"}};
    QFont mono = font();
    mono.setFamily(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    // Voltage rows start at grid row 1, under the heading that spans both columns.
    int r = 1;
    for (const auto &row : rows) {
        grid->addWidget(new QLabel(Res(row.caption), this), r, 0);
        *row.label = new QLabel(this);
        (*row.label)->setObjectName(QLatin1String(row.name));
        (*row.label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*row.label)->setFont(mono);
        (*row.label)->setMinimumWidth(70);
        grid->addWidget(*row.label, r, 1);
        ++r;
    }

    BitBtn1 = new QPushButton(Res("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfSelftest::Timer1Timer);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

QStringList TfSelftest::VoltageTexts(int supply, int negative, int battery)
{
    // Ucc is shown as given, with no decimals. Uneg is divided by -10 and Ubat by 10: negative 120
    // becomes -12.0 and battery 36 becomes 3.6 before formatting.
    return {FloatToStrWD(3, 0, supply) + QStringLiteral(" V"), FloatToStrWD(3, 1, negative / -10.0) + QStringLiteral(" V"),
            FloatToStrWD(3, 1, battery / 10.0) + QStringLiteral(" V")};
}

void TfSelftest::SetValues(int supply, int negative, int battery)
{
    const QStringList texts = VoltageTexts(supply, negative, battery);
    Label5->setText(texts[0]);
    Label6->setText(texts[1]);
    Label7->setText(texts[2]);
}

void TfSelftest::ReadValues()
{
    int supply = 0, negative = 0, battery = 0;
    // Any failure, whether a thrown error or an invalid answer, first marks the labels as not
    // read, then goes on to the caller.
    try {
        if (!k.session().ReadSelfTest(supply, negative, battery))
            throw EKxError(Res("Ústředna odpověděla na selftest neplatnými hodnotami."));
    } catch (...) {
        ShowNotRead();
        throw;
    }
    SetValues(supply, negative, battery);
}

void TfSelftest::ShowNotRead()
{
    for (QLabel *label : {Label5, Label6, Label7})
        label->setText(NotReadText);
}

void TfSelftest::Timer1Timer()
{
    // A reading still waits (this tick came from its event processing), or the communication
    // object is at work for someone else: this tick is skipped.
    if (failed || k.Busy || k.session().Waiting())
        return;
    // The timer is stopped during the reading so no further tick starts it again. It restarts only
    // if the dialog is still visible, so a dialog closed during the reading stays idle.
    Timer1->stop();
    try {
        ReadValues();
    } catch (const std::exception &e) {
        failed = true;
        Prompts().message(PromptKind::Error, Res("Chyba"), ExceptionText(e), PbOk, this);
        return;
    }
    if (isVisible())
        Timer1->start();
}

void TfSelftest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After a failure, reopening the dialog does not restart the readings.
    if (!failed)
        Timer1->start();
}

void TfSelftest::hideEvent(QHideEvent *event)
{
    // The timer stops before the hide, so no tick reads while the dialog is hidden.
    Timer1->stop();
    QDialog::hideEvent(event);
}
