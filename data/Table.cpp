/*
 * Implements Table, a dataset-style cursor over one SQLite table, with Field handles and the bulk
 * TableAppender. A cursor takes its layout and a change generation from the database's shared
 * TableMeta and builds its SQL from the layout. It keeps the visible rows as a list of row ids in
 * index order, narrowed by an optional key range and filter callback, and reads rows on demand
 * through a direct-mapped cache. Edits collect in a value buffer that post() writes with cached
 * prepared statements; the write bumps the generation, so other cursors rebuild while this one
 * patches its own list. The dataChanged and afterScroll signals can be held back between
 * disableControls and enableControls.
 */
#include "data/Table.h"
#include "core/AppEnv.h"
#include "data/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// TDateTime counts days as a double. Stored values and all day arithmetic use whole milliseconds,
// 86400000 to the day.
constexpr qint64 MsPerDay = 86400000;
constexpr int CacheSlots = 256;     // direct-mapped row cache, a power of two
const QDate Epoch(1899, 12, 30);

// Division rounding toward minus infinity: floorDiv(-1, 86400000) is -1 where '/' gives 0, so a
// moment just before the epoch falls on the day before it.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// TDateTime <-> milliseconds since 30 Dec 1899 on a linear time line. A negative TDateTime holds
// the day before the point and the time of day as a positive fraction (-1.25 is 29 Dec 06:00).
qint64 toMs(double v)
{
    // -1.25 traced: day is -1 and day - v is 0.25, so the result is -86400000 + 21600000 =
    // -64800000, eighteen hours before the epoch.
    if (v >= 0)
        return std::llround(v * double(MsPerDay));
    const double day = std::trunc(v);
    return qint64(day) * MsPerDay + std::llround((day - v) * double(MsPerDay));
}

// Inverse of toMs: -64800000 gives day -1 and a remainder of 21600000. Because the day is negative
// the fraction is subtracted, giving -1.25 again.
double fromMs(qint64 ms)
{
    const qint64 day = floorDiv(ms, MsPerDay);
    const qint64 rem = ms - day * MsPerDay;
    return day >= 0 ? double(day) + double(rem) / double(MsPerDay) : double(day) - double(rem) / double(MsPerDay);
}

// Rejects NaN, infinities and values outside this window before they reach toMs and the
// millisecond arithmetic.
bool validDateTime(double v) { return std::isfinite(v) && v > -700000.0 && v < 3000000.0; }

QDateTime toQDateTime(double v)
{
    const qint64 ms = toMs(v);
    // The day comes from floorDiv, so the time of day stays within 0..86399999 ms even for
    // negative values.
    const qint64 day = floorDiv(ms, MsPerDay);
    // UTC: a wall-clock value that falls into a daylight-saving gap must not be shifted.
    return QDateTime(Epoch.addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms - day * MsPerDay)), Qt::UTC);
}

double fromQt(const QDate &date, const QTime &time)
{
    // An invalid time counts as midnight.
    return fromMs(Epoch.daysTo(date) * MsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0));
}

// Only the integer types get finite limits. For Double and the date types both ends stay infinite,
// so only a field's own minValue or maxValue can bound them.
void typeLimits(FieldType t, double &lo, double &hi)
{
    lo = -std::numeric_limits<double>::infinity();
    hi = std::numeric_limits<double>::infinity();
    switch (t) {
    case FieldType::Byte: lo = 0; hi = 255; break;
    case FieldType::Int16: lo = -32768; hi = 32767; break;
    case FieldType::Word: lo = 0; hi = 65535; break;
    case FieldType::Int32: lo = -2147483648.0; hi = 2147483647.0; break;
    case FieldType::AutoInc: lo = 0; hi = 4294967295.0; break;
    default: break;
    }
}

// Fifteen significant digits, so a value like 0.1 prints as 0.1.
QString num(double v) { return QString::number(v, 'g', 15); }

void checkRange(const FieldDef &f, double x)
{
    double lo, hi;
    // The allowed range is the type's limits narrowed by the field's own bounds. The message names
    // both ends: 300 into a Byte reports 0 to 255.
    typeLimits(f.type, lo, hi);
    if (f.minValue)
        lo = std::max(lo, *f.minValue);
    if (f.maxValue)
        hi = std::min(hi, *f.maxValue);
    if (x < lo || x > hi)
        throw ERangeError(Res("%1 není platná hodnota pole \"%2\". Povolený rozsah je %3 až %4.")
                              .arg(num(x), f.name, num(lo), num(hi)));
}

bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Bool is not listed: callers test it first and turn it into 0 or 1, or into True/False for text.
bool isNumericType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong: case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A QByteArray counts as text as well.
bool isStringType(int id) { return id == QMetaType::QString || id == QMetaType::QByteArray; }

QString defaultDateText(FieldType t, double v)
{
    const QDateTime dt = toQDateTime(v);
    // Day and time come from the linear millisecond scale. A DateTime exactly at midnight shows
    // only its date: 2.0 gives "1.1.1900", 2.5 gives "1.1.1900 12:00:00".
    const QString date = dt.date().toString(QStringLiteral("d.M.yyyy"));
    const QString time = dt.time().toString(QStringLiteral("H:mm:ss"));
    switch (t) {
    case FieldType::Date: return date;
    case FieldType::Time: return time;
    default: return dt.time().msecsSinceStartOfDay() == 0 ? date : date + QLatin1Char(' ') + time;
    }
}

// Value as the field holds it (bool, int, qint64 for AutoInc, double, TDateTime double, QString).
// check: enforce the limits and cut texts (values to store); without: key values to look up.
QVariant normalized(const FieldDef &f, const QVariant &v, bool check)
{
    // A null or invalid input stays null for every type and is never range-checked.
    if (isNullValue(v))
        return QVariant();
    const int id = v.typeId();
    // Built on demand; each failing branch throws it with the kind of value it expected.
    auto invalid = [&](const char *kind) {
        return EDatabaseError(Res("\"%1\" není platná hodnota pole \"%3\" (%2)")
                                  .arg(v.toString(), Res(kind), f.name));
    };
    switch (f.type) {
    case FieldType::Boolean: {
        // Text is matched case-insensitively against a fixed word list. Numbers and Bool give true
        // when non-zero, so 2.5 is true.
        if (isStringType(id)) {
            const QString s = v.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("yes")
                || s == QLatin1String("y") || s == QLatin1String("1"))
                return true;
            if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("no")
                || s == QLatin1String("n") || s == QLatin1String("0"))
                return false;
            throw invalid(ResLater("ano/ne"));
        }
        if (id == QMetaType::Bool || isNumericType(id))
            return v.toDouble() != 0.0;
        throw invalid(ResLater("ano/ne"));
    }
    case FieldType::Byte:
    case FieldType::Int16:
    case FieldType::Word:
    case FieldType::Int32:
    case FieldType::AutoInc: {
        double x = 0;
        bool ok = true;
        if (id == QMetaType::Bool) {
            x = v.toBool() ? 1 : 0;
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            // A fractional number is rounded to nearest, ties to even under the default rounding
            // mode: 2.5 becomes 2, 3.5 becomes 4.
            x = std::nearbyint(v.toDouble());
        } else if (isNumericType(id)) {
            x = id == QMetaType::ULongLong ? double(v.toULongLong()) : double(v.toLongLong());
        } else if (isStringType(id)) {
            const QString s = v.toString().trimmed();
            // Text is parsed as a whole integer first, so large values keep every digit. Failing
            // that, it is parsed as a decimal and rounded, so " 12.7 " becomes 13.
            const qint64 n = s.toLongLong(&ok);
            if (ok) {
                x = double(n);
            } else {
                x = std::nearbyint(s.toDouble(&ok));
            }
        } else {
            ok = false;
        }
        if (!ok || !std::isfinite(x))
            throw invalid(ResLater("celé číslo"));
        // Stored values are range-checked and, except for AutoInc, returned as int, which every
        // checked range fits. Key values skip the check and stay qint64, so an out-of-range
        // look-up finds nothing instead of throwing.
        if (check) {
            checkRange(f, x);
            if (f.type != FieldType::AutoInc)
                return int(x);
        }
        // Keeps the conversion to qint64 within its range.
        if (std::fabs(x) > 9.0e18)
            throw invalid(ResLater("celé číslo"));
        return qint64(x);
    }
    case FieldType::Double: {
        bool ok = true;
        double x = 0;
        if (id == QMetaType::Bool)
            x = v.toBool() ? 1 : 0;
        else if (isNumericType(id))
            x = v.toDouble();
        else if (isStringType(id))
            x = v.toString().trimmed().toDouble(&ok);
        else
            ok = false;
        if (!ok)
            throw invalid(ResLater("číslo"));
        // NaN passes without a range check; SQLite stores it as null.
        if (check && (f.minValue || f.maxValue) && !std::isnan(x))
            checkRange(f, x);
        return x;
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        double x = 0;
        if (id == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            x = fromQt(dt.date(), dt.time());
        } else if (id == QMetaType::QDate) {
            x = fromQt(v.toDate(), QTime(0, 0));
        } else if (id == QMetaType::QTime) {
            x = fromMs(v.toTime().msecsSinceStartOfDay());
        } else if (isNumericType(id)) {
            x = v.toDouble();
        } else {
            throw invalid(ResLater("datum a čas"));
        }
        if (!validDateTime(x))
            throw invalid(ResLater("datum a čas"));
        // After validation the value is cut on the millisecond scale. For 2.75, a Date keeps 2.0
        // and a Time keeps 0.75; for -1.25, a Date gives -1.0 and a Time 0.25.
        const qint64 ms = toMs(x);
        const qint64 day = floorDiv(ms, MsPerDay);
        if (f.type == FieldType::Date)
            x = fromMs(day * MsPerDay);
        else if (f.type == FieldType::Time)
            x = fromMs(ms - day * MsPerDay);
        else
            x = fromMs(ms);
        if (check && (f.minValue || f.maxValue))
            checkRange(f, x);
        return x;
    }
    case FieldType::String: {
        QString s;
        // Bool becomes "True"/"False" and a double goes through num, the same texts
        // Field::asString gives for those types.
        if (id == QMetaType::Bool)
            s = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (id == QMetaType::Double || id == QMetaType::Float)
            s = num(v.toDouble());
        else if (isNumericType(id) || isStringType(id) || id == QMetaType::QChar)
            s = v.toString();
        else
            throw invalid(ResLater("text"));
        // Only stored texts are cut to the field size: size 8 keeps "ABCDEFGH" of "ABCDEFGHIJ".
        // Key texts are compared in full.
        if (check && f.size > 0 && s.size() > f.size)
            s.truncate(f.size);
        return s;
    }
    }
    return QVariant();
}

