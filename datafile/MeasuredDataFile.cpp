/*
 * Decodes and encodes the measured-data file layout: a fixed-size header, an optional block of
 * on/off state texts, then fixed-size pages that start with an analog or event marker.
 * DecodeMeasuredDataFile reads the header, walks the analog pages up to an event marker, and turns
 * each record into doubles through SampleDecoder, timing it from the page stamp plus the recording
 * period. It then walks the event pages. Damage such as a cut-off page is recorded in the result
 * with its offset rather than thrown. Times are seconds counted from Epoch, and the Encode
 * functions write the same layout back.
 */
#include "datafile/MeasuredDataFile.h"

#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Cp1250.h"
#include "core/Errors.h"
#include "datafile/UnitYears.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr qint64 SecondsPerDay = 86400;
const QDate Epoch(1899, 12, 30);

// Header offsets.
constexpr int OffSerial = 0;
constexpr int OffUnitType = 4;
constexpr int OffPeriod = 5;
constexpr int OffAdcTypes = 24;
constexpr int OffUnitName = 40;
constexpr int OffFirmware = 48;
constexpr int OffOne = 49;
constexpr int OffExponents = 128;
constexpr int OffDecimals = 144;
constexpr int OffNames = 256;
constexpr int OffChannelBlocks = 512;
constexpr int OffAlarmMode1 = 768;
constexpr int OffAlarmMode2 = 784;
constexpr int OffAlarmLimit1 = 800;
constexpr int OffAlarmLimit2 = 864;
constexpr int NameSize = 16;
constexpr int UnitSize = 6;
constexpr int StateTextSize = 16;
constexpr int MaxEventsPerPage = (KxrPageSize - KxrEventPageHeaderSize) / KxrEventSize;   // 28

// Rounds toward minus infinity, unlike C++ division: floorDiv(-1, 86400) is -1 where -1 / 86400 is
// 0, so times before Epoch fall on the previous day.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

uint8_t byteAt(const QByteArray &b, qsizetype pos)
{
    return static_cast<uint8_t>(b.at(pos));
}

// Both nibbles must be decimal digits; 0x5A fails because its low nibble is 10.
bool validBcd(uint8_t v)
{
    return (v >> 4) <= 9 && (v & 0x0F) <= 9;
}

// A text field ends at its first zero byte, or fills its whole width when there is none.
QByteArray cutAtNul(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

QString textOf(const QByteArray &bytes)
{
    return Cp1250ToUnicode(cutAtNul(bytes));
}

// Bytes of a fixed-size text field: cut or padded with zero bytes.
QByteArray fixed(const QByteArray &text, int size)
{
    // For example, "AB" with size 4 becomes A, B and two zero bytes, and a longer text is cut to
    // size.
    QByteArray out = text.left(size);
    out.append(QByteArray(size - out.size(), '\0'));
    return out;
}

float floatAt(const QByteArray &b, int pos)
{
    uint8_t raw[4];
    for (int i = 0; i < 4; ++i)
        raw[i] = byteAt(b, pos + i);
    float v = 0;
    BytesToSingle(raw, v);
    return v;
}

void putFloat(QByteArray &b, int pos, float v)
{
    uint8_t raw[4];
    SingleToBytesLE(raw, v);
    for (int i = 0; i < 4; ++i)
        b[pos + i] = static_cast<char>(raw[i]);
}

// Time of day in seconds by the rule of SafeEncodeTime (not a valid time: midnight).
qint64 safeTimeSeconds(int hour, int minute, int second)
{
    // For example, (1, 2, 3) gives 3723 seconds and (24, 0, 0) gives 0.
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60)
        return 0;
    return (qint64(hour) * 60 + minute) * 60 + second;
}

