// The constants database: records read from bytes laid out by hand, the list's operations, loading
// damaged and missing files, and saving.
#include "core/Errors.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/unitconfig/KonstBytes.h"
#include "unitconfig/KonstList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // An ASSERT here returns only from this helper, but the failure is still recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(KonstRecordTest, FieldsAtTheirOffsets)
{
    KonstBytes k = KonstBytes::module(42, "A4", 4.0f, 20.0f, -50.0f, 150.0f, 4, 1);
    // These calls fill the fields beyond what KonstBytes::module writes: CalLo and CalHi at 180
    // and 184, Zdroj and Nelin at 188 and 189, ADC at 304, the double Test at 344, and
    // AutoKalibrace at 352.
    k.f32(180, 0.5f).f32(184, 1.5f).byte(188, 7).byte(189, 8).byte(304, 9).f64(344, 2.25).byte(352, 1);
    k.text(305, "\x8At\xEDtek").text(324, "Label");   // "Štítek" in Windows-1250
    const KonstRecord r = KonstRecord::fromBytes(k.b);
    // Al1, Al2, the hysteresis values and the default texts all come from KonstBytes::module
    // itself. Marker 11 is the valid record marker.
    EXPECT_EQ(r.marker(), 11);
    EXPECT_EQ(r.KodVstupu(), 42);
    EXPECT_EQ(r.Typ(), QStringLiteral("A4"));
    EXPECT_FLOAT_EQ(r.FixLo(), 4.0f);
    EXPECT_FLOAT_EQ(r.FixHi(), 20.0f);
    EXPECT_EQ(r.KodJedn(), 4);
    EXPECT_EQ(r.DP(), 1);
    EXPECT_FLOAT_EQ(r.SetLo(), -50.0f);
    EXPECT_FLOAT_EQ(r.SetHi(), 150.0f);
    EXPECT_FLOAT_EQ(r.Al1(), 30.0f);
    EXPECT_FLOAT_EQ(r.Al2(), -5.0f);
    EXPECT_FLOAT_EQ(r.Hyst1(), 1.0f);
    EXPECT_FLOAT_EQ(r.Hyst2(), 2.0f);
    EXPECT_EQ(r.PopisHi(1), QStringLiteral("Vstup %d"));
    EXPECT_EQ(r.PopisLo(1), QStringLiteral("[mA] "));
    EXPECT_EQ(r.PopisLo1(1), QStringLiteral("Vypnuto"));
    EXPECT_EQ(r.PopisLo2(1), QStringLiteral("Zapnuto"));
    EXPECT_EQ(r.PopisHi(2), QStringLiteral("Input %d"));
    EXPECT_EQ(r.PopisLo(2), QStringLiteral("[mA]"));
    EXPECT_EQ(r.PopisLo1(2), QStringLiteral("Off"));
    EXPECT_EQ(r.PopisLo2(2), QStringLiteral("On"));
    EXPECT_FLOAT_EQ(r.CalLo(), 0.5f);
    EXPECT_FLOAT_EQ(r.CalHi(), 1.5f);
    EXPECT_EQ(r.Zdroj(), 7);
    EXPECT_EQ(r.Nelin(), 8);
    EXPECT_EQ(r.Zaruka(1), QStringLiteral("0 ... 20 mA"));
    EXPECT_EQ(r.ADC(), 9);
    EXPECT_EQ(r.Stitek(1), QStringLiteral("Štítek"));
    EXPECT_EQ(r.Stitek(2), QStringLiteral("Label"));
    EXPECT_DOUBLE_EQ(r.Test(), 2.25);
    EXPECT_TRUE(r.AutoKalibrace());
}

TEST(KonstRecordTest, SettersWriteTheLayoutAndKeepPadding)
{
    KonstBytes k;
    // Every byte starts as 0xEE. Any byte the setters do not own must still read 0xEE after
    // toBytes.
    k.b.fill(char(0xEE));   // padding and unused text bytes must survive
    KonstRecord r = KonstRecord::fromBytes(k.b);
    r.SetTyp(QStringLiteral("T12345"));           // cut to 3
    r.SetPopisHi(2, QStringLiteral("Teplota %d"));
    r.SetFixHi(20.0f);
    r.SetTest(-1.5);
    const QByteArray out = r.toBytes();
    // Text fields are stored as a length byte followed by the characters. "T12345" is cut to the 3
    // characters the Typ field holds.
    EXPECT_EQ(out.mid(2, 4), QByteArray("\x03T12", 4));
    EXPECT_EQ(out.mid(111, 11), QByteArray("\x0ATeplota %d"));
    // Byte 122 lies beyond the 10 characters written at 111, and it keeps its old 0xEE.
    EXPECT_EQ(out[122], char(0xEE));
    EXPECT_EQ(out.mid(6, 2), QByteArray(2, char(0xEE)));
    EXPECT_EQ(KonstRecord::fromBytes(out).FixHi(), 20.0f);
    EXPECT_EQ(KonstRecord::fromBytes(out).Test(), -1.5);
}

