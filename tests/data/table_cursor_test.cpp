// Table cursor: moves, order, indexes, ranges, key lookup, filters, bookmarks, editing, signals.
#include "data/Database.h"
#include "data/Table.h"

#include <gtest/gtest.h>

namespace {

// People: NAME unique, (CITY, AGE) with duplicates; record order by insertion.
class CursorTest : public ::testing::Test {
protected:
    // A fresh in-memory database for each test, so every case starts from the same five rows. No
    // default index is set, so the cursor opens in record order: Dana, Adam, Eva, Cyril, Bara.
    void SetUp() override
    {
        db.openFile(":memory:");
        TableDef def;
        def.addField("ID", FieldType::AutoInc);
        def.addField("NAME", FieldType::String, 10);
        def.addField("CITY", FieldType::String, 10);
        def.addField("AGE", FieldType::Int16);
        def.addIndex("ByName", {"NAME"});
        // The false argument makes this index non-unique. Adam, Eva and Bara share Brno, and Adam
        // and Bara share (Brno, 30); the order and lookup tests rely on these duplicates.
        def.addIndex("City Age", {"CITY", "AGE"}, false);
        db.createTable("People", def);
        t = std::make_unique<Table>(db, "People");
        t->open();
        add("Dana", "Praha", 40);
        add("Adam", "Brno", 30);
        add("Eva", "Brno", 25);
        add("Cyril", "Ostrava", 30);
        add("Bara", "Brno", 30);
    }

    // Goes through append, the field setters and post, so each call leaves the cursor on the new
    // row and emits the cursor's signals.
    void add(const QString &name, const QString &city, int age)
    {
        t->append();
        t->fieldByName("NAME").setString(name);
        t->fieldByName("CITY").setString(city);
        t->fieldByName("AGE").setInteger(age);
        t->post();
    }

    // Asks for the field in lower case, which relies on field names matching without regard to
    // case.
    QString name() { return t->fieldByName("name").asString(); }

    // Walks from first() to eof(), honouring any index, range and filter in force, and leaves the
    // cursor on the last visible row.
    QStringList names()
    {
        QStringList out;
        for (t->first(); !t->eof(); t->next())
            out << name();
        return out;
    }

    Database db;
    std::unique_ptr<Table> t;
};

TEST_F(CursorTest, MovesReportEofBofAndRecNo)
{
    t->first();
    EXPECT_TRUE(t->bof());
    EXPECT_FALSE(t->eof());
    EXPECT_EQ(t->recNo(), 1);
    // moveBy returns how many rows it actually moved: two steps from row 1 land on Eva at row 3.
    EXPECT_EQ(t->moveBy(2), 2);
    EXPECT_EQ(name(), "Eva");
    // From row 3 only two rows remain, hence 2. eof turns true while the cursor still sits on
    // Bara, so eof marks a move that hit the end, not a place beyond it.
    EXPECT_EQ(t->moveBy(10), 2);               // stops on the last row
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recNo(), 5);
    EXPECT_EQ(name(), "Bara");
    EXPECT_EQ(t->moveBy(1), 0);                // already past the end
    // From row 5 only four steps back are possible, so -10 yields -4 and sets bof.
    EXPECT_EQ(t->moveBy(-10), -4);
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(name(), "Dana");
    t->next();
    t->prior();
    // A prior() that does move back onto the first row clears bof; only a further prior() that
    // cannot move sets it again.
    EXPECT_FALSE(t->bof());
    t->prior();
    EXPECT_TRUE(t->bof());
    t->setRecNo(4);
    EXPECT_EQ(name(), "Cyril");
    t->last();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recordCount(), 5);

    // On an empty table both flags hold, the position and the bookmark are 0, fields read as null,
    // and delete has no row to act on.
    t->emptyTable();
    EXPECT_TRUE(t->isEmpty());
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recNo(), 0);
    EXPECT_EQ(t->bookmark(), 0);
    EXPECT_TRUE(t->fieldByName("NAME").isNull());
    EXPECT_EQ(t->moveBy(1), 0);
    EXPECT_THROW(t->deleteRecord(), EDatabaseError);
}