// An analog page begins at pos: its marker and a time stamp that forms a valid date and time.
// With fewer than seven bytes left the marker alone decides.
bool looksLikeAnalogPage(const QByteArray &b, qsizetype pos)
{
    if (pos >= b.size() || byteAt(b, pos) != KxrAnalogMarker)
        return false;
    // A page cut off before its time stamp cannot be checked further, so the marker alone accepts
    // it.
    if (pos + 7 > b.size())
        return true;
    uint8_t s[6];
    for (int i = 0; i < 6; ++i) {
        s[i] = byteAt(b, pos + 1 + i);
        if (!validBcd(s[i]))
            return false;
    }
    const int second = BcdToByte(s[0]), minute = BcdToByte(s[1]), hour = BcdToByte(s[2]);
    const int day = BcdToByte(s[3]), month = BcdToByte(s[4]);
    // The year is not checked, and a day up to 31 is accepted for any month.
    return second < 60 && minute < 60 && hour < 24 && day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

// Sample rules shared by every reader.
class SampleDecoder {
public:
    explicit SampleDecoder(const KxrHeader &h) : header(h)
    {
        // One Column per analog channel in channel order, the order in which decode writes the
        // values.
        for (int n : h.analogChannels()) {
            const KxrChannel &c = h.channels[size_t(n - 1)];
            Column col;
            col.counter = c.isCounter();
            col.difference = c.difference();
            col.multiplier = double(c.multiplier);
            // Dividing by 10 to the exponent: a raw 1234 with exponent 2 decodes to 12.34.
            col.divisor = std::pow(10.0, double(c.exponent));
            // On old firmware a raw -1 means missing only for channels with nonzero decimals.
            col.invalidMinusOne = h.oldFirmware() && c.decimals != 0;
            columns.push_back(col);
        }
    }

    // Decodes one record at p (its bytes lie inside the buffer) into out.
    void decode(const uint8_t *p, double *out)
    {
        for (Column &col : columns) {
            if (col.counter) {
                // A counter takes four big-endian bytes; every other channel takes a big-endian
                // signed 16-bit value.
                const uint32_t c = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
                p += 4;
                *out++ = counterValue(col, c);
            } else {
                const int16_t v = static_cast<int16_t>((uint16_t(p[0]) << 8) | p[1]);
                p += 2;
                *out++ = analogValue(col, v);
            }
        }
    }

private:
    struct Column {
        bool counter = false;
        bool difference = false;
        bool invalidMinusOne = false;
        double multiplier = 1;
        double divisor = 1;
        bool havePrevious = false;
        qint64 previous = 0;
    };

    double analogValue(const Column &col, int16_t v) const
    {
        if (header.oldFirmware()) {
            if (v == -1 && col.invalidMinusOne)
                return MissingValue;
        } else if (v >= 32767 || v <= -32767) {
            return MissingValue;
        }
        return double(v) / col.divisor;
    }

    static double counterValue(Column &col, uint32_t raw)
    {
        // A set top bit marks a missing counter reading. It returns before the previous reading is
        // updated, so the next increase spans the gap.
        if (raw & 0x80000000u)
            return MissingValue;
        const qint64 c = qint64(raw);
        if (!col.difference)
            return double(c) * col.multiplier;
        // A difference counter yields the increase since the previous reading. The first reading
        // has nothing before it and is missing.
        const bool had = col.havePrevious;
        const qint64 p = col.previous;
        col.havePrevious = true;
        col.previous = c;
        if (!had)
            return MissingValue;
        // A smaller reading is taken as a wrap past 2147483647: previous 2147483600 and new 10
        // give 2147483647 - 2147483600 + 10 + 1 = 58.
        const qint64 increase = c >= p ? c - p : qint64(2147483647) - p + c + 1;
        return double(increase) * col.multiplier;
    }

    const KxrHeader &header;
    std::vector<Column> columns;
};

} // namespace

// -- times -------------------------------------------------------------------------------------

TDateTime KxrTimeToDateTime(KxrTime t)
{
    // For negative days the fraction is subtracted, so one sign covers both parts: t = -1 gives
    // day -1 and fraction 86399/86400, about -1.99999.
    const qint64 day = floorDiv(t, SecondsPerDay);
    const qint64 rem = t - day * SecondsPerDay;
    const double frac = double(rem) / double(SecondsPerDay);
    return day >= 0 ? double(day) + frac : double(day) - frac;
}

KxrTime DateTimeToKxrTime(TDateTime v)
{
    // A non-finite value or one beyond 3.0e6 days gives 0.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e6)
        return 0;
    const double day = std::trunc(v);
    // The fraction's magnitude gives the seconds, added even for negative days: -1.5 gives -86400
    // + 43200 = -43200, which KxrTimeToDateTime maps back to -1.5.
    const qint64 secs = std::llround(std::fabs(v - day) * double(SecondsPerDay));
    return qint64(day) * SecondsPerDay + secs;
}

