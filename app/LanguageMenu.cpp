/*
 * Offers a menu of interface languages and installs the chosen one at start-up. Translation files
 * are found by the executable's base name plus a two- or three-letter abbreviation, beside the
 * executable or in a share folder next to it, and are matched against a table of Windows-style
 * locale abbreviations. A menu choice only stores the abbreviation per executable in a separate
 * settings file; the next start reads it once, loads that file into a translator and applies the
 * matching QLocale. Applying a locale also sets up the toolkit's own translation, extra Czech
 * file-dialog texts and program-locale dates in file dialogs.
 */
#include "app/LanguageMenu.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/LocaleFormats.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/SettingsSync.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>
#include <QUrl>

namespace {

// Windows locales by primary language number and sublanguage, with their three-letter
// abbreviations. Sublanguage 0 (the language as a whole) uses the first two letters of the
// abbreviation given on its row.
struct WinLocale {
    int primary;
    int sub;
    const char *abbreviation;
    QLocale::Language language;
    QLocale::Script script;
    QLocale::Territory territory;
};

constexpr QLocale::Script AnyS = QLocale::AnyScript;

// Table order matters: KnownLanguages keeps the first row of each abbreviation, and LanguageLocale
// returns the first row that matches.
const WinLocale WinLocales[] = {
    {0x01, 0, "ARA", QLocale::Arabic, AnyS, QLocale::AnyTerritory},
    {0x01, 1, "ARA", QLocale::Arabic, AnyS, QLocale::SaudiArabia},
    {0x01, 2, "ARI", QLocale::Arabic, AnyS, QLocale::Iraq},
    {0x01, 3, "ARE", QLocale::Arabic, AnyS, QLocale::Egypt},
    {0x01, 4, "ARL", QLocale::Arabic, AnyS, QLocale::Libya},
    {0x01, 5, "ARG", QLocale::Arabic, AnyS, QLocale::Algeria},
    {0x01, 6, "ARM", QLocale::Arabic, AnyS, QLocale::Morocco},
    {0x01, 7, "ART", QLocale::Arabic, AnyS, QLocale::Tunisia},
    {0x02, 0, "BGR", QLocale::Bulgarian, AnyS, QLocale::AnyTerritory},
    {0x02, 1, "BGR", QLocale::Bulgarian, AnyS, QLocale::Bulgaria},
    {0x03, 0, "CAT", QLocale::Catalan, AnyS, QLocale::AnyTerritory},
    {0x03, 1, "CAT", QLocale::Catalan, AnyS, QLocale::Spain},
    {0x04, 0, "CHS", QLocale::Chinese, AnyS, QLocale::AnyTerritory},
    {0x04, 1, "CHT", QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan},
    {0x04, 2, "CHS", QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China},
    {0x04, 3, "ZHH", QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::HongKong},
    {0x04, 4, "ZHI", QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::Singapore},
    {0x05, 0, "CSY", QLocale::Czech, AnyS, QLocale::AnyTerritory},
    {0x05, 1, "CSY", QLocale::Czech, AnyS, QLocale::CzechRepublic},
    {0x06, 0, "DAN", QLocale::Danish, AnyS, QLocale::AnyTerritory},
    {0x06, 1, "DAN", QLocale::Danish, AnyS, QLocale::Denmark},
    {0x07, 0, "DEU", QLocale::German, AnyS, QLocale::AnyTerritory},
    {0x07, 1, "DEU", QLocale::German, AnyS, QLocale::Germany},
    {0x07, 2, "DES", QLocale::German, AnyS, QLocale::Switzerland},
    {0x07, 3, "DEA", QLocale::German, AnyS, QLocale::Austria},
    {0x07, 4, "DEL", QLocale::German, AnyS, QLocale::Luxembourg},
    {0x07, 5, "DEC", QLocale::German, AnyS, QLocale::Liechtenstein},
    {0x08, 0, "ELL", QLocale::Greek, AnyS, QLocale::AnyTerritory},
    {0x08, 1, "ELL", QLocale::Greek, AnyS, QLocale::Greece},
    {0x09, 0, "ENU", QLocale::English, AnyS, QLocale::AnyTerritory},
    {0x09, 1, "ENU", QLocale::English, AnyS, QLocale::UnitedStates},
    {0x09, 2, "ENG", QLocale::English, AnyS, QLocale::UnitedKingdom},
    {0x09, 3, "ENA", QLocale::English, AnyS, QLocale::Australia},
    {0x09, 4, "ENC", QLocale::English, AnyS, QLocale::Canada},
    {0x09, 5, "ENZ", QLocale::English, AnyS, QLocale::NewZealand},
    {0x09, 6, "ENI", QLocale::English, AnyS, QLocale::Ireland},
    {0x09, 7, "ENS", QLocale::English, AnyS, QLocale::SouthAfrica},
    {0x09, 8, "ENJ", QLocale::English, AnyS, QLocale::Jamaica},
    {0x09, 10, "ENL", QLocale::English, AnyS, QLocale::Belize},
    {0x09, 11, "ENT", QLocale::English, AnyS, QLocale::TrinidadAndTobago},
    {0x09, 12, "ENW", QLocale::English, AnyS, QLocale::Zimbabwe},
    {0x09, 13, "ENP", QLocale::English, AnyS, QLocale::Philippines},
    {0x0a, 0, "ESP", QLocale::Spanish, AnyS, QLocale::AnyTerritory},
    {0x0a, 1, "ESP", QLocale::Spanish, AnyS, QLocale::Spain},
    {0x0a, 2, "ESM", QLocale::Spanish, AnyS, QLocale::Mexico},
    {0x0a, 3, "ESN", QLocale::Spanish, AnyS, QLocale::Spain},
    {0x0a, 4, "ESG", QLocale::Spanish, AnyS, QLocale::Guatemala},
    {0x0a, 5, "ESC", QLocale::Spanish, AnyS, QLocale::CostaRica},
    {0x0a, 6, "ESA", QLocale::Spanish, AnyS, QLocale::Panama},
    {0x0a, 7, "ESD", QLocale::Spanish, AnyS, QLocale::DominicanRepublic},
    {0x0a, 8, "ESV", QLocale::Spanish, AnyS, QLocale::Venezuela},
    {0x0a, 9, "ESO", QLocale::Spanish, AnyS, QLocale::Colombia},
    {0x0a, 10, "ESR", QLocale::Spanish, AnyS, QLocale::Peru},
    {0x0a, 11, "ESS", QLocale::Spanish, AnyS, QLocale::Argentina},
    {0x0a, 12, "ESF", QLocale::Spanish, AnyS, QLocale::Ecuador},
    {0x0a, 13, "ESL", QLocale::Spanish, AnyS, QLocale::Chile},
    {0x0a, 14, "ESY", QLocale::Spanish, AnyS, QLocale::Uruguay},
    {0x0a, 15, "ESZ", QLocale::Spanish, AnyS, QLocale::Paraguay},
    {0x0a, 16, "ESB", QLocale::Spanish, AnyS, QLocale::Bolivia},
    {0x0a, 17, "ESE", QLocale::Spanish, AnyS, QLocale::ElSalvador},
    {0x0a, 18, "ESH", QLocale::Spanish, AnyS, QLocale::Honduras},
    {0x0a, 19, "ESI", QLocale::Spanish, AnyS, QLocale::Nicaragua},
    {0x0a, 20, "ESU", QLocale::Spanish, AnyS, QLocale::PuertoRico},
    {0x0b, 0, "FIN", QLocale::Finnish, AnyS, QLocale::AnyTerritory},
    {0x0b, 1, "FIN", QLocale::Finnish, AnyS, QLocale::Finland},
    {0x0c, 0, "FRA", QLocale::French, AnyS, QLocale::AnyTerritory},
    {0x0c, 1, "FRA", QLocale::French, AnyS, QLocale::France},
    {0x0c, 2, "FRB", QLocale::French, AnyS, QLocale::Belgium},
    {0x0c, 3, "FRC", QLocale::French, AnyS, QLocale::Canada},
    {0x0c, 4, "FRS", QLocale::French, AnyS, QLocale::Switzerland},
    {0x0c, 5, "FRL", QLocale::French, AnyS, QLocale::Luxembourg},
    {0x0c, 6, "FRM", QLocale::French, AnyS, QLocale::Monaco},
    {0x0d, 0, "HEB", QLocale::Hebrew, AnyS, QLocale::AnyTerritory},
    {0x0d, 1, "HEB", QLocale::Hebrew, AnyS, QLocale::Israel},
    {0x0e, 0, "HUN", QLocale::Hungarian, AnyS, QLocale::AnyTerritory},
    {0x0e, 1, "HUN", QLocale::Hungarian, AnyS, QLocale::Hungary},
    {0x0f, 0, "ISL", QLocale::Icelandic, AnyS, QLocale::AnyTerritory},
    {0x0f, 1, "ISL", QLocale::Icelandic, AnyS, QLocale::Iceland},
    {0x10, 0, "ITA", QLocale::Italian, AnyS, QLocale::AnyTerritory},
    {0x10, 1, "ITA", QLocale::Italian, AnyS, QLocale::Italy},
    {0x10, 2, "ITS", QLocale::Italian, AnyS, QLocale::Switzerland},
    {0x11, 0, "JPN", QLocale::Japanese, AnyS, QLocale::AnyTerritory},
    {0x11, 1, "JPN", QLocale::Japanese, AnyS, QLocale::Japan},
    {0x12, 0, "KOR", QLocale::Korean, AnyS, QLocale::AnyTerritory},
    {0x12, 1, "KOR", QLocale::Korean, AnyS, QLocale::SouthKorea},
    {0x13, 0, "NLD", QLocale::Dutch, AnyS, QLocale::AnyTerritory},
    {0x13, 1, "NLD", QLocale::Dutch, AnyS, QLocale::Netherlands},
    {0x13, 2, "NLB", QLocale::Dutch, AnyS, QLocale::Belgium},
    {0x14, 0, "NOR", QLocale::NorwegianBokmal, AnyS, QLocale::AnyTerritory},
    {0x14, 1, "NOR", QLocale::NorwegianBokmal, AnyS, QLocale::Norway},
    {0x14, 2, "NON", QLocale::NorwegianNynorsk, AnyS, QLocale::Norway},
    {0x15, 0, "PLK", QLocale::Polish, AnyS, QLocale::AnyTerritory},
    {0x15, 1, "PLK", QLocale::Polish, AnyS, QLocale::Poland},
    {0x16, 0, "PTB", QLocale::Portuguese, AnyS, QLocale::AnyTerritory},
    {0x16, 1, "PTB", QLocale::Portuguese, AnyS, QLocale::Brazil},
    {0x16, 2, "PTG", QLocale::Portuguese, AnyS, QLocale::Portugal},
    {0x17, 0, "RMC", QLocale::Romansh, AnyS, QLocale::AnyTerritory},
    {0x17, 1, "RMC", QLocale::Romansh, AnyS, QLocale::Switzerland},
    {0x18, 0, "ROM", QLocale::Romanian, AnyS, QLocale::AnyTerritory},
    {0x18, 1, "ROM", QLocale::Romanian, AnyS, QLocale::Romania},
    {0x19, 0, "RUS", QLocale::Russian, AnyS, QLocale::AnyTerritory},
    {0x19, 1, "RUS", QLocale::Russian, AnyS, QLocale::Russia},
    {0x1a, 0, "HRV", QLocale::Croatian, AnyS, QLocale::AnyTerritory},
    {0x1a, 1, "HRV", QLocale::Croatian, AnyS, QLocale::Croatia},
    {0x1a, 2, "SRL", QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia},
    {0x1a, 3, "SRB", QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia},
    {0x1b, 0, "SKY", QLocale::Slovak, AnyS, QLocale::AnyTerritory},
    {0x1b, 1, "SKY", QLocale::Slovak, AnyS, QLocale::Slovakia},
    {0x1c, 0, "SQI", QLocale::Albanian, AnyS, QLocale::AnyTerritory},
    {0x1c, 1, "SQI", QLocale::Albanian, AnyS, QLocale::Albania},
    {0x1d, 0, "SVE", QLocale::Swedish, AnyS, QLocale::AnyTerritory},
    {0x1d, 1, "SVE", QLocale::Swedish, AnyS, QLocale::Sweden},
    {0x1d, 2, "SVF", QLocale::Swedish, AnyS, QLocale::Finland},
    {0x1e, 0, "THA", QLocale::Thai, AnyS, QLocale::AnyTerritory},
    {0x1e, 1, "THA", QLocale::Thai, AnyS, QLocale::Thailand},
    {0x1f, 0, "TRK", QLocale::Turkish, AnyS, QLocale::AnyTerritory},
    {0x1f, 1, "TRK", QLocale::Turkish, AnyS, QLocale::Turkey},
    {0x20, 0, "URD", QLocale::Urdu, AnyS, QLocale::AnyTerritory},
    {0x20, 1, "URD", QLocale::Urdu, AnyS, QLocale::Pakistan},
    {0x21, 0, "IND", QLocale::Indonesian, AnyS, QLocale::AnyTerritory},
    {0x21, 1, "IND", QLocale::Indonesian, AnyS, QLocale::Indonesia},
    {0x22, 0, "UKR", QLocale::Ukrainian, AnyS, QLocale::AnyTerritory},
    {0x22, 1, "UKR", QLocale::Ukrainian, AnyS, QLocale::Ukraine},
    {0x23, 0, "BEL", QLocale::Belarusian, AnyS, QLocale::AnyTerritory},
    {0x23, 1, "BEL", QLocale::Belarusian, AnyS, QLocale::Belarus},
    {0x24, 0, "SLV", QLocale::Slovenian, AnyS, QLocale::AnyTerritory},
    {0x24, 1, "SLV", QLocale::Slovenian, AnyS, QLocale::Slovenia},
    {0x25, 0, "ETI", QLocale::Estonian, AnyS, QLocale::AnyTerritory},
    {0x25, 1, "ETI", QLocale::Estonian, AnyS, QLocale::Estonia},
    {0x26, 0, "LVI", QLocale::Latvian, AnyS, QLocale::AnyTerritory},
    {0x26, 1, "LVI", QLocale::Latvian, AnyS, QLocale::Latvia},
    {0x27, 0, "LTH", QLocale::Lithuanian, AnyS, QLocale::AnyTerritory},
    {0x27, 1, "LTH", QLocale::Lithuanian, AnyS, QLocale::Lithuania},
    {0x29, 0, "FAR", QLocale::Persian, AnyS, QLocale::AnyTerritory},
    {0x29, 1, "FAR", QLocale::Persian, AnyS, QLocale::Iran},
    {0x2a, 0, "VIT", QLocale::Vietnamese, AnyS, QLocale::AnyTerritory},
    {0x2a, 1, "VIT", QLocale::Vietnamese, AnyS, QLocale::Vietnam},
    {0x2b, 0, "HYE", QLocale::Armenian, AnyS, QLocale::AnyTerritory},
    {0x2b, 1, "HYE", QLocale::Armenian, AnyS, QLocale::Armenia},
    {0x2c, 0, "AZE", QLocale::Azerbaijani, AnyS, QLocale::AnyTerritory},
    {0x2c, 1, "AZE", QLocale::Azerbaijani, QLocale::LatinScript, QLocale::Azerbaijan},
    {0x2c, 2, "AZC", QLocale::Azerbaijani, QLocale::CyrillicScript, QLocale::Azerbaijan},
    {0x2d, 0, "EUQ", QLocale::Basque, AnyS, QLocale::AnyTerritory},
    {0x2d, 1, "EUQ", QLocale::Basque, AnyS, QLocale::Spain},
    {0x2e, 0, "HSB", QLocale::UpperSorbian, AnyS, QLocale::AnyTerritory},
    {0x2e, 1, "HSB", QLocale::UpperSorbian, AnyS, QLocale::Germany},
    {0x2f, 0, "MKI", QLocale::Macedonian, AnyS, QLocale::AnyTerritory},
    {0x2f, 1, "MKI", QLocale::Macedonian, AnyS, QLocale::Macedonia},
    {0x36, 0, "AFK", QLocale::Afrikaans, AnyS, QLocale::AnyTerritory},
    {0x36, 1, "AFK", QLocale::Afrikaans, AnyS, QLocale::SouthAfrica},
    {0x37, 0, "KAT", QLocale::Georgian, AnyS, QLocale::AnyTerritory},
    {0x37, 1, "KAT", QLocale::Georgian, AnyS, QLocale::Georgia},
    {0x38, 0, "FOS", QLocale::Faroese, AnyS, QLocale::AnyTerritory},
    {0x38, 1, "FOS", QLocale::Faroese, AnyS, QLocale::FaroeIslands},
    {0x39, 0, "HIN", QLocale::Hindi, AnyS, QLocale::AnyTerritory},
    {0x39, 1, "HIN", QLocale::Hindi, AnyS, QLocale::India},
    {0x3a, 0, "MLT", QLocale::Maltese, AnyS, QLocale::AnyTerritory},
    {0x3a, 1, "MLT", QLocale::Maltese, AnyS, QLocale::Malta},
    {0x3e, 0, "MSL", QLocale::Malay, AnyS, QLocale::AnyTerritory},
    {0x3e, 1, "MSL", QLocale::Malay, AnyS, QLocale::Malaysia},
    {0x3e, 2, "MSB", QLocale::Malay, AnyS, QLocale::Brunei},
    {0x3f, 0, "KKZ", QLocale::Kazakh, AnyS, QLocale::AnyTerritory},
    {0x3f, 1, "KKZ", QLocale::Kazakh, AnyS, QLocale::Kazakhstan},
};

// The language's own name without a regional variant ("English", not "American English"): the name
// most of the language's locales (of the locale's script) give, the locale's own on a tie.
QString LanguageName(const QLocale &locale)
{
    // Counts native names across all territories of the language and script. With three locales
    // saying "X" and one saying "Y X" while the locale's own is "Y X", "X" wins 3 to 1. The own
    // name takes over only on an equal count.
    const QString own = locale.nativeLanguageName();
    QHash<QString, int> counts;
    QString name = own;
    int best = 0;
    for (const QLocale &each : QLocale::matchingLocales(locale.language(), locale.script(), QLocale::AnyTerritory)) {
        const QString n = each.nativeLanguageName();
        const int count = ++counts[n];
        if (count > best || (count == best && n == own)) {
            best = count;
            name = n;
        }
    }
    // Falls back to the language's name from the Qt enum when no native name is available.
    if (name.isEmpty())
        name = QLocale::languageToString(locale.language());
    // Cuts a bracketed qualifier, e.g. "X (Y)" becomes "X".
    const int bracket = name.indexOf(QLatin1Char('('));
    if (bracket >= 0)
        name.truncate(bracket);
    return name.trimmed();
}

QString CountryName(const QLocale &locale)
{
    // Same fallback as for the language name, using the territory's name from the Qt enum.
    QString name = locale.nativeTerritoryName();
    if (name.isEmpty())
        name = QLocale::territoryToString(locale.territory());
    return name;
}

bool IsAbbreviation(const QString &text)
{
    // Only two or three ASCII letters pass, so the menu's "Dflt" marker and any stored value with
    // digits or spaces are rejected.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]{2,3}$"));
    return re.match(text).hasMatch();
}

// Files in the folder whose name continues prefix with an abbreviation (optionally followed by
// ".qm"), by upper-cased abbreviation.
QHash<QString, QString> LanguageFilesIn(const QDir &dir, const QString &prefix)
{
    QHash<QString, QString> files;
    // Only readable regular entries are considered.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Readable);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(prefix))
            continue;
        // With prefix "tool." the file "tool.deu.qm" leaves "deu", which is stored under "DEU".
        QString rest = name.mid(prefix.size());
        if (rest.endsWith(QLatin1String(".qm"), Qt::CaseInsensitive))
            rest.chop(3);
        if (!IsAbbreviation(rest))
            continue;
        const QString key = rest.toUpper();
        // The exact name without ".qm" wins over the one with it.
        if (!files.contains(key) || !name.endsWith(QLatin1String(".qm"), Qt::CaseInsensitive))
            files.insert(key, entry.absoluteFilePath());
    }
    return files;
}

