/*
 * Builds the channel dialog: every edit, check box and radio group is bound through one
 * FieldBinder to the Kanaly work table, and the unit name through a second one to the single
 * Zazn_par row. FormShow copies Kanaly into KanalyP, then filters Kanaly to fitted channels; each
 * navigator move runs NavigatorMoved, which calls UpdatePages to rebuild the tab bar for the new
 * channel's kind and carries the open page across. OK commits and posts the edits, refuses equal
 * calibration points, fixes counter calibration and compares Kanaly with KanalyP. It then gets
 * consent to erase measured data, stores the bus speed and runs the resulting write steps through
 * the communication window. Every hide clears the filter, so code after the dialog sees all rows.
 */
#include "unitconfig/Kanaly.h"

#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/TypedNumber.h"
#include "widgets/TypedField.h"
#include "commwin/Komunikace.h"
#include "data/DataUnit.h"
#include "unitconfig/FieldBinder.h"
#include "unitconfig/WorkTables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The limits of the fields as the unit holds them: floats, decimals 0..4, delays in a 16-bit word,
// the RS485 device's address, input channel and waiting time.
NumberRule floatRule(const QString &caption, double low = -1e300)
{
    // Only the lower bound is passed; with the default of -1e300 there is practically no floor,
    // and the hysteresis fields pass 0.
    return {caption, NumberRule::Float, low};
}
NumberRule wholeRule(const QString &caption, int low, int high)
{
    // The whole-number bounds are carried as doubles, both inclusive as the callers use them (0..4
    // decimals, 1..16 addresses, 30..210 ms).
    return {caption, NumberRule::Whole, double(low), double(high)};
}

// "Alarm I. – Hodnota": a field of an alarm page named with its page.
QString alarmCaption(int alarm, const QString &field)
{
    // Only alarm 1 is named "Alarm I."; any other number gives "Alarm II.".
    return (alarm == 1 ? Res("Alarm I.") : Res("Alarm II.")) + QStringLiteral(" – ") + field;
}

// The unit keeps an alarm as its limit and its release point (limit - hysteresis upwards, limit +
// hysteresis downwards), both floats, and the hysteresis read back is their distance: a value that
// would bring back another hysteresis (beyond the float's rounding of it) is refused, naming the
// hysteresis it would bring back as the dialog would show it.
QString alarmPairRefusal(Table &t, const QString &field, double value, const QString &typed)
{
    // The field name picks the case: "ALARM n" is the limit, "HYSTEREZE n" the hysteresis. Every
    // other field returns an empty string, which the binder's checkNumber hook takes as no
    // refusal.
    const bool limitField = field.startsWith(QLatin1String("ALARM "));
    if (!limitField && !field.startsWith(QLatin1String("HYSTEREZE ")))
        return QString();
    // The last space-separated part is the alarm number; "HYSTEREZE 2" gives "2", used to find the
    // partner field and the direction field SMER.
    const QString n = field.section(QLatin1Char(' '), -1);
    // The typed value stands in for its own field, and the partner value comes from the current
    // row as stored. The check therefore judges the pair as it would be after this edit.
    const double limit = limitField ? value : t.fieldByName(QStringLiteral("ALARM ") + n).asFloat();
    const double hysteresis = limitField ? t.fieldByName(QStringLiteral("HYSTEREZE ") + n).asFloat() : value;
    const bool upward = t.fieldByName(QStringLiteral("SMER ") + n).asBoolean();
    // Example: upward, limit 50 and hysteresis 2 give a release of 48; downward gives 52.
    const double release = upward ? limit - hysteresis : limit + hysteresis;
    // The release must fit a float, and the distance between the float-rounded limit and release
    // must match the hysteresis within 0.1 %. Example: limit 1e8 and hysteresis 1 round to the
    // same float (its spacing there is 8), so the distance is 0 and the value is refused. A
    // hysteresis of 0 needs an exact match, which equal floats give.
    if (FitsFloat(release)
        && std::fabs(std::fabs(double(float(limit)) - double(float(release))) - hysteresis) <= 1e-3 * std::fabs(hysteresis))
        return QString();
    // The note on the hysteresis that would be kept is added only when the release fits a float;
    // otherwise the message ends without it.
    const QString kept = FitsFloat(release)
                             ? Res(" (uchovala by hysterezi %1)")
                                   .arg(TypedDecimalText(FloatDistanceAsTyped(float(limit), float(release))))
                             : QString();
    const int alarm = n.toInt();
    // A refused limit names the stored hysteresis, and a refused hysteresis names the stored
    // limit. In each case the message names the value that was not typed.
    if (limitField)
        return Res("Hodnotu '%1' nelze použít: pole „%2“ přijímá při hysterezi %3 jen hodnotu, u které "
                              "ji ústředna uchová%4.")
            .arg(typed, alarmCaption(alarm, Res("Hodnota")), TypedDecimalText(hysteresis), kept);
    return Res("Hodnotu '%1' nelze použít: pole „%2“ přijímá při hodnotě alarmu %3 jen hysterezi, "
                          "kterou ústředna uchová%4.")
        .arg(typed, alarmCaption(alarm, Res("Hystereze")), TypedDecimalText(limit), kept);
}

