/*
 * Keeps a recent-files list as actions appended to a menu, newest at index 0, and mirrors it to
 * the settings. TDynamicMenuBase holds the settings path, group key and menu, and reloads whenever
 * one of them is set. Loading happens only once a menu is set, the path differs from the default
 * and CanLoad() is true; for THistoryList that means after the first SetMaxItems call. Each load
 * and each new entry goes through AddFile and reorder, which shift captions and paths down one
 * action and write the newest into the top action. SaveToRegistry checks the file can take the
 * write before it changes anything.
 */
#include "app/HistoryList.h"

#include "core/AppEnv.h"
#include "core/SettingsSync.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <memory>

namespace {

const QString FilePrefix = QStringLiteral("File");
const QString NamePrefix = QStringLiteral("Name");
// A RegPath equal to this default value counts as not configured, so nothing is loaded or saved.
const QString NotConfigured = QStringLiteral("Company\\Program Name");

// "Maker\Program" -> settings of organisation "Maker", application "Program".
std::unique_ptr<QSettings> OpenSettings(const QString &regPath)
{
    // Without a backslash the whole string is the organisation and the application is empty. Later
    // backslashes become spaces: "A\B\C" gives organisation "A" and application "B C".
    const int cut = regPath.indexOf(QLatin1Char('\\'));
    const QString organisation = cut < 0 ? regPath : regPath.left(cut);
    const QString application = cut < 0 ? QString() : regPath.mid(cut + 1).replace(QLatin1Char('\\'), QLatin1Char(' '));
    return std::make_unique<QSettings>(SettingsFileToOpen(organisation, application), QSettings::NativeFormat);
}

// New items are captioned with the bare file or folder name; the full path goes into the tooltip
// and status tip.
QString FileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

}   // namespace

TDynamicMenuBase::TDynamicMenuBase(QObject *parent) : QObject(parent) {}

TDynamicMenuBase::~TDynamicMenuBase() = default;

// Each of these setters reloads, so the list fills as soon as the last missing piece arrives,
// whatever order they are set in.
void TDynamicMenuBase::setRegPath(const QString &path)
{
    RegPath = path;
    LoadFromRegistry();
}

void TDynamicMenuBase::setRegKey(const QString &key)
{
    RegKey = key;
    LoadFromRegistry();
}

void TDynamicMenuBase::setBaseMenu(QMenu *menu)
{
    BaseMenu = menu;
    LoadFromRegistry();
}

void TDynamicMenuBase::setHelpContext(int context)
{
    HelpContext = context;
}

bool TDynamicMenuBase::isConfigured() const
{
    return !RegPath.isEmpty() && RegPath != NotConfigured;
}

void TDynamicMenuBase::LoadFromRegistry()
{
    if (!CanLoad() || !BaseMenu || !isConfigured())
        return;
    std::unique_ptr<QSettings> settings = OpenSettings(RegPath);
    // A named group that does not exist yet means nothing has been saved. An empty RegKey reads
    // the top level of the settings.
    if (!settings->childGroups().contains(RegKey) && !RegKey.isEmpty())
        return;
    if (!RegKey.isEmpty())
        settings->beginGroup(RegKey);
    QStringList paths;
    // Stops at the first index that lacks either key or holds a non-string value, so a gap ends
    // the list.
    for (int n = 0;; ++n) {
        const QString fileKey = FilePrefix + QString::number(n);
        const QString nameKey = NamePrefix + QString::number(n);
        if (!settings->contains(fileKey) || !settings->contains(nameKey))
            break;
        const QVariant v = settings->value(fileKey);
        if (!v.canConvert<QString>())
            break;
        paths.append(v.toString());
    }
    // Oldest first, so that index 0 ends at the top.
    for (int n = paths.size() - 1; n >= 0; --n)
        AddFile(paths.at(n));
}

QString TDynamicMenuBase::SaveToRegistry()
{
    // An empty list writes nothing, so entries stored earlier stay in the settings.
    if (ItemCount() == 0 || !isConfigured())
        return QString();
    std::unique_ptr<QSettings> settings = OpenSettings(RegPath);
    const int count = ItemCount();
    // Tried before anything is changed: a settings object left with changes writes them unchecked
    // when it is destroyed.
    qint64 added = 0;
    // Space estimate: 4 bytes per UTF-8 byte of path and caption, plus 64 per item. A 20-byte path
    // with an 8-byte caption adds 4*28+64 = 176.
    for (int n = 0; n < count; ++n)
        added += 4 * (itemPath(n).toUtf8().size() + itemCaption(n).toUtf8().size()) + 64;
    if (const QString problem = SettingsWriteProblem(*settings, added); !problem.isEmpty())
        return problem;
    if (!RegKey.isEmpty())
        settings->beginGroup(RegKey);
    for (int n = 0; n < count; ++n) {
        settings->setValue(FilePrefix + QString::number(n), itemPath(n));
        settings->setValue(NamePrefix + QString::number(n), itemCaption(n));
    }
    // Removes the File<n>/Name<n> pairs above the current count, up to the first missing File key,
    // so a shorter list leaves no stale tail to be read back next time.
    for (int n = count; settings->contains(FilePrefix + QString::number(n)); ++n) {
        settings->remove(FilePrefix + QString::number(n));
        settings->remove(NamePrefix + QString::number(n));
    }
    return SyncSettings(*settings);
}