TEST_F(CursorTest, DeleteMovesToTheNextRowOrTheNewLastAndKeepsOrder)
{
    t->setRecNo(2);
    t->deleteRecord();                         // Adam
    EXPECT_EQ(name(), "Eva");
    // The next row takes the deleted row's place, so the position stays 2.
    EXPECT_EQ(t->recNo(), 2);
    t->last();
    t->deleteRecord();                         // Bara, the last
    // With no next row, the cursor falls back to the new last row, and eof is cleared.
    EXPECT_EQ(name(), "Cyril");
    EXPECT_FALSE(t->eof());
    EXPECT_EQ(names(), (QStringList{"Dana", "Eva", "Cyril"}));
    add("Adam", "Brno", 30);                   // appended rows go to the end
    EXPECT_EQ(names(), (QStringList{"Dana", "Eva", "Cyril", "Adam"}));

    t->setIndexName("ByName");
    t->findKey({"Dana"});
    // The name order is Adam, Cyril, Dana, Eva, so deleting Dana moves to Eva, the next row in the
    // index rather than in record order.
    t->deleteRecord();
    EXPECT_EQ(name(), "Eva");
    EXPECT_EQ(names(), (QStringList{"Adam", "Cyril", "Eva"}));
}

TEST_F(CursorTest, IndexSwitchKeepsTheCurrentRow)
{
    t->setRecNo(4);                            // Cyril
    // Index names match without regard to case, and indexName() reports the spelling from the
    // layout.
    t->setIndexName("byname");
    EXPECT_EQ(t->indexName(), "ByName");
    EXPECT_EQ(name(), "Cyril");
    // Cyril stays current but becomes row 3, because Adam and Bara sort before him.
    EXPECT_EQ(t->recNo(), 3);
    EXPECT_EQ(names(), (QStringList{"Adam", "Bara", "Cyril", "Dana", "Eva"}));

    t->findKey({"Bara"});
    t->setIndexName("City Age");
    EXPECT_EQ(name(), "Bara");
    // Equal keys stay in record order.
    EXPECT_EQ(names(), (QStringList{"Eva", "Adam", "Bara", "Cyril", "Dana"}));
    t->setIndexName("");
    EXPECT_EQ(names(), (QStringList{"Dana", "Adam", "Eva", "Cyril", "Bara"}));
    // An unknown name throws and leaves the index in force, record order here.
    EXPECT_THROW(t->setIndexName("Nope"), EDatabaseError);
    EXPECT_EQ(t->indexName(), "");

    // Chosen while closed, it applies at the next open.
    t->close();
    t->setIndexName("ByName");
    t->open();
    // open() positions on the first row of the chosen index.
    EXPECT_EQ(name(), "Adam");
}

