#include "comm/TypedFields.h"

QString FieldCaption(const QWidget *field, const QString &given)
{
    if (!given.isEmpty())
        return given;
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    return field->objectName();
}
