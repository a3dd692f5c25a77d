#pragma once
// The loading window: progress of long local work (loading a data file, building tables and
// graphs, exports) with an optional Stop button. While shown, the main window's commands are greyed.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfNacitani : public QDialog {
    Q_OBJECT
public:
    explicit TfNacitani(QWidget *parent = nullptr);
    ~TfNacitani() override;

    QLabel *Label1 = nullptr;            // status text
    QProgressBar *progressbar1 = nullptr;
    QPushButton *BitBtn1 = nullptr;      // "&Zastavit", hidden unless a caller shows it

    bool StopRequested = false;          // set by BitBtn1, cleared when the window is shown

    // Gauge := percent (clamped to 0..100); processes pending events so the window repaints and
    // the Stop button can be pressed.
    void SetProgress(int percent);
    // Raises EUserInterrupt("Proces přerušen uživatelem!") when Stop was pressed.
    void CheckStop() const;

public slots:
    void BitBtn1Click();
    void reject() override;              // Esc does not close the window
    // Showing clears the stop flag and greys the main window's commands; hiding (also when the
    // window is hidden already) gives them back.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool controlsGreyed = false;
};

// The single instance (nullptr until CreateNacitani).
extern TfNacitani *fNacitani;

// Start-up ("Loading fNacitani") and shut-down of the single instance.
TfNacitani *CreateNacitani();
void FreeNacitani();
