// Every file refusal is worded by the one failure (FileRefusalText): no text of the program's own
// names a file by a placeholder and says on its own that it cannot be used.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The program's texts in one source: the string literals, adjacent ones joined, comments left out.
QStringList textsOf(const QString &source)
{
    QStringList texts;
    QString current;
    bool joining = false;
    for (qsizetype i = 0; i < source.size();) {
        const QChar c = source.at(i);
        if (source.mid(i, 2) == QLatin1String("//")) {
            i = source.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
            continue;
        }
        if (source.mid(i, 2) == QLatin1String("/*")) {
            i = source.indexOf(QLatin1String("*/"), i + 2);
            if (i < 0)
                break;
            i += 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {   // a character, '"' among them
            const qsizetype end = source.indexOf(QLatin1Char('\''), i + (source.mid(i + 1, 1) == QLatin1String("\\") ? 3 : 2));
            i = end < 0 ? source.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < source.size() && source.at(j) != QLatin1Char('"'))
                j += source.at(j) == QLatin1Char('\\') ? 2 : 1;
            if (!joining)
                current.clear();
            current += source.mid(i + 1, j - i - 1);
            joining = true;
            i = j + 1;
            continue;
        }
        if (!c.isSpace() && joining) {
            texts << current;
            joining = false;
        }
        ++i;
    }
    if (joining)
        texts << current;
    return texts;
}

// A text that names a file by a placeholder and says it cannot be used.
bool isFileRefusal(const QString &text)
{
    static const QRegularExpression namesFile(QStringLiteral("soubor(u|em)?\\s+(\\\\\")?%(\\d|s)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression refuses(QStringLiteral("nelze|příliš velk|chyba při|neexistuje|nenalezen|"
                                                           "nezdařil|nepodařilo"),
                                            QRegularExpression::CaseInsensitiveOption);
    return namesFile.match(text).hasMatch() && refuses.match(text).hasMatch();
}

} // namespace

TEST(FileWording, TheScanFindsARefusalInEveryForm)
{
    const QString source = QString::fromUtf8(
        "// \"Soubor %1 nelze\" in a comment\n"
        "throw EKxError(QString::fromUtf8(\"Soubor %1 je pro nastavení grafu \"\n"
        "                                  \"příliš velký.\").arg(f));\n"
        "x = Res(\"Chyba při zápisu souboru %1: příliš mnoho sloupců.\"); c = '\"';\n"
        "y = QStringLiteral(\"Soubor \\\"%1\\\" je pro šablonu tisku příliš velký.\");\n"
        "z = Res(\"soubor je příliš velký\"); /* \"Soubor %1 nelze\" */ w = Res(\"Tisk byl uložen do souboru %1.\");\n");
    QStringList found;
    for (const QString &text : textsOf(source))
        if (isFileRefusal(text))
            found << text;
    EXPECT_EQ(found, (QStringList{QString::fromUtf8("Soubor %1 je pro nastavení grafu příliš velký."),
                                  QString::fromUtf8("Chyba při zápisu souboru %1: příliš mnoho sloupců."),
                                  QString::fromUtf8("Soubor \\\"%1\\\" je pro šablonu tisku příliš velký.")}));
}

TEST(FileWording, NoFileRefusalIsWordedOutsideTheOneFailure)
{
    // Texts that name a file and are no refusal of it, or that the program must keep as they are.
    const QStringList kept = {
        // The one wording itself.
        QStringLiteral("Soubor %1 nelze načíst: %2"), QStringLiteral("Soubor %1 nelze uložit: %2"),
        QStringLiteral("Do souboru %1 nelze zapsat: %2"), QStringLiteral("Soubor %1 nelze vymazat: %2"),
        QStringLiteral("Soubor %1 nelze uzamknout: %2"),
        // The running program is busy, the file is fine.
        QStringLiteral("Soubor %1 nyní nelze otevřít. Otevřete ho, až program dokončí rozpracovanou činnost."),
        // The running program cannot be reached, the file is fine.
        QStringLiteral("Spuštěnému programu nelze předat soubor %1. Otevřete ho v něm."),
        // A line after the failure's own text, saying where the data are.
        QStringLiteral("Přenesená data byla uložena do souboru %1, ale soubor nelze otevřít."),
        // The constants file's fixed message.
        QStringLiteral("Soubor %s nenalezen !"),
        // A reason inside the notice that names the database folder the program does not use.
        QStringLiteral("soubor %1 je odkaz na soubor, který neexistuje"),
    };
    QStringList found;
    int files = 0;
    for (const char *folder : {"app", "comm", "core", "data", "graph", "print", "tables", "unitconfig", "views", "widgets"}) {
        QDirIterator it(QStringLiteral(KX_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            ++files;
            for (const QString &text : textsOf(QString::fromUtf8(f.readAll())))
                if (isFileRefusal(text) && !kept.contains(text))
                    found << QDir(QStringLiteral(KX_SOURCE_DIR)).relativeFilePath(f.fileName()) + QStringLiteral(": ") + text;
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_EQ(found, QStringList()) << found.join(QLatin1Char('\n')).toStdString();
}
