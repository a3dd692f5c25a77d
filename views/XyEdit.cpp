/*
 * A graph's look is edited through a tab bar over two panels: a general panel for tab 0, and one
 * axis panel that serves the X, Y and second Y tabs by pointing at a different axis. Most controls
 * write to the graph or the current axis as soon as they change. The flag filled blocks these
 * writes while SetGraph or fillAxisPanel load values, so loading never writes back. SetGraph must
 * run before the controls are used. Leaving an axis tab, or pressing OK, commits the typed fields
 * and checks the range first, and a refusal keeps the tab or the dialog.
 */
#include "views/XyEdit.h"

#include "widgets/ColorDialog.h"
#include "widgets/TypedField.h"
#include "widgets/TypedLineEdit.h"
#include "widgets/TypedRange.h"
#include "widgets/WholeNumberBox.h"
#include "core/AppEnv.h"
#include "core/Prompts.h"
#include "graph/XyGraph.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Makes a whole-number box with an inclusive range from lo to hi, named so that it can be found by
// object name.
WholeNumberBox *spin(QWidget *parent, const char *name, int lo, int hi, const QString &caption)
{
    auto *s = new WholeNumberBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    s->setFieldCaption(caption);
    return s;
}

TypedLineEdit *typed(QWidget *parent, const char *name, const QString &caption)
{
    auto *e = new TypedLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFieldCaption(caption);
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Only a non-empty hint becomes a tooltip, so Button10, Button4, Button5, OK and Cancel get
    // none.
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

} // namespace

