/*
 * Simulates a measuring unit on a serial line. Incoming bytes are parsed one character at a time
 * into ':'-started upper-case hex frames. Each frame is checked by its byte sum and answered from
 * the configuration memory cfg, per-channel arrays, module memories and the stored analog and
 * event pages. Answers are built as records, each framed with the request's address, then pass
 * through the scripted fault rules before they are emitted at once or after a delay in line time.
 * Every parsed or rejected frame is logged in frames for tests. loadSample and loadRecordedFile
 * fill the unit with a ready-made state.
 */
#include "tests/support/FakeUnit.h"

#include "core/Clock.h"
#include "core/Cp1250.h"
#include "core/Routines.h"
#include "datafile/MeasuredDataFile.h"
#include "tests/support/LineTimer.h"

#include <QStringList>
#include <cmath>
#include <cstring>

namespace {

// This is the largest data length a frame may announce. parse rejects a larger one as soon as the
// two length digits are in.
constexpr int MaxDataBytes = 15;

// Only upper-case digits count; lower-case hex gives -1, so parse rejects such frames.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendHex(QByteArray &out, uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    out.append(digits[b >> 4]);
    out.append(digits[b & 0x0F]);
}

// Only the last two decimal digits are kept: 2024 gives 0x24.
uint8_t toBcd(int v)
{
    return uint8_t(((v / 10) % 10) << 4 | (v % 10));
}

// ok is only ever cleared, so one flag can collect several calls. The value is still computed when
// a nibble is above 9.
int fromBcd(uint8_t b, bool &ok)
{
    if ((b >> 4) > 9 || (b & 0x0F) > 9)
        ok = false;
    return (b >> 4) * 10 + (b & 0x0F);
}

// Produces six BCD bytes from seconds up to the two-digit year. For example, 10:00:05 on 15
// January 2024 gives 05 00 10 15 01 24.
QByteArray bcdTime(const QDateTime &t)
{
    QByteArray b;
    b.append(char(toBcd(t.time().second())));
    b.append(char(toBcd(t.time().minute())));
    b.append(char(toBcd(t.time().hour())));
    b.append(char(toBcd(t.date().day())));
    b.append(char(toBcd(t.date().month())));
    b.append(char(toBcd(t.date().year() % 100)));
    return b;
}

// These are the ADC types that take space in each analog record. Type 5, which has on/off texts,
// is not among them.
bool isAnalog(uint8_t adcType)
{
    return (adcType >= 1 && adcType <= 4) || (adcType >= 6 && adcType <= 8);
}

// Codes not listed, including 0, give 1200.
int speedForCode(uint8_t code)
{
    switch (code) {
    case 1: return 9600;
    case 2: return 19200;
    case 3: return 57600;
    case 7: return 115200;
    default: return 1200;
    }
}

const char *faultName(FakeFault f)
{
    switch (f) {
    case FakeFault::Drop: return "drop";
    case FakeFault::Delay: return "delay";
    case FakeFault::BadChecksum: return "bad-checksum";
    case FakeFault::LowerCaseHex: return "lower-case";
    case FakeFault::WrongType: return "wrong-type";
    case FakeFault::Truncate: return "truncate";
    case FakeFault::LeadingNoise: return "noise";
    }
    return "?";
}

} // namespace

// Every module memory starts as 256 zero bytes. The unit starts with 128 kB of cyclic memory,
// speed code 0, period code 6, RS485 address 1, and its clock at the current time.
FakeUnit::FakeUnit(int model, QObject *parent) : FakeLinePeer(parent)
{
    for (auto &m : modules)
        m = QByteArray(256, '\0');
    cfg.SetSerialNumber(12345678);
    cfg.SetUnitName(QStringLiteral("KX%1").arg(model));
    cfg.SetUnitType(uint8_t(model));
    cfg.SetCyclicMode(true);
    cfg.SetMemoryCapacity(128);
    cfg.SetSpeedCode(0);
    cfg.SetPeriodCode(6);
    cfg.SetRs485Address(1);
    setClock(QDateTime::currentDateTime());
}

FakeUnit::~FakeUnit() = default;

// Channels outside 1–16 are clamped to the nearest end, so channel 0 addresses channel 1 and 20
// addresses 16.
int FakeUnit::idx(int channel)
{
    return qBound(1, channel, 16) - 1;
}

QByteArray &FakeUnit::moduleMemory(int channel)
{
    return modules[size_t(idx(channel))];
}

void FakeUnit::setChannel(int channel, const FakeChannel &ch)
{
    const int i = idx(channel);
    const int n = i + 1;
    adcTypes[i] = ch.adcType;
    exponents[i] = ch.exponent;
    QByteArray &m = modules[i];
    // Bytes 0 and 2 of the module memory hold the module info and module type.
    m[0] = char(ch.moduleInfo);
    m[2] = char(ch.moduleType);
    cfg.SetChannelRecorded(n, ch.recorded);
    cfg.SetSlope(n, ch.slope);
    cfg.SetOffset(n, ch.offset);
    cfg.SetDecimalsByte(n, ch.decimals);
    cfg.SetChannelName(n, ch.name);
    if (ch.adcType == 5) {
        cfg.SetOffText(n, ch.offText);
        cfg.SetOnText(n, ch.onText);
    } else {
        cfg.SetChannelUnit(n, ch.unit);
    }
    // Calibration points that give the same slope and offset.
    cfg.SetCalMeasured1(n, 0.0);
    cfg.SetCalRequired1(n, ch.offset);
    cfg.SetCalMeasured2(n, 1.0);
    cfg.SetCalRequired2(n, ch.slope + ch.offset);
}

