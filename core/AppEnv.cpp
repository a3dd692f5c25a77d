/*
 * Holds the program-wide folder, branding and name globals. It reads kx.ini next to the executable
 * through KxIni and keeps settings in one QSettings object whose writes go through SyncSettings.
 * InitApplicationFolders must run first: branding sets the vendor and app names that the folder
 * paths are built from, and then the data folder is chosen, falling back to the user's own data
 * location. LoadUnitTypeAndDbfNames, ParseServiceSwitches and SplitCommandLine fill the remaining
 * globals from the ini file, the settings and the command line.
 */
#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "core/Errors.h"
#include "core/OwnerOnly.h"
#include "core/RegularFile.h"
#include "core/Routines.h"
#include "core/SettingsSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>

QString VendorFolderName = QStringLiteral("VeldaLoggers");
QString AppFolderName = QStringLiteral("KX234");
QString SplashProductLine = QStringLiteral("VU2, RO3, KX4");
QString DataDir;
QString DocumentsDir;
QString DataFolder;
QString LastDataFolder;
QString ExeDir;
QString DatabaseDir;
QString DataDirNotice;
QStringList UnitTypeNames = {QStringLiteral("VU2"), QStringLiteral("RO3"), QStringLiteral("KX4")};
// The default holds three fixed column names plus 16 empty channel names, 19 entries in all, the
// same count LoadUnitTypeAndDbfNames produces.
QStringList DbfHeaderNames = QStringList{QStringLiteral("DATUM"), QStringLiteral("CAS"), QStringLiteral("VYPADEK")}
                             + QStringList(16, QString());
bool ServiceMode = false;
bool ConstantsAdminMode = false;

namespace {

const QString DefaultVendor = QStringLiteral("VeldaLoggers");
const QString DefaultAppName = QStringLiteral("KX234");
QString BrandingCompany = QStringLiteral("VELDA");

QString withSlash(const QString &path)
{
    // Example: "a/b" becomes "a/b/", while "a/b/" is returned unchanged.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// A single folder name from kx.ini: no separators, not "." or "..".
bool isPlainFolderName(const QString &name)
{
    return !name.isEmpty() && IsValidFileName(name) && name != QLatin1String(".") && name != QLatin1String("..");
}

QString iniPath()
{
    // ExeDir is filled on the first call and kept; InitApplicationFolders relies on this.
    if (ExeDir.isEmpty())
        ExeDir = withSlash(QCoreApplication::applicationDirPath());
    return ExeDir + QStringLiteral("kx.ini");
}

QString settingsKey(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// The folder base/vendor/app/, created when missing (a second try when the first one fails).
QString makeFolder(const QString &base)
{
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + VendorFolderName + QLatin1Char('/') + AppFolderName);
    // There are at most two mkpath tries, stopping once the folder exists. The path is returned
    // even when both tries fail.
    for (int attempt = 0; attempt < 2 && !QFileInfo(path).isDir(); ++attempt)
        QDir().mkpath(path);
    return withSlash(path);
}

// The all-users folder base/vendor/app/, its folders made only inside folders that passed the
// check of the database's folders; the reason it is refused, or empty.
QString makeOwnFolder(const QString &base, QString &folder)
{
    const QString top = QDir::cleanPath(base);
    // The out parameter is set before any check, so the caller has the path even when the folder
    // is refused.
    folder = withSlash(QDir::cleanPath(top + QLatin1Char('/') + VendorFolderName + QLatin1Char('/') + AppFolderName));
    if (!QFileInfo(top).isDir())
        QDir().mkpath(top);
    QString reason;
    // While the folder is missing and no reason has been found, the folder chain is checked up to
    // twice; an empty reason means accepted.
    for (int attempt = 0; attempt < 2 && reason.isEmpty() && !QFileInfo(folder).isDir(); ++attempt)
        reason = NotOwnFolderReason(top, folder, {}, true);
    if (reason.isEmpty() && QFileInfo(folder).isDir())
        reason = NotOwnFolderReason(top, folder + QStringLiteral("NxDatabase"), DatabaseFileNames());
    return reason;
}

} // namespace

// ---- KxIni ----

KxIni::KxIni(const QString &path)
{
    // Only a regular file is read; anything else reads as missing.
    QByteArray bytes;
    try {
        // A read error leaves found false, so the file counts as missing.
        bytes = ReadRegularFile(path, 1 << 20);
    } catch (const EKxError &) {
        return;
    }
    found = true;
    // Anything past 1 MiB (1048576 bytes) is cut off before parsing.
    bytes.truncate(1 << 20);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // UTF-8 when the file is valid UTF-8, else the Windows code page of the original program.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One decode error anywhere makes the whole file decode from the code page.
    if (utf8.hasError())
        text = Cp1250ToUnicode(bytes);

    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // Section names are lower-cased: "[Label]" gives "label", and a missing bracket as in
            // "[abc" gives "abc".
            section = (close > 0 ? line.mid(1, close - 1) : line.mid(1)).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without "=", or starting with it, have no key and are skipped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        // Only matching outer quotes are stripped: 'x' gives x, while 'x" is kept as it is.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        // A newline cannot occur inside a line after the split, so it separates section from key
        // without ambiguity.
        const QString id = section + QLatin1Char('\n') + key;
        if (!values.contains(id))   // the first occurrence counts
            values.insert(id, value);
    }
}

