// Every text a user reads reaches the screen through one route: Res (the language resource),
// ResLater for a text kept until Res shows it, or FixedText for a text that is the same in every
// language. A literal on the route is written directly inside one of the three. Off the route, a
// literal is a screen text when it
//   - has a Czech letter;
//   - is handed straight to a caption, label, tip, message or status line, or is the message of one
//     of the program's exceptions (the error box shows it), in the argument that holds the text;
//   - asks a question (a word and a question mark at its end);
//   - has a word of the program's own Czech (the words of the route's texts with a Czech letter or
//     of one word), unless it names something (capitals only, an object's name, an argument of a
//     naming call);
//   - is converted and handed to a call beside a screen text (a file's own helper taking a caption
//     and a tip, a concatenation handed to a message);
//   - stands in an argument of a call that takes a ResLater text elsewhere in its file (a file's own
//     helper that shows its argument through Res).
#include "tests/support/SourceTexts.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Wrappers that only convert a literal; the call around them decides.
const QStringList Converting = {QStringLiteral("QStringLiteral"), QStringLiteral("QString::fromUtf8"),
                                QStringLiteral("QLatin1String"), QStringLiteral("QString"),
                                QStringLiteral("QLatin1StringView"), QStringLiteral("QStringView")};
const QStringList Route = {QStringLiteral("Res"), QStringLiteral("ResLater"), QStringLiteral("FixedText")};
const QStringList Translated = {QStringLiteral("Res"), QStringLiteral("ResLater")};
// Calls that show a text as it is, by the argument that holds it.
struct ShowingCall {
    QString name;
    int argument;
};
const QList<ShowingCall> Showing = {
    // captions, labels, tips, menus, the prompt interface
    {QStringLiteral("setWindowTitle"), 0}, {QStringLiteral("setText"), 0}, {QStringLiteral("setToolTip"), 0},
    {QStringLiteral("setStatusTip"), 0}, {QStringLiteral("setWhatsThis"), 0}, {QStringLiteral("setPlaceholderText"), 0},
    {QStringLiteral("setTitle"), 0}, {QStringLiteral("setLabelText"), 0}, {QStringLiteral("setTabText"), 0},
    {QStringLiteral("addTab"), 0}, {QStringLiteral("addAction"), 0}, {QStringLiteral("addMenu"), 0},
    {QStringLiteral("showMessage"), 0}, {QStringLiteral("setFieldCaption"), 0}, {QStringLiteral("ShowError"), 0},
    {QStringLiteral("ShowWarning"), 0}, {QStringLiteral("ShowInfo"), 0}, {QStringLiteral("AskYesNo"), 0},
    {QStringLiteral("message"), 1}, {QStringLiteral("message"), 2},   // the prompt's title and text
    {QStringLiteral("QLabel"), 0}, {QStringLiteral("QPushButton"), 0}, {QStringLiteral("QCheckBox"), 0},
    {QStringLiteral("QRadioButton"), 0}, {QStringLiteral("QGroupBox"), 0}, {QStringLiteral("QAction"), 0},
    {QStringLiteral("QToolButton"), 0}, {QStringLiteral("QMenu"), 0},
    // status lines: the splash window's, the start-up steps of the data module it shows, the print engine's
    {QStringLiteral("setStatus"), 0}, {QStringLiteral("status"), 0},
    // the program's exceptions, whose message the error box shows, and the helpers that raise them
    {QStringLiteral("EKxError"), 0}, {QStringLiteral("ECommError"), 0}, {QStringLiteral("EUserInterrupt"), 0},
    {QStringLiteral("EItemStreamError"), 0}, {QStringLiteral("EDamagedDataFile"), 0},
    {QStringLiteral("EFileError"), 1}, {QStringLiteral("EFileError"), 2},   // the reason, a note
    {QStringLiteral("EDatabaseError"), 0}, {QStringLiteral("EKeyViolation"), 0}, {QStringLiteral("EDatabaseFull"), 0},
    {QStringLiteral("ERangeError"), 0}, {QStringLiteral("fail"), 0}, {QStringLiteral("require"), 1},
    {QStringLiteral("raise"), 0}, {QStringLiteral("inDdlSavepoint"), 0}};

bool shows(const QString &call, int argument)
{
    for (const ShowingCall &s : Showing)
        if (s.name == call && s.argument == argument)
            return true;
    return false;
}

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