THistoryList::THistoryList(QObject *parent) : TDynamicMenuBase(parent)
{
    // The default group; setRegKey can replace it.
    RegKey = QStringLiteral("MRUList");
}

THistoryList::~THistoryList()
{
    // The items belong to the menu; remove them when the list goes first.
    if (BaseMenu) {
        for (QAction *item : std::as_const(Items)) {
            BaseMenu->removeAction(item);
            delete item;
        }
    }
}

// Non-positive sizes are ignored. Shrinking drops the bottom (oldest) actions. Only the first call
// enables loading and triggers it; later calls just trim.
void THistoryList::SetMaxItems(int n)
{
    if (n <= 0)
        return;
    while (Items.size() > n) {
        QAction *item = Items.takeLast();
        if (BaseMenu)
            BaseMenu->removeAction(item);
        delete item;
    }
    MaxItems = n;
    if (!MaxItemsSet) {
        MaxItemsSet = true;
        LoadFromRegistry();
    }
}

// Only the first menu is taken. An empty menu gets a disabled "(none)" entry, which is removed
// when the first real item arrives.
void THistoryList::setBaseMenu(QMenu *menu)
{
    if (BaseMenu)
        return;
    if (menu && menu->actions().isEmpty()) {
        QAction *none = menu->addAction(Res("(none)"));
        none->setEnabled(false);
        Placeholder = none;
    }
    TDynamicMenuBase::setBaseMenu(menu);
}

QStringList THistoryList::Paths() const
{
    QStringList list;
    for (int n = 0; n < Items.size(); ++n)
        list.append(itemPath(n));
    return list;
}

// The path lives in the action's data. The caption is kept in its own property because the visible
// text has its ampersands doubled.
QString THistoryList::itemPath(int n) const
{
    return Items.at(n)->data().toString();
}

QString THistoryList::itemCaption(int n) const
{
    return Items.at(n)->property("caption").toString();
}

void THistoryList::setItem(QAction *item, const QString &caption, const QString &path)
{
    item->setProperty("caption", caption);
    QString shown = caption;
    // Doubling shows '&' literally instead of as a mnemonic marker, e.g. "A&B.txt" is shown as
    // "A&&B.txt".
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    item->setText(shown);
    item->setData(path);
    item->setStatusTip(path);
    item->setToolTip(path);
    item->setProperty("helpContext", HelpContext);
}

void THistoryList::AddFile(const QString &path)
{
    if (path.isEmpty() || !BaseMenu)
        return;
    const QFileInfo info(path);
    // In directory mode only existing folders are accepted, otherwise only existing files. Entries
    // read from the settings that no longer exist are therefore dropped on load.
    if (Directories ? !info.isDir() : !info.isFile())
        return;
    reorder(path);
}

void THistoryList::MoveToTop(const QString &path)
{
    if (path.isEmpty() || !BaseMenu)
        return;
    reorder(path);
}

// Only the action texts move, never the actions. Items [a,b,c] with MaxItems 4 and path c: slot 2
// gets b, slot 1 gets a, slot 0 gets c, giving [c,a,b]. A new d appends a slot: [d,c,a,b]. A new e
// when full reuses the last slot, so the oldest drops: [e,d,c,a].
void THistoryList::reorder(const QString &path)
{
    // On the first item the placeholder goes. A separator is added only when the menu holds other
    // actions, to set the managed items apart from them.
    if (Items.isEmpty()) {
        if (Placeholder) {
            BaseMenu->removeAction(Placeholder);
            delete Placeholder.data();
        }
        if (!BaseMenu->actions().isEmpty() && !Separator)
            Separator = BaseMenu->addSeparator();
    }
    int index = -1;
    for (int n = 0; n < Items.size(); ++n) {
        if (itemPath(n) == path) {
            index = n;
            break;
        }
    }
    if (index < 0) {
        if (Items.size() < MaxItems) {
            // Parented to the menu so the menu owns it; its trigger is routed through
            // itemTriggered.
            QAction *item = new QAction(BaseMenu);
            connect(item, &QAction::triggered, this, &THistoryList::itemTriggered);
            BaseMenu->addAction(item);
            Items.append(item);
        }
        index = Items.size() - 1;
    }
    for (int n = index; n > 0; --n)
        setItem(Items.at(n), itemCaption(n - 1), itemPath(n - 1));
    setItem(Items.at(0), FileNameOf(path), path);
}

void THistoryList::itemTriggered()
{
    // Reports the path from the triggering action's data, with this list as the sender argument.
    auto *item = qobject_cast<QAction *>(sender());
    if (item)
        emit OnClick(this, item->data().toString());
}
