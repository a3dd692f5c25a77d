#pragma once
// One row of a channel table in the channel layout (kanalys: the channels of the opened
// measured-data file) with its typed fields, and the one reader of it. A null field reads as the
// default below; texts are as stored (trailing blanks kept).

#include <QString>
#include <limits>
#include <vector>

class Table;

struct ChannelRow {
    int number = 0;               // CISLO
    int adcType = 0;              // TYP_ADC: 1..4, 7, 8 analog, 5 on/off, 6 counter, 0 none
    bool measured = false;        // MERI SE
    bool binary = false;          // BINARNI
    bool graph = false;           // GRAF
    bool secondAxis = false;      // OSA2
    bool print = false;           // TISK
    int exponent = 0;             // EXPONENT
    int decimals = 0;             // DESTEC
    int shownDecimals = 0;        // POCET DES. MIST
    QString name;                 // POPIS KANALU
    QString unit;                 // JEDNOTKA
    QString onText;               // BIN_SEPNUT (empty: the default text)
    QString offText;              // BIN_ROZEPNUT
    int colour = 0;               // BARVA, Windows colour value
    double multiplier = 0;        // POZADOVANA2 (counters)
    bool filter = false;          // FILTR
    bool difference = false;      // DIFERENCE
    double alarmLimit[2] = {0, 0};          // ALARM 1, ALARM 2
    bool hasAlarmLimit[2] = {false, false}; // ALARM 1, ALARM 2 not null
    bool alarmAbove[2] = {false, false};    // SMER 1, SMER 2
    bool alarmActive[2] = {false, false};   // AKTIVNI 1, AKTIVNI 2
};

// The current row of t (a table in the channel layout; a missing field raises EDatabaseError). On
// an empty table every field reads as its default.
ChannelRow ReadChannelRow(Table &t);

// From the first row of t as the table shows it (its filter and range apply), at most maxRows rows
// in order; the cursor is left after the last row read.
std::vector<ChannelRow> ReadChannelRows(Table &t, int maxRows = std::numeric_limits<int>::max());