TxyEdit::TxyEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xyEdit"));
    setWindowTitle(Res("Nastavení parametrů grafu"));
    setMinimumWidth(460);   // the caption fits the title bar
    auto *root = new QVBoxLayout(this);
    PageControl1 = new QTabBar(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tab order gives the indices that ShowTab and xTab rely on: 0 general, 1 X, 2 Y, 3 second
    // Y.
    for (const char *t : {ResLater("Obecné"), ResLater("Osa X"), ResLater("Osa Y"), ResLater("Druhá osa Y")})
        PageControl1->addTab(Res(t));
    root->addWidget(PageControl1);

    // General tab.
    GeneralPanel = new QWidget(this);
    auto *g = new QGridLayout(GeneralPanel);
    Edit1 = new QLineEdit(GeneralPanel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(Res("Titulek grafu"));
    Button3 = button(GeneralPanel, "Button3", Res("Font..."), Res("Nastavení fontu pro titulek grafu"));
    SpinEdit1 = spin(GeneralPanel, "SpinEdit1", 0, 400, Res("Vzdálenost titulku"));
    SpinEdit1->setToolTip(Res("Vzdálenost titulku grafu od horní hrany grafu"));
    g->addWidget(new QLabel(Res("Titulek grafu"), GeneralPanel), 0, 0);
    g->addWidget(Edit1, 0, 1, 1, 3);
    g->addWidget(Button3, 0, 4);
    g->addWidget(new QLabel(Res("Vzdálenost titulku"), GeneralPanel), 1, 0);
    g->addWidget(SpinEdit1, 1, 1);

    auto *margins = new QGroupBox(Res("Okraje"), GeneralPanel);
    auto *m = new QGridLayout(margins);
    // All four margins run from 2 to 400, so no margin can be set below 2.
    SpinEdit8 = spin(margins, "SpinEdit8", 2, 400, Res("Horní okraj"));
    SpinEdit9 = spin(margins, "SpinEdit9", 2, 400, Res("Dolní okraj"));
    SpinEdit10 = spin(margins, "SpinEdit10", 2, 400, Res("Levý okraj"));
    SpinEdit11 = spin(margins, "SpinEdit11", 2, 400, Res("Pravý okraj"));
    m->addWidget(new QLabel(Res("Horní"), margins), 0, 0);
    m->addWidget(SpinEdit8, 0, 1);
    m->addWidget(new QLabel(Res("Dolní"), margins), 0, 2);
    m->addWidget(SpinEdit9, 0, 3);
    m->addWidget(new QLabel(Res("Levý"), margins), 1, 0);
    m->addWidget(SpinEdit10, 1, 1);
    m->addWidget(new QLabel(Res("Pravý"), margins), 1, 2);
    m->addWidget(SpinEdit11, 1, 3);
    g->addWidget(margins, 2, 0, 1, 5);

    auto *colours = new QGroupBox(Res("Barvy"), GeneralPanel);
    auto *c = new QGridLayout(colours);
    Button7 = button(colours, "Button7", Res("Plocha"), Res("Barva plochy grafu"));
    Button11 = button(colours, "Button11", Res("Okraje"), Res("Barva okrajů grafu"));
    Button9 = button(colours, "Button9", Res("Osy"), Res("Barva os grafu"));
    Button10 = button(colours, "Button10", Res("Mřížka"), QString());
    Button4 = button(colours, "Button4", Res("Alarm 1"), QString());
    Button5 = button(colours, "Button5", Res("Alarm 2"), QString());
    c->addWidget(Button7, 0, 0);
    c->addWidget(Button11, 0, 1);
    c->addWidget(Button9, 0, 2);
    c->addWidget(Button10, 1, 0);
    c->addWidget(Button4, 1, 1);
    c->addWidget(Button5, 1, 2);
    g->addWidget(colours, 3, 0, 1, 5);

    Button1 = button(GeneralPanel, "Button1", Res("Popisy os..."), Res("Typ fontu pro popisy os"));
    Button2 = button(GeneralPanel, "Button2", Res("Značky na osách..."),
                     Res("Typ fontu pro značky na osách"));
    g->addWidget(Button1, 4, 0, 1, 2);
    g->addWidget(Button2, 4, 2, 1, 3);

    auto *grid = new QGroupBox(Res("Mřížka"), GeneralPanel);
    auto *gl = new QHBoxLayout(grid);
    GridSolid = new QRadioButton(Res("Plná"), grid);
    GridDotted = new QRadioButton(Res("Čárkovaná"), grid);
    // Ids 0 and 1 are what the idClicked handler maps: 0 gives psSolid and any other id gives
    // psDot.
    GridStyle = new QButtonGroup(this);
    GridStyle->setObjectName(QStringLiteral("GridStyle"));
    GridStyle->addButton(GridSolid, 0);
    GridStyle->addButton(GridDotted, 1);
    gl->addWidget(GridSolid);
    gl->addWidget(GridDotted);
    g->addWidget(grid, 5, 0, 1, 3);
    // The line width is limited to 1 to 3.
    SpinEdit2 = spin(GeneralPanel, "SpinEdit2", 1, 3, Res("Tloušťka čar"));
    g->addWidget(new QLabel(Res("Tloušťka čar"), GeneralPanel), 5, 3);
    g->addWidget(SpinEdit2, 5, 4);
    root->addWidget(GeneralPanel);

    // The axis panel shared by the three axis tabs.
    AxisPanel = new QWidget(this);
    // One panel serves all three axis tabs. fillAxisPanel reloads it from axis on each switch, and
    // its handlers write to whichever axis is current when they fire.
    auto *a = new QGridLayout(AxisPanel);
    CheckBox7 = new QCheckBox(Res("Zobrazovat osu"), AxisPanel);
    CheckBox7->setObjectName(QStringLiteral("CheckBox7"));
    CheckBox9 = new QCheckBox(Res("Zobrazovat mřížku"), AxisPanel);
    CheckBox9->setObjectName(QStringLiteral("CheckBox9"));
    Edit3 = new QLineEdit(AxisPanel);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // Unlike the margins, the axis text offsets may be negative, from -400 to 400.
    SpinEdit12 = spin(AxisPanel, "SpinEdit12", -400, 400, Res("Vzdálenost popisu od osy"));
    SpinEdit13 = spin(AxisPanel, "SpinEdit13", -400, 400, Res("Vzdálenost popisu značek od osy"));
    CheckBox10 = new QCheckBox(Res("Měřítko Automaticky"), AxisPanel);
    CheckBox10->setObjectName(QStringLiteral("CheckBox10"));
    Edit4 = typed(AxisPanel, "Edit4", Res("Minimum"));
    Edit5 = typed(AxisPanel, "Edit5", Res("Maximum"));
    CheckBox1 = new QCheckBox(Res("Krok automaticky"), AxisPanel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit2 = typed(AxisPanel, "Edit2", Res("Krok"));
    // A step of zero or below is refused, so SetStepSize only ever gets positive values from
    // Edit2.
    Edit2->setPositiveOnly(true);
    TypedLineEdit::shareOneNotation({Edit4, Edit5, Edit2});
    a->addWidget(CheckBox7, 0, 0);
    a->addWidget(CheckBox9, 0, 1);
    a->addWidget(new QLabel(Res("Popis osy"), AxisPanel), 1, 0);
    a->addWidget(Edit3, 1, 1);
    a->addWidget(new QLabel(Res("Vzdálenost popisu od osy"), AxisPanel), 2, 0);
    a->addWidget(SpinEdit12, 2, 1);
    a->addWidget(new QLabel(Res("Vzdálenost popisu značek od osy"), AxisPanel), 3, 0);
    a->addWidget(SpinEdit13, 3, 1);
    a->addWidget(CheckBox10, 4, 0, 1, 2);
    a->addWidget(new QLabel(Res("Minimum"), AxisPanel), 5, 0);
    a->addWidget(Edit4, 5, 1);
    a->addWidget(new QLabel(Res("Maximum"), AxisPanel), 6, 0);
    a->addWidget(Edit5, 6, 1);
    a->addWidget(CheckBox1, 7, 0);
    a->addWidget(Edit2, 7, 1);
    a->setRowStretch(8, 1);
    root->addWidget(AxisPanel);
    // The axis panel starts hidden; ShowTab swaps which of the two panels is visible.
    AxisPanel->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = button(this, "OKButton", Res("&OK"), QString());
    CancelButton = button(this, "CancelButton", Res("&Storno"), QString());
    OKButton->setDefault(true);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
    // A refused text or an out-of-order range makes CommitTyped false, and the dialog stays open.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        if (CommitTyped())
            accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    MarkCancelButton(CancelButton);

    // Every tab change goes through ShowTab, which can put the bar back on the old tab.
    connect(PageControl1, &QTabBar::currentChanged, this, [this](int i) { ShowTab(i); });

    // General controls write the graph at once.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (filled)
            graph->Appearance()->SetGraphTitle(t);
    });
    // Wraps a spin box's valueChanged so that apply runs only while filled is true. Loading values
    // into the box therefore never writes them back to the graph.
    auto onSpin = [this](WholeNumberBox *s, auto apply) {
        connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this, apply](int v) {
            if (filled)
                apply(v);
        });
    };
    onSpin(SpinEdit1, [this](int v) { graph->Dimensions()->SetGraphTitleOffset(v); });
    onSpin(SpinEdit8, [this](int v) { graph->Dimensions()->SetTopMargin(v); });
    onSpin(SpinEdit9, [this](int v) { graph->Dimensions()->SetBottomMargin(v); });
    onSpin(SpinEdit10, [this](int v) { graph->Dimensions()->SetLeftMargin(v); });
    onSpin(SpinEdit11, [this](int v) { graph->Dimensions()->SetRightMargin(v); });
    // Only the pen width also calls PropertyChanged after setting the value.
    onSpin(SpinEdit2, [this](int v) {
        graph->Appearance()->SetLinesScreenPenWidth(v);
        graph->PropertyChanged();
    });
    connect(GridStyle, &QButtonGroup::idClicked, this, [this](int id) {
        if (filled)
            graph->Appearance()->SetGridStyle(id == 0 ? psSolid : psDot);
    });
    // which counts 0 to 5 in this button order, matching the current array and the switch in
    // pickColour. For example, Button10 is which 3, the grid colour. Reordering one list without
    // the other gives the wrong colour.
    int which = 0;
    for (QPushButton *b : {Button7, Button11, Button9, Button10, Button4, Button5}) {
        connect(b, &QPushButton::clicked, this, [this, which] { pickColour(which); });
        ++which;
    }
    // Font indices: 0 is Button3 (the caption font), 1 is Button1 (the title font) and 2 is
    // Button2 (the label font), as pickFont expects.
    which = 0;
    for (QPushButton *b : {Button3, Button1, Button2}) {
        connect(b, &QPushButton::clicked, this, [this, which] { pickFont(which); });
        ++which;
    }

    // Axis controls.
    connect(CheckBox7, &QCheckBox::toggled, this, [this](bool on) {
        if (filled)
            axis->SetShowAxis(on);
    });
    connect(CheckBox9, &QCheckBox::toggled, this, [this](bool on) {
        if (filled)
            axis->SetGridlines(on);
    });
    connect(Edit3, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (filled)
            axis->SetTitle(t);
    });
    // The X tab writes the X offsets. Both Y tabs write the same Y offsets, so the Y and second Y
    // tabs always show one shared value.
    onSpin(SpinEdit12, [this](int v) {
        if (xTab())
            graph->Dimensions()->SetXAxisTitleOffset(v);
        else
            graph->Dimensions()->SetYAxisTitleOffset(v);
    });
    onSpin(SpinEdit13, [this](int v) {
        if (xTab())
            graph->Dimensions()->SetXAxisLabelOffset(v);
        else
            graph->Dimensions()->SetYAxisLabelOffset(v);
    });
    // The edits are enabled or disabled even while loading. After auto sizing changes, the axis
    // limits are reloaded with filled off, so that setValue does not send them back through range.
    connect(CheckBox10, &QCheckBox::toggled, this, [this](bool on) {
        Edit4->setEnabled(!on);
        Edit5->setEnabled(!on);
        if (!filled)
            return;
        axis->SetAutoSizing(on);
        filled = false;
        Edit4->setValue(axis->Min());
        Edit5->setValue(axis->Max());
        filled = true;
    });
    // The minimum stays below the maximum, checked as a pair: a range goes to the axis once it is
    // in order, whichever end was typed first.
    range = new TypedRange(Edit4, Edit5, this);
    connect(range, &TypedRange::rangeTyped, this, [this](double min, double max) {
        if (!filled)
            return;
        axis->SetMin(min);
        axis->SetMax(max);
    });
    // The X tab never shows a step, so its edit is cleared rather than loaded from the axis.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        Edit2->setEnabled(!on);
        if (!filled)
            return;
        axis->SetAutoStepping(on);
        filled = false;
        if (xTab())
            Edit2->clearValue();
        else
            Edit2->setValue(axis->StepSize());
        filled = true;
    });
    connect(Edit2, &TypedLineEdit::valueTyped, this, [this](double v) {
        if (filled)
            axis->SetStepSize(v);
    });
}