// The rows of t (unfiltered, in table order) with the fields the comparison needs.
QList<ChannelChanges::Row> rowsOf(Table &t)
{
    // The table's current filter state decides which rows are walked, so callers clear the filter
    // first to get every channel. The cursor is left at eof.
    QList<ChannelChanges::Row> rows;
    const QStringList fields = ChannelChanges::FieldNames();
    t.first();
    while (!t.eof()) {
        ChannelChanges::Row r;
        for (const QString &f : fields) {
            // Fields the table lacks are simply absent from the row rather than stored as nulls.
            const Field field = t.findField(f);
            if (field.isValid())
                r[f] = field.value();
        }
        rows << r;
        t.next();
    }
    return rows;
}

} // namespace

// Both binders work on shared work tables obtained through WorkTable. The dialog edits those
// tables directly, and OK decides what to send to the unit.
TfKanaly::TfKanaly(TfKomunikace &komunikace, QWidget *parent) : QDialog(parent), k(komunikace)
{
    setObjectName(QStringLiteral("fKanaly"));
    setWindowTitle(Res("Nastavení kanálů"));
    channels = new FieldBinder(WorkTable(&TDataUnit::tKanaly), this);
    unitRow = new FieldBinder(WorkTable(&TDataUnit::tZaznPar), this);

    // The texts the unit keeps, named in a refusal of characters it cannot store.
    const QHash<QString, QString> unitTexts = {
        {QStringLiteral("POPIS KANALU"), Res("Popis kanálu")},
        {QStringLiteral("JEDNOTKA"), Res("Jednotka")},
        {QStringLiteral("BIN_ROZEPNUT"), Res("Text pro rozepnutý vstup")},
        {QStringLiteral("BIN_SEPNUT"), Res("Text pro sepnutý vstup")},
    };
    // A read-only edit skips the storability check. Only the four fields listed above get
    // keepStorableInUnit, under their listed caption.
    auto edit = [this, unitTexts](const QString &name, const QString &field, bool readOnly = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        if (readOnly)
            FieldBinder::makeReadOnly(e);
        else if (unitTexts.contains(field))
            FieldBinder::keepStorableInUnit(e, unitTexts.value(field));
        channels->bindEdit(e, field);
        return e;
    };
    auto number = [this](const QString &name, const QString &field, const NumberRule &rule, bool readOnly = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        if (readOnly)
            FieldBinder::makeReadOnly(e);
        channels->bindNumber(e, field, rule);
        return e;
    };
    auto check = [this](const QString &caption, const QString &field) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(field);
        channels->bindCheckBox(c, field);
        return c;
    };
    // Button ids are the item indices, and values gives the stored value for each index. The two
    // lists must therefore be the same length and in the same order.
    auto radio = [this](const QString &caption, const QString &field, const QStringList &items,
                        const QVariantList &values) {
        auto *box = new QGroupBox(caption, this);
        auto *group = new QButtonGroup(box);
        auto *l = new QVBoxLayout(box);
        for (int i = 0; i < items.size(); ++i) {
            auto *b = new QRadioButton(items[i], box);
            group->addButton(b, i);
            l->addWidget(b);
        }
        channels->bindRadioGroup(group, field, values);
        return box;
    };

    // Top: navigator, channel number, name and unit, unit name.
    NavFirst = new QPushButton(QStringLiteral("|<"), this);
    NavPrior = new QPushButton(QStringLiteral("<"), this);
    NavNext = new QPushButton(QStringLiteral(">"), this);
    NavLast = new QPushButton(QStringLiteral(">|"), this);
    // With autoDefault off, a focused navigator button does not take Enter, so Enter still reaches
    // the default OK button.
    for (QPushButton *b : {NavFirst, NavPrior, NavNext, NavLast}) {
        b->setToolTip(Res("Přepínání mezi kanály"));
        b->setFixedWidth(32);
        b->setAutoDefault(false);
    }
    channels->bindNavigator(NavFirst, NavPrior, NavNext, NavLast);
    // Every record move rebuilds the tab bar for the new channel's kind.
    channels->afterMove = [this] { NavigatorMoved(); };
    // Every number typed into a channels field passes through this hook. It reads the current
    // Kanaly row, so it needs the binder positioned on the edited channel.
    channels->checkNumber = [](const QString &field, double value, const QString &typed) {
        return alarmPairRefusal(WorkTable(&TDataUnit::tKanaly), field, value, typed);
    };
    // These three top edits are read-only mirrors. The channel name and unit are also bound,
    // editable, on the name pages, so both edits follow the same field.
    DBEdit2 = edit(QStringLiteral("DBEdit2"), QStringLiteral("CISLO"), true);
    DBEdit2->setFixedWidth(40);
    DBEdit10 = edit(QStringLiteral("DBEdit10"), QStringLiteral("POPIS KANALU"), true);
    DBEdit11 = edit(QStringLiteral("DBEdit11"), QStringLiteral("JEDNOTKA"), true);
    DBEdit11->setFixedWidth(70);
    UnitLabel = new QLabel(Res("Jednotka:"), this);
    DBEdit25 = new QLineEdit(this);
    DBEdit25->setObjectName(QStringLiteral("DBEdit25"));
    // Bound to unitRow, so the unit name stays on the single Zazn_par row while the navigator
    // moves through channels.
    FieldBinder::keepStorableInUnit(DBEdit25, Res("Jméno ústředny"));
    unitRow->bindEdit(DBEdit25, QStringLiteral("JMENO_JEDNOTKY"));

    auto *top = new QGridLayout;
    auto *nav = new QHBoxLayout;
    for (QPushButton *b : {NavFirst, NavPrior, NavNext, NavLast})
        nav->addWidget(b);
    nav->addSpacing(12);
    nav->addWidget(new QLabel(Res("Kanál:"), this));
    nav->addWidget(DBEdit2);
    nav->addStretch();
    nav->addWidget(new QLabel(Res("Jméno ústředny:"), this));
    nav->addWidget(DBEdit25);
    top->addLayout(nav, 0, 0, 1, 4);
    top->addWidget(new QLabel(Res("Popis kanálu:"), this), 1, 0);
    top->addWidget(DBEdit10, 1, 1);
    top->addWidget(UnitLabel, 1, 2);
    top->addWidget(DBEdit11, 1, 3);

    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    // The pages are children of PageControl2. Removing a tab does not delete its page, which lets
    // showPage put it back later.
    auto page = [this](const QString &name) {
        auto *w = new QWidget(PageControl2);
        w->setObjectName(name);
        return w;
    };

    // Names and decimals.
    TabSheet3 = page(QStringLiteral("TabSheet3"));
    {
        auto *f = new QFormLayout(TabSheet3);
        f->addRow(Res("Popis kanálu:"), edit(QStringLiteral("DBEdit3"), QStringLiteral("POPIS KANALU")));
        f->addRow(Res("Jednotka:"), edit(QStringLiteral("DBEdit4"), QStringLiteral("JEDNOTKA")));
        f->addRow(Res("Počet desetinných míst:"), number(QStringLiteral("DBEdit5"), QStringLiteral("POCET DES. MIST"),
                                                          wholeRule(Res("Počet desetinných míst"), 0, 4)));
        RangeTexts = new QWidget(TabSheet3);
        auto *r = new QHBoxLayout(RangeTexts);
        r->setContentsMargins(0, 0, 0, 0);
        r->addWidget(new QLabel(Res("Vstupní rozsah od"), RangeTexts));
        // The input range and quantity are shown only, with an empty caption since they cannot be
        // typed.
        r->addWidget(number(QStringLiteral("DBEdit6"), QStringLiteral("ROZSAH OD"), floatRule(QString()), true));
        r->addWidget(new QLabel(Res("do"), RangeTexts));
        r->addWidget(number(QStringLiteral("DBEdit7"), QStringLiteral("ROZSAH DO"), floatRule(QString()), true));
        r->addWidget(edit(QStringLiteral("DBEdit8"), QStringLiteral("VELICINA"), true));
        f->addRow(RangeTexts);
        // The counter caption takes the place of the input range for counter channels (see
        // UpdatePages).
        CounterLabel = new QLabel(Res("Čítací vstup"), TabSheet3);
        f->addRow(CounterLabel);
    }

    // The alarm pages: analog (4: alarm I, 1: alarm II) and on/off (8, 9).
    auto relays = [this](int alarm, int slot) {
        auto *g = new QGroupBox(Res("Přiřazení relé"), this);
        auto *l = new QGridLayout(g);
        // Sixteen boxes, RI1..RI16 or RII1..RII16, in two rows of eight: relay 9 lands in row 1,
        // column 0.
        for (int r = 1; r <= 16; ++r) {
            const QString field = (alarm == 1 ? QStringLiteral("RI%1") : QStringLiteral("RII%1")).arg(r);
            auto *c = new QCheckBox(QString::number(r), g);
            c->setObjectName(field);
            channels->bindCheckBox(c, field);
            l->addWidget(c, (r - 1) / 8, (r - 1) % 8);
        }
        // Slots 0 and 1 are the analog pages' relay groups, and slots 2 and 3 the on/off pages'
        // groups (alarm + 1).
        RelayGroups[size_t(slot)] = g;
        return g;
    };
    // The delay field DELAYa<n> is built once for each page kind, so both the analog and the
    // on/off page of an alarm bind the same field. The 0..0xFFFF range is one 16-bit word.
    auto delay = [&](int alarm, QList<QWidget *> *controls) {
        auto *w = new QWidget(this);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(Res("Zpoždění alarmu:"), w);
        auto *e = number(QStringLiteral("DELAYa%1").arg(alarm), QStringLiteral("DELAYa%1").arg(alarm),
                         wholeRule(alarmCaption(alarm, Res("Zpoždění alarmu [s]")), 0, 0xFFFF));
        auto *unit = new QLabel(QStringLiteral("[s]"), w);
        l->addWidget(label);
        l->addWidget(e);
        l->addWidget(unit);
        l->addStretch();
        // Only the on/off page passes a list, so only there do the delay widgets follow the "Alarm
        // povolen" box.
        if (controls)
            *controls << label << e << unit;
        return w;
    };
    // Each alarm gets an analog and an on/off page that bind the same AKUSTIKA, DELAY and SMER
    // fields. UpdatePages shows only one of the two for the current channel.
    for (int alarm = 1; alarm <= 2; ++alarm) {
        QWidget *analog = page(alarm == 1 ? QStringLiteral("TabSheet4") : QStringLiteral("TabSheet1"));
        (alarm == 1 ? TabSheet4 : TabSheet1) = analog;
        auto *g = new QGridLayout(analog);
        auto *values = new QFormLayout;
        // The field name keeps the space ("ALARM 1") that alarmPairRefusal looks for; only the
        // object name drops it.
        values->addRow(Res("Hodnota:"), number(QStringLiteral("ALARM%1").arg(alarm), QStringLiteral("ALARM %1").arg(alarm),
                                               floatRule(alarmCaption(alarm, Res("Hodnota")))));
        values->addRow(Res("Hystereze:"),
                       number(QStringLiteral("HYSTEREZE%1").arg(alarm), QStringLiteral("HYSTEREZE %1").arg(alarm),
                              floatRule(alarmCaption(alarm, Res("Hystereze")), 0)));
        values->addRow(check(Res("Akustická signalizace:"), QStringLiteral("AKUSTIKA %1").arg(alarm)));
        values->addRow(delay(alarm, nullptr));
        g->addLayout(values, 0, 0);
        // On analog pages "Dolů" stores false and "Nahoru" true; alarmPairRefusal treats true as
        // upward, putting the release below the limit.
        g->addWidget(radio(Res("Aktivní při překročení směrem:"), QStringLiteral("SMER %1").arg(alarm),
                           {Res("Dolů"), Res("Nahoru")}, {false, true}),
                     0, 1);
        g->addWidget(relays(alarm, alarm - 1), 1, 0, 1, 2);

        QWidget *onOff = page(alarm == 1 ? QStringLiteral("TabSheet8") : QStringLiteral("TabSheet9"));
        (alarm == 1 ? TabSheet8 : TabSheet9) = onOff;
        auto *o = new QGridLayout(onOff);
        QCheckBox *enabled = check(Res("Alarm povolen"), QStringLiteral("AKTIVNI %1").arg(alarm));
        (alarm == 1 ? DBCheckBox103 : DBCheckBox104) = enabled;
        enabled->setObjectName(alarm == 1 ? QStringLiteral("DBCheckBox103") : QStringLiteral("DBCheckBox104"));
        QList<QWidget *> &controls = onOffAlarmControls[size_t(alarm - 1)];
        auto *left = new QVBoxLayout;
        left->addWidget(enabled);
        QCheckBox *acoustic = check(Res("Akustická signalizace:"), QStringLiteral("AKUSTIKA %1").arg(alarm));
        left->addWidget(acoustic);
        left->addWidget(delay(alarm, &controls));
        left->addStretch();
        // On the on/off page the mapping of SMER is reversed: the open input (log.0) stores true.
        QGroupBox *active = radio(Res("Alarm aktivní"), QStringLiteral("SMER %1").arg(alarm),
                                  {Res("Při rozepnutém vstupu (log.0)"), Res("Při sepnutém vstupu (log.1)")}, {true, false});
        QGroupBox *relayGroup = relays(alarm, alarm + 1);
        // The enabled box itself is left out of the list, so it stays usable while the rest of the
        // alarm is disabled.
        controls << acoustic << active << relayGroup;
        o->addLayout(left, 0, 0);
        o->addWidget(active, 0, 1);
        o->addWidget(relayGroup, 1, 0, 1, 2);
        // Only later toggles reach this slot. The state when a channel is shown comes from
        // UpdatePages, which reads AKTIVNI n.
        connect(enabled, &QCheckBox::toggled, this, [this, alarm](bool on) { enableOnOffAlarm(alarm, on); });
    }

    // User calibration.
    TabSheet6 = page(QStringLiteral("TabSheet6"));
    {
        auto *g = new QGridLayout(TabSheet6);
        for (int point = 1; point <= 2; ++point) {
            const int row = point - 1;
            g->addWidget(new QLabel(Res("Naměřené hodnotě"), TabSheet6), row, 0);
            // Each point's caption ends with its number, e.g. " (2. bod)", so a refusal names the
            // point.
            const QString pointCaption = QStringLiteral(" (%1. %2)").arg(point).arg(Res("bod"));
            g->addWidget(number(QStringLiteral("MERENA%1").arg(point), QStringLiteral("MERENA%1").arg(point),
                                floatRule(Res("Naměřená hodnota") + pointCaption)),
                         row, 1);
            // The quantity and unit are repeated read-only beside each point, under distinct
            // object names but the same fields.
            g->addWidget(edit(QStringLiteral("VELICINA%1").arg(point), QStringLiteral("VELICINA"), true), row, 2);
            g->addWidget(new QLabel(Res("bude odpovídat hodnota"), TabSheet6), row, 3);
            g->addWidget(number(QStringLiteral("POZADOVANA%1").arg(point), QStringLiteral("POZADOVANA%1").arg(point),
                                floatRule(Res("Odpovídající hodnota") + pointCaption)),
                         row, 4);
            g->addWidget(edit(QStringLiteral("JEDNOTKA%1").arg(point), QStringLiteral("JEDNOTKA"), true), row, 5);
        }
        g->setRowStretch(2, 1);
    }

    // On/off input texts.
    TabSheet7 = page(QStringLiteral("TabSheet7"));
    {
        auto *f = new QFormLayout(TabSheet7);
        // The state texts have long labels, so each label sits above its edit.
        f->setRowWrapPolicy(QFormLayout::WrapAllRows);
        f->addRow(new QLabel(Res("Binární vstup"), TabSheet7));
        f->addRow(Res("Popis kanálu:"), edit(QStringLiteral("DBEdit12"), QStringLiteral("POPIS KANALU")));
        f->addRow(Res("Text pro rozepnutý vstup nebo logickou úroveň  0:"),
                  edit(QStringLiteral("DBEdit13"), QStringLiteral("BIN_ROZEPNUT")));
        f->addRow(Res("Text pro sepnutý vstup nebo logickou úroveň  1:"),
                  edit(QStringLiteral("DBEdit14"), QStringLiteral("BIN_SEPNUT")));
    }

    // Counters.
    TabSheet10 = page(QStringLiteral("TabSheet10"));
    {
        auto *f = new QFormLayout(TabSheet10);
        // The counter multiplier is stored in POZADOVANA2, the second calibration point's required
        // value. OK sets MERENA1 to 0, MERENA2 to 1 and POZADOVANA1 to 0, so the line through
        // (0,0) and (1,k) has slope k.
        f->addRow(Res("Přepočítací konstanta:"), number(QStringLiteral("DBEdit15"), QStringLiteral("POZADOVANA2"),
                                                         floatRule(Res("Přepočítací konstanta"))));
        f->addRow(Res("Filtr proti zákmitům:"), check(QString(), QStringLiteral("FILTR")));
        auto *diff = new QHBoxLayout;
        diff->addWidget(check(QString(), QStringLiteral("DIFERENCE")));
        diff->addWidget(new QLabel(Res("(pouze v záznamu)"), TabSheet10));
        diff->addStretch();
        f->addRow(Res("Zobrazovat přírůstek:"), diff);
    }

    // A device on the unit's RS485 bus.
    TabSheet11 = page(QStringLiteral("TabSheet11"));
    {
        auto *f = new QFormLayout(TabSheet11);
        // Bus address 1..16, input channel 0..7 of a multi-input device, and waiting time 30..210
        // ms.
        f->addRow(Res("Adresa zařízení (RS485):"), number(QStringLiteral("DBEdit16"), QStringLiteral("ADR485"),
                                                           wholeRule(Res("Adresa zařízení (RS485)"), 1, 16)));
        f->addRow(Res("Číslo vstupního kanálu:"), number(QStringLiteral("DBEdit17"), QStringLiteral("MUXKAN"),
                                                          wholeRule(Res("Číslo vstupního kanálu"), 0, 7)));
        f->addRow(Res("Vícevstupé zařízení:"), check(QString(), QStringLiteral("MUX")));
        auto *wait = new QHBoxLayout;
        wait->addWidget(number(QStringLiteral("DBEdit18"), QStringLiteral("WAIT"),
                               wholeRule(Res("Maximální čekací doba [ms]"), 30, 210)));
        wait->addWidget(new QLabel(FixedText("ms"), TabSheet11));
        f->addRow(Res("Maximální čekací doba:"), wait);
        // The speed box is not bound. Index i corresponds to MOD485BAUD i+3, so 1200 Bd is 3 and
        // 19200 Bd is 7, as read in FormShow and written in Button1Click.
        ComboBox1 = new QComboBox(TabSheet11);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox1->addItems({QStringLiteral("1200 Bd"), QStringLiteral("2400 Bd"), QStringLiteral("4800 Bd"),
                             QStringLiteral("9600 Bd"), QStringLiteral("19200 Bd")});
        f->addRow(Res("Komunikační rychlost:"), ComboBox1);
    }

    // The full tab order. showPage uses it to put a returning page back in its place, and its
    // captions are the tab texts.
    pages = {{TabSheet3, Res("Označení a desetinná místa")}, {TabSheet7, Res("Označení")},
             {TabSheet4, Res("Alarm I.")},                   {TabSheet1, Res("Alarm II.")},
             {TabSheet8, Res("Alarm I.")},                   {TabSheet9, Res("Alarm II.")},
             {TabSheet6, Res("Uživatelská kalibrace")},      {TabSheet10, Res("Přepočet, filtr, režim")},
             {TabSheet11, Res("Připojené zařízení")}};
    for (const auto &p : pages)
        PageControl2->addTab(p.first, p.second);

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
    layout->addLayout(top);
    layout->addWidget(PageControl2, 1);
    layout->addLayout(buttons);
    // Storno only rejects. Any hide, including this one, still runs clearFilter, which posts the
    // current row.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    MarkCancelButton(BitBtn2);
}