// Only the type, the module memory and the recorded flag are cleared; names, texts and calibration
// stay in cfg.
void FakeUnit::clearChannel(int channel)
{
    const int i = idx(channel);
    adcTypes[i] = 0;
    modules[i].fill('\0');
    cfg.SetChannelRecorded(i + 1, false);
}

void FakeUnit::setSelfTest(int supplyVolts, int negativeTenths, int batteryTenths)
{
    // The values are stored as BCD: setSelfTest(12, 50, 36) gives 0x12 0x50 0x36.
    selfTest[0] = toBcd(supplyVolts);
    selfTest[1] = toBcd(negativeTenths);
    selfTest[2] = toBcd(batteryTenths);
}

// The bytes go in as given, so tests can send bytes that are not BCD.
void FakeUnit::setSelfTestBytes(uint8_t supply, uint8_t negative, uint8_t battery)
{
    selfTest[0] = supply;
    selfTest[1] = negative;
    selfTest[2] = battery;
}

void FakeUnit::setChannelValue(int channel, double value)
{
    values[idx(channel)] = value;
}

void FakeUnit::setErrorCode(int channel, uint8_t code)
{
    errorCodes[idx(channel)] = code;
}

void FakeUnit::setBinaryState(int channel, bool closed)
{
    binaryStates[idx(channel)] = closed;
}

void FakeUnit::setAlarmState(int channel, bool a1, bool a2)
{
    alarm1[idx(channel)] = a1;
    alarm2[idx(channel)] = a2;
}

void FakeUnit::setClock(const QDateTime &time)
{
    // The date and time are kept as they read and marked UTC, so no time zone conversion shifts
    // them later.
    clockBase = QDateTime(time.date(), time.time(), Qt::UTC);
    // The reference point is taken from the current clock, so a FakeClock drives the unit's time.
    clockSetAt = CurrentClock().now();
}

QDateTime FakeUnit::clock() const
{
    QDateTime t = clockBase;
    if (clockRunning) {
        // TDateTime counts days, so the difference is turned into milliseconds: half a day adds
        // 43,200,000 ms.
        const double days = CurrentClock().now() - clockSetAt;
        t = t.addMSecs(qint64(std::llround(days * 86400000.0)));
    }
    return t;   // wall-clock time, as UTC: no time zone moves it
}

void FakeUnit::setClockRunning(bool running)
{
    if (running == clockRunning)
        return;
    // The time is read before the switch, so stopping freezes the current reading and restarting
    // continues from it without a jump.
    const QDateTime now = clock();
    clockRunning = running;
    setClock(now);
}

QByteArray FakeUnit::clockBcd() const
{
    return bcdTime(clock());
}

void FakeUnit::setSilent(bool on)
{
    silent = on;
}

// The timer is created once and reused. Each call replaces the chunk and restarts the timer with
// the new interval; negative intervals become 0.
void FakeUnit::startBabble(const QByteArray &chunk, int intervalMs)
{
    babbleChunk = chunk;
    if (!babbleTimer) {
        babbleTimer = new LineTimer(this);
        connect(babbleTimer, &LineTimer::timeout, this, [this] { emit transmit(babbleChunk); });
    }
    babbleTimer->start(qMax(0, intervalMs));
}

void FakeUnit::stopBabble()
{
    if (babbleTimer)
        babbleTimer->stop();
}

// Only valid frames count, and a negative type counts all of them.
int FakeUnit::frameCount(int type) const
{
    int n = 0;
    for (const FakeUnitFrame &f : frames)
        if (f.valid && (type < 0 || f.type == type))
            ++n;
    return n;
}

// ---------------------------------------------------------------- data memory

int FakeUnit::capacityPages() const
{
    // MemoryCapacity is in kB: 128 with 256-byte pages gives 512 pages.
    return cfg.MemoryCapacity() * 1024 / PageSize;
}

int FakeUnit::periodSeconds() const
{
    // A period code with no known length counts as 60 s.
    const int s = UnitConfigMemory::PeriodSeconds(cfg.PeriodCode());
    return s > 0 ? s : 60;
}

// Each analog channel takes 4 bytes for type 6 and 2 for the other analog types. For example,
// types 1, 1, 2 and 6 give a 10-byte record.
int FakeUnit::recordBytes() const
{
    int n = 0;
    for (uint8_t t : adcTypes)
        if (isAnalog(t))
            n += t == 6 ? 4 : 2;
    return n;
}

// Analog and event pages share one capacity. When it is full, cyclic mode drops the oldest page of
// the same kind, or of the other kind when this kind has none; non-cyclic memory refuses. A page
// of the wrong size is always refused.
bool FakeUnit::storePage(QVector<QByteArray> &pages, QVector<QByteArray> &other, const QByteArray &page)
{
    if (page.size() != PageSize)
        return false;
    if (pages.size() + other.size() >= capacityPages()) {
        if (!cfg.CyclicMode())
            return false;
        QVector<QByteArray> &victim = pages.isEmpty() ? other : pages;
        if (victim.isEmpty())
            return false;
        victim.removeFirst();
    }
    pages.append(page);
    return true;
}

bool FakeUnit::appendAnalogPage(const QByteArray &page)
{
    return storePage(analogPages, eventPages, page);
}

bool FakeUnit::appendEventPage(const QByteArray &page)
{
    return storePage(eventPages, analogPages, page);
}