TEST_F(CursorTest, RangesComparePartialKeysAndAllowOpenEnds)
{
    t->setIndexName("City Age");
    struct Case {
        const char *what;
        std::optional<QVariantList> from, to;
        QStringList expected;
    };
    // Partial keys compare only the fields given. {"Brno"} as an upper bound takes every Brno row
    // whatever the age, and {"Brno", 26} as a lower bound drops Eva at 25 but keeps both rows at
    // 30.
    const Case cases[] = {
        {"one city", QVariantList{"Brno"}, QVariantList{"Brno"}, {"Eva", "Adam", "Bara"}},
        {"city and age", QVariantList{"Brno", 26}, QVariantList{"Brno", 30}, {"Adam", "Bara"}},
        {"open start", std::nullopt, QVariantList{"Ostrava"}, {"Eva", "Adam", "Bara", "Cyril"}},
        {"open end", QVariantList{"Ostrava", 30}, std::nullopt, {"Cyril", "Dana"}},
        {"nothing between", QVariantList{"C"}, QVariantList{"D"}, {}},
        {"both open", std::nullopt, std::nullopt, {"Eva", "Adam", "Bara", "Cyril", "Dana"}},
    };
    for (const Case &c : cases) {
        t->setRange(c.from, c.to);
        EXPECT_EQ(t->recordCount(), c.expected.size()) << c.what;
        EXPECT_EQ(names(), c.expected) << c.what;
        if (!c.expected.isEmpty()) {
            t->first();
            EXPECT_TRUE(t->bof()) << c.what;
            EXPECT_EQ(name(), c.expected.first()) << c.what;
        }
    }

    t->setRange(QVariantList{"Brno"}, QVariantList{"Brno"});
    EXPECT_TRUE(t->hasRange());
    t->last();                                 // Bara
    // Cancelling the range keeps the current row, while the count goes back to all five rows.
    t->cancelRange();
    EXPECT_FALSE(t->hasRange());
    EXPECT_EQ(name(), "Bara");
    EXPECT_EQ(t->recordCount(), 5);

    // A bound with more values than the index has fields is refused, and so is any range while no
    // index is active.
    EXPECT_THROW(t->setRange(QVariantList{"Brno", 1, 2}, std::nullopt), EDatabaseError);
    t->setIndexName("");
    EXPECT_THROW(t->setRange(QVariantList{"Brno"}, std::nullopt), EDatabaseError);
}

TEST_F(CursorTest, FindKeyAndFindNearest)
{
    t->setIndexName("City Age");
    EXPECT_TRUE(t->findKey({"Brno", 30}));
    EXPECT_EQ(name(), "Adam");                 // the first of equal keys
    EXPECT_TRUE(t->findKey({"Ostrava"}));      // partial key
    EXPECT_EQ(name(), "Cyril");
    // No row has (Brno, 31), so the lookup fails.
    EXPECT_FALSE(t->findKey({"Brno", 31}));
    EXPECT_EQ(name(), "Cyril");                // a failed lookup does not move

    // findNearest goes to the first row whose key is not below the one given: (Brno, 26) lands on
    // Adam at (Brno, 30), and "Olomouc" lands on Cyril because "Ostrava" sorts after it.
    t->findNearest({"Brno", 26});
    EXPECT_EQ(name(), "Adam");
    t->findNearest({"Olomouc"});
    EXPECT_EQ(name(), "Cyril");
    t->findNearest({"Zlin"});                  // past every key: the last row
    EXPECT_EQ(name(), "Dana");

    // Inside a range only its rows are found.
    t->setRange(QVariantList{"Brno"}, QVariantList{"Brno"});
    // Praha lies outside the Brno range, so the lookup fails even though Dana is stored.
    EXPECT_FALSE(t->findKey({"Praha"}));
    EXPECT_TRUE(t->findKey({"Brno", 25}));
    EXPECT_EQ(name(), "Eva");

    t->setIndexName("");
    EXPECT_THROW(t->findKey({"Eva"}), EDatabaseError);
}