TfKanaly::~TfKanaly() = default;

void TfKanaly::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow sets shownOnce, so a dialog prepared before showing is not prepared again here.
    if (!shownOnce)
        GuardedCall([this] { FormShow(); });
}

void TfKanaly::hideEvent(QHideEvent *event)
{
    // Runs on every hide, so code after the dialog sees Kanaly unfiltered, with no filter callback
    // left behind.
    GuardedCall([this] { clearFilter(); });
    QDialog::hideEvent(event);
}

void TfKanaly::clearFilter()
{
    Table &kanaly = WorkTable(&TDataUnit::tKanaly);
    // The current row is posted before the filter is dropped, so a pending edit is not lost when
    // the record set changes.
    channels->post();
    kanaly.setFiltered(false);
    kanaly.setOnFilterRecord(nullptr);
}

void TfKanaly::FormShow()
{
    // Set before anything can raise, so a failed snapshot is not retried by showEvent.
    shownOnce = true;
    Table &par = WorkTable(&TDataUnit::tZaznPar);
    par.first();
    // Remembered for OK, which compares the names without padding to decide whether names are
    // written.
    OriginalUnitName = par.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString();
    Table &kanaly = WorkTable(&TDataUnit::tKanaly);
    // The filter is dropped first so the snapshot holds every channel, fitted or not, to match the
    // rows OK compares.
    kanaly.setFiltered(false);
    try {
        DataUnit->CopyTable(kanaly, WorkTable(&TDataUnit::tKanalyP));
    } catch (const std::exception &e) {
        // Without the whole snapshot OK could not tell what changed.
        throw EKxError(Res("Nastavení kanálů nelze otevřít bez kopie nastavení ústředny.") + QLatin1Char(' ')
                       + ExceptionText(e));
    }
    // From here the navigator moves only through fitted channels, those with OSAZEN set.
    kanaly.setOnFilterRecord([](Table &t) { return t.fieldByName(QStringLiteral("OSAZEN")).asBoolean(); });
    kanaly.setFiltered(true);
    kanaly.first();
    channels->refresh();
    unitRow->refresh();
    UpdatePages();
    // TYP_ADCMOD 5 is an on/off input; UpdatePages also treats 6 as a counter and 7 as an RS485
    // device.
    const bool onOff = kanaly.fieldByName(QStringLiteral("TYP_ADCMOD")).asInteger() == 5;
    setActivePage(onOff ? TabSheet7 : TabSheet3);
    // The keyboard starts on the channel's name.
    if (QWidget *name = findChild<QLineEdit *>(onOff ? QStringLiteral("DBEdit12") : QStringLiteral("DBEdit3")))
        name->setFocus(Qt::OtherFocusReason);
    const int speed = par.fieldByName(QStringLiteral("MOD485BAUD")).asInteger();
    // Stored values 3..7 map to indices 0..4. Any other value leaves no selection (-1), and OK
    // then leaves the speed untouched.
    ComboBox1->setCurrentIndex(speed >= 3 && speed <= 7 ? speed - 3 : -1);
}

