#pragma once
// What the fields that keep typed text share: the name they give in their messages, the commit of
// every such field of a dialog before its OK, and typed text kept while a menu opened from the
// field is up.

#include <QString>
#include <QWidget>

class QFocusEvent;
class QLineEdit;

// The caption given to the field, else its accessible name, else its object name.
QString FieldCaption(const QWidget *field, const QString &given);

// Commits the typed text of every Field below root (those holding typed text only); false if one
// refused it. Field has typedPending() and commitTyped().
template <class Field>
bool CommitTypedFields(QWidget *root)
{
    bool all = true;
    for (Field *field : root->findChildren<Field *>())
        if (field->typedPending() && !field->commitTyped())
            all = false;
    return all;
}

// For a spin box field's focusOutEvent: when the focus goes to a menu or the calendar opened from
// the field, hands the event to the field's editor only, so the typed text stays (the spin box
// would show its value again) and is read when the field is really left. True when it did so;
// the field then ends with QWidget::focusOutEvent.
bool KeepTypedTextForPopup(QLineEdit *editor, QFocusEvent *event);