void bindValue(sqlite3_stmt *st, int col, FieldType t, const QVariant &v)
{
    if (isNullValue(v)) {
        sqlite3_bind_null(st, col);
        return;
    }
    switch (t) {
    case FieldType::Boolean:
        sqlite3_bind_int(st, col, v.toBool() ? 1 : 0);
        break;
    case FieldType::Double:
        sqlite3_bind_double(st, col, v.toDouble());
        break;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        // Date types are stored as integer milliseconds, which keeps SQLite's order equal to time
        // order before the epoch too. -1.25 (29 Dec 06:00) sorts after -1.5 (29 Dec 12:00) as a
        // double, but before it in milliseconds.
        sqlite3_bind_int64(st, col, toMs(v.toDouble()));
        break;
    case FieldType::String: {
        const QByteArray s = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because the UTF-8 buffer dies at the end of
        // this block.
        sqlite3_bind_text(st, col, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        // Every integer type, AutoInc included, is bound as a 64-bit integer.
        sqlite3_bind_int64(st, col, v.toLongLong());
        break;
    }
}

QVariant columnValue(sqlite3_stmt *st, int col, FieldType t)
{
    if (sqlite3_column_type(st, col) == SQLITE_NULL)
        return QVariant();
    switch (t) {
    case FieldType::Boolean: return sqlite3_column_int64(st, col) != 0;
    case FieldType::AutoInc: return qint64(sqlite3_column_int64(st, col));
    case FieldType::Double: return sqlite3_column_double(st, col);
    case FieldType::Date:
    case FieldType::Time:
    // Date types come back from milliseconds, the inverse of bindValue.
    case FieldType::DateTime: return fromMs(sqlite3_column_int64(st, col));
    case FieldType::String: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        return QString::fromUtf8(p, sqlite3_column_bytes(st, col));
    }
    // Integer types other than AutoInc are read back as int.
    default: return int(sqlite3_column_int64(st, col));
    }
}

// Key value in the form SQLite orders it (NULL < numbers < text).
QVariant storageKey(FieldType t, const QVariant &v)
{
    // Values are converted the way bindValue stores them, so compareKey on two storage keys agrees
    // with SQLite's ORDER BY on the column.
    if (isNullValue(v))
        return QVariant();
    switch (t) {
    case FieldType::Boolean: return qint64(v.toBool() ? 1 : 0);
    case FieldType::Double: {
        const double d = v.toDouble();
        // NaN becomes null here, as it does when stored.
        return std::isnan(d) ? QVariant() : QVariant(d);
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return qint64(toMs(v.toDouble()));
    // Text becomes UTF-8 bytes, compared bytewise as SQLite's default collation compares text.
    case FieldType::String: return v.toString().toUtf8();
    default: return qint64(v.toLongLong());
    }
}

int compareKey(const QVariant &a, const QVariant &b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    // Null sorts before everything else.
    if (an || bn)
        return an && bn ? 0 : (an ? -1 : 1);
    const bool at = a.typeId() == QMetaType::QByteArray, bt = b.typeId() == QMetaType::QByteArray;
    if (at || bt) {
        // Text sorts after every number.
        if (!(at && bt))
            return at ? 1 : -1;
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        // On a common prefix the shorter text comes first: "AB" before "ABC".
        return c != 0 ? (c < 0 ? -1 : 1) : (x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1));
    }
    // Two qint64 values compare exactly; any mix with a double falls back to comparing doubles.
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x == y ? 0 : (x < y ? -1 : 1);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x == y ? 0 : (x < y ? -1 : 1);
}

// Table texts: '.' as the decimal point and every decimal the format asks for.
bool formatNumber(const QString &fmt, double x, QString &out)
{
    return FormatNumberPattern(fmt, x, QStringLiteral("."), std::numeric_limits<int>::max(), out);
}

} // namespace
// ---------------------------------------------------------------------------------------------

struct Table::Impl {
    // Back pointer for emitting the public signals and for handing the table to the filter
    // callback.
    Table *q = nullptr;
    Database *db = nullptr;                  // nullptr once the database object is gone
    QString name;
    // Shared with the database and with every cursor on the same table. Its generation and dropped
    // flag are how changes made elsewhere reach this cursor.
    std::shared_ptr<Database::TableMeta> meta;
    TableState state = TableState::Inactive;

    // Layout lookups (rebuilt when the layout changes). The layout they were built from is held,
    // so a successor can never be allocated at its address and pass for it.
    std::shared_ptr<const Database::TableMeta> namesOf;
    // Field look-ups try the exact name first, then the lower-cased one, so "cislo" finds "CISLO".
    QHash<QString, int> exactNames, lowerNames;

    // Order, range and filter.
    std::optional<QString> chosenIndex;      // set by setIndexName; else the default index
    int indexNo = -1;                        // -1: record order
    // Layout positions of the current index's fields, in index order; empty in record order.
    std::vector<int> keyFields;
    std::optional<QVariantList> rangeFrom, rangeTo;   // normalised bound values
    std::function<bool(Table &)> filter;
    // The filter runs only while this is set and a callback exists.
    bool filtered = false;
    // Bumped whenever the callback or the flag changes, so a saved view or snapshot taken under
    // another filter is not mistaken for current.
    quint64 filterEpoch = 0;

    // Visible rows: their ids in order, built on demand and kept up to date by our own appends.
    std::vector<qint64> ids;
    // ids matches the current order, range, filter and generation only while this is set.
    bool idsValid = false;
    QVector<QVariant> lastKey;               // storage key of ids.back() (index order)
    bool lastKeyValid = false;
    // The meta generation this cursor last caught up with.
    quint64 seenGen = 0;
    // Set while rebuild or seekEdge runs a scan. A filter callback that tries to move this table
    // then gets an error instead of starting a nested scan.
    bool building = false;

    // The rows without a range, kept while a range is set: a range set and cancelled again (the
    // table synchronisation does that on every scroll) does not read the whole table twice.
    std::vector<qint64> savedIds;
    // indexNo -2 marks that no view is saved.
    struct SavedView { quint64 gen = 0; int indexNo = -2; quint64 filterEpoch = 0; } savedView;

    // Position: ids[cur] == curId while ids are valid; curId is authoritative otherwise.
    int cur = -1;
    // 0 means no current row. Row ids are positive, and find treats anything not above 0 as
    // absent.
    qint64 curId = 0;
    bool eof = true, bof = true;

    // Row cache.
    struct Slot { qint64 id = 0; quint64 epoch = 0; QVector<QVariant> vals; };
    // Holds CacheSlots entries; a row's slot is id & (CacheSlots - 1), so rows 44 and 300 share a
    // slot and evict each other.
    std::vector<Slot> cache;
    // A slot counts only while its epoch equals this, so bumping it empties the whole cache in one
    // step.
    quint64 cacheEpoch = 1;
    // Rows actually read from SQLite; cache hits are not counted.
    quint64 rowReads = 0;

    // Record being edited or appended.
    QVector<QVariant> buf;
    // One flag per field, set by setValue. postEdit reads them to see whether an index field
    // changed.
    std::vector<char> changed;
    bool modified = false;

    // Candidate row of the filter: lazily read columns of a running statement, or a value list.
    int inFilter = 0;
    // Set while the filter runs on a scanned row. Column 0 of that statement is the id, so field i
    // is column i + 1.
    sqlite3_stmt *candStmt = nullptr;
    const QVector<QVariant> *candVals = nullptr;
    QVector<QVariant> candCache;
    // Which fields of the scanned row are already in candCache. Reset for each row, so a column is
    // read only if the filter asks for it.
    std::vector<char> candHave;

    // Display controls.
    int disableCount = 0;
    bool pendingScroll = false, pendingChange = false;
    // State compared across a disableControls/enableControls pair to decide which held-back
    // signals still matter.
    struct Snapshot {
        bool open = false; quint64 gen = 0; int indexNo = -1; std::optional<QVariantList> from, to;
        bool filtered = false; quint64 filterEpoch = 0; qint64 curId = 0; bool eof = true, bof = true;
        TableState state = TableState::Inactive;
    } snap;

    // SQL text and cached statements.
    QString qTable, qId, qCols;
    QByteArray sqlSelect, sqlInsert, sqlUpdate, sqlDelete;
    sqlite3_stmt *stSelect = nullptr, *stInsert = nullptr, *stUpdate = nullptr, *stDelete = nullptr;
    // The database statement epoch that the four cached statement pointers belong to.
    quint64 stEpoch = 0;

    // -- layout --------------------------------------------------------------------------------

    const Database::TableMeta *layout()
    {
        // Only a closed cursor fetches a new layout; an open one keeps its meta until sync notices
        // the table was dropped.
        if (state == TableState::Inactive && (!meta || meta->dropped)) {
            meta.reset();
            if (db && db->isOpen())
                meta = db->meta(name);
        }
        // The name tables are rebuilt only when the layout object itself changes.
        if (meta && namesOf != meta) {
            exactNames.clear();
            lowerNames.clear();
            for (int i = 0; i < meta->def.fields.size(); ++i) {
                exactNames.insert(meta->def.fields[i].name, i);
                lowerNames.insert(meta->def.fields[i].name.toLower(), i);
            }
            namesOf = meta;
        }
        return meta.get();
    }

    int fieldIndexOf(const QString &field)
    {
        if (!layout())
            return -1;
        auto it = exactNames.constFind(field);
        if (it != exactNames.constEnd())
            return it.value();
        return lowerNames.value(field.toLower(), -1);
    }

    int fieldCount() { return layout() ? int(meta->def.fields.size()) : 0; }

    // -- state checks ----------------------------------------------------------------------------

    void requireOpen() const
    {
        if (state == TableState::Inactive)
            throw EDatabaseError(Res("Tabulka %1 není otevřena").arg(name));
    }

    void requireEditing() const
    {
        requireOpen();
        if (state != TableState::Edit && state != TableState::Insert)
            throw EDatabaseError(Res("Tabulka %1 není v režimu úprav").arg(name));
    }

    // Notices changes made through other cursors, a rollback or a replaced table.
    void sync()
    {
        requireOpen();
        // A dropped table closes the cursor before the throw, so later calls report it as not
        // open.
        if (meta->dropped) {
            q->close();
            throw EDatabaseError(Res("Tabulka %1 již neexistuje").arg(name));
        }
        // A new generation, from any cursor's write, a rollback or a replaced table, invalidates
        // the row list and the cache together. Both are rebuilt on next use.
        if (seenGen != meta->generation) {
            seenGen = meta->generation;
            idsValid = false;
            lastKeyValid = false;
            ++cacheEpoch;
        }
    }