QString TxyEdit::RangeText(double value) const
{
    // The form follows Edit4's kind, which fillAxisPanel sets: date and time after the X tab was
    // shown, decimal after a Y tab. The result therefore depends on the last axis tab loaded.
    return Edit4->textFor(value);
}

bool TxyEdit::CommitTyped()
{
    // Every typed field in the dialog is committed first, and the range check is skipped if that
    // fails. The range is checked only on a loaded axis tab, because on tab 0 the hidden fields
    // still hold the last axis's values.
    return TypedField::commitAll(this) && (!filled || tab <= 0 || range->check());
}

void TxyEdit::SetGraph(TxyGraph *g)
{
    graph = g;
    // The X axis is current until another tab is chosen.
    axis = g->XAxis();
    // filled stays off while the setters below run, so their change signals write nothing.
    filled = false;
    Edit1->setText(g->Appearance()->GraphTitle());
    Edit1->setCursorPosition(0);   // a long title shows its start
    SpinEdit2->setValue(g->Appearance()->LinesScreenPenWidth());
    SpinEdit1->setValue(g->Dimensions()->GraphTitleOffset());
    SpinEdit8->setValue(g->Dimensions()->TopMargin());
    SpinEdit9->setValue(g->Dimensions()->BottomMargin());
    SpinEdit10->setValue(g->Dimensions()->LeftMargin());
    SpinEdit11->setValue(g->Dimensions()->RightMargin());
    (g->Appearance()->GridStyle() == psSolid ? GridSolid : GridDotted)->setChecked(true);
    // setCurrentIndex signals only when the index changes, so ShowTab(0) is also called directly
    // to make sure the general panel is shown. With filled off, ShowTab skips the commit of the
    // previous axis tab's fields, so none of them reach the new graph.
    PageControl1->setCurrentIndex(0);
    ShowTab(0);
    filled = true;
}

