// Every text a user reads reaches the screen through one route: Res (the language resource),
// ResLater for a text kept until Res shows it, or FixedText for a text that is the same in every
// language. A screen text is a literal with a Czech letter, or one handed straight to a caption,
// label, tip or message as its first argument; a literal on the route is written directly inside one of the three.
#include "tests/support/SourceTexts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Wrappers that only convert a literal; the call around them decides.
const QStringList Converting = {QStringLiteral("QStringLiteral"), QStringLiteral("QString::fromUtf8"),
                                QStringLiteral("QLatin1String"), QStringLiteral("QString"),
                                QStringLiteral("QLatin1StringView"), QStringLiteral("QStringView")};
const QStringList Route = {QStringLiteral("Res"), QStringLiteral("ResLater"), QStringLiteral("FixedText")};
// Calls whose text argument is shown as it is.
const QStringList Showing = {
    QStringLiteral("setWindowTitle"), QStringLiteral("setText"), QStringLiteral("setToolTip"),
    QStringLiteral("setStatusTip"), QStringLiteral("setWhatsThis"), QStringLiteral("setPlaceholderText"),
    QStringLiteral("setTitle"), QStringLiteral("setLabelText"), QStringLiteral("setTabText"),
    QStringLiteral("addTab"), QStringLiteral("addAction"), QStringLiteral("addMenu"), QStringLiteral("showMessage"),
    QStringLiteral("setFieldCaption"), QStringLiteral("ShowError"), QStringLiteral("ShowWarning"),
    QStringLiteral("ShowInfo"), QStringLiteral("AskYesNo"), QStringLiteral("QLabel"), QStringLiteral("QPushButton"),
    QStringLiteral("QCheckBox"), QStringLiteral("QRadioButton"), QStringLiteral("QGroupBox"),
    QStringLiteral("QAction"), QStringLiteral("QToolButton"), QStringLiteral("QMenu")};

bool hasCzechLetter(const QString &text)
{
    static const QRegularExpression czech(QStringLiteral("[áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ]"));
    return czech.match(text).hasMatch();
}

bool hasWord(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch();
}

// Why a literal is a screen text off the route; empty when it is not.
QString offRoute(const SourceText &t)
{
    if (!t.calls.isEmpty() && Route.contains(t.calls.first()))
        return QString();
    qsizetype outer = 0;
    while (outer < t.calls.size() && Converting.contains(t.calls.at(outer)))
        ++outer;
    if (hasCzechLetter(t.text))
        return QStringLiteral("Czech");
    if (outer < t.calls.size() && Showing.contains(t.calls.at(outer)) && t.arguments.at(outer) == 0 && hasWord(t.text))
        return t.calls.at(outer);
    return QString();
}

// Literals the rules take for screen texts that the program never shows (settings keys, file names,
// SQL, format patterns); none today.
const QStringList NotShown = {};

QStringList offRouteIn(const QString &source)
{
    QStringList found;
    for (const SourceText &t : SourceTextsOf(source)) {
        const QString why = offRoute(t);
        if (!why.isEmpty() && !NotShown.contains(t.text))
            found << QStringLiteral("%1 [%2]: %3").arg(t.line).arg(why, t.text);
    }
    return found;
}

} // namespace

TEST(ScreenTexts, TheScanTellsTheRouteFromBareTexts)
{
    const QString source = QString::fromUtf8(
        "#include \"Přehled.h\"\n"
        "// \"Zavřít\" in a comment\n"
        "a = Res(\"Chyba při \"\n"
        "        \"čtení\"); b = FixedText(\"Channel|Kanál\"); c = ResLater(\"Průměr\");\n"
        "d = QStringLiteral(\"Náhled tisku\");\n"
        "e->setWindowTitle(QStringLiteral(\"Stop\")); f->setObjectName(QStringLiteral(\"Stop\"));\n"
        "setText(t, QStringLiteral(\"JEDNOTKA\")); "
        "g = text(\"Zápis\"); h = QLabel(Res(\"Čas:\").arg(QStringLiteral(\"%1\")));\n"
        "static const char *const T[] = {\"Úterý\", ResLater(\"Středa\")}; i->setText(QLatin1String(\"%1 %\"));\n"
        "j = QString::fromUtf8(\"Soubor \"\n"
        "                      \"%1 nelze\"); k->addAction(QStringLiteral(\"&Open\"), this, SLOT(x()));\n");
    EXPECT_EQ(offRouteIn(source),
              (QStringList{QString::fromUtf8("5 [Czech]: Náhled tisku"), QStringLiteral("6 [setWindowTitle]: Stop"),
                           QString::fromUtf8("7 [Czech]: Zápis"), QString::fromUtf8("8 [Czech]: Úterý"),
                           QStringLiteral("10 [addAction]: &Open")}));
}

TEST(ScreenTexts, EveryScreenTextGoesThroughTheOneRoute)
{
    QStringList found;
    int files = 0;
    for (const QString &path : ProgramSourceFiles(QStringLiteral(KX_SOURCE_DIR))) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QString name = QDir(QStringLiteral(KX_SOURCE_DIR)).relativeFilePath(path);
        for (const QString &line : offRouteIn(QString::fromUtf8(f.readAll())))
            found << name + QLatin1Char(':') + line;
    }
    EXPECT_GT(files, 100);
    EXPECT_EQ(found, QStringList()) << found.size() << " texts off the route:\n"
                                    << found.join(QLatin1Char('\n')).toStdString();
}