// The words of a literal as written (escapes are no letters), lower case.
QStringList wordsOf(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("\\\\."));
    static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
    QStringList words;
    const QString plain = QString(text).replace(escape, QStringLiteral(" "));
    for (auto it = word.globalMatch(plain); it.hasNext();)
        words << it.next().captured().toLower();
    return words;
}

// Words of the program's Czech texts that are as well English or technical tokens (units, file
// types, abbreviations of the unit's fields), so a literal with one of them alone is not taken for Czech.
const QStringList NotCzech = QString::fromLatin1(
    "admin al all analog com csv cts cz dat data dbase dbf disk en excel export from index info "
    "interval kdt konsts limit log min mod modem ms pages pdf port print proces program range "
    "report restart rs selftest test text to utf xls za").split(QLatin1Char(' '));

// The program's own Czech words: those of every Res and ResLater text with a Czech letter or of one
// word (the English texts on the route have no Czech letter and more words, but for the few in NotCzech).
class Vocabulary
{
public:
    void learn(const QList<SourceText> &texts)
    {
        for (const SourceText &t : texts)
            if (!t.calls.isEmpty() && Translated.contains(t.calls.first())
                && (hasCzechLetter(t.text) || wordsOf(t.text).size() == 1))
                for (const QString &w : wordsOf(t.text))
                    if (!NotCzech.contains(w))
                        words.insert(w);
    }
    bool speaks(const QString &text) const
    {
        for (const QString &w : wordsOf(text))
            if (words.contains(w))
                return true;
        return false;
    }

private:
    QSet<QString> words;
};

// A literal that names something rather than says it: no small letter (a table's field, a key, a
// command) or one word ending in a number (an object's name).
bool isName(const QString &text)
{
    static const QRegularExpression objectName(QStringLiteral("^[A-Za-z_]+[0-9]+$"));
    return text == text.toUpper() || objectName.match(text).hasMatch();
}

// Calls whose literal arguments without a Czech letter are names (of fields, rights, objects,
// folders, settings), never shown.
const QStringList Naming = {QStringLiteral("fieldByName"), QStringLiteral("setUserRight"),
                            QStringLiteral("setObjectName"), QStringLiteral("OutputFolder"),
                            QStringLiteral("value"), QStringLiteral("setValue")};
// Calls whose literal argument names a command of the unit's protocol, shown as it is in every
// language (inside the communication failure).
const QStringList ProtocolNaming = {QStringLiteral("Transact"), QStringLiteral("simpleRead"),
                                    QStringLiteral("forOperation"), QStringLiteral("writeImageBytes")};

// Where a file hands texts to a helper: the call's name and the argument.
using Slot = QPair<QString, int>;

// Why a literal is a screen text off the route; empty when it is not. shownCalls: the calls that
// take a screen text (on the route or off it) among their arguments; laterSlots: the arguments of
// the file's calls that take a ResLater text.
QString offRoute(const SourceText &t, const Vocabulary &czech, const QSet<int> &shownCalls = {},
                 const QSet<Slot> &laterSlots = {})
{
    if (!t.calls.isEmpty() && Route.contains(t.calls.first()))
        return QString();
    qsizetype outer = 0;
    while (outer < t.calls.size() && Converting.contains(t.calls.at(outer)))
        ++outer;
    if (hasCzechLetter(t.text))
        return QStringLiteral("Czech");
    const QString call = outer < t.calls.size() ? t.calls.at(outer) : QString();
    if (Naming.contains(call) || ProtocolNaming.contains(call))
        return QString();
    if (!call.isEmpty() && shows(call, t.arguments.at(outer)) && hasWord(t.text))
        return call;
    if (isName(t.text))
        return QString();
    static const QRegularExpression question(QStringLiteral("[A-Za-z]\\?$"));
    if (question.match(t.text).hasMatch())
        return QStringLiteral("question");
    if (czech.speaks(t.text))
        return QStringLiteral("Czech word");
    static const QRegularExpression filePattern(QStringLiteral("[*\\w]*\\.\\w+"));   // file names and patterns
    if (outer > 0 && !call.isEmpty() && shownCalls.contains(t.callIds.at(outer))
        && hasWord(QString(t.text).remove(filePattern)))
        return QStringLiteral("beside a screen text in ") + call;
    if (!call.isEmpty() && laterSlots.contains(Slot(call, t.arguments.at(outer))) && hasWord(t.text))
        return QStringLiteral("where %1 takes a ResLater text").arg(call);
    return QString();
}

