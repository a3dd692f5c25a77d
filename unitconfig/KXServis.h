#pragma once
// "Zavedení vstupních modulů": the service window that sets each ticked channel up for its fitted
// input module from the constants database, finishes the unit and shows the resulting
// configuration (TfKXInfo).

#include "unitconfig/ModuleInstaller.h"

#include <QDialog>
#include <array>

class KonstList;
class QCheckBox;
class QLabel;
class QPushButton;
class TfKomunikace;

class TfKXServis : public QDialog {
    Q_OBJECT
public:
    TfKXServis(TfKomunikace &komunikace, KonstList &konsts, QWidget *parent = nullptr);

    // The window's copy of the 16 fitted flags (set by whoever opens it, and by each run).
    std::array<bool, 16> Fitted{};
    // The fixed pauses of the closing steps.
    ModuleInstaller::Waits waits;

    // Check boxes and labels enabled for the fitted channels; captions from the constants.
    void FormShow();
    void bSelAllClick();
    void bDeselClick();
    void bInvertClick();
    // The installation run; errors are shown in the error box.
    void bZavestClick();
    // The same, raising what goes wrong.
    void InstallSelected();

    std::array<QLabel *, 16> lKan{};
    std::array<QCheckBox *, 16> cbKan{};
    QCheckBox *cbEnglish = nullptr;
    QPushButton *bZavest = nullptr, *bCancel = nullptr, *bSelAll = nullptr, *bDesel = nullptr,
                *bInvert = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cbKanClick();
    void setBold(int channel);

    TfKomunikace &k;
    KonstList &konsts;
};
