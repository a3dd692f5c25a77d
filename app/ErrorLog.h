#pragma once
// Error-log window: shows and clears "ErrorLog.txt" in the data folder, where the automatic
// download writes one line per result.

#include <QDialog>
#include <QRect>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// DataDir + "ErrorLog.txt".
QString ErrorLogFilePath();

class TfErrLog : public QDialog {
    Q_OBJECT
public:
    explicit TfErrLog(QWidget *parent = nullptr);
    ~TfErrLog() override;

    // The log file shown (ErrorLogFilePath() unless set otherwise).
    QString logPath;

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button2 = nullptr;   // "&Smazat"
    QPushButton *Button1 = nullptr;   // "&Zavřít"

    // Reads the file into the memo; a missing file shows an empty log.
    void LoadLog();
    void Button2Click();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The client rectangle when last hidden: shown again there (the window manager would put a
    // window shown again soon a title bar lower).
    QRect keptPlace;
};

// The single error-log window (nullptr until first shown).
extern TfErrLog *fErrLog;
// Creates the window when missing, hides and shows it again so that it reads the file anew.
void ShowErrorLogWindow(QWidget *parent = nullptr);
