#pragma once
// Data-aware controls: binds check boxes, edits and radio groups to the fields of a table's
// current row, and a row of navigator buttons to its cursor. A control shows its field when the
// row changes (refresh) and writes it when the user changes it: the table goes into edit state and
// stays there until the row is posted (before a move, or by the dialog). A value the field refuses
// (range, number format) is reported; a refused number stays in its edit as typed (TypedField),
// another control shows the field again.
//
// An edit on a text field shows the text without the blanks that pad it to its width, holds at
// most that width, and writes the text as shown.

#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QWidget;
class Table;

// What a number field takes: its name in messages, its kind and its range. A number kept in a
// 4-byte float (by the unit or its files) must also fit it and keep its typed digits, and shows the
// float's shortest digits.
struct NumberRule {
    enum Kind { Whole, Decimal, Float };
    QString caption;
    Kind kind = Decimal;
    double low = -1e300;
    double high = 1e300;
};

class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(Table &table, QObject *parent = nullptr);
    ~FieldBinder() override;

    Table &table() const { return t; }

    void bindCheckBox(QCheckBox *box, const QString &field);
    // A text field takes the text (number fields are bound by bindNumber).
    void bindEdit(QLineEdit *edit, const QString &field);
    // A number field under rule, a typed field (TypedField): shown with the shortest text that
    // reads back to the stored value (the program's decimal separator), all numbers of the row in
    // the exponent form when one of them needs it; a typed text is taken when
    // the field is left or Enter is pressed, or refused with a message naming the field and its
    // range (the stored value stays, the text stays as typed). A text that reads as the number
    // shown writes nothing; the number a row was first shown with, typed again after another,
    // brings back the value stored then. Cancelling the window drops a typed text quietly.
    void bindNumber(QLineEdit *edit, const QString &field, const NumberRule &rule);
    // Buttons of the group by id; values[id] is the field value of button id.
    void bindRadioGroup(QButtonGroup *group, const QString &field, const QVariantList &values);
    // First, prior, next, last (any may be null). A move posts a pending edit first.
    void bindNavigator(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, QAbstractButton *last);

    // Shows the current row in every control (no change is written back).
    void refresh();
    // Takes the typed text of every edit not yet taken (e.g. before OK pressed by its shortcut);
    // stops at the first refusal and gives false.
    bool commitEdits();
    // Posts the row when it is being edited; false (with the message shown) when the table refuses.
    bool post();
    // Called after the navigator moved the cursor (after refresh).
    std::function<void()> afterMove;
    // A further check of a number taken under its rule, against the other fields of the row
    // (typed is the text as typed); returns the refusal, empty when the value may be stored.
    std::function<QString(const QString &field, double value, const QString &typed)> checkNumber;

    // A fixed-width text without the blanks (and zero bytes) that fill it to its width.
    static QString unpadded(const QString &text);
    // The width of the text field `field` of t; 0 for other fields and missing ones.
    static int textWidth(const Table &t, const QString &field);
    // A field that shows a value but takes none: read-only, drawn on the window's colour and out
    // of the Tab chain.
    static void makeReadOnly(QLineEdit *edit);
    // A text that goes to the unit (names, units): characters the unit cannot store (it keeps
    // Windows-1250) are refused when the edit is left, naming them; the text stays as typed.
    static void keepStorableInUnit(QLineEdit *edit, const QString &caption);

private:
    class BoundNumber;
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        QButtonGroup *group = nullptr;
        QVariantList values;
        std::optional<NumberRule> rule;
        QPointer<BoundNumber> number;
    };
    void show(const Binding &b);
    // Whether a number of the current row needs the exponent form: the row's numbers then all
    // show in it (one notation in the dialog).
    bool rowNeedsExponentForm();
    // Takes a text edit's typed text into its field; false when refused (the field shown again).
    bool commitEdit(QLineEdit *edit);
    // Takes a number field's typed text into its field; false with the refusal, the text kept.
    bool takeNumber(const BoundNumber &number, QString *refusal);
    // Shows field again in the controls bound to it other than except.
    void showOthers(const QString &field, const QWidget *except);
    // Writes value into field, entering edit state; false when refused (with the refusal when
    // asked for, else shown).
    bool write(const QString &field, const QVariant &value, QString *refusal = nullptr);
    void move(int how);

    // Per row and number field, the value and text it was first shown with.
    struct FirstShown {
        QVariant value;
        QString text;
    };
    QHash<QPair<qint64, QString>, FirstShown> firstShown;

    Table &t;
    QList<Binding> bindings;
    bool loading = false;
    bool exponentForm = false;
};
