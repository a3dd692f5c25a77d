// The application's keyboard rules: Shift+F10 opens the context menu the Menu key opens, in any
// window; Tab into a radio group lands on its checked button.
#include "widgets/KeyboardRules.h"
#include "tests/support/KeyboardWalk.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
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

TEST(RadioTabStops, TabLandsOnTheCheckedButtonOfAGroup)
{
    InstallRadioTabStops();
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "QButtonGroup" : "auto-exclusive");
        QDialog d;
        auto *l = new QVBoxLayout(&d);
        auto *before = new QLineEdit(&d);
        auto *box = new QGroupBox(QStringLiteral("Interval záznamu"), &d);
        auto *bl = new QVBoxLayout(box);
        QRadioButton *r[3];
        auto *group = grouped ? new QButtonGroup(&d) : nullptr;
        for (int i = 0; i < 3; ++i) {
            r[i] = new QRadioButton(QStringLiteral("%1 s").arg(i + 1), box);
            bl->addWidget(r[i]);
            if (group)
                group->addButton(r[i], i);
        }
        auto *after = new QPushButton(QStringLiteral("OK"), &d);
        l->addWidget(before);
        l->addWidget(box);
        l->addWidget(after);
        r[1]->setChecked(true);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_TRUE(r[1]->hasFocus());
        // Space keeps the setting; the next Tab leaves the group.
        QTest::keyClick(r[1], Qt::Key_Space);
        EXPECT_TRUE(r[1]->isChecked());
        QTest::keyClick(r[1], Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus());
        QTest::keyClick(after, Qt::Key_Backtab);
        EXPECT_TRUE(r[1]->hasFocus());
        // Checked from the program while the focus is elsewhere: Tab follows.
        before->setFocus();
        r[2]->setChecked(true);
        QTest::keyClick(before, Qt::Key_Tab);
        EXPECT_TRUE(r[2]->hasFocus());
    }
}