// The language files of the executable: beside it, then in the installed program's data folder;
// a file beside the executable wins over the installed one of the same language.
QHash<QString, QString> LanguageFiles(const QString &exePath)
{
    // The prefix is the executable's base name with a trailing dot.
    const QFileInfo baseInfo(LanguageFileBase(exePath));
    const QString prefix = baseInfo.fileName();   // "kx234."
    QHash<QString, QString> files = LanguageFilesIn(baseInfo.absoluteDir(), prefix);
    // The installed copy is looked for relative to the executable's folder, one level up under
    // share.
    const QDir data(baseInfo.absolutePath() + QStringLiteral("/../share/kx234"));
    if (data.exists()) {
        const QHash<QString, QString> installed = LanguageFilesIn(data, prefix);
        for (auto it = installed.cbegin(); it != installed.cend(); ++it)
            if (!files.contains(it.key()))
                files.insert(it.key(), QDir::cleanPath(it.value()));
    }
    return files;
}

// Percent-encoding turns "/opt/a/x" into "%2Fopt%2Fa%2Fx", so slashes cannot split the key into
// groups.
QString SettingsKeyOf(const QString &exePath)
{
    // Paths contain the group separator of the settings; keep them as one key.
    return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(exePath).absoluteFilePath()));
}

}   // namespace