bool TfKanaly::pageVisible(QWidget *page) const
{
    return PageControl2->indexOf(page) >= 0;
}

// A hidden page leaves the tab bar (hidden tabs would still widen it).
void TfKanaly::showPage(QWidget *page, bool visible)
{
    // The insert position counts the pages ahead of this one in pages that are currently in the
    // bar. Example: with only TabSheet3 shown, TabSheet4 goes in at 1, since TabSheet7 is skipped.
    // A page missing from pages is never inserted.
    const int index = PageControl2->indexOf(page);
    if (!visible) {
        if (index >= 0)
            PageControl2->removeTab(index);
        return;
    }
    if (index >= 0)
        return;
    int position = 0;
    for (const auto &p : pages) {
        if (p.first == page) {
            PageControl2->insertTab(position, page, p.second);
            return;
        }
        if (pageVisible(p.first))
            ++position;
    }
}

QWidget *TfKanaly::activePage() const
{
    return PageControl2->currentWidget();
}

void TfKanaly::setActivePage(QWidget *page)
{
    // A page not in the tab bar is ignored, leaving the current tab as it was.
    if (pageVisible(page))
        PageControl2->setCurrentWidget(page);
}

void TfKanaly::enableOnOffAlarm(int alarm, bool on)
{
    for (QWidget *w : onOffAlarmControls[size_t(alarm - 1)])
        w->setEnabled(on);
}

