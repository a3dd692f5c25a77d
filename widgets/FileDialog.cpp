#include "widgets/FileDialog.h"

#include "core/SettingsSync.h"

namespace {

// Checks the toolkit's settings file before the dialog's base reads it.
QWidget *checkedFirst(QWidget *parent)
{
    CheckToolkitSettingsFile();
    return parent;
}

} // namespace

FileDialog::FileDialog(QWidget *parent, const QString &caption, const QString &directory, const QString &filter)
    : QFileDialog(checkedFirst(parent), caption, directory, filter)
{
}

FileDialog::~FileDialog()
{
    CheckToolkitSettingsFile();   // before the base writes the file
}
