#pragma once
// "Uložit bitmapu" of a graph: the save dialog in "Files"/"BitmapFolder" (default DataFolder), the
// chosen folder remembered there, the picture saved under the hourglass.

#include <QString>

class QWidget;
class TxyGraph;

enum class BitmapSuffix { AsChosen, ForceBmp };

// Nothing happens when the dialog is cancelled; a failed save raises the graph's error.
void SaveGraphBitmapAs(TxyGraph &graph, QWidget *parent, const QString &defaultName, BitmapSuffix suffix);
