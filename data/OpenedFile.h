#pragma once
// The opened measured-data file as the windows, printouts, statistics, export and graphs read it:
// the recording parameters, the 16 channels with their texts, kinds and alarm rules, whether the
// unit has alarms, and the missing-value rule. Built from zazn_pars and kanalys after a load; held
// by the data module, no widget involved.

#include "core/Routines.h"
#include "data/ChannelRow.h"

#include <QString>
#include <array>
#include <cmath>

class Database;

// A channel without a value stores the marker; a value below the limit is missing. The alarm rules
// compare in single precision, where the limit and the marker are the same number, so for them a
// value at the limit is missing too.
inline constexpr double MissingValueMarker = -99999999.0;
inline constexpr double MissingValueLimit = -99999998.0;
inline bool IsMissingValue(double v) { return v < MissingValueLimit; }
inline bool IsMissingSingle(float v) { return std::isnan(v) || v <= float(MissingValueLimit); }

// The two alarm limits of a channel, each with its direction and whether it is active.
struct ChannelAlarmRule {
    float Limit1 = 0.0f;
    float Limit2 = 0.0f;
    bool Above1 = false;
    bool Above2 = false;
    bool Active1 = false;
    bool Active2 = false;
};

enum class AlarmHit { None, Limit1, Limit2, Both };

// An analog value against the rule: strict comparisons in single precision; a missing value (or
// NaN) hits nothing.
AlarmHit AnalogAlarmHit(const ChannelAlarmRule &rule, float value);
// An on/off state (true = contact closed, log. 1); a limit whose Above flag is set is hit at log. 0.
AlarmHit BinaryAlarmHit(const ChannelAlarmRule &rule, bool closed);

// A channel of the opened file: its row of kanalys (number: the row's position, 1..16) with the
// alarm rules it gives.
struct OpenedChannel : ChannelRow {
    bool isCounter() const { return adcType == 6; }
    // The rule of its values: a counter's alarms never apply.
    ChannelAlarmRule analogRule() const;
    // The rule of its on/off states.
    ChannelAlarmRule binaryRule() const;
};

class OpenedFileModel {
public:
    // zazn_pars
    struct Header {
        int serialNumber = 0;     // VYROBNI_CISLO
        QString fileName;         // JMENO_SOUBORU
        TDateTime period = 0;     // PERIODA
        QString unitName;         // JMENO_JEDNOTKY
        int firmware = 0;         // TYP_JEDNOTKY
    };

    // Reads the first row of zazn_pars and the rows of kanalys (row n is channel n) through cursors
    // of its own; missing tables or rows leave the defaults.
    void readTables(Database &db);
    // Set by the loader from the file's unit type (2 has no alarms).
    void setUnitHasAlarms(bool has) { hasAlarms = has; }
    void clear();

    bool unitHasAlarms() const { return hasAlarms; }
    const Header &header() const { return head; }
    // Channel 1..16; any other number gives an empty channel.
    const OpenedChannel &channel(int number) const;

private:
    Header head;
    std::array<OpenedChannel, 17> channels{};   // entry 0: the empty channel
    bool hasAlarms = false;
};
