/*
 * Builds a dialog with one fixed-height panel per record of the channel table: name and unit
 * labels, check boxes bound to the record's GRAF and OSA2 fields, and a colour swatch bound to
 * BARVA. Each control is tied to its record by a bookmark, not by the table's current row, and
 * writes its field as soon as it changes. OK and Storno are connected only to accept and reject.
 * ChooseColour picks the colour for a swatch click, and DisableAxisAndShow locks both check boxes
 * of every row.
 */
#include "views/ChanProperties.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "data/Table.h"
#include "views/DBColor.h"
#include "views/FieldLink.h"
#include "widgets/ColorDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int NameWidth = 130;
constexpr int UnitWidth = 50;
constexpr int CheckWidth = 60;
constexpr int ColourWidth = 50;

// Packs the colour as BBGGRR: red 255, green 128, blue 0 gives 0x0080FF.
TColor toWinColor(const QColor &c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }

std::optional<TColor> colourDialog(TColor current, QWidget *parent)
{
    ColorDialog dialog(WinColor(current), parent);
    // A cancelled dialog gives no colour, so the field is left unchanged.
    if (Prompts().execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return toWinColor(dialog.currentColor());
}

QLabel *fixedLabel(const QString &text, int width, QWidget *parent)
{
    // Every row is a layout of its own, so fixed widths keep its cells under the header titles.
    auto *l = new QLabel(text, parent);
    l->setFixedWidth(width);
    return l;
}

} // namespace

TfChanProperties::TfChanProperties(Table &DS, QWidget *parent) : QDialog(parent), ds(DS)
{
    setWindowTitle(Res("Nastavení zobrazení kanálů"));
    // The default chooser; a caller may replace it before any swatch is clicked.
    ChooseColour = colourDialog;

    auto *main = new QVBoxLayout(this);
    auto *titles = new QHBoxLayout;
    titles->setContentsMargins(4, 0, 4, 0);
    titles->setSpacing(4);
    // The first title spans both the name and the unit column plus the 4-pixel spacing between
    // them.
    titles->addWidget(fixedLabel(Res("Kanál"), NameWidth + UnitWidth + 4, this));
    titles->addWidget(fixedLabel(Res("Zobrazit"), CheckWidth, this));
    titles->addWidget(fixedLabel(Res("2. osa"), CheckWidth, this));
    titles->addWidget(fixedLabel(Res("Barva"), ColourWidth, this));
    titles->addStretch();
    main->addLayout(titles);

    DBCtrlGrid1 = new QScrollArea(this);
    DBCtrlGrid1->setWidgetResizable(true);
    DBCtrlGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *panels = new QWidget(DBCtrlGrid1);
    auto *grid = new QVBoxLayout(panels);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setSpacing(0);

    // With a closed table the dialog has only the titles, an empty list and the buttons.
    if (ds.isOpen()) {
        ds.first();
        const int count = ds.recordCount();
        const int name = ds.fieldByName(QStringLiteral("POPIS KANALU")).index();
        const int unit = ds.fieldByName(QStringLiteral("JEDNOTKA")).index();
        for (int row = 0; row < count; ++row) {
            // The bookmark binds every control of this row to its own record.
            const Bookmark record = ds.bookmarkAt(row);
            auto *panel = new QWidget(panels);
            panel->setFixedHeight(PanelHeight);
            auto *line = new QHBoxLayout(panel);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            ChannelRow r;
            r.DBText2 = fixedLabel(ds.valueAt(row, name).toString(), NameWidth, panel);
            r.DBText3 = fixedLabel(ds.valueAt(row, unit).toString(), UnitWidth, panel);
            r.DBCheckBox2 = new QCheckBox(panel);
            r.DBCheckBox2->setFixedWidth(CheckWidth);
            r.DBCheckBox2->setToolTip(Res("Má se tento kanál objevit v grafu?"));
            r.DBCheckBox1 = new QCheckBox(panel);
            r.DBCheckBox1->setFixedWidth(CheckWidth);
            r.DBCheckBox1->setToolTip(Res("Přiřadit tento kanál ke druhé svislé ose?"));
            r.DBColor1 = new TDBColor(panel);
            r.DBColor1->setFixedSize(ColourWidth - 10, PanelHeight - 4);
            r.DBColor1->setToolTip(Res("Nastavení barvy křivky pro tento kanál"));
            r.DBColor1->SetDataSource(&ds);
            r.DBColor1->SetDataField(QStringLiteral("BARVA"));
            r.DBColor1->SetRecord(record);
            // Each swatch passes itself, so one handler serves every row.
            r.DBColor1->OnClick = [this](TDBColor *swatch) { GuardedCall([&] { DBColor1Click(swatch); }); };
            line->addWidget(r.DBText2);
            line->addWidget(r.DBText3);
            line->addWidget(r.DBCheckBox2);
            line->addWidget(r.DBCheckBox1);
            line->addWidget(r.DBColor1);
            line->addStretch();
            grid->addWidget(panel);

            // Each check box writes its field of its own record at once.
            const auto bindBox = [this, record](QCheckBox *box, const QString &field) {
                auto *link = new TFieldLink(this);
                link->SetDataSource(&ds);
                link->SetDataField(field);
                link->SetRecord(record);
                links << link;
                // The signal blocker stops setChecked from emitting toggled and writing the shown
                // value straight back.
                const auto show = [box, link] {
                    const QSignalBlocker block(box);
                    box->setChecked(link->Value().toBool());
                };
                show();
                // A change to the field from elsewhere refreshes the box.
                connect(link, &TFieldLink::dataChanged, box, show);
                connect(box, &QCheckBox::toggled, link, [link, show](bool on) {
                    // When the write fails, the box goes back to the stored value.
                    if (!GuardedCall([&] { link->SetValue(on); }))
                        show();
                });
            };
            bindBox(r.DBCheckBox2, QStringLiteral("GRAF"));
            bindBox(r.DBCheckBox1, QStringLiteral("OSA2"));
            rows << r;
        }
    }
    grid->addStretch();
    DBCtrlGrid1->setWidget(panels);
    // The view shows PanelCount rows; further rows scroll.
    DBCtrlGrid1->setFixedHeight(PanelCount * PanelHeight + 2 * DBCtrlGrid1->frameWidth());
    main->addWidget(DBCtrlGrid1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(Res("OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Res("Storno"), this);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    main->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The width is the sum of the columns plus 70 for margins and the scroll bar.
    setFixedWidth(NameWidth + UnitWidth + 2 * CheckWidth + ColourWidth + 70);
}

TfChanProperties::~TfChanProperties() = default;

void TfChanProperties::DisableAxisAndShow()
{
    for (const ChannelRow &r : rows) {
        r.DBCheckBox1->setEnabled(false);
        r.DBCheckBox2->setEnabled(false);
    }
}

void TfChanProperties::DBColor1Click(TDBColor *swatch)
{
    // A read-only swatch, or no chooser, ignores the click.
    if (!ChooseColour || swatch->ReadOnly())
        return;
    const std::optional<TColor> chosen = ChooseColour(swatch->ShownColour(), this);
    if (chosen)
        swatch->Link().SetValue(int(*chosen));
    // Repaints every panel, so the swatch shows the new colour.
    DBCtrlGrid1->widget()->update();
}
