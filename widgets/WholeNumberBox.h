#pragma once
// A whole-number field that keeps what the user types: text outside the range or not whole stays
// shown as typed until the field is left, and is then refused with a message naming the field and
// its range, the text staying as typed (TypedField); the value stays. It never drops a keystroke to
// make the text fit. A step starts from the typed text.

#include "widgets/TypedField.h"

#include <QSpinBox>

class WholeNumberBox : public QSpinBox, public TypedField {
    Q_OBJECT
public:
    explicit WholeNumberBox(QWidget *parent = nullptr);

    // The field's name in messages (else the accessible name, else the object name).
    void setFieldCaption(const QString &caption) { fieldCaption = caption; }

    QLineEdit *editor() const override { return lineEdit(); }
    QString caption() const override;
    bool pending() const override;
    QString shownText() const override;
    bool take(QString *refusal) override;
    void showValue() override;

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    StepEnabled stepEnabled() const override;

private:
    QString fieldCaption;
};