// Each abbreviation appears once, taken from its first row. Rows with a sublanguage get the
// country in brackets after the language name.
QList<LanguageChoice> KnownLanguages()
{
    QList<LanguageChoice> list;
    QStringList seen;
    for (const WinLocale &w : WinLocales) {
        const QString abbreviation = w.sub == 0 ? QString::fromLatin1(w.abbreviation).left(2)
                                                : QString::fromLatin1(w.abbreviation);
        if (seen.contains(abbreviation))
            continue;
        seen.append(abbreviation);
        const QLocale locale(w.language, w.script, w.territory);
        QString caption = LanguageName(locale);
        if (w.sub > 0)
            caption += QStringLiteral(" (") + CountryName(locale) + QLatin1Char(')');
        list.append({abbreviation, caption});
    }
    return list;
}

QString LanguageFileBase(const QString &exePath)
{
    const QFileInfo info(exePath);
    // "/opt/a/tool.exe" gives "/opt/a/tool.": completeBaseName drops only the last suffix.
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.');
}

QString LanguageFileFor(const QString &exePath, const QString &abbreviation)
{
    // Rejects bad input before any folder is scanned.
    if (!IsAbbreviation(abbreviation))
        return QString();
    return LanguageFiles(exePath).value(abbreviation.toUpper());
}

