#pragma once
// The measured-data file (".kxr"): an image of a unit's memory.
//
//   header (1024 bytes)  [state texts (512 bytes), when on/off channels exist]
//   analog pages (256 bytes each)  event pages (256 bytes each)
//
// DecodeMeasuredDataFile turns the bytes into plain values (header, channels, records, events,
// outages) for the data-file loader and the direct dBase export; the Encode* routines write the
// same layout (the download's header part, test and benchmark files). The decoder trusts nothing:
// every read is bounds-checked, every loop ends, and a damaged file gives a result with a message,
// never a crash.
//
// Times are whole seconds since 30 December 1899 00:00 (KxrTime), so equal times compare equal.

#include "core/Routines.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <vector>

inline constexpr int KxrHeaderSize = 1024;
inline constexpr int KxrStateTextsSize = 512;
inline constexpr int KxrPageSize = 256;
inline constexpr int KxrAnalogPageHeaderSize = 8;
inline constexpr int KxrEventPageHeaderSize = 2;
inline constexpr int KxrEventSize = 9;
inline constexpr int KxrChannelCount = 16;
inline constexpr uint8_t KxrAnalogMarker = 0xA3;
inline constexpr uint8_t KxrEventMarker = 0xB3;
// Firmware versions below this one use the old sample rules.
inline constexpr int KxrNewFirmware = 45;
// Stored for a channel without a value (readers take it by the missing-value rule of OpenedFile.h).
inline constexpr double MissingValue = -99999999.0;

using KxrTime = qint64;

TDateTime KxrTimeToDateTime(KxrTime t);
KxrTime DateTimeToKxrTime(TDateTime t);   // rounded to whole seconds

// A time stamp as the file stores it (six BCD bytes: seconds, minutes, hours, day, month, year).
struct KxrStamp {
    uint8_t second = 0, minute = 0, hour = 0, day = 1, month = 1, year = 0;   // binary values

    static KxrStamp fromTime(KxrTime t);
    // Reads six BCD bytes; the year as StampYear reads it (datafile/UnitYears.h). A date or time that is
    // not valid becomes 1 January 1980 or midnight.
    static KxrTime decode(const uint8_t bcd[6]);
    void encode(uint8_t bcd[6]) const;
};

struct KxrChannel {
    uint8_t adcType = 0;
    uint8_t exponent = 0;          // samples are divided by 10 to this power
    uint8_t decimals = 0;          // DESTEC as stored
    QByteArray name;               // 16 bytes, Windows-1250
    QByteArray unit;               // 6 bytes as stored (0xF8 is the degree sign, KxrUnitDegreeToScreen)
    float multiplier = 0;          // counters
    uint8_t counterFlags = 0;      // counters: bit 0 FILTR, bit 1 DIFERENCE
    uint8_t alarmMode[2] = {2, 2}; // 2 inactive, 1 above the limit, 0 below
    float alarmLimit[2] = {0, 0};
    QByteArray onText, offText;    // 16 bytes each; empty when the file has no state-texts block

    bool isAnalog() const { return (adcType >= 1 && adcType <= 4) || (adcType >= 6 && adcType <= 8); }
    bool isBinary() const { return adcType == 5; }
    bool isCounter() const { return adcType == 6; }
    bool isMeasured() const { return adcType >= 1 && adcType <= 8; }
    bool filter() const { return isCounter() && (counterFlags & 0x01) != 0; }
    bool difference() const { return isCounter() && (counterFlags & 0x02) != 0; }
    // Unit text for the tables: 0xF8 becomes 0xB0; empty for on/off channels.
    QString unitText() const;
    QString nameText() const;
    QString onTextString() const;
    QString offTextString() const;
};

struct KxrHeader {
    uint32_t serialNumber = 0;     // up to 8 decimal digits
    uint8_t unitType = 0;          // 2, 3, 4
    uint8_t period[3] = {0, 0, 0}; // BCD seconds, minutes, hours as stored (hours 0x24: one day)
    QByteArray unitName;           // 8 bytes, Windows-1250
    uint8_t firmware = 0;
    std::array<KxrChannel, KxrChannelCount> channels;
    // Decoding: the state-texts block was present. Encoding: ignored (written when an on/off
    // channel exists).
    bool hasStateTexts = false;

    bool oldFirmware() const { return firmware < KxrNewFirmware; }
    qint64 periodSeconds() const;
    TDateTime periodDateTime() const { return KxrTimeToDateTime(periodSeconds()); }
    QString unitNameText() const;
    QVector<int> analogChannels() const;   // channel numbers 1..16, ascending
    QVector<int> binaryChannels() const;
    int counterCount() const;
    bool hasAnalog() const { return !analogChannels().isEmpty(); }
    bool hasBinary() const { return !binaryChannels().isEmpty(); }
    // Bytes of one analog record: 2 per analog channel, 4 per counter.
    int recordSize() const;
};

