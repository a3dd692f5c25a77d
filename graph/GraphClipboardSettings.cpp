#include "graph/GraphClipboard.h"

#include <QIODevice>

void WriteClipboardSettings(const TxyGraph &, QIODevice &)
{
    // Filled by the settings stream's memory variant once it is part of the graph library.
}