int FakeUnit::recordSamples(const QDateTime &first, const QVector<QVector<qint64>> &records)
{
    const int rb = recordBytes();
    if (rb == 0 || records.isEmpty())
        return 0;
    // Records follow an 8-byte header: 10-byte records give 24 per page.
    const int perPage = (PageSize - 8) / rb;
    int stored = 0;
    for (int start = 0; start < records.size(); start += perPage) {
        const int count = qMin(perPage, int(records.size()) - start);
        QByteArray page(PageSize, '\0');
        page[0] = char(0xA3);
        // Each page is stamped with the time of its first record, start periods after first.
        const QByteArray stamp = bcdTime(first.addSecs(qint64(start) * periodSeconds()));
        std::memcpy(page.data() + 1, stamp.constData(), 6);
        // Byte 7 is the used length including the header: 24 records of 10 bytes give 248.
        page[7] = char(8 + count * rb);
        int pos = 8;
        for (int r = start; r < start + count; ++r) {
            const QVector<qint64> &rec = records[r];
            int k = 0;
            // Values are taken in order from the analog channels only, and a missing value is 0.
            // Each value is stored big-endian: 4 bytes for type 6, otherwise the low 2.
            for (uint8_t t : adcTypes) {
                if (!isAnalog(t))
                    continue;
                const qint64 v = k < rec.size() ? rec[k] : 0;
                ++k;
                if (t == 6) {
                    page[pos++] = char((v >> 24) & 0xFF);
                    page[pos++] = char((v >> 16) & 0xFF);
                }
                page[pos++] = char((v >> 8) & 0xFF);
                page[pos++] = char(v & 0xFF);
            }
        }
        // A page refused by storePage is not counted, though its records are dropped.
        if (appendAnalogPage(page))
            ++stored;
    }
    return stored;
}

int FakeUnit::recordEvents(const QVector<FakeEvent> &events)
{
    int stored = 0;
    for (const FakeEvent &e : events) {
        // An event is 9 bytes: type, mask low byte, mask high byte, then the BCD stamp.
        QByteArray ev(9, '\0');
        ev[0] = char(e.type);
        ev[1] = char(e.mask & 0xFF);
        ev[2] = char(e.mask >> 8);
        const QByteArray stamp = bcdTime(e.time);
        std::memcpy(ev.data() + 3, stamp.constData(), 6);
        // Byte 1 of the last event page is where the next event goes: 11 after one event, so the
        // second fills bytes 11–19. With no event page yet, PageSize stands in as a used value.
        const int used = eventPages.isEmpty() ? PageSize : uint8_t(eventPages.last().at(1));
        if (used >= 2 && used + 9 <= 2 + 9 * EventsPerPage) {
            QByteArray &page = eventPages.last();
            page.replace(used, 9, ev);
            page[1] = char(used + 9);
        } else {
            QByteArray page(PageSize, '\0');
            page[0] = char(0xB3);
            page[1] = char(2 + 9);
            page.replace(2, 9, ev);
            // An event whose new page the memory refuses is skipped and not counted.
            if (!appendEventPage(page))
                continue;
        }
        ++stored;
    }
    return stored;
}

// The transfer cursors are reset too, so a transfer in progress starts over on empty memory.
void FakeUnit::eraseData()
{
    analogPages.clear();
    eventPages.clear();
    analogNext = eventNext = 0;
    analogLast = eventLast = -1;
}

// A value of 0 or more is reported as it is; a negative one goes back to the fill computed from
// the pages.
void FakeUnit::setMemoryFill(int percent, int eventPercent)
{
    fillOverride = percent;
    eventFillOverride = eventPercent;
}

int FakeUnit::memoryFill() const
{
    if (fillOverride >= 0)
        return fillOverride;
    const int cap = capacityPages();
    const int used = int(analogPages.size() + eventPages.size());
    // The fill is rounded up and capped at 100: one used page of 512 gives 1%, not 0.
    return qMin(100, (used * 100 + cap - 1) / cap);
}

int FakeUnit::eventMemoryFill() const
{
    if (eventFillOverride >= 0)
        return eventFillOverride;
    const int cap = capacityPages();
    return qMin(100, (int(eventPages.size()) * 100 + cap - 1) / cap);
}

// ---------------------------------------------------------------- codec

QByteArray FakeUnit::frame(uint8_t addressHigh, uint8_t addressLow, uint8_t type, const QByteArray &data)
{
    // A frame is ':' LL AH AL TT, the data, then the checksum CC in upper-case hex. The checksum
    // makes all the bytes sum to 0 mod 256. For example, no data, address 00 00 and type 0x11 give
    // ":00000011EF".
    QByteArray out(":");
    uint8_t sum = uint8_t(data.size()) + addressHigh + addressLow + type;
    appendHex(out, uint8_t(data.size()));
    appendHex(out, addressHigh);
    appendHex(out, addressLow);
    appendHex(out, type);
    for (char c : data) {
        appendHex(out, uint8_t(c));
        sum = uint8_t(sum + uint8_t(c));
    }
    appendHex(out, uint8_t(-sum));
    return out;
}

