#include "widgets/DateTimeOrder.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QGuiApplication>

void KeepDateTimeInOrder(QDateTimeEdit *edit)
{
    // The form as set (turned round only for showing), set again once the edit reads from the left.
    const QString form = edit->displayFormat();
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setDisplayFormat(form);
    QCalendarWidget *calendar = edit->calendarPopup() ? edit->calendarWidget() : nullptr;
    if (calendar)
        calendar->setLayoutDirection(QGuiApplication::layoutDirection());
}
