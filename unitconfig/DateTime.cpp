/*
 * Builds the clock dialog with a time edit, a date edit, a one-second timer and OK and Storno
 * buttons. Showing widens the date range to take in today, fills both edits from the program's
 * clock and starts the timer, and each tick refreshes only the time. A user change, mouse press,
 * key press or wheel on the edits or their children stops the timer, as does hiding. OK commits
 * typed text, checks that the moment converts to unit clock bytes, ends the dialog and asks
 * whether measured data may be erased; only with consent does it write the clock, erase and
 * restart inside a communication scope.
 */
#include "unitconfig/DateTime.h"

#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/CaptionWidth.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"
#include "core/Prompts.h"
#include "widgets/DateTimeOrder.h"
#include "widgets/TypedField.h"
#include "commwin/Komunikace.h"
#include "datafile/UnitYears.h"
#include "unitconfig/WorkTables.h"

#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

TfDateTime::TfDateTime(TfKomunikace &komunikace, QWidget *parent) : QDialog(parent), k(komunikace)
{
    setObjectName(QStringLiteral("fDateTime"));
    setWindowTitle(Res("Nastavení času a data v ústředně"));
    MaskEdit1 = new TypedDateTimeEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setFieldCaption(Res("Čas"));
    MaskEdit1->setDisplayFormat(KXLongTimeFormat());
    DateEdit1 = new TypedDateTimeEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setFieldCaption(Res("Datum"));
    DateEdit1->setDisplayFormat(KXShortDateFormat());
    DateEdit1->setCalendarPopup(true);
    for (TypedDateTimeEdit *field : {MaskEdit1, DateEdit1})
        KeepDateTimeInOrder(field);
    // Only dates the unit gives back (it keeps the year as two digits).
    DateEdit1->setDateRange(UnitFirstDate(), UnitLastDate());
    BitBtn1 = new QPushButton(Res("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Res("Storno"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    auto *form = new QFormLayout;
    form->addRow(Res("Čas"), MaskEdit1);
    form->addRow(Res("Datum"), DateEdit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Wide enough for the whole caption in the title bar.
    setMinimumWidth(CaptionFitWidth(windowTitle()));

    // The filter goes on the edits and on their direct children, since a press on an inner part
    // reaches that child rather than the edit.
    for (QWidget *w : {static_cast<QWidget *>(MaskEdit1), static_cast<QWidget *>(DateEdit1)})
        w->installEventFilter(this);
    for (QObject *child : MaskEdit1->children())
        child->installEventFilter(this);
    for (QObject *child : DateEdit1->children())
        child->installEventFilter(this);
    // User changes stop the timer; the dialog's own updates block these signals, so they do not.
    connect(MaskEdit1, &QDateTimeEdit::timeChanged, this, [this] { stopFollowing(); });
    connect(DateEdit1, &QDateTimeEdit::dateChanged, this, [this] { stopFollowing(); });
    connect(Timer1, &QTimer::timeout, this, &TfDateTime::Timer1Timer);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { GuardedCall([this] { Button1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    MarkCancelButton(BitBtn2);
}

QByteArray TfDateTime::ClockBytes(TDateTime moment)
{
    const auto bytes = UnitClockBytes(moment);
    // A missing result becomes an empty array, which Button1Click treats as a refusal.
    return bytes ? QByteArray(reinterpret_cast<const char *>(bytes->data()), int(bytes->size())) : QByteArray();
}

void TfDateTime::Timer1Timer()
{
    const QDateTime now = DateTimeToQt(CurrentClock().now());
    // Blocking the edit's signals keeps the tick's own update from firing timeChanged, which would
    // stop the timer after the first tick.
    const QSignalBlocker blockTime(MaskEdit1);
    // Only the time follows the clock; the date set at show is not changed by later ticks.
    MaskEdit1->setTime(now.time());
}

void TfDateTime::stopFollowing()
{
    Timer1->stop();
}

void TfDateTime::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const QDateTime now = DateTimeToQt(CurrentClock().now());
    const QSignalBlocker blockDate(DateEdit1);
    const QSignalBlocker blockTime(MaskEdit1);
    // A PC date the unit cannot keep is shown as it is (OK refuses it), not moved into the range.
    DateEdit1->setDateRange(std::min(UnitFirstDate(), now.date()), std::max(UnitLastDate(), now.date()));
    DateEdit1->setDate(now.date());
    MaskEdit1->setTime(now.time());
    // The timer starts only after both edits are filled.
    Timer1->start();
}

void TfDateTime::hideEvent(QHideEvent *event)
{
    Timer1->stop();
    QDialog::hideEvent(event);
}

bool TfDateTime::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        stopFollowing();
        break;
    default:
        break;
    }
    // The base result is returned, so the edits still receive the press, key or wheel after the
    // timer stops.
    return QDialog::eventFilter(watched, event);
}

void TfDateTime::Button1Click()
{
    // A time or date typed but not yet taken is taken first; a refused one keeps the dialog open.
    if (!TypedField::commitAll(this))
        return;
    const QDate date = DateEdit1->date();
    const QTime time = MaskEdit1->time();
    if (!date.isValid() || !time.isValid()) {
        Prompts().message(PromptKind::Error, Res("Chyba"), Res("Chybné zadání data!"), PbOk, this);
        return;
    }
    // Date and time are combined as UTC, so local summer time plays no part in the moment, and an
    // hour the local zone skips is taken as typed.
    const QByteArray clock = ClockBytes(DateTimeFromQt(QDateTime(date, time, Qt::UTC)));
    if (clock.isEmpty()) {
        // Refused before the erase question: nothing is written.
        ShowError(UnitDateRefusal(DateEdit1->caption(), DateEdit1->text(), DateEdit1->displayFormat()), this);
        DateEdit1->setFocus(Qt::OtherFocusReason);
        DateEdit1->selectAll();
        return;
    }
    Timer1->stop();
    // The dialog ends Accepted before the question; without the right the result becomes Rejected,
    // while a refusal of the question keeps Accepted but writes nothing.
    done(QDialog::Accepted);
    const EraseConsent consent = AskToEraseMeasuredData(this);
    if (consent == EraseConsent::NoRight)
        setResult(QDialog::Rejected);
    if (consent != EraseConsent::Given)
        return;
    TCommWindowScope scope(k, QString());
    k.SetProgress(0);
    if (!k.WriteClock(reinterpret_cast<const uint8_t *>(clock.constData())))
        throw ECommError::forOperation(QStringLiteral("Write RTC"), 1);
    k.SetProgress(50);
    // Erasing and restarting follow only a clock the unit acknowledged.
    k.EraseAfterConfigWrite();
    k.RestartAfterConfigWrite();
}
