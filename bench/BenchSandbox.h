#pragma once
// A benchmark's own folders: settings, the download's part files, the common and the data folder
// live in a temporary folder, removed at the end; windows go offscreen unless a platform is given.
// Made before the application object. The folder lives until the process ends: the toolkit writes
// its settings at exit, after main.
#include "core/AppEnv.h"

#include <QDir>
#include <QTemporaryDir>

class BenchSandbox {
public:
    BenchSandbox()
    {
        qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        DataDir = dir.path() + QStringLiteral("/common/");
        DataFolder = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(DataDir);
        QDir().mkpath(DataFolder);
    }
    QString path() const { return dir.path(); }

private:
    // Made before the toolkit's own statics, so removed after them.
    static QTemporaryDir &folder()
    {
        static QTemporaryDir d;
        return d;
    }
    QTemporaryDir &dir = folder();
};