void FakeUnit::receive(const QByteArray &bytes, int lineSpeed)
{
    try {
        // When a speed is set and the line reports one, bytes at any other speed are counted and
        // discarded, and a frame in progress is lost. A speed of 0 on either side turns the check
        // off.
        if (acceptedBaud != 0 && lineSpeed != 0 && lineSpeed != acceptedBaud) {
            ignoredBytes += bytes.size();
            inFrame = false;       // what it heard was noise
            frameText.clear();
            return;
        }
        for (char c : bytes)
            parse(c);
    } catch (const std::exception &e) {
        FakeUnitFrame f;
        f.tickMs = CurrentClock().tickMs();
        f.problem = QStringLiteral("internal error: %1").arg(QString::fromLocal8Bit(e.what()));
        frames.append(f);
    }
}

void FakeUnit::parse(char c)
{
    if (c == ':') {
        // A ':' inside a frame rejects the part read so far; a lone ':' just starts again.
        if (inFrame && frameText.size() > 1)
            rejectFrame(QStringLiteral("interrupted by ':'"));
        inFrame = true;
        frameText = ":";
        return;
    }
    if (!inFrame)
        return;                          // noise or the blank prefix between frames
    frameText.append(c);
    // The bad character is already in frameText, so the log shows it.
    if (hexValue(c) < 0) {
        rejectFrame(QStringLiteral("not an upper-case hex digit"));
        return;
    }
    const int digits = int(frameText.size()) - 1;
    if (digits < 2)
        return;
    // After the two length digits the frame's total size is known, so an oversized length is
    // rejected at once.
    const int length = hexValue(frameText[1]) * 16 + hexValue(frameText[2]);
    if (length > MaxDataBytes) {
        rejectFrame(QStringLiteral("length above 15"));
        return;
    }
    // Length, the two address bytes, type and checksum are five bytes besides the data, two digits
    // each: length 2 ends the frame after 14 digits.
    if (digits == 2 * (length + 5))
        finishFrame();
}

void FakeUnit::rejectFrame(const QString &problem)
{
    FakeUnitFrame f;
    f.tickMs = CurrentClock().tickMs();
    f.text = frameText;
    f.problem = problem;
    inFrame = false;
    frameText.clear();
    frames.append(f);
    emit frameReceived(int(frames.size()) - 1);
}

void FakeUnit::finishFrame()
{
    FakeUnitFrame f;
    f.tickMs = CurrentClock().tickMs();
    f.text = frameText;
    inFrame = false;
    frameText.clear();
    QByteArray bytes;
    // Every digit is known to be upper-case hex, because parse rejected anything else.
    for (int i = 1; i + 1 < f.text.size(); i += 2)
        bytes.append(char(hexValue(f.text[i]) * 16 + hexValue(f.text[i + 1])));
    uint8_t sum = 0;
    for (char b : bytes)
        sum = uint8_t(sum + uint8_t(b));
    // At least five bytes are present, because a frame ends no sooner than 10 digits.
    f.length = uint8_t(bytes[0]);
    f.addressHigh = uint8_t(bytes[1]);
    f.addressLow = uint8_t(bytes[2]);
    f.type = uint8_t(bytes[3]);
    f.data = bytes.mid(4, f.length);
    f.valid = sum == 0;
    if (!f.valid)
        f.problem = QStringLiteral("checksum");
    // -1 means no reply, 0 an immediate reply, and a positive value a reply delayed by that much
    // line time.
    int delay = -1;
    if (f.valid)
        delay = handle(f);
    frames.append(f);
    const int index = int(frames.size()) - 1;
    const QByteArray out = f.reply;
    if (delay > 0)
        LineTimer::singleShot(delay, this, [this, out] { emit transmit(out); });
    else if (delay == 0)
        emit transmit(out);
    // frameReceived follows the reply, or its scheduling, and carries the frame's index in frames.
    emit frameReceived(index);
}

// ---------------------------------------------------------------- commands

int FakeUnit::handle(FakeUnitFrame &f)
{
    // Address high 0 is answered whatever the RS485 address; 1 only with a matching address. Any
    // other frame gets no reply and a logged problem.
    if (f.addressHigh > 1) {
        f.problem = QStringLiteral("address-high not 0 or 1");
        return -1;
    }
    if (f.addressHigh == 1 && f.addressLow != cfg.Rs485Address()) {
        f.problem = QStringLiteral("other RS485 address");
        return -1;
    }
    QString problem;
    QVector<Record> records = answer(f, problem);
    // An empty record list marks a refused command; answer fills problem for the log.
    if (records.isEmpty()) {
        f.problem = problem;
        return -1;
    }
    return makeReply(f, records);
}

// The page is split into eight 32-byte records of the request's type; a shorter page gives short
// or empty records.
QVector<FakeUnit::Record> FakeUnit::pageReply(uint8_t type, const QByteArray &page) const
{
    QVector<Record> r;
    for (int i = 0; i < 8; ++i)
        r.append({type, page.mid(i * 32, 32)});
    return r;
}

