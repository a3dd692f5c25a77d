/*
 * Lets the user set up a graph printout and applies the choices to the graph as they are made: the
 * range and scale radio buttons and the typed values move the graph's X and Y axes at once. OK
 * then writes the final range, pen widths, legend flag and axis auto-sizing to the graph, the
 * margins to the printer, and the values to the settings store. ExecuteSetPrintGraph seeds the
 * channel flags, hides the optional parts, calls FormShow to fill the controls, runs the dialog
 * and copies the results out.
 */
#include "views/SetPrintGraph.h"

#include "widgets/TypedField.h"
#include "widgets/TypedLineEdit.h"
#include "widgets/TypedRange.h"
#include "widgets/WholeNumberBox.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/Routines.h"
#include "core/TypedDateTime.h"
#include "graph/Appearance.h"
#include "graph/Axis.h"
#include "graph/XyGraph.h"
#include "print/PreviewPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Settings section for the legend, black-and-white and margin values, read in FormShow and written
// by OK.
const QString Section = QStringLiteral("Printing");

// Sets the object name and returns the same widget, so a widget can be created, named and stored
// in one expression.
template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A whole-number box limited to lo..hi, whose field caption is passed through Res here.
WholeNumberBox *spin(QWidget *parent, const char *name, int lo, int hi, const char *caption)
{
    auto *s = named(new WholeNumberBox(parent), name);
    s->setRange(lo, hi);
    s->setFieldCaption(Res(caption));
    return s;
}

// A typed line edit of the given kind (date-time or decimal in this dialog), captioned the same
// way as spin.
TypedLineEdit *typed(QWidget *parent, const char *name, TypedLineEdit::Kind kind, const char *caption)
{
    auto *e = named(new TypedLineEdit(parent), name);
    e->setKind(kind);
    e->setFieldCaption(Res(caption));
    return e;
}

} // namespace

// Converts the graph's double date-time to a Qt date-time and formats it as the typed date-time
// fields show it.
QString TfSetPrintGraph::FormatDateTime(double value)
{
    return TypedDateTimeText(DateTimeToQt(value));
}

