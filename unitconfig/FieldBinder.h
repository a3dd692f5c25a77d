#pragma once
// Data-aware controls: binds check boxes, edits and radio groups to the fields of a table's
// current row, and a row of navigator buttons to its cursor. A control shows its field when the
// row changes (refresh) and writes it when the user changes it: the table goes into edit state and
// stays there until the row is posted (before a move, or by the dialog). A value the field refuses
// (range, number format) is reported and the control shows the field again.
//
// An edit on a text field shows the text without the blanks that pad it to its width, holds at
// most that width, and writes the text as shown.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QWidget;
class Table;

class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(Table &table, QObject *parent = nullptr);

    Table &table() const { return t; }

    void bindCheckBox(QCheckBox *box, const QString &field);
    // Text fields take the text; number fields a number (decimal point or comma). format, when
    // given, formats the number shown ("0.####": at most four decimals).
    void bindEdit(QLineEdit *edit, const QString &field, const QString &format = QString());
    // Buttons of the group by id; values[id] is the field value of button id.
    void bindRadioGroup(QButtonGroup *group, const QString &field, const QVariantList &values);
    // First, prior, next, last (any may be null). A move posts a pending edit first.
    void bindNavigator(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, QAbstractButton *last);

    // Shows the current row in every control (no change is written back).
    void refresh();
    // Posts the row when it is being edited; false (with the message shown) when the table refuses.
    bool post();
    // Called after the navigator moved the cursor (after refresh).
    std::function<void()> afterMove;

    // A fixed-width text without the blanks (and zero bytes) that fill it to its width.
    static QString unpadded(const QString &text);
    // The width of the text field `field` of t; 0 for other fields and missing ones.
    static int textWidth(const Table &t, const QString &field);
    // A field that shows a value but takes none: read-only, and drawn on the window's colour.
    static void makeReadOnly(QLineEdit *edit);

    // Formats a number as a display format "0.###…" does: at most as many decimals as '#'s,
    // trailing zeros dropped.
    static QString formatNumber(double value, const QString &format);

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        QString format;
        QButtonGroup *group = nullptr;
        QVariantList values;
    };
    void show(const Binding &b);
    // Writes value into field, entering edit state; false when refused.
    bool write(const QString &field, const QVariant &value);
    void move(int how);

    Table &t;
    QList<Binding> bindings;
    bool loading = false;
};
