// libFuzzer target: arbitrary bytes through the constants-file parser, every accessor of every
// record, the listing and sorting, and a save-then-load round trip that must give the same bytes.
#include "unitconfig/KonstList.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KonstList list;
    // A failed load must leave no records behind; the run ends there.
    if (!list.LoadKonstBytes(bytes)) {
        if (list.count() != 0)
            std::abort();
        return 0;
    }
    double sink = 0;
    qsizetype chars = 0;
    for (int i = 0; i < list.count(); ++i) {
        const KonstRecord &r = *list.GetKonst(i);
        // Every accessor of every record is called and summed into sink only so that each one
        // runs; the totals themselves are never checked.
        sink += r.KodVstupu() + r.KodJedn() + r.DP() + r.Zdroj() + r.Nelin() + r.ADC() + r.AutoKalibrace();
        sink += double(r.FixLo()) + double(r.FixHi()) + double(r.SetLo()) + double(r.SetHi()) + double(r.Al1())
                + double(r.Al2()) + double(r.Hyst1()) + double(r.Hyst2()) + double(r.CalLo()) + double(r.CalHi())
                + r.Test();
        chars += ModuleTypeText(r.Typ()).size();
        for (int language : {1, 2})
            chars += r.PopisHi(language).size() + r.PopisLo(language).size() + r.PopisLo1(language).size()
                     + r.PopisLo2(language).size() + r.Zaruka(language).size() + r.Stitek(language).size();
    }
    chars += list.KonstListing(7, QStringLiteral(" - ")).join(QString()).size();
    (void)sink;
    (void)chars;

    // Saving must give back the input cut down to whole records: a trailing part record shorter
    // than KonstRecord::Size is dropped on load and never written.
    const QByteArray whole = bytes.left(bytes.size() / KonstRecord::Size * KonstRecord::Size);
    if (list.SaveKonstBytes() != whole)
        std::abort();
    KonstList again;
    // Loading what was saved must succeed and must save to the same bytes again.
    if (!again.LoadKonstBytes(list.SaveKonstBytes()) || again.SaveKonstBytes() != whole)
        std::abort();
    // Sorting by either key must keep the number of records.
    again.SortKonst(1);
    again.SortKonst(0);
    if (again.count() != list.count())
        std::abort();
    return 0;
}
