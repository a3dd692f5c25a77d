// The literal scanner shared by the tests that read the program's sources.
#include "tests/support/SourceTexts.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

bool isNamePart(QChar c)
{
    // The colon lets a qualified name such as QObject::tr count as a single call name.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(':');
}

// The name written just before the opening bracket at open (empty for a bare bracket).
QString callName(const QString &source, qsizetype open)
{
    // Spaces and tabs between a name and its bracket are skipped, so "tr (" still names tr. A
    // bracket after an operator or another bracket gives an empty name.
    qsizetype end = open;
    while (end > 0 && (source.at(end - 1) == QLatin1Char(' ') || source.at(end - 1) == QLatin1Char('\t')))
        --end;
    qsizetype start = end;
    while (start > 0 && isNamePart(source.at(start - 1)))
        --start;
    return source.mid(start, end - start);
}

} // namespace

QList<SourceText> SourceTextsOf(const QString &source)
{
    QList<SourceText> texts;
    // These three lists run in parallel, one entry for each bracket still open.
    QStringList calls;   // open brackets, outermost first
    QList<int> arguments;   // the argument each of them has reached
    QList<int> ids;   // the number of each of them
    // Counts every ( and { opened so far, so each open bracket gets a unique id in source order.
    int brackets = 0;
    // True right after a literal while only whitespace has followed it, so the next literal is
    // appended to the same text.
    bool joining = false;
    bool lineStart = true;
    int line = 1;
    for (qsizetype i = 0; i < source.size();) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        // The loop ends at a newline not preceded by a backslash. The i - 1 read is safe because
        // the first character it looks at is the '#' itself.
        if (lineStart && c == QLatin1Char('#')) {   // a preprocessor line, continued by a backslash
            while (i < source.size() && (source.at(i) != QLatin1Char('\n') || source.at(i - 1) == QLatin1Char('\\'))) {
                if (source.at(i) == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            continue;
        }
        if (!c.isSpace())
            lineStart = false;
        // Comments are skipped without touching joining, so two literals with only a comment
        // between them still join into one text.
        if (source.mid(i, 2) == QLatin1String("//")) {
            i = source.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
            continue;
        }
        if (source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            // Newlines inside the comment still count toward the line of later literals; an
            // unclosed comment ends the scan.
            line += int(source.mid(i, (end < 0 ? source.size() : end) - i).count(QLatin1Char('\n')));
            if (end < 0)
                break;
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {   // a character, '"' among them
            // The search for the closing quote starts past the quoted character, and one further
            // when it is escaped. This way '\'' and '"' neither end early nor open a string.
            const qsizetype end = source.indexOf(QLatin1Char('\''), i + (source.mid(i + 1, 1) == QLatin1String("\\") ? 3 : 2));
            i = end < 0 ? source.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < source.size() && source.at(j) != QLatin1Char('"'))
                j += source.at(j) == QLatin1Char('\\') ? 2 : 1;
            // A new entry records where this literal stands: the open brackets reversed, so the
            // innermost call comes first.
            if (!joining) {
                SourceText t;
                t.line = line;
                for (qsizetype k = calls.size() - 1; k >= 0; --k) {
                    t.calls << calls.at(k);
                    t.arguments << arguments.at(k);
                    t.callIds << ids.at(k);
                }
                texts << t;
            }
            // Escapes are kept as written. When joining is set, the last entry always exists
            // because it was appended when joining began.
            texts.last().text += source.mid(i + 1, j - i - 1);
            // Only newlines inside the literal's span count, for example a backslash-newline
            // continuation, so later literals get the right line.
            line += int(source.mid(i, j - i).count(QLatin1Char('\n')));
            joining = true;
            i = j + 1;
            continue;
        }
        if (!c.isSpace())
            joining = false;
        // A brace is pushed as "{" so that initializer lists sit in calls like the calls around
        // them.
        if (c == QLatin1Char('(') || c == QLatin1Char('{')) {
            calls << (c == QLatin1Char('(') ? callName(source, i) : QStringLiteral("{"));
            arguments << 0;
            ids << brackets++;
        } else if ((c == QLatin1Char(')') || c == QLatin1Char('}')) && !calls.isEmpty()) {
            calls.removeLast();
            arguments.removeLast();
            ids.removeLast();
        } else if (c == QLatin1Char(',') && !arguments.isEmpty()) {
            ++arguments.last();
        }
        ++i;
    }
    return texts;
}

QStringList TextsOf(const QString &source)
{
    QStringList texts;
    for (const SourceText &t : SourceTextsOf(source))
        texts << t.text;
    return texts;
}

QStringList ProgramSourceFiles(const QString &root)
{
    // Every library folder (one with its own CMakeLists.txt) but the tests, benchmarks and fuzz targets.
    static const QStringList notProgram = {QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("fuzz")};
    QStringList files;
    const QDir top(root);
    for (const QString &folder : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A folder is taken only if it has its own CMakeLists.txt, and build output folders are
        // left out by name prefix.
        if (notProgram.contains(folder) || folder.startsWith(QLatin1String("build"))
            || !QFileInfo::exists(top.filePath(folder + QStringLiteral("/CMakeLists.txt"))))
            continue;
        QDirIterator it(top.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // Sorting gives a stable order no matter how the file system lists entries.
    files.sort();
    return files;
}
