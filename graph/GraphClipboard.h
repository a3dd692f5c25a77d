#pragma once
// The clipboard's private format of a graph: the memory variant of its settings stream (the look,
// never the data). Nothing in the program reads it back.

// MIME type of the private format, after its registered name "Internal xyGraph Format".
inline const char *const GraphClipboardMimeType = "application/x-qt-windows-mime;value=\"Internal xyGraph Format\"";
