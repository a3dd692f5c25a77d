#pragma once
// What the fields that keep typed text share: the name they give in their messages and the commit
// of every such field of a dialog before its OK.

#include <QString>
#include <QWidget>

// The caption given to the field, else its accessible name, else its object name.
QString FieldCaption(const QWidget *field, const QString &given);

// Commits the typed text of every Field below root (those holding typed text only); false if one
// refused it. Field has typedPending() and commitTyped().
template <class Field>
bool CommitTypedFields(QWidget *root)
{
    bool all = true;
    for (Field *field : root->findChildren<Field *>())
        if (field->typedPending() && !field->commitTyped())
            all = false;
    return all;
}
