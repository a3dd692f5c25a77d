// The graph designer's font buttons: a font chosen there replaces face, size and styles and keeps
// the font's colour; a cancelled font dialog changes nothing.
#include "views/XyEdit.h"

#include "widgets/TypedLineEdit.h"
#include "core/Routines.h"
#include "core/TypedNumber.h"
#include "graph/Appearance.h"
#include "graph/Axis.h"
#include "graph/XyGraph.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QFontDialog>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

// The designer of graph, shown, active and on the Y axis tab; false when it never became active.
bool ShownOnTheYTab(TxyEdit &edit, TxyGraph &graph)
{
    edit.SetGraph(&graph);
    edit.show();
    edit.activateWindow();
    if (!QTest::qWaitForWindowActive(&edit))
        return false;
    edit.PageControl1->setCurrentIndex(2);
    return true;
}

struct FontCase {
    const char *name;
    QPushButton *TxyEdit::*button;
    const QFont &(TAppearance::*font)() const;
    TColor (TAppearance::*color)() const;
};

TEST(XyEditFonts, ChosenFontKeepsItsColour)
{
    const FontCase cases[] = {
        {"caption", &TxyEdit::Button3, &TAppearance::CaptionFont, &TAppearance::CaptionFontColor},
        {"axis titles", &TxyEdit::Button1, &TAppearance::TitleFont, &TAppearance::TitleFontColor},
        {"labels", &TxyEdit::Button2, &TAppearance::LabelFont, &TAppearance::LabelFontColor},
    };
    for (const FontCase &c : cases) {
        SCOPED_TRACE(c.name);
        TxyGraph graph;
        TAppearance &a = *graph.Appearance();
        a.SetCaptionFontColor(0x0000FF);
        a.SetTitleFontColor(0xFF0000);
        a.SetLabelFontColor(0x008080);
        const TColor colour = (a.*c.color)();
        TxyEdit edit;
        edit.SetGraph(&graph);
        ScriptedPrompter &prompter = DefaultTestPrompter();

        // Cancelled: neither font nor colour change.
        const QFont before = (a.*c.font)();
        prompter.addDialog([](QDialog &d) {
            QFont f = static_cast<QFontDialog &>(d).currentFont();
            f.setBold(true);
            static_cast<QFontDialog &>(d).setCurrentFont(f);
            d.reject();
            return int(QDialog::Rejected);
        });
        (edit.*c.button)->click();
        EXPECT_EQ((a.*c.font)(), before);
        EXPECT_EQ((a.*c.color)(), colour);

        // Taken: the chosen font replaces the old one, its colour is the one it had.
        QFont chosen;
        prompter.addDialog([&chosen](QDialog &d) {
            auto &fd = static_cast<QFontDialog &>(d);
            QFont f = fd.currentFont();
            f.setPointSize(f.pointSize() + 7);
            f.setUnderline(true);
            fd.setCurrentFont(f);
            fd.accept();
            chosen = fd.selectedFont();
            return int(QDialog::Accepted);
        });
        (edit.*c.button)->click();
        EXPECT_EQ(prompter.pendingDialogs(), 0);
        EXPECT_NE(chosen, before);
        EXPECT_EQ((a.*c.font)(), chosen);
        EXPECT_EQ((a.*c.color)(), colour);
        EXPECT_EQ(a.CaptionFontColor(), 0x0000FF);
        EXPECT_EQ(a.TitleFontColor(), 0xFF0000);
        EXPECT_EQ(a.LabelFontColor(), 0x008080);
    }
}

}  // namespace