// Literals, by file, that the rules take for screen texts but the program never shows.
struct NotShownText {
    QString file;
    QString text;
};
const QList<NotShownText> NotShown = {
    // the rights of the user table, by field name
    {QStringLiteral("app/Options.cpp"), QStringLiteral("Parametry")},
    {QStringLiteral("data/DataUnit.cpp"), QStringLiteral("Parametry")},
    {QStringLiteral("data/Schema.cpp"), QStringLiteral("Parametry")},
    // the field descriptions of the tables' dictionaries, kept with the table
    {QStringLiteral("data/Schema.cpp"), QStringLiteral("Adresa")},
    {QStringLiteral("data/Schema.cpp"), QStringLiteral("Cas")},
    {QStringLiteral("data/Schema.cpp"), QStringLiteral("Datum")},
    {QStringLiteral("data/Schema.cpp"), QStringLiteral("Typ")},
    {QStringLiteral("data/Schema.cpp"), QStringLiteral("Vypadek")},
};

bool isNotShown(const QString &file, const QString &text)
{
    for (const NotShownText &n : NotShown)
        if (n.file == file && n.text == text)
            return true;
    return false;
}

QStringList offRouteIn(const QString &source, const Vocabulary &czech, const QString &file = QString())
{
    const QList<SourceText> texts = SourceTextsOf(source);
    // The calls a screen text is handed to, a converted literal beside it is shown as well.
    QSet<int> shownCalls;
    QSet<Slot> laterSlots;
    for (const SourceText &t : texts) {
        if (t.calls.size() > 1 && t.calls.first() == QLatin1String("ResLater") && t.calls.at(1) != QLatin1String("{"))
            laterSlots.insert(Slot(t.calls.at(1), t.arguments.at(1)));
        const bool onRoute = !t.calls.isEmpty() && Route.contains(t.calls.first());
        if (!onRoute && offRoute(t, czech).isEmpty())
            continue;
        qsizetype outer = onRoute ? 1 : 0;
        while (outer < t.calls.size() && Converting.contains(t.calls.at(outer)))
            ++outer;
        if (outer < t.calls.size() && t.calls.at(outer) != QLatin1String("{"))
            shownCalls.insert(t.callIds.at(outer));
    }
    QStringList found;
    for (const SourceText &t : texts) {
        const QString why = offRoute(t, czech, shownCalls, laterSlots);
        if (!why.isEmpty() && !isNotShown(file, t.text))
            found << QStringLiteral("%1 [%2]: %3").arg(t.line).arg(why, t.text);
    }
    return found;
}