void TxyEdit::ShowTab(int index)
{
    // What was typed for the axis shown so far goes to that axis (the tab bar takes no focus); a
    // refused text keeps its tab.
    if (tab > 0 && graph && filled && !(TypedField::commitAll(AxisPanel) && range->check())) {
        // tab still names the tab being left. Blocking signals keeps this setCurrentIndex from
        // re-entering ShowTab.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(tab);
        return;
    }
    tab = index;
    // The tab index is recorded even when there is no graph; without a graph only the general
    // panel can be shown.
    if (index <= 0 || !graph) {
        AxisPanel->hide();
        GeneralPanel->show();
        return;
    }
    GeneralPanel->hide();
    AxisPanel->show();
    // Index 1 is the X axis, 2 the Y axis, and 3 or any higher index the second Y axis.
    axis = index == 1 ? graph->XAxis() : (index == 2 ? graph->YAxis() : graph->YAxis_Second());
    fillAxisPanel();
}

void TxyEdit::fillAxisPanel()
{
    // filled is restored rather than set, so a call made while loading leaves it off, and a call
    // made on a tab switch turns it back on.
    const bool was = filled;
    filled = false;
    const TDimensions &d = *graph->Dimensions();
    CheckBox7->setChecked(axis->ShowAxis());
    CheckBox9->setChecked(axis->Gridlines());
    Edit3->setText(axis->Title());
    SpinEdit12->setValue(xTab() ? d.XAxisTitleOffset() : d.YAxisTitleOffset());
    SpinEdit13->setValue(xTab() ? d.XAxisLabelOffset() : d.YAxisLabelOffset());
    CheckBox10->setChecked(axis->AutoSizing());
    Edit4->setEnabled(!axis->AutoSizing());
    Edit5->setEnabled(!axis->AutoSizing());
    // The kind is set before the values so that the limits are written in the form the fields will
    // parse.
    const TypedLineEdit::Kind kind = xTab() ? TypedLineEdit::Kind::DateTime : TypedLineEdit::Kind::Decimal;
    Edit4->setKind(kind);
    Edit5->setKind(kind);
    Edit4->setValue(axis->Min());
    Edit5->setValue(axis->Max());
    CheckBox1->setVisible(!xTab());
    Edit2->setVisible(!xTab());
    // On the X tab the step controls are hidden and auto step is forced on. With filled off,
    // SetAutoStepping is not sent to the X axis.
    if (xTab()) {
        CheckBox1->setChecked(true);
        Edit2->clearValue();
    } else {
        CheckBox1->setChecked(axis->AutoStepping());
        Edit2->setEnabled(!axis->AutoStepping());
        Edit2->setValue(axis->StepSize());
    }
    filled = was;
}