TEST_F(CursorTest, FilterReadsTheCandidateRowAndActsOnlyWhileOn)
{
    int calls = 0;
    t->setOnFilterRecord([&](Table &table) {
        ++calls;
        return table.fieldByName("AGE").asInteger() == 30;
    });
    // Setting a predicate does not call it while filtering is off: the count is still 5 and calls
    // stays 0.
    EXPECT_EQ(t->recordCount(), 5);
    EXPECT_EQ(calls, 0);

    t->setRecNo(2);                            // Adam passes and stays current
    // Switching the filter on keeps the current row when that row passes.
    t->setFiltered(true);
    EXPECT_EQ(name(), "Adam");
    EXPECT_EQ(names(), (QStringList{"Adam", "Cyril", "Bara"}));
    EXPECT_EQ(t->recordCount(), 3);

    add("Filip", "Zlin", 31);                  // stored, not shown
    add("Gustav", "Zlin", 30);
    // Gustav passes the filter and is current after his post.
    EXPECT_EQ(name(), "Gustav");
    EXPECT_EQ(names(), (QStringList{"Adam", "Cyril", "Bara", "Gustav"}));

    t->setIndexName("ByName");
    EXPECT_EQ(names(), (QStringList{"Adam", "Bara", "Cyril", "Gustav"}));
    // Filip is stored but hidden, so a key lookup cannot reach him.
    EXPECT_FALSE(t->findKey({"Filip"}));

    // Replacing the predicate while the filter is on applies it at once.
    t->setOnFilterRecord([](Table &table) { return table.fieldByName("CITY").asString() == "Zlin"; });
    EXPECT_EQ(names(), (QStringList{"Filip", "Gustav"}));

    t->setFiltered(false);
    // With the filter off, all seven stored rows count again, Filip included.
    EXPECT_EQ(t->recordCount(), 7);

    // A predicate that moves its own table is refused instead of recursing.
    t->setOnFilterRecord([](Table &table) { table.first(); return true; });
    EXPECT_THROW(t->setFiltered(true), EDatabaseError);
}

TEST_F(CursorTest, EdgesOfAFilteredRange)
{
    t->setIndexName("City Age");
    t->setOnFilterRecord([](Table &table) { return table.fieldByName("AGE").asInteger() >= 30; });
    t->setFiltered(true);
    // Cyril is current when the range is set; he lies outside it, so setRange moves the cursor to
    // the first visible row inside.
    t->findKey({"Ostrava"});
    t->setRange(std::nullopt, QVariantList{"Brno"});
    EXPECT_EQ(name(), "Adam");                 // Eva (25) is filtered out
    EXPECT_TRUE(t->bof());
    t->last();
    EXPECT_EQ(name(), "Bara");
    EXPECT_TRUE(t->eof());
    // Only Adam and Bara remain in the filtered range, so Bara is row 2.
    EXPECT_EQ(t->recNo(), 2);
    t->prior();
    EXPECT_EQ(name(), "Adam");
    t->last();
    t->cancelRange();
    EXPECT_EQ(name(), "Bara");
    // The filtered City Age order is now Adam, Bara, Cyril, Dana, with Eva hidden, so Bara is
    // still row 2 and the count is 4.
    EXPECT_EQ(t->recNo(), 2);
    EXPECT_EQ(t->recordCount(), 4);

    // No Brno row is aged 31 or more, so the range is empty and both eof and bof hold.
    t->setRange(QVariantList{"Brno", 31}, QVariantList{"Brno"});
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_TRUE(t->isEmpty());
    t->cancelRange();
    t->first();
    EXPECT_EQ(name(), "Adam");

    // A change in between is not hidden by the rows kept from before the range.
    t->setRange(QVariantList{"Praha"}, QVariantList{"Praha"});
    add("Jan", "Zlin", 60);
    t->cancelRange();
    // Jan was posted outside the Praha range. After cancelling, the visible rows are Adam, Bara,
    // Cyril, Dana and Jan.
    EXPECT_EQ(t->recordCount(), 5);
}

TEST_F(CursorTest, EditAndDeleteRefuseARowGoneThroughAnotherCursor)
{
    Table other(db, "People");
    other.open();
    // Both cursors stand on Eva at row 3 in record order.
    t->setRecNo(3);                            // Eva
    other.setRecNo(3);
    other.deleteRecord();
    // edit() finds its row gone through the other cursor, so it throws, stays in Browse and moves
    // to the row now at that place.
    EXPECT_THROW(t->edit(), EDatabaseError);
    EXPECT_EQ(t->state(), TableState::Browse);
    EXPECT_EQ(name(), "Cyril");                // moved to the row that took its place
    t->edit();
    t->cancel();

    other.setRecNo(3);                         // Cyril
    other.deleteRecord();
    // Cyril is gone too, so the delete is refused. The count of 3 (Dana, Adam, Bara) shows nothing
    // else was removed.
    EXPECT_THROW(t->deleteRecord(), EDatabaseError);
    EXPECT_EQ(t->recordCount(), 3);
}