KxrTime KxrStamp::decode(const uint8_t bcd[6])
{
    // The six BCD bytes are second, minute, hour, day, month and a two-digit year; StampYear
    // widens the year, and an invalid time of day counts as midnight.
    const int second = BcdToByte(bcd[0]), minute = BcdToByte(bcd[1]), hour = BcdToByte(bcd[2]);
    const int day = BcdToByte(bcd[3]), month = BcdToByte(bcd[4]), y = BcdToByte(bcd[5]);
    const qint64 days = std::llround(SafeEncodeDate(StampYear(y), month, day));
    return days * SecondsPerDay + safeTimeSeconds(hour, minute, second);
}

KxrStamp KxrStamp::fromTime(KxrTime t)
{
    const qint64 day = floorDiv(t, SecondsPerDay);
    qint64 rem = t - day * SecondsPerDay;
    const QDate d = Epoch.addDays(day);
    KxrStamp s;
    s.second = uint8_t(rem % 60);
    rem /= 60;
    s.minute = uint8_t(rem % 60);
    s.hour = uint8_t(rem / 60);
    s.day = uint8_t(d.day());
    s.month = uint8_t(d.month());
    // Adding 100 before the second modulo keeps the two-digit year in 0..99 even for negative
    // years.
    s.year = uint8_t(((d.year() % 100) + 100) % 100);
    return s;
}

void KxrStamp::encode(uint8_t bcd[6]) const
{
    // Each value is reduced modulo 100 so it fits two BCD digits.
    bcd[0] = ByteToBcd(second % 100);
    bcd[1] = ByteToBcd(minute % 100);
    bcd[2] = ByteToBcd(hour % 100);
    bcd[3] = ByteToBcd(day % 100);
    bcd[4] = ByteToBcd(month % 100);
    bcd[5] = ByteToBcd(year % 100);
}

// -- header ------------------------------------------------------------------------------------

QString KxrChannel::unitText() const
{
    // Binary channels have no unit text.
    if (isBinary())
        return QString();
    return Cp1250ToUnicode(KxrUnitDegreeToScreen(cutAtNul(unit)));
}

QByteArray KxrUnitDegreeToScreen(QByteArray unit)
{
    return unit.replace('\xF8', '\xB0');
}

QString KxrChannel::nameText() const { return textOf(name); }
QString KxrChannel::onTextString() const { return textOf(onText); }
QString KxrChannel::offTextString() const { return textOf(offText); }

qint64 KxrHeader::periodSeconds() const
{
    const int hours = BcdToByte(period[2]);
    // An hour of 24 means a whole day, which safeTimeSeconds would turn into midnight.
    if (hours == 24)
        return SecondsPerDay;
    return safeTimeSeconds(hours, BcdToByte(period[1]), BcdToByte(period[0]));
}

QString KxrHeader::unitNameText() const { return textOf(unitName); }

QVector<int> KxrHeader::analogChannels() const
{
    QVector<int> out;
    for (int n = 1; n <= KxrChannelCount; ++n)
        if (channels[size_t(n - 1)].isAnalog())
            out.append(n);
    return out;
}

QVector<int> KxrHeader::binaryChannels() const
{
    QVector<int> out;
    for (int n = 1; n <= KxrChannelCount; ++n)
        if (channels[size_t(n - 1)].isBinary())
            out.append(n);
    return out;
}

int KxrHeader::counterCount() const
{
    return int(std::count_if(channels.begin(), channels.end(), [](const KxrChannel &c) { return c.isCounter(); }));
}

int KxrHeader::recordSize() const
{
    // 2 bytes per analog channel plus 2 more per counter, since SampleDecoder reads 4 bytes for a
    // counter.
    return 2 * int(analogChannels().size()) + 2 * counterCount();
}

int KxrShownDecimals(const KxrHeader &header, int channel, KxrDecimalsRule rule)
{
    if (channel < 1 || channel > KxrChannelCount)
        return 0;
    const KxrChannel &c = header.channels[size_t(channel - 1)];
    int shown;
    // Newer firmware shows the stored decimals, capped at 4 for the loader. Old firmware shows
    // exponent minus decimals, each counted only within 1..127 and floored at 0, so exponent 3 and
    // decimals 1 show 2.
    if (!header.oldFirmware()) {
        shown = rule == KxrDecimalsRule::Loader ? std::min<int>(c.decimals, 4) : c.decimals;
    } else {
        shown = 0;
        if (c.exponent >= 1 && c.exponent <= 127)
            shown = c.exponent;
        if (c.decimals >= 1 && c.decimals <= 127)
            shown -= c.decimals;
        if (shown < 0)
            shown = 0;
    }
    // For the loader, a counter whose multiplier is 1 shows no decimals.
    if (rule == KxrDecimalsRule::Loader && c.isCounter() && c.multiplier == 1.0f)
        shown = 0;
    return shown;
}

