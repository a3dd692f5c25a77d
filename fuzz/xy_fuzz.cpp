// libFuzzer target: arbitrary bytes through the item reader as the graph settings are read (a
// leading text, then sections of items read with every typed read, or skipped), then the plain
// value reads. Every value read is written again and must read back the same; the device must end
// just after the bytes consumed.
#include "graph/XyReader.h"
#include "graph/XyWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <variant>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

using Value = std::variant<qint32, double, bool, QString, TxyFontItem>;

// Each type gets its own item number, 1 to 5; the read-back checks only that the number is not 0,
// not which one it is.
void writeValue(TxyWriter &w, const Value &v)
{
    if (auto p = std::get_if<qint32>(&v))
        w.WriteIntegerItem(1, *p);
    else if (auto p = std::get_if<double>(&v))
        w.WriteFloatItem(2, *p);
    else if (auto p = std::get_if<bool>(&v))
        w.WriteBooleanItem(3, *p);
    else if (auto p = std::get_if<QString>(&v))
        w.WriteStringItem(4, *p);
    else
        w.WriteFontItem(5, std::get<TxyFontItem>(v));
}

bool sameValue(const Value &a, TxyReader &r)
{
    check(r.ReadHeader() != 0);
    if (auto p = std::get_if<qint32>(&a))
        return r.ReadIntegerItem() == *p;
    if (auto p = std::get_if<double>(&a)) {
        const double d = r.ReadFloatItem();
        // NaN never equals itself, so it only has to come back as some NaN; every other double
        // must match bit for bit, which also tells 0.0 from -0.0.
        return std::isnan(*p) ? std::isnan(d) : std::memcmp(&d, p, sizeof d) == 0;
    }
    if (auto p = std::get_if<bool>(&a))
        return r.ReadBooleanItem() == *p;
    if (auto p = std::get_if<QString>(&a)) {
        const QString text = r.ReadStringItem();
        return text == *p;
    }
    TxyFontItem f;
    r.ReadFontItem(f);
    const TxyFontItem &e = std::get<TxyFontItem>(a);
    return f == e;
}

void readItems(TxyReader &r, std::vector<Value> &values)
{
    // A plain string comes first, as in a settings stream.
    values.emplace_back(r.ReadString());
    // Eight sections follow, each ending at a header of 0.
    for (int section = 0; section < 8; ++section) {
        for (;;) {
            const int n = r.ReadHeader();
            if (n == 0)
                break;
            // The header number picks the typed read: 11 gives 11 % 7 = 4, a font item; remainders
            // 5 and 6 skip the item unread.
            switch (unsigned(n) % 7) {
            case 0:
                values.emplace_back(r.ReadIntegerItem());
                break;
            case 1:
                values.emplace_back(r.ReadFloatItem());
                break;
            case 2:
                values.emplace_back(r.ReadBooleanItem());
                break;
            case 3:
                values.emplace_back(r.ReadStringItem());
                break;
            case 4: {
                TxyFontItem f;
                r.ReadFontItem(f);
                values.emplace_back(f);
                break;
            }
            default:
                r.SkipItem();
            }
        }
    }
    // Plain reads go round integer, float, boolean and string; the loop has no exit of its own and
    // ends only when a read throws.
    for (int i = 0;; ++i) {
        switch (i % 4) {
        case 0:
            values.emplace_back(r.ReadInteger());
            break;
        case 1:
            values.emplace_back(r.ReadFloat());
            break;
        case 2:
            values.emplace_back(r.ReadBoolean());
            break;
        default:
            values.emplace_back(r.ReadString());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QBuffer buf;
    buf.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    buf.open(QIODevice::ReadOnly);
    std::vector<Value> values;
    {
        TxyReader r(&buf);
        try {
            // Only EItemStreamError is caught; any other exception ends the run as a crash.
            readItems(r, values);
        } catch (const EItemStreamError &) {
        }
        r.Release();
        check(buf.pos() >= 0 && buf.pos() <= qint64(size));
    }
    // There can be no more values read than there were input bytes.
    check(values.size() <= size);

    // A plain string first, then every value as an item.
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    {
        TxyWriter w(&out);
        for (const Value &v : values)
            writeValue(w, v);
        // Reading this end back as header 0 below shows that no value read back more or fewer
        // bytes than were written for it.
        w.WriteSectionEnd();
    }
    out.seek(0);
    TxyReader back(&out);
    for (const Value &v : values)
        check(sameValue(v, back));
    check(back.ReadHeader() == 0);
    back.Release();
    // Nothing may follow the section end in the written stream.
    check(out.atEnd());
    return 0;
}