QVector<FakeUnit::Record> FakeUnit::answer(const FakeUnitFrame &f, QString &problem)
{
    const QByteArray &d = f.data;
    const uint8_t t = f.type;
    const QByteArray ack(1, '\0');
    // Builds 16 bytes, one per channel, from fn(value, index).
    auto bytes16 = [](const auto &arr, auto fn) {
        QByteArray b;
        for (size_t i = 0; i < 16; ++i)
            b.append(char(fn(arr[i], int(i))));
        return b;
    };

    switch (t) {
    case 0x01:                                    // prepare the event transfer
        eventNext = 0;
        eventLast = -1;
        // A one-byte zero record of type 0x10 is the acknowledgement used by all write-like
        // commands.
        return {{0x10, ack}};
    case 0x02:
    case 0x03: {                                  // event page: next / again
        // 0x02 moves to the next page and 0x03 repeats the last one. Past the last page the cursor
        // stays at the end, so further requests get the acknowledgement, unless noEndMarker wraps
        // back to the first page.
        if (t == 0x02) {
            if (noEndMarker && eventNext >= eventPages.size())
                eventNext = 0;
            eventLast = eventNext < eventPages.size() ? eventNext++ : -1;
        }
        if (eventLast < 0 || eventLast >= eventPages.size())
            return {{0x10, ack}};
        return pageReply(t, eventPages[eventLast]);
    }
    case 0x06: {                                  // restart
        ++restarts;
        analogNext = eventNext = 0;
        analogLast = eventLast = -1;
        if (cfg.UnitType() == 2 && acceptedBaud != 0)
            acceptedBaud = speedForCode(cfg.SpeedCode());   // a VU2 listens at its own speed now
        return {{0x10, ack}};
    }
    case 0x07: {                                  // recording period
        // Seconds, minutes and hours in BCD: 90 s gives 0x30 0x01 0x00.
        const int s = periodSeconds();
        QByteArray b;
        b.append(char(toBcd(s % 60)));
        b.append(char(toBcd((s / 60) % 60)));
        b.append(char(toBcd(s / 3600)));
        return {{0x07, b}};
    }
    case 0x08:                                    // erase the measured data
        ++erases;
        eraseData();
        return {{0x10, ack}};
    case 0x09: {                                  // 8 bytes of configuration memory
        if (d.size() != 2) {
            problem = QStringLiteral("0x09 needs 2 data bytes");
            return {};
        }
        // The address wraps at the memory size, both at the start and for each of the eight bytes.
        const int addr = (uint8_t(d[0]) << 8 | uint8_t(d[1])) % UnitConfigMemory::Size;
        QByteArray b;
        for (int i = 0; i < 8; ++i)
            b.append(char(cfg.byteAt((addr + i) % UnitConfigMemory::Size)));
        return {{0x09, b}};
    }
    case 0x0A: {                                  // write configuration memory
        const int n = d.isEmpty() ? 0 : uint8_t(d[0]);
        // The data is the count, the address high and low bytes, then the count bytes: n = 2 needs
        // 5. Unlike reads, a write that would pass the end is refused.
        if (n < 1 || n > 12 || d.size() != n + 3) {
            problem = QStringLiteral("0x0A length does not fit");
            return {};
        }
        const int addr = uint8_t(d[1]) << 8 | uint8_t(d[2]);
        if (addr + n > UnitConfigMemory::Size) {
            problem = QStringLiteral("0x0A beyond the memory");
            return {};
        }
        cfg.setBytes(addr, d.mid(3, n));
        return {{0x10, ack}};
    }
    case 0x0D:
        return {{0x0D, QByteArray(reinterpret_cast<const char *>(selfTest), 3)}};
    case 0x11:
        return {{0x11, clockBcd()}};
    case 0x12: {                                  // set the clock
        // The bytes come in bcdTime order, from second to year. A year below 60 is 20xx and the
        // rest 19xx: 0x99 gives 1999. A nibble above 9 clears ok.
        bool ok = d.size() == 6;
        if (ok) {
            int v[6];
            for (int i = 0; i < 6; ++i)
                v[i] = fromBcd(uint8_t(d[i]), ok);
            const QDate date(v[5] < 60 ? 2000 + v[5] : 1900 + v[5], v[4], v[3]);
            const QTime time(v[2], v[1], v[0]);
            ok = ok && date.isValid() && time.isValid();
            if (ok)
                setClock(QDateTime(date, time, Qt::UTC));
        }
        if (!ok) {
            problem = QStringLiteral("0x12 not a valid date and time");
            return {};
        }
        return {{0x10, ack}};
    }
    case 0x19: {                                  // live values, 2 records of 8
        QByteArray all;
        for (int i = 0; i < 16; ++i) {
            uint8_t b[4];
            // Type 6 sends its value rounded to a 32-bit integer, big-endian; the others send an
            // IEEE float, little-endian. The 64 bytes go out as two 32-byte records.
            if (adcTypes[i] == 6) {
                const qint32 c = qint32(std::llround(values[i]));
                const uint32_t u = uint32_t(c);
                b[0] = uint8_t(u >> 24);
                b[1] = uint8_t(u >> 16);
                b[2] = uint8_t(u >> 8);
                b[3] = uint8_t(u);
            } else {
                const float fv = float(values[i]);
                uint32_t u;
                std::memcpy(&u, &fv, 4);
                b[0] = uint8_t(u);
                b[1] = uint8_t(u >> 8);
                b[2] = uint8_t(u >> 16);
                b[3] = uint8_t(u >> 24);
            }
            all.append(reinterpret_cast<const char *>(b), 4);
        }
        return {{0x19, all.left(32)}, {0x19, all.mid(32)}};
    }
    case 0x1B:
        return {{0x1B, bytes16(exponents, [](uint8_t v, int) { return v; })}};
    case 0x1C:                                    // service command after new calibration constants
        ++commands1C;
        // Every call is counted and answered with the same scripted byte command1CData.
        return {{0x1C, QByteArray(1, char(command1CData))}};
    case 0x1E:
        return {{0x1E, bytes16(errorCodes, [](uint8_t v, int) { return v; })}};
    case 0x20: {                                  // firmware version; the analog transfer starts over
        // Each firmware query also rewinds the analog cursor.
        analogNext = 0;
        analogLast = -1;
        return {{0x10, QByteArray(1, char(firmware))}};
    }
    case 0x21:
    case 0x2A: {                                  // analog page: next / again
        // The cursor works as for the event pages: 0x21 moves on, 0x2A repeats, and noEndMarker
        // wraps.
        if (t == 0x21 && noEndMarker && analogNext >= analogPages.size())
            analogNext = 0;
        if (t == 0x21)
            analogLast = analogNext < analogPages.size() ? analogNext++ : -1;
        if (analogLast < 0 || analogLast >= analogPages.size())
            return {{0x10, ack}};
        return pageReply(t, analogPages[analogLast]);
    }
    case 0x22:
        return {{0x22, bytes16(adcTypes, [](uint8_t v, int) { return v; })}};
    case 0x29:
        // The channel's type is ignored; only its index picks the decimals byte.
        return {{0x29, bytes16(adcTypes, [this](uint8_t, int i) { return cfg.DecimalsByte(i + 1); })}};
    case 0x2F: {
        QByteArray b;
        b.append(char(memoryFill()));
        b.append(char(eventMemoryFill()));
        return {{0x2F, b}};
    }
    case 0x30: {                                  // 8 bytes of an input-module memory
        // The data is a channel 0–15 and a start address; the read wraps within the 256-byte
        // module.
        if (d.size() != 2 || uint8_t(d[0]) > 15) {
            problem = QStringLiteral("0x30 needs channel 0-15 and an address");
            return {};
        }
        const QByteArray &m = modules[uint8_t(d[0])];
        const int addr = uint8_t(d[1]);
        QByteArray b;
        for (int i = 0; i < 8; ++i)
            b.append(m[(addr + i) % 256]);
        return {{0x30, b}};
    }
    case 0x31: {                                  // write an input-module memory
        const int n = d.isEmpty() ? 0 : uint8_t(d[0]);
        if (n < 1 || n > 12 || d.size() != n + 3 || uint8_t(d[1]) > 15) {
            problem = QStringLiteral("0x31 length or channel does not fit");
            return {};
        }
        const int ch = uint8_t(d[1]);
        const int addr = uint8_t(d[2]);
        const uint8_t first = uint8_t(d[3]);
        // A single byte at address 0 with one of these values is a command and is not stored.
        if (addr == 0 && n == 1 && (first == 0x55 || first == 0xAA || first == 0x35)) {
            // Module commands: filter on, filter off, clear the counter.
            if (first == 0x35)
                values[ch] = 0;
            else
                filters[ch] = first == 0x55;
        } else {
            // The write wraps within the 256-byte module memory.
            for (int i = 0; i < n; ++i)
                modules[ch][(addr + i) % 256] = d[3 + i];
        }
        return {{0x10, ack}};
    }
    case 0x32:
        return {{0x32, bytes16(alarm1, [](bool v, int) { return v ? 1 : 0; })}};
    case 0x33:
        return {{0x33, bytes16(alarm2, [](bool v, int) { return v ? 1 : 0; })}};
    case 0x34:
    case 0x35: {                                  // on/off state texts
        if (d.size() != 1 || uint8_t(d[0]) > 15) {
            problem = QStringLiteral("state text needs channel 0-15");
            return {};
        }
        // The 16-byte text is read straight from the channel's block in cfg.
        const int block = UnitConfigMemory::ChannelBlock(uint8_t(d[0]) + 1);
        const int off = t == 0x34 ? UnitConfigMemory::OffTextOffset : UnitConfigMemory::OnTextOffset;
        return {{t, cfg.bytes(block + off, 16)}};
    }
    case 0x38: {
        QByteArray b;
        for (int i = 0; i < 16; ++i)
            b.append(char((errorCodes[i] & 0x07) | (binaryStates[i] ? 0x08 : 0) | (alarm1[i] ? 0x10 : 0)
                          | (alarm2[i] ? 0x20 : 0)));
        return {{0x38, b}};
    }
    default:
        problem = QStringLiteral("unknown command");
        return {};
    }
}

