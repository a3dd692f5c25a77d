#pragma once
// Writing of the settings files. The toolkit's own settings write can put a cut file in place of the
// old one when the disk fills part-way, so a settings file is written only after a trial shows that
// its folder takes a whole file: otherwise the old file stays as it was and the caller is told.

#include <QSettings>
#include <QString>

// The Czech message naming the file and the system's reason when the settings file, grown by
// about extraBytes, could not be written whole now; empty when it could. Nothing is changed.
QString SettingsWriteProblem(const QSettings &settings, qint64 extraBytes = 0);

// Writes the pending changes of settings to their file when the whole file can be written. Empty
// on success, else the Czech message naming the file and the reason; the old file stays.
QString SyncSettings(QSettings &settings);
