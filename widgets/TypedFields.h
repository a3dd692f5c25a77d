#pragma once
// What the fields that keep typed text share: the name they give in their messages, the commit of
// every such field of a dialog before its OK, typed text kept while a menu opened from the field is
// up, and how a field is left.
//
// Moving on inside the window (Tab, a click on another control, Enter, OK) checks a typed text and
// refuses it with a message; the focus then stays on the field with its text selected. Cancelling
// (a click on the window's cancel button, Escape or the close button closing the window, the focus
// going to another application) drops the typed text quietly: the field shows its value again.

#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;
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

// What a field does with its typed text when it loses the focus.
enum class FieldLeaving {
    Keep,    // a menu or calendar opened from the field: the typing goes on
    Drop,    // cancelling: the value is shown again, nothing is said
    Check,   // moving on: the typed text is taken or refused
};
FieldLeaving HowFieldIsLeft(const QFocusEvent *event);

// A button that closes its window without its changes (Storno, Zavřít): reaching it by a click or
// its shortcut drops a typed text quietly. Buttons of a QDialogButtonBox in the reject role count
// without being marked.
void MarkCancelButton(QAbstractButton *button);
bool IsCancelButton(const QWidget *widget);

// After a refusal of the field's typed text (the message already shown): the focus back on the
// field, its text selected. A mouse press that moved the focus away (pressing is whether a button
// was down when the field was left) does not reach the control it was meant for.
void RefocusRefusedField(QWidget *field, QLineEdit *editor, bool pressing);
// Whether a mouse button is down now (to be given to RefocusRefusedField after the message).
bool MousePressing();
// The commit of a field's typed text: take gives false with the refusal, which is then shown and
// the focus kept on the field with editor's text selected.
bool TakeOrRefuse(QWidget *field, QLineEdit *editor, const std::function<bool(QString *refusal)> &take);

// What a typed field does as it loses the focus (pending: it holds typed text), around the
// widget's own focus-out (base): a menu opened from the field keeps the text (a spin box tells its
// editor alone and ends with keptBase, QWidget's focus-out), cancelling drops it (drop shows the
// value again), moving on takes it (take) or refuses it after base has run, the focus then kept
// on the field.
struct TypedFieldLeaving {
    QWidget *field;
    QLineEdit *editor;
    std::function<void()> keptBase;   // spin boxes only
    std::function<void()> drop;
    std::function<bool(QString *refusal)> take;
    std::function<void()> base;
};
void LeaveTypedField(QFocusEvent *event, bool pending, const TypedFieldLeaving &how);

// Makes Tab and Shift+Tab into a group of exclusive radio buttons land on its checked button, as
// the keyboard chooses within the group by the arrows; installed once for the whole application.
void InstallRadioTabStops();