    // After our own write: other cursors see the change, this one is already up to date.
    void wrote()
    {
        // Bumps the shared generation and records it as seen, so only the other cursors rebuild;
        // the caller patches its own list.
        ++meta->generation;
        seenGen = meta->generation;
    }

    // -- statements ------------------------------------------------------------------------------

    sqlite3_stmt *stmt(sqlite3_stmt *&slot, const QByteArray &sql)
    {
        // When the database's statement epoch has moved, all four cached pointers are dropped and
        // fetched again on demand.
        if (stEpoch != db->statementEpoch()) {
            stSelect = stInsert = stUpdate = stDelete = nullptr;
            stEpoch = db->statementEpoch();
        }
        if (!slot)
            slot = db->statement(sql);
        return slot;
    }

    void buildSql()
    {
        const TableDef &def = meta->def;
        qTable = Database::quoted(meta->name);
        // Row ids live in the AutoInc field when meta names one, otherwise in the "kx$id" column.
        qId = Database::quoted(meta->autoIncField >= 0 ? def.fields[meta->autoIncField].name : QStringLiteral("kx$id"));
        QStringList cols, marks, sets;
        // Columns come in layout order, so field i is parameter i + 1 in both the insert and the
        // update. The update's id parameter is fields.size() + 1.
        for (const FieldDef &f : def.fields) {
            cols << Database::quoted(f.name);
            marks << QStringLiteral("?");
            sets << Database::quoted(f.name) + QStringLiteral(" = ?");
        }
        qCols = cols.join(QStringLiteral(", "));
        sqlSelect = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(qCols, qTable, qId).toUtf8();
        sqlInsert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(qTable, qCols, marks.join(QStringLiteral(", "))).toUtf8();
        sqlUpdate = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(qTable, sets.join(QStringLiteral(", ")), qId).toUtf8();
        sqlDelete = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(qTable, qId).toUtf8();
        // Statements prepared from the old SQL text must not be used with the new one.
        stSelect = stInsert = stUpdate = stDelete = nullptr;
    }

    // Prepared statement owned by the caller (for scans that call back into user code).
    struct OwnStmt {
        // Finalised on leaving scope, also when a filter callback throws. Scans use their own
        // statement, so user code called during a scan can use the cached statements without
        // disturbing it.
        sqlite3_stmt *st = nullptr;
        ~OwnStmt() { sqlite3_finalize(st); }
    };

    void prepareOwn(OwnStmt &own, const QString &sql)
    {
        const QByteArray s = sql.toUtf8();
        if (sqlite3_prepare_v2(db->handle(), s.constData(), int(s.size()), &own.st, nullptr) != SQLITE_OK)
            db->raise(Res("Tabulka %1").arg(name));
    }

    [[noreturn]] void writeFailed(sqlite3_stmt *st)
    {
        const int ext = sqlite3_extended_errcode(db->handle());
        // The error code and message are read before ResetAtEnd runs, which happens as the
        // exception leaves.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db->handle()));   // names the key's fields
        struct ResetAtEnd {
            sqlite3_stmt *st;
            ~ResetAtEnd() { sqlite3_reset(st); }
        } reset{st};   // after the failure is read
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
            QString index;
            // The field list after the colon is matched to an index: "UNIQUE constraint failed:
            // DATA.DATUM, DATA.CAS" gives DATUM,CAS and so the DateTime index. Case is ignored,
            // and a later matching index replaces an earlier one.
            const int colon = msg.indexOf(QLatin1Char(':'));
            if (colon >= 0) {
                QStringList keys;
                for (QString part : msg.mid(colon + 1).split(QLatin1Char(','))) {
                    part = part.trimmed();
                    const int dot = part.indexOf(QLatin1Char('.'));
                    keys << part.mid(dot + 1);
                }
                for (const IndexDef &ix : meta->def.indexes) {
                    if (ix.fields.join(QLatin1Char(',')).compare(keys.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0)
                        index = ix.name;
                }
            }
            throw EKeyViolation(index.isEmpty()
                                     ? Res("Porušení klíče v tabulce %1").arg(name)
                                     : Res("Porušení klíče v tabulce %1, index %2").arg(name, index));
        }
        // Any other failure is raised by the database.
        db->raiseWriteFailure();
    }

    // -- order, range and visible rows ---------------------------------------------------------

    int indexNumber(const TableDef &def, const QString &index) const
    {
        // An empty name selects record order; names match regardless of case; an unknown name
        // throws.
        if (index.isEmpty())
            return -1;
        for (int i = 0; i < def.indexes.size(); ++i)
            if (def.indexes[i].name.compare(index, Qt::CaseInsensitive) == 0)
                return i;
        throw EDatabaseError(Res("Index %1 v tabulce %2 neexistuje").arg(index, name));
    }

    void useIndex(int no)
    {
        // The saved view belongs to the old order, and a range on the old key fields means nothing
        // on the new ones, so both are dropped.
        dropSavedView();
        indexNo = no;
        keyFields.clear();
        if (no >= 0)
            for (const QString &k : meta->def.indexes[no].fields)
                keyFields.push_back(meta->def.fieldIndex(k));
        rangeFrom.reset();
        rangeTo.reset();
        idsValid = false;
        lastKeyValid = false;
    }

    bool hasRange() const { return rangeFrom.has_value() || rangeTo.has_value(); }

    QString orderBy(bool descending = false) const
    {
        const QString dir = descending ? QStringLiteral(" DESC") : QString();
        QStringList parts;
        for (int k : keyFields)
            parts << Database::quoted(meta->def.fields[k].name) + dir;
        // The id is always the last sort key, so rows with equal keys keep a fixed order.
        // placeNewRow and TableAppender reproduce it with their id tie-break.
        parts << qId + dir;
        return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
    }

    QString keyTuple(int count) const
    {
        QStringList cols, marks;
        for (int i = 0; i < count; ++i) {
            cols << Database::quoted(meta->def.fields[keyFields[size_t(i)]].name);
            marks << QStringLiteral("?");
        }
        // A single field compares plainly; several use a row value, e.g. ("DATUM", "CAS") >= (?,
        // ?). %1 is left for the operator, and count may be shorter than the index.
        if (count == 1)
            return cols[0] + QStringLiteral(" %1 ?");
        return QStringLiteral("(") + cols.join(QStringLiteral(", ")) + QStringLiteral(") %1 (")
            + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    }

    QString rangeWhere() const
    {
        QStringList conds;
        // The two bounds may differ in length. The from-bound's parameters come first, matching
        // the order in which bindKeys is called.
        if (rangeFrom)
            conds << keyTuple(int(rangeFrom->size())).arg(QStringLiteral(">="));
        if (rangeTo)
            conds << keyTuple(int(rangeTo->size())).arg(QStringLiteral("<="));
        return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    }

    void bindKeys(sqlite3_stmt *st, int &col, const QVariantList &values) const
    {
        // col is a running parameter number that carries over between calls.
        for (int i = 0; i < values.size(); ++i)
            bindValue(st, ++col, meta->def.fields[keyFields[size_t(i)]].type, values[i]);
    }

    QVariantList normalizedKey(const QVariantList &values) const
    {
        if (indexNo < 0)
            throw EDatabaseError(Res("Tabulka %1 nemá zvolený index").arg(name));
        // One value up to as many as the index has fields; the values fill a prefix of the index
        // fields.
        if (values.isEmpty() || values.size() > int(keyFields.size()))
            throw EDatabaseError(Res("Nesprávný počet hodnot klíče pro index %1 tabulky %2")
                                     .arg(meta->def.indexes[indexNo].name, name));
        QVariantList out;
        for (int i = 0; i < values.size(); ++i)
            out << normalized(meta->def.fields[keyFields[size_t(i)]], values[i], false);
        return out;
    }

    bool useFilter() const { return filtered && filter; }

    bool passes(const QVector<QVariant> *values, sqlite3_stmt *st)
    {
        // The previous candidate is restored on exit, exceptions included, so filter evaluation
        // can nest without losing the outer row.
        const QVector<QVariant> *oldVals = candVals;
        sqlite3_stmt *oldStmt = candStmt;
        candVals = values;
        candStmt = st;
        // Every column of a scanned row starts as unread.
        if (st)
            candHave.assign(size_t(meta->def.fields.size()), 0);
        ++inFilter;
        struct Restore {
            Impl *d; const QVector<QVariant> *v; sqlite3_stmt *s;
            ~Restore() { --d->inFilter; d->candVals = v; d->candStmt = s; }
        } restore{this, oldVals, oldStmt};
        return filter(*q);
    }

    void saveFullView()
    {
        // Only a complete list, with no range and current for the generation, is kept. In every
        // case the current list stops being valid.
        if (idsValid && !hasRange() && seenGen == meta->generation) {
            savedIds = std::move(ids);
            savedView = SavedView{seenGen, indexNo, filterEpoch};
            ids.clear();
        }
        idsValid = false;
    }

    void dropSavedView()
    {
        savedIds.clear();
        savedIds.shrink_to_fit();
        savedView.indexNo = -2;
    }

    bool restoreFullView()
    {
        // The saved list is taken back only under the same generation, index and filter epoch. Any
        // write, index change or filter change makes it stale, and it is dropped either way.
        const bool ok = !hasRange() && savedView.indexNo != -2 && savedView.gen == seenGen
            && savedView.indexNo == indexNo && savedView.filterEpoch == filterEpoch;
        if (ok) {
            ids = std::move(savedIds);
            idsValid = true;
            lastKeyValid = false;
        }
        dropSavedView();
        return ok;
    }

