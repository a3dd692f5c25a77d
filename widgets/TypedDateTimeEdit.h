#pragma once
// A date, time or date-and-time field (by its display form) that reads what the user types as a
// whole: a date typed over the selected field, with or without leading zeros and with any
// separators, gives that date; nothing is taken while typing. When the field is left or Enter is
// pressed the typed text becomes the value, or it is refused with a message (not a date, or
// outside the field's range) and the previous value is shown again. Tab leaves the field;
// cancelling the window drops the typed text quietly (HowFieldIsLeft).

#include <QDateTimeEdit>

class TypedDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TypedDateTimeEdit(QWidget *parent = nullptr);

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
    // Takes the typed text, or shows the value again and gives the refusal; no message.
    bool takeTyped(QString *refusal);
    QString fieldCaption;
};
