// The modem: dialling with the optional initialisation string, the answers and their messages,
// hang-up, idle disconnect (its countdown window is asked through the monitor), the modem log
// "modem.log" and the settings.

#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "comm/DialString.h"
#include "comm/Link.h"
#include "comm/PortMap.h"
#include "comm/UnitSession.h"
#include "data/DataUnit.h"

#include <QFile>
#include <QTimer>
#include <sys/stat.h>

TModem ModemSettings;

namespace {

const QString ModemSection = QStringLiteral("Modem");

} // namespace

void ReadModemSettings()
{
    // The stored key holds the inverse of TAPI, so a missing entry (default true) gives TAPI
    // false; WriteModemSettings inverts it back.
    ModemSettings.TAPI = !ReadSettingBool(ModemSection, QStringLiteral("TAPI"), true);
    ModemSettings.Port = ReadSettingString(ModemSection, QStringLiteral("Port"), QStringLiteral("COM1"));
    ModemSettings.Tone = ReadSettingBool(ModemSection, QStringLiteral("Tone"), true);
    ModemSettings.Number = ReadSettingString(ModemSection, QStringLiteral("Number"), QString());
    ModemSettings.InitString = ReadSettingString(ModemSection, QStringLiteral("InitString"), QString());
    // Speed is kept as text, matching WriteModemSettings, which stores it with QString::number.
    ModemSettings.Speed = StrToIntVal(ReadSettingString(ModemSection, QStringLiteral("Speed"), QStringLiteral("115200")));
    ModemSettings.IdleOff = ReadSettingBool(ModemSection, QStringLiteral("IdleOff"), true);
    ModemSettings.IdleTime = ReadSettingInt(ModemSection, QStringLiteral("IdleTime"), 5);
}

void WriteModemSettings()
{
    WriteSettingBool(ModemSection, QStringLiteral("TAPI"), !ModemSettings.TAPI);
    WriteSettingString(ModemSection, QStringLiteral("Port"), ModemSettings.Port);
    WriteSettingBool(ModemSection, QStringLiteral("Tone"), ModemSettings.Tone);
    WriteSettingString(ModemSection, QStringLiteral("Number"), ModemSettings.Number);
    WriteSettingString(ModemSection, QStringLiteral("InitString"), ModemSettings.InitString);
    WriteSettingString(ModemSection, QStringLiteral("Speed"), QString::number(ModemSettings.Speed));
    WriteSettingBool(ModemSection, QStringLiteral("IdleOff"), ModemSettings.IdleOff);
    WriteSettingInt(ModemSection, QStringLiteral("IdleTime"), ModemSettings.IdleTime);
}

// ---------------------------------------------------------------- dialling

int UnitSession::ModemPortNumber()
{
    const int n = ComPortNumberFromName(ModemSettings.Port);
    // Any result of 0 or less falls back to port 1.
    return n > 0 ? n : 1;
}

bool UnitSession::rxContains(const char *needle) const
{
    return RxBuffer().contains(needle);
}

void UnitSession::modemLog(const QByteArray &line)
{
    // A short write closes the file, and the isOpen test then keeps every later line out.
    if (modemLogFile->isOpen() && modemLogFile->write(line) != line.size())
        modemLogFile->close();   // a failing log is dropped, the dialogue goes on
}

void UnitSession::modemWrite(const QByteArray &bytes)
{
    serial->write(bytes);
}

bool UnitSession::waitForText(const QList<QByteArray> &needles, uint32_t timeoutMs)
{
    // The buffer is searched before the clock is read, so an answer already present returns true
    // even with a zero timeout.
    const uint32_t start = CurrentClock().tickMs();
    for (;;) {
        for (const QByteArray &n : needles)
            if (RxBuffer().contains(n))
                return true;
        const uint32_t elapsed = TicksSince(start);
        if (elapsed > timeoutMs)
            return false;
        // Blocks at most 50 ms per round, less near the end: with a 5000 ms timeout and 4980
        // elapsed it waits 21 ms, and the +1 lets the next check pass the strict greater-than
        // test.
        pumpEvents(qMin<uint32_t>(timeoutMs - elapsed + 1, 50));
        // Stop is checked every round, so a pressed Stop ends the wait with the engine's exception
        // rather than a timeout.
        engine.CheckStop();
    }
}