// Rules applied in order, later ones overriding. Unit types up to 2 have no alarm or counter
// pages, and relays appear only above type 3. Example: a counter on unit type 4 first shows
// TabSheet4 and TabSheet1 and hides TabSheet10; the counter block then hides the alarms and shows
// TabSheet3 and TabSheet10.
void TfKanaly::UpdatePages()
{
    Table &kanaly = WorkTable(&TDataUnit::tKanaly);
    const int unitType = WorkTable(&TDataUnit::tZaznPar).fieldByName(QStringLiteral("TYP_JEDNOTKY")).asInteger();
    // With no fitted channel the kind is 0 and the channel is laid out as analog.
    const int kind = kanaly.isEmpty() ? 0 : kanaly.fieldByName(QStringLiteral("TYP_ADCMOD")).asInteger();
    const bool onOff = kind == 5, counter = kind == 6;
    if (unitType > 2) {
        showPage(TabSheet8, onOff);
        showPage(TabSheet9, onOff);
        showPage(TabSheet4, !onOff);
        showPage(TabSheet1, !onOff);
        if (onOff) {
            enableOnOffAlarm(1, kanaly.fieldByName(QStringLiteral("AKTIVNI 1")).asBoolean());
            enableOnOffAlarm(2, kanaly.fieldByName(QStringLiteral("AKTIVNI 2")).asBoolean());
        } else {
            showPage(TabSheet10, false);
        }
    } else {
        for (QWidget *p : {TabSheet4, TabSheet1, TabSheet8, TabSheet9, TabSheet10})
            showPage(p, false);
    }
    // Unit type 3 keeps its alarm pages but without relay groups.
    for (QGroupBox *g : RelayGroups)
        g->setVisible(unitType > 3);
    showPage(TabSheet7, onOff);
    showPage(TabSheet3, !onOff);
    showPage(TabSheet6, !onOff);
    UnitLabel->setVisible(!onOff);
    DBEdit11->setVisible(!onOff);
    if (onOff)
        showPage(TabSheet10, false);
    if (counter) {
        showPage(TabSheet3, true);
        showPage(TabSheet10, true);
        for (QWidget *p : {TabSheet1, TabSheet4, TabSheet6, TabSheet7, TabSheet8, TabSheet9})
            showPage(p, false);
    }
    CounterLabel->setVisible(counter);
    RangeTexts->setVisible(!counter);
    // The device page depends only on kind 7 and is unaffected by the other rules.
    showPage(TabSheet11, kind == 7);
}

