/*
 * Keeps the constants records in a vector and reads and writes them as a flat file of fixed-size
 * KonstRecord blocks, each starting with a marker byte. Loading replaces the records only when
 * every whole block carries the marker, and saving stamps the marker into each block. Index-based
 * accessors give nullptr or false outside 0..count()-1. SortKonst remembers its mode for
 * sortMode(), and GlobalKonstList hands out one shared instance.
 */
#include "unitconfig/KonstList.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/SafeSaveFile.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// 64 MiB upper bound, passed to ReadWholeFile with its message.
constexpr qint64 MaxKonstFileSize = qint64(64) << 20;

} // namespace

QString KonstList::WithKdtExtension(const QString &fileName)
{
    // ".kdt" anywhere in the name, in any case, counts: "data.KDT.bak" is kept as it is.
    if (fileName.toUpper().contains(QLatin1String(".KDT")))
        return fileName;
    return fileName + QStringLiteral(".kdt");
}

bool KonstList::LoadKonstFile(const QString &fileName, bool showMessages)
{
    const QString name = WithKdtExtension(fileName);
    try {
        CheckRegularFile(name, FileUse::Read);
    } catch (const EFileError &e) {
        if (showMessages)
            ShowError(e.message());
        // On any failure the current records stay, and the result reports whether some are loaded.
        return KonstLoaded();
    }
    if (!QFileInfo::exists(name)) {
        if (showMessages)
            ShowError(Res("Soubor %s nenalezen !").replace(QLatin1String("%s"), name));
        return KonstLoaded();
    }
    const QByteArray bytes = ReadWholeFile(name, MaxKonstFileSize, Res("soubor je pro soubor konstant příliš velký"));
    if (!LoadKonstBytes(bytes) && showMessages)
        ShowError(Res("Nelze načíst data ze souboru !\r\nSoubor je poškozen, nebo je v nepodporované verzi !"));
    return KonstLoaded();
}

bool KonstList::LoadKonstBytes(const QByteArray &bytes)
{
    // Cleared first, so a file with a bad marker leaves the list empty.
    records.clear();
    // Bytes short of a full block at the end are ignored; 2.5 blocks give 2 records.
    const qsizetype whole = bytes.size() / KonstRecord::Size;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    std::vector<KonstRecord> loaded;
    loaded.reserve(size_t(whole));
    for (qsizetype i = 0; i < whole; ++i, p += KonstRecord::Size) {
        if (p[0] != KonstRecord::Marker)
            return false;
        loaded.push_back(KonstRecord::fromBytes(p));
    }
    records = std::move(loaded);
    return true;
}

QByteArray KonstList::SaveKonstBytes() const
{
    QByteArray out;
    out.reserve(qsizetype(records.size()) * KonstRecord::Size);
    for (const KonstRecord &r : records) {
        KonstRecord copy = r;
        // The marker is set on a copy, so the stored records are not changed by saving.
        copy.setMarker(KonstRecord::Marker);
        out.append(copy.toBytes());
    }
    return out;
}

QString KonstList::SaveKonstFile(const QString &fileName) const
{
    const QString name = WithKdtExtension(fileName);
    SaveWholeFile(name, SaveKonstBytes());
    return name;
}

KonstRecord *KonstList::GetKonst(int index)
{
    return index >= 0 && index < count() ? &records[size_t(index)] : nullptr;
}

const KonstRecord *KonstList::GetKonst(int index) const
{
    return index >= 0 && index < count() ? &records[size_t(index)] : nullptr;
}

bool KonstList::SetKonst(int index, const KonstRecord &record)
{
    KonstRecord *r = GetKonst(index);
    if (!r)
        return false;
    *r = record;
    return true;
}

int KonstList::AddKonst(const KonstRecord &record, bool insert, int index)
{
    if (!insert) {
        records.push_back(record);
        // Appending returns the new last index.
        return count() - 1;
    }
    // Only existing positions are accepted; index == count() is refused with -1.
    if (index < 0 || index >= count())
        return -1;
    records.insert(records.begin() + index, record);
    return index;
}

void KonstList::DeleteKonst(int index)
{
    if (index >= 0 && index < count())
        records.erase(records.begin() + index);
}

KonstRecord *KonstList::FindKonstByInput(int code)
{
    // Returns the first record with that code.
    for (KonstRecord &r : records)
        if (r.KodVstupu() == code)
            return &r;
    return nullptr;
}

const KonstRecord *KonstList::FindKonstByInput(int code) const
{
    return const_cast<KonstList *>(this)->FindKonstByInput(code);
}

QStringList KonstList::KonstListing(int flags, const QString &separator) const
{
    QStringList lines;
    lines.reserve(count());
    for (const KonstRecord &r : records) {
        QStringList parts;
        // Parts are always joined in the order type, code, unit code, whatever order the flags are
        // given in.
        if (flags & ListType)
            parts << r.Typ();
        if (flags & ListCode)
            parts << QString::number(r.KodVstupu());
        if (flags & ListUnitCode)
            parts << QString::number(r.KodJedn());
        lines << parts.join(separator);
    }
    return lines;
}

void KonstList::SortKonst(int mode)
{
    sort = mode;
    if (mode == 1) {
        // A stable, case-insensitive sort by type, so equal types keep their previous order. Any
        // mode other than 1 sorts by input code.
        std::stable_sort(records.begin(), records.end(), [](const KonstRecord &a, const KonstRecord &b) {
            return a.Typ().compare(b.Typ(), Qt::CaseInsensitive) < 0;
        });
    } else {
        std::stable_sort(records.begin(), records.end(),
                         [](const KonstRecord &a, const KonstRecord &b) { return a.KodVstupu() < b.KodVstupu(); });
    }
}

KonstList &GlobalKonstList()
{
    // Created on first call and shared by every caller.
    static KonstList list;
    return list;
}