int32_t DefaultChannelColour(int entry)
{
    static const uint8_t rgb[KxrChannelCount][3] = {
        {0, 0, 255},     {0, 255, 0},     {255, 0, 0},   {0, 255, 255},   {255, 0, 255},   {255, 255, 0},
        {192, 192, 192}, {0, 128, 0},     {128, 0, 128}, {0, 0, 128},     {128, 128, 0},   {128, 0, 0},
        {128, 128, 128}, {0, 0, 0},       {0, 128, 128}, {128, 128, 128},
    };
    // Entries are 1-based and clamped, so 0 gives entry 1. Red goes in the low byte, then green,
    // then blue.
    const auto &c = rgb[std::clamp(entry, 1, KxrChannelCount) - 1];
    return int32_t(c[0]) | (int32_t(c[1]) << 8) | (int32_t(c[2]) << 16);
}

std::array<int32_t, KxrChannelCount> KxrChannelColours(const KxrHeader &header)
{
    std::array<int32_t, KxrChannelCount> out{};
    int analog = 0, binary = 0;
    for (int i = 0; i < KxrChannelCount; ++i) {
        const KxrChannel &c = header.channels[size_t(i)];
        // Analog and binary channels each number their colours from 1; a channel of neither kind
        // takes the colour the next analog channel would get.
        if (c.isAnalog())
            out[size_t(i)] = DefaultChannelColour(++analog);
        else if (c.isBinary())
            out[size_t(i)] = DefaultChannelColour(++binary);
        else
            out[size_t(i)] = DefaultChannelColour(analog + 1);
    }
    return out;
}

bool KxrHasStateTexts(const QByteArray &bytes, const KxrHeader &header)
{
    // State texts follow a header with binary channels when bytes come after the header and they
    // do not look like an analog page.
    return header.hasBinary() && bytes.size() > KxrHeaderSize && !looksLikeAnalogPage(bytes, KxrHeaderSize);
}

bool DecodeKxrHeader(const QByteArray &b, KxrHeader &h)
{
    // Resets the header first, so a short buffer leaves a default one.
    h = KxrHeader();
    if (b.size() < KxrHeaderSize)
        return false;
    h.serialNumber = 0;
    for (int i = 0; i < 4; ++i)
        h.serialNumber = h.serialNumber * 100 + BcdToByte(byteAt(b, OffSerial + i));
    h.unitType = byteAt(b, OffUnitType);
    for (int i = 0; i < 3; ++i)
        h.period[i] = byteAt(b, OffPeriod + i);
    h.unitName = b.mid(OffUnitName, 8);
    h.firmware = byteAt(b, OffFirmware);
    for (int i = 0; i < KxrChannelCount; ++i) {
        KxrChannel &c = h.channels[size_t(i)];
        c.adcType = byteAt(b, OffAdcTypes + i);
        c.exponent = byteAt(b, OffExponents + i);
        c.decimals = byteAt(b, OffDecimals + i);
        c.name = b.mid(OffNames + NameSize * i, NameSize);
        const int block = OffChannelBlocks + 16 * i;
        c.unit = b.mid(block, UnitSize);
        // A counter's settings share its unit block: the multiplier follows the unit, then the
        // flags byte.
        if (c.isCounter()) {
            c.multiplier = floatAt(b, block + 6);
            c.counterFlags = byteAt(b, block + 10);
        }
        c.alarmMode[0] = byteAt(b, OffAlarmMode1 + i);
        c.alarmMode[1] = byteAt(b, OffAlarmMode2 + i);
        c.alarmLimit[0] = floatAt(b, OffAlarmLimit1 + 4 * i);
        c.alarmLimit[1] = floatAt(b, OffAlarmLimit2 + 4 * i);
    }
    // The texts are taken only when the whole block is present; otherwise hasStateTexts stays
    // false, which DecodeMeasuredDataFile reports as a cut-off block.
    if (KxrHasStateTexts(b, h) && b.size() >= KxrHeaderSize + KxrStateTextsSize) {
        h.hasStateTexts = true;
        for (int i = 0; i < KxrChannelCount; ++i) {
            KxrChannel &c = h.channels[size_t(i)];
            // On-texts fill the first half of the block and off-texts the second, one fixed slot
            // per channel.
            c.onText = b.mid(KxrHeaderSize + StateTextSize * i, StateTextSize);
            c.offText = b.mid(KxrHeaderSize + KxrStateTextsSize / 2 + StateTextSize * i, StateTextSize);
        }
    }
    return true;
}