void BuildLanguageMenu(QMenu *menu, const QString &exePath)
{
    if (!menu)
        return;
    // Only table languages with a file present get an item, compared upper-cased as
    // LanguageFilesIn stores them.
    const QHash<QString, QString> files = LanguageFiles(exePath);
    QList<LanguageChoice> found;
    for (const LanguageChoice &choice : KnownLanguages())
        if (files.contains(choice.abbreviation.toUpper()))
            found.append(choice);
    // Without any language file the whole submenu is disabled rather than left empty.
    if (found.isEmpty()) {
        menu->setEnabled(false);
        menu->menuAction()->setEnabled(false);
        return;
    }
    // The way back to the program's own texts, first.
    found.prepend({QStringLiteral("Dflt"), LanguageName(LanguageLocale(QString()))});
    for (const LanguageChoice &choice : std::as_const(found)) {
        QAction *item = menu->addAction(choice.caption);
        // The object name carries the abbreviation plus one character, which LanguageItemClick
        // chops off again: "DEU1" becomes "DEU".
        item->setObjectName(choice.abbreviation + QLatin1Char('1'));
        // The lambda copies the action pointer and the path. With the menu as context, the
        // connection ends when the menu is destroyed.
        QObject::connect(item, &QAction::triggered, menu, [item, exePath]() { LanguageItemClick(item, exePath); });
    }
}

