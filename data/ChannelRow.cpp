/*
 * Reads channel-table rows into ChannelRow values. A local helper looks up every field of the
 * channel layout once per table, then copies the cursor's current row into a ChannelRow each time
 * read() is called. The single-row reader builds the helper for one read. The many-row reader
 * builds it once, rewinds the table and moves the cursor row by row, so the same field handles
 * serve every row.
 */
#include "data/ChannelRow.h"
#include "data/Table.h"

namespace {

// The fields of the channel layout, looked up once per table.
struct ChannelFields {
    // Each fieldByName lookup happens here, once. read() is then called after every cursor move
    // with the same Field handles, so the lookups are not repeated per row.
    explicit ChannelFields(Table &t)
        : number(t.fieldByName(QStringLiteral("CISLO"))), adcType(t.fieldByName(QStringLiteral("TYP_ADC"))),
          measured(t.fieldByName(QStringLiteral("MERI SE"))), binary(t.fieldByName(QStringLiteral("BINARNI"))),
          graph(t.fieldByName(QStringLiteral("GRAF"))), secondAxis(t.fieldByName(QStringLiteral("OSA2"))),
          print(t.fieldByName(QStringLiteral("TISK"))), exponent(t.fieldByName(QStringLiteral("EXPONENT"))),
          decimals(t.fieldByName(QStringLiteral("DESTEC"))),
          shownDecimals(t.fieldByName(QStringLiteral("POCET DES. MIST"))),
          name(t.fieldByName(QStringLiteral("POPIS KANALU"))), unit(t.fieldByName(QStringLiteral("JEDNOTKA"))),
          onText(t.fieldByName(QStringLiteral("BIN_SEPNUT"))), offText(t.fieldByName(QStringLiteral("BIN_ROZEPNUT"))),
          colour(t.fieldByName(QStringLiteral("BARVA"))), multiplier(t.fieldByName(QStringLiteral("POZADOVANA2"))),
          filter(t.fieldByName(QStringLiteral("FILTR"))), difference(t.fieldByName(QStringLiteral("DIFERENCE"))),
          alarmLimit{t.fieldByName(QStringLiteral("ALARM 1")), t.fieldByName(QStringLiteral("ALARM 2"))},
          alarmAbove{t.fieldByName(QStringLiteral("SMER 1")), t.fieldByName(QStringLiteral("SMER 2"))},
          alarmActive{t.fieldByName(QStringLiteral("AKTIVNI 1")), t.fieldByName(QStringLiteral("AKTIVNI 2"))}
    {
    }

    ChannelRow read() const
    {
        ChannelRow r;
        r.number = number.asInteger();
        r.adcType = adcType.asInteger();
        r.measured = measured.asBoolean();
        r.binary = binary.asBoolean();
        r.graph = graph.asBoolean();
        r.secondAxis = secondAxis.asBoolean();
        r.print = print.asBoolean();
        r.exponent = exponent.asInteger();
        r.decimals = decimals.asInteger();
        r.shownDecimals = shownDecimals.asInteger();
        r.name = name.asString();
        r.unit = unit.asString();
        r.onText = onText.asString();
        r.offText = offText.asString();
        r.colour = colour.asInteger();
        r.multiplier = multiplier.asFloat();
        r.filter = filter.asBoolean();
        r.difference = difference.asBoolean();
        for (int i = 0; i < 2; ++i) {
            r.alarmLimit[i] = alarmLimit[i].asFloat();
            // The limit counts as present only when the field is not null, because a null reads
            // through asFloat as the default 0 and could not be told apart from a stored 0.
            r.hasAlarmLimit[i] = !alarmLimit[i].isNull();
            r.alarmAbove[i] = alarmAbove[i].asBoolean();
            r.alarmActive[i] = alarmActive[i].asBoolean();
        }
        return r;
    }

    Field number, adcType, measured, binary, graph, secondAxis, print, exponent, decimals, shownDecimals;
    Field name, unit, onText, offText, colour, multiplier, filter, difference;
    Field alarmLimit[2], alarmAbove[2], alarmActive[2];
};

} // namespace

ChannelRow ReadChannelRow(Table &t)
{
    return ChannelFields(t).read();
}

std::vector<ChannelRow> ReadChannelRows(Table &t, int maxRows)
{
    // The field lookups are made before the loop, once for the whole read.
    const ChannelFields fields(t);
    std::vector<ChannelRow> rows;
    t.first();
    // A maxRows of 0 or less reads nothing. The loop also stops at the table's end, so fewer rows
    // than maxRows may come back.
    for (int n = 0; n < maxRows && !t.eof(); ++n) {
        rows.push_back(fields.read());
        t.next();
    }
    return rows;
}
