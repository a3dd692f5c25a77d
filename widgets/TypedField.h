#pragma once
// The one interface of the fields that keep what the user types (a number, a date, a time): the
// text is read when the field is left, Enter is pressed or the dialog's OK commits it, never on
// the way.
//
// Moving on inside the window (Tab, a click on another control, Enter, OK) takes the typed text or
// refuses it with a message naming the field; a refused text stays in the field as typed,
// selected, with the focus on it, and is refused again until it is changed. Cancelling (a click on
// the window's cancel button, Escape or the close button closing the window) drops the typed text
// quietly: the field shows its value again. Leaving the application keeps the text as typed, valid
// or not, for when the user comes back. A text that reads as the value the field was shown with
// ("90,2960" for "90,296") is no change: nothing is taken for it, and the field shows its own text.
//
// A kind tells what is pending, takes it or says why not, shows its value, and names its editor
// and caption; commit, leaving, Enter and the commit of a whole dialog are written here once.

#include <QString>
#include <functional>

class QAbstractButton;
class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;

class TypedField {
public:
    virtual ~TypedField() = default;

    // The edit holding the text (the field itself, or the line edit of a spin box).
    virtual QLineEdit *editor() const = 0;
    // The field's name in messages.
    virtual QString caption() const = 0;
    // Whether the text does not read as the value the field was shown with (the user has typed
    // another value since).
    virtual bool pending() const = 0;
    // The text the field shows for its value.
    virtual QString shownText() const = 0;
    // Takes the typed text as the value (the field then shows it in its own form); false with the
    // refusal set when it does not, the text left as typed. Shows no message.
    virtual bool take(QString *refusal) = 0;
    // Shows the value, dropping a typed text.
    virtual void showValue() = 0;

    // The widget holding the focus: the editor, or the widget it passes its focus to.
    QWidget *widget() const;
    // Takes a pending text, or refuses it: the message, then the focus on the field with the typed
    // text selected. True when nothing was pending or it was taken.
    bool commit();
    // For the field's key press: Enter commits a pending text first; true when it was refused (the
    // key is then used up and does not reach the dialog's default button).
    bool refusesEnter(const QKeyEvent *event);
    // For the field's focus-out, around the widget's own focus-out (base): a menu or calendar
    // opened from the field keeps the text, cancelling drops it, moving on takes or refuses it.
    // Where the text must stay, keepingBase runs instead of base (a spin box's own focus-out would
    // put its value back); null when base keeps the text.
    void leave(QFocusEvent *event, const std::function<void()> &base, const std::function<void()> &keepingBase = {});

    // The field of object: the widget itself, or the helper object that made a plain edit a field
    // (a child of the edit); null when it is none.
    static TypedField *of(QObject *object);
    // Commits the pending text of every enabled field below root (e.g. a dialog before its OK), in
    // order; stops at the first refusal and gives false.
    static bool commitAll(QWidget *root);

private:
    void refuse(const QString &refusal, bool pressing);
    // A text that is no change, written otherwise than the field shows it, is shown in its own form.
    void tidy();
    // While the refusal's message is up, the field's focus-outs keep its text.
    bool refusing = false;
};

// A button that closes its window without its changes (Storno, Zavřít): reaching it by a click or
// its shortcut drops a typed text quietly. Buttons of a QDialogButtonBox in the reject role count
// without being marked.
void MarkCancelButton(QAbstractButton *button);
bool IsCancelButton(const QWidget *widget);

// The caption given to a field, else its accessible name, else its object name.
QString FieldCaption(const QWidget *field, const QString &given);