void TfKanaly::NavigatorMoved()
{
    // Taken before UpdatePages, since removing the current tab moves the selection.
    QWidget *old = activePage();
    UpdatePages();
    Table &kanaly = WorkTable(&TDataUnit::tKanaly);
    const int kind = kanaly.fieldByName(QStringLiteral("TYP_ADCMOD")).asInteger();
    QWidget *target = old;
    if (kind == 5) {
        if (old == TabSheet3 || old == TabSheet6 || old == TabSheet10)
            target = TabSheet7;
        else if (old == TabSheet4)
            target = TabSheet8;
        else if (old == TabSheet1)
            target = TabSheet9;
    } else if (kind == 6) {
        // On a counter the calibration page becomes the counter page; any other page becomes the
        // names page.
        target = old == TabSheet6 ? TabSheet10 : TabSheet3;
    } else {
        if (old == TabSheet7)
            target = TabSheet3;
        else if (old == TabSheet8)
            target = TabSheet4;
        else if (old == TabSheet9)
            target = TabSheet1;
        else if (old == TabSheet10)
            target = TabSheet6;
    }
    // Example: leaving the device page for a channel that is not an RS485 device lands on
    // TabSheet3, or on TabSheet7 for an on/off input.
    if (!pageVisible(target))
        target = kind == 5 ? TabSheet7 : TabSheet3;
    setActivePage(target);
}