// Minimum, maximum and step read what is typed as a whole when the field is left: "12.5" and
// "12,5" give 12.5 and nothing partial reaches the axis on the way; other texts are refused.
TEST(XyEditFields, TypedRangeAndStepAsAWhole)
{
    QLocale::setDefault(QLocale(QLocale::Czech));
    struct Case { int field; const char *typed; bool taken; double after; };
    // field 0 minimum, 1 maximum, 2 step (the axis starts at 0..100 with the step 10)
    const Case cases[] = {
        {0, "12.5", true, 12.5}, {0, "12,5", true, 12.5}, {0, "12.", true, 12}, {0, "-0,05", true, -0.05},
        {0, "abc", false, 0},    {0, "", false, 0},       {0, "1.000,5", false, 0},
        {1, "1e3", true, 1000},  {1, "12,5,1", false, 100},
        {2, "0,05", true, 0.05}, {2, "2.5", true, 2.5},   {2, "0", false, 10}, {2, "-1", false, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        DefaultTestPrompter().clear();
        TxyGraph graph;
        TAxis &y = *graph.YAxis();
        y.SetMin(0);
        y.SetMax(100);
        y.SetStepSize(10);
        TxyEdit edit;
        ASSERT_TRUE(ShownOnTheYTab(edit, graph));
        TypedLineEdit *field = c.field == 0 ? edit.Edit4 : (c.field == 1 ? edit.Edit5 : edit.Edit2);
        ASSERT_TRUE(field->isEnabled());
        const double before[3] = {y.Min(), y.Max(), y.StepSize()};
        field->setFocus();
        field->selectAll();
        if (!*c.typed)
            QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            QTest::keyClicks(field, QString(ch));
            EXPECT_EQ(y.Min(), before[0]);
            EXPECT_EQ(y.Max(), before[1]);
            EXPECT_EQ(y.StepSize(), before[2]);
        }
        edit.Edit3->setFocus();   // leaving the field
        const double now[3] = {y.Min(), y.Max(), y.StepSize()};
        EXPECT_DOUBLE_EQ(now[c.field], c.after);
        // A refused text stays as typed.
        EXPECT_EQ(field->text(), c.taken ? TypedDecimalText(c.after) : QString::fromUtf8(c.typed));
        EXPECT_EQ(DefaultTestPrompter().shown.size(), c.taken ? 0 : 1);
        // Passing through the fields and OK change nothing more.
        edit.Edit4->setFocus();
        edit.Edit5->setFocus();
        edit.Edit2->setFocus();
        edit.OKButton->click();
        EXPECT_EQ(edit.result() == QDialog::Accepted, c.taken);   // a refused text is refused again
        EXPECT_EQ(y.Min(), now[0]);
        EXPECT_EQ(y.Max(), now[1]);
        EXPECT_EQ(y.StepSize(), now[2]);
    }
    QLocale::setDefault(QLocale::system());
}

// The X tab reads dates typed with or without leading zeros; OK with an unreadable text stays open.
TEST(XyEditFields, DatesOnTheXTabAndOkRefusingATypedText)
{
    DefaultTestPrompter().clear();
    TxyGraph graph;
    TAxis &x = *graph.XAxis();
    x.SetMin(EncodeDateTime(2026, 3, 13, 10, 0));
    x.SetMax(EncodeDateTime(2026, 3, 14, 10, 0));
    TxyEdit edit;
    edit.SetGraph(&graph);
    edit.show();
    edit.PageControl1->setCurrentIndex(1);
    edit.Edit4->setText(QStringLiteral("1.1.2026 7:05"));
    edit.PageControl1->setCurrentIndex(2);   // the tab bar takes no focus: the text is read first
    EXPECT_DOUBLE_EQ(x.Min(), EncodeDateTime(2026, 1, 1, 7, 5));
    edit.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(edit.Edit4->text(), edit.RangeText(EncodeDateTime(2026, 1, 1, 7, 5)));
    edit.Edit5->setText(QStringLiteral("32.1.2026"));
    QSignalSpy accepted(&edit, &QDialog::accepted);
    edit.OKButton->click();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(DefaultTestPrompter().lastText(), QStringLiteral("Hodnotu '32.1.2026' nelze použít: pole „Maximum“ přijímá datum a čas."));
    EXPECT_DOUBLE_EQ(x.Max(), EncodeDateTime(2026, 3, 14, 10, 0));
    // The text stays; another tab is refused with it, the X tab staying.
    EXPECT_EQ(edit.Edit5->text(), QStringLiteral("32.1.2026"));
    DefaultTestPrompter().clear();
    edit.PageControl1->setCurrentIndex(2);
    EXPECT_EQ(edit.PageControl1->currentIndex(), 1);
    EXPECT_EQ(edit.CurrentAxis(), &x);
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(edit.Edit5->text(), QStringLiteral("32.1.2026"));
    edit.Edit5->setText(QStringLiteral("01.02.2026 00:00:00"));
    edit.OKButton->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_DOUBLE_EQ(x.Max(), EncodeDateTime(2026, 2, 1));
}

