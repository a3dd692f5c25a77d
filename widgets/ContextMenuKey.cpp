#include "widgets/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

class ShiftF10Filter : public QObject {
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        // The press as it reaches the focus widget (or a window without one), not again on its way up.
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = qobject_cast<QWidget *>(receiver);
        if (!target || receiver != target || !target->isEnabled())
            return false;
        // Where the platform puts the Menu key's event: the middle of the text cursor, which is the
        // middle of a widget without one.
        const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at), key->modifiers());
        QApplication::sendEvent(target, &menu);
        return true;
    }
};

} // namespace

void InstallShiftF10ContextMenus()
{
    static QPointer<ShiftF10Filter> installed;
    if (installed || !qApp)
        return;
    installed = new ShiftF10Filter;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}