TEST_F(CursorTest, BookmarksFollowRowsAndDieWithThem)
{
    t->setRecNo(3);                            // Eva
    const Bookmark eva = t->bookmark();
    t->setRecNo(5);
    const Bookmark bara = t->bookmark();
    // A real row's bookmark is not 0, the value the empty table reported.
    EXPECT_NE(eva, 0);
    t->setIndexName("ByName");
    t->gotoBookmark(eva);
    EXPECT_EQ(name(), "Eva");
    // The bookmark survives the index change, and bookmarkAt takes a zero-based position, so
    // recNo() - 1 maps back to Eva.
    EXPECT_EQ(t->bookmarkAt(t->recNo() - 1), eva);

    t->gotoBookmark(bara);
    t->deleteRecord();
    // A deleted row's bookmark is invalid and jumping to it throws, and 0 is never valid.
    EXPECT_FALSE(t->bookmarkValid(bara));
    EXPECT_THROW(t->gotoBookmark(bara), EDatabaseError);
    EXPECT_TRUE(t->bookmarkValid(eva));
    EXPECT_FALSE(t->bookmarkValid(0));

    // A row hidden by the filter is not a valid target either.
    t->setOnFilterRecord([](Table &table) { return table.fieldByName("NAME").asString() != "Eva"; });
    t->setFiltered(true);
    // Eva's row still exists, but the filter hides it.
    EXPECT_FALSE(t->bookmarkValid(eva));
}

TEST_F(CursorTest, AppendEditCancelAndImplicitPost)
{
    t->setIndexName("ByName");
    add("Bohdan", "Brno", 50);                 // lands inside the index order
    EXPECT_EQ(name(), "Bohdan");
    // Name order is Adam, Bara, Bohdan, so the new current row is at position 3.
    EXPECT_EQ(t->recNo(), 3);
    add("Zuzana", "Brno", 20);                 // and at its end
    // There are seven rows now, with Zuzana last, and next() from the last row only sets eof.
    EXPECT_EQ(t->recNo(), 7);
    t->next();
    EXPECT_TRUE(t->eof());

    t->findKey({"Eva"});
    t->edit();
    EXPECT_EQ(t->state(), TableState::Edit);
    // modified() stays false until a field is set.
    EXPECT_FALSE(t->modified());
    t->fieldByName("AGE").setInteger(26);
    EXPECT_TRUE(t->modified());
    EXPECT_EQ(t->fieldByName("AGE").asInteger(), 26);
    t->cancel();
    EXPECT_EQ(t->state(), TableState::Browse);
    // cancel brings back the stored age, 25.
    EXPECT_EQ(t->fieldByName("AGE").asInteger(), 25);

    t->edit();
    t->fieldByName("NAME").setString("Alena");   // key change re-sorts
    t->first();                                  // moving posts a modified record
    EXPECT_EQ(t->state(), TableState::Browse);
    EXPECT_EQ(name(), "Adam");
    t->next();
    // The renamed row now sorts as Alena, directly after Adam.
    EXPECT_EQ(name(), "Alena");

    t->append();
    t->next();                                   // an untouched new record is dropped
    EXPECT_EQ(t->recordCount(), 7);
    t->append();
    t->fieldByName("NAME").setString("Xaver");
    t->cancel();
    // A cancelled append is discarded even with a value set, so Xaver cannot be found.
    EXPECT_EQ(t->recordCount(), 7);
    EXPECT_FALSE(t->findKey({"Xaver"}));

    EXPECT_THROW(t->fieldByName("AGE").setInteger(1), EDatabaseError);   // not editing
    EXPECT_THROW(t->fieldByName("NOPE"), EDatabaseError);
    // findField returns an invalid handle instead of throwing, and it matches names without regard
    // to case.
    EXPECT_FALSE(t->findField("nope").isValid());
    EXPECT_TRUE(t->findField("city").isValid());
}

