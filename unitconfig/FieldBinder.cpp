/*
 * Binds widgets to the fields of a table's current row. Each Binding records a widget or radio
 * group, its field, the radio values and, for numbers, a rule and a BoundNumber. show copies a
 * field into its control. write puts the table into edit state and sets the field. The loading
 * flag, set by refresh and showOthers, keeps the change handlers from writing back what show just
 * put on screen. Number edits commit through BoundNumber into takeNumber. firstShown remembers,
 * per row bookmark and field, the first value shown so that retyping it restores that stored
 * value. exponentForm holds the row's shared notation.
 */
#include "unitconfig/FieldBinder.h"

#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/TypedNumber.h"
#include "widgets/LineEditField.h"
#include "widgets/ReadOnlyField.h"
#include "data/Table.h"
#include "data/TableDef.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <cmath>

// A number edit as a typed field: pending while its text does not read as the number the binder
// showed.
class FieldBinder::BoundNumber : public LineEditField {
public:
    BoundNumber(FieldBinder &b, QLineEdit *edit, const QString &name, const NumberRule &r)
        : LineEditField(edit, r.caption), binder(b), field(name), rule(r)
    {
    }
    // Not pending when the edit is read-only, when its text is identical to what was shown, or
    // when it reads as the same number in another form.
    bool pending() const override
    {
        const QString text = editor()->text();
        return !editor()->isReadOnly() && text != shown && !SameTypedNumber(text, shown, rule.kind == NumberRule::Float);
    }
    QString shownText() const override { return shown; }
    bool take(QString *refusal) override { return binder.takeNumber(*this, refusal); }
    // Showing the value goes through the binder, which reshows every control bound to the field.
    void showValue() override { binder.showOthers(field, nullptr); }

    FieldBinder &binder;
    const QString field;
    const NumberRule rule;
    QString shown;   // the text the binder put in the edit
};

namespace {

// A text of the unit as a typed field: pending while it holds characters the unit cannot store;
// its value is the last text without them.
class UnitTextField : public LineEditField {
public:
    // kept starts as the edit's current text.
    UnitTextField(QLineEdit *edit, const QString &caption) : LineEditField(edit, caption), kept(edit->text())
    {
        // kept follows the typing only while the text is fully storable. After an unstorable
        // character it holds the last text without one.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (CharsWithoutCp1250(text).isEmpty())
                kept = text;
        });
    }
    bool pending() const override { return !editor()->isReadOnly() && !CharsWithoutCp1250(editor()->text()).isEmpty(); }
    QString shownText() const override { return kept; }
    // Refuses every time, naming the typed characters outside Windows-1250, and leaves the text as
    // typed.
    bool take(QString *refusal) override
    {
        const QString typed = editor()->text();
        *refusal = Res("Hodnotu '%1' nelze použít: pole „%2“ nepřijímá znaky %3, které ústředna neuloží.")
                       .arg(typed, caption(), CharsWithoutCp1250(typed));
        return false;
    }
    void showValue() override { editor()->setText(kept); }

private:
    QString kept;
};

} // namespace

void FieldBinder::keepStorableInUnit(QLineEdit *edit, const QString &caption)
{
    new UnitTextField(edit, caption);
}

FieldBinder::FieldBinder(Table &table, QObject *parent) : QObject(parent), t(table)
{
}

FieldBinder::~FieldBinder()
{
    // The edits may outlive the binder (a dialog deletes its children in order): their leaving no
    // longer reaches it.
    for (const Binding &b : bindings)
        delete b.number.data();
}

// Strips both blanks and zero bytes from the end only. For example, "ABC  " followed by two zero
// bytes becomes "ABC".
QString FieldBinder::unpadded(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && (text[n - 1] == QLatin1Char(' ') || text[n - 1] == QChar(0)))
        --n;
    return text.left(n);
}

int FieldBinder::textWidth(const Table &t, const QString &field)
{
    const TableDef &def = t.def();
    const int i = def.fieldIndex(field);
    // An unknown field gives index -1, and a non-string field also gives 0, so no length limit is
    // set.
    if (i < 0 || def.fields[i].type != FieldType::String)
        return 0;
    return def.fields[i].size;
}

void FieldBinder::makeReadOnly(QLineEdit *edit)
{
    MakeReadOnlyField(edit);
}

void FieldBinder::bindCheckBox(QCheckBox *box, const QString &field)
{
    bindings.append({box, field, nullptr, {}, std::nullopt, nullptr});
    connect(box, &QCheckBox::toggled, this, [this, box, field](bool on) {
        // While loading, the toggle comes from show and must not be written back.
        if (loading)
            return;
        // A refused write puts the box back to the table's value by reshowing every binding of it.
        if (!write(field, on)) {
            for (const Binding &b : bindings)
                if (b.widget == box)
                    show(b);
        }
    });
}

