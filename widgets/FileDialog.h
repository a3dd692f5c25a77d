#pragma once
// The program's file dialog. The toolkit's dialog reads its settings file ("QtProject.conf") when it
// is made and writes it when it goes; that file is checked first each time
// (CheckToolkitSettingsFile), so a pipe put there while the program runs holds nothing up and a
// link to a device is never written through.
//
// It opens over its owner's window like every dialog; an owner that is not on the screen (the
// communication window before it was first shown) gives way to the program's active window, else
// to its first window shown.

#include <QFileDialog>

class FileDialog : public QFileDialog {
public:
    explicit FileDialog(QWidget *parent = nullptr, const QString &caption = QString(),
                        const QString &directory = QString(), const QString &filter = QString());
    ~FileDialog() override;

protected:
    void showEvent(QShowEvent *event) override;
};