TEST_F(CursorTest, EditOnAnEmptyTableStartsAnAppend)
{
    t->emptyTable();
    t->edit();
    // On an empty table edit() switches to Insert, so the post adds one row.
    EXPECT_EQ(t->state(), TableState::Insert);
    t->fieldByName("NAME").setString("Nova");
    t->post();
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_F(CursorTest, SignalsAndDisabledControls)
{
    int scrolls = 0, changes = 0;
    QObject::connect(t.get(), &Table::afterScroll, [&] { ++scrolls; });
    QObject::connect(t.get(), &Table::dataChanged, [&] { ++changes; });
    t->first();
    t->next();
    // first() and next() each emit afterScroll once.
    EXPECT_EQ(scrolls, 2);
    add("Hana", "Brno", 1);
    // Posting an appended row emits dataChanged once, and so does a delete.
    EXPECT_EQ(changes, 1);
    t->deleteRecord();
    EXPECT_EQ(changes, 2);

    // The pattern of the table synchronisation: range, last, cancel range, all held back.
    scrolls = changes = 0;
    t->setIndexName("City Age");
    t->first();
    scrolls = changes = 0;
    // disableControls nests, so every call needs a matching enableControls before signals flow
    // again.
    t->disableControls();
    t->disableControls();
    t->setRange(std::nullopt, QVariantList{"Brno"});
    t->last();
    t->cancelRange();
    t->enableControls();
    // After one of the two enable calls, controls stay disabled and nothing has been emitted.
    EXPECT_TRUE(t->controlsDisabled());
    EXPECT_EQ(scrolls + changes, 0);
    t->enableControls();
    EXPECT_FALSE(t->controlsDisabled());
    EXPECT_EQ(changes, 0);                     // the rows shown are the same again
    EXPECT_EQ(scrolls, 1);                     // but the current row moved
    // Eva was the first row in City Age, and the held-back moves ended on Bara, hence one scroll.
    EXPECT_EQ(name(), "Bara");

    scrolls = changes = 0;
    t->disableControls();
    t->next();
    t->prior();
    t->enableControls();
    EXPECT_EQ(scrolls, 0);                     // back where it was: nothing to tell

    t->disableControls();
    add("Ivan", "Brno", 99);
    t->enableControls();
    // Once controls come back, the post counts as one change and the move to Ivan as one scroll.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scrolls, 1);
}

TEST_F(CursorTest, ChangesThroughAnotherCursorAreSeen)
{
    // Table names match without regard to case, so "PEOPLE" opens the same table.
    Table other(db, "PEOPLE");
    other.open();
    other.setIndexName("ByName");
    EXPECT_EQ(other.recordCount(), 5);
    other.findKey({"Cyril"});

    add("Adela", "Brno", 3);
    t->setIndexName("ByName");
    t->findKey({"Eva"});
    t->edit();
    t->fieldByName("AGE").setInteger(77);
    t->post();

    // The second cursor sees t's append without being reopened.
    EXPECT_EQ(other.recordCount(), 6);
    EXPECT_EQ(other.fieldByName("NAME").asString(), "Cyril");   // still on its row
    // Name order is now Adam, Adela, Bara, Cyril, so Cyril is row 4.
    EXPECT_EQ(other.recNo(), 4);
    other.findKey({"Eva"});
    EXPECT_EQ(other.fieldByName("AGE").asInteger(), 77);

    const Bookmark eva = t->bookmark();
    other.deleteRecord();
    // Deleting Eva through other invalidates t's bookmark, and t's count drops to 5.
    EXPECT_FALSE(t->bookmarkValid(eva));
    EXPECT_EQ(t->recordCount(), 5);
}

} // namespace