// The records come by value, so the fault rules can change them.
int FakeUnit::makeReply(FakeUnitFrame &f, QVector<Record> records)
{
    // A silent unit neither replies nor uses up any fault rule.
    if (silent) {
        f.faults = QStringLiteral("silent");
        return -1;
    }
    int delay = 0;
    bool badChecksum = false, lower = false;
    QByteArray noise;
    QStringList applied;
    // Rules are tried in order. A matching rule first uses up its skip count, then applies while
    // times is non-zero; a negative times never runs out.
    for (FakeFaultRule &rule : faultRules) {
        if (rule.command >= 0 && rule.command != f.type)
            continue;
        if (rule.times == 0)
            continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.times > 0)
            --rule.times;
        applied << QLatin1String(faultName(rule.kind));
        switch (rule.kind) {
        // Drop returns at once, so later rules are neither applied nor used up.
        case FakeFault::Drop:
            f.faults = applied.join(QLatin1Char(' '));
            return -1;
        case FakeFault::Delay: delay += rule.delayMs; break;
        case FakeFault::BadChecksum: badChecksum = true; break;
        case FakeFault::LowerCaseHex: lower = true; break;
        case FakeFault::WrongType:
            for (Record &r : records)
                r.type = rule.wrongType;
            break;
        case FakeFault::Truncate: records.resize(1); break;
        case FakeFault::LeadingNoise: noise += rule.noise; break;
        }
    }
    QByteArray out = noise;
    for (int i = 0; i < records.size(); ++i) {
        QByteArray rec = frame(f.addressHigh, f.addressLow, records[i].type, records[i].data);
        // Only the first record gets a bad checksum, one above the right one: EF becomes F0 and FF
        // becomes 00.
        if (i == 0 && badChecksum) {
            const int v = (hexValue(rec[rec.size() - 2]) * 16 + hexValue(rec[rec.size() - 1]) + 1) & 0xFF;
            rec.chop(2);
            appendHex(rec, uint8_t(v));
        }
        out += rec;
    }
    // The whole reply is lower-cased, noise included.
    if (lower)
        out = out.toLower();
    f.reply = out;
    f.faults = applied.join(QLatin1Char(' '));
    return delay;
}

