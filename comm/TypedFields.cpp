/*
 * Helpers shared by typed-text fields: the caption for their messages, and focus-out handling for
 * popups opened from the field.
 */
#include "comm/TypedFields.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

QString FieldCaption(const QWidget *field, const QString &given)
{
    if (!given.isEmpty())
        return given;
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    return field->objectName();
}

bool KeepTypedTextForPopup(QLineEdit *editor, QFocusEvent *event)
{
    // Any other focus loss is left to the field's own handling.
    if (event->reason() != Qt::PopupFocusReason)
        return false;
    QCoreApplication::sendEvent(editor, event);
    return true;
}
