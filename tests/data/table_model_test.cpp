// Grid model over a table: rows read on demand, headers, roles, refresh after changes, editing.
#include "data/Database.h"
#include "data/Table.h"
#include "data/TableModel.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Rows are appended with serials running downward, then the Serial index is selected. As a result,
// row r holds serial r + 1.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openFile(":memory:");
        TableDef def;
        def.addField("INDEX", FieldType::AutoInc);
        def.addField("VYROBNICISLO", FieldType::Int32).displayFormat = "00000000";
        auto &wait = def.addField("WAIT", FieldType::Byte);
        wait.minValue = 30;
        wait.maxValue = 210;
        def.addIndex("Serial", {"VYROBNICISLO"});
        db.createTable("Ustredny", def);
        t = std::make_unique<Table>(db, "Ustredny");
        t->open();
        // The 5000 inserts run in one transaction.
        db.startTransaction();
        for (int i = 0; i < Rows; ++i)
            add(Rows - i);
        db.commit();
        t->setIndexName("Serial");
    }

    void add(int serial)
    {
        t->append();
        t->fieldByName("VYROBNICISLO").setInteger(serial);
        // The remainder keeps WAIT in 30 to 129, inside its 30 to 210 limits.
        t->fieldByName("WAIT").setInteger(30 + serial % 100);
        t->post();
    }

    static constexpr int Rows = 5000;
    Database db;
    std::unique_ptr<Table> t;
};

TEST_F(ModelTest, ReadsOnlyTheRowsAskedFor)
{
    TableModel model(t.get());
    EXPECT_EQ(model.rowCount(), Rows);
    // There is one column per field: INDEX, VYROBNICISLO and WAIT.
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "VYROBNICISLO");
    // Vertical headers are numbered from 1, so section 9 shows 10.
    EXPECT_EQ(model.headerData(9, Qt::Vertical).toInt(), 10);

    t->refresh();                              // drop what the setup left in the row cache
    const quint64 before = t->rowReads();
    // Row 4321 holds serial 4322, padded by the field's "00000000" format.
    EXPECT_EQ(model.data(model.index(4321, 1)).toString(), "00004322");   // display format
    EXPECT_EQ(model.data(model.index(4321, 1), Qt::EditRole).toInt(), 4322);
    EXPECT_EQ(model.data(model.index(4321, 2), Qt::EditRole).toInt(), 30 + 4322 % 100);
    EXPECT_EQ(t->rowReads() - before, 1u);     // one row, read once
    for (int r = 100; r < 140; ++r)
        model.data(model.index(r, 1));
    // The 40 rows from 100 to 139 cost one read each, making 41 in total.
    EXPECT_EQ(t->rowReads() - before, 41u);
    // A row past the end gives an invalid QVariant.
    EXPECT_FALSE(model.data(model.index(Rows, 1)).isValid());
    // Cells are read-only until setEditable(true).
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
}

TEST_F(ModelTest, FollowsTableChangesAfterTheEventLoopRuns)
{
    TableModel model(t.get());
    int inserted = 0, removed = 0, reset = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++reset; });

    for (int i = 1; i <= 3; ++i)
        add(Rows + i);                         // a burst of changes ...
    // The model picks up table changes only when the event loop runs.
    EXPECT_EQ(model.rowCount(), Rows);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), Rows + 3);     // ... is one refresh
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(reset, 0);

    // On the Serial index, the range 1 to 10 leaves 10 rows. Row 9 holds serial 10.
    t->setRange(QVariantList{1}, QVariantList{10});
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(model.data(model.index(9, 1), Qt::EditRole).toInt(), 10);

    // Closing the table resets the model, leaving no rows and no columns.
    t->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);

    t->open();
    TableModel late(t.get());
    // Once the table is destroyed, the model reports no rows.
    t.reset();                                 // the table goes away under the model
    QCoreApplication::processEvents();
    EXPECT_EQ(late.rowCount(), 0);
}

TEST_F(ModelTest, EditsThroughTheTableAndReportsRefusedValues)
{
    TableModel model(t.get());
    model.setEditable(true);
    QStringList failed;
    QObject::connect(&model, &TableModel::editFailed, [&](const QString &m) { failed << m; });
    // Row 7 holds serial 8, and column 2 is WAIT.
    const QModelIndex wait = model.index(7, 2);
    EXPECT_TRUE(model.flags(wait).testFlag(Qt::ItemIsEditable));

    // setData posts the change, so the table is back in Browse state.
    EXPECT_TRUE(model.setData(wait, 210));
    EXPECT_EQ(model.data(wait, Qt::EditRole).toInt(), 210);
    EXPECT_EQ(t->state(), TableState::Browse);

    // 211 is above WAIT's limit. setData returns false, emits editFailed naming the field, and the
    // stored 210 stays.
    EXPECT_FALSE(model.setData(wait, 211));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.at(0).contains("WAIT"));
    EXPECT_EQ(t->state(), TableState::Browse);
    EXPECT_EQ(model.data(wait, Qt::EditRole).toInt(), 210);

    // Serial 1 is already on row 0 under the Serial index, so the post is refused and row 7 keeps
    // serial 8.
    EXPECT_FALSE(model.setData(model.index(7, 1), 1));   // serial 1 exists: key violation
    EXPECT_EQ(failed.size(), 2);
    EXPECT_EQ(model.data(model.index(7, 1), Qt::EditRole).toInt(), 8);
}

} // namespace
