#pragma once
// Two typed fields that hold a range (a minimum and a maximum): the minimum has to be below the
// maximum. The pair is checked as a pair: once both fields have been typed since they were shown,
// leaving either refuses a value out of order; otherwise the dialog's OK checks it (check()). A
// range typed in any order (the new minimum above the old maximum first) is taken whole.

#include <QObject>

class TypedLineEdit;

class TypedRange : public QObject {
    Q_OBJECT
public:
    TypedRange(TypedLineEdit *minimum, TypedLineEdit *maximum, QObject *parent = nullptr);

    // Whether the fields' values are in order (also when neither holds a value).
    bool inOrder() const;
    // For the dialog's OK: true when the fields are disabled or in order; else the message naming
    // both fields, the focus on the minimum with its text selected.
    bool check();
    // "Hodnota „Minimum“ musí být menší než hodnota „Maximum“!"
    QString refusal() const;

signals:
    // A value typed into either field left the pair in order.
    void rangeTyped(double minimum, double maximum);

private:
    TypedLineEdit *min;
    TypedLineEdit *max;
};
