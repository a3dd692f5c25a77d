/*
 * Builds the sixteen-row input table for the unit documentation and the values the template prints
 * from it. Rows walks channels 1..16 in order and finds each channel's constants record by its
 * module information byte. For a resistance or voltage input it asks the caller through the
 * RangeQuestion callback, and it carries state from channel to channel: reused answers and the
 * point after which channels are mapped to the RS input. Values only reads the finished array, so
 * Rows runs first; it adds a three-column header and the unit's model, serial, capacity, company,
 * box and note.
 */
#include "unitconfig/DocumentationRow.h"

#include "core/AppEnv.h"
#include "unitconfig/KXInfo.h"
#include "unitconfig/KonstList.h"

namespace {

// Drops trailing spaces only. QString::trimmed would also strip leading text and other whitespace.
// For example, "0 ... 100   " becomes "0 ... 100", and text made only of spaces gives an empty
// string.
QString trimmedRight(const QString &text)
{
    int n = int(text.size());
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return text.left(n);
}

} // namespace

namespace Documentation {

std::array<DocumentationRow, 16> Rows(const KonstList &konsts, const std::array<uint8_t, 16> &moduleInfo,
                                      bool english, const RangeQuestion &ask)
{
    std::array<DocumentationRow, 16> rows;
    // Carried across channels. rsMapped turns every later channel into a mapped row. The Kept
    // flags reuse an answer given "for all" without asking again. resistanceTop falls back to
    // 1000.
    bool rsMapped = false;
    bool resistanceKept = false, voltageKept = false;
    int resistanceTop = 1000;
    QString voltageText;
    // Passed to Zaruka to pick the record's text: 2 for English, 1 otherwise.
    const int language = english ? 2 : 1;
    for (int n = 1; n <= 16; ++n) {
        DocumentationRow &row = rows[size_t(n - 1)];
        row.channel = QString::number(n) + QLatin1Char(':');
        if (rsMapped) {
            row.type = QStringLiteral("---");
            row.description = english ? FixedText("Mapped as RS input")
                                      : FixedText("Mapped as RS input /mapován jako RS vstup");
            continue;
        }
        const KonstRecord *record = konsts.FindKonstByInput(moduleInfo[size_t(n - 1)]);
        // When no record matches the module byte, the row shows "---" and its description stays
        // empty.
        if (!record) {
            row.type = QStringLiteral("---");
            continue;
        }
        row.type = ModuleTypeText(record->Typ()).trimmed();
        const int code = record->KodVstupu();
        // Both resistance codes share one answer. If channel 3 is accepted with top 500 and
        // forAll, a resistance input on channel 7 prints "0 ... 500  [ohm]" without asking.
        // Without forAll, channel 7 is asked again. A cancel prints 1000 and asks again at the
        // next resistance channel.
        if (code == ResistanceCode || code == ResistanceCode2) {
            if (!resistanceKept) {
                // With no callback, the default RangeAnswer is not accepted, so the range stays at
                // 1000 and nothing is kept.
                const RangeAnswer a = ask ? ask(n, true) : RangeAnswer{};
                resistanceTop = a.accepted ? a.rangeTop : 1000;
                resistanceKept = a.accepted && a.forAll;
            }
            row.description = QStringLiteral("0 ... %1  [ohm]").arg(resistanceTop);
        } else if (code == VoltageCode) {
            if (!voltageKept) {
                const RangeAnswer a = ask ? ask(n, false) : RangeAnswer{};
                // A rejected question prints the fixed "0 ... 1  [V]" text for this channel only.
                voltageText = a.accepted ? a.description : QStringLiteral("0 ... 1  [V]");
                voltageKept = a.accepted && a.forAll;
            }
            row.description = voltageText;
        } else {
            row.description = trimmedRight(record->Zaruka(language));
        }
        // Set after the description, so the RS-input channel keeps its own row and only the
        // channels after it read as mapped.
        if (code == RsInputCode)
            rsMapped = true;
    }
    return rows;
}

TemplateValues Values(int unitType, const QString &serial, int capacityKb, const QString &company, bool largeBox,
                      const QString &note, bool english, const std::array<DocumentationRow, 16> &rows)
{
    TemplateValues v;
    v.Logger = KXInfoText::ModelText(unitType);
    v.Serial = serial;
    v.Capacity = QString::number(capacityKb) + QStringLiteral(" kB");
    v.Company = company;
    v.Dimensions = largeBox ? QStringLiteral("250 x 320 x 110 mm") : QStringLiteral("220 x 180 x 90 mm");
    v.Note = note;
    // Cell(column, row). Row 0 holds the header, and columns 0..2 are channel, type and
    // description.
    v.Cell(0, 0) = english ? FixedText("Channel") : FixedText("Channel|Kanál");
    v.Cell(1, 0) = english ? FixedText("Type") : FixedText("Type|Typ");
    v.Cell(2, 0) = english ? FixedText("Description") : FixedText("Description|Popis");
    // Table row r holds channel r, so the cells span rows 1..16 under the header.
    for (int r = 1; r <= 16; ++r) {
        const DocumentationRow &row = rows[size_t(r - 1)];
        v.Cell(0, r) = row.channel;
        v.Cell(1, r) = row.type;
        v.Cell(2, r) = row.description;
    }
    return v;
}

} // namespace Documentation
