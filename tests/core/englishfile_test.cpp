// The English language file the build makes: every screen text (every literal written directly in
// Res or ResLater) has a finished translation in it that keeps the text's placeholders.
#include "core/TypedDateTime.h"
#include "tests/core/QStringPrint.h"
#include "tests/support/SourceTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <cctype>
#include <gtest/gtest.h>

namespace {

// The bytes a literal (escapes as written) stands for.
QByteArray Decoded(const QString &literal)
{
    // Works on the UTF-8 bytes, so multi-byte letters are copied unchanged; a backslash that ends
    // the literal is kept as it stands.
    const QByteArray raw = literal.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != '\\' || i + 1 == raw.size()) {
            out += raw.at(i);
            continue;
        }
        // After a backslash, n, t and r become control bytes, x starts a hex escape, and any other
        // character stands for itself.
        const char e = raw.at(++i);
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'x': {
            qsizetype end = i + 1;
            // The hex escape takes every hex digit that follows: for "\x41" end stops after "41",
            // toInt with base 16 gives 0x41, 'A', and i = end - 1 lets the loop's ++i land on the
            // next character.
            while (end < raw.size() && std::isxdigit(static_cast<unsigned char>(raw.at(end))))
                ++end;
            out += char(raw.mid(i + 1, end - i - 1).toInt(nullptr, 16));
            i = end - 1;
            break;
        }
        default: out += e;   // \" \' \\ \?
        }
    }
    return out;
}

// The screen texts of a source: literals whose innermost call is Res or ResLater, decoded.
QList<QByteArray> ScreenTextsOf(const QString &source)
{
    QList<QByteArray> texts;
    // Only the innermost call counts, so Res(QStringLiteral("Stop")) yields nothing; the test
    // shows that comments, macro bodies, bare array entries and FixedText are skipped, adjacent
    // literals joined, and both branches of a conditional taken.
    for (const SourceText &t : SourceTextsOf(source))
        if (!t.calls.isEmpty() && (t.calls.first() == QLatin1String("Res") || t.calls.first() == QLatin1String("ResLater")))
            texts << Decoded(t.text);
    return texts;
}

QSet<QString> PlaceholdersOf(const QString &text)
{
    // Matches %1 to %99 with an optional L; the L is dropped, so "%L2" and "%2" compare equal, and
    // "100 %" has no digit after % and matches nothing. A set ignores order and repeats, so a
    // translation may reorder or repeat placeholders.
    static const QRegularExpression placeholder(QStringLiteral("%L?[1-9][0-9]?"));
    QSet<QString> found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found << it.next().captured().remove(QLatin1Char('L'));
    return found;
}

} // namespace

TEST(EnglishFile, TheScreenTextsAreTheRouteLiteralsDecoded)
{
    const QString source = QString::fromUtf8(
        "a = Res(\"Chyba \\\"%1\\\"\\n\"\n"
        "        \"na řádku\\r\\n\"); // Res(\"komentář\")\n"
        "#define X Res(\"makro\")\n"
        "static const char *const T[] = {ResLater(\"Průměr\"), \"Středa\"};\n"
        "b = FixedText(\"Kanál\"); c = QLabel(Res(\"Čas:\").arg(QStringLiteral(\"%1\")));\n"
        "d = Res(full ? \"plná\" : \"prázdná\"); e = Res(QStringLiteral(\"Stop\")); f = Res(\"\\x41\");\n");
    EXPECT_EQ(ScreenTextsOf(source),
              (QList<QByteArray>{"Chyba \"%1\"\nna řádku\r\n", "Průměr", "Čas:", "plná", "prázdná", "A"}));
    EXPECT_EQ(PlaceholdersOf(QStringLiteral("%1 z %L2, 100 %")), (QSet<QString>{QStringLiteral("%1"), QStringLiteral("%2")}));
}

TEST(EnglishFile, EveryScreenTextHasAFinishedTranslationKeepingItsPlaceholders)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(KX_ENGLISH_LANGUAGE_FILE))) << KX_ENGLISH_LANGUAGE_FILE;
    // A set, so a text used in many sources is checked once.
    QSet<QByteArray> texts;
    for (const QString &path : ProgramSourceFiles(QStringLiteral(KX_SOURCE_DIR))) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const QByteArray &text : ScreenTextsOf(QString::fromUtf8(f.readAll())))
            texts << text;
    }
    // A floor on the count, so a scan that finds almost nothing cannot pass with an empty missing
    // list.
    EXPECT_GT(texts.size(), 900);
    QStringList missing;
    QStringList placeholders;
    for (const QByteArray &text : std::as_const(texts)) {
        // Looked up in the "KX234" context by the decoded source bytes; an empty result counts as
        // missing.
        const QString translation = english.translate("KX234", text.constData());
        const QString source = QString::fromUtf8(text);
        if (translation.isEmpty())
            missing << source;
        else if (PlaceholdersOf(translation) != PlaceholdersOf(source))
            placeholders << source + QStringLiteral("  ->  ") + translation;
    }
    // Sorted so the failure output does not depend on the set's iteration order.
    missing.sort();
    placeholders.sort();
    EXPECT_EQ(missing, QStringList()) << missing.size() << " screen texts without a finished English translation"
                                      << " (scripts/update-translation.py adds them to translations/kx234_en.ts):\n"
                                      << missing.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(placeholders, QStringList()) << "translations that lose or add a placeholder:\n"
                                           << placeholders.join(QLatin1Char('\n')).toStdString();
}

TEST(EnglishFile, ItNamesItsLanguageWhereTheProgramAsksWhichOneIsLoaded)
{
    // "CSY" reads "CSY" only in the built-in texts: anything else picks the English documentation
    // template and the toolkit's default character set.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(KX_ENGLISH_LANGUAGE_FILE)));
    EXPECT_EQ(english.translate("KX234", "CSY"), QStringLiteral("EN"));
}

TEST(EnglishFile, TheRefusalOfATypedDateOrTimeNamesWhatTheFieldTakesInEnglish)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(KX_ENGLISH_LANGUAGE_FILE)));
    // Installed so DateTimeKindWord's texts pass through the English file; it is removed at the
    // end so later tests see the built-in texts.
    QCoreApplication::installTranslator(&english);
    // One form each for date and time, time only, and date only with a month name.
    const struct { const char *form, *word; } cases[] = {
        {"dd.MM.yyyy HH:mm", "date and time"}, {"HH:mm", "time"}, {"d. MMMM yyyy", "date"}};
    for (const auto &c : cases)
        EXPECT_EQ(DateTimeKindWord(QString::fromLatin1(c.form)), QString::fromLatin1(c.word)) << c.form;
    QCoreApplication::removeTranslator(&english);
}
