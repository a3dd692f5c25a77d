#pragma once
// A fake central unit (VU2, RO3 or KX4) on the far end of the line: it parses the program's
// ':'-framed hexadecimal requests with its own small codec, answers them from a configuration
// memory, 16 input-module memories, a clock, channel values, alarm states and a data memory of
// analog pages and event pages, keeps a journal of every frame it receives, and can be told to
// misbehave (fault rules, babble). Its delays and babble run on the line's time (LineTimer.h).
//
// Transports: FakeUnitTcpServer (127.0.0.1) and FakeUnitPty (pseudo-terminal for QSerialPort);
// FakeModem can sit between a transport and the unit. Everything runs on the thread that owns the
// objects, driven by its event loop; nothing blocks.
//
// Addressing: a request with address-high 1 (RS485) is answered only when its address-low equals
// the unit's RS485 address (configuration byte 0x016); with address-high 0 every address-low is
// answered. Replies carry the request's address bytes.
//
// Line speed: a transport passes the speed the program's port is set to (0 when it has none, as
// TCP). With setAcceptedSpeed(bd) other than 0 the unit ignores bytes that arrive at another known
// speed, as a real unit hears only noise then. A VU2 that is restarted (command 0x06) while it has
// an accepted speed moves to the speed of its own speed code (byte 0x013).

#include "comm/UnitConfigMemory.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

class LineTimer;

// Anything the program can talk to over a line: a unit, or a modem in front of one.
class FakeLinePeer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Bytes from the program; lineSpeed is the speed of the program's port in Bd, 0 when unknown.
    virtual void receive(const QByteArray &bytes, int lineSpeed) = 0;
signals:
    // Bytes to the program.
    void transmit(const QByteArray &bytes);
};

// One frame as the unit received it.
struct FakeUnitFrame {
    uint32_t tickMs = 0;        // CurrentClock().tickMs() when the frame was complete
    QByteArray text;            // from ':' to the last character of the frame
    bool valid = false;         // upper-case hex pairs, length at most 15, checksum correct
    QString problem;            // why it is not valid, or why it was not answered
    uint8_t length = 0;
    uint8_t addressHigh = 0;
    uint8_t addressLow = 0;
    uint8_t type = 0;
    QByteArray data;
    QByteArray reply;           // what was sent back (after faults); empty when nothing
    QString faults;             // names of the fault rules applied, separated by blanks
};

enum class FakeFault {
    Drop,           // no reply
    Delay,          // reply after delayMs
    BadChecksum,    // first record's checksum wrong
    LowerCaseHex,   // hex letters in lower case (a reply without letters A-F stays unchanged)
    WrongType,      // every record's type replaced by wrongType (checksums fitting)
    Truncate,       // only the first record of the reply
    LeadingNoise    // noise bytes before the first ':'
};

// A fault rule: applies to the replies to requests of `command` (-1 any), after letting `skip`
// of them pass, for `times` replies (-1 for ever). Several rules may apply to one reply.
struct FakeFaultRule {
    FakeFault kind = FakeFault::Drop;
    int command = -1;
    int skip = 0;
    int times = 1;
    int delayMs = 0;                 // Delay
    uint8_t wrongType = 0x10;        // WrongType
    QByteArray noise = "\r\n#?";     // LeadingNoise
};

// What a channel is: used by FakeUnit::setChannel.
struct FakeChannel {
    uint8_t adcType = 1;             // reported by command 0x22 (5 on/off, 6 counter)
    uint8_t moduleType = 1;          // input-module memory byte 2 (command 0x30)
    uint8_t moduleInfo = 1;          // input-module memory byte 0 (1..254: fitted)
    QString name;                    // channel name (°C stored as 0xDF)
    QString unit;                    // unit text of other than on/off channels
    QString offText, onText;         // on/off inputs: open and closed state texts
    double slope = 1.0;              // counters: the multiplier
    double offset = 0.0;
    uint8_t decimals = 0;            // block +15 (command 0x29)
    uint8_t exponent = 0;            // command 0x1B
    bool recorded = true;            // block +1
};

// An on/off event of the data memory.
struct FakeEvent {
    uint8_t type = 1;                // 0: recording stopped here
    uint16_t mask = 0;               // bit n - 1 = channel n, 0 = state true
    QDateTime time;
};

class FakeUnit : public FakeLinePeer {
    Q_OBJECT
public:
    static constexpr int PageSize = 256;
    static constexpr int EventsPerPage = 28;