void BuildLanguageMenu(QMenu *menu)
{
    BuildLanguageMenu(menu, QCoreApplication::applicationFilePath());
}

void LanguageItemClick(QAction *item, const QString &exePath)
{
    if (!item)
        return;
    QString abbreviation = item->objectName();
    abbreviation.chop(1);
    // The default entry is stored as an empty value, which ChosenLanguage treats as no
    // translation.
    if (abbreviation == QLatin1String("Dflt"))
        abbreviation.clear();
    StoreChosenLanguage(exePath, abbreviation);
    // The choice is not applied now; InstallChosenLanguage reads it only once per run.
    ShowInfo(Res("Restart this program"));
}

namespace {

// A translator over bytes of its own.
class LanguageTranslator : public QTranslator {
public:
    LanguageTranslator(QByteArray data, QObject *parent) : QTranslator(parent), bytes(std::move(data)) {}
    bool loadOwnBytes()
    {
        return load(reinterpret_cast<const uchar *>(bytes.constData()), int(bytes.size()));
    }

private:
    // QTranslator::load from memory keeps pointing at these bytes instead of copying them, so they
    // must outlive the translator.
    QByteArray bytes;
};

} // namespace

// Created on first use and kept for the rest of the run.
QSettings &LanguageSettings()
{
    // Kept apart from the program's own settings, like the runtime's per-executable locale key.
    static QSettings settings(SettingsFileToOpen(QStringLiteral("VeldaLoggers"), QStringLiteral("Locales")),
                              QSettings::NativeFormat);
    return settings;
}

