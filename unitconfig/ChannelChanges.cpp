/*
 * Decides which groups of channel settings differ between the current channel rows and an earlier
 * snapshot, and turns that into an ordered list of unit writes. Field-name lists define each
 * group, and small comparers test a whole group numerically, as booleans or as unpadded text.
 * Compare walks the fitted rows (OSAZEN true) by position and sets each Flags member once some row
 * differs in it, with TYP_ADCMOD deciding which groups a row takes part in. WritePlan maps the
 * flags to steps, while RewriteCounter and EqualMeasuredPoints adjust and check the calibration
 * points of rows.
 */
#include "unitconfig/ChannelChanges.h"

#include "unitconfig/FieldBinder.h"

#include <cmath>

namespace ChannelChanges {

namespace {

// Example: prefix "RI" gives the sixteen names "RI1" to "RI16".
QStringList numbered(const QString &prefix)
{
    QStringList l;
    for (int k = 1; k <= 16; ++k)
        l << prefix + QString::number(k);
    return l;
}

const QStringList &alarmFlagFields()
{
    // Function-local statics are built once on first use and returned by reference; this list
    // holds 6 + 16 + 16 = 38 names.
    static const QStringList f = QStringList{QStringLiteral("SMER 1"),     QStringLiteral("SMER 2"),
                                             QStringLiteral("AKTIVNI 1"),  QStringLiteral("AKTIVNI 2"),
                                             QStringLiteral("AKUSTIKA 1"), QStringLiteral("AKUSTIKA 2")}
                                 + numbered(QStringLiteral("RI")) + numbered(QStringLiteral("RII"));
    return f;
}

const QStringList &alarmNumberFields()
{
    static const QStringList f{QStringLiteral("ALARM 1"), QStringLiteral("ALARM 2"), QStringLiteral("HYSTEREZE 1"),
                               QStringLiteral("HYSTEREZE 2")};
    return f;
}

const QStringList &nameFields()
{
    static const QStringList f{QStringLiteral("POPIS KANALU"), QStringLiteral("JEDNOTKA"), QStringLiteral("BIN_SEPNUT"),
                               QStringLiteral("BIN_ROZEPNUT")};
    return f;
}

const QStringList &constantFields()
{
    static const QStringList f{QStringLiteral("MERENA1"), QStringLiteral("MERENA2"), QStringLiteral("POZADOVANA1"),
                               QStringLiteral("POZADOVANA2"), QStringLiteral("POCET DES. MIST")};
    return f;
}

const QStringList &deviceFields()
{
    static const QStringList f{QStringLiteral("MUX"), QStringLiteral("MUXKAN"), QStringLiteral("WAIT"),
                               QStringLiteral("ADR485")};
    return f;
}

// A value counts as a number when its conversion to double succeeds; a text such as "abc" fails.
bool isNumber(const QVariant &v)
{
    bool ok = false;
    v.toDouble(&ok);
    return ok;
}

double number(const QVariant &v)
{
    return v.toDouble();
}

bool anyNumberDiffers(const Row &a, const Row &b, const QStringList &fields)
{
    for (const QString &f : fields)
        if (NumbersDiffer(a.value(f), b.value(f)))
            return true;
    return false;
}

// toBool turns a missing or null field into false, so an absent flag and an unchecked one compare
// equal.
bool anyFlagDiffers(const Row &a, const Row &b, const QStringList &fields)
{
    for (const QString &f : fields)
        if (a.value(f).toBool() != b.value(f).toBool())
            return true;
    return false;
}

// Texts compare as the dialog shows them: the padding to the field's width does not count.
bool anyTextDiffers(const Row &a, const Row &b, const QStringList &fields)
{
    for (const QString &f : fields)
        if (FieldBinder::unpadded(a.value(f).toString()) != FieldBinder::unpadded(b.value(f).toString()))
            return true;
    return false;
}

// A missing or non-numeric TYP_ADCMOD reads as 0, which takes part in the same groups as the other
// kinds from 0 to 4.
int kind(const Row &r)
{
    return r.value(QStringLiteral("TYP_ADCMOD")).toInt();
}

} // namespace

QStringList FieldNames()
{
    // These six fields are read by name in Compare; the group lists follow them.
    QStringList f{QStringLiteral("OSAZEN"), QStringLiteral("TYP_ADCMOD"), QStringLiteral("DELAYa1"),
                  QStringLiteral("DELAYa2"), QStringLiteral("FILTR"), QStringLiteral("DIFERENCE")};
    f << alarmFlagFields() << alarmNumberFields() << nameFields() << constantFields() << deviceFields();
    return f;
}

bool NumbersDiffer(const QVariant &a, const QVariant &b)
{
    // Two nulls also differ, so a row compared with an empty Row differs in every numeric field.
    if (a.isNull() || b.isNull() || !isNumber(a) || !isNumber(b))
        return true;
    const double x = number(a), y = number(b);
    if (std::isnan(x) || std::isnan(y))
        return true;
    return x != y;
}

bool RewriteCounter(Row &row)
{
    // Only kind 6 rows are touched; any other row returns false unchanged.
    if (kind(row) != 6)
        return false;
    bool changed = false;
    auto set = [&](const QString &field, double value) {
        const QVariant v = row.value(field);
        // A null value or a different one is overwritten; a counter row already holding 0, 1 and 0
        // returns false, and POZADOVANA2 is never touched.
        if (v.isNull() || v.toDouble() != value) {
            row[field] = value;
            changed = true;
        }
    };
    set(QStringLiteral("MERENA1"), 0.0);
    set(QStringLiteral("MERENA2"), 1.0);
    set(QStringLiteral("POZADOVANA1"), 0.0);
    return changed;
}

Flags Compare(const QList<Row> &now, const QList<Row> &before)
{
    Flags flags;
    // Rows of now drive the loop, so extra rows of before are ignored; a missing row is compared
    // with an empty Row.
    for (int i = 0; i < now.size(); ++i) {
        const Row &a = now[i];
        if (!a.value(QStringLiteral("OSAZEN")).toBool())
            continue;
        const Row b = i < before.size() ? before[i] : Row();
        const int k = kind(a);
        // A group already found changed is not tested again, so later rows can only add groups.
        if (!flags.alarms) {
            flags.alarms = NumbersDiffer(a.value(QStringLiteral("DELAYa1")), b.value(QStringLiteral("DELAYa1")))
                           || NumbersDiffer(a.value(QStringLiteral("DELAYa2")), b.value(QStringLiteral("DELAYa2")))
                           || anyFlagDiffers(a, b, alarmFlagFields())
                           || (((k >= 0 && k <= 5) || k == 7) && anyNumberDiffers(a, b, alarmNumberFields()));
        }
        if (!flags.names)
            flags.names = anyTextDiffers(a, b, nameFields());
        // Kind 5 rows take no part in the constants, just as EqualMeasuredPoints skips them.
        if (!flags.constants && k != 5)
            flags.constants = anyNumberDiffers(a, b, constantFields());
        // Counter modes are compared only on kind 6 rows, and the device fields only on kind 7
        // rows.
        if (!flags.counterModes && k == 6)
            flags.counterModes = anyFlagDiffers(a, b, {QStringLiteral("FILTR"), QStringLiteral("DIFERENCE")});
        if (!flags.device && k == 7)
            flags.device = anyFlagDiffers(a, b, {QStringLiteral("MUX")})
                           || anyNumberDiffers(a, b, {QStringLiteral("MUXKAN"), QStringLiteral("WAIT"), QStringLiteral("ADR485")});
    }
    return flags;
}

int EqualMeasuredPoints(const QList<Row> &rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        if (!r.value(QStringLiteral("OSAZEN")).toBool() || kind(r) == 5)
            continue;
        const QVariant m1 = r.value(QStringLiteral("MERENA1")), m2 = r.value(QStringLiteral("MERENA2"));
        // Equality is taken at float precision: 0.1 and 0.1000000001 differ as doubles but round
        // to the same float, so such a row is reported.
        if (isNumber(m1) && isNumber(m2) && float(number(m1)) == float(number(m2)))
            return i + 1;
    }
    return 0;
}

QStringList WritePlan(const Flags &f)
{
    // With no flag set the plan is empty, so there is no restart either.
    if (!f.any())
        return {};
    QStringList plan;
    if (f.alarms)
        plan << QStringLiteral("WriteAlarms");
    if (f.names)
        plan << QStringLiteral("WriteChannelNames");
    if (f.constants)
        plan << QStringLiteral("WriteUserConstants");
    if (f.counterModes)
        plan << QStringLiteral("WriteCounterModes");
    if (f.device)
        plan << QStringLiteral("WriteSerialModule");
    if (f.busSpeed)
        plan << QStringLiteral("WriteRs485ModuleBaud");
    // EraseMemory comes after every write and only when constants changed; busSpeed is never set
    // by Compare, so its write appears only when a caller sets the flag.
    if (f.constants)
        plan << QStringLiteral("EraseMemory");
    plan << QStringLiteral("RestartUnit");
    return plan;
}

} // namespace ChannelChanges