// ---------------------------------------------------------------- sample

void FakeUnit::loadSample(const QDateTime &end)
{
    cfg.SetSerialNumber(20240117);
    cfg.SetUnitName(QStringLiteral("Sklad 1"));
    cfg.SetPeriodCode(6);
    cfg.SetCyclicMode(true);
    cfg.SetMemoryCapacity(128);
    // All sixteen channels are cleared before five are set up, so nothing from earlier settings
    // stays recorded.
    for (int n = 1; n <= 16; ++n)
        clearChannel(n);

    FakeChannel t;
    t.name = QStringLiteral("Teplota");
    t.unit = QStringLiteral("°C");
    t.decimals = 1;
    t.exponent = 1;
    setChannel(1, t);
    cfg.SetRangeFrom(1, -50);
    cfg.SetRangeTo(1, 150);
    cfg.SetQuantityCode(1, 4);
    cfg.SetAlarmFlags(1, true, false, true, false);
    cfg.SetAlarmLimit1(1, 25.0);
    cfg.SetAlarmRelease1(1, 24.0);
    cfg.SetAcoustic1(1, true);

    // Humidity copies channel 1's FakeChannel only. The range, quantity and alarm settings went
    // straight into cfg, so they stay with channel 1.
    FakeChannel h = t;
    h.name = QStringLiteral("Vlhkost");
    h.unit = QStringLiteral("%");
    setChannel(2, h);

    FakeChannel p;
    p.adcType = 2;
    p.moduleType = 2;
    p.name = QStringLiteral("Tlak");
    p.unit = QStringLiteral("hPa");
    setChannel(3, p);

    FakeChannel c;
    c.adcType = 6;
    c.moduleType = 6;
    c.name = QStringLiteral("Průtok");
    c.unit = QStringLiteral("m3");
    c.slope = 0.5;
    c.decimals = 1;
    setChannel(4, c);

    FakeChannel d;
    d.adcType = 5;
    d.moduleType = 5;
    d.name = QStringLiteral("Dveře");
    d.offText = QStringLiteral("Otevřeno");
    d.onText = QStringLiteral("Zavřeno");
    setChannel(5, d);

    eraseData();
    const int period = periodSeconds();
    // The data is 180 records, a two-hour gap, then 150 records.
    const int before = 180, after = 150, outage = 7200;
    // The last record falls on end with its seconds cleared: 10:00:37 gives 10:00:00. The second
    // run starts after - 1 periods earlier, so it ends exactly there.
    const QDateTime lastRecord = end.addSecs(-(end.time().second()));
    const QDateTime secondStart = lastRecord.addSecs(-qint64(after - 1) * period);
    // The first run's last record lies exactly outage seconds before secondStart.
    const QDateTime firstStart = secondStart.addSecs(-qint64(before - 1) * period - outage);
    // The counter starts at 1000 and rises by 3 per record across both runs, ending at 1000 +
    // 3·330 = 1990.
    qint64 count = 1000;
    auto makeRecords = [&](int n, int offset) {
        QVector<QVector<qint64>> recs;
        for (int i = 0; i < n; ++i) {
            const double x = (offset + i) / 30.0;
            count += 3;
            // The raw values are a temperature of 215±40, a humidity of 500±60, a pressure cycling
            // 1010–1016, and the running counter.
            recs.append({qint64(215 + std::lround(40 * std::sin(x))), qint64(500 + std::lround(60 * std::cos(x))),
                         qint64(1013 + (offset + i) % 7 - 3), count});
        }
        return recs;
    };
    recordSamples(firstStart, makeRecords(before, 0));
    recordSamples(secondStart, makeRecords(after, before));

    // Door (channel 5, mask bit 4): closed = state true = bit 0.
    QVector<FakeEvent> events;
    auto door = [&](const QDateTime &when, bool closed, uint8_t type = 1) {
        // Event type 1 is the default; only the outage event below uses 0.
        events.append({type, uint16_t(closed ? 0xFFEF : 0xFFFF), when});
    };
    door(firstStart, true);
    for (int i = 1; i <= 4; ++i) {
        door(firstStart.addSecs(i * 2400), false);
        door(firstStart.addSecs(i * 2400 + 300), true);
    }
    // The outage event sits one period after the first run's last record.
    const QDateTime outageStart = firstStart.addSecs(qint64(before) * period);
    door(outageStart, true, 0);
    door(secondStart, true);
    for (int i = 1; i <= 3; ++i) {
        door(secondStart.addSecs(i * 2400), false);
        door(secondStart.addSecs(i * 2400 + 420), true);
    }
    recordEvents(events);

    setChannelValue(1, 26.3);
    setChannelValue(2, 48.7);
    setChannelValue(3, 1012);
    // The live counter matches the last stored count.
    setChannelValue(4, double(count));
    setBinaryState(5, true);
    setAlarmState(1, true, false);
    // The clock is set last, to end, so the unit's time lines up with the last record.
    setClock(end);
}