bool TfKanaly::refuseEqualMeasuredPoints()
{
    using namespace ChannelChanges;
    // The check needs every channel, as OK will compare them, so the filter is dropped here and
    // restored below on both paths.
    Table &kanaly = WorkTable(&TDataUnit::tKanaly);
    kanaly.setFiltered(false);
    QList<Row> rows = rowsOf(kanaly);
    // The rows are copies, so RewriteCounter leaves the table alone and only shapes what the
    // comparison sees.
    for (Row &r : rows)
        RewriteCounter(r);
    // Equal measured points are looked for only when calibration constants are about to be
    // written. The result is a channel number, with 0 for none.
    const int channel =
        Compare(rows, rowsOf(WorkTable(&TDataUnit::tKanalyP))).constants ? EqualMeasuredPoints(rows) : 0;
    if (channel > 0) {
        // The refused channel is shown with its calibration, the second measured point ready to type.
        kanaly.first();
        // The channel is taken as its 1-based position in the unfiltered table: channel 3 needs
        // two next() calls.
        for (int n = 1; n < channel && !kanaly.eof(); ++n)
            kanaly.next();
    }
    kanaly.setFiltered(true);
    if (channel == 0)
        return false;
    // The binders and pages are refreshed so the refused channel's calibration is on screen before
    // the message.
    channels->refresh();
    UpdatePages();
    setActivePage(TabSheet6);
    Prompts().message(PromptKind::Error, Res("Chyba"), UnitSession::EqualMeasuredPointsMessage(channel), PbOk, this);
    if (auto *second = findChild<QLineEdit *>(QStringLiteral("MERENA2"))) {
        second->setFocus(Qt::OtherFocusReason);
        second->selectAll();
    }
    return true;
}