void UnitSession::resetModemPort(int port)
{
    // Each Wait processes events and honours Stop, so the user can interrupt a reset at any of its
    // three pauses.
    Wait(ModemTimes.resetBeforeClose);
    CloseSerialPort();
    Wait(ModemTimes.resetAfterClose);
    OpenSerialPort(port, ModemSettings.Speed);
    Wait(ModemTimes.resetAfterOpen);
}

UnitSession::ModemAnswer UnitSession::sendInitString()
{
    // The cut to 255 bytes is taken after CR LF is appended, so an overlong init string loses its
    // line end.
    const QByteArray line = (ModemSettings.InitString.toLatin1() + "\r\n").left(255);
    modemLog("PC: " + line);
    // Clearing first means only this command's answer is searched for OK or ERROR.
    engine.rx().clear();
    modemWrite(line);
    Wait(ModemTimes.afterWrite);
    // The result is not used; the buffer is judged below with ERROR first, so an answer holding
    // both counts as an error.
    waitForText({"OK", "ERROR"}, ModemTimes.initAnswer);
    modemLog("modem: " + RxBuffer() + "\n");
    if (rxContains("ERROR"))
        return ModemAnswer::Error;
    if (rxContains("OK"))
        return ModemAnswer::Ok;
    return ModemAnswer::None;
}

bool UnitSession::dial()
{
    const QByteArray line = (ModemSettings.Tone ? QByteArray("ATDT") : QByteArray("ATDP"))
                            + DialedNumber(ModemSettings.Number).toLatin1() + "\r\n";
    modemLog("PC: " + line);
    engine.rx().clear();
    modemWrite(line);
    Wait(ModemTimes.afterWrite);
    // True when any final answer arrived, not only CONNECT; ModemConnect searches the buffer to
    // tell which one.
    return waitForText({"CONNECT", "ERROR", "BUSY", "NO CARRIER", "NO DIALTONE", "NO ANSWER"},
                       ModemTimes.dialAnswer);
}

bool UnitSession::ModemConnect(bool automatic)
{
    requireIdle();
    lineLostText.clear();
    mon->hideWork();
    // With an open, non-empty unit list, the current row's TELEFON field replaces the number, and
    // the replacement stays in ModemSettings.
    if (DataUnit && DataUnit->tUstredny && DataUnit->tUstredny->isOpen() && !DataUnit->tUstredny->isEmpty())
        ModemSettings.Number = DataUnit->tUstredny->fieldByName(QStringLiteral("TELEFON")).asString();
    // A number stored before it was checked goes into no dial command.
    const QString refusal = DialStringRefusal(ModemSettings.Number, Res("Telefonní číslo"));
    // A refused number is raised as a user interrupt before any prompt, window or port access.
    if (!refusal.isEmpty())
        throw EUserInterrupt(refusal);
    if (!automatic) {
        const int answer = Prompts().message(PromptKind::Confirmation, Res("Potvrzení"),
                                             Res("Vytočit číslo") + QLatin1Char(' ') + ModemSettings.Number
                                                 + QLatin1Char('?'),
                                             PbOk | PbCancel, mon->dialogParent());
        if (answer != PbOk)
            throw EUserInterrupt();
    }
    mon->status(Res("Vytáčení čísla") + QStringLiteral(" ..."));
    SetProgress(0);
    mon->showWork();

    const int port = ModemPortNumber();
    QString failure;
    try {
        CloseSerialPort();
        OpenSerialPort(port, ModemSettings.Speed);
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // A log that cannot be made (or is not a regular file) is left out silently.
        try {
            // Opened truncated with owner-only permissions; fchmod also narrows a file that
            // already existed with wider ones.
            OpenRegularFile(*modemLogFile, DataDir + QStringLiteral("modem.log"),
                            QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly);
            ::fchmod(modemLogFile->handle(), S_IRUSR | S_IWUSR);
        } catch (const EFileError &) {
        }

        if (!ModemSettings.InitString.isEmpty()) {
            ModemAnswer answer = sendInitString();
            // Anything but OK, including no answer at all, gets one port reset and one retry, and
            // the second answer decides.
            if (answer != ModemAnswer::Ok) {
                resetModemPort(port);
                answer = sendInitString();
            }
            if (answer == ModemAnswer::None)
                failure = Res("Modem neodpovídá!");
            else if (answer == ModemAnswer::Error)
                failure = Res("Modem hlásí chybu příkazu pro zvláštní nastavení!");
        }
        if (failure.isEmpty()) {
            bool answered = dial();
            if (!answered) {
                resetModemPort(port);
                answered = dial();
            }
            // The pause lets the rest of the answer arrive before the buffer is searched.
            Wait(ModemTimes.afterDial);
            // CONNECT wins over any other text. The link then takes the modem's port and speed as
            // ComPort and BaudRate, and the idle count starts from zero.
            if (rxContains("CONNECT")) {
                ModemConnected = true;
                Timer1->setInterval(ModemTimes.idleTick);
                ModemIdleTicks = 0;
                Timer1->start();
                ComPort = port;
                BaudRate = ModemSettings.Speed;
                emit modemConnectionChanged(true);
            } else {
                Timer1->stop();
                // The order matters: a buffer holding both ERROR and BUSY reports the command
                // error, and an unrecognised answer reads as the remote modem not answering.
                if (!answered)
                    failure = Res("Modem neodpovídá!");
                else if (rxContains("ERROR"))
                    failure = Res("Modem hlásí chybu!");
                else if (rxContains("NO CARRIER"))
                    failure = Res("Protější modem neodpovídá!");
                else if (rxContains("BUSY"))
                    failure = Res("Volané číslo je obsazeno!");
                else if (rxContains("NO DIALTONE"))
                    failure = Res("Není přítomen oznamovací tón!");
                else
                    failure = Res("Protější modem neodpovídá!");
            }
        }
    } catch (...) {
        // On any exception the answer so far is logged, and the buffer and log are cleared and
        // closed before rethrowing, just as on the normal path.
        modemLog("modem: " + RxBuffer() + "\n");
        engine.rx().clear();
        modemLogFile->close();
        throw;
    }
    modemLog("modem: " + RxBuffer() + "\n");
    engine.rx().clear();
    modemLogFile->close();
    // The error is raised only after the log is closed and the receive buffer cleared.
    if (!failure.isEmpty())
        RaiseCommError(failure, 1);
    return true;
}

