#pragma once
// A plain line edit made a typed field by whoever binds it to a value (a table field, a record):
// the binder says what is pending, takes the text and shows the value; leaving the edit and Enter
// in it go the way of every typed field (TypedField). The object lives as a child of the edit; the
// edit's focus-out reaches the edit through it (event filters installed on the edit before it do
// not see one).

#include "widgets/TypedField.h"

#include <QObject>

class QLineEdit;

class LineEditField : public QObject, public TypedField {
public:
    LineEditField(QLineEdit *edit, const QString &caption);

    QLineEdit *editor() const override { return edit; }
    QString caption() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edit;
    QString givenCaption;
};
