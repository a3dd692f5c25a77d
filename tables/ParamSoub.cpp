/*
 * Builds a modal, display-only dialog that shows the recording parameters of a file and then the
 * measured channels one at a time. FormShow fills the top fields from the first record of the
 * DataUnit recording-parameter table, moves the channel table to its first record and calls
 * showRecord and showPanels. The four navigator buttons move that shared channel table and then
 * refresh through DBNavigator1Click. showRecord fills every widget of both panels whatever the
 * channel kind. showPanels then picks which panel and which rows are visible. Closing clears the
 * channel table's record filter before accepting.
 */
#include "tables/ParamSoub.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "widgets/ReadOnlyField.h"
#include "data/ChannelRow.h"
#include "data/DataUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Creates a named line edit made read-only by MakeReadOnlyField; a width of 0 or less leaves the
// width to the layout.
QLineEdit *readOnlyEdit(QWidget *parent, const char *name, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    MakeReadOnlyField(e);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// Shows a value without letting the user change it.
void makeDisplayOnly(QWidget *w)
{
    // Without mouse events or focus, neither clicks nor keys can toggle the control. setChecked
    // from code still works, and the control keeps its enabled look instead of the greyed look
    // setEnabled(false) would give.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
}

// Returns the group box and hands both created buttons back through the reference parameters.
// Being children of the same box, the two radio buttons are auto-exclusive. Since they are
// display-only, only showRecord changes them.
QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &title, const QString &first,
                      const QString &second, QRadioButton *&a, QRadioButton *&b)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    auto *l = new QHBoxLayout(g);
    l->setContentsMargins(6, 2, 6, 2);
    a = new QRadioButton(first, g);
    b = new QRadioButton(second, g);
    makeDisplayOnly(a);
    makeDisplayOnly(b);
    l->addWidget(a);
    l->addWidget(b);
    l->addStretch();
    return g;
}

QCheckBox *displayCheck(QWidget *parent, const char *name)
{
    auto *c = new QCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    makeDisplayOnly(c);
    return c;
}

// A hidden widget keeps its place, so the rows around it do not move.
void keepPlaceWhenHidden(QWidget *w)
{
    // With retainSizeWhenHidden the layout keeps reserving the hidden widget's space.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// Returns nullptr when no DataUnit exists; the public entry points check for that before calling
// showRecord or showPanels.
Table *kanalys() { return DataUnit ? DataUnit->tKanalyS : nullptr; }

QString text(Table &t, const char *field)
{
    // A field the table lacks gives an empty text.
    const Field f = t.findField(QLatin1String(field));
    return f.isValid() ? f.asString() : QString();
}

// Alarm limit i: a single-precision value, shown with the locale's decimal point.
QString limitText(const ChannelRow &row, int i)
{
    // A channel without this limit shows an empty field.
    if (!row.hasAlarmLimit[i])
        return QString();
    // Narrowing to float first shows the stored single-precision value. For example, float(0.1)
    // widens to 0.100000001490116, and 'g' with 7 significant digits prints it back as "0.1" with
    // the locale's decimal separator.
    return QLocale().toString(double(float(row.alarmLimit[i])), 'g', 7);
}

} // namespace

