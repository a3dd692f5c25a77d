/*
 * Builds a dialog of four check boxes bound through a FieldBinder to four flag fields of the
 * tZaznPar work table, with OK and Storno buttons. Each show moves the table to its first row
 * unless an edit is under way, shows the two alarm boxes only for a unit type above 2, and reloads
 * the boxes from the binder. Storno or closing cancels a pending edit. OK checks the
 * parameter-change right, posts the binder, then writes the acoustics to the unit and restarts it
 * inside a communication window scope; FormShow and OK both run through GuardedCall.
 */
#include "unitconfig/Akustika.h"

#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/CaptionWidth.h"
#include "core/Errors.h"
#include "widgets/TypedField.h"
#include "commwin/Komunikace.h"
#include "data/DataUnit.h"
#include "unitconfig/FieldBinder.h"
#include "unitconfig/WorkTables.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfAkustika::TfAkustika(TfKomunikace &komunikace, QWidget *parent) : QDialog(parent), k(komunikace)
{
    setObjectName(QStringLiteral("fAkustika"));
    setWindowTitle(Res("Nastavení akustické signalizace"));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *boxes = new QVBoxLayout(panel);
    const struct {
        QCheckBox **box;
        const char *name;
        const char *caption;
    } items[] = {{&DBCheckBox1, "DBCheckBox1", ResLater("Signalizace okamžiku měření")},
                 {&DBCheckBox2, "DBCheckBox2", ResLater("Signalizace přeplnění paměti")},
                 {&DBCheckBox3, "DBCheckBox3", ResLater("Interní signalizace alarmu")},
                 {&DBCheckBox4, "DBCheckBox4", ResLater("Externí signalizace alarmu")}};
    // Each entry writes the new box into the member it points to, so DBCheckBox1..4 are set before
    // the binder below uses them.
    for (const auto &item : items) {
        *item.box = new QCheckBox(Res(item.caption), panel);
        (*item.box)->setObjectName(QLatin1String(item.name));
        boxes->addWidget(*item.box);
    }

    BitBtn1 = new QPushButton(Res("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Res("&Storno"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    // Wide enough for the whole caption in the title bar.
    setMinimumWidth(CaptionFitWidth(windowTitle()));

    // The binder is parented to the dialog and is made after the boxes it binds.
    binder = new FieldBinder(WorkTable(&TDataUnit::tZaznPar), this);
    binder->bindCheckBox(DBCheckBox1, QStringLiteral("AKUST_MER"));
    binder->bindCheckBox(DBCheckBox2, QStringLiteral("AKUST_FULL"));
    binder->bindCheckBox(DBCheckBox3, QStringLiteral("AKUST_INT"));
    binder->bindCheckBox(DBCheckBox4, QStringLiteral("AKUST_EXT"));

    // OK runs through GuardedCall, as FormShow does from showEvent.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &TfAkustika::reject);
    MarkCancelButton(BitBtn2);
}

TfAkustika::~TfAkustika() = default;

void TfAkustika::FormShow()
{
    Table &par = WorkTable(&TDataUnit::tZaznPar);
    // While an edit is under way the current row is kept, so its pending changes are not left by
    // moving to the first row.
    if (!IsEditing(par))
        par.first();
    // Example: type 2 hides boxes 3 and 4, while type 3 shows them.
    const bool alarms = k.session().UnitType() > 2;
    DBCheckBox3->setVisible(alarms);
    DBCheckBox4->setVisible(alarms);
    binder->refresh();
    // Resizing after the visibility change fits the dialog to the boxes now shown.
    adjustSize();
}

void TfAkustika::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the row and the visible boxes are refreshed each time the dialog
    // opens.
    GuardedCall([this] { FormShow(); });
}

void TfAkustika::cancelEdit()
{
    Table &par = WorkTable(&TDataUnit::tZaznPar);
    if (IsEditing(par))
        par.cancel();
}

void TfAkustika::reject()
{
    // The pending edit is cancelled before the base reject closes the dialog.
    GuardedCall([this] { cancelEdit(); });
    QDialog::reject();
}

void TfAkustika::BitBtn1Click()
{
    // Without the right, the pending edit is dropped and the dialog ends rejected; nothing reaches
    // the unit.
    if (!CheckAccess(AccessRight::ChangeParameters, false)) {
        cancelEdit();
        done(QDialog::Rejected);
        return;
    }
    // The dialog is hidden before posting; a failed post ends it rejected and nothing is sent to
    // the unit.
    hide();
    if (!binder->post()) {
        done(QDialog::Rejected);
        return;
    }
    // The result is Accepted before the unit is written, so an error raised by the write or the
    // restart comes after that.
    done(QDialog::Accepted);
    // The scope lasts to the end of the method and so covers both the write and the restart.
    TCommWindowScope scope(k, QString());
    k.WriteAcoustics();
    k.RestartAfterConfigWrite();
}
