// Every file refusal is worded by the one failure (FileRefusalText): no text of the program's own
// names a file by a placeholder and says on its own that it cannot be used.
#include "tests/support/SourceTexts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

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
    for (const QString &text : TextsOf(source))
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
    for (const QString &path : ProgramSourceFiles(QStringLiteral(KX_SOURCE_DIR))) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        ++files;
        for (const QString &text : TextsOf(QString::fromUtf8(f.readAll())))
            if (isFileRefusal(text) && !kept.contains(text))
                found << QDir(QStringLiteral(KX_SOURCE_DIR)).relativeFilePath(f.fileName()) + QStringLiteral(": ")
                             + text;
    }
    EXPECT_GT(files, 100);
    EXPECT_EQ(found, QStringList()) << found.join(QLatin1Char('\n')).toStdString();
}
