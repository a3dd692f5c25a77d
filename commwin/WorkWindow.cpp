/*
 * Builds the shared work window and ties its visibility to the main window's commands. Only a
 * hidden-to-shown change clears the stop flag, calls the showing hook, centres the window and
 * greys the commands. Hiding always hands the commands back, and the destructor does the same when
 * they are still greyed. The Stop button only sets a flag, which callers poll.
 */
#include "commwin/WorkWindow.h"

#include "core/AppEnv.h"
#include "core/MainControls.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TWorkWindow::TWorkWindow(const QString &objectName, const QString &gaugeName, int minimumWidth, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(objectName);
    setModal(false);

    Label1 = new QLabel(Res("Probíhá načítání souboru z disku!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);

    Gauge = new QProgressBar(this);
    Gauge->setObjectName(gaugeName);
    Gauge->setRange(0, 100);
    Gauge->setValue(0);

    BitBtn1 = new QPushButton(Res("&Zastavit"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter does not press Stop by accident.
    BitBtn1->setAutoDefault(false);
    BitBtn1->hide();
    connect(BitBtn1, &QPushButton::clicked, this, &TWorkWindow::BitBtn1Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    body = new QVBoxLayout(this);
    body->addWidget(Label1);
    body->addWidget(Gauge);
    body->addLayout(buttons);
    setMinimumWidth(minimumWidth);
}

TWorkWindow::~TWorkWindow()
{
    if (controlsGreyed)
        EnableMainControls(true);
}

void TWorkWindow::addBelowGauge(QLayout *rows)
{
    // The rows go right after the gauge, so they always sit above the Stop button's row.
    body->insertLayout(body->indexOf(Gauge) + 1, rows);
}

void TWorkWindow::DisableMainControls()
{
    // The flag makes repeated calls grey the commands only once per showing.
    if (!controlsGreyed) {
        controlsGreyed = true;
        EnableMainControls(false);
    }
}

void TWorkWindow::BitBtn1Click()
{
    StopRequested = true;
}

// Esc reaches reject, which does nothing here, so the key cannot close the window.
void TWorkWindow::reject()
{
}

void TWorkWindow::closeEvent(QCloseEvent *event)
{
    // The close box and any other close request are refused.
    event->ignore();
}

void TWorkWindow::setVisible(bool visible)
{
    if (visible) {
        // A show call on a window that is already visible skips the reset, the centring and the
        // greying, and only passes on to the base.
        if (!isVisible()) {
            StopRequested = false;
            showing();
            adjustSize();   // centred at the size it is shown with, also before its first showing
            if (QScreen *screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
            DisableMainControls();
        }
        QDialog::setVisible(true);
    } else {
        QDialog::setVisible(false);
        // The flag is cleared and the commands are enabled even when this window never greyed
        // them.
        controlsGreyed = false;
        hidden();
        EnableMainControls(true);
    }
}
