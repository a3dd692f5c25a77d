/*
 * Maps program port numbers to device paths through the "Communication" settings, and probes and
 * lists the ports. ProbeComPort first opens the raw device to tell a missing device from one that
 * exists, then opens it with QSerialPort to see whether it can be used. ListComPorts combines the
 * probes of ports 1..MaxComPort with the system's serial-port list. It stores a new mapping for
 * each listed device that has no number, so later calls see the same numbers.
 */
#include "comm/PortMap.h"

#include "core/AppEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString Section = QStringLiteral("Communication");

QString portKey(int n)
{
    return QStringLiteral("Port%1").arg(n);
}

QString defaultDevice(int n)
{
    // Port 1 is /dev/ttyS0 and port 5 is /dev/ttyS4.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

} // namespace

QString ComPortDevice(int n)
{
    // Numbers below 1 are read as port 1.
    if (n < 1)
        n = 1;
    const QString path = ReadSettingString(Section, portKey(n), QString()).trimmed();
    return path.isEmpty() ? defaultDevice(n) : path;
}

void SetComPortDevice(int n, const QString &devicePath)
{
    if (n >= 1)
        WriteSettingString(Section, portKey(n), devicePath);
}

int ComPortNumberOfDevice(const QString &devicePath)
{
    // Compared as absolute paths; symbolic links are not resolved, so a link to a mapped device
    // gives 0.
    const QString wanted = QFileInfo(devicePath).absoluteFilePath();
    for (int n = 1; n <= MaxComPort; ++n)
        if (QFileInfo(ComPortDevice(n)).absoluteFilePath() == wanted)
            return n;
    return 0;
}

QString ComPortTitle(int n)
{
    return QStringLiteral("COM%1 (%2)").arg(n).arg(ComPortDevice(n));
}

int ComPortNumberFromName(const QString &name)
{
    const QString t = name.trimmed();
    if (!t.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
        return 0;
    int i = 3;
    int value = 0;
    bool any = false;
    // Reads up to the first non-digit, and the cap keeps the value from overflowing: "COM12x"
    // gives 12 and "COM" gives 0.
    while (i < t.size() && t.at(i).isDigit() && value < 100000) {
        value = value * 10 + t.at(i).digitValue();
        any = true;
        ++i;
    }
    return any ? value : 0;
}

int ProbeComPort(int n)
{
    const QByteArray path = QFile::encodeName(ComPortDevice(n));
    // A non-blocking open does not hang on a port that waits for carrier, and O_NOCTTY keeps the
    // device from becoming the controlling terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        // The device is there; held by another serial-port user (lock file, exclusive mode)?
        QSerialPort port;
        port.setPortName(ComPortDevice(n));
        if (!port.open(QIODevice::ReadWrite))
            return 0;
        port.close();
        return 1;
    }
    // These errors mean there is no device or no hardware behind it; any other error means the
    // device exists but cannot be opened.
    switch (errno) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
    case ENOTDIR:
        return 2;
    default:
        return 0;
    }
}

QList<ComPortEntry> ListComPorts()
{
    QList<ComPortEntry> result;
    QSet<int> used;
    for (int n = 1; n <= MaxComPort; ++n) {
        const int presence = ProbeComPort(n);
        // Ports that exist but cannot be opened are listed as well; only missing ones are left
        // out.
        if (presence != 2) {
            result.append({n, ComPortDevice(n), QString()});
            used.insert(n);
        }
    }
    const auto listed = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : listed) {
        const QString device = info.systemLocation();
        int n = ComPortNumberOfDevice(device);
        // The device is already listed under its number, so only its description is added.
        if (n != 0 && used.contains(n)) {
            for (ComPortEntry &e : result)
                if (e.number == n)
                    e.description = info.description();
            continue;
        }
        if (n == 0) {
            for (int k = 1; k <= MaxComPort; ++k) {
                // Takes the first free number whose mapped device does not exist, and writes that
                // mapping to the settings.
                if (!used.contains(k) && !QFileInfo::exists(ComPortDevice(k))) {
                    n = k;
                    SetComPortDevice(k, device);
                    break;
                }
            }
        }
        if (n == 0)
            continue;   // every number is taken
        used.insert(n);
        result.append({n, device, info.description()});
    }
    std::sort(result.begin(), result.end(),
              [](const ComPortEntry &a, const ComPortEntry &b) { return a.number < b.number; });
    return result;
}
