/*
 * Reads a date or time typed into a field according to the field's Qt display format, and supplies
 * the format, display text and message wording that go with it. formOf splits the format into its
 * ordered parts and the literal texts between them. scan cuts the typed text into number, word and
 * AM/PM tokens, keeping the separator content before each one. separatorsFit checks those
 * separators against the form's literals. ReadTypedDateTime then matches the form's parts to the
 * tokens in order and builds a QDate and QTime, taking any part the form does not show from base.
 */
#include "core/TypedDateTime.h"

#include "core/AppEnv.h"
#include "core/LocaleFormats.h"
#include "core/TypedNumber.h"

#include <QLocale>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

enum class Part { Day, Month, MonthName, Year, Hour, Minute, Second, Milli, AmPm, Weekday };

// AmPm and Weekday count as neither date nor time, so a format made only of them reads nothing at
// all.
bool isTimePart(Part p)
{
    return p == Part::Hour || p == Part::Minute || p == Part::Second || p == Part::Milli;
}

// Characters that carry nothing a reader sees: blanks and the invisible direction marks.
bool isBlank(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Format;
}

bool isWordChar(QChar c)
{
    return c.isLetter() || c.isMark();
}

// A display form: its parts in their order and the literal texts around them (literals[i] stands
// before parts[i], the last one after the last part), quotes removed.
struct Form {
    std::vector<Part> parts;
    QStringList literals;
};

// Parts come from runs of one pattern letter, and every other character becomes literal text. For
// example, "dd.MM.yyyy" gives the parts Day, Month, Year and the literals "", ".", ".", "".
Form formOf(const QString &format)
{
    Form form;
    QString literal;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // A quoted text runs to the next quote, or to the end when no quote closes it. An
            // empty pair ('') stands for one quote character.
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype end = close < 0 ? format.size() : close;
            literal += end == i + 1 ? QStringLiteral("'") : format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // The run length picks the part: "d" or "dd" is Day and "ddd" or longer is Weekday, and
        // the same holds for M and MonthName.
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        std::optional<Part> part;
        switch (c.unicode()) {
        case 'd': part = run <= 2 ? Part::Day : Part::Weekday; break;
        case 'M': part = run <= 2 ? Part::Month : Part::MonthName; break;
        case 'y': part = Part::Year; break;
        case 'h':
        case 'H': part = Part::Hour; break;
        case 'm': part = Part::Minute; break;
        case 's': part = Part::Second; break;
        case 'z': part = Part::Milli; break;
        case 'a':
        case 'A':
            part = Part::AmPm;
            // "ap" or "AP" is one AmPm part, so its 'p' is consumed here rather than read as a
            // literal.
            if (i + run < format.size() && format.at(i + run).toLower() == QLatin1Char('p'))
                ++run;
            break;
        default: break;
        }
        if (part) {
            form.literals << literal;
            literal.clear();
            form.parts.push_back(*part);
        } else {
            literal += format.mid(i, run);
        }
        i += run;
    }
    // The literal after the last part is always added, so literals has one more entry than parts
    // and is never empty. separatorsFit relies on this when it calls constFirst.
    form.literals << literal;
    return form;
}

struct Shown {
    bool date = false;
    bool time = false;
};

Shown shownBy(const std::vector<Part> &parts)
{
    Shown s;
    for (Part p : parts) {
        s.date = s.date || p == Part::Day || p == Part::Month || p == Part::MonthName || p == Part::Year;
        s.time = s.time || isTimePart(p);
    }
    return s;
}

// What a literal or separator says, blanks left out and letters case-folded ("'г'. " gives "г.").
QString contentOf(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (!isBlank(c))
            out += c.toCaseFolded();
    return out;
}

