// Record parameters window: one size and fixed row places for analog, counter and on/off channels.
#include "tables/ParamSoub.h"
#include "tests/tables/TablesFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QToolButton>

namespace {

class ParamSoubTest : public TablesTest {};

TEST_F(ParamSoubTest, EveryChannelKindKeepsTheWindowSizeAndTheRowPlaces)
{
    setChannels({
        {1, 1, QStringLiteral("Teplota"), QStringLiteral("°C"), 1, true, true, 30.0, true, false, 10.0},
        {2, 6, QStringLiteral("Impulzy"), QStringLiteral("ks")},
        {3, 5, QStringLiteral("Dveře"), QString(), 0, false},   // on/off, alarm I inactive
        {4, 5, QStringLiteral("Okno"), QString(), 0, true},
    });
    Table &k = *du->tKanalyS;
    k.setOnFilterRecord([](Table &t) { return t.fieldByName(QStringLiteral("MERI SE")).asBoolean(); });
    k.setFiltered(true);

    TfParamSoub p;
    p.show();
    QCoreApplication::processEvents();
    const QSize size = p.size();
    const int alarm1Y = p.LabelAlarm1->mapTo(&p, QPoint()).y();
    const int alarm2Y = p.LabelAlarm2->mapTo(&p, QPoint()).y();
    const int groupBottom = p.GroupBox1->geometry().bottom();
    const int panelBottom = p.PanelAnalog->mapTo(&p, QPoint(0, p.PanelAnalog->height())).y();
    EXPECT_LT(groupBottom - panelBottom, 20);   // no empty band below the analog rows

    p.NavNext->click();   // counter: its two rows in the places of the alarm rows
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.LabelFiltr->isVisible());
    EXPECT_EQ(p.size(), size);
    EXPECT_EQ(p.LabelFiltr->mapTo(&p, QPoint()).y(), alarm1Y);
    EXPECT_EQ(p.LabelDiference->mapTo(&p, QPoint()).y(), alarm2Y);

    p.NavNext->click();   // on/off with alarm I inactive
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.LabelInactive1->isVisible());
    EXPECT_EQ(p.size(), size);
    const int bin2Y = p.GroupBin2->mapTo(&p, QPoint()).y();
    const int popisY = p.EditPopisBin->mapTo(&p, QPoint()).y();
    EXPECT_EQ(popisY, p.EditPopis->mapTo(&p, QPoint()).y());   // both panels start at the top

    p.NavNext->click();   // on/off with alarm I active: alarm II stays where it was
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.GroupBin1->isVisible());
    EXPECT_EQ(p.size(), size);
    EXPECT_EQ(p.GroupBin2->mapTo(&p, QPoint()).y(), bin2Y);

    k.setFiltered(false);
    k.setOnFilterRecord(nullptr);
}

// The window only shows the file's parameters: its fields look like the unit dialogs' read-only
// fields (drawn on the window's colour) and Tab passes them by.
TEST_F(ParamSoubTest, FieldsLookAndActReadOnly)
{
    setChannels({{1, 1, QStringLiteral("Teplota"), QStringLiteral("°C"), 1, true, true, 30.0, true, false, 10.0}});
    TfParamSoub p;
    p.show();
    const QList<QLineEdit *> edits = p.findChildren<QLineEdit *>();
    ASSERT_FALSE(edits.isEmpty());
    for (QLineEdit *e : edits) {
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
        EXPECT_EQ(e->palette().color(QPalette::Base), e->palette().color(QPalette::Window)) << e->objectName().toStdString();
        EXPECT_FALSE(e->focusPolicy() & Qt::TabFocus) << e->objectName().toStdString();
    }
}

} // namespace