void TfKanaly::Button1Click()
{
    using namespace ChannelChanges;
    // Without the right to change parameters the dialog closes as Rejected and nothing is written.
    if (!CheckAccess(AccessRight::ChangeParameters, false)) {
        done(QDialog::Rejected);
        return;
    }
    // A text typed but not yet taken (OK by its shortcut keeps the focus where it was) is taken
    // first; a refused one keeps the dialog open. Hiding clears the filter, so both tables are
    // walked with all their rows.
    if (!channels->commitEdits() || !unitRow->commitEdits() || !channels->post() || !unitRow->post())
        return;
    if (refuseEqualMeasuredPoints())
        return;
    // The dialog closes here, and its hide already clears the filter. Every later return leaves it
    // closed, and only a missing right to erase turns the result into Rejected.
    done(QDialog::Accepted);
    clearFilter();
    Table &kanaly = WorkTable(&TDataUnit::tKanaly);
    Table &snapshot = WorkTable(&TDataUnit::tKanalyP);
    Table &par = WorkTable(&TDataUnit::tZaznPar);

    // Counters: the first calibration point fixed, so the multiplier becomes the slope.
    kanaly.first();
    while (!kanaly.eof()) {
        if (kanaly.fieldByName(QStringLiteral("OSAZEN")).asBoolean()
            && kanaly.fieldByName(QStringLiteral("TYP_ADCMOD")).asInteger() == 6) {
            kanaly.edit();
            kanaly.fieldByName(QStringLiteral("MERENA1")).setFloat(0);
            kanaly.fieldByName(QStringLiteral("MERENA2")).setFloat(1);
            kanaly.fieldByName(QStringLiteral("POZADOVANA1")).setFloat(0);
            kanaly.post();
        }
        kanaly.next();
    }
    // The names flag is also set when only the unit name changed, comparing the names without
    // padding.
    Flags flags = Compare(rowsOf(kanaly), rowsOf(snapshot));
    par.first();
    if (FieldBinder::unpadded(par.fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString())
        != FieldBinder::unpadded(OriginalUnitName))
        flags.names = true;
    // A change of constants erases the unit's measured data. Without consent nothing is written,
    // though the edits stay posted in the work tables.
    if (flags.constants) {
        const EraseConsent consent = AskToEraseMeasuredData(this);
        if (consent == EraseConsent::NoRight)
            setResult(QDialog::Rejected);
        if (consent != EraseConsent::Given)
            return;
    }
    const int speed = ComboBox1->currentIndex();
    // Written only when a speed is selected and it differs from the stored value. If posting fails
    // the edit is cancelled, but busSpeed stays set.
    if (speed >= 0 && par.fieldByName(QStringLiteral("MOD485BAUD")).asInteger() != speed + 3) {
        flags.busSpeed = true;
        try {
            par.edit();
            par.fieldByName(QStringLiteral("MOD485BAUD")).setInteger(speed + 3);
            par.post();
        } catch (const std::exception &) {
            if (IsEditing(par))
                par.cancel();
        }
    }
    // Recorded before the plan runs, even when the plan is empty.
    LastFlags = flags;
    const QStringList plan = WritePlan(flags);
    if (plan.isEmpty())
        return;
    // One communication window scope covers the whole plan. The steps run in the plan's order, and
    // a step name not listed here is skipped.
    TCommWindowScope scope(k, QString());
    for (const QString &step : plan) {
        if (step == QLatin1String("WriteAlarms"))
            k.WriteAlarms();
        else if (step == QLatin1String("WriteChannelNames"))
            k.WriteChannelNames();
        else if (step == QLatin1String("WriteUserConstants"))
            k.WriteUserConstants();
        else if (step == QLatin1String("WriteCounterModes"))
            k.WriteCounterModes();
        else if (step == QLatin1String("WriteSerialModule"))
            k.WriteSerialModule();
        else if (step == QLatin1String("WriteRs485ModuleBaud"))
            k.WriteRs485ModuleBaud();
        else if (step == QLatin1String("EraseMemory"))
            k.EraseAfterConfigWrite();
        else if (step == QLatin1String("RestartUnit"))
            k.RestartAfterConfigWrite();
    }
}