// Whether phrase stands in text at i as a whole (case and the kind of blank aside, nothing of a
// word right after it); its length in text, or 0.
qsizetype phraseAt(const QString &text, qsizetype i, const QString &phrase)
{
    // t walks the text and p walks the phrase. Invisible format characters are skipped on both
    // sides, and any kind of space matches any other.
    qsizetype t = i, p = 0;
    while (p < phrase.size()) {
        if (phrase.at(p).category() == QChar::Other_Format) {
            ++p;
            continue;
        }
        while (t < text.size() && text.at(t).category() == QChar::Other_Format)
            ++t;
        if (t == text.size())
            return 0;
        const QChar a = text.at(t), b = phrase.at(p);
        const bool same = (a.isSpace() && b.isSpace()) || a.toCaseFolded() == b.toCaseFolded();
        if (!same)
            return 0;
        ++t;
        ++p;
    }
    // An empty match is refused, so scan never takes a zero-length match that would leave i where
    // it was. The match is also refused when it ends inside a word, so "am" is not found at the
    // start of "amber".
    if (t == i || (t < text.size() && isWordChar(text.at(t)) && isWordChar(text.at(t - 1))))
        return 0;
    return t - i;
}

struct Token {
    enum Kind { Number, Word, AmPm } kind;
    // Only Number tokens are turned into ASCII digits. Word and AmPm tokens keep the text as it
    // was typed.
    QString text;   // a number in the digits 0-9
    int amPm = 0;   // 1 morning, 2 afternoon
};

// A text cut into numbers, words and AM/PM texts, with the separator content before each token and
// after the last (literal words of the form count as separators).
struct Scan {
    std::vector<Token> tokens;
    QStringList separators;
};