// A minimum not below the maximum is refused, naming both fields, when the field is left and at
// OK; the axis keeps its range and the dialog stays open.
// The minimum and maximum are checked as a pair: a range moved past itself is taken in either order
// of typing; out of order it is refused, naming both fields, when both have been left or at OK
// (the focus then on the minimum), and the axis keeps its range.
TEST(XyEditFields, TheRangeIsCheckedAsAPair)
{
    QLocale::setDefault(QLocale(QLocale::Czech));
    struct Typing { int field; const char *text; };
    struct Case {
        const char *what;
        std::vector<Typing> typed;   // each typed and left with Tab
        bool ok;                     // then OK
        double min, max;             // the axis after it
        int refusedField;            // -1 none, else the field holding the focus after the refusal
    };
    // the Y axis starts at 0..100
    const Case cases[] = {
        {"up past itself, minimum first", {{0, "150"}, {1, "200"}}, true, 150, 200, -1},
        {"up past itself, maximum first", {{1, "200"}, {0, "150"}}, true, 150, 200, -1},
        {"down past itself, minimum first", {{0, "-50"}, {1, "-10"}}, true, -50, -10, -1},
        {"down past itself, maximum first", {{1, "-10"}, {0, "-50"}}, true, -50, -10, -1},
        {"a minimum within the range", {{0, "99,5"}}, true, 99.5, 100, -1},
        {"a minimum above the maximum, OK", {{0, "150"}}, true, 0, 100, 0},
        {"a minimum equal to the maximum, OK", {{0, "100"}}, true, 0, 100, 0},
        {"a maximum below the minimum, OK", {{1, "-5"}}, true, 0, 100, 0},
        {"both typed out of order", {{0, "150"}, {1, "120"}}, false, 0, 100, 1},
        {"both typed out of order, maximum first", {{1, "-5"}, {0, "10"}}, false, 0, 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DefaultTestPrompter().clear();
        TxyGraph graph;
        TAxis &y = *graph.YAxis();
        y.SetMin(0);
        y.SetMax(100);
        TxyEdit edit;
        ASSERT_TRUE(ShownOnTheYTab(edit, graph));
        QSignalSpy accepted(&edit, &QDialog::accepted);
        for (const Typing &t : c.typed) {
            TypedLineEdit *field = t.field == 0 ? edit.Edit4 : edit.Edit5;
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromUtf8(t.text));
            QTest::keyClick(field, Qt::Key_Tab);
        }
        if (c.ok)
            edit.OKButton->click();
        EXPECT_DOUBLE_EQ(y.Min(), c.min);
        EXPECT_DOUBLE_EQ(y.Max(), c.max);
        if (c.refusedField < 0) {
            EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
            EXPECT_EQ(accepted.count(), 1);
        } else {
            EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
            EXPECT_EQ(DefaultTestPrompter().lastText(),
                      QStringLiteral("Hodnota „Minimum“ musí být menší než hodnota „Maximum“!"));
            EXPECT_EQ(accepted.count(), 0);
            EXPECT_TRUE(edit.isVisible());
            TypedLineEdit *field = c.refusedField == 0 ? edit.Edit4 : edit.Edit5;
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(field->selectedText(), field->text());
            // Another tab is refused the same way while the pair is out of order.
            DefaultTestPrompter().clear();
            edit.PageControl1->setCurrentIndex(1);
            EXPECT_EQ(edit.PageControl1->currentIndex(), 2);
            EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
        }
    }
    QLocale::setDefault(QLocale::system());
}

// The range and step fields share one notation: "8,8E+12" beside "1,0E+20", plain digits again
// once no value needs the exponent form.
TEST(XyEditFields, OneNotationForTheRangeAndStep)
{
    QLocale::setDefault(QLocale(QLocale::Czech));
    DefaultTestPrompter().clear();
    TxyGraph graph;
    TAxis &y = *graph.YAxis();
    y.SetMin(8.8e12);
    y.SetMax(1e20);
    TxyEdit edit;
    ASSERT_TRUE(ShownOnTheYTab(edit, graph));
    EXPECT_EQ(edit.Edit4->text(), QStringLiteral("8,8E+12"));
    EXPECT_EQ(edit.Edit5->text(), QStringLiteral("1,0E+20"));
    edit.Edit5->setFocus();
    edit.Edit5->selectAll();
    QTest::keyClicks(edit.Edit5, QStringLiteral("9000000000000"));
    QTest::keyClick(edit.Edit5, Qt::Key_Tab);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << DefaultTestPrompter().lastText().toStdString();
    EXPECT_EQ(y.Max(), 9e12);
    EXPECT_EQ(edit.Edit4->text(), QStringLiteral("8800000000000"));
    EXPECT_EQ(edit.Edit5->text(), QStringLiteral("9000000000000"));
    QLocale::setDefault(QLocale::system());
}