// A unit text of the file with its degree sign 0xF8 as the screen's 0xB0 (Windows-1250); nothing
// else changes. Only unit texts: in names and state texts 0xF8 is the letter 'ř'.
QByteArray KxrUnitDegreeToScreen(QByteArray unit);

// Decimals shown for a channel ("POCET DES. MIST"). The loader caps new-firmware decimals at 4 and
// shows a counter with the multiplier 1.0 without decimals; the direct export does neither.
enum class KxrDecimalsRule { Loader, Export };
int KxrShownDecimals(const KxrHeader &header, int channel /* 1..16 */, KxrDecimalsRule rule);

// Windows colour value (0x00BBGGRR) of entry 1..16 of the default channel colours.
int32_t DefaultChannelColour(int entry);
// BARVA of each channel of a file: the k-th analog channel and the k-th on/off channel get entry k,
// a channel of neither class the entry of the next analog channel.
std::array<int32_t, KxrChannelCount> KxrChannelColours(const KxrHeader &header);

struct KxrOutage {
    KxrTime begin = 0;
    KxrTime end = 0;
};

struct KxrRecord {
    KxrTime time = 0;
    KxrTime expected = 0;          // differs from time: the record is the first after an outage
    bool afterOutage() const { return time != expected; }
};

struct KxrEvent {
    KxrTime time = 0;
    uint8_t type = 0;              // 0: recording stopped here
    uint16_t mask = 0;             // bit n-1 belongs to channel n; state is true when the bit is 0
    bool followsStop = false;      // the event before was of type 0
    KxrTime stopTime = 0;          // that event's time (the outage runs from it to this event)

    bool afterOutage() const { return followsStop && type != 0; }
    bool state(int channel) const { return (mask & (1u << (channel - 1))) == 0; }
};

struct KxrPage {
    qint64 offset = 0;             // file offset of the marker
    int first = 0;                 // index of its first record or event
    int count = 0;
};

enum class KxrDamage {
    None,
    ShortHeader,                   // shorter than the header: nothing decoded
    TruncatedStateTexts,           // the file ends inside the state-texts block
    TruncatedAnalogPage,           // the file ends inside an analog page (its whole records kept)
};

struct KxrFile {
    KxrHeader header;
    KxrDamage damage = KxrDamage::None;
    qint64 damageOffset = 0;       // where the file ended early
    qint64 size = 0;

    QVector<int> analogChannels;   // field order of the values
    QVector<int> binaryChannels;

    std::vector<KxrPage> analogPages;
    std::vector<KxrRecord> records;
    std::vector<double> values;    // records.size() x analogChannels.size(), MissingValue when none
    double value(size_t record, int column) const { return values[record * size_t(analogChannels.size()) + size_t(column)]; }

    bool hasEventSection = false;  // event pages follow (even an empty one)
    std::vector<KxrPage> eventPages;
    std::vector<KxrEvent> events;
    // After the last event page of a file with analog records: a row at the last record's time,
    // type 1, no outage, with the states of the last event (all true when there was none).
    bool hasClosingEvent = false;
    KxrEvent closingEvent;

    bool headerComplete() const { return damage != KxrDamage::ShortHeader; }
    // Some record or event was decoded (before the damage, in a damaged file).
    bool hasData() const { return !records.empty() || !events.empty(); }
    // Clear message for a damaged file ("" when whole); fileName is shown in it.
    QString damageMessage(const QString &fileName) const;
};

// Decodes a whole file. Never throws; a damaged file sets `damage` and keeps what lay wholly inside.
KxrFile DecodeMeasuredDataFile(const QByteArray &bytes);
// The header alone (the first 1024 bytes; state texts when present). False when the file is shorter.
bool DecodeKxrHeader(const QByteArray &bytes, KxrHeader &header);
// Whether the 512 bytes at 1024 are the state-texts block: the header declares an on/off channel and
// the bytes there do not begin an analog page (marker 0xA3 with a valid time stamp). A text that
// begins with a Windows-1250 'Ł' (0xA3) or 'ł' (0xB3) is still taken as text.
bool KxrHasStateTexts(const QByteArray &bytes, const KxrHeader &header);

// Encoding. The header part is 1024 bytes, or 1536 with the state texts when an on/off channel exists.
QByteArray EncodeKxrHeader(const KxrHeader &header);
// An analog page from its start stamp and the record bytes (at most 248; samples big-endian).
QByteArray EncodeKxrAnalogPage(const KxrStamp &start, const QByteArray &records);
struct KxrEventData {
    uint8_t type = 1;
    uint16_t mask = 0;
    KxrStamp time;
};
// An event page of at most 28 events.
QByteArray EncodeKxrEventPage(const std::vector<KxrEventData> &events);
void AppendKxrSample16(QByteArray &records, int16_t sample);
void AppendKxrSample32(QByteArray &records, uint32_t sample);