// Only builds and connects the controls; their values come from FormShow, which must run before
// the dialog is shown. The graph is held by reference and changed live, and printer may be null.
TfSetPrintGraph::TfSetPrintGraph(TxyGraph &graph, TPreviewPrinter *printer, QWidget *parent)
    : QDialog(parent), graph(graph), printer(printer)
{
    setObjectName(QStringLiteral("fSetPrintGraph"));
    setWindowTitle(Res("Nastavení parametrů pro tisk grafu"));
    auto *main = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    main->addLayout(columns);

    // Printed range and page length.
    auto *range = named(new QGroupBox(Res("Rozsah tisku"), this), "GroupBox1");
    auto *rg = new QGridLayout(range);
    RadioButton1 = named(new QRadioButton(Res("Celý průběh"), range), "RadioButton1");
    RadioButton2 = named(new QRadioButton(Res("Na obrazovce"), range), "RadioButton2");
    RadioButton3 = named(new QRadioButton(Res("Od - do:"), range), "RadioButton3");
    Edit1 = typed(range, "Edit1", TypedLineEdit::Kind::DateTime, ResLater("Od"));
    Edit3 = typed(range, "Edit3", TypedLineEdit::Kind::DateTime, ResLater("Do"));
    // The defaults are checked before any signal is connected, so their handlers do not run now;
    // the matching enabled states are set at the end of the constructor.
    RadioButton1->setChecked(true);
    // Room for a full date and time in the dialog font plus 16 pixels, so both edits fit the
    // longest value.
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 16;
    Edit1->setMinimumWidth(dateWidth);
    Edit3->setMinimumWidth(dateWidth);
    rg->addWidget(RadioButton1, 0, 0, 1, 3);
    rg->addWidget(RadioButton2, 1, 0, 1, 3);
    rg->addWidget(RadioButton3, 2, 0);
    rg->addWidget(Edit1, 2, 1);
    rg->addWidget(Edit3, 2, 2);
    CheckBox1 = named(new QCheckBox(Res("Nastavená velikost stránky:"), range), "CheckBox1");
    SpinEdit4 = spin(range, "SpinEdit4", 1, 60, ResLater("Nastavená velikost stránky"));
    SpinEdit4->setValue(1);
    // The item order is the page unit passed out: 0 minutes, 1 hours, 2 days, 3 months.
    ComboBox1 = named(new QComboBox(range), "ComboBox1");
    ComboBox1->addItems({Res("minut"), Res("hodin"), Res("dnů"), Res("měsíců")});
    rg->addWidget(CheckBox1, 3, 0);
    rg->addWidget(SpinEdit4, 3, 1);
    rg->addWidget(ComboBox1, 3, 2);
    left->addWidget(range);

    // Printed line widths.
    auto *widths = named(new QGroupBox(Res("Tloušťka čáry:"), this), "GroupBox2");
    auto *wg = new QGridLayout(widths);
    SpinEdit1 = spin(widths, "SpinEdit1", 1, 10, ResLater("Tloušťka čáry průběhů"));
    SpinEdit2 = spin(widths, "SpinEdit2", 1, 10, ResLater("Tloušťka čáry os"));
    SpinEdit3 = spin(widths, "SpinEdit3", 1, 10, ResLater("Tloušťka čáry mřížky"));
    SpinEdit9 = spin(widths, "SpinEdit9", 1, 10, ResLater("Tloušťka čáry alarmů"));
    const struct {
        const char *caption;
        WholeNumberBox *edit;
    } widthRows[] = {{ResLater("Průběhy:"), SpinEdit1},
                     {ResLater("Osy:"), SpinEdit2},
                     {ResLater("Mřížka:"), SpinEdit3},
                     {ResLater("Alarmy:"), SpinEdit9}};
    int row = 0;
    for (const auto &w : widthRows) {
        auto *label = new QLabel(Res(w.caption), widths);
        label->setBuddy(w.edit);
        // Two label-and-box pairs per grid row. For example, item index 3 (Alarmy) lands on grid
        // row 1, with its label in column 2 and its box in column 3.
        wg->addWidget(label, row / 2, (row % 2) * 2);
        wg->addWidget(w.edit, row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    left->addWidget(widths);

    // Y scale.
    PanelY = named(new QGroupBox(Res("Měřítko"), this), "PanelY");
    auto *yg = new QGridLayout(PanelY);
    RadioButton7 = named(new QRadioButton(Res("Měřítko automaticky"), PanelY), "RadioButton7");
    RadioButton8 = named(new QRadioButton(Res("Měřítko ručně:"), PanelY), "RadioButton8");
    RadioButton9 = named(new QRadioButton(Res("Měřítko podle obrazovky"), PanelY), "RadioButton9");
    RadioButton7->setChecked(true);
    Edit5 = typed(PanelY, "Edit5", TypedLineEdit::Kind::Decimal, ResLater("Minimum Y"));
    Edit6 = typed(PanelY, "Edit6", TypedLineEdit::Kind::Decimal, ResLater("Maximum Y"));
    Edit7 = typed(PanelY, "Edit7", TypedLineEdit::Kind::Decimal, ResLater("Minimum Y2"));
    Edit8 = typed(PanelY, "Edit8", TypedLineEdit::Kind::Decimal, ResLater("Maximum Y2"));
    TypedLineEdit::shareOneNotation({Edit5, Edit6, Edit7, Edit8});
    yg->addWidget(RadioButton7, 0, 0, 1, 3);
    yg->addWidget(RadioButton8, 1, 0, 1, 3);
    yg->addWidget(new QLabel(QStringLiteral("Y:"), PanelY), 2, 0);
    yg->addWidget(Edit5, 2, 1);
    yg->addWidget(Edit6, 2, 2);
    yg->addWidget(new QLabel(QStringLiteral("Y2:"), PanelY), 3, 0);
    yg->addWidget(Edit7, 3, 1);
    yg->addWidget(Edit8, 3, 2);
    yg->addWidget(RadioButton9, 4, 0, 1, 3);
    left->addWidget(PanelY);

    // Channels on the pages.
    auto *channels = named(new QGroupBox(Res("Kanály"), this), "GroupBox3");
    auto *cg = new QVBoxLayout(channels);
    RadioButton5 = named(new QRadioButton(Res("Všechny kanály najednou"), channels), "RadioButton5");
    RadioButton6 = named(new QRadioButton(Res("Jednotlivé kanály zvlášť"), channels), "RadioButton6");
    RadioButton4 = named(new QRadioButton(Res("Jednotlivé kanály s alarmy"), channels), "RadioButton4");
    RadioButton5->setChecked(true);
    // These two are shown only when BinaryFlag is set (see FormShow).
    CheckBox3 = named(new QCheckBox(Res("Tisknout analogové kanály:"), channels), "CheckBox3");
    CheckBox4 = named(new QCheckBox(Res("Tisknout binární kanály:"), channels), "CheckBox4");
    for (QWidget *w : {static_cast<QWidget *>(RadioButton5), static_cast<QWidget *>(RadioButton6),
                       static_cast<QWidget *>(RadioButton4), static_cast<QWidget *>(CheckBox3),
                       static_cast<QWidget *>(CheckBox4)})
        cg->addWidget(w);
    right->addWidget(channels);

    // Margins, legend, black and white.
    auto *margins = named(new QGroupBox(Res("Okraje:"), this), "GroupBox4");
    auto *mg = new QGridLayout(margins);
    SpinEdit5 = spin(margins, "SpinEdit5", 0, 100, ResLater("Levý okraj"));
    SpinEdit6 = spin(margins, "SpinEdit6", 0, 100, ResLater("Pravý okraj"));
    SpinEdit7 = spin(margins, "SpinEdit7", 0, 80, ResLater("Horní okraj"));
    SpinEdit8 = spin(margins, "SpinEdit8", 0, 80, ResLater("Dolní okraj"));
    const struct {
        const char *caption;
        WholeNumberBox *edit;
    } marginRows[] = {{ResLater("Vlevo:"), SpinEdit5},
                      {ResLater("Vpravo:"), SpinEdit6},
                      {ResLater("Nahoře:"), SpinEdit7},
                      {ResLater("Dole:"), SpinEdit8}};
    row = 0;
    for (const auto &m : marginRows) {
        auto *label = new QLabel(Res(m.caption), margins);
        label->setBuddy(m.edit);
        mg->addWidget(label, row, 0);
        mg->addWidget(m.edit, row, 1);
        // Every margin row ends in a fixed unit label; the values go to the printer's text options
        // as millimetres.
        mg->addWidget(new QLabel(FixedText("mm"), margins), row, 2);
        ++row;
    }
    right->addWidget(margins);

    auto *options = new QGridLayout;
    LabelLegend = named(new QLabel(Res("Legenda:"), this), "Label10");
    CheckBox2 = named(new QCheckBox(this), "CheckBox2");
    LabelBW = named(new QLabel(Res("Černobílý tisk:"), this), "Label11");
    CheckBox5 = named(new QCheckBox(this), "CheckBox5");
    LabelLegend->setBuddy(CheckBox2);
    LabelBW->setBuddy(CheckBox5);
    options->addWidget(LabelLegend, 0, 0);
    options->addWidget(CheckBox2, 0, 1);
    options->addWidget(LabelBW, 1, 0);
    options->addWidget(CheckBox5, 1, 1);
    options->setColumnStretch(2, 1);
    right->addLayout(options);
    right->addStretch(1);

    BitBtn1 = named(new QPushButton(Res("OK"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(Res("&Storno"), this), "BitBtn2");
    BitBtn1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    main->addLayout(buttons);

    // Wraps a handler so that a radio toggle runs it only for the button turning on. Within a
    // group, one change fires toggled twice (off, then on), so the handler runs once per change.
    const auto guarded = [this](void (TfSetPrintGraph::*fn)()) {
        return [this, fn](bool on) {
            if (on)
                GuardedCall([this, fn] { (this->*fn)(); });
        };
    };
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::toggled, this, guarded(&TfSetPrintGraph::rangeChoice));
    for (QRadioButton *r : {RadioButton7, RadioButton8, RadioButton9})
        connect(r, &QRadioButton::toggled, this, guarded(&TfSetPrintGraph::scaleChoice));
    for (QRadioButton *r : {RadioButton5, RadioButton6, RadioButton4})
        connect(r, &QRadioButton::toggled, this, guarded(&TfSetPrintGraph::channelChoice));
    connect(CheckBox5, &QCheckBox::toggled, this, [this] { GuardedCall([this] { bwChoice(); }); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { GuardedCall([this] { pagingChoice(); }); });
    // A typed start or end moves the X axis at once, but only while the from-to choice is active.
    connect(Edit1, &TypedLineEdit::valueTyped, this, [this](double v) { GuardedCall([&] { rangeEdited(true, v); }); });
    connect(Edit3, &TypedLineEdit::valueTyped, this, [this](double v) { GuardedCall([&] { rangeEdited(false, v); }); });
    // Each scale is a pair: it goes to its axis once it is in order; OK refuses it out of order.
    yRange = new TypedRange(Edit5, Edit6, this);
    y2Range = new TypedRange(Edit7, Edit8, this);
    connect(yRange, &TypedRange::rangeTyped, this,
            [this](double min, double max) { GuardedCall([&] { scaleEdited(false, min, max); }); });
    connect(y2Range, &TypedRange::rangeTyped, this,
            [this](double min, double max) { GuardedCall([&] { scaleEdited(true, min, max); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn1Click(); }); });
    // Cancel only rejects; axis moves made while the dialog was open stay on the graph, and
    // PrintGraph restores them from its saved state.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    MarkCancelButton(BitBtn2);

    // Disabled to match the defaults checked above (whole run, automatic scale, no fixed page
    // length), since their handlers did not run.
    Edit1->setEnabled(false);
    Edit3->setEnabled(false);
    SpinEdit4->setEnabled(false);
    ComboBox1->setEnabled(false);
    for (TypedLineEdit *e : {Edit5, Edit6, Edit7, Edit8})
        e->setEnabled(false);
}

// Whether the graph shows its second Y axis; every Y2 value and edit is skipped when it does not.
bool TfSetPrintGraph::secondShown() const
{
    return graph.YAxis_Second()->ShowAxis();
}

// Fills the controls from the graph and the stored settings, and captures the ranges that the
// radio choices switch back to. It reads AnalogFlag and BinaryFlag, so they must be set first. The
// closing bwChoice sees which controls are already hidden.
void TfSetPrintGraph::FormShow()
{
    // The whole range without zoom, for the whole-run choice and the initial from-to values.
    FullXMin = graph.GetUnzoomedXMin();
    FullXMax = graph.GetUnzoomedXMax();
    if (graph.BinaryLegend)
        PanelY->setVisible(false);
    // The axes as they are on screen now, for the screen choices. The Y2 pair is captured only
    // while the second axis is shown; otherwise it keeps its previous values.
    ScreenXMin = graph.XAxis()->Min();
    ScreenXMax = graph.XAxis()->Max();
    ScreenYMin = graph.YAxis()->Min();
    ScreenYMax = graph.YAxis()->Max();
    if (secondShown()) {
        ScreenY2Min = graph.YAxis_Second()->Min();
        ScreenY2Max = graph.YAxis_Second()->Max();
    }

    const TAppearance &a = *graph.Appearance();
    SpinEdit1->setValue(a.LinesPenWidth());
    SpinEdit2->setValue(a.AxesPenWidth());
    SpinEdit3->setValue(a.GridsPenWidth());
    SpinEdit9->setValue(a.AlarmsPenWidth());
    Edit1->setValue(FullXMin);
    Edit3->setValue(FullXMax);
    Edit5->setValue(graph.GetUnzoomedYMin());
    Edit6->setValue(graph.GetUnzoomedYMax());
    if (secondShown()) {
        Edit7->setValue(graph.GetUnzoomedY2Min());
        Edit8->setValue(graph.GetUnzoomedY2Max());
    } else {
        Edit7->clearValue();
        Edit8->clearValue();
    }

    // The page unit defaults to days (index 2); the page length stays at the 1 set in the
    // constructor.
    ComboBox1->setCurrentIndex(2);
    CheckBox2->setChecked(ReadSettingBool(Section, QStringLiteral("PrintLegend"), true));
    CheckBox5->setChecked(ReadSettingBool(Section, QStringLiteral("BWPrint"), false));
    SpinEdit5->setValue(ReadSettingInt(Section, QStringLiteral("GraphLeft"), 10));
    SpinEdit6->setValue(ReadSettingInt(Section, QStringLiteral("GraphRight"), 10));
    SpinEdit7->setValue(ReadSettingInt(Section, QStringLiteral("GraphTop"), 10));
    SpinEdit8->setValue(ReadSettingInt(Section, QStringLiteral("GraphBottom"), 10));
    CheckBox3->setChecked(AnalogFlag);
    CheckBox4->setChecked(BinaryFlag);
    // The analog/binary choice appears only when BinaryFlag is set.
    CheckBox3->setVisible(BinaryFlag);
    CheckBox4->setVisible(BinaryFlag);
    CheckBox4->setEnabled(BinaryFlag);
    // One channel a page needs analog channels to step through.
    RadioButton6->setEnabled(AnalogFlag);
    RadioButton4->setEnabled(AnalogFlag);
    bwChoice();
}

// From-to only enables its edits and leaves the X axis as it was until a value is typed. Whole run
// and screen set the axis at once, but only whole run also rewrites the edits, so under screen
// they keep what they held before.
void TfSetPrintGraph::rangeChoice()
{
    TAxis &x = *graph.XAxis();
    const bool fromTo = RadioButton3->isChecked();
    Edit1->setEnabled(fromTo);
    Edit3->setEnabled(fromTo);
    if (fromTo)
        return;
    const double lo = RadioButton1->isChecked() ? FullXMin : ScreenXMin;
    const double hi = RadioButton1->isChecked() ? FullXMax : ScreenXMax;
    x.SetMin(lo);
    x.SetMax(hi);
    if (RadioButton1->isChecked()) {
        Edit1->setValue(lo);
        Edit3->setValue(hi);
    }
}

// Typed values apply only under from-to; their order is not checked here but on OK.
void TfSetPrintGraph::rangeEdited(bool start, double v)
{
    if (!RadioButton3->isChecked())
        return;
    if (start)
        graph.XAxis()->SetMin(v);
    else
        graph.XAxis()->SetMax(v);
}

// Manual enables the edits (the Y2 pair only with a second axis) and leaves the axes to the typed
// pairs. Automatic sets both axes to the unzoomed range and shows it in the edits. Screen restores
// the captured screen ranges and leaves the edits untouched.
void TfSetPrintGraph::scaleChoice()
{
    const bool manual = RadioButton8->isChecked();
    Edit5->setEnabled(manual);
    Edit6->setEnabled(manual);
    Edit7->setEnabled(manual && secondShown());
    Edit8->setEnabled(manual && secondShown());
    if (manual)
        return;
    TAxis &y = *graph.YAxis();
    TAxis &y2 = *graph.YAxis_Second();
    if (RadioButton7->isChecked()) {
        y.SetMin(graph.GetUnzoomedYMin());
        y.SetMax(graph.GetUnzoomedYMax());
        Edit5->setValue(y.Min());
        Edit6->setValue(y.Max());
        if (secondShown()) {
            y2.SetMin(graph.GetUnzoomedY2Min());
            y2.SetMax(graph.GetUnzoomedY2Max());
            Edit7->setValue(y2.Min());
            Edit8->setValue(y2.Max());
        } else {
            Edit7->clearValue();
            Edit8->clearValue();
        }
    } else {
        y.SetMin(ScreenYMin);
        y.SetMax(ScreenYMax);
        if (secondShown()) {
            y2.SetMin(ScreenY2Min);
            y2.SetMax(ScreenY2Max);
        }
    }
}

// Puts a typed pair on its axis only under the manual scale, and never on a hidden second axis.
void TfSetPrintGraph::scaleEdited(bool second, double min, double max)
{
    if (!RadioButton8->isChecked() || (second && !secondShown()))
        return;
    TAxis &y = second ? *graph.YAxis_Second() : *graph.YAxis();
    y.SetMin(min);
    y.SetMax(max);
}

// The binary channels can be chosen only when all channels print at once. A per-channel mode
// clears and locks the box; going back to all channels unlocks it only if BinaryFlag is set, and
// leaves it unchecked.
void TfSetPrintGraph::channelChoice()
{
    if (RadioButton5->isChecked()) {
        CheckBox4->setEnabled(BinaryFlag);
    } else {
        CheckBox4->setChecked(false);
        CheckBox4->setEnabled(false);
    }
}

// Black and white counts only while its check box is visible in the dialog, so a hidden box has no
// effect. When it is on, every pen width is forced to 1 and locked; turning it off reloads the
// graph's own widths and discards values typed before.
void TfSetPrintGraph::bwChoice()
{
    const bool bw = CheckBox5->isChecked() && CheckBox5->isVisibleTo(this);
    const TAppearance &a = *graph.Appearance();
    const int widths[4] = {a.LinesPenWidth(), a.AxesPenWidth(), a.GridsPenWidth(), a.AlarmsPenWidth()};
    WholeNumberBox *edits[4] = {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit9};
    for (int i = 0; i < 4; ++i) {
        edits[i]->setValue(bw ? 1 : widths[i]);
        edits[i]->setEnabled(!bw);
    }
}

// The page length and unit are usable only while fixed pages are on.
void TfSetPrintGraph::pagingChoice()
{
    SpinEdit4->setEnabled(CheckBox1->isChecked());
    ComboBox1->setEnabled(CheckBox1->isChecked());
}

// Validates and applies the choices; any return before accept() leaves the dialog open.
void TfSetPrintGraph::BitBtn1Click()
{
    if (!TypedField::commitAll(this))
        return;
    // A manual scale has its minimum below its maximum (else the plot would be empty).
    if (RadioButton8->isChecked() && PanelY->isVisibleTo(this) && !(yRange->check() && y2Range->check()))
        return;
    // Sets the X range once more from the choice, whatever the live handlers left on the axis.
    TAxis &x = *graph.XAxis();
    if (RadioButton1->isChecked()) {
        x.SetMin(FullXMin);
        x.SetMax(FullXMax);
    } else if (RadioButton2->isChecked()) {
        x.SetMin(ScreenXMin);
        x.SetMax(ScreenXMax);
    } else {
        // A period to print has to end after it starts.
        if (!(Edit3->value() > Edit1->value())) {
            // Equal times fail too: a start and end of 10:00 each give an error, the focus goes to
            // the end field and the dialog stays open.
            Edit3->setFocus();
            ShowError(PeriodOrderMessage(Edit1->text(), Edit3->text()), this);
            return;
        }
        x.SetMin(Edit1->value());
        x.SetMax(Edit3->value());
    }

    TAppearance &a = *graph.Appearance();
    // The legend choice goes to the graph and to the settings store.
    a.PrintLegend = CheckBox2->isChecked();
    WriteSettingBool(Section, QStringLiteral("PrintLegend"), CheckBox2->isChecked());
    a.BWPrint = false;
    WriteSettingBool(Section, QStringLiteral("BWPrint"), CheckBox5->isChecked());

    // Both per-channel modes print one channel a page; only the one with alarms also sets
    // PrintAlarms.
    ChannelPerPage = RadioButton6->isChecked() || RadioButton4->isChecked();
    PrintAlarms = RadioButton4->isChecked();

    // The automatic scale also turns on auto-sizing. The first Y axis is left alone when the graph
    // uses a binary legend, while the second is always switched.
    if (RadioButton7->isChecked()) {
        if (!graph.BinaryLegend)
            graph.YAxis()->SetAutoSizing(true);
        graph.YAxis_Second()->SetAutoSizing(true);
    }

    a.SetLinesPenWidth(SpinEdit1->value());
    a.SetAxesPenWidth(SpinEdit2->value());
    a.SetGridsPenWidth(SpinEdit3->value());
    a.SetAlarmsPenWidth(SpinEdit9->value());
    // The margins go to the printer only when one was given, but they are always stored.
    if (printer) {
        printer->TextOptions.MarginLeft = SpinEdit5->value();
        printer->TextOptions.MarginRight = SpinEdit6->value();
        printer->TextOptions.MarginTop = SpinEdit7->value();
        printer->TextOptions.MarginBottom = SpinEdit8->value();
    }
    WriteSettingInt(Section, QStringLiteral("GraphLeft"), SpinEdit5->value());
    WriteSettingInt(Section, QStringLiteral("GraphRight"), SpinEdit6->value());
    WriteSettingInt(Section, QStringLiteral("GraphTop"), SpinEdit7->value());
    WriteSettingInt(Section, QStringLiteral("GraphBottom"), SpinEdit8->value());

    // AnalogFlag and BinaryFlag are read back only on OK, so on cancel the caller gets its own
    // values back.
    AnalogFlag = CheckBox3->isChecked();
    BinaryFlag = CheckBox4->isChecked();
    accept();
}

// Runs the dialog on graph. The out parameters are written whether or not it was accepted, and the
// return value tells which.
bool ExecuteSetPrintGraph(QWidget *owner, TxyGraph &graph, int &pageLength, bool &printAlarms,
                          bool legendAndYShown, bool bwShown, TPreviewPrinter *printer, bool &binaryFlag,
                          bool &analogFlag, bool &channelPerPage, int &pageUnit)
{
    TfSetPrintGraph dialog(graph, printer, owner);
    // Set before FormShow, which reads them for visibility and enabled states.
    dialog.AnalogFlag = analogFlag;
    dialog.BinaryFlag = binaryFlag;
    // Hidden before FormShow, so bwChoice there finds the box not visible and leaves the widths as
    // the graph has them.
    if (!bwShown) {
        dialog.CheckBox5->setVisible(false);
        dialog.LabelBW->setVisible(false);
    }
    if (!legendAndYShown) {
        dialog.CheckBox2->setVisible(false);
        dialog.LabelLegend->setVisible(false);
        dialog.PanelY->setVisible(false);
    }
    dialog.FormShow();
    const bool ok = Prompts().execDialog(dialog) == QDialog::Accepted;
    // A page length of 0 means no fixed pages. Otherwise it is 1..60 of the unit at ComboBox1's
    // index; for example, 2 with index 1 gives pages of two hours.
    if (dialog.CheckBox1->isChecked()) {
        pageLength = dialog.SpinEdit4->value();
        pageUnit = dialog.ComboBox1->currentIndex();
    } else {
        pageLength = 0;
        pageUnit = 0;
    }
    binaryFlag = dialog.BinaryFlag;
    analogFlag = dialog.AnalogFlag;
    channelPerPage = dialog.ChannelPerPage;
    printAlarms = dialog.PrintAlarms;
    return ok;
}