void TxyEdit::pickColour(int which)
{
    TAppearance &a = *graph->Appearance();
    // The order follows which as numbered in the constructor: background, margin, axes, grid,
    // alarm 1, alarm 2.
    const TColor current[] = {a.BackgroundColor(), a.MarginColor(), a.AxesColor(),
                              a.GridColor(), a.Alarm1Color(), a.Alarm2Color()};
    ColorDialog dialog(WinColor(current[which]), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (Prompts().execDialog(dialog) != QDialog::Accepted)
        return;
    const QColor q = dialog.selectedColor();
    // Red goes in the low byte, green in the next and blue in the third. Pure red (255, 0, 0)
    // gives 0x0000FF, and pure blue gives 0xFF0000.
    const TColor v = TColor(q.red() | (q.green() << 8) | (q.blue() << 16));
    switch (which) {
    case 0: a.SetBackgroundColor(v); break;
    case 1: a.SetMarginColor(v); break;
    case 2: a.SetAxesColor(v); break;
    case 3: a.SetGridColor(v); break;
    case 4: a.SetAlarm1Color(v); break;
    // default takes which 5 and any larger index.
    default: a.SetAlarm2Color(v); break;
    }
}

void TxyEdit::pickFont(int which)
{
    TAppearance &a = *graph->Appearance();
    const QFont current = which == 0 ? a.CaptionFont() : (which == 1 ? a.TitleFont() : a.LabelFont());
    QFontDialog dialog(current, this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    if (Prompts().execDialog(dialog) != QDialog::Accepted)
        return;
    const QFont f = dialog.selectedFont();
    // 0 sets the caption font, 1 the title font and 2 (or higher) the label font, in the order the
    // constructor connects Button3, Button1 and Button2.
    if (which == 0)
        a.SetCaptionFont(f);
    else if (which == 1)
        a.SetTitleFont(f);
    else
        a.SetLabelFont(f);
}
