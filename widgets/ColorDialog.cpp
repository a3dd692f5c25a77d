#include "widgets/ColorDialog.h"

#include "core/SettingsSync.h"

namespace {

// Checks the toolkit's settings file before the dialog's base reads it.
QWidget *checkedFirst(QWidget *parent)
{
    CheckToolkitSettingsFile();
    return parent;
}

} // namespace

ColorDialog::ColorDialog(const QColor &initial, QWidget *parent)
    : QColorDialog(initial, checkedFirst(parent))
{
    setOption(QColorDialog::DontUseNativeDialog, true);
}

ColorDialog::~ColorDialog()
{
    CheckToolkitSettingsFile();   // before the base writes the file
}
