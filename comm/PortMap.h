#pragma once
// Serial port numbers. The program keeps port numbers (COM1 = 1) in its settings and tables;
// each number is mapped to a device path by the setting "Communication"/"Port<n>" (for example
// Port1=/dev/ttyS0, Port5=/dev/ttyUSB0). Without a setting, port n is /dev/ttyS(n-1).

#include <QList>
#include <QString>

inline constexpr int MaxComPort = 32;

// Device path of port n (n >= 1).
QString ComPortDevice(int n);
// Stores the device path of port n.
void SetComPortDevice(int n, const QString &devicePath);
// Number of the port mapped to the device path, or 0.
int ComPortNumberOfDevice(const QString &devicePath);
// "COMn (device path)", as the user is told of port n.
QString ComPortTitle(int n);

// Port number in a text "COMn": the whole number after "COM" (COM12 is 12); 0 when there is none.
int ComPortNumberFromName(const QString &name);

// Start-up probe of port n: 1 present, 2 missing (no such device or no hardware behind it),
// 0 exists but cannot be opened (held by another program, no permission).
int ProbeComPort(int n);

struct ComPortEntry {
    int number;          // COMn
    QString device;      // device path
    QString description; // as the system lists it; may be empty
};

// The ports a picker offers: every mapped port 1..MaxComPort whose device is present, plus the
// serial ports the system lists (USB adapters). A listed device without a number gets the first
// number whose mapped device does not exist, and that mapping is stored.
QList<ComPortEntry> ListComPorts();