QString KxIni::value(const QString &section, const QString &key, const QString &def) const
{
    // The section and key are normalised exactly as the parser did, so lookups ignore case and
    // surrounding spaces.
    return values.value(section.trimmed().toLower() + QLatin1Char('\n') + key.trimmed().toLower(), def);
}

// ---- settings ----

namespace {

// Settings written only through SyncSettings, also when the toolkit writes them on its own.
class CheckedSettings : public QSettings {
public:
    using QSettings::QSettings;

protected:
    bool event(QEvent *e) override
    {
        // Returning true keeps QSettings' own handling of this event from running, so pending
        // values reach the file only through SyncSettings.
        if (e->type() == QEvent::UpdateRequest) {
            SyncSettings(*this);   // a failure is told where the user saves
            return true;
        }
        return QSettings::event(e);
    }
};

// Writes what is pending at the end of the process. The settings object itself is never
// destroyed: the toolkit's write at destruction would bypass the check.
struct SettingsAtEnd {
    CheckedSettings *settings;
    ~SettingsAtEnd() { SyncSettings(*settings); }
};

} // namespace

QSettings &ProgramSettings()
{
    // The key stays "VeldaLoggers"/"KX234" whatever the branding says.
    static SettingsAtEnd holder{new CheckedSettings(
        SettingsFileToOpen(QStringLiteral("VeldaLoggers"), QStringLiteral("KX234")), QSettings::NativeFormat)};
    return *holder.settings;
}

int ReadSettingInt(const QString &section, const QString &key, int def)
{
    const QVariant v = ProgramSettings().value(settingsKey(section, key));
    if (!v.isValid())
        return def;
    bool ok = false;
    // The value is read through its text, so " 12 " gives 12, while "12a" gives def.
    const int result = v.toString().trimmed().toInt(&ok);
    return ok ? result : def;
}

bool ReadSettingBool(const QString &section, const QString &key, bool def)
{
    const QVariant v = ProgramSettings().value(settingsKey(section, key));
    if (!v.isValid())
        return def;
    // "true" and "false" are matched in any case, and other text is read as a number: "0" gives
    // false, "2" gives true and "yes" gives def.
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true"))
        return true;
    if (s == QLatin1String("false"))
        return false;
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok ? n != 0 : def;
}

