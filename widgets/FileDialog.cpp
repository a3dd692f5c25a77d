#include "widgets/FileDialog.h"

#include "core/SettingsSync.h"

#include <QApplication>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

namespace {

// Checks the toolkit's settings file before the dialog's base reads it.
QWidget *checkedFirst(QWidget *parent)
{
    CheckToolkitSettingsFile();
    return parent;
}

bool onScreen(const QWidget *w)
{
    return w && w->isVisible() && !w->isMinimized();
}

// The window a dialog without a shown owner stands over.
QWidget *shownWindow(const QWidget *dialog)
{
    QWidget *active = QApplication::activeWindow();
    if (active != dialog && onScreen(active))
        return active;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != dialog && onScreen(w) && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return w;
    }
    return nullptr;
}

} // namespace

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
    : QFileDialog(checkedFirst(parent), caption, directory, filter)
{
}

FileDialog::~FileDialog()
{
    CheckToolkitSettingsFile();   // before the base writes the file
}

void FileDialog::showEvent(QShowEvent *event)
{
    const bool placing = !event->spontaneous() && !testAttribute(Qt::WA_Moved);
    // The base centres the dialog over its owner's window, also over one that is not on the
    // screen and has only its default geometry.
    QFileDialog::showEvent(event);
    if (!placing || !isWindow() || (parentWidget() && onScreen(parentWidget()->window())))
        return;
    const QWidget *over = shownWindow(this);
    if (!over)
        return;
    QRect place(QPoint(), size());
    place.moveCenter(over->frameGeometry().center());
    if (const QScreen *screen = over->screen()) {
        const QRect area = screen->availableGeometry();
        place.moveLeft(std::max(area.left(), std::min(place.left(), area.right() - place.width())));
        place.moveTop(std::max(area.top(), std::min(place.top(), area.bottom() - place.height())));
    }
    move(place.topLeft());
    setAttribute(Qt::WA_Moved, false);   // placed again at the next showing, as the base does
}
