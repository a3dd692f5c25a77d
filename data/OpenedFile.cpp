/*
 * Evaluates channel alarm rules and fills OpenedFileModel from the zazn_pars and kanalys tables.
 * readTables reads each table through a private cursor: the first zazn_pars row goes into the
 * header and each kanalys row into the channels from 1 on. The loader's alarm flag survives the
 * reset. AnalogAlarmHit and BinaryAlarmHit test a value against the two limits that
 * OpenedChannel's rule methods build from its row.
 */
#include "data/OpenedFile.h"
#include "data/Table.h"

namespace {

AlarmHit hitOf(bool hit1, bool hit2)
{
    if (hit1 && hit2)
        return AlarmHit::Both;
    if (hit1)
        return AlarmHit::Limit1;
    return hit2 ? AlarmHit::Limit2 : AlarmHit::None;
}

// A table read apart from the program's own cursors; nullptr when it does not exist.
std::unique_ptr<Table> openedCursor(Database &db, const QString &name)
{
    if (!db.isOpen() || !db.tableExists(name))
        return nullptr;
    auto t = std::make_unique<Table>(db, name);
    t->open();
    return t;
}

} // namespace

AlarmHit AnalogAlarmHit(const ChannelAlarmRule &rule, float x)
{
    if (IsMissingSingle(x))
        return AlarmHit::None;
    // Strict comparisons: with Limit1 50 and Above1 set, 50 is no hit but 50.1 is.
    const bool hit1 = rule.Active1 && (rule.Above1 ? x > rule.Limit1 : x < rule.Limit1);
    const bool hit2 = rule.Active2 && (rule.Above2 ? x > rule.Limit2 : x < rule.Limit2);
    return hitOf(hit1, hit2);
}

AlarmHit BinaryAlarmHit(const ChannelAlarmRule &rule, bool closed)
{
    // A limit is hit when the state differs from its Above flag: with Above clear a closed contact
    // hits, with Above set an open one.
    return hitOf(rule.Active1 && closed != rule.Above1, rule.Active2 && closed != rule.Above2);
}

ChannelAlarmRule OpenedChannel::analogRule() const
{
    ChannelAlarmRule r = binaryRule();
    r.Active1 = r.Active1 && !isCounter();
    r.Active2 = r.Active2 && !isCounter();
    return r;
}

ChannelAlarmRule OpenedChannel::binaryRule() const
{
    return ChannelAlarmRule{float(alarmLimit[0]), float(alarmLimit[1]), alarmAbove[0], alarmAbove[1], alarmActive[0], alarmActive[1]};
}

void OpenedFileModel::clear()
{
    head = Header();
    channels = {};
    hasAlarms = false;
}

const OpenedChannel &OpenedFileModel::channel(int number) const
{
    // Entry 0 is never filled by readTables, so 0, 17 or a negative number all read the default
    // channel.
    return number >= 1 && number <= 16 ? channels[size_t(number)] : channels[0];
}

void OpenedFileModel::readTables(Database &db)
{
    // clear() resets the alarm flag too, but the flag comes from the loader and not from these
    // tables, so it is carried over.
    const bool alarms = hasAlarms;
    clear();
    hasAlarms = alarms;

    if (auto zp = openedCursor(db, QStringLiteral("zazn_pars")); zp && !zp->isEmpty()) {
        zp->first();
        head.serialNumber = zp->fieldByName(QStringLiteral("VYROBNI_CISLO")).asInteger();
        head.fileName = zp->fieldByName(QStringLiteral("JMENO_SOUBORU")).asString();
        head.period = zp->fieldByName(QStringLiteral("PERIODA")).asDateTime();
        head.unitName = zp->fieldByName(QStringLiteral("JMENO_JEDNOTKY")).asString();
        head.firmware = zp->fieldByName(QStringLiteral("TYP_JEDNOTKY")).asInteger();
    }

    auto k = openedCursor(db, QStringLiteral("kanalys"));
    if (!k)
        return;
    int n = 1;
    for (const ChannelRow &row : ReadChannelRows(*k, 16)) {
        OpenedChannel &c = channels[size_t(n)];
        // Copies only the ChannelRow part. The number is then set from the row's position,
        // replacing whatever the row held.
        static_cast<ChannelRow &>(c) = row;
        c.number = n++;
    }
}
