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

// The file to give QSettings(file, QSettings::NativeFormat) for the user's settings of organisation
// and application (the file QSettings(organisation, application) uses, without the toolkit's
// fall-back files). When that file or its lock file exists and is not a regular file it is neither
// read nor written for the rest of the run: the result is a stand-in on which nothing can be stored,
// so the settings start at their defaults and changes stay in memory. The first refusal of each
// file is shown as a warning, and only that: SyncSettings and SettingsWriteProblem say nothing more
// of it.
QString SettingsFileToOpen(const QString &organisation, const QString &application);
// The toolkit's own settings file, "QtProject.conf" in the config folder (the file dialogs' state,
// read when a dialog is made and written when it goes), by the rule of SettingsFileToOpen; it must
// also be the user's own (a link to a regular file of the user's is fine). Once it is refused, the
// toolkit keeps its settings nowhere for the rest of the run (the dialogs start with their defaults
// and keep nothing) and nothing is written through it. Run at start and before every file dialog.
void CheckToolkitSettingsFile();
// The refusal of the settings file given to SettingsFileToOpen, empty when it is used.
QString SettingsFileRefusal(const QString &organisation, const QString &application);
// Forgets the refused settings files, so the next SettingsFileToOpen looks again, and gives the
// toolkit its settings folder back (tests).
void ForgetRefusedSettingsFiles();