void FieldBinder::bindEdit(QLineEdit *edit, const QString &field)
{
    bindings.append({edit, field, nullptr, {}, std::nullopt, nullptr});
    if (const int width = textWidth(t, field); width > 0)
        edit->setMaxLength(width);
    // Typed text reaches the field only when editing finishes, such as on leaving the field or
    // pressing Enter.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { commitEdit(edit); });
    // Other controls showing the same field (a read-only summary) follow the typing.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString &text) {
        // Only read-only edits of the same field follow the typing; other editable edits keep
        // their own text.
        for (const Binding &b : bindings)
            if (b.field == field && b.widget != edit)
                if (auto *other = qobject_cast<QLineEdit *>(b.widget.data()); other && other->isReadOnly())
                    other->setText(text);
    });
}

void FieldBinder::bindNumber(QLineEdit *edit, const QString &field, const NumberRule &rule)
{
    // No signal is connected here: the BoundNumber commits through LineEditField, which calls take
    // and then takeNumber.
    bindings.append({edit, field, nullptr, {}, rule, new BoundNumber(*this, edit, field, rule)});
}

bool FieldBinder::commitEdits()
{
    // Walks a copy of the list and stops at the first refusal.
    for (const Binding &b : QList<Binding>(bindings)) {
        if (b.number) {
            if (!b.number->commit())
                return false;
        } else if (auto *edit = qobject_cast<QLineEdit *>(b.widget.data())) {
            // A typed field on a plain edit, such as one from keepStorableInUnit, must commit
            // before its text is written.
            if (TypedField *field = TypedField::of(edit); field && !field->commit())
                return false;
            if (!commitEdit(edit))
                return false;
        }
    }
    return true;
}

bool FieldBinder::takeNumber(const BoundNumber &number, QString *refusal)
{
    const QString typed = number.editor()->text();
    const NumberRule &rule = number.rule;
    QVariant value;
    if (rule.kind == NumberRule::Whole) {
        // Whole numbers take their range as qint64, and Float also requires the value to fit a
        // 4-byte float. On refusal, value stays invalid.
        if (const auto v = TakeTypedWhole(typed, rule.caption, qint64(rule.low), qint64(rule.high), refusal))
            value = qlonglong(*v);
    } else if (const auto v = TakeTypedDecimal(typed, rule.caption, rule.low, rule.high,
                                               rule.kind == NumberRule::Float, refusal)) {
        value = *v;
    }
    if (!value.isValid())
        return false;
    // The number the row was first shown with, typed again in any form after other values: the
    // value stored then goes back, as it was (not the number as typed, which may differ from it
    // beyond the digits shown).
    const auto first = firstShown.constFind({t.bookmark(), number.field});
    // Keyed by the row's bookmark and field. The entry is made only the first time show displays
    // that row's field.
    const bool asFirstShown = first != firstShown.cend()
                             && SameTypedNumber(typed, first->text, rule.kind == NumberRule::Float);
    if (asFirstShown)
        value = first->value;
    try {
        // The row check is skipped when the first-shown value is restored. An exception from the
        // check becomes the refusal.
        if (checkNumber && !asFirstShown)
            *refusal = checkNumber(number.field, value.toDouble(), typed.trimmed());
    } catch (const std::exception &e) {
        *refusal = ExceptionText(e);
    }
    if (!refusal->isEmpty() || !write(number.field, value, refusal))
        return false;
    // Shown as stored (the program's decimal separator), here and in the other controls of the field.
    showOthers(number.field, nullptr);
    return true;
}

bool FieldBinder::commitEdit(QLineEdit *edit)
{
    // Nothing is taken during loading, from an unmodified edit, or from a read-only one.
    if (loading || !edit->isModified() || edit->isReadOnly())
        return true;
    // A text its typed field refuses stays as typed, not stored.
    if (TypedField *field = TypedField::of(edit); field && field->pending())
        return false;
    // Cleared before writing so that a second editingFinished for the same text does not write
    // again.
    edit->setModified(false);
    const Binding *binding = nullptr;
    // If an edit were bound twice, the last binding found would be used.
    for (const Binding &b : bindings)
        if (b.widget == edit)
            binding = &b;
    if (!binding)
        return true;
    const QString field = binding->field;
    // write has already shown the refusal. refresh puts back the stored values, including this
    // edit's.
    if (!write(field, edit->text())) {
        refresh();
        return false;
    }
    // The edit just committed is skipped so that its text and cursor stay as typed.
    showOthers(field, edit);
    return true;
}

void FieldBinder::showOthers(const QString &field, const QWidget *except)
{
    // A value that changes the row's notation shows the other numbers in it too (those not being
    // typed).
    const bool notation = rowNeedsExponentForm();
    // When the write moves the row into or out of exponent form, the other non-whole numbers are
    // reshown in the new notation.
    const bool changed = notation != exponentForm;
    exponentForm = notation;
    loading = true;
    for (const Binding &b : bindings) {
        if (b.field == field && b.widget != except)
            show(b);
        else if (changed && b.rule && b.rule->kind != NumberRule::Whole && b.number && !b.number->pending())
            show(b);
    }
    loading = false;
}

