#pragma once
// About window: program line, product line, maker, version and the picture ("logo.bmp" beside
// the executable replaces the picture and hides the maker's line).

#include <QDialog>

class QLabel;
class QPushButton;

class TfAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfAbout(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;     // picture
    QLabel *Label1 = nullptr;     // "Program pro měřicí ústředny"
    QLabel *Label2 = nullptr;     // product line
    QLabel *Label3 = nullptr;     // maker's line
    QLabel *Version = nullptr;    // "Verze" + version of the build
    QPushButton *BitBtn1 = nullptr;

    // "Verze" + " " + the version of the build.
    static QString VersionText();
};
