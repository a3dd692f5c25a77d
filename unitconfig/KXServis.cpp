/*
 * Lets the user pick channels with fitted input modules and install modules on them. The Fitted
 * array decides which boxes are enabled and which ones the selection buttons touch. FormShow
 * captions each box from the record found in konsts. bZavestClick runs InstallSelected under
 * GuardedCall, which checks access, connects, rereads the fitted modules and runs a
 * ModuleInstaller on the checked channels. Its callbacks update captions and bold the active
 * channel. Afterwards the dialog either warns that nothing was installed or reads the
 * configuration and shows it in TfKXInfo.
 */
#include "unitconfig/KXServis.h"

#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/ScopeExit.h"
#include "commwin/Komunikace.h"
#include "unitconfig/KXInfo.h"
#include "unitconfig/KonstList.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfKXServis::TfKXServis(TfKomunikace &komunikace, KonstList &list, QWidget *parent)
    : QDialog(parent), k(komunikace), konsts(list)
{
    setObjectName(QStringLiteral("fKXServis"));
    setWindowTitle(Res("Zavedení vstupních modulů"));

    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    for (int i = 0; i < 16; ++i) {
        // Same grid as the configuration window: channels 1–8 in columns 0–1 and channels 9–16 in
        // columns 2–3.
        const int col = (i / 8) * 2, row = i % 8;
        lKan[size_t(i)] = new QLabel(Res("Kanál") + QStringLiteral(" %1").arg(i + 1), this);
        lKan[size_t(i)]->setObjectName(QStringLiteral("lKan%1").arg(i + 1));
        cbKan[size_t(i)] = new QCheckBox(this);
        cbKan[size_t(i)]->setObjectName(QStringLiteral("cbKan%1").arg(i + 1));
        cbKan[size_t(i)]->setMinimumWidth(80);
        grid->addWidget(lKan[size_t(i)], row, col);
        grid->addWidget(cbKan[size_t(i)], row, col + 1);
        // Every toggle, from the user or from the selection buttons, rechecks whether the install
        // button may be enabled.
        connect(cbKan[size_t(i)], &QCheckBox::toggled, this, [this] { cbKanClick(); });
    }
    // This widens the caption column of channels 9–16 and so separates the two halves.
    grid->setColumnMinimumWidth(2, 60);
    top->addLayout(grid);

    cbEnglish = new QCheckBox(Res("Anglicky"), this);
    cbEnglish->setObjectName(QStringLiteral("cbEnglish"));
    top->addWidget(cbEnglish);

    auto *selection = new QHBoxLayout;
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(Res(caption), this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, Enter does not press these buttons.
        b->setAutoDefault(false);
        return b;
    };
    bSelAll = button("bSelAll", ResLater("Vybrat vše"));
    bDesel = button("bDesel", ResLater("Zrušit výběr"));
    bInvert = button("bInvert", ResLater("Invertovat výběr"));
    selection->addWidget(bSelAll);
    selection->addWidget(bDesel);
    selection->addWidget(bInvert);
    top->addLayout(selection);

    auto *actions = new QHBoxLayout;
    bZavest = button("bZavest", ResLater("Zavést označené vstupy"));
    // The button stays disabled until cbKanClick finds a checked box.
    bZavest->setEnabled(false);
    bCancel = button("bCancel", ResLater("Zavřít"));
    actions->addWidget(bZavest);
    actions->addStretch();
    actions->addWidget(bCancel);
    top->addLayout(actions);

    connect(bSelAll, &QPushButton::clicked, this, [this] { bSelAllClick(); });
    connect(bDesel, &QPushButton::clicked, this, [this] { bDeselClick(); });
    connect(bInvert, &QPushButton::clicked, this, [this] { bInvertClick(); });
    connect(bZavest, &QPushButton::clicked, this, [this] { bZavestClick(); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A translated program writes the English texts.
    if (Res("CSY") != QLatin1String("CSY")) {
        cbEnglish->setChecked(true);
        cbEnglish->hide();
    }
}

void TfKXServis::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfKXServis::FormShow()
{
    const UnitSession &s = k.session();
    for (size_t i = 0; i < 16; ++i) {
        // Channels without a fitted module are disabled, label and box alike.
        cbKan[i]->setEnabled(Fitted[i]);
        lKan[i]->setEnabled(Fitted[i]);
        // Without a matching record, the box keeps its previous text.
        if (const KonstRecord *r = konsts.FindKonstByInput(s.ModuleInfo[i]))
            cbKan[i]->setText(ModuleInstallPlan::Caption(*r));
    }
}

void TfKXServis::bSelAllClick()
{
    for (size_t i = 0; i < 16; ++i)
        if (Fitted[i])
            cbKan[i]->setChecked(true);
}

void TfKXServis::bDeselClick()
{
    for (size_t i = 0; i < 16; ++i)
        if (Fitted[i])
            cbKan[i]->setChecked(false);
}

void TfKXServis::bInvertClick()
{
    for (size_t i = 0; i < 16; ++i)
        if (Fitted[i])
            cbKan[i]->setChecked(!cbKan[i]->isChecked());
}

void TfKXServis::cbKanClick()
{
    bool any = false;
    for (QCheckBox *cb : cbKan)
        any = any || cb->isChecked();
    bZavest->setEnabled(any);
}

void TfKXServis::setBold(int channel)
{
    // Only the box at index channel becomes bold, so -1 clears bold from all of them.
    for (int i = 0; i < 16; ++i) {
        QFont f = cbKan[size_t(i)]->font();
        f.setBold(i == channel);
        cbKan[size_t(i)]->setFont(f);
    }
}

void TfKXServis::bZavestClick()
{
    GuardedCall([this] { InstallSelected(); });
}

void TfKXServis::InstallSelected()
{
    // The run rewrites the channels' parameters and erases the unit's memory: both rights, one login.
    if (!CheckAccess(AccessRight::ChangeParameters | AccessRight::EraseMemory, false))
        return;
    // complete becomes true only if the block finishes. An exception leaves the method from inside
    // the block, skipping the warning and the info window.
    bool complete = false, installed = false;
    {
        // The communication window is hidden when the block ends, before the warning or the
        // configuration window appears.
        ScopeExit hideAtEnd([this] { k.hide(); });
        UnitSession &s = k.session();
        k.ConnectUnit();
        s.ReadInputModules(s.Fitted);
        // Fitted is refreshed from the unit, and FormShow re-enables and re-captions the boxes to
        // match before the install starts.
        Fitted = s.Fitted;
        FormShow();
        s.monitor().status(Res("Probíhá zavádění vstupů ..."));
        ModuleInstaller installer(s, konsts);
        // English writes language 2, otherwise language 1.
        installer.InstallLanguage = cbEnglish->isChecked() ? 2 : 1;
        installer.waits = waits;
        installer.onCaption = [this](int i, const QString &text) { cbKan[size_t(i)]->setText(text); };
        installer.onBold = [this](int i) { setBold(i); };
        installer.onError = [this](const QString &text) { ShowError(text, this); };
        std::array<bool, 16> checked{};
        for (size_t i = 0; i < 16; ++i)
            checked[i] = cbKan[i]->isChecked();
        // Declared after hideAtEnd, so it runs first: bold is cleared on exit or on an error, and
        // then the window is hidden.
        ScopeExit normalAtEnd([this] { setBold(-1); });
        installed = installer.InstallChannels(checked);
        complete = true;
    }
    // When no channel was installed, only a warning is shown and nothing more is read.
    if (complete && !installed) {
        ShowWarning(Res("Nebyl zaveden žádný vstupní modul.\r\nNastavení ústředny ani naměřená data nebyla změněna."),
                    this);
        return;
    }
    if (complete) {
        // ReadConfiguration connects again and reads the unit anew, so the window shows the state
        // after installation.
        TfKXInfo info(k, konsts, this);
        if (info.ReadConfiguration())
            Prompts().execDialog(info);
    }
}