QString ReadSettingString(const QString &section, const QString &key, const QString &def)
{
    const QVariant v = ProgramSettings().value(settingsKey(section, key));
    // A stored empty value is returned as empty, not as def.
    return v.isValid() ? v.toString() : def;
}

void WriteSettingInt(const QString &section, const QString &key, int value)
{
    ProgramSettings().setValue(settingsKey(section, key), value);
}

void WriteSettingBool(const QString &section, const QString &key, bool value)
{
    ProgramSettings().setValue(settingsKey(section, key), value);
}

void WriteSettingString(const QString &section, const QString &key, const QString &value)
{
    ProgramSettings().setValue(settingsKey(section, key), value);
}

// ---- folders and branding ----

void LoadBrandingIni()
{
    // Defaults are restored first, so a call without kx.ini does not keep values from an earlier
    // call.
    BrandingCompany = QStringLiteral("VELDA");
    AppFolderName = DefaultAppName;
    SplashProductLine = QStringLiteral("VU2, RO3, KX4");
    const KxIni ini(iniPath());
    if (!ini.exists())
        return;
    BrandingCompany = ini.value(QStringLiteral("label"), QStringLiteral("company"), BrandingCompany);
    const QString app = ini.value(QStringLiteral("label"), QStringLiteral("appname"), DefaultAppName);
    // An app name that is not a plain folder name falls back to the default, because it becomes
    // part of folder paths.
    AppFolderName = isPlainFolderName(app) ? app : DefaultAppName;
    SplashProductLine = ini.value(QStringLiteral("splash"), QStringLiteral("1"), SplashProductLine);
}

bool IsDataDirWritable()
{
    if (DataDir.isEmpty())
        return false;
    QTemporaryFile file(DataDir + QStringLiteral("test_XXXXXX.txt"));
    // The file is removed explicitly so that a failed removal also makes the folder count as not
    // writable.
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    const QByteArray line("test\r\n");
    // The folder counts as writable only when all six bytes are written and flushed, and the file
    // is then removed.
    const bool written = file.write(line) == line.size() && file.flush();
    file.close();
    const bool removed = file.remove();
    return written && removed;
}

void InitApplicationFolders()
{
    // Branding goes first because VendorFolderName and AppFolderName feed every folder path built
    // below.
    LoadBrandingIni();

    const QString upper = UpperShortStr(BrandingCompany);
    // The default company, an empty one or one that is not a plain folder name all give the
    // default vendor folder.
    if (upper == QLatin1String("VELDA") || BrandingCompany.isEmpty())
        VendorFolderName = DefaultVendor;
    else if (isPlainFolderName(BrandingCompany))
        VendorFolderName = BrandingCompany;
    else
        VendorFolderName = DefaultVendor;

    // The settings object is created before the toolkit's settings file is checked.
    ProgramSettings();
    CheckToolkitSettingsFile();

    // With the variable unset or empty, /var/lib is the all-users base.
    const QString common = qEnvironmentVariableIsEmpty(CommonAppDataEnv)
                               ? QStringLiteral("/var/lib")
                               : qEnvironmentVariable(CommonAppDataEnv);
    // The database holds the users' password digests: the all-users folder only when every folder
    // of it and the database files are the user's alone.
    DataDirNotice.clear();
    const QString foreign = makeOwnFolder(common, DataDir);
    const QString commonDatabase = DataDir + QStringLiteral("NxDatabase");
    // The fallback to the user's data location happens when the folder is missing, refused or not
    // writable. The notice is written only when it was refused.
    if (!QFileInfo(DataDir).isDir() || !foreign.isEmpty() || !IsDataDirWritable()) {
        DataDir = makeFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        if (!foreign.isEmpty())
            DataDirNotice = Res("Databázi nelze bezpečně mít ve složce %1: %2.\nProgram proto ukládá databázi a své "
                                "záznamy do složky %3.")
                                .arg(QDir::toNativeSeparators(commonDatabase), foreign,
                                     QDir::toNativeSeparators(QDir::cleanPath(DataDir)));
    }

    DocumentsDir = makeFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The stored data folder wins, and the documents folder is the default.
    DataFolder = ReadSettingString(QStringLiteral("Files"), QStringLiteral("Folder"), DocumentsDir);

    iniPath();   // fixes ExeDir
    // This is set last, once DataDir is final.
    DatabaseDir = DataDir + QStringLiteral("NxDatabase/");
}