void FieldBinder::bindRadioGroup(QButtonGroup *group, const QString &field, const QVariantList &values)
{
    bindings.append({nullptr, field, group, values, std::nullopt, nullptr});
    connect(group, &QButtonGroup::idToggled, this, [this, group, field, values](int id, bool on) {
        // Ignores unchecks and ids outside values, so only the newly checked button writes.
        if (loading || !on || id < 0 || id >= values.size())
            return;
        if (!write(field, values[id]))
            refresh();
        (void)group;
    });
}

void FieldBinder::bindNavigator(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next,
                                QAbstractButton *last)
{
    // how counts 0..3 over first, prior, next and last, matching the cases in move. A null button
    // still takes its index.
    int how = 0;
    for (QAbstractButton *b : {first, prior, next, last}) {
        if (b)
            connect(b, &QAbstractButton::clicked, this, [this, how] { move(how); });
        ++how;
    }
}

void FieldBinder::move(int how)
{
    // If posting fails, the cursor stays on the row being edited.
    if (!post())
        return;
    switch (how) {
    case 0: t.first(); break;
    case 1: t.prior(); break;
    // Moving next past the end returns to the last row, so a row is always current.
    case 2: t.next(); if (t.eof()) t.last(); break;
    default: t.last(); break;
    }
    refresh();
    if (afterMove)
        afterMove();
}

bool FieldBinder::post()
{
    if (t.state() != TableState::Edit && t.state() != TableState::Insert)
        return true;
    try {
        t.post();
        return true;
    } catch (const std::exception &e) {
        ShowError(ExceptionText(e));
        return false;
    }
}

bool FieldBinder::write(const QString &field, const QVariant &value, QString *refusal)
{
    try {
        // Edit state is entered only once. Later writes add to the same pending edit until post.
        if (t.state() != TableState::Edit && t.state() != TableState::Insert)
            t.edit();
        t.fieldByName(field).setValue(value);
        return true;
    } catch (const std::exception &e) {
        // With refusal given, the caller reports the message. Otherwise it is shown at once.
        if (refusal)
            *refusal = ExceptionText(e);
        else
            ShowError(ExceptionText(e));
        return false;
    }
}

void FieldBinder::show(const Binding &b)
{
    if (!t.isOpen())
        return;
    const bool empty = t.isEmpty();
    if (b.group) {
        const QVariant v = empty ? QVariant() : t.fieldByName(b.field).value();
        const bool wasExclusive = b.group->exclusive();
        // Exclusive mode is turned off so that every button can be unchecked when the value
        // matches none. It is restored afterwards.
        b.group->setExclusive(false);
        for (QAbstractButton *button : b.group->buttons())
            button->setChecked(false);
        for (int i = 0; i < b.values.size(); ++i)
            if (v.isValid() && b.values[i] == v && b.group->button(i))
                b.group->button(i)->setChecked(true);
        b.group->setExclusive(wasExclusive);
        return;
    }
    if (auto *box = qobject_cast<QCheckBox *>(b.widget.data())) {
        box->setChecked(!empty && t.fieldByName(b.field).asBoolean());
    } else if (auto *edit = qobject_cast<QLineEdit *>(b.widget.data())) {
        if (empty) {
            edit->clear();
        } else {
            Field f = t.fieldByName(b.field);
            const QVariant v = f.value();
            // A number field that is null, or has no value, shows empty instead of 0.
            if (b.rule && (!v.isValid() || f.isNull()))
                edit->clear();
            else if (b.rule && b.rule->kind == NumberRule::Float)
                edit->setText(TypedFloatText(float(f.asFloat()), exponentForm));
            else if (b.rule && b.rule->kind == NumberRule::Decimal)
                edit->setText(TypedDecimalText(f.asFloat(), exponentForm));
            else if (f.type() == FieldType::String)
                edit->setText(unpadded(f.asString()));
            else
                edit->setText(f.asString());
        }
        edit->setModified(false);
        if (b.number) {
            // shown tracks each display, so pending compares against the latest one. firstShown
            // keeps only the first.
            b.number->shown = edit->text();
            const QPair<qint64, QString> key(t.bookmark(), b.field);
            if (!empty && !firstShown.contains(key))
                firstShown.insert(key, {t.fieldByName(b.field).value(), edit->text()});
        }
    }
}

bool FieldBinder::rowNeedsExponentForm()
{
    if (!t.isOpen() || t.isEmpty())
        return false;
    for (const Binding &b : bindings) {
        if (!b.rule || b.rule->kind == NumberRule::Whole)
            continue;
        const Field f = t.fieldByName(b.field);
        if (f.isNull())
            continue;
        // The float rule narrows to float first, so the check uses the same value that show would
        // display.
        const double v = b.rule->kind == NumberRule::Float ? double(float(f.asFloat())) : f.asFloat();
        if (NeedsExponentForm(v))
            return true;
    }
    return false;
}

void FieldBinder::refresh()
{
    // The notation is decided before showing so that every number in the row uses one form.
    exponentForm = rowNeedsExponentForm();
    loading = true;
    for (const Binding &b : bindings)
        show(b);
    loading = false;
}
