#pragma once
// The program's colour dialog. The toolkit's colour dialog reads its custom colours from its
// settings file ("QtProject.conf") when the first one is made and writes them when one goes; that
// file is checked first each time (CheckToolkitSettingsFile), as for the file dialogs, so a pipe
// there holds nothing up and a link to another account's file is never written through.

#include <QColorDialog>

class ColorDialog : public QColorDialog {
public:
    explicit ColorDialog(const QColor &initial, QWidget *parent = nullptr);
    ~ColorDialog() override;
};
