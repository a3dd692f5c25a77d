#pragma once
// Language menu: the user-interface languages found beside the executable and the choice stored
// per executable path for the next start.
//
// A language file is named like the executable with a Windows language abbreviation as extension
// ("kx234.CSY", "kx234.DE"; the name may end in ".qm" as well, the letter case of the
// abbreviation does not matter) and holds Qt translations (.qm) of the program's texts. It is looked
// for beside the executable, then in the installed program's data folder ("../share/kx234" from
// the executable's folder, where the document templates are too).

#include <QLocale>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QSettings;

// A candidate language: its abbreviation (two letters for a language as a whole, three for a
// language of one country) and the menu caption.
struct LanguageChoice {
    QString abbreviation;
    QString caption;
};

// Every abbreviation the menu looks for, in menu order (by Windows language number, then
// sublanguage; the two-letter form of a language comes before its countries).
QList<LanguageChoice> KnownLanguages();

// "<folder>/<name of the executable without its extension>." (the dot included).
QString LanguageFileBase(const QString &exePath);
// The language file for an abbreviation (beside the executable or in the data folder), or empty
// when there is none.
QString LanguageFileFor(const QString &exePath, const QString &abbreviation);

// Fills the menu with one item per language file found (name "<abbreviation>1", caption the
// language name, click LanguageItemClick), after the built-in language's item "Dflt1"; disables
// the menu when no file was found.
void BuildLanguageMenu(QMenu *menu, const QString &exePath);
// The same for the running executable.
void BuildLanguageMenu(QMenu *menu);
// Click handler of a language item: stores the choice and tells the user to restart.
void LanguageItemClick(QAction *item, const QString &exePath);

// The settings that hold the language choice of every executable path.
QSettings &LanguageSettings();
// Stores the abbreviation for the executable ("" for the built-in language).
void StoreChosenLanguage(const QString &exePath, const QString &abbreviation);
// The stored abbreviation; anything but 2 or 3 letters reads as "" (the built-in language).
QString ChosenLanguage(const QString &exePath);
// At start: loads the chosen language file into a translator and installs it on the application.
// Returns false (built-in texts) when none is chosen or the file is missing or unreadable.
bool InstallChosenLanguage(const QString &exePath);
// The same for the running executable, once per run (later calls return the first result).
bool InstallChosenLanguage();

// The locale of a language abbreviation; the built-in texts ("") are Czech (Czech Republic). An
// unknown abbreviation gives the built-in language's locale as well.
QLocale LanguageLocale(const QString &abbreviation);
// Makes the locale the program's own: the default of every date, time and number text, the
// toolkit's translations (file and printer dialogs) and the dates in the file dialogs.
void ApplyProgramLocale(const QLocale &locale);
