/*
 * Implements the communication window that the session reports to. The constructor builds the
 * session from the program's arguments and adds hidden statistics labels below the gauge. It also
 * forwards the session's modem-connection signal. CreateKomunikace and FreeKomunikace manage the
 * single instance. The monitor methods show status, progress and packet counts, and run the
 * session's questions as modal dialogs through Prompts. TCommWindowScope shows the window with a
 * status for one operation and hides it again when the scope ends.
 */
#include "commwin/Komunikace.h"

#include "core/AppEnv.h"
#include "core/Prompts.h"
#include "commwin/LinkDialogs.h"
#include "commwin/OdpojModem.h"
#include "widgets/FileDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

// Null until CreateKomunikace and again after FreeKomunikace.
TfKomunikace *fKomunikace = nullptr;

// ---------------------------------------------------------------- creation

TfKomunikace::TfKomunikace(const QStringList &arguments, QWidget *parent)
    : TWorkWindow(QStringLiteral("fKomunikace"), QStringLiteral("Progressbar1"), 380, parent),
      sess(std::make_unique<UnitSession>(arguments, this))
{
    setWindowTitle(Res("Komunikace"));
    // Nothing the session reported while it started stays on the window.
    Label1->setText(Res("Probíhá načítání souboru z disku!"));
    Progressbar1->setValue(0);
    // The Stop button stays hidden until showStopButton or a stoppable TCommWindowScope shows it.
    BitBtn1->hide();

    // Each label is parented to the window and starts hidden; packetStats fills the values even
    // while they are hidden.
    auto makeLabel = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->hide();
        return l;
    };
    Label2 = makeLabel("Label2", Res("Počet paketů:"));
    Label3 = makeLabel("Label3", Res("Chybných paketů:"));
    Label4 = makeLabel("Label4", Res("Poslední chyba:"));
    Label5 = makeLabel("Label5", QString());
    Label6 = makeLabel("Label6", QString());
    Label7 = makeLabel("Label7", QString());
    // Captions go in column 0 and values in column 1, one row each for packet count, bad packets
    // and last error.
    auto *stats = new QGridLayout;
    stats->addWidget(Label2, 0, 0);
    stats->addWidget(Label5, 0, 1);
    stats->addWidget(Label3, 1, 0);
    stats->addWidget(Label6, 1, 1);
    stats->addWidget(Label4, 2, 0);
    stats->addWidget(Label7, 2, 1);
    addBelowGauge(stats);

    // Kept as a member and reused by chooseSaveFile, which sets its directory, filter and file
    // again on every call.
    SaveDialog1 = new FileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);

    // Callers connect to the window's signal, not to the session.
    connect(sess.get(), &UnitSession::modemConnectionChanged, this, &TfKomunikace::modemConnectionChanged);
    Busy = false;
    Progress = 0;
}

TfKomunikace::~TfKomunikace()
{
    // The session goes first, in the body, while the whole window still exists.
    sess.reset();
}

TfKomunikace *CreateKomunikace(const QStringList &arguments)
{
    // Only the first call creates the instance; later calls return it and ignore their arguments.
    if (!fKomunikace)
        fKomunikace = new TfKomunikace(arguments);
    return fKomunikace;
}

void FreeKomunikace()
{
    // Deleting null does nothing, so a second call is harmless.
    delete fKomunikace;
    fKomunikace = nullptr;
}

// ---------------------------------------------------------------- the monitor

void TfKomunikace::status(const QString &text)
{
    if (Label1)
        Label1->setText(text);
}

void TfKomunikace::progress(int percent)
{
    // The gauge is clamped but Progress keeps the raw value, e.g. 130 shows 100 while Progress
    // stays 130.
    if (Progressbar1)
        Progressbar1->setValue(qBound(0, percent, 100));
    Progress = percent;
}

void TfKomunikace::packetStats(const PacketStats &stats)
{
    // sess is built in the initializer list, before the body creates Label5, so statistics
    // reported while the session starts find null and are dropped.
    if (!Label5)
        return;
    Label5->setText(QString::number(stats.PacketCount));
    Label6->setText(QString::number(stats.BadPacketCount));
    // The last-error value shows StatusHistogram[0] only when there are bad packets; otherwise it
    // is blank.
    Label7->setText(stats.BadPacketCount != 0 ? QString::number(stats.StatusHistogram[0]) : QString());
}

void TfKomunikace::showWork()
{
    DisableMainControls();
    show();
}

void TfKomunikace::hideWork()
{
    hide();
}

void TfKomunikace::showStopButton(bool visible)
{
    if (BitBtn1)
        BitBtn1->setVisible(visible);
}

bool TfKomunikace::chooseUnit(UnitSession &)
{
    // The dialog works through this window, and so through its session, not through the session
    // passed in.
    TfVyberUstrednu choice(*this, this);
    return Prompts().execDialog(choice) == QDialog::Accepted;
}

bool TfKomunikace::chooseSaveFile(const QString &folder, const QString &proposedName, QString &chosen)
{
    SaveDialog1->setDirectory(folder);
    SaveDialog1->setNameFilter(Res("Data z měřicí ústředny") + QStringLiteral(" (*.kxr)"));
    SaveDialog1->setDefaultSuffix(QStringLiteral("kxr"));
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, true);   // the download asks itself
    SaveDialog1->selectFile(proposedName);
    if (Prompts().execDialog(*SaveDialog1) != QDialog::Accepted)
        return false;
    // value(0) gives an empty string when nothing was selected.
    chosen = SaveDialog1->selectedFiles().value(0);
    return true;
}

bool TfKomunikace::chooseConfigSaveFile(const QString &folder, const QString &proposedName, QString &chosen)
{
    // A fresh local dialog on each call, unlike SaveDialog1; Qt's own overwrite prompt is left on.
    FileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ConfigSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(folder);
    dialog.setNameFilter(Res("Soubor s konfigurací ústředny") + QStringLiteral(" (*.cfg)"));
    dialog.setDefaultSuffix(QStringLiteral("cfg"));
    dialog.selectFile(proposedName);
    if (Prompts().execDialog(dialog) != QDialog::Accepted)
        return false;
    chosen = dialog.selectedFiles().value(0);
    return true;
}

bool TfKomunikace::confirmIdleHangUp(int countdownTickMs)
{
    TfOdpojModem countdown(countdownTickMs, this);
    // Any result other than Rejected counts as agreeing to hang up.
    return Prompts().execDialog(countdown) != QDialog::Rejected;
}

// ---------------------------------------------------------------- window

void TfKomunikace::showing()
{
    // Busy follows visibility, and the session reads it through busy().
    Busy = true;
    Progress = 0;
}

void TfKomunikace::hidden()
{
    Busy = false;
}

// ---------------------------------------------------------------- window scope

TCommWindowScope::TCommWindowScope(TfKomunikace &komunikace, const QString &status, bool stop)
    : k(komunikace), stoppable(stop)
{
    // The gauge is reset through the session's SetProgress, not set on the gauge directly.
    k.Label1->setText(status);
    k.SetProgress(0);
    k.show();
    // stoppable is remembered so the destructor hides only a button this scope showed.
    if (stoppable)
        k.BitBtn1->show();
}

TCommWindowScope::~TCommWindowScope()
{
    if (stoppable)
        k.BitBtn1->hide();
    // Runs during stack unwinding too, so an exception in the operation still hides the window.
    k.hide();
}
