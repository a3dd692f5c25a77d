/*
 * Builds a read-only window that shows the connected unit's identity, memory use, recording
 * settings, link and running clock. The constructor lays out the widgets and binds the channel
 * boxes, several edits and the recording-mode group to fields of the tZaznPar work table through a
 * FieldBinder, but fills nothing. Each showEvent starts the one-second timer and runs FormShow,
 * which reads the table's first record, refreshes the binder and fills the link, type and period
 * fields; hideEvent stops the timer. The clock text is computed locally by UnitClockNow from the
 * program's clock and the session's offset.
 */
#include "unitconfig/Informace.h"

#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"
#include "core/Prompts.h"
#include "commwin/Komunikace.h"
#include "comm/UnitSession.h"
#include "data/DataUnit.h"
#include "unitconfig/FieldBinder.h"
#include "unitconfig/KXInfo.h"
#include "unitconfig/Nastaveni.h"
#include "unitconfig/PeriodChoice.h"
#include "unitconfig/WorkTables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// characters: how many characters the edit shows without scrolling.
QLineEdit *readOnlyEdit(QWidget *parent, const char *name, int characters)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    FieldBinder::makeReadOnly(e);
    // The width is that of `characters` zeros plus a 12-pixel margin. Zero is the sample
    // character, so the serial field (9) fits nine digits without scrolling.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 12);
    return e;
}

// A check box or radio button that shows a value but takes no input.
void displayOnly(QWidget *w)
{
    // Mouse clicks pass through and focus never arrives, so neither mouse nor keyboard can change
    // the state. Unlike setEnabled(false), this keeps the control looking active.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    w->setFocusPolicy(Qt::NoFocus);
}

} // namespace

// TCP is checked before modem, and modem before serial. In the TCP case speedCaption stays empty,
// which FormShow uses to hide the speed row. For example, tcpHost "unit" with tcpPort "4001" gives
// port "unit:4001".
TLinkShown LinkShown(const TLinkInUse &link)
{
    TLinkShown shown;
    if (link.tcp) {
        shown.portCaption = Res("Adresa TCP/IP:");
        shown.port = link.tcpHost + QLatin1Char(':') + link.tcpPort;
        return shown;
    }
    shown.speedCaption = Res("Rychlost:");
    if (link.modem) {
        shown.portCaption = Res("Modem:");
        shown.port = link.modemPort;
        shown.speed = QString::number(link.modemSpeed);
        return shown;
    }
    // The caption ends in "COM" and the field holds only the number, so comPort 3 reads as "COM"
    // followed by "3".
    shown.portCaption = Res("Sériový port: COM");
    shown.port = QString::number(link.comPort);
    shown.speed = QString::number(link.baudRate);
    return shown;
}

