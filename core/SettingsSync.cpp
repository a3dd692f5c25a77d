#include "core/SettingsSync.h"

#include "core/AppEnv.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/SafeSaveFile.h"
#include "core/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Stand-ins below a device: no file can ever be made there, whatever the toolkit tries.
const QString StandInFolder = QStringLiteral("/dev/null/");

struct RefusedSettings {
    QHash<QString, QString> realOfStandIn;   // stand-in -> refused file
    QHash<QString, QString> reasonOfFile;    // refused file -> reason
};

RefusedSettings &refused()
{
    static RefusedSettings r;
    return r;
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The toolkit's name for the file: organisation.conf without an application.
QString userSettingsPath(const QString &organisation, const QString &application)
{
    if (application.isEmpty())
        return configFolder() + QLatin1Char('/') + organisation + QStringLiteral(".conf");
    return configFolder() + QLatin1Char('/') + organisation + QLatin1Char('/') + application + QStringLiteral(".conf");
}

QString notSavedText(const QString &path, const QString &reason)
{
    return FileRefusalText(path, reason, FileUse::Save);
}

// Takes size bytes in a new file of the folder that is never put in place; 0 or the errno of the
// failure.
int tryFolder(const QString &folder, qint64 size)
{
    SafeSaveFile trial(folder + QStringLiteral("/.kx-space-trial"));
    try {
        trial.open();
        const int error = ::posix_fallocate(trial.handle(), 0, off_t(size));
        if (error != EOPNOTSUPP && error != EINVAL)
            return error;
        // No reservation here: the bytes themselves.
        const QByteArray block(qsizetype(qMin<qint64>(size, 64 * 1024)), '\0');
        for (qint64 left = size; left > 0; left -= block.size())
            trial.write(block.constData(), qMin<qint64>(left, block.size()));
    } catch (const EFileError &e) {
        return e.errorNumber() != 0 ? e.errorNumber() : EEXIST;
    }
    return 0;
}

// Why a file of about size bytes cannot be written in place of path now; empty when it can.
QString FileWriteProblem(const QString &path, qint64 size)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return WriteErrorReason(QFileInfo::exists(folder) ? ENOTDIR : EACCES);
    try {
        CheckRegularFile(path, FileUse::Save);
    } catch (const EFileError &e) {
        return e.reason();
    }
    // The toolkit's lock beside the file is read when it is there.
    if (const QString problem = NotRegularFileReason(path + QStringLiteral(".lock")); !problem.isEmpty())
        return Res("soubor zámku %1 – %2").arg(QDir::toNativeSeparators(path + QStringLiteral(".lock")), problem);
    if (QFileInfo::exists(path)) {
        // A file protected against change refuses to be opened for writing (nothing is written).
        try {
            ::close(OpenRegularDescriptor(path, FileUse::Save, O_WRONLY));
        } catch (const EFileError &e) {
            return e.reason();
        }
    }
    const int error = tryFolder(folder, size);
    return error == 0 ? QString() : WriteErrorReason(error);
}

// About how many bytes the settings file will take, with room to spare.
qint64 SettingsFileSizeBound(const QSettings &settings)
{
    qint64 bytes = 4096;
    for (const QString &key : settings.allKeys())
        bytes += 3 * key.toUtf8().size() + 4 * settings.value(key).toString().toUtf8().size() + 16;
    return bytes;
}

} // namespace

QString SettingsWriteProblem(const QSettings &settings, qint64 extraBytes)
{
    if (refused().realOfStandIn.contains(settings.fileName()))
        return QString();   // said when it was refused
    const QString problem = FileWriteProblem(settings.fileName(), SettingsFileSizeBound(settings) + extraBytes);
    return problem.isEmpty() ? QString() : notSavedText(settings.fileName(), problem);
}

QString SyncSettings(QSettings &settings)
{
    if (refused().realOfStandIn.contains(settings.fileName()))
        return QString();   // said when it was refused; nothing can be stored
    const QString problem = SettingsWriteProblem(settings);
    if (!problem.isEmpty())
        return problem;
    const QString path = settings.fileName();
    // The status stays at its first failure, so only a change of it tells of this write.
    const bool failedBefore = settings.status() == QSettings::AccessError;
    settings.sync();
    if (!failedBefore && settings.status() == QSettings::AccessError) {
        const QString reason = FileWriteProblem(path, SettingsFileSizeBound(settings));
        return notSavedText(path, reason.isEmpty() ? Res("zápis se nezdařil") : reason);
    }
    return QString();
}

namespace {

// Why the settings file at path or its lock cannot be used; empty when both can. With ownOnly
// they must also be the user's own (links followed).
QString settingsFileRefusal(const QString &path, bool ownOnly)
{
    const auto refusal = [ownOnly](const QString &file) {
        try {
            CheckRegularFile(file, FileUse::Read, {false, ownOnly});
        } catch (const EFileError &e) {
            if (e.errorNumber() == 0)   // refused for its kind or owner; one that cannot be looked at is the open's
                return e.reason();
        }
        return QString();
    };
    QString reason = refusal(path);
    if (reason.isEmpty()) {
        const QString lock = path + QStringLiteral(".lock");
        if (const QString problem = refusal(lock); !problem.isEmpty())
            reason = Res("soubor zámku %1 – %2").arg(QDir::toNativeSeparators(lock), problem);
    }
    return reason;
}

// path, or standIn when path is refused now or was before; the first refusal is shown.
QString settingsFileToOpen(const QString &path, const QString &standIn, bool ownOnly)
{
    RefusedSettings &r = refused();
    if (r.reasonOfFile.contains(path))
        return standIn;
    const QString reason = settingsFileRefusal(path, ownOnly);
    if (reason.isEmpty())
        return path;
    r.reasonOfFile.insert(path, reason);
    r.realOfStandIn.insert(standIn, path);
    ShowWarning(FileRefusalText(path, reason, FileUse::Read) + QLatin1Char('\n')
                + Res("Program pokračuje s výchozím nastavením a do souboru nic neuloží."));
    return standIn;
}

} // namespace

QString SettingsFileToOpen(const QString &organisation, const QString &application)
{
    return settingsFileToOpen(userSettingsPath(organisation, application),
                              StandInFolder + organisation + QLatin1Char('/') + application + QStringLiteral(".conf"),
                              false);
}

void CheckToolkitSettingsFile()
{
    const QString organisation = QStringLiteral("QtProject");
    const QString path = userSettingsPath(organisation, QString());
    if (settingsFileToOpen(path, StandInFolder + organisation + QStringLiteral(".conf"), true) == path)
        return;
    // The toolkit's per-user settings (only the toolkit reads them: the program names its files).
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, StandInFolder.chopped(1));
}

QString SettingsFileRefusal(const QString &organisation, const QString &application)
{
    const QString path = userSettingsPath(organisation, application);
    const auto reason = refused().reasonOfFile.constFind(path);
    return reason == refused().reasonOfFile.cend() ? QString() : notSavedText(path, *reason);
}

void ForgetRefusedSettingsFiles()
{
    refused() = RefusedSettings();
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, configFolder());
}
