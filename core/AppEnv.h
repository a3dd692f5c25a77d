#pragma once
// Process-wide environment fixed at start-up: folders, branding ("kx.ini"), the settings key and
// the service switches. Folder values end with a slash.

#include <QHash>
#include <QSettings>
#include <QString>
#include <QStringList>

extern QString VendorFolderName;     // "VeldaLoggers" unless kx.ini names another company
extern QString AppFolderName;        // kx.ini [label] "appname", default "KX234"
extern QString SplashProductLine;    // kx.ini [splash] "1", default "VU2, RO3, KX4"
extern QString DataDir;              // all-users data (or per-user fallback) / vendor / app /
extern QString DocumentsDir;         // documents / vendor / app /
extern QString DataFolder;           // "Files"/"Folder", default DocumentsDir
extern QString LastDataFolder;       // folder of the last file opened through a dialog
extern QString ExeDir;               // folder of the executable (kept when already set: tests)
extern QString DatabaseDir;          // DataDir + "NxDatabase/"
extern QString DataDirNotice;        // why the all-users data folder is not used, said once at start
extern QStringList UnitTypeNames;    // names of unit types 2, 3, 4
extern QStringList DbfHeaderNames;   // date, time, outage, then Channel1..Channel16 (19 entries)
extern bool ServiceMode;             // "/DUKLAR" or "/MOTPALE" given
extern bool ConstantsAdminMode;      // "/BRUVELIOTZ" given

// The database file in DatabaseDir, and the names of it and of the files the engine keeps beside it.
inline constexpr const char *DatabaseFileName = "kx234.db";
QStringList DatabaseFileNames();

// Environment variable that points the all-users data folder elsewhere (tests, portable use).
inline constexpr const char *CommonAppDataEnv = "KX234_COMMON_APPDATA";

// Case-insensitive reader of a standard ini file; values are returned as written (no list splitting).
class KxIni {
public:
    KxIni() = default;
    explicit KxIni(const QString &path);   // a missing or unreadable file reads as empty
    bool exists() const { return found; }
    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
private:
    bool found = false;
    QHash<QString, QString> values;        // "section\nkey" lower-cased -> value
};

// The per-user settings key (organisation "VeldaLoggers", application "KX234").
QSettings &ProgramSettings();
// Typed reads with defaults and writes, as the program's settings object offers them.
int ReadSettingInt(const QString &section, const QString &key, int def);
bool ReadSettingBool(const QString &section, const QString &key, bool def);
QString ReadSettingString(const QString &section, const QString &key, const QString &def);
void WriteSettingInt(const QString &section, const QString &key, int value);
void WriteSettingBool(const QString &section, const QString &key, bool value);
void WriteSettingString(const QString &section, const QString &key, const QString &value);

void LoadBrandingIni();
void InitApplicationFolders();
bool IsDataDirWritable();
// kx.ini [types] and [dbfheader] (read when the main window is created).
void LoadUnitTypeAndDbfNames();
// Sets ServiceMode and ConstantsAdminMode from the command-line arguments (program name excluded).
void ParseServiceSwitches(const QStringList &args);

// The command-line arguments (program name excluded) split into the data file to open and the
// switches. An argument that names an existing file (of any kind, also a link) is never a switch;
// nor is one that has a further '/' after its first character (a path, not "/X..."). The first
// argument, when it is not a switch, is the data file; other non-switch arguments are dropped.
struct CommandLineArgs {
    QString dataFile;
    QStringList switches;
};
CommandLineArgs SplitCommandLine(const QStringList &args);

// Language resource text: the Czech text itself, or its translation from the loaded language file.
// Every text a user reads goes through Res, or through FixedText when it stays the same in every language.
QString Res(const char *czechText);
// A text kept in a table or handed to a helper that shows it through Res: the literal as it is,
// marked so that a translation finds it.
constexpr const char *ResLater(const char *czechText)
{
    return czechText;
}
// A text the program shows the same in every language (bilingual printout lines, texts the unit or
// its files define): never translated.
QString FixedText(const char *text);
