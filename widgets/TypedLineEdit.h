#pragma once
// A plain text field that holds one number or one date and time: it shows its value (the shortest
// text that reads back to it, with the program's decimal separator, or the date and time form)
// and reads what the user types when the field is left or Enter is pressed, never on the way. A
// text that reads is taken and valueTyped() tells the owner; any other text is refused with a
// message and stays as typed (TypedField). Leaving the field without typing takes nothing.

#include "widgets/TypedField.h"

#include <QLineEdit>
#include <QList>
#include <functional>
#include <optional>

class TypedLineEdit : public QLineEdit, public TypedField {
    Q_OBJECT
public:
    enum class Kind { Decimal, DateTime };

    explicit TypedLineEdit(QWidget *parent = nullptr);

    // The field's name in messages (else the accessible name, else the object name).
    void setFieldCaption(const QString &caption) { fieldCaption = caption; }

    // A decimal number (with ',' or '.'), or a date and time in TypedDateTimeFormat() held as
    // days since 30 December 1899. Changing the kind keeps the value.
    void setKind(Kind kind);
    Kind kind() const { return fieldKind; }
    // Decimal fields only: refuse zero and negative numbers.
    void setPositiveOnly(bool on) { positiveOnly = on; }
    // A further rule of the owner: the refusal for a value read from the text, empty when it is taken.
    void setValueCheck(std::function<QString(double)> check) { valueCheck = std::move(check); }

    // Shows value in the field's form; the field holds no value after clearValue().
    void setValue(double value);
    void clearValue();
    double value() const { return held; }
    bool hasValue() const { return holding; }
    // Whether the value was typed (taken from the user's text) rather than set by the program.
    bool typedByUser() const { return userTyped; }

    // The text shown for value in the field's form.
    QString textFor(double value) const;
    // Decimal fields: show the value in the exponent form whatever its magnitude.
    void setExponentForm(bool on);
    // Fields shown together take one notation: the exponent form for all when one of their values
    // needs it ("8,8E+12" beside "1,0E+20", not "8800000000000"); each keeps it as its values change.
    static void shareOneNotation(const QList<TypedLineEdit *> &fields);

    QLineEdit *editor() const override { return const_cast<TypedLineEdit *>(this); }
    QString caption() const override;
    bool pending() const override;
    QString shownText() const override { return shown; }
    bool take(QString *refusal) override;
    void showValue() override { showText(shown); }

signals:
    void valueTyped(double value);
    // The field shows its value (set, typed or cleared).
    void valueShown();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showText(const QString &text);
    // The value text reads as in the field's kind, none when it reads as none.
    std::optional<double> read(const QString &text) const;

    QString fieldCaption;
    Kind fieldKind = Kind::Decimal;
    bool positiveOnly = false;
    bool exponentForm = false;
    std::function<QString(double)> valueCheck;
    double held = 0;
    bool holding = false;
    bool userTyped = false;
    QString shown;
};
