// The channel row reader over the data module's kanalys.

#include "data/ChannelRow.h"
#include "tests/data/OpenedFileFixture.h"

#include <QVariant>
#include <functional>

namespace {

class ChannelRowTest : public OpenedFileTest {
protected:
    // Row n (1-based) of kanalys with the field set to the value (a null QVariant clears it).
    void store(int n, const char *field, const QVariant &value)
    {
        // The row is chosen by position from the first row, so n counts rows in the table's
        // current order; it is not a CISLO value.
        Table &k = *du->tKanalyS;
        k.first();
        k.moveBy(n - 1);
        k.edit();
        Field f = k.fieldByName(QLatin1String(field));
        // An invalid QVariant means "null", which clears the field rather than storing a value.
        if (value.isValid())
            f.setValue(value);
        else
            f.clear();
        k.post();
    }
};

// Each case stores one field of row 4, reads the row through ReadChannelRow and clears the field
// again, so no case sees a value left by an earlier one.
TEST_F(ChannelRowTest, ReadsEachFieldOfTheCurrentRowByItsType)
{
    using Read = std::function<QVariant(const ChannelRow &)>;
    struct Case {
        const char *field;
        QVariant stored;
        Read read;
        QVariant expected;
    } cases[] = {
        {"CISLO", 7, [](const ChannelRow &r) { return QVariant(r.number); }, 7},
        {"TYP_ADC", 6, [](const ChannelRow &r) { return QVariant(r.adcType); }, 6},
        {"OSA2", true, [](const ChannelRow &r) { return QVariant(r.secondAxis); }, true},
        {"GRAF", true, [](const ChannelRow &r) { return QVariant(r.graph); }, true},
        {"TISK", true, [](const ChannelRow &r) { return QVariant(r.print); }, true},
        {"DESTEC", 3, [](const ChannelRow &r) { return QVariant(r.decimals); }, 3},
        {"POCET DES. MIST", 2, [](const ChannelRow &r) { return QVariant(r.shownDecimals); }, 2},
        {"BARVA", 0xFF00FF, [](const ChannelRow &r) { return QVariant(r.colour); }, 0xFF00FF},
        {"POZADOVANA2", 2.5, [](const ChannelRow &r) { return QVariant(r.multiplier); }, 2.5},
        // texts as stored: the callers decide about trailing blanks
        {"POPIS KANALU", QStringLiteral("Teplota   "), [](const ChannelRow &r) { return QVariant(r.name); },
         QStringLiteral("Teplota   ")},
        {"BIN_ROZEPNUT", QStringLiteral("Vyp"), [](const ChannelRow &r) { return QVariant(r.offText); },
         QStringLiteral("Vyp")},
        {"BIN_SEPNUT", QVariant(), [](const ChannelRow &r) { return QVariant(r.onText); }, QString()},
        // a null limit is no limit (shown empty); a stored 0 is one
        {"ALARM 1", QVariant(), [](const ChannelRow &r) { return QVariant(r.hasAlarmLimit[0]); }, false},
        {"ALARM 1", 0.0, [](const ChannelRow &r) { return QVariant(r.hasAlarmLimit[0]); }, true},
        {"ALARM 2", 25.5, [](const ChannelRow &r) { return QVariant(r.alarmLimit[1]); }, 25.5},
        {"SMER 2", true, [](const ChannelRow &r) { return QVariant(r.alarmAbove[1]); }, true},
        {"AKTIVNI 2", true, [](const ChannelRow &r) { return QVariant(r.alarmActive[1]); }, true},
    };
    Table &k = *du->tKanalyS;
    for (const Case &c : cases) {
        store(4, c.field, c.stored);
        // The cursor is put back on row 4 here, so the read does not depend on where store's post
        // left it.
        k.first();
        k.moveBy(3);
        EXPECT_EQ(c.read(ReadChannelRow(k)), c.expected) << c.field;
        store(4, c.field, QVariant());
    }
}

// Rows 2, 5 and 9 are marked measured. The filter keeps only those, and their numbers match their
// positions because store counts from the first row.
TEST_F(ChannelRowTest, ReadsTheRowsTheTableShowsInOrderUpToTheLimit)
{
    for (int n : {2, 5, 9})
        store(n, "MERI SE", true);
    Table &k = *du->tKanalyS;
    k.setOnFilterRecord([](Table &t) { return ReadChannelRow(t).measured; });
    k.setFiltered(true);
    // The cursor is left on the last row on purpose: ReadChannelRows still starts from the first
    // visible row and runs to eof.
    k.last();

    std::vector<int> numbers;
    for (const ChannelRow &r : ReadChannelRows(k))
        numbers.push_back(r.number);
    EXPECT_EQ(numbers, (std::vector<int>{2, 5, 9}));
    EXPECT_TRUE(k.eof());

    // A limit of 2 returns rows 2 and 5 and leaves the cursor on the next visible row, 9. A limit
    // of 0 reads nothing.
    const std::vector<ChannelRow> two = ReadChannelRows(k, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].number, 5);
    EXPECT_EQ(ReadChannelRow(k).number, 9);   // the cursor after the last row read
    EXPECT_TRUE(ReadChannelRows(k, 0).empty());
    // Filtering is turned off again so that the fixture's teardown sees the table unfiltered.
    k.setFiltered(false);
}

} // namespace
