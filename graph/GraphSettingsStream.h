#pragma once
// The look of a graph (appearance, margins, the three axes and the legend; never its data) as one
// stream of items. The memory variant copies settings between graphs and ends with a 4-byte
// extension length; the file variant ("graph.gtp") carries three arrays of the graph window after
// the text "zacatek".
//
// Loading keeps the graph's Plotting and gives it back in every case, frees the series, resets the
// defaults and applies the items through the property setters in stream order. A failure leaves
// the defaults plus every value read before it and raises EItemStreamError ("Not a valid graph
// file", "Wrong Graph version" or one of the item stream's texts); file errors raise EKxError.

#include <QString>
#include <QtGlobal>
#include <vector>

class QIODevice;
class TxyGraph;

namespace GraphSettingsStream {
// Header text of the stream: "xygg", the major version digit "0", then the rest (not examined).
inline const char *const Header = "xygg03.01";
// Text between the sections and the arrays of the file variant.
inline const char *const FileMarker = "zacatek";
// Settings files longer than this are refused before they are read.
constexpr qint64 MaxFileSize = qint64(1) << 20;

// Bounds applied to values read from a stream.
constexpr int MinFontPoints = 1;
constexpr int MaxFontPoints = 400;
constexpr int MaxMargin = 2000;        // margins, tick length, legend box inner margins
constexpr int MaxOffset = 1000;        // title and label offsets, either side
constexpr int MaxLegendExtent = 10000; // legend position and size
constexpr int MaxLabelDecimals = 20;
constexpr int MaxPrintScalePct = 1000;
} // namespace GraphSettingsStream

// Memory variant at the stream's position. The flag is accepted for the callers' sake and has no
// effect.
void SaveSettingsToStream(const TxyGraph &graph, QIODevice &stream, bool flag = true);
// Reads the memory variant at the stream's position; the stream is left after the extension.
void LoadSettingsFromStream(TxyGraph &graph, QIODevice &stream);
// Copies the stored settings of source into target through the memory variant.
void AssignGraphSettings(TxyGraph &target, const TxyGraph &source);

// The file variant: the sections, "zacatek", then every element of ints1, of bools and of ints2.
// Written through a temporary file and a rename, so a failed write leaves the old file whole.
void SaveSettingsToFile(const TxyGraph &graph, const QString &fileName, const std::vector<int> &ints1,
                        const std::vector<int> &ints2, const std::vector<bool> &bools);
// Reads a settings file, filling each array with as many elements as it has (ints1, bools, ints2 in
// file order). A file shorter than the arrays fails with "Stream read error" after the settings
// have been applied.
void LoadSettingsFromFile(TxyGraph &graph, const QString &fileName, std::vector<int> &ints1,
                          std::vector<int> &ints2, std::vector<bool> &bools);
