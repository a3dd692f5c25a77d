#pragma once
// A plain text field that holds one number or one date and time: it shows its value (the shortest
// text that reads back to it, with the program's decimal separator, or the date and time form)
// and reads what the user types when the field is left or Enter is pressed, never on the way. A
// text that reads is taken and valueTyped() tells the owner; any other text is refused with a
// message and the previous text is shown again. Leaving the field without typing takes nothing;
// cancelling the window drops the typed text quietly (HowFieldIsLeft).

#include <QLineEdit>

class TypedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Decimal, DateTime };

    explicit TypedLineEdit(QWidget *parent = nullptr);

    // The field's name in messages (else the accessible name, else the object name).
    void setFieldCaption(const QString &caption) { fieldCaption = caption; }
    QString caption() const;

    // A decimal number (with ',' or '.'), or a date and time in TypedDateTimeFormat() held as
    // days since 30 December 1899. Changing the kind keeps the value.
    void setKind(Kind kind);
    Kind kind() const { return fieldKind; }
    // Decimal fields only: refuse zero and negative numbers.
    void setPositiveOnly(bool on) { positiveOnly = on; }

    // Shows value in the field's form; the field holds no value after clearValue().
    void setValue(double value);
    void clearValue();
    double value() const { return held; }
    bool hasValue() const { return holding; }

    // The text shown for value in the field's form.
    QString textFor(double value) const;

    // Whether the text is not the one the field showed (the user has typed since).
    bool typedPending() const { return text() != shown; }
    // Takes the typed text, or refuses it (message, previous text shown again, the focus kept on
    // the field with the text selected); false when refused.
    bool commitTyped();
    // Commits every such field below the widget (e.g. a dialog before OK); false if one refused.
    static bool commitAll(QWidget *root);

signals:
    void valueTyped(double value);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showText(const QString &text);
    // Takes the typed text, or shows the previous text again and gives the refusal; no message.
    bool takeTyped(QString *refusal);

    QString fieldCaption;
    Kind fieldKind = Kind::Decimal;
    bool positiveOnly = false;
    double held = 0;
    bool holding = false;
    QString shown;
};
