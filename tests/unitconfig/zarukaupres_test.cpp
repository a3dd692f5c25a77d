// The documentation's clarification question.
#include "unitconfig/ZarukaUpres.h"
#include "widgets/WholeNumberBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include "tests/support/ScriptedPrompter.h"
#include <gtest/gtest.h>

namespace {

// Each question sets up its own panel and resets the shared fields. The range top shows pF, sets
// the value to 1000 with a maximum of 99999, and unchecks cbForAll. The description shows pZ and
// replaces any earlier text with "0 ... 1  [V]", limited to 56 characters. Both put the channel
// number into lKanal.
TEST(ZarukaUpresTest, EachQuestionPresetsItsPanel)
{
    TfZarukaUpres d;
    d.show();
    d.cbForAll->setChecked(true);
    d.AskRangeTop(7);
    EXPECT_TRUE(d.pF->isVisible());
    EXPECT_FALSE(d.pZ->isVisible());
    EXPECT_EQ(d.seMez->value(), 1000);
    EXPECT_EQ(d.seMez->maximum(), 99999);
    EXPECT_FALSE(d.cbForAll->isChecked());
    EXPECT_EQ(d.lKanal->text(), QStringLiteral("Kanál 7"));
    d.ePopis->setText(QStringLiteral("x"));
    d.AskDescription(12);
    EXPECT_TRUE(d.pZ->isVisible());
    EXPECT_FALSE(d.pF->isVisible());
    EXPECT_EQ(d.ePopis->text(), QStringLiteral("0 ... 1  [V]"));
    EXPECT_EQ(d.ePopis->maxLength(), 56);
    EXPECT_EQ(d.lKanal->text(), QStringLiteral("Kanál 12"));
}

} // namespace

namespace {

// The range top keeps what is typed: a value out of range or not whole is refused on "Použít"
// and the question stays open.
TEST(ZarukaUpresTest, RangeTopIsTakenOrRefused)
{
    TfZarukaUpres d;
    d.AskRangeTop(3);
    d.show();
    QLineEdit *e = d.seMez->findChild<QLineEdit *>();
    auto *use = d.findChild<QPushButton *>(QStringLiteral("bOK"));
    // The values are above the maximum, not whole, negative and not a number. Each one is refused
    // with exactly one message naming the field and its range. The dialog stays open and the value
    // stays 1000.
    for (const char *typed : {"100000", "2,5", "-1", "abc"}) {
        DefaultTestPrompter().clear();
        e->setText(QString::fromUtf8(typed));
        use->click();
        EXPECT_EQ(d.result(), QDialog::Rejected) << typed;
        EXPECT_EQ(d.seMez->value(), 1000) << typed;
        ASSERT_EQ(DefaultTestPrompter().shown.size(), 1) << typed;
        EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QStringLiteral("„Horní hranice rozsahu“ přijímá celé číslo od 0 do 99999")))
            << DefaultTestPrompter().lastText().toStdString();
    }
    // A whole number within 0..99999 is taken and closes the dialog as accepted.
    e->setText(QStringLiteral("2500"));
    use->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.seMez->value(), 2500);
}

} // namespace