TEST(KonstRecordTest, OverlongLengthBytesAreClampedToTheField)
{
    KonstBytes k;
    k.b.fill('x');
    for (int off : {2, 44, 70, 77, 94, 111, 190, 305, 324})
        k.b[off] = char(0xFF);
    const KonstRecord r = KonstRecord::fromBytes(k.b);
    EXPECT_EQ(r.Typ().size(), 3);
    EXPECT_EQ(r.PopisHi(1).size(), 25);
    EXPECT_EQ(r.PopisLo(1).size(), 6);
    EXPECT_EQ(r.PopisLo1(1).size(), 16);
    EXPECT_EQ(r.PopisLo2(1).size(), 16);
    EXPECT_EQ(r.PopisHi(2).size(), 25);
    EXPECT_EQ(r.Zaruka(1).size(), 56);
    EXPECT_EQ(r.Stitek(1).size(), 18);
    EXPECT_EQ(r.Stitek(2).size(), 18);
}

TEST(KonstRecordTest, ModuleTypeTextRule)
{
    const struct {
        const char *typ, *shown;
    } cases[] = {{"A4", "A0"}, {"a7", "A0"}, {"A1", "A1"}, {"a1x", "a1x"}, {"A", "A"}, {"A  ", "A0"},
                 {"T1", "T1"}, {"", ""}, {"Pt1", "Pt1"}, {"AB", "A0"}};
    for (const auto &c : cases)
        EXPECT_EQ(ModuleTypeText(QLatin1String(c.typ)), QLatin1String(c.shown)) << c.typ;
}

class KonstListTest : public ::testing::Test {
protected:
    void SetUp() override { DefaultTestPrompter().clear(); }
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    // Records are laid one after another with no header, just as the .kdt file stores them.
    static QByteArray records(std::initializer_list<KonstBytes> list)
    {
        QByteArray out;
        for (const KonstBytes &k : list)
            out += k.b;
        return out;
    }
    QTemporaryDir dir;
    KonstList list;
};

TEST_F(KonstListTest, LoadAddsTheExtensionFirstAndKeepsFileOrder)
{
    writeFile(path("konsts.kdt"), records({KonstBytes::module(5, "T1", 0, 1, 0, 1, 1, 0),
                                           KonstBytes::module(3, "A1", 0, 1, 0, 1, 1, 0)}));
    // The name is given without an extension, and ".kdt" is added before opening. Records keep
    // their order in the file, not their code order.
    EXPECT_TRUE(list.LoadKonstFile(path("konsts"), true));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.GetKonst(0)->KodVstupu(), 5);
    EXPECT_EQ(list.GetKonst(1)->KodVstupu(), 3);
    // An index past the end returns null rather than failing.
    EXPECT_EQ(list.GetKonst(2), nullptr);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
}

TEST_F(KonstListTest, MissingFileLeavesTheListAndTellsWhenAsked)
{
    list.AddKonst(KonstRecord::fromBytes(KonstBytes::module(1, "X", 0, 1, 0, 1, 0, 0).b), false, 0);
    // A missing file still returns true and leaves the list as it was. The error is shown only
    // when the second argument asks for messages.
    EXPECT_TRUE(list.LoadKonstFile(path("none"), false));
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    EXPECT_TRUE(list.LoadKonstFile(path("none"), true));
    EXPECT_EQ(list.count(), 1);
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().shown[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(DefaultTestPrompter().lastText(), QStringLiteral("Soubor %1 nenalezen !").arg(path("none.kdt")));
}

TEST_F(KonstListTest, DamagedFilesGiveAnEmptyList)
{
    const KonstBytes good = KonstBytes::module(1, "T1", 0, 1, 0, 1, 0, 0);
    KonstBytes bad = good;
    // A record whose marker is 12 instead of 11 counts as damaged.
    bad.byte(0, 12);
    const QString damaged = QStringLiteral(
        "Nelze načíst data ze souboru !\r\nSoubor je poškozen, nebo je v nepodporované verzi !");
    // Wherever the bad record sits, the whole load fails and the list is emptied, including the
    // record added just before.
    for (const QByteArray &bytes : {records({good, good, good, bad}), records({bad, good})}) {
        list.AddKonst(KonstRecord::fromBytes(good.b), false, 0);
        writeFile(path("d.kdt"), bytes);
        DefaultTestPrompter().clear();
        EXPECT_FALSE(list.LoadKonstFile(path("d.kdt"), true));
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(DefaultTestPrompter().lastText(), damaged);
    }
    // A trailing partial record is ignored; an empty file loads nothing without a message.
    writeFile(path("t.kdt"), records({good, good}) + good.b.left(100));
    DefaultTestPrompter().clear();
    EXPECT_TRUE(list.LoadKonstFile(path("t.kdt"), true));
    EXPECT_EQ(list.count(), 2);
    writeFile(path("e.kdt"), QByteArray());
    // An empty file returns false but shows no message.
    EXPECT_FALSE(list.LoadKonstFile(path("e.kdt"), true));
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
}

TEST_F(KonstListTest, SaveGivesTheLoadedBytesBackAndSetsTheMarker)
{
    KonstBytes a = KonstBytes::module(1, "T1", 0, 1, 0, 1, 0, 0);
    // These bytes sit in padding and behind the name's length. Saving must write them back
    // unchanged, so the output matches the input file byte for byte.
    a.byte(6, 0xAB).byte(343, 0xCD).byte(359, 0xEF);   // padding
    a.b[50] = 'z';                                     // behind the name's length
    const QByteArray file = records({a, KonstBytes::module(2, "T2", 0, 1, 0, 1, 0, 0)});
    writeFile(path("in.kdt"), file);
    ASSERT_TRUE(list.LoadKonstFile(path("in.kdt"), true));
    // A missing extension is added as ".kdt". An existing ".KDT" is kept in its own case.
    EXPECT_EQ(list.SaveKonstFile(path("out")), path("out.kdt"));
    EXPECT_EQ(readFile(path("out.kdt")), file);
    EXPECT_EQ(list.SaveKonstFile(path("x.KDT")), path("x.KDT"));

    KonstList fresh;
    fresh.AddKonst(KonstRecord(), false, 0);   // created in memory without the marker
    fresh.SaveKonstFile(path("m.kdt"));
    // A default-constructed record gets marker 11 at byte 0 when it is saved.
    EXPECT_EQ(readFile(path("m.kdt"))[0], char(11));
}

TEST_F(KonstListTest, FailedSaveRaisesAndKeepsTheOldFile)
{
    // Saving throws EKxError both when the folder does not exist and when the target is a
    // directory. The directory is left in place.
    EXPECT_THROW(list.SaveKonstFile(path("no/such/folder/a.kdt")), EKxError);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("adir.kdt")));
    EXPECT_THROW(list.SaveKonstFile(path("adir.kdt")), EKxError);
    EXPECT_TRUE(QFileInfo(path("adir.kdt")).isDir());
}

