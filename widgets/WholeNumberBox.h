#pragma once
// A whole-number field that keeps what the user types: text outside the range or not whole stays
// shown as typed until the field is left, and is then refused with a message naming the field and
// its range; the previous value stays. It never drops a keystroke to make the text fit. Cancelling
// the window drops the typed text quietly (HowFieldIsLeft); a step starts from the typed text.

#include <QSpinBox>

class WholeNumberBox : public QSpinBox {
    Q_OBJECT
public:
    explicit WholeNumberBox(QWidget *parent = nullptr);

    // The field's name in messages (else the accessible name, else the object name).
    void setFieldCaption(const QString &caption) { fieldCaption = caption; }
    QString caption() const;

    // Whether the text shown is not the value's own (the user has typed since).
    bool typedPending() const;
    // Takes the typed text as the value, or refuses it (message, previous value shown again, the
    // focus kept on the field with the text selected). Returns false when refused.
    bool commitTyped();

    // Commits every such field below the widget (e.g. a dialog before OK); false if one refused.
    static bool commitAll(QWidget *root);

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    StepEnabled stepEnabled() const override;

private:
    void showValue();
    // Takes the typed text, or shows the value again and gives the refusal; no message.
    bool takeTyped(QString *refusal);
    QString fieldCaption;
};
