/*
 * Asks for a bitmap file name in the folder remembered under Files/BitmapFolder (DataFolder when
 * none is stored), stores the chosen folder and has the graph save itself to that name under a
 * wait cursor; a cancelled dialog or an empty selection changes nothing.
 */
#include "views/GraphBitmapDialog.h"

#include "core/AppEnv.h"
#include "core/Prompts.h"
#include "core/ScopeExit.h"
#include "graph/XyGraph.h"
#include "widgets/FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

void SaveGraphBitmapAs(TxyGraph &graph, QWidget *parent, const QString &defaultName, BitmapSuffix suffix)
{
    QSettings &settings = ProgramSettings();
    const QString folder = settings.value(QStringLiteral("Files/BitmapFolder"), DataFolder).toString();
    FileDialog dialog(parent, QString(), folder, QStringLiteral("*.bmp (*.bmp)"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.selectFile(QDir(folder).filePath(defaultName));
    if (Prompts().execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString name = dialog.selectedFiles().first();
    const QFileInfo info(name);
    // With ForceBmp any other or missing suffix is replaced: "graf.png" becomes "graf.bmp" and
    // "a.b" becomes "a.bmp".
    if (suffix == BitmapSuffix::ForceBmp && info.suffix().compare(QStringLiteral("bmp"), Qt::CaseInsensitive) != 0)
        name = QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".bmp"));
    // The folder is stored with a trailing slash and before the save, so it is kept even when the
    // save fails.
    QString chosen = QFileInfo(name).absolutePath();
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    settings.setValue(QStringLiteral("Files/BitmapFolder"), chosen);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor whenever the function leaves, also when the save raises an error.
    ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
    graph.SaveToBitmapFile(name);
}