// Returns nullopt for a digit of another script or for a minus sign in front of a number.
// Otherwise separators ends with one more entry than tokens.
std::optional<Scan> scan(const QString &text, const Form &form)
{
    const QLocale locale;
    const char16_t zero = ProgramZeroDigit();
    const auto digitOf = [zero](QChar c) -> int {
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            return c.unicode() - u'0';
        if (c.unicode() >= zero && c.unicode() < zero + 10)
            return c.unicode() - zero;
        return -1;
    };

    // AM/PM texts of the language and the plain ones, the longest first ("a.m." before "am").
    QList<QPair<QString, int>> amPm;
    // AM/PM texts are collected only when the form has an AmPm part. Without one, "pm" becomes an
    // ordinary Word token and fails the match later.
    if (std::find(form.parts.begin(), form.parts.end(), Part::AmPm) != form.parts.end()) {
        for (const QLocale &l : {locale, QLocale::c()}) {
            amPm << qMakePair(l.amText(), 1) << qMakePair(l.pmText(), 2);
        }
    }
    // Words of the form's literal texts ("kl", "г", "時", "นาฬิกา").
    QStringList literalWords;
    for (const QString &literal : form.literals) {
        for (qsizetype i = 0; i < literal.size();) {
            if (!isWordChar(literal.at(i))) {
                ++i;
                continue;
            }
            qsizetype run = 1;
            while (i + run < literal.size() && isWordChar(literal.at(i + run)))
                ++run;
            literalWords << literal.mid(i, run);
            i += run;
        }
    }
    const auto longestFirst = [](const QString &a, const QString &b) { return a.size() > b.size(); };
    // Sorting longest first lets a longer word win over a shorter word that starts it.
    std::sort(literalWords.begin(), literalWords.end(), longestFirst);
    std::sort(amPm.begin(), amPm.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });

    Scan out;
    QString separator;
    const auto push = [&out, &separator](Token token) {
        out.separators << separator;
        separator.clear();
        out.tokens.push_back(std::move(token));
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (digitOf(c) >= 0) {
            QString digits;
            while (i < text.size() && digitOf(text.at(i)) >= 0)
                digits += QChar(u'0' + digitOf(text.at(i++)));
            push({Token::Number, digits});
            continue;
        }
        if (c.isDigit())
            return std::nullopt;   // a digit of another script
        bool matched = false;
        // AM/PM texts are tried before literal words and other words, so they win even though they
        // are made of letters.
        for (const auto &[phrase, which] : std::as_const(amPm)) {
            if (const qsizetype n = phraseAt(text, i, phrase)) {
                push({Token::AmPm, text.mid(i, n), which});
                i += n;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (isWordChar(c)) {
            for (const QString &word : std::as_const(literalWords)) {
                if (const qsizetype n = phraseAt(text, i, word)) {
                    // A literal word adds its content, case-folded and without blanks, to the
                    // running separator. contentOf gives the form's literals in the same shape, so
                    // the two can be compared.
                    separator += contentOf(text.mid(i, n));
                    i += n;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
            // Any other run of letters becomes a Word token, such as a month or weekday name.
            qsizetype run = 1;
            while (i + run < text.size() && isWordChar(text.at(i + run)))
                ++run;
            push({Token::Word, text.mid(i, run)});
            i += run;
            continue;
        }
        // A minus sign before a number is a sign, not a separator ("-1:00", "1.1.-2026").
        if ((c == QLatin1Char('-') || c.unicode() == 0x2212) && i + 1 < text.size() && digitOf(text.at(i + 1)) >= 0
            && (i == 0 || !(digitOf(text.at(i - 1)) >= 0 || isWordChar(text.at(i - 1)))))
            return std::nullopt;
        separator += c.toCaseFolded();
        ++i;
    }
    out.separators << separator;
    return out;
}

// Separators the text may use: any the form uses, as it uses them; between two parts also one of
// . / : , - alone. The text may leave every one out.
bool separatorsFit(const Scan &s, const Form &form)
{
    QStringList contents;
    // The allowed single characters are . / : , - plus every character of the form's literals that
    // is not a letter.
    QString singles = QStringLiteral("./:,-");
    for (const QString &literal : form.literals) {
        const QString c = contentOf(literal);
        contents << c;
        for (const QChar ch : c)
            if (!isWordChar(ch) && !singles.contains(ch))
                singles += ch;
    }
    for (qsizetype i = 0; i < s.separators.size(); ++i) {
        const QString &sep = s.separators.at(i);
        if (sep.isEmpty())
            continue;
        // Example: in "'kl.' HH:mm", the text "kl. 9:30" has the leading separator "kl.", which
        // equals the form's first literal content. In "dd.MM.yyyy", the text "1/1/2026" passes
        // because each middle "/" is a single allowed character. No separator is tied to the
        // position it has in the form.
        if (i == 0) {
            if (sep != contents.constFirst())
                return false;
        } else if (i == s.separators.size() - 1) {
            if (!contents.contains(sep))
                return false;
        } else if (!(sep.size() == 1 && singles.contains(sep.at(0))) && !contents.contains(sep)) {
            return false;
        }
    }
    return true;
}

QString plainWord(QString w)
{
    // Dots are dropped, so "Jan." and "jan" match "Jan".
    w.remove(QLatin1Char('.'));
    return w.trimmed().toCaseFolded();
}

// The month of a typed name in the program's locale or in English; 0 when none.
int monthOfName(const QString &word)
{
    const QString w = plainWord(word);
    // The program locale is tried before the C locale. Within each, long, short and standalone
    // names are all compared, and the first month that matches wins.
    for (const QLocale &l : {QLocale(), QLocale::c()}) {
        for (int m = 1; m <= 12; ++m) {
            for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat}) {
                if (plainWord(l.monthName(m, f)) == w || plainWord(l.standaloneMonthName(m, f)) == w)
                    return m;
            }
        }
    }
    return 0;
}

} // namespace

