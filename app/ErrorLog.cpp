/*
 * Shows the error-log file in a non-modal, always-on-top window and lets the user empty it. One
 * instance is kept in fErrLog. ShowErrorLogWindow creates it once and afterwards only hides and
 * shows it again. Each show puts back the kept geometry and reloads the file. The destructor
 * clears the global pointer. The file is decoded as UTF-8, or as Windows-1250 when the bytes are
 * not valid UTF-8.
 */
#include "app/ErrorLog.h"

#include "core/AppEnv.h"
#include "core/Cp1250.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/SystemError.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextCursor>
#include <QVBoxLayout>

TfErrLog *fErrLog = nullptr;

QString ErrorLogFilePath()
{
    return DataDir + QStringLiteral("ErrorLog.txt");
}

namespace {

// UTF-8 when the bytes are valid UTF-8, else the Windows-1250 of older logs.
QString DecodeLog(const QByteArray &bytes)
{
    // Stateless keeps no partial sequence for a later call, so an incomplete multi-byte sequence
    // at the end counts as an error and the whole file is read as Windows-1250.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = Cp1250ToUnicode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

}   // namespace

TfErrLog::TfErrLog(QWidget *parent) : QDialog(parent), logPath(ErrorLogFilePath())
{
    setObjectName(QStringLiteral("fErrLog"));
    setWindowTitle(Res("Chybová hlášení"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // Non-modal, so the main window stays usable while the log is open.
    setModal(false);
    resize(498, 272);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    Button2 = new QPushButton(Res("&Smazat"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(Res("&Zavřít"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    connect(Button2, &QPushButton::clicked, this, [this]() { GuardedCall([this]() { Button2Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this]() { GuardedCall([this]() { Button1Click(); }); });
}

TfErrLog::~TfErrLog()
{
    // The global is cleared only when it points at this window, so destroying another instance
    // leaves it intact.
    if (fErrLog == this)
        fErrLog = nullptr;
}

void TfErrLog::LoadLog()
{
    // Cleared first, so a missing or empty file leaves an empty memo rather than the previous
    // text.
    Memo1->clear();
    QFile file;
    if (!QFileInfo::exists(logPath))
        return;
    OpenRegularFile(file, logPath, QIODevice::ReadOnly);
    QString text = DecodeLog(file.readAll());
    file.close();
    // For example, "a\r\nb\r\n" becomes "a\nb", so no empty line follows the last one.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // A file holding only a line end ends up empty here, and the memo stays cleared.
    if (text.isEmpty())
        return;
    Memo1->setPlainText(text);
    // The newest lines are the last ones: shown at the bottom.
    Memo1->moveCursor(QTextCursor::End);
    Memo1->ensureCursorVisible();
}

void TfErrLog::Button2Click()
{
    Memo1->clear();
    QFile file;
    // Truncate empties the file, and closing at once leaves it at zero bytes.
    OpenRegularFile(file, logPath, QIODevice::WriteOnly | QIODevice::Truncate, FileUse::Clear);
    file.close();
}

void TfErrLog::Button1Click()
{
    // The next show reloads the file anyway, so the text is not kept while the window is hidden.
    Memo1->clear();
    hide();
}

void TfErrLog::showEvent(QShowEvent *event)
{
    // The kept rectangle is applied before the base class shows the window, so the window
    // reappears where it was last hidden.
    if (keptPlace.isValid())
        setGeometry(keptPlace);
    QDialog::showEvent(event);
    GuardedCall([this]() { LoadLog(); });
}

void TfErrLog::hideEvent(QHideEvent *event)
{
    // Only hides asked for by the program record the place, not spontaneous hides such as
    // minimizing.
    if (!event->spontaneous())
        keptPlace = geometry();
    QDialog::hideEvent(event);
}

void TfErrLog::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window; it lives on for the next results.
    event->accept();
    Memo1->clear();
}

void ShowErrorLogWindow(QWidget *parent)
{
    // The parent is used only when the window is first created; later calls keep that first
    // parent.
    if (!fErrLog)
        fErrLog = new TfErrLog(parent);
    fErrLog->hide();
    fErrLog->show();
}
