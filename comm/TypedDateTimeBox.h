#pragma once
// A time or date field that keeps what the user types: the text stays as typed (no keystroke is
// dropped or moved into another section) until the field is left or Enter is pressed; it is then
// taken when it reads as a whole time or date of the display format (leading zeros optional:
// "7:05", "1.1.2026") within the field's range, else refused with a message naming the field and
// its range, the previous value staying.

#include <QDateTimeEdit>

class TypedDateTimeBox : public QDateTimeEdit {
    Q_OBJECT
public:
    // kind: QMetaType::QTime, QMetaType::QDate or QMetaType::QDateTime.
    explicit TypedDateTimeBox(QMetaType::Type kind, QWidget *parent = nullptr);

    // The field's name in messages (else the accessible name, else the object name).
    void setFieldCaption(const QString &caption) { fieldCaption = caption; }
    QString caption() const;

    // What text reads as, under the display format and the field's range; invalid when it does not.
    QDateTime readTyped(const QString &text) const;
    // Takes the typed text, or refuses it (message, previous value shown again); false when refused.
    bool commitTyped();
    // Commits every such field below the widget (e.g. a dialog before OK); false if one refused.
    static bool commitAll(QWidget *root);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool typedPending() const;

    QMetaType::Type kind;
    QString fieldCaption;
};