TEST_F(KonstListTest, ListOperations)
{
    auto rec = [](int code, const char *typ, int unit = 0) {
        return KonstRecord::fromBytes(KonstBytes::module(uint8_t(code), typ, 0, 1, 0, 1, uint8_t(unit), 0).b);
    };
    // AddKonst returns the new record's index. With false it appends, and with true it inserts at
    // the given index.
    EXPECT_EQ(list.AddKonst(rec(10, "ab1", 3), false, 0), 0);
    EXPECT_EQ(list.AddKonst(rec(9, "T1"), false, 0), 1);
    EXPECT_EQ(list.AddKonst(rec(10, "AB1"), false, 0), 2);
    EXPECT_EQ(list.AddKonst(rec(200, "B"), true, 0), 0);
    // Inserting at index count() is refused with -1 and adds nothing, so the count stays 4.
    EXPECT_EQ(list.AddKonst(rec(1, "B"), true, list.count()), -1);
    EXPECT_EQ(list.count(), 4);

    // Code 10 appears twice, and the search returns the first match, "ab1".
    EXPECT_EQ(list.FindKonstByInput(10)->Typ(), QStringLiteral("ab1"));
    EXPECT_EQ(list.FindKonstByInput(77), nullptr);
    // Listing mode 3 gives type, separator and code, mode 5 gives code and unit, mode 2 gives the
    // type only, and mode 1 gives the code only.
    EXPECT_EQ(list.KonstListing(3, QStringLiteral(" - ")),
              QStringList({"B - 200", "ab1 - 10", "T1 - 9", "AB1 - 10"}));
    EXPECT_EQ(list.KonstListing(5, QStringLiteral("/")), QStringList({"200/0", "10/3", "9/0", "10/0"}));
    EXPECT_EQ(list.KonstListing(2, QStringLiteral("/")), QStringList({"B", "ab1", "T1", "AB1"}));

    // Sort 1 orders by type without regard to case, so "ab1" and "AB1" may come in either order.
    // The test therefore compares them in upper case.
    list.SortKonst(1);
    const QStringList byType = list.KonstListing(2, QString());
    ASSERT_EQ(byType.size(), 4);
    EXPECT_EQ(byType[0].toUpper(), QStringLiteral("AB1"));
    EXPECT_EQ(byType[1].toUpper(), QStringLiteral("AB1"));
    EXPECT_EQ(byType.mid(2), QStringList({"B", "T1"}));
    list.SortKonst(0);
    EXPECT_EQ(list.KonstListing(1, QString()), QStringList({"9", "10", "10", "200"}));
    list.SortKonst(2);
    EXPECT_EQ(list.GetKonst(0)->KodVstupu(), 9);

    // Index 4 is past the end, so SetKonst refuses it.
    EXPECT_FALSE(list.SetKonst(4, rec(1, "Z")));
    EXPECT_TRUE(list.SetKonst(3, rec(1, "Z")));
    EXPECT_EQ(list.GetKonst(3)->Typ(), QStringLiteral("Z"));
    // Deleting an index out of range changes nothing. Only the delete at index 0 removes a record,
    // taking the count from 4 to 3.
    list.DeleteKonst(7);
    list.DeleteKonst(0);
    EXPECT_EQ(list.count(), 3);
    list.FreeKonstRecords();
    EXPECT_FALSE(list.KonstLoaded());
}

} // namespace
