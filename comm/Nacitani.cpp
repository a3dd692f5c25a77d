/*
 * Builds the single loading window: a centred status label, a 0..100 progress bar and a Stop
 * button that starts hidden. CreateNacitani creates the window on demand and FreeNacitani deletes
 * it. Long work calls SetProgress to move the bar and run pending events, and CheckStop to raise
 * EUserInterrupt once the button has set StopRequested. Showing the window clears the flag,
 * centres it and greys the main window's commands; hiding or destroying it gives the commands
 * back.
 */
#include "comm/Nacitani.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/MainControls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QGuiApplication>

TfNacitani *fNacitani = nullptr;

TfNacitani::TfNacitani(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fNacitani"));
    setWindowTitle(QStringLiteral("   "));
    setModal(false);

    Label1 = new QLabel(Res("Probíhá načítání souboru z disku!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);

    progressbar1 = new QProgressBar(this);
    progressbar1->setObjectName(QStringLiteral("progressbar1"));
    progressbar1->setRange(0, 100);
    progressbar1->setValue(0);

    BitBtn1 = new QPushButton(Res("&Zastavit"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->hide();
    connect(BitBtn1, &QPushButton::clicked, this, &TfNacitani::BitBtn1Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(progressbar1);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

TfNacitani::~TfNacitani()
{
    // Gives the commands back when the window is destroyed while shown, for example by
    // FreeNacitani.
    if (controlsGreyed)
        EnableMainControls(true);
}

void TfNacitani::SetProgress(int percent)
{
    // Clamped, so SetProgress(150) shows 100 and SetProgress(-5) shows 0.
    progressbar1->setValue(qBound(0, percent, 100));
    // Anything thrown while events are handled is dropped here, so the caller learns of a stop
    // only through CheckStop.
    try {
        QCoreApplication::processEvents();
    } catch (...) {
    }
}

void TfNacitani::CheckStop() const
{
    if (StopRequested)
        throw EUserInterrupt();
}

void TfNacitani::BitBtn1Click()
{
    StopRequested = true;
}

// Left empty so Esc does not hide the window.
void TfNacitani::reject()
{
}

void TfNacitani::setVisible(bool visible)
{
    if (visible) {
        // Only the change from hidden to shown resets the flag and recentres, so a repeated show
        // during work keeps a pending stop.
        if (!isVisible()) {
            StopRequested = false;
            adjustSize();   // centred at the size it is shown with, also before its first showing
            if (QScreen *screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
            if (!controlsGreyed) {
                controlsGreyed = true;
                EnableMainControls(false);
            }
        }
        QDialog::setVisible(true);
    } else {
        QDialog::setVisible(false);
        // Runs even when the window was already hidden, so any hide enables the commands again.
        controlsGreyed = false;
        EnableMainControls(true);
    }
}

void TfNacitani::closeEvent(QCloseEvent *event)
{
    // Ignored, so the window manager cannot close the window while work runs.
    event->ignore();
}

TfNacitani *CreateNacitani()
{
    if (!fNacitani)
        fNacitani = new TfNacitani();
    return fNacitani;
}

void FreeNacitani()
{
    delete fNacitani;
    // Reset so that a later CreateNacitani builds a new window and does not return the deleted
    // one.
    fNacitani = nullptr;
}