// -- whole file --------------------------------------------------------------------------------

KxrFile DecodeMeasuredDataFile(const QByteArray &b)
{
    KxrFile f;
    const qsizetype size = b.size();
    f.size = size;
    // A short header leaves everything else empty and records the file size as the damage offset.
    if (!DecodeKxrHeader(b, f.header)) {
        f.damage = KxrDamage::ShortHeader;
        f.damageOffset = size;
        return f;
    }
    const KxrHeader &h = f.header;
    f.analogChannels = h.analogChannels();
    f.binaryChannels = h.binaryChannels();

    qsizetype headerEnd = KxrHeaderSize;
    if (KxrHasStateTexts(b, h)) {
        if (!h.hasStateTexts) {   // the file ends inside the block
            f.damage = KxrDamage::TruncatedStateTexts;
            f.damageOffset = size;
            return f;
        }
        headerEnd += KxrStateTextsSize;
    }

    const uint8_t *data = reinterpret_cast<const uint8_t *>(b.constData());
    qsizetype reached = headerEnd;

    // Analog pages.
    if (!f.analogChannels.isEmpty() && headerEnd < size && data[headerEnd] != KxrEventMarker) {
        const int columns = int(f.analogChannels.size());
        const int recordSize = h.recordSize();
        const qint64 period = h.periodSeconds();
        SampleDecoder samples(h);
        bool first = true;
        KxrTime expected = 0;
        qsizetype pos = headerEnd;
        // Room for the records the rest of the file can hold (up to twice a full 512 kB unit memory),
        // so the vectors do not regrow while a full memory is read.
        const qsizetype pages = std::min<qsizetype>((size - pos) / KxrPageSize + 1, 4096);
        // The used-byte count is one byte, so 255 bounds it, and this is the most records a page
        // can hold.
        const size_t maxRecords = size_t(pages) * size_t((255 - KxrAnalogPageHeaderSize) / recordSize);
        f.records.reserve(maxRecords);
        f.values.reserve(maxRecords * size_t(columns));
        while (pos < size) {
            if (data[pos] == KxrEventMarker)
                break;
            // Bytes that are not a page marker are skipped up to the next analog marker. With none
            // left, the analog section ends without damage.
            if (data[pos] != KxrAnalogMarker) {
                const void *found = std::memchr(data + pos + 1, KxrAnalogMarker, size_t(size - pos - 1));
                if (!found) {
                    pos = size;
                    break;
                }
                pos = static_cast<const uint8_t *>(found) - data;
            }
            // The file ends inside a page header.
            if (pos + KxrAnalogPageHeaderSize > size) {
                f.damage = KxrDamage::TruncatedAnalogPage;
                f.damageOffset = size;
                pos = size;
                break;
            }
            const KxrTime start = KxrStamp::decode(data + pos + 1);
            const int used = data[pos + 7];
            // The used count includes the page header, so the records are (used - header) /
            // recordSize, and a trailing partial record is dropped.
            int count = (used - KxrAnalogPageHeaderSize) / recordSize;
            if (count < 0)
                count = 0;
            // A last page that is cut short keeps only the whole records in the remaining bytes
            // and records damage at the file size.
            const bool truncated = pos + KxrPageSize > size;
            if (truncated) {
                const qsizetype whole = (size - pos - KxrAnalogPageHeaderSize) / recordSize;
                count = int(std::min<qsizetype>(count, whole));
                f.damage = KxrDamage::TruncatedAnalogPage;
                f.damageOffset = size;
            }
            // The first page's start stamp is where the first record is expected.
            if (first) {
                expected = start;
                first = false;
            }
            KxrPage page;
            page.offset = pos;
            page.first = int(f.records.size());
            page.count = count;
            f.values.resize(f.values.size() + size_t(count) * size_t(columns));
            double *out = f.values.data() + size_t(page.first) * size_t(columns);
            const uint8_t *rec = data + pos + KxrAnalogPageHeaderSize;
            KxrTime time = start;
            for (int i = 0; i < count; ++i) {
                // For a page's first record the expected time comes from the previous page, so a
                // gap between pages shows as a difference; inside a page both advance by one
                // period.
                f.records.push_back(KxrRecord{time, expected});
                samples.decode(rec, out);
                rec += recordSize;
                out += columns;
                expected = time + period;
                time = expected;
            }
            // An empty page resets the expected time to its own stamp.
            if (count == 0)
                expected = start;
            f.analogPages.push_back(page);
            if (truncated) {
                pos = size;
                break;
            }
            // Pages have a fixed size, so the next one starts a full page on, whatever the used
            // count.
            pos += KxrPageSize;
        }
        reached = pos;
    }

    // Event pages: when analog pages were read, only where they ended on an event marker.
    if (!f.binaryChannels.isEmpty() && reached < size) {
        const bool analogRead = !f.analogChannels.isEmpty();
        qsizetype pos = reached;
        auto nextEventPage = [&](qsizetype from) {
            // Rounds up to a multiple of KxrPageSize counted from the file start, then steps page
            // by page to an event marker.
            qsizetype q = (from + KxrPageSize - 1) / KxrPageSize * KxrPageSize;
            while (q < size && data[q] != KxrEventMarker)
                q += KxrPageSize;
            return q;
        };
        // After analog pages the event section must start exactly where they stopped; a file with
        // no analog channels searches for its first event page.
        if (analogRead)
            f.hasEventSection = data[reached] == KxrEventMarker;
        else
            f.hasEventSection = nextEventPage(pos) < size;

        if (f.hasEventSection) {
            uint16_t lastMask = 0;
            bool stopped = false;
            KxrTime stopTime = 0;
            while (true) {
                const qsizetype q = nextEventPage(pos);
                if (q >= size)
                    break;
                // Byte 1 is the event page's used-byte count; a page at the very end has none and
                // yields no events.
                const int used = q + 1 < size ? data[q + 1] : 0;
                KxrPage page;
                page.offset = q;
                page.first = int(f.events.size());
                for (int start = KxrEventPageHeaderSize; start < used && start + KxrEventSize <= KxrPageSize;
                     start += KxrEventSize) {
                    if (q + start + KxrEventSize > size)
                        break;
                    const uint8_t *e = data + q + start;
                    KxrEvent ev;
                    ev.type = e[0];
                    ev.mask = uint16_t(e[1] | (uint16_t(e[2]) << 8));
                    ev.time = KxrStamp::decode(e + 3);
                    // Each event records whether the previous event was of type 0, and that
                    // event's time, which the loader turns into an outage.
                    ev.followsStop = stopped;
                    ev.stopTime = stopTime;
                    f.events.push_back(ev);
                    stopped = ev.type == 0;
                    stopTime = ev.time;
                    lastMask = ev.mask;
                }
                page.count = int(f.events.size()) - page.first;
                f.eventPages.push_back(page);
                pos = q + KxrPageSize;
            }
            // When both sections were read, a closing event of type 1 is set at the last analog
            // record's time with the last event's mask.
            if (analogRead && !f.eventPages.empty() && !f.records.empty()) {
                f.hasClosingEvent = true;
                f.closingEvent.time = f.records.back().time;
                f.closingEvent.type = 1;
                f.closingEvent.mask = lastMask;
            }
        }
    }
    return f;
}