void StoreChosenLanguage(const QString &exePath, const QString &abbreviation)
{
    LanguageSettings().setValue(SettingsKeyOf(exePath), abbreviation);
    // Written only whole, like every settings file; a refused write leaves the old choice, silently.
    SyncSettings(LanguageSettings());
}

QString ChosenLanguage(const QString &exePath)
{
    // The stored value is trimmed and must look like an abbreviation; anything else means no
    // chosen language.
    const QString value = LanguageSettings().value(SettingsKeyOf(exePath)).toString().trimmed();
    return IsAbbreviation(value) ? value : QString();
}

bool InstallChosenLanguage(const QString &exePath)
{
    const QString abbreviation = ChosenLanguage(exePath);
    // Returns false when nothing was chosen, no file exists, reading fails or the bytes are not a
    // valid translation.
    if (abbreviation.isEmpty())
        return false;
    const QString file = LanguageFileFor(exePath, abbreviation);
    if (file.isEmpty())
        return false;
    // Only a regular file is read (a pipe would hold the start); its bytes live as long as the
    // translator that reads them.
    constexpr qint64 MaxLanguageFileSize = qint64(64) << 20;
    QByteArray bytes;
    try {
        bytes = ReadWholeFile(file, MaxLanguageFileSize);
    } catch (const EKxError &) {
        return false;
    }
    // Parented to the application so it lives for the whole run; installed last, so it is asked
    // before earlier translators.
    auto *translator = new LanguageTranslator(std::move(bytes), QCoreApplication::instance());
    if (!translator->loadOwnBytes()) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

// Sublanguage-0 rows match on their first two letters, the others on all three. "de" becomes "DE"
// and matches German with any territory. An empty or unknown value gives Czech in the Czech
// Republic.
QLocale LanguageLocale(const QString &abbreviation)
{
    const QString wanted = abbreviation.trimmed().toUpper();
    if (!wanted.isEmpty()) {
        for (const WinLocale &w : WinLocales) {
            const QString a = QString::fromLatin1(w.abbreviation);
            if ((w.sub == 0 && a.left(2) == wanted) || (w.sub > 0 && a == wanted))
                return QLocale(w.language, w.script, w.territory);
        }
    }
    return QLocale(QLocale::Czech, QLocale::CzechRepublic);
}

namespace {

// Texts of the toolkit's file dialogs that its Czech translation leaves in English.
class ToolkitCzechSupplement : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Reports itself non-empty so the application consults it even though no file was loaded into
    // it.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Other contexts return an empty string, which lets the query pass on to the other
        // installed translators.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> texts = {
            {"Folder", FixedText("Složka")},
            {"Drive", FixedText("Jednotka")},
            {"Shortcut", FixedText("Zástupce")},
            {"Unknown", FixedText("Neznámý")},
        };
        return texts.value(QByteArray(sourceText));
    }
};