QStringList DatabaseFileNames()
{
    const QString name = QLatin1String(DatabaseFileName);
    // The database file and its companion files with the -wal, -shm and -journal suffixes.
    return {name, name + QStringLiteral("-wal"), name + QStringLiteral("-shm"), name + QStringLiteral("-journal")};
}

void LoadUnitTypeAndDbfNames()
{
    const KxIni ini(iniPath());
    const QString types = QStringLiteral("types");
    // Keys "2", "3" and "4" of [types], each with its built-in name as default.
    UnitTypeNames = {ini.value(types, QStringLiteral("2"), QStringLiteral("VU2")),
                     ini.value(types, QStringLiteral("3"), QStringLiteral("RO3")),
                     ini.value(types, QStringLiteral("4"), QStringLiteral("KX4"))};
    const QString dbf = QStringLiteral("dbfheader");
    DbfHeaderNames = {ini.value(dbf, QStringLiteral("date"), Res("DATUM")),
                      ini.value(dbf, QStringLiteral("time"), Res("CAS")),
                      ini.value(dbf, QStringLiteral("interrupt"), Res("VYPADEK"))};
    // Channel1 to Channel16 follow the three fixed names, each cut to 11 characters.
    for (int i = 1; i <= 16; ++i)
        DbfHeaderNames << ini.value(dbf, QStringLiteral("Channel%1").arg(i)).left(11);
}

void ParseServiceSwitches(const QStringList &args)
{
    // Both flags are reset, so only the arguments of this call count.
    ServiceMode = false;
    ConstantsAdminMode = false;
    const QString section = QStringLiteral("Service");
    auto word = [&](const char *key, const char *def) {
        // The switch words and the arguments go through the same trimming and UpperShortStr, so
        // they compare on equal terms.
        return UpperShortStr(TrimStr(ReadSettingString(section, QLatin1String(key), QLatin1String(def))));
    };
    const QString service1 = word("ServiceWord1", "/DUKLAR");
    const QString service2 = word("ServiceWord2", "/MOTPALE");
    const QString constants = word("ConstantsWord", "/BRUVELIOTZ");
    for (const QString &arg : args) {
        // Only arguments starting with "/" can be switches, and one argument list can set both
        // modes.
        if (!arg.startsWith(QLatin1Char('/')))
            continue;
        const QString a = UpperShortStr(TrimStr(arg));
        if (a == service1 || a == service2)
            ServiceMode = true;
        if (a == constants)
            ConstantsAdminMode = true;
    }
}

CommandLineArgs SplitCommandLine(const QStringList &args)
{
    CommandLineArgs out;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const QFileInfo info(arg);
        // An argument naming an existing file, or a symbolic link even when broken, is never a
        // switch.
        const bool names = !arg.isEmpty() && (info.exists() || info.isSymLink());
        // A switch has no second "/": "/X" is a switch, while "/a/b" is not.
        const bool isSwitch = !names && arg.startsWith(QLatin1Char('/')) && arg.indexOf(QLatin1Char('/'), 1) < 0;
        if (isSwitch)
            out.switches << arg;
        else if (i == 0)
            out.dataFile = arg;
    }
    return out;
}

QString Res(const char *czechText)
{
    // The translation context is fixed, whatever the branding sets as the app name.
    return QCoreApplication::translate("KX234", czechText);
}

QString FixedText(const char *text)
{
    // Unlike Res, this text is never translated.
    return QString::fromUtf8(text);
}