QString FormatRecordingPeriod(TDateTime period)
{
    if (!std::isfinite(period) || period < 0)
        period = 0;
    const qint64 seconds = qint64(std::llround(std::min(period, 1.0e6) * 86400.0));
    const qint64 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

TfParamSoub::TfParamSoub(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fParamSoub"));
    setWindowTitle(Res("Parametry záznamu"));
    // CustomizeWindowHint with only the title hint gives a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setProperty("HelpContext", 18);
    setModal(true);

    auto *main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);   // the same size for every channel kind
    auto *top = new QGridLayout;
    DBEdit1 = readOnlyEdit(this, "DBEdit1");
    DBEdit2 = readOnlyEdit(this, "DBEdit2", 120);
    DBEdit3 = readOnlyEdit(this, "DBEdit3", 120);
    DBEdit4 = readOnlyEdit(this, "DBEdit4", 120);
    top->addWidget(new QLabel(Res("Jméno souboru:"), this), 0, 0);
    top->addWidget(DBEdit1, 0, 1, 1, 3);
    top->addWidget(new QLabel(Res("Ústředna:"), this), 1, 0);
    top->addWidget(DBEdit2, 1, 1);
    top->addWidget(new QLabel(Res("Výrobní číslo:"), this), 1, 2);
    top->addWidget(DBEdit3, 1, 3);
    top->addWidget(new QLabel(Res("Interval:"), this), 2, 0);
    top->addWidget(DBEdit4, 2, 1);
    main->addLayout(top);

    GroupBox1 = new QGroupBox(Res("Měřené kanály"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *group = new QVBoxLayout(GroupBox1);
    auto *numberRow = new QHBoxLayout;
    DBEdit5 = readOnlyEdit(GroupBox1, "DBEdit5", 50);
    numberRow->addWidget(new QLabel(Res("Číslo:"), GroupBox1));
    numberRow->addWidget(DBEdit5);
    DBNavigator1 = new QWidget(GroupBox1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto *nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    // The order first, prior, next, last matches the buttons array and the index that navigate
    // switches on.
    const QStyle::StandardPixmap icons[4] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                             QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    QToolButton **buttons[4] = {&NavFirst, &NavPrior, &NavNext, &NavLast};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(DBNavigator1);
        b->setIcon(style()->standardIcon(icons[i]));
        nav->addWidget(b);
        *buttons[i] = b;
        // i is captured by value, so each button passes its own index to navigate.
        connect(b, &QToolButton::clicked, this, [this, i] { GuardedCall([&] { navigate(i); }); });
    }
    numberRow->addWidget(DBNavigator1);
    numberRow->addStretch();
    group->addLayout(numberRow);

    // Analog panel.
    PanelAnalog = new QWidget(GroupBox1);
    PanelAnalog->setObjectName(QStringLiteral("PanelAnalog"));
    auto *ag = new QGridLayout(PanelAnalog);
    ag->setContentsMargins(0, 0, 0, 0);
    EditPopis = readOnlyEdit(PanelAnalog, "EditPopis");
    EditJednotka = readOnlyEdit(PanelAnalog, "EditJednotka", 60);
    ag->addWidget(new QLabel(Res("Popis:"), PanelAnalog), 0, 0);
    ag->addWidget(EditPopis, 0, 1);
    ag->addWidget(EditJednotka, 0, 2);
    LabelAlarm1 = new QLabel(Res("Alarm I:"), PanelAnalog);
    LabelAlarm2 = new QLabel(Res("Alarm II:"), PanelAnalog);
    EditAlarm1 = readOnlyEdit(PanelAnalog, "EditAlarm1");
    EditUnit1 = readOnlyEdit(PanelAnalog, "EditUnit1", 60);
    EditAlarm2 = readOnlyEdit(PanelAnalog, "EditAlarm2");
    EditUnit2 = readOnlyEdit(PanelAnalog, "EditUnit2", 60);
    const QString direction = Res("Aktivní při překročení směrem:");
    // In each direction group the first button is Down and the second is Up.
    GroupSmer1 = radioGroup(PanelAnalog, "GroupSmer1", direction, Res("Dolů"), Res("Nahoru"), Smer1Down, Smer1Up);
    GroupSmer2 = radioGroup(PanelAnalog, "GroupSmer2", direction, Res("Dolů"), Res("Nahoru"), Smer2Down, Smer2Up);
    ag->addWidget(LabelAlarm1, 1, 0);
    ag->addWidget(EditAlarm1, 1, 1);
    ag->addWidget(EditUnit1, 1, 2);
    ag->addWidget(GroupSmer1, 2, 1, 1, 2);
    ag->addWidget(LabelAlarm2, 3, 0);
    ag->addWidget(EditAlarm2, 3, 1);
    ag->addWidget(EditUnit2, 3, 2);
    ag->addWidget(GroupSmer2, 4, 1, 1, 2);
    // Counters: the two flags take the places of the alarm rows.
    LabelFiltr = new QLabel(Res("Filtr proti zákmitům:"), PanelAnalog);
    LabelDiference = new QLabel(Res("Zobrazení přírůstku:"), PanelAnalog);
    CheckFiltr = displayCheck(PanelAnalog, "CheckFiltr");
    CheckDiference = displayCheck(PanelAnalog, "CheckDiference");
    // The counter flags use the same grid cells as the alarm rows; showPanels makes only one of
    // the two sets visible.
    ag->addWidget(LabelFiltr, 1, 0);
    ag->addWidget(CheckFiltr, 1, 1);
    ag->addWidget(LabelDiference, 3, 0);
    ag->addWidget(CheckDiference, 3, 1);
    // The analog and the on/off panel share one place at the top of the group.
    auto *panels = new QGridLayout;
    panels->setContentsMargins(0, 0, 0, 0);
    // PanelAnalog and PanelBinary share cell 0,0; showPanels shows exactly one of them.
    panels->addWidget(PanelAnalog, 0, 0, Qt::AlignTop);

    // On/off panel.
    PanelBinary = new QWidget(GroupBox1);
    PanelBinary->setObjectName(QStringLiteral("PanelBinary"));
    auto *bg = new QGridLayout(PanelBinary);
    bg->setContentsMargins(0, 0, 0, 0);
    EditPopisBin = readOnlyEdit(PanelBinary, "EditPopisBin");
    bg->addWidget(new QLabel(Res("Popis:"), PanelBinary), 0, 0);
    bg->addWidget(EditPopisBin, 0, 1);
    const QString state = Res("Aktivní ve stavu:");
    GroupBin1 = radioGroup(PanelBinary, "GroupBin1", state, Res("Kontakt rozepnut (log. 0)"),
                           Res("Kontakt sepnut (log. 1)"), Bin1Open, Bin1Closed);
    GroupBin2 = radioGroup(PanelBinary, "GroupBin2", state, Res("Kontakt rozepnut (log. 0)"),
                           Res("Kontakt sepnut (log. 1)"), Bin2Open, Bin2Closed);
    LabelInactive1 = new QLabel(Res("Neaktivní"), PanelBinary);
    LabelInactive2 = new QLabel(Res("Neaktivní"), PanelBinary);
    bg->addWidget(new QLabel(Res("Alarm I:"), PanelBinary), 1, 0);
    bg->addWidget(GroupBin1, 1, 1);
    // LabelInactive1 sits in the same cell as GroupBin1; showPanels shows one or the other
    // depending on alarmActive.
    bg->addWidget(LabelInactive1, 1, 1);
    bg->addWidget(new QLabel(Res("Alarm II:"), PanelBinary), 2, 0);
    bg->addWidget(GroupBin2, 2, 1);
    bg->addWidget(LabelInactive2, 2, 1);
    panels->addWidget(PanelBinary, 0, 0, Qt::AlignTop);
    group->addLayout(panels);
    // Every widget that showPanels hides keeps its space, so the fixed-size dialog does not change
    // size between channels.
    for (QWidget *w : {PanelAnalog, PanelBinary, static_cast<QWidget *>(LabelAlarm1), static_cast<QWidget *>(LabelAlarm2),
                       static_cast<QWidget *>(EditAlarm1), static_cast<QWidget *>(EditAlarm2),
                       static_cast<QWidget *>(EditUnit1), static_cast<QWidget *>(EditUnit2),
                       static_cast<QWidget *>(GroupSmer1), static_cast<QWidget *>(GroupSmer2),
                       static_cast<QWidget *>(LabelFiltr), static_cast<QWidget *>(LabelDiference),
                       static_cast<QWidget *>(CheckFiltr), static_cast<QWidget *>(CheckDiference),
                       static_cast<QWidget *>(GroupBin1), static_cast<QWidget *>(GroupBin2)})
        keepPlaceWhenHidden(w);
    main->addWidget(GroupBox1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    Button1 = new QPushButton(Res("&Zavřít"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    bottom->addWidget(Button1);
    bottom->addStretch();
    main->addLayout(bottom);
    connect(Button1, &QPushButton::clicked, this, [this] { GuardedCall([&] { Button1Click(); }); });
}

void TfParamSoub::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs after the base show handling, and again on every later show.
    GuardedCall([this] { FormShow(); });
}

void TfParamSoub::FormShow()
{
    // Recording parameters of the file.
    if (DataUnit) {
        Table &zp = *DataUnit->tZaznParS;
        // Only the first record of the recording-parameter table is used.
        if (!zp.isOpen())
            zp.open();
        if (!zp.isEmpty()) {
            zp.first();
            DBEdit1->setText(text(zp, "JMENO_SOUBORU"));
            DBEdit2->setText(text(zp, "JMENO_JEDNOTKY"));
            // The serial number is zero-padded to 8 digits, e.g. 1234 is shown as "00001234".
            DBEdit3->setText(QStringLiteral("%1").arg(zp.fieldByName(QStringLiteral("VYROBNI_CISLO")).asInteger(), 8,
                                                      10, QLatin1Char('0')));
            DBEdit4->setText(FormatRecordingPeriod(zp.fieldByName(QStringLiteral("PERIODA")).asDateTime()));
        }
    }
    Table *k = kanalys();
    if (!k || !k->isOpen())
        return;
    // The channel table is rewound before the first channel is displayed.
    k->first();
    showRecord();
    showPanels(ReadChannelRow(*k).binary);
}

void TfParamSoub::DBNavigator1Click()
{
    Table *k = kanalys();
    if (!k || !k->isOpen())
        return;
    showRecord();
    showPanels(ReadChannelRow(*k).adcType == 5);
}

void TfParamSoub::Button1Click()
{
    if (Table *k = kanalys()) {
        try {
            // Any exception from removing the filter handler is swallowed, so accept always runs.
            k->setOnFilterRecord(nullptr);
        } catch (const std::exception &) {
        }
    }
    accept();
}

void TfParamSoub::navigate(int which)
{
    Table *k = kanalys();
    if (!k || !k->isOpen())
        return;
    switch (which) {
    // Indexes follow the button order; any index other than 0, 1 or 2 goes to the last record.
    case 0: k->first(); break;
    case 1: k->prior(); break;
    case 2: k->next(); break;
    default: k->last(); break;
    }
    DBNavigator1Click();
}

void TfParamSoub::showRecord()
{
    // Precondition: the callers have already checked that the channel table exists and is open.
    Table &k = *kanalys();
    const bool empty = k.isEmpty();
    const ChannelRow row = ReadChannelRow(k);
    // An empty table leaves the number blank, while the other fields still take whatever
    // ReadChannelRow returns.
    DBEdit5->setText(empty ? QString() : QString::number(row.number));
    EditPopis->setText(row.name);
    EditJednotka->setText(row.unit);
    EditAlarm1->setText(limitText(row, 0));
    EditAlarm2->setText(limitText(row, 1));
    EditUnit1->setText(row.unit);
    EditUnit2->setText(row.unit);
    Smer1Up->setChecked(row.alarmAbove[0]);
    Smer1Down->setChecked(!row.alarmAbove[0]);
    Smer2Up->setChecked(row.alarmAbove[1]);
    Smer2Down->setChecked(!row.alarmAbove[1]);
    CheckFiltr->setChecked(row.filter);
    CheckDiference->setChecked(row.difference);
    EditPopisBin->setText(row.name);
    Bin1Open->setChecked(row.alarmAbove[0]);
    Bin1Closed->setChecked(!row.alarmAbove[0]);
    Bin2Open->setChecked(row.alarmAbove[1]);
    Bin2Closed->setChecked(!row.alarmAbove[1]);
    // recNo is 1-based and treated as 0 on an empty table. On record 1 of 5, First and Prior are
    // disabled while Next and Last are enabled. On an empty table all four are disabled, since 0 >
    // 1 and 0 < 0 are both false.
    const int recNo = empty ? 0 : k.recNo();
    const int count = k.recordCount();
    NavFirst->setEnabled(recNo > 1);
    NavPrior->setEnabled(recNo > 1);
    NavNext->setEnabled(recNo < count);
    NavLast->setEnabled(recNo < count);
}

void TfParamSoub::showPanels(bool binary)
{
    Table &k = *kanalys();
    PanelBinary->setVisible(binary);
    PanelAnalog->setVisible(!binary);
    const ChannelRow row = ReadChannelRow(k);
    // For each alarm, an active alarm shows its radio group and an inactive one shows the
    // "Neaktivní" label in the same place.
    const bool active1 = row.alarmActive[0], active2 = row.alarmActive[1];
    GroupBin1->setVisible(active1);
    LabelInactive1->setVisible(!active1);
    GroupBin2->setVisible(active2);
    LabelInactive2->setVisible(!active2);
    // For a counter (adcType 6) the alarm rows are hidden and the filter and difference flags are
    // shown in their cells. Any other type gets the reverse.
    const bool counter = row.adcType == 6;
    for (QWidget *w : {static_cast<QWidget *>(LabelAlarm1), static_cast<QWidget *>(LabelAlarm2),
                       static_cast<QWidget *>(EditAlarm1), static_cast<QWidget *>(EditAlarm2),
                       static_cast<QWidget *>(EditUnit1), static_cast<QWidget *>(EditUnit2),
                       static_cast<QWidget *>(GroupSmer1), static_cast<QWidget *>(GroupSmer2)})
        w->setVisible(!counter);
    for (QWidget *w : {static_cast<QWidget *>(LabelFiltr), static_cast<QWidget *>(LabelDiference),
                       static_cast<QWidget *>(CheckFiltr), static_cast<QWidget *>(CheckDiference)})
        w->setVisible(counter);
}