// The modification dates of the toolkit's file dialog in the program's locale (the dialog itself
// formats them in the system's).
class ProgramLocaleDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Column 3 of QFileSystemModel is the modification date; other cells and roles pass
        // through unchanged.
        if (role == Qt::DisplayRole && index.column() == 3) {
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
                const QDateTime modified = files->lastModified(mapToSource(index));
                if (modified.isValid())
                    return QLocale().toString(modified, KXShortDateFormat() + QLatin1Char(' ') + KXShortTimeFormat());
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

class FileDialogDates : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each file dialog gets the date proxy on its first show; one that already has a proxy
        // keeps it. Returning false lets the event continue normally.
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QFileDialog *>(watched);
            if (dialog && !dialog->proxyModel())
                dialog->setProxyModel(new ProgramLocaleDates(dialog));
        }
        return false;
    }
};

}   // namespace

// May be called again. The previous toolkit and supplement translators are removed and deleted
// before new ones are installed, while the date filter is installed only once.
void ApplyProgramLocale(const QLocale &locale)
{
    // The default locale is set even when no application object exists yet; only the translators
    // and the filter need one.
    QLocale::setDefault(locale);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Installed once; the latest translator installed is asked first.
    static QTranslator *toolkit = nullptr;
    static QTranslator *supplement = nullptr;
    static FileDialogDates *dates = nullptr;
    if (toolkit) {
        QCoreApplication::removeTranslator(toolkit);
        delete toolkit;
        toolkit = nullptr;
    }
    if (supplement) {
        QCoreApplication::removeTranslator(supplement);
        delete supplement;
        supplement = nullptr;
    }
    auto *translator = new QTranslator(app);
    // Loads the toolkit's qtbase translation for the locale from Qt's translations folder. If none
    // is found, the toolkit texts stay untranslated.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        toolkit = translator;
    } else {
        delete translator;
    }
    // Installed after the toolkit translation, so it is asked first for the texts it covers.
    if (locale.language() == QLocale::Czech) {
        supplement = new ToolkitCzechSupplement(app);
        QCoreApplication::installTranslator(supplement);
    }
    if (!dates) {
        dates = new FileDialogDates(app);
        app->installEventFilter(dates);
    }
}

bool InstallChosenLanguage()
{
    // Once per run, whoever asks first.
    static bool asked = false;
    static bool installed = false;
    if (!asked) {
        asked = true;
        const QString exe = QCoreApplication::applicationFilePath();
        installed = InstallChosenLanguage(exe);
        // If no file could be installed, the Czech default locale is applied even when a choice
        // was stored.
        ApplyProgramLocale(LanguageLocale(installed ? ChosenLanguage(exe) : QString()));
    }
    return installed;
}
