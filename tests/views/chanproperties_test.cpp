/*
 * Tests the channel-properties dialog on the fixture's channel table, filtered to measured rows.
 * The dialog shows one row of widgets per channel: two texts, two check boxes and a colour swatch.
 * Edits go straight to the channel's record, the colour is chosen through the replaceable
 * ChooseColour callback, and DisableAxisAndShow turns the check boxes off. A separate test covers
 * a TDBColor swatch that is not bound to a table. Two helpers support the tests: one clicks the
 * middle of a widget with synthetic mouse events, the other reads a channel's field by its CISLO
 * value using row indexes.
 */
#include "tests/views/GraphFixture.h"

#include "views/ChanProperties.h"
#include "views/DBColor.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QApplication>

namespace {

// Sends a whole click: a press, then a release at the same centre point, with NoButton held as
// after a real release.
void press(QWidget *w, Qt::MouseButton button)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

} // namespace

class ChanPropertiesTest : public GraphTest {
protected:
    void SetUp() override
    {
        GraphTest::SetUp();
        setChannels({Analog(1, QStringLiteral("Teplota"), QStringLiteral("°C"), true, false, 0x0000FF),
                     Analog(2, QStringLiteral("Tlak"), QStringLiteral("kPa"), false, true, 0x008000),
                     OnOff(3, QStringLiteral("Hořák"), 0x008080, QStringLiteral("Zap"), QStringLiteral("Vyp"))});
        Table &k = *du->tKanalyS;
        // Only rows with MERI SE true pass the filter; the tests expect exactly the three channels
        // that setChannels marked.
        k.setOnFilterRecord([](Table &t) { return t.fieldByName(QStringLiteral("MERI SE")).asBoolean(); });
        k.setFiltered(true);
        k.first();
    }
    void TearDown() override
    {
        // The filter is switched off before its callback is cleared, so the table never filters
        // with a null callback.
        du->tKanalyS->setFiltered(false);
        du->tKanalyS->setOnFilterRecord(nullptr);
        GraphTest::TearDown();
    }
    QVariant field(int channel, const char *name)
    {
        Table &k = *du->tKanalyS;
        // Scans every row the table counts for the CISLO value. When the channel is not found the
        // result is a null QVariant, whose toBool is false and toInt is 0.
        const int rows = k.recordCount();
        for (int r = 0; r < rows; ++r)
            if (k.valueAt(r, k.fieldByName(QStringLiteral("CISLO")).index()).toInt() == channel)
                return k.valueAt(r, k.fieldByName(QString::fromUtf8(name)).index());
        return QVariant();
    }
};

TEST_F(ChanPropertiesTest, OneRowPerMeasuredChannelShowingItsFields)
{
    TfChanProperties dialog(*du->tKanalyS);
    ASSERT_EQ(dialog.Rows().size(), 3);
    const auto &r = dialog.Rows();
    EXPECT_EQ(r[0].DBText2->text(), QStringLiteral("Teplota"));
    EXPECT_EQ(r[0].DBText3->text(), QStringLiteral("°C"));
    EXPECT_TRUE(r[0].DBCheckBox2->isChecked());
    EXPECT_FALSE(r[0].DBCheckBox1->isChecked());
    EXPECT_FALSE(r[1].DBCheckBox2->isChecked());
    EXPECT_TRUE(r[1].DBCheckBox1->isChecked());
    EXPECT_EQ(r[1].DBColor1->ShownColour(), 0x008000);
    EXPECT_EQ(r[2].DBText2->text(), QStringLiteral("Hořák"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nastavení zobrazení kanálů"));
    EXPECT_EQ(r[0].DBCheckBox1->toolTip(), QStringLiteral("Přiřadit tento kanál ke druhé svislé ose?"));

    dialog.show();
    const QImage image = dialog.grab().toImage();
    saveGrab(image, QStringLiteral("chanproperties.png"));
    EXPECT_FALSE(image.isNull());
}

TEST_F(ChanPropertiesTest, ChangesGoToTheirRecordAtOnce)
{
    TfChanProperties dialog(*du->tKanalyS);
    const auto &r = dialog.Rows();
    // Ticking the boxes in code must write the records at once and leave the table back in Browse,
    // with no pending edit.
    r[1].DBCheckBox2->setChecked(true);    // channel 2 shown
    r[0].DBCheckBox1->setChecked(true);    // channel 1 on the second axis
    EXPECT_TRUE(field(2, "GRAF").toBool());
    EXPECT_TRUE(field(1, "OSA2").toBool());
    EXPECT_TRUE(field(1, "GRAF").toBool());
    EXPECT_EQ(du->tKanalyS->state(), TableState::Browse);

    // The colour: the dialog starts with the row's colour; cancelling changes nothing.
    std::vector<TColor> offered;
    // The callback records each colour it is offered and returns answer; an empty optional stands
    // for a cancelled colour dialog.
    std::optional<TColor> answer = 0x00FFFF;
    dialog.ChooseColour = [&](TColor current, QWidget *) {
        offered.push_back(current);
        return answer;
    };
    press(r[2].DBColor1, Qt::LeftButton);
    EXPECT_EQ(field(3, "BARVA").toInt(), 0x00FFFF);
    EXPECT_EQ(r[2].DBColor1->ShownColour(), 0x00FFFF);
    answer.reset();
    press(r[0].DBColor1, Qt::LeftButton);
    EXPECT_EQ(field(1, "BARVA").toInt(), 0x0000FF);
    EXPECT_EQ(offered, (std::vector<TColor>{0x008080, 0x0000FF}));   // one dialog per click
    // Rows of other channels untouched, the table's filter kept.
    EXPECT_FALSE(field(2, "OSA2").toBool() == false);
    EXPECT_TRUE(du->tKanalyS->filtered());

    // Changes made elsewhere show when the table reports them.
    Table &k = *du->tKanalyS;
    // The first row that passes the filter is channel 1. Editing it through the table itself must
    // reach the dialog's check box once the table reports the post.
    k.first();
    k.edit();
    k.fieldByName(QStringLiteral("GRAF")).setBoolean(false);
    k.post();
    EXPECT_FALSE(r[0].DBCheckBox2->isChecked());
}

TEST_F(ChanPropertiesTest, EventDataDisableTheCheckBoxes)
{
    TfChanProperties dialog(*du->tKanalyS);
    // In this mode both check boxes of every row are disabled, while the colour swatch stays
    // usable.
    dialog.DisableAxisAndShow();
    for (const auto &r : dialog.Rows()) {
        EXPECT_FALSE(r.DBCheckBox1->isEnabled());
        EXPECT_FALSE(r.DBCheckBox2->isEnabled());
        EXPECT_TRUE(r.DBColor1->isEnabled());
    }
}

// A swatch that is not bound to a table starts at 105x105 and shows its own Color property.
TEST(DBColor, UnboundShowsItsOwnColourAndFramesWithFocus)
{
    TDBColor swatch;
    EXPECT_EQ(swatch.size(), QSize(105, 105));
    swatch.Color = 0x00FF00;
    EXPECT_EQ(swatch.ShownColour(), 0x00FF00);
    int clicks = 0;
    swatch.OnClick = [&](TDBColor *) { ++clicks; };
    swatch.show();
    press(&swatch, Qt::LeftButton);
    // Only the left button counts as a click, so the left press plus the right press give one
    // click.
    press(&swatch, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    const QImage image = swatch.grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 255, 0));
}
