#pragma once
// The live display's series colours, kept per unit in "graph.gtr" (section "Colors", keys "1" to
// "16", the colour numbers as integers) in the unit's folder below the data folder.

#include "graph/GraphSurface.h"

#include <QString>
#include <array>
#include <cstdint>

using TChannelColours = std::array<TColor, 16>;

// Blue, lime, red, aqua, fuchsia, yellow, silver, green, purple, navy, olive, maroon, grey, black,
// teal, grey (colour numbers BBGGRR).
extern const TChannelColours DefaultChannelColours;

// The file "graph.gtr" of a unit: dataFolder + UnitFolderName(name, serial) + "/graph.gtr".
QString DisplayColoursFile(const QString &dataFolder, const QString &unitName, int32_t serialNumber);
// The 16 colours of the file; a missing file, a missing key or a value that is not a colour number
// (a decimal, "$" or "0x" hexadecimal integer 0 to 0xFFFFFF) gives the default. A file name that
// is not a regular file is not opened: the defaults, and *refusal gets the Czech text naming it.
TChannelColours ReadDisplayColours(const QString &fileName, QString *refusal = nullptr);
// Writes the 16 colours (the folder made first) through a temporary file and a rename, so a
// failure keeps the old file; false when the file could not be written.
bool WriteDisplayColours(const QString &fileName, const TChannelColours &colours);