    // Without built rows, finds the first or last visible row by reading from that end only.
    // Returns false when the rows have to be built instead.
    bool seekEdge(bool fromEnd)
    {
        sync();
        // A built list, or a saved view that restoreFullView may take back, is used instead, so
        // the caller goes through ensureIds.
        if (idsValid || (!hasRange() && savedView.indexNo != -2))
            return false;
        if (building)
            throw EDatabaseError(Res("Tabulkou %1 nelze pohybovat, dokud běží její filtr").arg(name));
        building = true;
        struct Done { bool &b; ~Done() { b = false; } } done{building};

        const bool withFilter = useFilter();
        OwnStmt own;
        // Field columns are selected only when a filter will read them.
        prepareOwn(own, QStringLiteral("SELECT ") + qId + (withFilter ? QStringLiteral(", ") + qCols : QString())
                            + QStringLiteral(" FROM ") + qTable + rangeWhere() + orderBy(fromEnd));
        int col = 0;
        if (rangeFrom)
            bindKeys(own.st, col, *rangeFrom);
        if (rangeTo)
            bindKeys(own.st, col, *rangeTo);
        qint64 found = 0;
        int rc;
        // Reading stops at the first row that passes, without building the id list.
        while (!found && (rc = sqlite3_step(own.st)) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(own.st, 0);
            if (!withFilter || passes(nullptr, own.st))
                found = id;
        }
        if (!found && rc != SQLITE_DONE)
            db->raise(Res("Tabulku %1 nelze číst").arg(name));
        if (!found) {
            ids.clear();                       // nothing visible: that is the whole answer
            idsValid = true;
            lastKeyValid = false;
            cur = -1;
            curId = 0;
            eof = bof = true;
            return true;
        }
        curId = found;
        cur = fromEnd ? std::numeric_limits<int>::max() : 0;   // found again when the rows are built
        // Leaves bof set after a read from the start and eof after one from the end, as first()
        // and last() do on a built list.
        eof = fromEnd;
        bof = !fromEnd;
        return true;
    }

    // The current row may have been deleted or hidden through another cursor: then the cursor
    // moves to the nearest row and the operation is refused rather than applied to that row.
    void requireCurrentRow()
    {
        const qint64 was = curId;
        // ensureIds moves curId to a neighbour when the row is no longer visible; that change is
        // what gives it away.
        ensureIds();
        if (was != 0 && curId != was)
            throw EDatabaseError(Res("Záznam tabulky %1 nebyl nalezen nebo byl mezitím změněn").arg(name));
    }

    void rebuild()
    {
        if (building)
            throw EDatabaseError(Res("Tabulkou %1 nelze pohybovat, dokud běží její filtr").arg(name));
        building = true;
        struct Done { bool &b; ~Done() { b = false; } } done{building};

        const bool withFilter = useFilter();
        OwnStmt own;
        prepareOwn(own, QStringLiteral("SELECT ") + qId + (withFilter ? QStringLiteral(", ") + qCols : QString())
                            + QStringLiteral(" FROM ") + qTable + rangeWhere() + orderBy());
        int col = 0;
        if (rangeFrom)
            bindKeys(own.st, col, *rangeFrom);
        if (rangeTo)
            bindKeys(own.st, col, *rangeTo);
        // Cleared before the scan: if the scan throws, idsValid stays false and the next access
        // builds again.
        ids.clear();
        idsValid = false;
        int rc;
        while ((rc = sqlite3_step(own.st)) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(own.st, 0);
            if (withFilter && !passes(nullptr, own.st))
                continue;
            ids.push_back(id);
        }
        if (rc != SQLITE_DONE)
            db->raise(Res("Tabulku %1 nelze číst").arg(name));
        idsValid = true;
        lastKeyValid = false;
    }

    int find(qint64 id) const
    {
        if (id <= 0)
            return -1;
        // In record order the list is sorted by id, so a binary search works; in index order the
        // ids are unsorted and searched linearly.
        if (indexNo < 0) {
            auto it = std::lower_bound(ids.begin(), ids.end(), id);
            return it != ids.end() && *it == id ? int(it - ids.begin()) : -1;
        }
        auto it = std::find(ids.begin(), ids.end(), id);
        return it != ids.end() ? int(it - ids.begin()) : -1;
    }

    // Builds the visible rows when needed and finds the current row in them again.
    void ensureIds()
    {
        sync();
        if (idsValid)
            return;
        // A saved full view is tried before a new scan.
        if (!restoreFullView())
            rebuild();
        const int n = int(ids.size());
        if (n == 0) {
            cur = -1;
            curId = 0;
            eof = bof = true;
            return;
        }
        // The position is found again by id. If the row vanished, the cursor keeps its position
        // clamped into the list; with no current row at all (curId 0) it starts on the first row
        // with bof set.
        const int p = find(curId);
        if (p >= 0) {
            cur = p;
        } else {
            if (curId == 0) {
                eof = false;
                bof = true;
            }
            cur = std::clamp(cur, 0, n - 1);
            curId = ids[size_t(cur)];
        }
    }

    void setPos(int p)
    {
        cur = p;
        // Outside the list the current id becomes 0.
        curId = p >= 0 && p < int(ids.size()) ? ids[size_t(p)] : 0;
    }

    // -- rows ------------------------------------------------------------------------------------

    const QVector<QVariant> *rowById(qint64 id)
    {
        Slot &s = cache[size_t(id) & (CacheSlots - 1)];
        // A slot answers only for its own id in the current epoch; a miss overwrites whatever row
        // held the slot.
        if (s.id == id && s.epoch == cacheEpoch)
            return &s.vals;
        sqlite3_stmt *st = stmt(stSelect, sqlSelect);
        sqlite3_bind_int64(st, 1, id);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const int n = int(meta->def.fields.size());
            s.vals.resize(n);
            for (int i = 0; i < n; ++i)
                s.vals[i] = columnValue(st, i, meta->def.fields[i].type);
            s.id = id;
            s.epoch = cacheEpoch;
            ++rowReads;
            // Reset after each read so the statement holds no read open between calls.
            sqlite3_reset(st);
            return &s.vals;
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            db->raise(Res("Tabulku %1 nelze číst").arg(name));
        // nullptr when the row no longer exists.
        return nullptr;
    }

    void cacheRow(qint64 id, const QVector<QVariant> &vals)
    {
        Slot &s = cache[size_t(id) & (CacheSlots - 1)];
        s.id = id;
        s.epoch = cacheEpoch;
        s.vals = vals;
    }

    void uncacheRow(qint64 id)
    {
        Slot &s = cache[size_t(id) & (CacheSlots - 1)];
        // Clears the slot only if it still holds this row; another row in the same slot stays
        // cached.
        if (s.id == id)
            s.id = 0;
    }

    QVariant value(int i)
    {
        // Inside the filter callback the candidate answers instead of the current row. A scanned
        // row is read column by column from its statement; an appended row comes from its value
        // list.
        if (inFilter > 0) {
            if (candStmt) {
                if (!candHave[size_t(i)]) {
                    if (candCache.size() != meta->def.fields.size())
                        candCache.resize(meta->def.fields.size());
                    candCache[i] = columnValue(candStmt, i + 1, meta->def.fields[i].type);
                    candHave[size_t(i)] = 1;
                }
                return candCache[i];
            }
            if (candVals)
                return (*candVals)[i];
        }
        requireOpen();
        // While editing or inserting, the buffer holds the values, including those not yet posted.
        if (state == TableState::Edit || state == TableState::Insert)
            return buf[i];
        sync();
        // No current row reads as null.
        if (curId == 0)
            return QVariant();
        const QVector<QVariant> *r = rowById(curId);
        return r ? (*r)[i] : QVariant();
    }

    QVector<QVariant> keyOf(const QVector<QVariant> &vals) const
    {
        QVector<QVariant> key;
        key.reserve(int(keyFields.size()));
        for (int k : keyFields)
            key << storageKey(meta->def.fields[k].type, vals[k]);
        return key;
    }

    int compareKeys(const QVector<QVariant> &a, const QVector<QVariant> &b) const
    {
        // Compares a.size() entries, so b must be at least as long; both key vectors come from the
        // same keyFields.
        for (int i = 0; i < a.size(); ++i)
            if (int c = compareKey(a[i], b[i]))
                return c;
        return 0;
    }

    // -- signals ---------------------------------------------------------------------------------

    void notifyScroll()
    {
        // While controls are disabled the signal is only marked pending; enableControls decides
        // whether to emit it.
        if (disableCount > 0)
            pendingScroll = true;
        else
            emit q->afterScroll();
    }

    void notifyChange()
    {
        if (disableCount > 0)
            pendingChange = true;
        else
            emit q->dataChanged();
    }

    Snapshot snapshot() const
    {
        Snapshot s;
        s.open = state != TableState::Inactive;
        s.gen = meta ? meta->generation : 0;
        s.indexNo = indexNo;
        s.from = rangeFrom;
        s.to = rangeTo;
        s.filtered = filtered;
        s.filterEpoch = filterEpoch;
        s.curId = curId;
        s.eof = eof;
        s.bof = bof;
        s.state = state;
        return s;
    }

    // -- editing ---------------------------------------------------------------------------------

    // Before moving or changing the view: a modified record is posted, an unmodified one dropped.
    void checkBrowseMode()
    {
        if (state == TableState::Edit || state == TableState::Insert) {
            // Posting can throw, e.g. on a key violation, and then leaves the cursor in its
            // editing state.
            if (modified)
                q->post();
            else
                q->cancel();
        }
    }

    void setValue(int i, const QVariant &v)
    {
        requireEditing();
        // Checked normalisation: a bad value throws before the buffer or the changed flags are
        // touched.
        buf[i] = normalized(meta->def.fields[i], v, true);
        changed[size_t(i)] = 1;
        modified = true;
    }

    void bindRow(sqlite3_stmt *st, qint64 idForNullAutoInc)
    {
        const TableDef &def = meta->def;
        for (int i = 0; i < def.fields.size(); ++i) {
            // A null AutoInc is bound as the row's current id when updating, so the id stays. When
            // inserting it is bound as null, and postInsert takes the id from
            // sqlite3_last_insert_rowid afterwards.
            if (i == meta->autoIncField && isNullValue(buf[i])) {
                if (idForNullAutoInc > 0)
                    sqlite3_bind_int64(st, i + 1, idForNullAutoInc);
                else
                    sqlite3_bind_null(st, i + 1);
            } else {
                bindValue(st, i + 1, def.fields[i].type, buf[i]);
            }
        }
    }

    void postInsert()
    {
        sqlite3_stmt *st = stmt(stInsert, sqlInsert);
        bindRow(st, 0);
        if (sqlite3_step(st) != SQLITE_DONE)
            writeFailed(st);
        sqlite3_reset(st);
        // Read straight after the step, before any other insert on the connection.
        const qint64 id = sqlite3_last_insert_rowid(db->handle());
        wrote();
        // The buffer gets the new id so that the cache and placeNewRow see the row as stored.
        if (meta->autoIncField >= 0)
            buf[meta->autoIncField] = id;
        cacheRow(id, buf);
        placeNewRow(id);
        curId = id;
        eof = bof = false;
    }