QString KxrFile::damageMessage(const QString &fileName) const
{
    // Both kinds of cut-off file share one message, giving the byte offset and whether data came
    // before it.
    switch (damage) {
    case KxrDamage::None:
        return QString();
    case KxrDamage::ShortHeader:
        return Res("Soubor %1 není soubor s naměřenými daty: je kratší než jeho hlavička (%2 bajtů).")
            .arg(fileName)
            .arg(size);
    case KxrDamage::TruncatedStateTexts:
    case KxrDamage::TruncatedAnalogPage:
        return Res("Soubor s naměřenými daty %1 je poškozený: končí uprostřed stránky dat (bajt %2). %3")
            .arg(fileName)
            .arg(damageOffset)
            .arg(hasData() ? Res("Data před tímto místem byla načtena.")
                           : Res("Před tímto místem nejsou žádná data."));
    }
    return QString();
}

// -- encoding ----------------------------------------------------------------------------------

QByteArray EncodeKxrHeader(const KxrHeader &h)
{
    QByteArray b(KxrHeaderSize, '\0');
    // Only the low eight decimal digits fit the four BCD bytes: 123456789 is written as 23456789.
    const uint32_t serial = h.serialNumber % 100000000u;
    b[OffSerial + 0] = char(ByteToBcd(uint8_t(serial / 1000000 % 100)));
    b[OffSerial + 1] = char(ByteToBcd(uint8_t(serial / 10000 % 100)));
    b[OffSerial + 2] = char(ByteToBcd(uint8_t(serial / 100 % 100)));
    b[OffSerial + 3] = char(ByteToBcd(uint8_t(serial % 100)));
    b[OffUnitType] = char(h.unitType);
    for (int i = 0; i < 3; ++i)
        b[OffPeriod + i] = char(h.period[i]);
    b.replace(OffUnitName, 8, fixed(h.unitName, 8));
    b[OffFirmware] = char(h.firmware);
    b[OffOne] = 1;
    for (int i = 0; i < KxrChannelCount; ++i) {
        const KxrChannel &c = h.channels[size_t(i)];
        b[OffAdcTypes + i] = char(c.adcType);
        b[OffExponents + i] = char(c.exponent);
        b[OffDecimals + i] = char(c.decimals);
        b.replace(OffNames + NameSize * i, NameSize, fixed(c.name, NameSize));
        const int block = OffChannelBlocks + 16 * i;
        b.replace(block, UnitSize, fixed(c.unit, UnitSize));
        if (c.isCounter()) {
            putFloat(b, block + 6, c.multiplier);
            b[block + 10] = char(c.counterFlags);
        }
        b[OffAlarmMode1 + i] = char(c.alarmMode[0]);
        b[OffAlarmMode2 + i] = char(c.alarmMode[1]);
        putFloat(b, OffAlarmLimit1 + 4 * i, c.alarmLimit[0]);
        putFloat(b, OffAlarmLimit2 + 4 * i, c.alarmLimit[1]);
    }
    // The state-text block is written whenever there are binary channels, on-texts then off-texts,
    // in the layout DecodeKxrHeader reads.
    if (h.hasBinary()) {
        for (const KxrChannel &c : h.channels)
            b.append(fixed(c.onText, StateTextSize));
        for (const KxrChannel &c : h.channels)
            b.append(fixed(c.offText, StateTextSize));
    }
    return b;
}

