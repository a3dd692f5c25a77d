#pragma once
// The start-up window: picture, program line, product line, maker's name and a status line
// that tells which start-up step runs.

#include <QWidget>

class QLabel;
class QPixmap;

// Loads "logo.bmp" beside the executable; false when it is missing, not a regular file or not a
// picture (silently: the windows then show their own picture).
bool LoadLogoPicture(QPixmap &picture);

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);

    // Shows the text in the status line; with repaint the window is painted at once.
    void setStatus(const QString &text, bool repaintNow = true);
    QString status() const;

    QLabel *Image1 = nullptr;       // picture
    QLabel *Label1 = nullptr;       // "Program pro měřicí ústředny"
    QLabel *Label2 = nullptr;       // product line
    QLabel *Label3 = nullptr;       // maker's name
    QLabel *StatusLabel = nullptr;  // status line

protected:
    void paintEvent(QPaintEvent *e) override;
};
