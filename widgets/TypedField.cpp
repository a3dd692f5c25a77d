#include "widgets/TypedField.h"

#include "core/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace {

const char CancelProperty[] = "kxCancelsWindow";

// Eats the mouse press whose focus change was refused, then goes (at the next pass of the event
// loop, after the press has been delivered, or not).
class PressEater : public QObject {
public:
    PressEater()
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            qApp->removeEventFilter(this);
            return true;
        }
        return false;
    }
};

// What a field does with its typed text when it loses the focus.
enum class Leaving {
    Keep,    // a menu or calendar opened from the field: the typing goes on
    Away,    // the window lost the focus: kept while it stays open (another application took the
             // focus), dropped when it closed (Storno, Escape, its close button)
    Drop,    // cancelling: the value is shown again, nothing is said
    Check,   // moving on: the typed text is taken or refused
};

Leaving HowLeft(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::PopupFocusReason:
        return Leaving::Keep;
    case Qt::ActiveWindowFocusReason:
        return Leaving::Away;
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return IsCancelButton(QApplication::focusWidget()) ? Leaving::Drop : Leaving::Check;
    default:
        return Leaving::Check;
    }
}

// Shows the pages of the tabs and stacks that hold the field (a refused text left on a page that
// was turned away from).
void BringIntoView(QWidget *field)
{
    for (QWidget *w = field; w && !w->isWindow(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
}

void FocusWithTextSelected(QWidget *field, QLineEdit *edit)
{
    if (field->isVisible() && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

bool MousePressing()
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

} // namespace

QWidget *TypedField::widget() const
{
    QWidget *w = editor();
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

void TypedField::refuse(const QString &refusal, bool pressing)
{
    QWidget *field = widget();
    refusing = true;
    ShowError(refusal, field);
    refusing = false;
    // The focus back on the field, its text selected to be typed over; a mouse press that moved
    // the focus away (pressing: a button was down when the field was left) does not reach the
    // control it was meant for.
    const bool focusMoved = QApplication::focusWidget() != field;
    if (!field->isVisible() && field->window()->isVisible()) {
        // On a page turned away from: shown again once the turn is over.
        QLineEdit *edit = editor();
        QTimer::singleShot(0, field, [field, edit] {
            BringIntoView(field);
            FocusWithTextSelected(field, edit);
        });
    }
    FocusWithTextSelected(field, editor());
    if (pressing && focusMoved)
        new PressEater;
}

void TypedField::tidy()
{
    if (editor()->text() != shownText())
        showValue();
}

bool TypedField::commit()
{
    if (!pending()) {
        tidy();
        return true;
    }
    const bool pressing = MousePressing();
    QString refusal;
    if (take(&refusal))
        return true;
    refuse(refusal, pressing);
    return false;
}

bool TypedField::refusesEnter(const QKeyEvent *event)
{
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !commit();
}

void TypedField::leave(QFocusEvent *event, const std::function<void()> &base, const std::function<void()> &keepingBase)
{
    const std::function<void()> &keep = keepingBase ? keepingBase : base;
    if (refusing) {
        keep();
        return;
    }
    if (!pending()) {
        tidy();
        base();
        return;
    }
    switch (HowLeft(event)) {
    case Leaving::Keep:
        keep();
        return;
    case Leaving::Away: {
        keep();
        // Whether the window closed is known once its hiding is over.
        QWidget *field = widget();
        auto *self = dynamic_cast<QObject *>(this);
        QTimer::singleShot(0, self ? self : field, [this, field] {
            if (!field->window()->isVisible() && pending())
                showValue();
        });
        return;
    }
    case Leaving::Drop:
        showValue();
        base();
        return;
    case Leaving::Check:
        break;
    }
    const bool pressing = MousePressing();
    QString refusal;
    if (take(&refusal)) {
        base();
        return;
    }
    keep();
    refuse(refusal, pressing);
}

TypedField *TypedField::of(QObject *object)
{
    if (auto *field = dynamic_cast<TypedField *>(object))
        return field;
    for (QObject *child : object->children())
        if (auto *field = dynamic_cast<TypedField *>(child))
            return field;
    return nullptr;
}

bool TypedField::commitAll(QWidget *root)
{
    for (QObject *o : root->findChildren<QObject *>()) {
        auto *field = dynamic_cast<TypedField *>(o);
        if (field && field->widget()->isEnabled() && !field->commit())
            return false;
    }
    return true;
}

void MarkCancelButton(QAbstractButton *button)
{
    button->setProperty(CancelProperty, true);
}

bool IsCancelButton(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button)
        return false;
    if (button->property(CancelProperty).toBool())
        return true;
    if (const auto *box = qobject_cast<const QDialogButtonBox *>(button->parentWidget()))
        return box->buttonRole(const_cast<QAbstractButton *>(button)) == QDialogButtonBox::RejectRole;
    return false;
}

QString FieldCaption(const QWidget *field, const QString &given)
{
    if (!given.isEmpty())
        return given;
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    return field->objectName();
}