QByteArray EncodeKxrAnalogPage(const KxrStamp &start, const QByteArray &records)
{
    QByteArray page(KxrPageSize, '\0');
    // Records beyond the page's capacity are cut; the used byte counts the header plus the records
    // kept.
    const QByteArray used = records.left(KxrPageSize - KxrAnalogPageHeaderSize);
    page[0] = char(KxrAnalogMarker);
    uint8_t bcd[6];
    start.encode(bcd);
    for (int i = 0; i < 6; ++i)
        page[1 + i] = char(bcd[i]);
    page[7] = char(KxrAnalogPageHeaderSize + used.size());
    page.replace(KxrAnalogPageHeaderSize, used.size(), used);
    return page;
}

QByteArray EncodeKxrEventPage(const std::vector<KxrEventData> &events)
{
    QByteArray page(KxrPageSize, '\0');
    // At most MaxEventsPerPage events are written; any further entries are ignored.
    const int n = std::min<int>(int(events.size()), MaxEventsPerPage);
    page[0] = char(KxrEventMarker);
    page[1] = char(KxrEventPageHeaderSize + KxrEventSize * n);
    for (int i = 0; i < n; ++i) {
        const KxrEventData &e = events[size_t(i)];
        const int p = KxrEventPageHeaderSize + KxrEventSize * i;
        page[p] = char(e.type);
        // The mask is written low byte first, the reverse of the big-endian samples.
        page[p + 1] = char(e.mask & 0xFF);
        page[p + 2] = char(e.mask >> 8);
        uint8_t bcd[6];
        e.time.encode(bcd);
        for (int k = 0; k < 6; ++k)
            page[p + 3 + k] = char(bcd[k]);
    }
    return page;
}

void AppendKxrSample16(QByteArray &records, int16_t sample)
{
    // The high byte comes first, the order SampleDecoder reads.
    const uint16_t v = uint16_t(sample);
    records.append(char(v >> 8));
    records.append(char(v & 0xFF));
}

void AppendKxrSample32(QByteArray &records, uint32_t sample)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        records.append(char((sample >> shift) & 0xFF));
}