// ---------------------------------------------------------------- recorded file

bool FakeUnit::loadRecordedFile(const QByteArray &file, QString *why)
{
    // why is optional; a refusal leaves the unit unchanged.
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    KxrHeader h;
    if (!DecodeKxrHeader(file, h))
        return refuse(QStringLiteral("shorter than the header"));

    // The period must be one the unit offers, stored as the unit reports it.
    int periodCode = -1;
    // Codes 0–19 are searched for the file's period length, and the last match wins. The header's
    // three BCD period bytes must then match what command 0x07 would report for that code.
    for (int code = 0; code <= 19; ++code)
        if (UnitConfigMemory::PeriodSeconds(code) == h.periodSeconds())
            periodCode = code;
    const int s = UnitConfigMemory::PeriodSeconds(periodCode);
    if (periodCode < 0 || h.period[0] != toBcd(s % 60) || h.period[1] != toBcd(s / 60 % 60)
        || h.period[2] != toBcd(s / 3600))
        return refuse(QStringLiteral("a recording period the unit does not offer"));

    // Pages after the header part, each beginning with its marker.
    const int start = KxrHeaderSize + (h.hasStateTexts ? KxrStateTextsSize : 0);
    if ((file.size() - start) % PageSize != 0)
        return refuse(QStringLiteral("the pages do not fill whole 256-byte pages"));
    QVector<QByteArray> analog, events;
    for (qsizetype at = start; at < file.size(); at += PageSize) {
        const QByteArray page = file.mid(at, PageSize);
        // All analog pages must come before the first event page; a later analog page is refused
        // like an unknown marker.
        if (uint8_t(page[0]) == KxrAnalogMarker && events.isEmpty())
            analog.append(page);
        else if (uint8_t(page[0]) == KxrEventMarker)
            events.append(page);
        else
            return refuse(QStringLiteral("no page marker at offset %1").arg(at));
    }
    const int pages = int(analog.size() + events.size());
    // 512 kB holds 2048 pages. More than 512 pages selects 512 kB capacity, otherwise 128.
    if (pages > 512 * 1024 / PageSize)
        return refuse(QStringLiteral("more pages than a 512 kB memory holds"));

    cfg.SetSerialNumber(int32_t(h.serialNumber));
    // The name is padded with zeros or cut to 8 bytes.
    cfg.setBytes(UnitConfigMemory::UnitNameAddress, h.unitName.leftJustified(8, '\0', true));
    cfg.SetUnitType(h.unitType);
    cfg.SetPeriodCode(uint8_t(periodCode));
    cfg.SetMemoryCapacity(pages > 128 * 1024 / PageSize ? 512 : 128);
    firmware = h.firmware;

    for (int n = 1; n <= 16; ++n) {
        const KxrChannel &c = h.channels[size_t(n - 1)];
        const int i = n - 1;
        const int block = UnitConfigMemory::ChannelBlock(n);
        // Each channel block is zeroed first, so fields the file does not set end up empty.
        cfg.setBytes(block, QByteArray(UnitConfigMemory::ChannelBlockSize, '\0'));
        adcTypes[i] = c.adcType;
        exponents[i] = c.exponent;
        QByteArray &m = modules[i];
        m.fill('\0');
        if (c.adcType != 0) {
            m[0] = 1;
            // The module type follows the ADC type for 1–8 except 7; any other non-zero type gets
            // module type 1.
            m[2] = char(c.adcType >= 1 && c.adcType <= 8 && c.adcType != 7 ? c.adcType : 1);
        }
        cfg.SetChannelRecorded(n, c.isMeasured());
        cfg.SetDecimalsByte(n, c.decimals);
        cfg.setBytes(block + UnitConfigMemory::NameOffset, ScreenDegreeToUnit(c.name.leftJustified(16, '\0', true)));
        if (c.isBinary()) {
            cfg.setBytes(block + UnitConfigMemory::OffTextOffset, c.offText.leftJustified(16, '\0', true));
            cfg.setBytes(block + UnitConfigMemory::OnTextOffset, c.onText.leftJustified(16, '\0', true));
        } else {
            // The unit keeps its degree sign as 0xDF; the file has 0xF8 (or 0xB0, as the program writes).
            const QByteArray unitText = KxrUnitDegreeToScreen(c.unit.leftJustified(6, '\0', true));
            cfg.setBytes(block + UnitConfigMemory::UnitTextOffset, ScreenDegreeToUnit(unitText));
        }
        if (c.isCounter()) {
            cfg.SetSlope(n, c.multiplier);
            cfg.SetCounterMode(n, c.counterFlags);
        }
        // The first two flags are set for each alarm whose mode is not 2, and the last two for
        // each alarm whose mode is 1.
        cfg.SetAlarmFlags(n, c.alarmMode[0] != 2, c.alarmMode[1] != 2, c.alarmMode[0] == 1, c.alarmMode[1] == 1);
        cfg.SetAlarmLimit1(n, c.alarmLimit[0]);
        cfg.SetAlarmLimit2(n, c.alarmLimit[1]);
    }

    eraseData();
    // The overrides are cleared so the fill is computed from the loaded pages; eraseData has
    // already reset the transfer cursors.
    fillOverride = eventFillOverride = -1;
    analogPages = analog;
    eventPages = events;
    return true;
}
