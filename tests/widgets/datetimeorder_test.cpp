// Date and time edits kept in order in a language written from the right: the parts of the text
// they show come in the order of their form and are laid out from the left.
#include "widgets/DateTimeOrder.h"
#include "widgets/TypedDateTimeEdit.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The numbers of the text in its order, and whether they are laid out from the left in it.
struct Parts {
    QList<int> values;
    bool leftToRight = true;
};

Parts partsOf(const QLineEdit &editor)
{
    const QString shown = editor.text();
    QTextLayout layout(shown, editor.font());
    QTextOption option;
    option.setTextDirection(editor.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    Parts parts;
    qreal last = -1e9;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (!shown.at(i).isDigit())
            continue;
        if (i == 0 || !shown.at(i - 1).isDigit()) {
            const qreal x = line.cursorToX(int(i));
            parts.leftToRight = parts.leftToRight && x > last;
            last = x;
            parts.values << 0;
        }
        parts.values.last() = parts.values.last() * 10 + shown.at(i).digitValue();
    }
    return parts;
}

} // namespace

TEST(DateTimeOrder, TimesAndDatesReadInTheirOrderInEveryDirection)
{
    const QLocale saved;
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    struct Case {
        const char *form;
        QList<int> values;
    };
    const Case cases[] = {{"HH:mm:ss", {8, 16, 42}}, {"dd.MM.yyyy", {9, 7, 2026}}, {"yyyy/M/d", {2026, 7, 9}}};
    for (const QLocale &language : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran),
                                    QLocale(QLocale::Hebrew, QLocale::Israel), QLocale(QLocale::Czech, QLocale::CzechRepublic)}) {
        SCOPED_TRACE(language.name().toStdString());
        QLocale::setDefault(language);
        QGuiApplication::setLayoutDirection(language.textDirection());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.form);
            TypedDateTimeEdit edit;
            edit.setDisplayFormat(QString::fromLatin1(c.form));
            edit.setCalendarPopup(true);
            KeepDateTimeInOrder(&edit);
            edit.setDateTime(QDateTime(QDate(2026, 7, 9), QTime(8, 16, 42)));
            EXPECT_EQ(edit.displayFormat(), QString::fromLatin1(c.form));
            const Parts parts = partsOf(*edit.findChild<QLineEdit *>());
            EXPECT_EQ(parts.values, c.values) << edit.findChild<QLineEdit *>()->text().toStdString();
            EXPECT_TRUE(parts.leftToRight);
            // A date's calendar keeps the language's direction (a time has none).
            const QCalendarWidget *calendar = edit.calendarWidget();
            EXPECT_EQ(calendar != nullptr, c.values.size() == 3 && c.values.contains(2026));
            if (calendar) {
                EXPECT_EQ(calendar->layoutDirection(), language.textDirection());
            }
        }
    }
    QGuiApplication::setLayoutDirection(direction);
    QLocale::setDefault(saved);
}