TFInformace::TFInformace(TfKomunikace &komunikace, QWidget *parent) : QDialog(parent), k(komunikace)
{
    setObjectName(QStringLiteral("FInformace"));
    setWindowTitle(Res("Informace"));

    EMereneKanaly = new QGroupBox(Res("Měřené kanály"), this);
    EMereneKanaly->setObjectName(QStringLiteral("EMereneKanaly"));
    auto *channels = new QGridLayout(EMereneKanaly);
    // The sixteen boxes fill two columns of eight, with row i % 8 and column i / 8. So EK9 (i = 8)
    // sits at row 0, column 1.
    for (int i = 0; i < 16; ++i) {
        QCheckBox *box = new QCheckBox(EMereneKanaly);
        box->setObjectName(QStringLiteral("EK%1").arg(i + 1));
        displayOnly(box);
        // Index i holds channel i + 1. Both the binding loop below and FillChannelCaptions rely on
        // this order.
        EK[size_t(i)] = box;
        channels->addWidget(box, i % 8, i / 8);
    }

    auto *identity = new QGroupBox(Res("Identifikace ústředny"), this);
    auto *identityForm = new QFormLayout(identity);
    EJmenoJed = readOnlyEdit(identity, "EJmenoJed", 10);
    EVyrCis = readOnlyEdit(identity, "EVyrCis", 9);
    Edit1 = readOnlyEdit(identity, "Edit1", 6);
    identityForm->addRow(Res("Jméno ústředny:"), EJmenoJed);
    identityForm->addRow(Res("Výrobní číslo:"), EVyrCis);
    identityForm->addRow(Res("Typ:"), Edit1);

    auto *memory = new QGroupBox(Res("Paměť"), this);
    auto *memoryGrid = new QGridLayout(memory);
    EKapPam = readOnlyEdit(memory, "EKapPam", 5);
    EProcPam = readOnlyEdit(memory, "EProcPam", 5);
    memoryGrid->addWidget(new QLabel(Res("Kapacita:"), memory), 0, 0);
    memoryGrid->addWidget(EKapPam, 0, 1);
    memoryGrid->addWidget(new QLabel(FixedText("kB"), memory), 0, 2);
    memoryGrid->addWidget(new QLabel(Res("Zaplnění:"), memory), 1, 0);
    memoryGrid->addWidget(EProcPam, 1, 1);
    memoryGrid->addWidget(new QLabel(QStringLiteral("%"), memory), 1, 2);

    auto *recording = new QGroupBox(Res("Záznam"), this);
    auto *recordingForm = new QFormLayout(recording);
    EPerioda = readOnlyEdit(recording, "EPerioda", 8);
    recordingForm->addRow(Res("Perioda: "), EPerioda);

    DBRadioGroup1 = new QGroupBox(Res("Typ záznamu"), this);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    RecordingMode = new QButtonGroup(this);
    auto *modeLayout = new QVBoxLayout(DBRadioGroup1);
    int id = 0;
    // Button ids follow this order: 0 for "Cyklický" and 1 for "Necyklický". The bindRadioGroup
    // call maps them to the CYKLICKY values true and false.
    for (const char *caption : {ResLater("Cyklický"), ResLater("Necyklický")}) {
        auto *b = new QRadioButton(Res(caption), DBRadioGroup1);
        displayOnly(b);
        RecordingMode->addButton(b, id++);
        modeLayout->addWidget(b);
    }

    auto *link = new QGroupBox(Res("Komunikace"), this);
    auto *linkForm = new QFormLayout(link);
    EKomPort = readOnlyEdit(link, "EKomPort", 4);
    ERychlost = readOnlyEdit(link, "ERychlost", 6);
    LKomPort = new QLabel(Res("Sériový port: COM"), link);
    LRychlost = new QLabel(Res("Rychlost:"), link);
    linkForm->addRow(LKomPort, EKomPort);
    linkForm->addRow(LRychlost, ERychlost);

    auto *clockBox = new QGroupBox(Res("Čas a datum"), this);
    ECasDatum = readOnlyEdit(clockBox, "ECasDatum", 17);
    (new QVBoxLayout(clockBox))->addWidget(ECasDatum);

    BitBtn1 = new QPushButton(Res("&Zavřít"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Res("&Nastavení"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(Res("Čas a &datum"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is only started in showEvent and stopped in hideEvent.
    Timer1->setInterval(1000);

    auto *middle = new QVBoxLayout;
    middle->addWidget(identity);
    middle->addWidget(memory);
    middle->addWidget(link);
    middle->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(recording);
    right->addWidget(DBRadioGroup1);
    right->addWidget(clockBox);
    right->addStretch();
    auto *top = new QHBoxLayout;
    // Stretch factor 1 gives the channel box all the spare width. The other two columns keep their
    // natural size.
    top->addWidget(EMereneKanaly, 1);
    top->addLayout(middle);
    top->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Field names must match the table's columns. The channel fields run from "KANAL 1" to "KANAL
    // 16", in step with EK.
    binder = new FieldBinder(WorkTable(&TDataUnit::tZaznPar), this);
    for (int i = 0; i < 16; ++i)
        binder->bindCheckBox(EK[size_t(i)], QStringLiteral("KANAL %1").arg(i + 1));
    binder->bindEdit(EJmenoJed, QStringLiteral("JMENO_JEDNOTKY"));
    binder->bindEdit(EVyrCis, QStringLiteral("VYROBNI_CISLO"));
    binder->bindEdit(EKapPam, QStringLiteral("KAPACITA_PAMETI"));
    binder->bindEdit(EProcPam, QStringLiteral("ZAPLNENI_PAMETI"));
    binder->bindRadioGroup(RecordingMode, QStringLiteral("CYKLICKY"), {true, false});

    connect(Timer1, &QTimer::timeout, this, &TFInformace::Timer1Timer);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // "Nastavení" runs through GuardedCall, as FormShow does in showEvent. "Zavřít" simply
    // accepts.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { GuardedCall([this] { BitBtn2Click(); }); });
}

TFInformace::~TFInformace() = default;

TDateTime TFInformace::UnitClockNow() const
{
    // With the program clock at 12:00:00 and an offset of two minutes, the unit shows 11:58:00.
    // The offset is read from the session on every call.
    return CurrentClock().now() - k.session().ClockOffset;
}

void TFInformace::Timer1Timer()
{
    QString dateTime;
    // The format named "c" is fetched into dateTime, and QLocale::toString then applies it to the
    // unit's time.
    KXNamedDateTimeFormat(QStringLiteral("c"), dateTime);
    const QLocale locale;
    ECasDatum->setText(locale.toString(DateTimeToQt(UnitClockNow()), dateTime));
    // Wide enough for any time of the language's form (an English one is longer than the Czech).
    int wide = ECasDatum->minimumWidth();
    // The two sample times differ only in half of the day, so a 12-hour form with its day-period
    // text is measured too. The date has two-digit day and month. Because qMax starts from the
    // current minimum, the field only grows and never shrinks as the seconds change.
    for (const QTime &t : {QTime(10, 58, 58), QTime(22, 58, 58)})
        wide = qMax(wide, ECasDatum->fontMetrics().horizontalAdvance(
                              locale.toString(QDateTime(QDate(2088, 12, 28), t), dateTime)) + 12);
    ECasDatum->setMinimumWidth(wide);
}

void TFInformace::FormShow()
{
    // Calling it at once shows the clock immediately instead of a second later at the first tick.
    Timer1Timer();
    const UnitSession &session = k.session();
    TLinkInUse link;
    link.tcp = session.TcpMode;
    link.tcpHost = session.TcpHost;
    link.tcpPort = session.TcpPort;
    link.modem = session.ModemMode;
    // The modem's port and speed come from ModemSettings, not from the session.
    link.modemPort = ModemSettings.Port;
    link.modemSpeed = ModemSettings.Speed;
    link.comPort = session.ComPort;
    link.baudRate = session.BaudRate;
    const TLinkShown shown = LinkShown(link);
    LKomPort->setText(shown.portCaption);
    EKomPort->setText(shown.port);
    // An address is longer than a port number: the field shows it whole.
    EKomPort->setMinimumWidth(
        qMax(EKomPort->minimumWidth(), EKomPort->fontMetrics().horizontalAdvance(shown.port) + 12));
    LRychlost->setText(shown.speedCaption);
    ERychlost->setText(shown.speed);
    // A TCP link has an empty speed caption, so both the caption and the field of the speed row
    // are hidden.
    LRychlost->setVisible(!shown.speedCaption.isEmpty());
    ERychlost->setVisible(!shown.speedCaption.isEmpty());
    Table &par = WorkTable(&TDataUnit::tZaznPar);
    // The type, the period and the binder's refresh all use the record that first() selects.
    par.first();
    const int type = par.fieldByName(QStringLiteral("TYP_JEDNOTKY")).asInteger();
    // Types outside 2..4 leave the field empty. ModelText itself would fall back to type 3's name
    // for them.
    Edit1->setText(type >= 2 && type <= 4 ? KXInfoText::ModelText(type) : QString());
    EPerioda->setText(PeriodChoice::PeriodText(par.fieldByName(QStringLiteral("PERIODA")).asDateTime()));
    binder->refresh();
    TfNastaveni::FillChannelCaptions(EK);
}

void TFInformace::showEvent(QShowEvent *event)
{
    // The base handler runs first, and the timer starts before FormShow. If FormShow fails inside
    // GuardedCall, the clock still runs until the window is hidden.
    QDialog::showEvent(event);
    Timer1->start();
    GuardedCall([this] { FormShow(); });
}

void TFInformace::hideEvent(QHideEvent *event)
{
    // Stopping before the base handler means no tick updates a hidden window.
    Timer1->stop();
    QDialog::hideEvent(event);
}

void TFInformace::BitBtn2Click()
{
    // done(Accepted) ends this dialog's exec with Accepted, and hide closes it. The settings
    // dialog is then run modally under this window's parent, and the call returns only when that
    // dialog closes.
    done(QDialog::Accepted);
    hide();
    TfNastaveni dialog(k, parentWidget());
    Prompts().execDialog(dialog);
}
