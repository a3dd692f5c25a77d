#include "widgets/LineEditField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

LineEditField::LineEditField(QLineEdit *e, const QString &caption) : QObject(e), edit(e), givenCaption(caption)
{
    edit->installEventFilter(this);
}

QString LineEditField::caption() const
{
    return FieldCaption(edit, givenCaption);
}

bool LineEditField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edit)
        return false;
    switch (event->type()) {
    case QEvent::FocusOut:
        // The edit's own focus-out runs inside the field's leaving (it keeps the text); the event
        // is not delivered again.
        leave(static_cast<QFocusEvent *>(event), [this, event] { static_cast<QObject *>(edit)->event(event); });
        return true;
    case QEvent::KeyPress:
        return refusesEnter(static_cast<QKeyEvent *>(event));
    default:
        return false;
    }
}
