#pragma once
// Recent-files list: managed items at the end of a menu, newest first, kept in the settings
// under "<RegPath>\<RegKey>" as "File<n>" (full path) and "Name<n>" (caption), index 0 the newest.
// RegPath "Maker\Program" maps to the settings of organisation "Maker", application "Program".

#include <QAction>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

class TDynamicMenuBase : public QObject {
    Q_OBJECT
public:
    explicit TDynamicMenuBase(QObject *parent = nullptr);
    ~TDynamicMenuBase() override;

    QString regPath() const { return RegPath; }
    void setRegPath(const QString &path);
    QString regKey() const { return RegKey; }
    void setRegKey(const QString &key);
    QMenu *baseMenu() const { return BaseMenu; }
    virtual void setBaseMenu(QMenu *menu);
    int helpContext() const { return HelpContext; }
    void setHelpContext(int context);

    // Reads the list from the settings (only when configured and CanLoad()).
    void LoadFromRegistry();
    // Writes the items and deletes stale values; does nothing without items. Empty, or the Czech
    // message when the settings file cannot be written whole (it then stays as it was).
    QString SaveToRegistry();

    virtual bool CanLoad() const = 0;
    virtual int ItemCount() const = 0;

signals:
    // An item was chosen; path is its full path.
    void OnClick(QObject *sender, const QString &path);

protected:
    virtual void AddFile(const QString &path) = 0;
    bool isConfigured() const;
    // Full path and caption of managed item n (0 the top).
    virtual QString itemPath(int n) const = 0;
    virtual QString itemCaption(int n) const = 0;

    QString RegPath = QStringLiteral("Company\\Program Name");
    QString RegKey;
    QPointer<QMenu> BaseMenu;
    int HelpContext = 0;
};

class THistoryList : public TDynamicMenuBase {
    Q_OBJECT
public:
    explicit THistoryList(QObject *parent = nullptr);
    ~THistoryList() override;

    int maxItems() const { return MaxItems; }
    void SetMaxItems(int n);
    bool directories() const { return Directories; }
    void setDirectories(bool on) { Directories = on; }
    void setBaseMenu(QMenu *menu) override;

    bool CanLoad() const override { return MaxItemsSet; }
    int ItemCount() const override { return Items.size(); }

    // Puts an existing file (folder with directories()) at the top of the list.
    void AddFile(const QString &path) override;
    // The same reordering without the existence test (a recent item was chosen).
    void MoveToTop(const QString &path);

    // Full paths of the items, newest first.
    QStringList Paths() const;

protected:
    QString itemPath(int n) const override;
    QString itemCaption(int n) const override;

private:
    void setItem(QAction *item, const QString &caption, const QString &path);
    void reorder(const QString &path);
    void itemTriggered();

    int MaxItems = 4;
    bool MaxItemsSet = false;
    bool Directories = false;
    QList<QAction *> Items;
    QPointer<QAction> Separator;
    QPointer<QAction> Placeholder;
};
