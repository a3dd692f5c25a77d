// Date and time fields show and take the hours a local time zone skips or repeats: the units keep
// wall-clock time without summer time.
#include "widgets/TypedDateTimeEdit.h"
#include "widgets/TypedLineEdit.h"
#include "core/Routines.h"
#include "core/TypedDateTime.h"
#include "tests/support/LocalZone.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(WallClockFields, TheHoursTheClocksChangeAreShownAndTaken)
{
    // The scoped zone sets the process's local time zone for this test only; the encoded moments
    // below fall in the hours that zone skips or repeats.
    const ScopedLocalZone prague("Europe/Prague");
    // Clearing the prompter's record first lets each case check that typing these hours raised no
    // prompt.
    DefaultTestPrompter().clear();
    QDialog dialog;
    auto *edit = new TypedDateTimeEdit(&dialog);
    auto *line = new TypedLineEdit(&dialog);
    auto *other = new QPushButton(QStringLiteral("OK"), &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(line), static_cast<QWidget *>(other)})
        layout->addWidget(w);
    edit->setDisplayFormat(TypedDateTimeFormat());
    line->setKind(TypedLineEdit::Kind::DateTime);
    dialog.show();
    // Processing events after showing lets the dialog lay out its fields before any text is read
    // or typed.
    QApplication::processEvents();

    const TDateTime skipped = EncodeDateTime(2017, 3, 26, 2, 7, 58);
    edit->setDateTime(DateTimeToQt(skipped));
    line->setValue(skipped);
    EXPECT_EQ(edit->findChild<QLineEdit *>()->text(), QStringLiteral("26.03.2017 02:07:58"));
    EXPECT_EQ(line->text(), QStringLiteral("26.03.2017 02:07:58"));
    // The value read back from the edit must equal the encoded moment, so setting and reading a
    // skipped hour does not move it.
    EXPECT_EQ(DateTimeFromQt(edit->dateTime()), skipped);

    // Typed in the other changing hour (autumn's repeated one) and in the skipped one again.
    const struct { QWidget *field; QLineEdit *text; const char *typed; TDateTime taken; } cases[] = {
        {edit, edit->findChild<QLineEdit *>(), "29.10.2017 02:30:00", EncodeDateTime(2017, 10, 29, 2, 30)},
        {edit, edit->findChild<QLineEdit *>(), "31.03.2024 02:15:00", EncodeDateTime(2024, 3, 31, 2, 15)},
        {line, line, "31.03.2024 02:15:00", EncodeDateTime(2024, 3, 31, 2, 15)},
    };
    // Each case selects the whole text, types over it, then moves focus to the button so the field
    // takes the text on leaving; the result is read from the edit's dateTime or from the line's
    // value, by which field was typed into.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        c.field->setFocus();
        QApplication::processEvents();
        c.text->selectAll();
        // Keys go to the field widget itself, so they pass through the field's own key handling.
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        other->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
        EXPECT_EQ(c.text->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field == edit ? DateTimeFromQt(edit->dateTime()) : line->value(), c.taken);
    }
}