    // Keeps the visible rows valid when the new row simply goes to their end.
    void placeNewRow(qint64 id)
    {
        // Without a built list there is nothing to patch; the next access builds one.
        if (!idsValid)
            return;
        // A range may or may not admit the new row, so with a range the list is rebuilt. A filter
        // decides for itself, and one that throws counts as a no.
        bool atEnd = !hasRange();
        if (atEnd && useFilter()) {
            try {
                atEnd = passes(&buf, nullptr);
            } catch (...) {
                atEnd = false;
            }
        }
        QVector<QVariant> key;
        if (atEnd && !ids.empty()) {
            if (indexNo < 0) {
                // Record order: the row goes last when its id is above the last one, e.g. ids 3
                // and 7 and a new 9.
                atEnd = id > ids.back();
            } else {
                if (!lastKeyValid) {
                    const QVector<QVariant> *last = rowById(ids.back());
                    if (last) {
                        lastKey = keyOf(*last);
                        lastKeyValid = true;
                    }
                }
                key = keyOf(buf);
                const int c = lastKeyValid ? compareKeys(key, lastKey) : -1;
                // Index order: the new key must sort after the last row's key, or equal it with a
                // larger id, as orderBy's tie-break requires. An unreadable last row counts as not
                // at the end.
                atEnd = c > 0 || (c == 0 && id > ids.back());
            }
        } else if (atEnd && indexNo >= 0) {
            // With an empty list the new row is the only one, and its key becomes the last key for
            // the next append.
            key = keyOf(buf);
        }
        if (!atEnd) {
            // Otherwise the list is rebuilt on next use, which puts the row where the order wants
            // it.
            idsValid = false;
            return;
        }
        ids.push_back(id);
        // The cursor stands on the new row.
        cur = int(ids.size()) - 1;
        if (indexNo >= 0) {
            lastKey = key;
            lastKeyValid = true;
        }
    }

    void postEdit()
    {
        sqlite3_stmt *st = stmt(stUpdate, sqlUpdate);
        bindRow(st, curId);
        sqlite3_bind_int64(st, int(meta->def.fields.size()) + 1, curId);
        if (sqlite3_step(st) != SQLITE_DONE)
            writeFailed(st);
        sqlite3_reset(st);
        // No row changed: the row was deleted through another cursor.
        if (sqlite3_changes(db->handle()) == 0)
            throw EDatabaseError(Res("Záznam tabulky %1 nebyl nalezen nebo byl mezitím změněn").arg(name));
        wrote();
        qint64 id = curId;
        // An edited AutoInc field changes the row id; a null one keeps the old id.
        if (meta->autoIncField >= 0) {
            if (isNullValue(buf[meta->autoIncField]))
                buf[meta->autoIncField] = curId;
            id = buf[meta->autoIncField].toLongLong();
        }
        // The cache entry moves from the old id to the new one.
        uncacheRow(curId);
        cacheRow(id, buf);
        bool keyChanged = false;
        for (int k : keyFields)
            keyChanged = keyChanged || changed[size_t(k)];
        // A changed id, any active filter or a changed key field can move or hide the row, so the
        // list is rebuilt; otherwise the row keeps its position.
        if (id != curId || useFilter() || keyChanged) {
            idsValid = false;
            lastKeyValid = false;
        }
        curId = id;
    }
};

// ---------------------------------------------------------------------------------------------
// Table

Table::Table(Database &db, const QString &tableName, QObject *parent)
    : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    d->db = &db;
    d->name = tableName;
    // CacheSlots empty slots for the direct-mapped cache.
    d->cache.resize(CacheSlots);
    // Paired with detach in the destructor, which is skipped once databaseGone has cleared db.
    db.attach(this);
}

Table::~Table()
{
    if (d->db) {
        d->disableCount = 1;           // no signals from a dying object
        try {
            // close() may throw; a destructor must not.
            close();
        } catch (...) {
        }
        d->db->detach(this);
    }
}

Database &Table::database() const { return *d->db; }

QString Table::tableName() const { return d->name; }

void Table::setTableName(const QString &name)
{
    // The name can change only while the table is closed; the layout is fetched again for the new
    // name.
    if (d->state != TableState::Inactive)
        throw EDatabaseError(Res("Otevřené tabulce %1 nelze změnit název").arg(d->name));
    d->name = name;
    d->meta.reset();
}

// Asks the database directly, so it works with the cursor closed.
bool Table::exists() const { return d->db && d->db->isOpen() && d->db->tableExists(d->name); }

