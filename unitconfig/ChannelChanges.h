#pragma once
// What the channel dialog changed: the rows of Kanaly compared with the snapshot KanalyP taken
// when the dialog was shown, group by group, and the writes that follow from it in their fixed
// order.
//
// Numbers compare exactly; a null or not-a-number on either side counts as a difference (as an
// error while comparing did). Texts compare without the blanks that pad them to their field's
// width (as the dialog shows them), check boxes as true/false, an empty field being "" or false.

#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace ChannelChanges {

// One channel row: field name -> value (null QVariant for a null field).
using Row = QVariantMap;

struct Flags {
    bool alarms = false;        // A
    bool names = false;         // N
    bool constants = false;     // C
    bool counterModes = false;  // F
    bool device = false;        // D
    bool busSpeed = false;      // B
    bool any() const { return alarms || names || constants || counterModes || device || busSpeed; }
};

// The fields a row needs for the comparison.
QStringList FieldNames();
// True when the numbers differ under the rule above.
bool NumbersDiffer(const QVariant &a, const QVariant &b);
// Counters (TYP_ADCMOD 6) take measured 0 and 1 and required 0 for the first point, so that the
// multiplier (POZADOVANA2) becomes the slope. Returns true when the row changed.
bool RewriteCounter(Row &row);
// A, N, C, F, D of the fitted rows of now against before (row by row, in table order; rows of
// now beyond before count as changed in every group they take part in).
Flags Compare(const QList<Row> &now, const QList<Row> &before);

// The channel (1..16, the row's position) of the first fitted row whose two measured calibration
// points are equal as the unit holds them (4-byte floats), so that no slope follows from them; on/off
// inputs carry no calibration. 0 when there is none.
int EqualMeasuredPoints(const QList<Row> &rows);

// The writes of a change, in order: "WriteAlarms", "WriteChannelNames", "WriteUserConstants",
// "WriteCounterModes", "WriteSerialModule", "WriteRs485ModuleBaud", "EraseMemory", then always
// "RestartUnit"; nothing at all when nothing changed.
QStringList WritePlan(const Flags &flags);

} // namespace ChannelChanges
