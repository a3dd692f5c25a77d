#pragma once
// What the communication window and the loading window share: a small always-on-top window with a
// status text, a percentage gauge and a Stop button (hidden unless a caller shows it). Showing it
// centres it, clears the stop flag and greys the main window's commands; hiding gives them back.
// Esc and the close box do not close it.

#include <QDialog>

class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

class TWorkWindow : public QDialog {
    Q_OBJECT
public:
    QLabel *Label1 = nullptr;            // status text
    QPushButton *BitBtn1 = nullptr;      // "&Zastavit"
    bool StopRequested = false;          // set by BitBtn1, cleared when the window is shown

    // Greys the main window's commands unless this window already did.
    void DisableMainControls();

public slots:
    void BitBtn1Click();
    void reject() override;
    void setVisible(bool visible) override;

protected:
    // gaugeName: the object name of the gauge; the window is at least minimumWidth wide.
    TWorkWindow(const QString &objectName, const QString &gaugeName, int minimumWidth, QWidget *parent);
    ~TWorkWindow() override;

    // Rows of the window's own between the gauge and the Stop button.
    void addBelowGauge(QLayout *rows);
    // Called when a hidden window is about to show, and after it was hidden.
    virtual void showing() {}
    virtual void hidden() {}

    void closeEvent(QCloseEvent *event) override;

    QProgressBar *Gauge = nullptr;

private:
    QVBoxLayout *body = nullptr;
    bool controlsGreyed = false;
};