std::optional<QDateTime> ReadTypedDateTime(const QString &text, const QString &displayFormat, const QDateTime &base)
{
    const Form form = formOf(displayFormat);
    const Shown shown = shownBy(form.parts);
    const bool hasDate = shown.date, hasTime = shown.time;
    if (!hasDate && !hasTime)
        return std::nullopt;
    const std::optional<Scan> scanned = scan(text, form);
    if (!scanned || !separatorsFit(*scanned, form))
        return std::nullopt;
    // An AM/PM text counts wherever it stands, once.
    std::vector<Token> tokens;
    int amPm = 0;
    for (const Token &t : scanned->tokens) {
        if (t.kind != Token::AmPm) {
            tokens.push_back(t);
        } else if (amPm == 0) {
            amPm = t.amPm;
        } else {
            return std::nullopt;
        }
    }

    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, milli = 0;
    bool timeRead = false;
    size_t next = 0;
    // Each part other than Weekday and AmPm takes exactly the next token. A Weekday only skips a
    // Word when one is there.
    for (Part p : form.parts) {
        const bool left = next < tokens.size();
        if (p == Part::Weekday) {
            if (left && tokens[next].kind == Token::Word)
                ++next;
            continue;
        }
        if (p == Part::AmPm)
            continue;
        if (!left) {
            // The time may stop early: all of it in a form with a date, else after the hour.
            if (isTimePart(p) && (timeRead || hasDate))
                continue;
            return std::nullopt;
        }
        const Token &t = tokens[next++];
        // A MonthName part also takes a number, which falls through to the Month handling below.
        if (p == Part::MonthName && t.kind == Token::Word) {
            month = monthOfName(t.text);
            if (month == 0)
                return std::nullopt;
            continue;
        }
        if (t.kind != Token::Number)
            return std::nullopt;
        const qsizetype digits = t.text.size();
        // More than four digits gives -1, which keeps toInt from overflowing. Every -1 is refused
        // later.
        const int v = digits <= 4 ? t.text.toInt() : -1;
        switch (p) {
        case Part::Day: day = digits <= 2 ? v : -1; break;
        case Part::Month:
        case Part::MonthName: month = digits <= 2 ? v : -1; break;
        case Part::Year:
            // One or two digits map 0..49 to 2000..2049 and 50..99 to 1950..1999, so "26" gives
            // 2026 and "75" gives 1975. Three digits give -1.
            if (digits <= 2)
                year = v < 50 ? 2000 + v : 1900 + v;
            else
                year = digits == 4 ? v : -1;
            break;
        case Part::Hour: hour = digits <= 2 ? v : -1; break;
        case Part::Minute: minute = digits <= 2 ? v : -1; break;
        case Part::Second: second = digits <= 2 ? v : -1; break;
        // Milliseconds are read as a fraction: "5" gives 500 and "05" gives 50.
        case Part::Milli: milli = digits <= 3 ? t.text.leftJustified(3, QLatin1Char('0')).toInt() : -1; break;
        default: break;
        }
        if (isTimePart(p))
            timeRead = true;
    }
    // Tokens left over mean the text says more than the form, so it is refused.
    if (next != tokens.size())
        return std::nullopt;
    if (amPm != 0) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13. Without an AM/PM text, the hour is
        // taken as 24-hour.
        hour = hour % 12 + (amPm == 2 ? 12 : 0);
    }

    // Without a base, a time-only field falls back to 30 December 1899 and a date-only field to
    // midnight.
    const QDate date = hasDate ? QDate(year, month, day) : (base.isValid() ? base.date() : QDate(1899, 12, 30));
    const QTime time = hasTime ? QTime(hour, minute, second, milli) : (base.isValid() ? base.time() : QTime(0, 0));
    // QDate accepts negative years, so the -1 year marker has to be caught explicitly here.
    if (!date.isValid() || !time.isValid() || day < 0 || month < 0 || year < 0)
        return std::nullopt;
    // Starting from base keeps base's time spec.
    QDateTime result = base.isValid() ? base : QDateTime(date, time, Qt::UTC);
    result.setDate(date);
    result.setTime(time);
    // Refuses a result whose date or time the time spec changed or made invalid, as can happen to
    // a local time skipped by a daylight-saving change.
    if (!result.isValid() || result.date() != date || result.time() != time)
        return std::nullopt;
    return result;
}

QString TypedDateTimeFormat()
{
    // TypedDateTimeText formats with this same format, so ReadTypedDateTime can read its output
    // back.
    return KXShortDateFormat() + QLatin1Char(' ') + KXLongTimeFormat();
}

QString TypedDateTimeText(const QDateTime &value)
{
    // The default locale's digits and AM/PM texts are the ones scan accepts.
    return QLocale().toString(value, TypedDateTimeFormat());
}

QString DateTimeKindWord(const QString &displayFormat)
{
    const Shown shown = shownBy(formOf(displayFormat).parts);
    return shown.date && shown.time ? Res("datum a čas")
           : shown.time             ? Res("čas")
                                    : Res("datum");
}

QString PeriodOrderMessage(const QString &start, const QString &end)
{
    // end fills %1 and start fills %2, to match the order of the placeholders in the text.
    return Res("Konec období (%1) nemůže být dříve než jeho začátek (%2)!").arg(end, start);
}
