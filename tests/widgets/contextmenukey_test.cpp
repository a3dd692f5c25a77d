// Shift+F10 opens the context menu the Menu key opens, in any window.
#include "widgets/ContextMenuKey.h"
#include "tests/support/KeyboardWalk.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A panel with a menu of its own, holding a control without one.
class MenuPanel : public QWidget {
public:
    explicit MenuPanel(QWidget *parent) : QWidget(parent), menu(new QMenu(this)) { menu->addAction(QStringLiteral("Vlastnosti")); }
    QMenu *menu;
    int keyboardMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        if (e->reason() == QContextMenuEvent::Keyboard)
            ++keyboardMenus;
        menu->popup(e->globalPos());
    }
};

} // namespace

TEST(ShiftF10, OpensTheMenuTheMenuKeyOpensAndNothingElse)
{
    InstallShiftF10ContextMenus();
    InstallShiftF10ContextMenus();   // a second call adds nothing
    QDialog d;
    auto *layout = new QVBoxLayout(&d);
    auto *edit = new QLineEdit(&d);
    auto *panel = new MenuPanel(&d);
    auto *button = new QPushButton(QStringLiteral("OK"), panel);
    layout->addWidget(edit);
    layout->addWidget(panel);
    d.show();
    d.activateWindow();
    QApplication::processEvents();

    // A text field's own menu.
    edit->setFocus();
    QApplication::processEvents();
    PressKey(nullptr, Qt::Key_F10, Qt::ShiftModifier);
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    popup->close();

    // A control without a menu hands the event to its parent's, once.
    button->setFocus();
    QApplication::processEvents();
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier)}) {
        PressKey(nullptr, Qt::Key_F10, mods);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << int(mods);
    }
    PressKey(nullptr, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), panel->menu);
    EXPECT_EQ(panel->keyboardMenus, 1);
    if (QWidget *open = QApplication::activePopupWidget())
        open->close();
}
