#pragma once
// The clock dialog: sets the connected unit's clock to a chosen date and time, which erases the
// unit's measured data. The pickers follow the program's clock every second until the user
// touches one of them.

#include "core/Routines.h"
#include "widgets/TypedDateTimeEdit.h"

#include <QByteArray>
#include <QDialog>

class QPushButton;
class QTimer;
class TfKomunikace;

class TfDateTime : public QDialog {
    Q_OBJECT
public:
    explicit TfDateTime(TfKomunikace &komunikace, QWidget *parent = nullptr);

    TypedDateTimeEdit *MaskEdit1 = nullptr;   // "Čas"
    TypedDateTimeEdit *DateEdit1 = nullptr;   // "Datum"
    QPushButton *BitBtn1 = nullptr;   // "OK"
    QPushButton *BitBtn2 = nullptr;   // "Storno"
    QTimer *Timer1 = nullptr;         // 1000 ms while shown, until a picker is touched

    // The six BCD bytes s, m, h, d, mo, y % 100 of a moment; empty when the unit would not give
    // its year back.
    static QByteArray ClockBytes(TDateTime moment);

    // OK: a date the unit would not give back is refused; then question, rights, the clock
    // written, the memory erased and the unit restarted.
    // Raises ECommError ("Write RTC") when the unit does not acknowledge the clock; nothing is
    // erased then. The button's slot shows a failure in the error box.
    void Button1Click();

public slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopFollowing();
    TfKomunikace &k;
};
