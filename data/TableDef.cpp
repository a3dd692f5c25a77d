/*
 * Returns the position of the field whose name matches ignoring case, or -1.
 */
#include "data/TableDef.h"

int TableDef::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
