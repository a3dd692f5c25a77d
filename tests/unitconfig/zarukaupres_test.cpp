// The documentation's clarification question.
#include "unitconfig/ZarukaUpres.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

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
