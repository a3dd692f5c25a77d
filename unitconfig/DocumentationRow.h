#pragma once
// The unit documentation's content: the 16 input rows from the constants records of the fitted
// modules, and the values the document template prints.

#include "print/TemplateRenderer.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class KonstList;

// One row of the input table: "n:", the module type, the measuring range.
struct DocumentationRow {
    QString channel;
    QString type;
    QString description;

    bool operator==(const DocumentationRow &o) const
    {
        return channel == o.channel && type == o.type && description == o.description;
    }
};

// The user's answer for an input whose range the constants record does not give: a resistance
// input asks for the top of its range, a voltage input for its description. forAll: use it for
// every following input of the same kind without asking again.
struct RangeAnswer {
    bool accepted = false;
    int rangeTop = 1000;
    QString description;
    bool forAll = false;
};
// channel 1..16; resistance true for a resistance input, false for a voltage input.
using RangeQuestion = std::function<RangeAnswer(int channel, bool resistance)>;

namespace Documentation {
// Input codes of the constants records that the rows treat apart.
constexpr int ResistanceCode = 6;
constexpr int ResistanceCode2 = 126;
constexpr int VoltageCode = 16;
constexpr int RsInputCode = 15;     // a device on the unit's RS485 bus: the later channels are its

// The rows of channels 1..16 by the module information byte of each channel. After a channel
// whose record has the RS input code, every later row reads "---" and "Mapped as RS input".
std::array<DocumentationRow, 16> Rows(const KonstList &konsts, const std::array<uint8_t, 16> &moduleInfo,
                                      bool english, const RangeQuestion &ask);

// Everything the template prints. serial: the unit's serial number as stored (decimal text).
TemplateValues Values(int unitType, const QString &serial, int capacityKb, const QString &company, bool largeBox,
                      const QString &note, bool english, const std::array<DocumentationRow, 16> &rows);
} // namespace Documentation
