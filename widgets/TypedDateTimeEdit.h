#pragma once
// A date, time or date-and-time field (by its display form) that reads what the user types as a
// whole: a date typed over the selected field, with or without leading zeros and with any
// separators, gives that date; nothing is taken while typing. When the field is left or Enter is
// pressed the typed text becomes the value, or it is refused with a message (not a date, or
// outside the field's range) and stays as typed (TypedField). Tab leaves the field.

#include "widgets/TypedField.h"

#include <QDateTimeEdit>

class TypedDateTimeEdit : public QDateTimeEdit, public TypedField {
    Q_OBJECT
public:
    explicit TypedDateTimeEdit(QWidget *parent = nullptr);

    // The field's name in messages (else the accessible name, else the object name).
    void setFieldCaption(const QString &caption) { fieldCaption = caption; }

    QLineEdit *editor() const override { return lineEdit(); }
    QString caption() const override;
    bool pending() const override;
    QString shownText() const override;
    bool take(QString *refusal) override;
    void showValue() override;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QString fieldCaption;
};
