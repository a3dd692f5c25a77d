#include "app/MessageBoxPrompter.h"
#include "core/AppEnv.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

// A progress window (loading, communication; the splash window at start-up) stays on top of the
// program's other windows; a message or dialog raised while one is shown must stay on top as
// well, or it opens behind it.
bool progressWindowShown(const QWidget *except)
{
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w != except && w->isVisible() && !w->isMinimized() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            return true;
    }
    return false;
}

// The window a message stands over. A window that is not shown (the communication object before
// its first showing, while the splash window is up) has no place on the screen: the message then
// stands over the progress window in front, else over the active window.
QWidget *shownParent(QWidget *parent)
{
    if (parent && parent->window()->isVisible() && !parent->window()->isMinimized())
        return parent;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !w->isMinimized() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            return w;
    }
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return parent;
}

// Keeps the window in front while a progress window is shown; the flags are restored afterwards.
class InFront {
public:
    explicit InFront(QWidget &window) : w(window), flags(window.windowFlags())
    {
        if (!(flags & Qt::WindowStaysOnTopHint) && !w.isVisible() && progressWindowShown(&w)) {
            w.setWindowFlags(flags | Qt::WindowStaysOnTopHint);
            changed = true;
        }
    }
    ~InFront()
    {
        if (changed && !w.isVisible())
            w.setWindowFlags(flags);
    }
    InFront(const InFront &) = delete;
    InFront &operator=(const InFront &) = delete;

private:
    QWidget &w;
    Qt::WindowFlags flags;
    bool changed = false;
};

// Keeps a notice in front of the program's windows until it is answered. It stays on top of
// them and comes to the front again when another of them is shown or activated; a modal dialog
// opened after it (which would cover it and take its clicks) becomes its owner while it is
// shown, and the owner before comes back when that dialog hides.
class NoticeInFront : public QObject {
public:
    explicit NoticeInFront(QMessageBox &notice) : QObject(&notice), box(notice)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w == &box || !w->isWindow() || !box.isVisible()
            || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (w->isModal() && !ownedBy(w)) {
                // Before the dialog blocks the other windows, so that the notice is not blocked.
                owners.append(box.parentWidget());
                moveTo(w);
            } else {
                QTimer::singleShot(0, &box, [this] { box.raise(); });
            }
            break;
        case QEvent::Hide:
            // Before the dialog may be released with the notice in it.
            if (w == box.parentWidget())
                moveTo(nextOwner(w));
            break;
        case QEvent::WindowActivate:
            box.raise();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The window that takes the notice over when its owner hides: the shown one it stood over
    // before, else the shown window the owner belongs to, else the modal dialog in front. A notice
    // without an owner while a modal dialog is open would be blocked by it and fall behind.
    QWidget *nextOwner(QWidget *hiding)
    {
        while (!owners.isEmpty()) {
            QPointer<QWidget> before = owners.takeLast();
            if (before && before != hiding && before->isVisible())
                return before;
        }
        for (QWidget *p = hiding->parentWidget(); p; p = p->window()->parentWidget())
            if (p->window()->isVisible())
                return p->window();
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal != hiding && modal->isVisible() ? modal : nullptr;
    }
    bool ownedBy(const QWidget *w) const
    {
        for (const QWidget *o = box.parentWidget(); o; o = o->parentWidget())
            if (o == w)
                return true;
        return false;
    }
    void moveTo(QWidget *owner)
    {
        const QPoint at = box.pos();
        box.setParent(owner, box.windowFlags());
        box.move(at);
        box.show();
        box.raise();
    }

    QMessageBox &box;
    QList<QPointer<QWidget>> owners;
};

QMessageBox::Icon iconOf(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Error: return QMessageBox::Critical;
    case PromptKind::Warning: return QMessageBox::Warning;
    case PromptKind::Information: return QMessageBox::Information;
    case PromptKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::Information;
}

QString captionOf(PromptKind kind, const QString &caption)
{
    if (!caption.isEmpty())
        return caption;
    switch (kind) {
    case PromptKind::Error: return Res("Chyba");
    case PromptKind::Warning: return Res("Varování");
    case PromptKind::Information: return Res("Informace");
    case PromptKind::Confirmation: return Res("Potvrzení");
    }
    return QString();
}

} // namespace

void MessageBoxPrompter::notice(PromptKind kind, const QString &caption, const QString &text, QWidget *parent)
{
    // The same notice again is the one shown, brought to the front.
    static QPointer<QMessageBox> last;
    // A window not shown (the communication object at start-up) has no place on the screen: the
    // notice then stands in the middle of it. Not over the splash window, which goes with the notice.
    QWidget *owner = parent && parent->window()->isVisible() ? parent : nullptr;
    if (last && last->isVisible() && last->text() == text && last->parentWidget() == owner) {
        last->raise();
        last->activateWindow();
        return;
    }
    auto *box = new QMessageBox(iconOf(kind), captionOf(kind, caption), text, QMessageBox::NoButton, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QAbstractButton *ok = box->addButton(Res("&OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(qobject_cast<QPushButton *>(ok));
    box->setEscapeButton(ok);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    new NoticeInFront(*box);
    last = box;
    box->show();
    box->raise();
    box->activateWindow();
}

int MessageBoxPrompter::message(PromptKind kind, const QString &caption, const QString &text, int buttons,
                                  QWidget *parent)
{
    QMessageBox box(iconOf(kind), captionOf(kind, caption), text, QMessageBox::NoButton, shownParent(parent));
    if ((buttons & (PbOk | PbCancel | PbYes | PbNo | PbAbort | PbRetry | PbIgnore)) == 0)
        buttons = PbOk;
    struct Choice { int flag; const char *text; QMessageBox::ButtonRole role; };
    static const Choice choices[] = {
        {PbYes, ResLater("&Ano"), QMessageBox::YesRole},
        {PbNo, ResLater("&Ne"), QMessageBox::NoRole},
        {PbOk, ResLater("&OK"), QMessageBox::AcceptRole},
        {PbCancel, ResLater("&Storno"), QMessageBox::RejectRole},
        {PbAbort, ResLater("&Přerušit"), QMessageBox::RejectRole},
        {PbRetry, ResLater("&Opakovat"), QMessageBox::AcceptRole},
        {PbIgnore, ResLater("&Ignorovat"), QMessageBox::AcceptRole},
    };
    QList<QPair<QAbstractButton *, int>> added;
    for (const Choice &c : choices) {
        if (buttons & c.flag)
            added.append({box.addButton(Res(c.text), c.role), c.flag});
    }
    // Escape: Cancel, else No, else the only button.
    for (int flag : {int(PbCancel), int(PbNo), int(PbAbort), int(PbOk)}) {
        auto it = std::find_if(added.begin(), added.end(), [flag](const auto &p) { return p.second == flag; });
        if (it != added.end()) {
            box.setEscapeButton(it->first);
            break;
        }
    }
    QAbstractButton *defaultButton = added.first().first;
    if (buttons & PbDefaultNo) {
        auto no = std::find_if(added.begin(), added.end(), [](const auto &p) { return p.second == PbNo; });
        if (no != added.end())
            defaultButton = no->first;
    }
    box.setDefaultButton(qobject_cast<QPushButton *>(defaultButton));
    const InFront front(box);
    box.exec();
    for (const auto &p : added)
        if (box.clickedButton() == p.first)
            return p.second;
    return (buttons & PbCancel) ? PbCancel : (buttons & PbNo) ? PbNo : added.first().second;
}

int MessageBoxPrompter::execDialog(QDialog &dialog)
{
    const InFront front(dialog);
    return dialog.exec();
}
