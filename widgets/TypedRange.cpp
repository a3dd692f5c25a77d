#include "widgets/TypedRange.h"

#include "widgets/TypedLineEdit.h"
#include "core/AppEnv.h"
#include "core/Prompts.h"

TypedRange::TypedRange(TypedLineEdit *minimum, TypedLineEdit *maximum, QObject *parent)
    : QObject(parent), min(minimum), max(maximum)
{
    // Against the other field only when that one was typed too: until then the other's value is
    // the old end of the range, which the user may be about to move.
    min->setValueCheck([this](double v) {
        return max->typedByUser() && max->hasValue() && !(v < max->value()) ? refusal() : QString();
    });
    max->setValueCheck([this](double v) {
        return min->typedByUser() && min->hasValue() && !(min->value() < v) ? refusal() : QString();
    });
    const auto typed = [this] {
        if (min->hasValue() && max->hasValue() && inOrder())
            emit rangeTyped(min->value(), max->value());
    };
    connect(min, &TypedLineEdit::valueTyped, this, typed);
    connect(max, &TypedLineEdit::valueTyped, this, typed);
}

bool TypedRange::inOrder() const
{
    return !min->hasValue() || !max->hasValue() || min->value() < max->value();
}

QString TypedRange::refusal() const
{
    return Res("Hodnota „%1“ musí být menší než hodnota „%2“!").arg(min->caption(), max->caption());
}

bool TypedRange::check()
{
    if (!min->isEnabled() || !max->isEnabled() || inOrder())
        return true;
    ShowError(refusal(), min);
    if (min->isVisible())
        min->setFocus(Qt::OtherFocusReason);
    min->selectAll();
    return false;
}