bool UnitSession::ModemHangUp(bool ask)
{
    requireIdle();
    if (ask) {
        const int answer = Prompts().message(PromptKind::Confirmation, Res("Potvrzení"),
                                             Res("Chcete ukončit telefonické připojení?"), PbOk | PbCancel,
                                             mon->dialogParent());
        if (answer != PbOk)
            return false;
    }
    mon->status(Res("Ukončuji telefonické připojení") + QStringLiteral(" ..."));
    SetProgress(0);
    mon->showWork();
    // Lets the window paint before the guard silence starts.
    pumpEvents(0);
    // The escape +++ needs silence before and after it, so the second guard comes before waiting
    // for OK.
    Wait(ModemTimes.escapeGuard);
    modemWrite("+++");
    SetProgress(50);
    Wait(ModemTimes.escapeGuard);
    const bool ok = waitForText({"OK"}, ModemTimes.escapeAnswer);
    // Without the prompt a missing OK is ignored and ATH is still sent, so an idle hang-up still
    // marks the connection down.
    if (ask && !ok)
        RaiseCommError(Res("Chyba komunikace s modemem!"), 1);
    modemWrite("ATH\r\n");
    Timer1->stop();
    Wait(ModemTimes.afterHangUp);
    ModemConnected = false;
    emit modemConnectionChanged(false);
    mon->hideWork();
    return true;
}

void UnitSession::Timer1Timer()
{
    // The timer stops itself once modem mode, idle switch-off or the connection is gone.
    if (!(ModemMode && ModemSettings.IdleOff && ModemConnected)) {
        Timer1->stop();
        return;
    }
    // A running exchange neither advances nor resets the count.
    if (waitDepth > 0)
        return;   // an exchange is running; look again at the next tick
    // With the default 10000 ms tick, six ticks make a minute. IdleTime 5 reaches the countdown on
    // the 31st tick (before = 30), about five minutes after the last reset.
    const int before = ModemIdleTicks++;
    if (before < ModemSettings.IdleTime * 6)
        return;
    Timer1->stop();
    // Declining the countdown restarts the idle count from zero; confirming hangs up without a
    // further prompt.
    if (!mon->confirmIdleHangUp(ModemTimes.countdownTick)) {
        ModemIdleTicks = 0;
        Timer1->start();
    } else {
        ModemHangUp(false);
    }
}
