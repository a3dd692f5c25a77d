#pragma once
// The zoom, clipboard and bitmap operations of a graph as the graph window uses them.

#include <QString>

class TxyGraph;

void GraphZoomX(TxyGraph &graph, double min, double max);
void GraphZoomBack(TxyGraph &graph);
void GraphSetZoomed(TxyGraph &graph, bool zoomed);
void GraphCopyToClipboard(TxyGraph &graph);
void GraphSaveToBitmapFile(TxyGraph &graph, const QString &fileName);