    // A unit of the given model (2 VU2, 3 RO3, 4 KX4) with serial 12345678, name "KX" + model,
    // RS485 address 1, cyclic 128 kB memory, period 1 min, firmware 50, clock running from now,
    // no modules fitted.
    explicit FakeUnit(int model = 4, QObject *parent = nullptr);
    ~FakeUnit() override;

    void receive(const QByteArray &bytes, int lineSpeed) override;

    // A sample unit "Sklad 1" (serial 20240117, period 1 min): 1 "Teplota" °C, 2 "Vlhkost" %,
    // 3 "Tlak" hPa, 4 counter "Průtok" m3 (multiplier 0.5), 5 on/off "Dveře" ("Otevřeno" /
    // "Zavřeno"); 330 records ending at `end` with a 2-hour outage after the first 180, door
    // events with the outage marked, live values and an alarm on channel 1. The clock is `end`.
    void loadSample(const QDateTime &end);
    // Takes configuration and memory from a recorded measured-data file, so that a download gives
    // the file back byte for byte: serial number, name, type, period, firmware, the channels
    // (types, names, units, state texts, exponents, decimals, counter multipliers and flags, alarm
    // modes and limits) and every page in file order. Degree signs in names and unit texts are
    // stored as the unit stores them (0xDF); a unit text's 0xF8 therefore comes back as 0xB0. The memory becomes 128 kB, or 512 kB when
    // the pages need it. False, with the reason in why, for a file the unit could not have made.
    bool loadRecordedFile(const QByteArray &file, QString *why = nullptr);

    // --- configuration and state
    UnitConfigMemory &config() { return cfg; }
    const UnitConfigMemory &config() const { return cfg; }
    // 256 bytes of channel 1..16's input-module memory (command 0x30 reads, 0x31 writes).
    QByteArray &moduleMemory(int channel);
    // Sets the channel's module, type, texts and conversion; channel 1..16.
    void setChannel(int channel, const FakeChannel &ch);
    // Removes the channel's module (type 0).
    void clearChannel(int channel);
    uint8_t adcType(int channel) const { return adcTypes.at(idx(channel)); }

    void setFirmwareVersion(uint8_t version) { firmware = version; }
    uint8_t firmwareVersion() const { return firmware; }
    // Self-test answer: supply in V, negative and battery voltage in 0.1 V (0..99 each).
    void setSelfTest(int supplyVolts, int negativeTenths, int batteryTenths);
    // The three self-test bytes as sent, valid BCD or not.
    void setSelfTestBytes(uint8_t supply, uint8_t negative, uint8_t battery);
    // The data byte of the reply to command 0x1C (default 1). With 0 the reply is the request
    // itself, byte for byte, as some units send it.
    void setCommand1CData(uint8_t data) { command1CData = data; }

    // Live values: analog channels as floats, counters as whole counts (command 0x19).
    void setChannelValue(int channel, double value);
    double channelValue(int channel) const { return values.at(idx(channel)); }
    void setErrorCode(int channel, uint8_t code);          // command 0x1E, status bits 0-2
    void setBinaryState(int channel, bool closed);         // status bit 3
    void setAlarmState(int channel, bool alarm1, bool alarm2);   // commands 0x32, 0x33, status bits 4, 5
    bool counterFilter(int channel) const { return filters.at(idx(channel)); }   // module byte 0x55 / 0xAA

    // Clock: six BCD bytes s, m, h, d, mo, y; a running clock advances with CurrentClock().now().
    void setClock(const QDateTime &time);
    QDateTime clock() const;
    void setClockRunning(bool running);
    QByteArray clockBcd() const;

    // Accepted line speed in Bd (0: any); see the header comment.
    void setAcceptedSpeed(int baud) { acceptedBaud = baud; }
    int acceptedSpeed() const { return acceptedBaud; }
    int ignoredByteCount() const { return ignoredBytes; }

