/*
 * Makes a line edit read-only, focusable only by a click, with its base painted in the window's
 * colour in every colour group.
 */
#include "widgets/ReadOnlyField.h"

#include <QLineEdit>
#include <QPalette>

void MakeReadOnlyField(QLineEdit *edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette p = edit->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, p.color(g, QPalette::Window));
    edit->setPalette(p);
}