QStringList offRouteIn(const QString &source)
{
    Vocabulary czech;
    czech.learn(SourceTextsOf(source));
    return offRouteIn(source, czech);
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

TEST(ScreenTexts, EnglishTextsShownAsTheyAreAreFound)
{
    // The standard library's exceptions and the log reach no screen; a file's path is no text.
    const QString source = QString::fromUtf8(
        "splash->setStatus(QStringLiteral(\"Loading Main\")); status(QStringLiteral(\"Printing page %1\").arg(i), i, 1);\n"
        "throw EKxError(QStringLiteral(\"SetMinMax failed\")); throw EDatabaseError(FixedText(\"Closed dataset\"));\n"
        "throw EItemStreamError(QStringLiteral(\"Wrong Graph version\")); fail(\"conversion error\");\n"
        "require(inDocument, \"Canvas is not available\"); throw EFileError(path, use, QStringLiteral(\"disk full\"));\n"
        "throw EFileError(QStringLiteral(\"out.pdf\"), FileUse::Save, Res(\"Chyba\"));\n"
        "throw std::invalid_argument(\"module channel\"); qWarning(\"exception: %s\", e.what());\n"
        "logDownload({QStringLiteral(\"Analog pages expected: %1\").arg(n)});\n"
        "const QString q = many ? QStringLiteral(\"Delete all selected records?\") : QStringLiteral(\"Delete record?\");\n"
        "Prompts().message(kind, QString(), QStringLiteral(\"Proceed anyway\"), PbOk);\n"
        "x = sql(QStringLiteral(\"delete from t where a = ?\"));\n");
    EXPECT_EQ(offRouteIn(source),
              (QStringList{QStringLiteral("1 [setStatus]: Loading Main"), QStringLiteral("1 [status]: Printing page %1"),
                           QStringLiteral("2 [EKxError]: SetMinMax failed"),
                           QStringLiteral("3 [EItemStreamError]: Wrong Graph version"),
                           QStringLiteral("3 [fail]: conversion error"),
                           QStringLiteral("4 [require]: Canvas is not available"),
                           QStringLiteral("4 [EFileError]: disk full"),
                           QStringLiteral("8 [question]: Delete all selected records?"),
                           QStringLiteral("8 [question]: Delete record?"),
                           QStringLiteral("9 [message]: Proceed anyway")}));
}

TEST(ScreenTexts, TheProgramsOwnCzechWordsGiveAwayATextWithoutCzechLetters)
{
    // The vocabulary comes from the route's texts with a Czech letter or of one word; "to" is English as well.
    const QString source = QString::fromUtf8(
        "a = Res(\"Zobrazit graf ústředny\"); b = ResLater(\"Hodnota od %1 do %2 – přepočet\"); "
        "c = Res(\"To je příliš dlouhá osa grafu\");\n"
        "takes += QStringLiteral(\" od \") + low; takes += QStringLiteral(\" do \") + high;\n"
        "d = QStringLiteral(\"GRAF\"); e = add(m, \"Graf1\", QStringLiteral(\"\\nZobrazit\"));\n"
        "f = t.fieldByName(QStringLiteral(\"Hodnota\")); g = QStringLiteral(\"Graph to file\");\n"
        "Transact(1, 2, QStringLiteral(\"Read Hodnota\")); h = QLatin1String(\"Osa Y\");\n"
        "button(p, \"Button7\", QStringLiteral(\"Plocha\"), Res(\"Barva plochy\"));\n"
        "button(p, \"Button9\", QStringLiteral(\"Osy\"), QStringLiteral(\"Barva os grafu\")); "
        "x.setValue(QStringLiteral(\"Key\"), 1);\n"
        "d.setNameFilter(Res(\"Data grafu\") + QStringLiteral(\" (*.kxr)\")); "
        "ini.value(QStringLiteral(\"dbf\"), QStringLiteral(\"date\"), Res(\"DATUM\"));\n"
        "typed(p, \"Edit1\", ResLater(\"Začátek\")); typed(p, \"Edit5\", \"Minimum Y\");\n"
        "m = Res(\"Storno\"); n = Res(\"Close window\"); "
        "ok(QStringLiteral(\"&Storno\")); w = QStringLiteral(\"window\");\n");
    EXPECT_EQ(offRouteIn(source),
              (QStringList{QStringLiteral("2 [Czech word]:  od "), QStringLiteral("2 [Czech word]:  do "),
                           QStringLiteral("3 [Czech word]: \\nZobrazit"),
                           QStringLiteral("5 [Czech word]: Osa Y"),
                           QStringLiteral("6 [beside a screen text in button]: Plocha"),
                           QStringLiteral("7 [beside a screen text in button]: Osy"),
                           QStringLiteral("7 [Czech word]: Barva os grafu"),
                           QStringLiteral("9 [where typed takes a ResLater text]: Minimum Y"),
                           QStringLiteral("10 [Czech word]: &Storno")}));
}

TEST(ScreenTexts, EveryScreenTextGoesThroughTheOneRoute)
{
    QMap<QString, QString> sources;
    Vocabulary czech;
    for (const QString &path : ProgramSourceFiles(QStringLiteral(KX_SOURCE_DIR))) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString name = QDir(QStringLiteral(KX_SOURCE_DIR)).relativeFilePath(path);
        sources.insert(name, QString::fromUtf8(f.readAll()));
        czech.learn(SourceTextsOf(sources.value(name)));
    }
    EXPECT_GT(sources.size(), 100);
    QStringList found;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        for (const QString &line : offRouteIn(it.value(), czech, it.key()))
            found << it.key() + QLatin1Char(':') + line;
    EXPECT_EQ(found, QStringList()) << found.size() << " texts off the route:\n"
                                    << found.join(QLatin1Char('\n')).toStdString();
}