    // --- data memory
    // Appends one raw page (exactly 256 bytes; marker 0xA3 or 0xB3 as the caller built it).
    // A full memory drops its oldest page when cyclic, refuses the page (false) when linear.
    bool appendAnalogPage(const QByteArray &page);
    bool appendEventPage(const QByteArray &page);
    // Packs records into analog pages from `first` on, one record per recording period. A record
    // holds the raw samples of the analog channels (AdcType 1-4, 6-8) in ascending order: 16-bit
    // for analog channels, 32-bit for counters, written most significant byte first. Each call
    // starts a new page, so a later call with a gap makes an outage. Returns the pages stored.
    int recordSamples(const QDateTime &first, const QVector<QVector<qint64>> &records);
    // Packs events into event pages, filling the last page first (28 events a page).
    int recordEvents(const QVector<FakeEvent> &events);
    int analogPageCount() const { return analogPages.size(); }
    int eventPageCount() const { return eventPages.size(); }
    QByteArray analogPage(int index) const { return analogPages.value(index); }
    QByteArray eventPage(int index) const { return eventPages.value(index); }
    void eraseData();
    // Memory fill percentages of command 0x2F; -1 (default) computes them from the pages.
    void setMemoryFill(int percent, int eventPercent);
    int memoryFill() const;
    int eventMemoryFill() const;
    int recordBytes() const;                          // bytes per analog record of this configuration

    // --- counters of unit operations
    int restartCount() const { return restarts; }
    int eraseCount() const { return erases; }
    int command1CCount() const { return commands1C; }   // service command 0x1C

    // --- journal
    const QVector<FakeUnitFrame> &journal() const { return frames; }
    void clearJournal() { frames.clear(); }
    int frameCount(int type = -1) const;               // valid frames of a type (-1 all)

    // --- faults
    void addFault(const FakeFaultRule &rule) { faultRules.append(rule); }
    void clearFaults() { faultRules.clear(); }
    // Stays silent (drops every reply) until called with false.
    void setSilent(bool silent);
    // Never sends the end marker of a page transfer: after the last page the first comes again.
    void setNoEndMarker(bool on) { noEndMarker = on; }
    // Sends `chunk` every intervalMs until stopBabble (the transports cap their backlog).
    void startBabble(const QByteArray &chunk = QByteArray(32, 'U'), int intervalMs = 2);
    void stopBabble();

    // A frame ":LLAHALTT<data>CC" in upper-case hex; for tests that build requests by hand.
    static QByteArray frame(uint8_t addressHigh, uint8_t addressLow, uint8_t type,
                            const QByteArray &data);

signals:
    void frameReceived(int journalIndex);

private:
    struct Record {
        uint8_t type;
        QByteArray data;
    };
    static int idx(int channel);
    void parse(char c);
    void finishFrame();
    void rejectFrame(const QString &problem);
    // Fill f.reply; return the delay in ms before sending it, -1 when nothing is sent.
    int handle(FakeUnitFrame &f);
    QVector<Record> answer(const FakeUnitFrame &f, QString &problem);
    int makeReply(FakeUnitFrame &f, QVector<Record> records);
    bool storePage(QVector<QByteArray> &pages, QVector<QByteArray> &other, const QByteArray &page);
    QVector<Record> pageReply(uint8_t type, const QByteArray &page) const;
    int capacityPages() const;
    int periodSeconds() const;

    UnitConfigMemory cfg;
    std::array<QByteArray, 16> modules;
    std::array<uint8_t, 16> adcTypes{};
    std::array<uint8_t, 16> exponents{};
    std::array<double, 16> values{};
    std::array<uint8_t, 16> errorCodes{};
    std::array<bool, 16> binaryStates{};
    std::array<bool, 16> alarm1{};
    std::array<bool, 16> alarm2{};
    std::array<bool, 16> filters{};
    uint8_t firmware = 50;
    uint8_t selfTest[3] = {0x12, 0x50, 0x36};
    uint8_t command1CData = 1;

    QDateTime clockBase;             // unit time at clockSetAt
    double clockSetAt = 0;           // CurrentClock().now() when set
    bool clockRunning = true;

    int acceptedBaud = 0;
    int ignoredBytes = 0;

    QVector<QByteArray> analogPages, eventPages;
    int analogNext = 0, eventNext = 0;        // next page to send
    int analogLast = -1, eventLast = -1;      // page sent last, -1 the end marker
    int fillOverride = -1, eventFillOverride = -1;

    int restarts = 0, erases = 0, commands1C = 0;
    bool silent = false;
    bool noEndMarker = false;

    // parser
    bool inFrame = false;
    QByteArray frameText;

    QVector<FakeUnitFrame> frames;
    QVector<FakeFaultRule> faultRules;
    LineTimer *babbleTimer = nullptr;
    QByteArray babbleChunk;
};
