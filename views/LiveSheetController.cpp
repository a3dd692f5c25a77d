/*
 * Drives a spreadsheet backend for the live display. Button18Click toggles between start and stop.
 * start attaches the program, lets the user pick a workbook, connects or creates the sheet KX and
 * writes headers; WriteExcelValue then writes readings while logging is on. The backend is made
 * once by the factory and kept across stops, since Disconnect only drops its connections. The
 * caption is "Stop Excel" while logging, else "Excel".
 */
#include "views/LiveSheetController.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "comm/UnitSession.h"
#include "views/CalcSheetBackend.h"
#include "views/Excel.h"
#include "views/JmenoSoub.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace {

const char *const SheetName = "KX";

// Types 1..8 get a name in column A; type 5, the on/off input, gets a name but no unit in column
// C.
bool IsNamedChannel(int adcType) { return adcType >= 1 && adcType <= 8; }
bool IsValueChannel(int adcType) { return (adcType >= 1 && adcType <= 4) || (adcType >= 6 && adcType <= 8); }

} // namespace

LiveSheetChannels LiveSheetChannelsOf(const UnitSession &session)
{
    LiveSheetChannels channels;
    for (int i = 0; i < 16; ++i) {
        LiveSheetChannel &c = channels[size_t(i)];
        c.fitted = session.Fitted[size_t(i)];
        c.adcType = session.AdcType[size_t(i)];
        c.name = session.ChannelNames(i);
        c.unit = session.ChannelUnits(i);
    }
    return channels;
}

LiveSheetController::LiveSheetController(QPushButton *button, QWidget *window, BackendFactory factory)
    : button(button), window(window), factory(std::move(factory))
{
    // An empty factory is replaced here, so ensureBackend can always call factory().
    if (!this->factory)
        this->factory = [] { return std::unique_ptr<LiveSheetBackend>(new CalcSheetBackend()); };
}

LiveSheetController::~LiveSheetController()
{
    Disconnect();
}

void LiveSheetController::Disconnect()
{
    logging = false;
    if (backend) {
        try {
            // Backend exceptions are swallowed so that the destructor and stop do not throw. The
            // backend object stays for the next start.
            backend->disconnect();
        } catch (...) {
        }
    }
}

void LiveSheetController::setCaption(const QString &caption)
{
    if (button)
        button->setText(caption);
}

LiveSheetBackend *LiveSheetController::ensureBackend()
{
    if (!backend)
        backend = factory();
    return backend.get();
}

void LiveSheetController::Button18Click(const LiveSheetChannels &channels)
{
    // busy blocks a second click while a start waits on dialogs and on the program, which process
    // events.
    if (busy)
        return;
    busy = true;
    GuardedCall([&] {
        if (logging)
            stop();
        else
            start(channels);
    });
    busy = false;
}

void LiveSheetController::stop()
{
    Disconnect();
    setCaption(QStringLiteral("Excel"));
}

bool LiveSheetController::chooseWorkbook()
{
    int result = TfExcel::Storno;
    {
        // Each dialog lives in its own block, so it is gone before the backend works on the chosen
        // workbook.
        TfExcel dialog(window);
        result = Prompts().execDialog(dialog);
    }
    switch (result) {
    case TfExcel::OpenFromDisk: {
        QString fileName;
        {
            TfJmenoSoub dialog(window);
            if (Prompts().execDialog(dialog) != QDialog::Accepted)
                return false;
            fileName = dialog.Edit1->text();
        }
        if (!backend->openWorkbook(fileName)) {
            ShowError(Res("Chyba při otevírání souboru!"), window);
            return false;
        }
        return true;
    }
    case TfExcel::ActiveWorkbook:
        if (!backend->activeWorkbook()) {
            ShowError(Res("Chyba při otevírání sešitu!"), window);
            return false;
        }
        return true;
    case TfExcel::NewWorkbook:
        if (!backend->newWorkbook()) {
            ShowError(Res("Chyba při vytváření sešitu!"), window);
            return false;
        }
        return true;
    default:
        // Storno, or any other result, drops the backend's connections.
        backend->disconnect();
        return false;
    }
}

void LiveSheetController::start(const LiveSheetChannels &channels)
{
    // Logging stays off until a sheet is connected. If neither finding nor adding KX succeeds, it
    // stays off and the caption stays "Excel".
    logging = false;
    setCaption(QStringLiteral("Excel"));

    if (!ensureBackend() || !backend->attachOrStart()) {
        ShowError(Res("Na tomto počítači není aplikace Excel přítomna, nebo není správně nainstalována!"),
                  window);
        return;
    }
    backend->makeVisible();
    if (window) {
        window->raise();
        window->activateWindow();
    }

    if (!chooseWorkbook())
        return;
    // A workbook Calc has just opened comes up in front: the display goes back on top of it.
    if (window) {
        window->raise();
        window->activateWindow();
    }

    const QString sheet = QString::fromLatin1(SheetName);
    if (backend->sheetByName(sheet)) {
        logging = true;   // an existing sheet keeps its contents: no headers
    } else if (backend->addNamedSheet(sheet)) {
        logging = true;
        // Channel index i writes row i + 1, so index 2 gets A3 and C3. Unfitted channels leave
        // their rows empty.
        for (int i = 0; i < 16; ++i) {
            const LiveSheetChannel &c = channels[size_t(i)];
            if (!c.fitted)
                continue;
            const QString row = QString::number(i + 1);
            if (IsNamedChannel(c.adcType))
                backend->setCellText(QStringLiteral("A") + row, c.name);
            if (IsValueChannel(c.adcType))
                backend->setCellText(QStringLiteral("C") + row, c.unit);
        }
    }
    if (logging)
        setCaption(QStringLiteral("Stop Excel"));
}

void LiveSheetController::WriteExcelValue(int channelIndex, int32_t errorCode, double value)
{
    if (!logging || !backend || channelIndex < 0 || channelIndex >= 16)
        return;
    // Channel index 2 writes B3, the row of its header.
    const QString cell = QStringLiteral("B") + QString::number(channelIndex + 1);
    try {
        if (errorCode != 0)
            backend->setCellText(cell, QStringLiteral("Error"));
        else
            backend->setCellNumber(cell, value);
    } catch (...) {
    }
}