// Holds the database's page cache to SmallPageCache::Kb while in scope (bulk work that passes over
// many pages once: dropping or emptying a large table, appending in key order).
class SmallPageCache {
public:
    static constexpr int Kb = TableAppender::SmallCacheKb;
    explicit SmallPageCache(Database &db) : h(db.isOpen() ? db.handle() : nullptr)
    {
        if (!h)
            return;
        sqlite3_stmt *st = nullptr;
        // SQLite reads cache_size as a page count when positive and as KiB when negative.
        if (sqlite3_prepare_v2(h, "PRAGMA cache_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            previous = sqlite3_column_int(st, 0);
            known = true;
        }
        sqlite3_finalize(st);
        // Changed only when the cache is larger than Kb KiB or is given in pages. A cache of 0, or
        // a negative size of at most Kb KiB, is left alone and not restored.
        if (known && (previous > 0 || previous < -Kb))
            set(-Kb);
        else
            known = false;   // already as small: nothing to give back
    }
    ~SmallPageCache()
    {
        // Puts back the cache size read on entry.
        if (known)
            set(previous);
    }
    SmallPageCache(const SmallPageCache &) = delete;
    SmallPageCache &operator=(const SmallPageCache &) = delete;

private:
    void set(int value)
    {
        const QByteArray sql = "PRAGMA cache_size=" + QByteArray::number(value);
        sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3 *h;
    int previous = 0;
    bool known = false;
};

namespace {

// The system's SQLite may be built to overwrite every freed page with zeros. Emptying or dropping
// a table of a full unit memory would then write all its pages once more (and keep them in memory
// for the statement's savepoint); the freed pages are not overwritten while this is in scope.
class FreedPagesNotOverwritten {
public:
    explicit FreedPagesNotOverwritten(Database &db) : h(db.isOpen() ? db.handle() : nullptr)
    {
        if (h)
            previous = setSecureDelete(h, Fast);
    }
    ~FreedPagesNotOverwritten()
    {
        if (h && previous >= 0)
            setSecureDelete(h, previous);
    }
    FreedPagesNotOverwritten(const FreedPagesNotOverwritten &) = delete;
    FreedPagesNotOverwritten &operator=(const FreedPagesNotOverwritten &) = delete;

private:
    enum Mode { Off = 0, On = 1, Fast = 2 };   // as PRAGMA secure_delete reads them
    // Sets the mode; returns the one before (-1 when it cannot be read).
    static int setSecureDelete(sqlite3 *h, int mode)
    {
        int was = -1;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA secure_delete", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            was = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        const char *sql = mode == Fast ? "PRAGMA secure_delete=FAST" : mode == On ? "PRAGMA secure_delete=ON"
                                                                                  : "PRAGMA secure_delete=OFF";
        sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
        return was;
    }
    sqlite3 *h;
    int previous = -1;
};

} // namespace

void Table::createTable(const TableDef &def)
{
    close();
    if (!d->db)
        throw EDatabaseError(Res("Databáze není otevřena"));
    // The cursor is closed first and its layout dropped, so the next open fetches the new layout.
    d->meta.reset();
    FreedPagesNotOverwritten fast(*d->db);   // replacing an existing table drops it
    // Constructed after fast, so it is undone before it.
    SmallPageCache small(*d->db);
    d->db->createTable(d->name, def);
}

void Table::emptyTable()
{
    if (!d->db)
        throw EDatabaseError(Res("Databáze není otevřena"));
    // The cursor is not closed here.
    FreedPagesNotOverwritten fast(*d->db);
    SmallPageCache small(*d->db);
    d->db->emptyTable(d->name);
}

void Table::deleteTable()
{
    close();
    if (!d->db)
        throw EDatabaseError(Res("Databáze není otevřena"));
    d->meta.reset();
    FreedPagesNotOverwritten fast(*d->db);
    SmallPageCache small(*d->db);
    d->db->deleteTable(d->name);
}

void Table::open()
{
    // Opening an open table does nothing.
    if (d->state != TableState::Inactive)
        return;
    if (!d->db || !d->db->isOpen())
        throw EDatabaseError(Res("Tabulku %1 nelze otevřít: databáze není otevřena").arg(d->name));
    auto m = d->db->meta(d->name);
    if (!m)
        throw EDatabaseError(Res("Tabulka %1 neexistuje").arg(d->name));
    // The index is resolved before anything changes, so an unknown index throws while the cursor
    // is still closed.
    const int no = d->indexNumber(m->def, d->chosenIndex ? *d->chosenIndex : m->def.defaultIndex);
    d->meta = m;
    d->layout();
    d->buildSql();
    d->useIndex(no);
    // Starts in step with the current generation and with an invalidated cache.
    d->seenGen = m->generation;
    ++d->cacheEpoch;
    d->cur = -1;
    d->curId = 0;
    // Browse is set before the first read because sync and the scans require an open cursor; a
    // failure sets the state back.
    d->state = TableState::Browse;
    try {
        // The fast path reads only the first visible row; otherwise the list is built and the
        // cursor put on its first row.
        if (!d->seekEdge(false)) {
            d->ensureIds();
            d->setPos(d->ids.empty() ? -1 : 0);
            d->bof = true;
            d->eof = d->ids.empty();
        }
    } catch (...) {
        d->state = TableState::Inactive;
        throw;
    }
    d->notifyChange();
    d->notifyScroll();
}

void Table::close()
{
    if (d->state == TableState::Inactive)
        return;
    d->state = TableState::Inactive;
    d->buf.clear();
    d->modified = false;
    d->ids.clear();
    d->ids.shrink_to_fit();
    d->dropSavedView();
    d->idsValid = false;
    d->lastKeyValid = false;
    d->rangeFrom.reset();
    d->rangeTo.reset();
    d->cur = -1;
    d->curId = 0;
    d->eof = d->bof = true;
    ++d->cacheEpoch;
    // Besides the list, saved view and range, the cache slots are reset so the row values they
    // hold are released.
    for (auto &s : d->cache)
        s = Impl::Slot();
    d->notifyChange();
}

bool Table::isOpen() const { return d->state != TableState::Inactive; }

TableState Table::state() const { return d->state; }

void Table::databaseGone()
{
    // Forgets the database without touching it. With db at nullptr, later calls report no database
    // and the destructor neither closes nor detaches.
    d->state = TableState::Inactive;
    d->meta.reset();
    d->namesOf.reset();
    d->db = nullptr;
}

void Table::tableEmptied()
{
    if (d->state == TableState::Inactive)
        return;
    // Any edit or insert in progress is dropped, and the cursor goes to the first visible row.
    d->state = TableState::Browse;
    d->buf.clear();
    d->modified = false;
    d->curId = 0;
    d->cur = -1;
    d->ensureIds();
    d->setPos(d->ids.empty() ? -1 : 0);
    d->bof = true;
    d->eof = d->ids.empty();
    d->notifyChange();
    d->notifyScroll();
}

void Table::rolledBack()
{
    if (d->state == TableState::Inactive)
        return;
    // A dropped table closes the cursor. Otherwise the list and cache are only invalidated and
    // rebuilt on next use, where the position is found again by id.
    if (!d->meta || d->meta->dropped) {
        close();
        return;
    }
    d->idsValid = false;
    d->lastKeyValid = false;
    ++d->cacheEpoch;
    d->notifyChange();
}

// -- layout ------------------------------------------------------------------------------------

int Table::fieldCount() const { return d->fieldCount(); }

Field Table::field(int index)
{
    if (index < 0 || index >= d->fieldCount())
        throw EDatabaseError(Res("Pole číslo %1 v tabulce %2 neexistuje").arg(index).arg(d->name));
    // A Field is a handle made of this table and a field position; it reads and writes through the
    // table.
    return Field(this, index);
}

Field Table::fieldByName(const QString &name)
{
    const int i = d->fieldIndexOf(name);
    if (i < 0)
        throw EDatabaseError(Res("Pole \"%1\" v tabulce %2 neexistuje").arg(name, d->name));
    return Field(this, i);
}

Field Table::findField(const QString &name)
{
    const int i = d->fieldIndexOf(name);
    // An empty Field; any use of it throws from Field::def.
    return i < 0 ? Field() : Field(this, i);
}

const TableDef &Table::def() const
{
    // A table without a layout gives an empty definition instead of throwing.
    static const TableDef empty;
    const Database::TableMeta *m = d->layout();
    return m ? m->def : empty;
}

// -- index and ranges --------------------------------------------------------------------------

void Table::setIndexName(const QString &name)
{
    if (d->state == TableState::Inactive) {
        // A closed cursor only remembers the name; open() resolves it.
        d->chosenIndex = name;
        return;
    }
    // The pending edit is settled before the name is checked, so a call that then fails on the
    // name has already posted or cancelled it.
    d->checkBrowseMode();
    const int no = d->indexNumber(d->meta->def, name);
    d->chosenIndex = name;
    d->useIndex(no);
    // The position is found again by id in the new order.
    d->ensureIds();
    if (!d->ids.empty())
        d->eof = d->bof = false;
    d->notifyChange();
    d->notifyScroll();
}

QString Table::indexName() const
{
    // Open: the index in use, empty for record order. Closed: the chosen name, else the layout's
    // default.
    if (d->state != TableState::Inactive)
        return d->indexNo < 0 ? QString() : d->meta->def.indexes[d->indexNo].name;
    if (d->chosenIndex)
        return *d->chosenIndex;
    const Database::TableMeta *m = d->layout();
    return m ? m->def.defaultIndex : QString();
}

bool Table::findKey(const QVariantList &key)
{
    d->requireOpen();
    d->checkBrowseMode();
    const QVariantList k = d->normalizedKey(key);
    d->ensureIds();
    QStringList conds;
    for (int i = 0; i < k.size(); ++i)
        conds << Database::quoted(d->meta->def.fields[d->keyFields[size_t(i)]].name) + QStringLiteral(" IS ?");
    Impl::OwnStmt own;
    d->prepareOwn(own, QStringLiteral("SELECT ") + d->qId + QStringLiteral(" FROM ") + d->qTable + QStringLiteral(" WHERE ")
                           + conds.join(QStringLiteral(" AND ")) + d->orderBy());
    int col = 0;
    d->bindKeys(own.st, col, k);
    int rc, p = -1;
    // Equal rows arrive in index order, and the first one in the visible list wins, so rows hidden
    // by the range or filter are skipped.
    while (p < 0 && (rc = sqlite3_step(own.st)) == SQLITE_ROW)
        p = d->find(sqlite3_column_int64(own.st, 0));
    // When nothing is found the cursor does not move.
    if (p < 0)
        return false;
    d->setPos(p);
    d->eof = d->bof = false;
    d->notifyScroll();
    return true;
}

void Table::findNearest(const QVariantList &key)
{
    d->requireOpen();
    d->checkBrowseMode();
    const QVariantList k = d->normalizedKey(key);
    d->ensureIds();
    if (d->ids.empty())
        return;
    Impl::OwnStmt own;
    d->prepareOwn(own, QStringLiteral("SELECT ") + d->qId + QStringLiteral(" FROM ") + d->qTable + QStringLiteral(" WHERE ")
                           + d->keyTuple(int(k.size())).arg(QStringLiteral(">=")) + d->orderBy());
    int col = 0;
    d->bindKeys(own.st, col, k);
    int p = -1;
    while (p < 0 && sqlite3_step(own.st) == SQLITE_ROW)
        p = d->find(sqlite3_column_int64(own.st, 0));
    d->setPos(p >= 0 ? p : int(d->ids.size()) - 1);
    d->eof = d->bof = false;
    d->notifyScroll();
}

void Table::setRange(const std::optional<QVariantList> &from, const std::optional<QVariantList> &to)
{
    d->requireOpen();
    d->checkBrowseMode();
    std::optional<QVariantList> f, t;
    // An absent or empty bound leaves that side open.
    if (from && !from->isEmpty())
        f = d->normalizedKey(*from);
    if (to && !to->isEmpty())
        t = d->normalizedKey(*to);
    // With a bound given, normalizedKey has already thrown for the same reason; this catches the
    // case of no bounds.
    if (d->indexNo < 0)
        throw EDatabaseError(Res("Tabulka %1 nemá zvolený index").arg(d->name));
    d->sync();
    // The unranged list is kept so that cancelRange can take it back without a scan.
    d->saveFullView();
    d->rangeFrom = f;
    d->rangeTo = t;
    d->idsValid = false;
    if (!d->seekEdge(false)) {
        d->ensureIds();
        d->setPos(d->ids.empty() ? -1 : 0);
        d->bof = true;
        d->eof = d->ids.empty();
    }
    d->notifyChange();
    d->notifyScroll();
}

void Table::cancelRange()
{
    d->requireOpen();
    // Without a range nothing happens, not even posting a pending edit.
    if (!d->hasRange())
        return;
    d->checkBrowseMode();
    d->rangeFrom.reset();
    d->rangeTo.reset();
    d->idsValid = false;
    // Inside ensureIds, restoreFullView brings back the list saved by setRange when nothing has
    // changed since.
    d->ensureIds();
    if (!d->ids.empty())
        d->eof = d->bof = false;
    d->notifyChange();
    d->notifyScroll();
}

bool Table::hasRange() const { return d->hasRange(); }

// -- filter ------------------------------------------------------------------------------------

void Table::setOnFilterRecord(std::function<bool(Table &)> predicate)
{
    d->filter = std::move(predicate);
    ++d->filterEpoch;
    // The callback is stored even while closed or unfiltered; the list is rebuilt only when the
    // filter is in effect.
    if (d->state != TableState::Inactive && d->filtered) {
        d->checkBrowseMode();
        d->idsValid = false;
        d->ensureIds();
        d->notifyChange();
        d->notifyScroll();
    }
}

void Table::setFiltered(bool on)
{
    // Setting the same value again does nothing.
    if (d->filtered == on)
        return;
    if (d->state != TableState::Inactive)
        d->checkBrowseMode();
    d->filtered = on;
    ++d->filterEpoch;
    if (d->state != TableState::Inactive) {
        d->idsValid = false;
        d->ensureIds();
        if (!d->ids.empty())
            d->eof = d->bof = false;
        d->notifyChange();
        d->notifyScroll();
    }
}

bool Table::filtered() const { return d->filtered; }

// -- navigation --------------------------------------------------------------------------------

void Table::first()
{
    d->requireOpen();
    d->checkBrowseMode();
    // Without a built list only the first visible row is read.
    if (d->seekEdge(false)) {
        d->notifyScroll();
        return;
    }
    d->ensureIds();
    d->setPos(d->ids.empty() ? -1 : 0);
    d->bof = true;
    d->eof = d->ids.empty();
    d->notifyScroll();
}

void Table::last()
{
    d->requireOpen();
    d->checkBrowseMode();
    // Reads from the end, in descending order, instead of building the whole list.
    if (d->seekEdge(true)) {
        d->notifyScroll();
        return;
    }
    d->ensureIds();
    d->setPos(int(d->ids.size()) - 1);
    d->eof = true;
    d->bof = d->ids.empty();
    d->notifyScroll();
}

void Table::next() { moveBy(1); }

void Table::prior() { moveBy(-1); }

int Table::moveBy(int distance)
{
    d->requireOpen();
    d->checkBrowseMode();
    d->ensureIds();
    const int n = int(d->ids.size());
    if (n == 0) {
        d->eof = d->bof = true;
        return 0;
    }
    // A move past an end already reached is refused: forward at eof, backward at bof.
    if ((distance > 0 && !d->eof) || (distance < 0 && !d->bof)) {
        d->eof = d->bof = false;
        // Clamped to the list, and the steps actually taken are returned. With five rows at
        // position 3 (0-based), moveBy(4) goes to 4, sets eof and returns 1.
        qint64 target = qint64(d->cur) + distance;
        if (target >= n) {
            target = n - 1;
            d->eof = true;
        } else if (target < 0) {
            target = 0;
            d->bof = true;
        }
        const int moved = int(target) - d->cur;
        d->setPos(int(target));
        d->notifyScroll();
        return moved;
    }
    return 0;
}

bool Table::eof() const { return d->state == TableState::Inactive || d->eof; }

bool Table::bof() const { return d->state == TableState::Inactive || d->bof; }

bool Table::isEmpty()
{
    d->requireOpen();
    // Building the list may scan the whole table and run the filter on each row.
    d->ensureIds();
    return d->ids.empty();
}

int Table::recordCount()
{
    d->requireOpen();
    d->ensureIds();
    return int(d->ids.size());
}

int Table::recNo()
{
    d->requireOpen();
    d->ensureIds();
    // 1-based, and 0 for an empty list.
    return d->ids.empty() ? 0 : d->cur + 1;
}

void Table::setRecNo(int recNo)
{
    d->requireOpen();
    d->checkBrowseMode();
    d->ensureIds();
    if (d->ids.empty())
        return;
    // Clamped: 0 goes to the first row, a number past the end to the last.
    d->setPos(std::clamp(recNo, 1, int(d->ids.size())) - 1);
    d->eof = d->bof = false;
    d->notifyScroll();
}

void Table::refresh()
{
    d->requireOpen();
    d->checkBrowseMode();
    // Everything is read again, the saved view included.
    d->idsValid = false;
    d->lastKeyValid = false;
    d->dropSavedView();
    ++d->cacheEpoch;
    d->ensureIds();
    d->notifyChange();
    d->notifyScroll();
}

QVariant Table::valueAt(int row, int fieldIndex)
{
    d->requireOpen();
    d->ensureIds();
    if (row < 0 || row >= int(d->ids.size()) || fieldIndex < 0 || fieldIndex >= d->fieldCount())
        return QVariant();
    const qint64 id = d->ids[size_t(row)];
    // In Edit the current row shows its unposted values; a row being inserted is not in the list.
    if (d->state == TableState::Edit && id == d->curId)
        return d->buf[fieldIndex];
    const QVector<QVariant> *r = d->rowById(id);
    return r ? (*r)[fieldIndex] : QVariant();
}

Bookmark Table::bookmarkAt(int row)
{
    d->requireOpen();
    d->ensureIds();
    // 0 for a row outside the list.
    return row >= 0 && row < int(d->ids.size()) ? d->ids[size_t(row)] : 0;
}

// -- bookmarks ---------------------------------------------------------------------------------

Bookmark Table::bookmark() const
{
    // A row being inserted has no id until posted, so it has no bookmark.
    if (d->state == TableState::Inactive || d->state == TableState::Insert)
        return 0;
    return d->curId;
}

bool Table::bookmarkValid(Bookmark b)
{
    d->requireOpen();
    d->ensureIds();
    // A bookmark counts only while its row is visible.
    return d->find(b) >= 0;
}

void Table::gotoBookmark(Bookmark b)
{
    d->requireOpen();
    d->checkBrowseMode();
    d->ensureIds();
    const int p = d->find(b);
    // An invisible or deleted row throws, and the cursor stays where it was.
    if (p < 0)
        throw EDatabaseError(Res("Záznam v tabulce %1 nebyl nalezen").arg(d->name));
    d->setPos(p);
    d->eof = d->bof = false;
    d->notifyScroll();
}

// -- editing -----------------------------------------------------------------------------------

void Table::append()
{
    d->requireOpen();
    d->checkBrowseMode();
    d->sync();
    const int n = d->fieldCount();
    // All fields start null; the row enters the list only on post.
    d->buf = QVector<QVariant>(n);
    d->changed.assign(size_t(n), 0);
    d->modified = false;
    d->state = TableState::Insert;
    d->notifyScroll();
}

void Table::edit()
{
    d->requireOpen();
    // Works only from Browse; in Edit or Insert the call does nothing.
    if (d->state != TableState::Browse)
        return;
    // Throws, after moving to a neighbour, when the current row has disappeared since it was
    // shown.
    d->requireCurrentRow();
    d->ensureIds();
    if (d->ids.empty()) {
        // On an empty table, edit turns into append.
        append();
        return;
    }
    const QVector<QVariant> *r = d->rowById(d->curId);
    if (!r)
        throw EDatabaseError(Res("Záznam tabulky %1 nebyl nalezen nebo byl mezitím změněn").arg(d->name));
    d->buf = *r;
    d->changed.assign(size_t(d->buf.size()), 0);
    d->modified = false;
    d->state = TableState::Edit;
}

void Table::post()
{
    d->requireOpen();
    // Nothing to post in Browse.
    if (d->state == TableState::Browse)
        return;
    d->sync();
    if (d->state == TableState::Insert)
        d->postInsert();
    else
        d->postEdit();
    // Reached only when the write succeeded; a failure keeps the state and buffer for another post
    // or a cancel.
    d->state = TableState::Browse;
    d->buf.clear();
    d->modified = false;
    d->notifyChange();
    d->notifyScroll();
}

void Table::cancel()
{
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        return;
    const bool wasInsert = d->state == TableState::Insert;
    d->state = TableState::Browse;
    d->buf.clear();
    d->modified = false;
    // An insert showed a row that is now gone, so the position is announced again; a cancelled
    // edit leaves the position as it was.
    if (wasInsert)
        d->notifyScroll();
}

void Table::deleteRecord()
{
    d->requireOpen();
    if (d->state == TableState::Insert) {
        // Deleting an unposted row just drops it.
        cancel();
        return;
    }
    // An edit in progress is discarded, not posted.
    cancel();
    d->requireCurrentRow();
    d->ensureIds();
    if (d->ids.empty() || d->curId == 0)
        throw EDatabaseError(Res("Z prázdné tabulky %1 nelze mazat").arg(d->name));
    sqlite3_stmt *st = d->stmt(d->stDelete, d->sqlDelete);
    sqlite3_bind_int64(st, 1, d->curId);
    if (sqlite3_step(st) != SQLITE_DONE)
        d->writeFailed(st);
    sqlite3_reset(st);
    d->wrote();
    d->uncacheRow(d->curId);
    // The list is patched in place, so it stays valid for this cursor while other cursors rebuild
    // from the new generation.
    d->ids.erase(d->ids.begin() + d->cur);
    const int n = int(d->ids.size());
    // When the last row was deleted, the stored last key belongs to a row that is gone.
    if (d->cur >= n)
        d->lastKeyValid = false;
    if (n == 0) {
        d->setPos(-1);
        d->eof = d->bof = true;
    } else {
        // The cursor moves to the row that took the deleted one's place, or to the new last row.
        d->setPos(std::min(d->cur, n - 1));
        d->eof = d->bof = false;
    }
    d->notifyChange();
    d->notifyScroll();
}

bool Table::modified() const
{
    return (d->state == TableState::Edit || d->state == TableState::Insert) && d->modified;
}

// -- display controls --------------------------------------------------------------------------

void Table::disableControls()
{
    // Only the outermost call takes the snapshot and clears the pending flags.
    if (d->disableCount++ == 0) {
        d->snap = d->snapshot();
        d->pendingScroll = d->pendingChange = false;
    }
}

void Table::enableControls()
{
    // Unbalanced calls are ignored, and only the outermost enable emits.
    if (d->disableCount == 0 || --d->disableCount > 0)
        return;
    const Impl::Snapshot now = d->snapshot();
    const Impl::Snapshot &was = d->snap;
    // dataChanged is emitted only if one was held back and the view really differs. When a scroll
    // was also held back, such a change counts as a move too.
    const bool changed = d->pendingChange
        && (now.open != was.open || now.gen != was.gen || now.indexNo != was.indexNo || now.from != was.from
            || now.to != was.to || now.filtered != was.filtered || now.filterEpoch != was.filterEpoch);
    const bool moved = d->pendingScroll
        && (changed || now.curId != was.curId || now.eof != was.eof || now.bof != was.bof || now.state != was.state);
    d->pendingScroll = d->pendingChange = false;
    if (changed)
        emit dataChanged();
    if (moved)
        emit afterScroll();
}

bool Table::controlsDisabled() const { return d->disableCount > 0; }

quint64 Table::rowReads() const { return d->rowReads; }

QString Table::displayText(const FieldDef &field, const QVariant &value)
{
    if (isNullValue(value))
        return QString();
    const QString &fmt = field.displayFormat;
    switch (field.type) {
    case FieldType::Boolean:
        return value.toBool() ? Res("Ano") : Res("Ne");
    case FieldType::Double: {
        QString out;
        // A format that is not a number pattern falls back to the plain number.
        if (!fmt.isEmpty() && formatNumber(fmt, value.toDouble(), out))
            return out;
        return num(value.toDouble());
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        if (!fmt.isEmpty())
            return toQDateTime(value.toDouble()).toString(QtDateTimePattern(fmt));
        return defaultDateText(field.type, value.toDouble());
    case FieldType::String:
        return value.toString();
    default: {
        QString out;
        // Integer types can use a number pattern too: "00000000" shows 1234 as 00001234.
        if (!fmt.isEmpty() && formatNumber(fmt, double(value.toLongLong()), out))
            return out;
        return QString::number(value.toLongLong());
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Field

const FieldDef &Field::def() const
{
    if (!t)
        throw EDatabaseError(Res("Neplatné pole"));
    const TableDef &def = t->def();
    // Both an empty Field and a position beyond the layout throw.
    if (i < 0 || i >= def.fields.size())
        throw EDatabaseError(Res("Neplatné pole"));
    return def.fields[i];
}

QString Field::name() const { return def().name; }

FieldType Field::type() const { return def().type; }

QVariant Field::value() const
{
    // Validates the handle before reading through the table.
    def();
    return t->d->value(i);
}

bool Field::isNull() const { return isNullValue(value()); }

int Field::asInteger() const
{
    const QVariant v = value();
    // Null reads as 0; the other as... accessors likewise give 0.0, false, empty text or 0.
    if (isNullValue(v))
        return 0;
    switch (type()) {
    case FieldType::Boolean: return v.toBool() ? 1 : 0;
    case FieldType::String: {
        bool ok;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw EDatabaseError(Res("\"%1\" není platné celé číslo").arg(v.toString()));
        return n;
    }
    case FieldType::Double:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        // Rounded as in normalized, then checked against the int range: 2147483647.6 rounds to
        // 2147483648 and throws.
        const double x = std::nearbyint(v.toDouble());
        if (!(x >= -2147483648.0 && x <= 2147483647.0))
            throw ERangeError(Res("%1 není platné celé číslo").arg(num(v.toDouble())));
        return int(x);
    }
    // Integer types are read as qint64 and cut to int.
    default: return int(v.toLongLong());
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0.0;
    switch (type()) {
    case FieldType::Boolean: return v.toBool() ? 1.0 : 0.0;
    case FieldType::String: {
        bool ok;
        const double x = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw EDatabaseError(Res("\"%1\" není platné číslo").arg(v.toString()));
        return x;
    }
    default: return v.toDouble();
    }
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return false;
    if (type() == FieldType::String) {
        const QString s = v.toString();
        // Text counts as true when it starts with T, t, Y or y.
        return !s.isEmpty() && QStringLiteral("TtYy").contains(s[0]);
    }
    return type() == FieldType::Boolean ? v.toBool() : v.toDouble() != 0.0;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return QString();
    switch (type()) {
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Double: return num(v.toDouble());
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: return defaultDateText(type(), v.toDouble());
    case FieldType::String: return v.toString();
    default: return QString::number(v.toLongLong());
    }
}

TDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    // Text and Boolean fields cannot be read as a date.
    if (type() == FieldType::String || type() == FieldType::Boolean)
        throw EDatabaseError(Res("Pole \"%1\" nelze číst jako datum a čas").arg(name()));
    return v.toDouble();
}

QString Field::displayText() const { return Table::displayText(def(), value()); }

void Field::setValue(const QVariant &v)
{
    def();
    // Uses the same checked normalisation as every setter, so it throws outside Edit or Insert.
    t->d->setValue(i, v);
}

void Field::setInteger(int v) { setValue(QVariant(v)); }

void Field::setFloat(double v) { setValue(QVariant(v)); }

void Field::setBoolean(bool v) { setValue(QVariant(v)); }

void Field::setString(const QString &v) { setValue(QVariant(v)); }

void Field::setDateTime(TDateTime v)
{
    // A text field gets the date as its default text, e.g. 2.5 as "1.1.1900 12:00:00".
    if (type() == FieldType::String)
        setValue(defaultDateText(FieldType::DateTime, v));
    else
        setValue(QVariant(v));
}

// Sets the field to null.
void Field::clear() { setValue(QVariant()); }

// ---------------------------------------------------------------------------------------------
// TableAppender

TableAppender::TableAppender(Table &table) : t(table)
{
    Table::Impl &d = *t.d;
    d.requireOpen();
    // Settles any pending edit and catches up with other cursors before the first row.
    d.checkBrowseMode();
    d.sync();
    // Rows appended in key order touch only the last pages of the table and its indexes.
    smallCache = std::make_unique<SmallPageCache>(*d.db);
    row.assign(size_t(d.fieldCount()), Value());
    // The row list is kept up to date only when there is no range and no filter; otherwise it is
    // just invalidated as rows arrive.
    if (!d.hasRange() && !d.useFilter()) {
        d.ensureIds();
        keepIds = true;
        if (d.indexNo >= 0 && !d.ids.empty()) {
            const QVector<QVariant> *last = d.rowById(d.ids.back());
            if (!last) {
                keepIds = false;
            } else {
                // The last visible row's key, in the same storage form that post() builds for new
                // rows.
                for (const QVariant &v : d.keyOf(*last)) {
                    Value k;
                    if (v.typeId() == QMetaType::LongLong) {
                        k.kind = Value::Int;
                        k.i = v.toLongLong();
                    } else if (v.typeId() == QMetaType::Double) {
                        k.kind = Value::Real;
                        k.d = v.toDouble();
                    } else if (!isNullValue(v)) {
                        keepIds = false;   // a text key: the rows are found again when needed
                    }
                    lastKey.push_back(k);
                }
                lastKeyKnown = true;
            }
        }
    }
}

TableAppender::~TableAppender()
{
    try {
        // Pending rows are announced even if the appender is destroyed without finish(); errors
        // are swallowed.
        finish();
    } catch (...) {
    }
}

const FieldDef &TableAppender::fieldFor(int field) const
{
    const Table::Impl &d = *t.d;
    // Rejects positions outside the row and a table without a layout.
    if (field < 0 || field >= int(row.size()) || !d.meta)
        throw EDatabaseError(Res("Neplatné pole v tabulce %1").arg(d.name));
    return d.meta->def.fields[field];
}

void TableAppender::setFloat(int field, double v)
{
    const FieldDef &f = fieldFor(field);
    if (f.type != FieldType::Double)
        throw EDatabaseError(Res("Pole \"%1\" není číselné").arg(f.name));
    // Range-checked as in normalized, with NaN exempt.
    if ((f.minValue || f.maxValue) && !std::isnan(v))
        checkRange(f, v);
    Value &x = row[size_t(field)];
    if (std::isnan(v)) {
        x.kind = Value::Null;   // SQLite stores NaN as null
    } else {
        x.kind = Value::Real;
        x.d = v;
    }
}

void TableAppender::setBoolean(int field, bool v)
{
    const FieldDef &f = fieldFor(field);
    if (f.type != FieldType::Boolean)
        throw EDatabaseError(Res("Pole \"%1\" není typu ano/ne").arg(f.name));
    // Stored as the integers 0 and 1, as bindValue stores booleans.
    row[size_t(field)] = Value{Value::Int, v ? 1 : 0, 0};
}

void TableAppender::setInteger(int field, qint64 v)
{
    const FieldDef &f = fieldFor(field);
    switch (f.type) {
    case FieldType::Byte: case FieldType::Int16: case FieldType::Word: case FieldType::Int32: case FieldType::AutoInc:
        // Checked against the type and field limits, then stored unchanged as a 64-bit integer.
        checkRange(f, double(v));
        break;
    default:
        throw EDatabaseError(Res("Pole \"%1\" není celočíselné").arg(f.name));
    }
    row[size_t(field)] = Value{Value::Int, v, 0};
}

void TableAppender::setDateTime(int field, TDateTime v)
{
    const FieldDef &f = fieldFor(field);
    if (f.type != FieldType::Date && f.type != FieldType::Time && f.type != FieldType::DateTime)
        throw EDatabaseError(Res("Pole \"%1\" není datum a čas").arg(f.name));
    if (!validDateTime(v))
        throw EDatabaseError(Res("%1 není platné datum a čas pro pole \"%2\"").arg(num(v), f.name));
    // Stored as milliseconds and cut to the day or the time of day as normalized does, so the
    // column matches rows written through Table.
    qint64 ms = toMs(v);
    const qint64 day = floorDiv(ms, MsPerDay);
    if (f.type == FieldType::Date)
        ms = day * MsPerDay;
    else if (f.type == FieldType::Time)
        ms -= day * MsPerDay;
    if (f.minValue || f.maxValue)
        checkRange(f, fromMs(ms));
    row[size_t(field)] = Value{Value::Int, ms, 0};
}

int TableAppender::compareToLast(const std::vector<Value> &key) const
{
    for (size_t i = 0; i < key.size(); ++i) {
        const Value &a = key[i], &b = lastKey[i];
        // Null sorts first, as in compareKey. Text keys never get here, because the constructor
        // switches keepIds off for them.
        if (a.kind == Value::Null || b.kind == Value::Null) {
            if (a.kind != b.kind)
                return a.kind == Value::Null ? -1 : 1;
            continue;
        }
        if (a.kind == Value::Int && b.kind == Value::Int) {
            if (a.i != b.i)
                return a.i < b.i ? -1 : 1;
            continue;
        }
        // A mix of integer and real compares as doubles.
        const double x = a.kind == Value::Int ? double(a.i) : a.d;
        const double y = b.kind == Value::Int ? double(b.i) : b.d;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool TableAppender::post()
{
    Table::Impl &d = *t.d;
    d.requireOpen();
    // Refused while the cursor is editing or inserting a record.
    if (d.state != TableState::Browse)
        throw EDatabaseError(Res("Tabulka %1 je právě upravována").arg(d.name));
    d.sync();
    // Binds every column in layout order; fields not set since the last post are null.
    sqlite3_stmt *st = d.stmt(d.stInsert, d.sqlInsert);
    for (size_t i = 0; i < row.size(); ++i) {
        const int col = int(i) + 1;
        switch (row[i].kind) {
        case Value::Null: sqlite3_bind_null(st, col); break;
        case Value::Int: sqlite3_bind_int64(st, col, row[i].i); break;
        case Value::Real: sqlite3_bind_double(st, col, row[i].d); break;
        }
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
        const int ext = sqlite3_extended_errcode(d.db->handle());
        // A duplicate key is reported by returning false. The row is dropped and the appender
        // stays usable.
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
            sqlite3_reset(st);
            std::fill(row.begin(), row.end(), Value());
            return false;
        }
        d.writeFailed(st);
    }
    sqlite3_reset(st);
    const qint64 id = sqlite3_last_insert_rowid(d.db->handle());
    d.wrote();
    ++stored;
    ++pending;
    // Counted for finish(), which moves the cursor to this row.
    lastId = id;

    if (keepIds && d.idsValid && !d.hasRange() && !d.useFilter()) {
        // Record order: the row goes last when its id is the largest.
        bool atEnd = d.ids.empty() || id > d.ids.back();
        if (d.indexNo >= 0) {
            std::vector<Value> key;
            key.reserve(d.keyFields.size());
            for (int k : d.keyFields)
                key.push_back(k == d.meta->autoIncField ? Value{Value::Int, id, 0} : row[size_t(k)]);
            if (!d.ids.empty() && lastKeyKnown) {
                const int c = compareToLast(key);
                // Ordered like orderBy: a larger key, or an equal key with a larger id.
                atEnd = c > 0 || (c == 0 && id > d.ids.back());
            } else if (!d.ids.empty()) {
                // With rows in the list but no known last key the place of the new row is unknown,
                // so the list is rebuilt later.
                atEnd = false;
            }
            // The new key becomes the last key whether or not the row was placed.
            lastKey = std::move(key);
            lastKeyKnown = true;
        }
        if (atEnd) {
            d.ids.push_back(id);
        } else {
            // Once out of order, the list stays invalid for the rest of this appender; the next
            // read rebuilds it once.
            keepIds = false;
            d.idsValid = false;
        }
    } else {
        keepIds = false;
        d.idsValid = false;
    }
    // Every field is reset to null for the next row.
    std::fill(row.begin(), row.end(), Value());
    return true;
}

void TableAppender::finish()
{
    Table::Impl &d = *t.d;
    if (pending == 0 || d.state == TableState::Inactive)
        return;
    // Reset first, so a second call does nothing.
    pending = 0;
    // As after post(): the cursor stands on the last row stored.
    d.lastKeyValid = false;
    // When the last stored row ends the list, the cursor goes to it; otherwise only its id is set,
    // and ensureIds finds it when the list is rebuilt.
    if (d.idsValid && !d.ids.empty() && d.ids.back() == lastId)
        d.setPos(int(d.ids.size()) - 1);
    else
        d.curId = lastId;
    d.eof = d.bof = false;
    // One dataChanged and one afterScroll for the whole batch.
    d.notifyChange();
    d.notifyScroll();
}
