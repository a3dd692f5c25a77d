// Memory download: the unit's recorded data into a new measured-data file, through three part
// files (header, analog pages, event pages) joined at the end.

#include "comm/UnitSession.h"

#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Cp1250.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/RegularFile.h"
#include "core/SafeSaveFile.h"
#include "core/SystemError.h"
#include "comm/MeasuredDataFile.h"
#include "comm/UnitConfigMemory.h"
#include "comm/UnitFolderName.h"
#include "comm/UnitYears.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint8_t EndMarker = Cmd::Ack;   // "no more pages"
constexpr int PageBytes = KxrPageSize;
constexpr int CyclicStartTries = 6;
// Pages a page loop takes beyond the memory's capacity before it gives up on the end marker.
constexpr int PageLoopMargin = 16;

const QString DataExtension = QStringLiteral(".kxr");

QString writeErrorText()
{
    return Res("Chyba při zápisu souboru na disk! Přenesená data nebyla uložena!");
}

// The write error as the user reads it: the file the data were to go to and the system's reason.
QString writeErrorText(const QString &target, const QString &reason)
{
    return writeErrorText() + QLatin1Char('\n') + FileRefusalText(target, reason, FileUse::Save);
}

// The clock is not set to a moment whose year the unit would give back as another.
QString clockNotSetText(TDateTime now)
{
    int year, month, day, hour, minute, second, msec;
    DecodeDateTime(now, year, month, day, hour, minute, second, msec);
    return Res("Čas v ústředně nebyl nastaven, rok %1 ústředna neumí uchovat (jen roky %2 až %3).")
        .arg(year)
        .arg(UnitFirstYear)
        .arg(UnitLastYear);
}

// The counters are to be cleared instead of a plain erase, and the unit cannot clear them.
QString notErasedWithoutCounterClearingText()
{
    return Res("Paměť ústředny nebyla vymazána, ústředna s firmwarem verze 44 nebo starším neumí nulovat "
               "čítací vstupy (volba „Nulovat čítací vstupy“).");
}

// A part file: the old one removed (a link included, never followed), a new one created
// exclusively, readable and writable by the user only. Its failures name the user's file (target),
// with the part file and what is wrong with it as the reason.
class PartFile {
public:
    explicit PartFile(QString path) : filePath(std::move(path)) {}
    ~PartFile() { abandon(); }
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    void create(const QString &target)
    {
        abandon();
        targetPath = target;
        try {
            // Anything but a regular file in its place is left alone.
            CheckRegularFile(filePath, FileUse::Save);
            if (::unlink(QFile::encodeName(filePath).constData()) != 0 && errno != ENOENT)
                RaiseFileError(filePath, FileUse::Save, errno);
            fd = OpenRegularDescriptor(filePath, FileUse::Save, O_WRONLY | O_CREAT | O_EXCL, {true, true}, 0600);
        } catch (const EFileError &e) {
            fail(e);
        }
    }
    void write(const char *data, qint64 size)
    {
        try {
            WriteAll(fd, filePath, data, size);
        } catch (const EFileError &e) {
            fail(e);
        }
    }
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    void close()
    {
        if (fd < 0)
            return;
        const int closing = fd;
        fd = -1;
        try {
            if (::close(closing) != 0)
                RaiseFileError(filePath, FileUse::Save, errno);
        } catch (const EFileError &e) {
            fail(e);
        }
    }
    // Closing on the way out of an error: errors ignored.
    void abandon()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // The whole contents (never through a link, and not waiting for a pipe); the failure names the
    // user's file.
    QByteArray read() const
    {
        try {
            return ReadRegularFile(filePath, std::numeric_limits<qint64>::max(), nullptr, {true, true});
        } catch (const EFileError &e) {
            throw EFileError(targetPath, FileUse::Save, partReason(e), e.errorNumber());
        }
    }

private:
    // The reason of the user's file: the part file and what is wrong with it.
    QString partReason(const EFileError &e) const
    {
        return Res("pracovní soubor %1 – %2").arg(QDir::toNativeSeparators(filePath), e.reason());
    }
    // A failure of the part file told as one of the user's file.
    [[noreturn]] void fail(const EFileError &e)
    {
        abandon();
        throw EKxError(writeErrorText(targetPath, partReason(e)));
    }

    QString filePath;
    QString targetPath;
    int fd = -1;
};

// The extension as the file-name routines see it: from the last point of the name part on.
QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString withExtension(const QString &path, const QString &extension)
{
    const QString ext = extensionOf(path);
    return path.left(path.size() - ext.size()) + extension;
}

uint8_t alarmMode(bool active, bool upward)
{
    return !active ? 2 : upward ? 1 : 0;
}

// Extended-precision (64-bit mantissa, round to nearest even) product of x and m * 2^-shift,
// truncated towards zero; x >= 0.
int64_t extendedTruncProduct(uint32_t x, uint64_t mantissa, int shift)
{
    using u128 = unsigned __int128;
    u128 p = u128(x) * mantissa;
    if (p == 0)
        return 0;
    int bits = 0;
    for (u128 t = p; t; t >>= 1)
        ++bits;
    int extra = 0;
    if (bits > 64) {
        extra = bits - 64;
        const u128 rest = p & ((u128(1) << extra) - 1);
        const u128 half = u128(1) << (extra - 1);
        p >>= extra;
        if (rest > half || (rest == half && (p & 1)))
            ++p;
        if (p >> 64) {       // rounding carried into a new bit
            p >>= 1;
            ++extra;
        }
    }
    const int scale = shift - extra;   // value = p * 2^-scale
    return scale > 0 ? int64_t(p >> scale) : int64_t(p << -scale);
}

// Round as the unit's program did: to nearest, halves to even.
int roundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

// ---------------------------------------------------------------- small parts

int UnitSession::ExpectedPages(int x, int capacityKb)
{
    if (x <= 0)
        return 0;
    // 4.95 and 20.30999 as extended-precision constants: mantissa * 2^-61 and mantissa * 2^-59.
    const int64_t pages = capacityKb == 128 ? extendedTruncProduct(uint32_t(x), 11413922895607785062ull, 61) - 6
                                            : extendedTruncProduct(uint32_t(x), 11707912114675008007ull, 59) - 21;
    return pages < 0 ? 0 : int(pages);
}

QString UnitSession::DownloadPartFolder() const
{
    QString folder = PartFileFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
                 + VendorFolderName + QLatin1Char('/') + AppFolderName;
    folder = QDir::cleanPath(folder);
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder + QLatin1Char('/');
}

// ---------------------------------------------------------------- the download

int UnitSession::DownloadData(QString &fileName, bool automatic)
{
    const DownloadAutoReadFlags autoRead = AutoReadFlags ? AutoReadFlags() : DownloadAutoReadFlags();
    const QString partFolder = DownloadPartFolder();
    PartFile sysPart(partFolder + QStringLiteral("syspart.bin"));
    PartFile anaPart(partFolder + QStringLiteral("anapart.bin"));
    PartFile binPart(partFolder + QStringLiteral("binpart.bin"));
    bool logOpen = false;

    auto log = [this](const QStringList &lines) {
        if (CommLogEnabled)
            WriteLogEntry(QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')));
    };
    auto finish = [&] {
        mon->showStopButton(false);
        sysPart.abandon();
        anaPart.abandon();
        binPart.abandon();
        try {
            const uint32_t start = CurrentClock().tickMs();
            while (TicksSince(start) < 300)
                pumpEvents(300 - TicksSince(start));
        } catch (...) {
        }
        if (logOpen)
            CloseDownloadLog();
    };

    DownloadFailure.clear();
    DownloadNotes.clear();
    int result = -1;
    try {
        // ---- start
        mon->markBusy();
        mon->showStopButton(!automatic);
        mon->clearStop();
        auto checkStop = [this] {
            if (mon->stopPressed())
                throw EUserInterrupt();
        };

        MemoryFill = ReadMemoryFill();
        FirmwareVersion = ReadFirmwareVersion();

        ReplyRecords probe;
        TransmitAnalogPage(false, probe);
        for (int again = 0; again < 2 && probe[0].type == EndMarker; ++again) {
            ReadVersionReply();
            TransmitAnalogPage(false, probe);
        }
        if (probe[0].type == EndMarker) {
            ReadAdcTypes(AdcType.data());
            const bool binary = std::any_of(AdcType.begin(), AdcType.end(), [](uint8_t t) { return t == 5; });
            if (!binary && MemoryFill == 0) {
                if (!automatic)
                    Prompts().message(PromptKind::Error, Res("Chyba"), Res("V ústředně nejsou žádná data!"), PbOk,
                                      mon->dialogParent());
                finish();
                return 1;
            }
        }

        checkStop();
        ReadRecordParams();
        ReadChannelConfig(false);
        checkStop();
        ReadAlarmConfig(false);
        checkStop();

        int analogCount = 0, binaryCount = 0, counterCount = 0;
        for (uint8_t t : AdcType) {
            if ((t >= 1 && t <= 4) || (t >= 6 && t <= 8))
                ++analogCount;
            if (t == 5)
                ++binaryCount;
            if (t == 6)
                ++counterCount;
        }
        std::array<float, 16> multipliers{};
        std::array<uint8_t, 16> counterFlags{};
        if (counterCount > 0) {
            ReadChannelBlockFloats(0, multipliers);
            for (int n = 1; n <= 16; ++n) {
                if (AdcType[size_t(n - 1)] != 6)
                    continue;
                const int address = UnitConfigMemory::ChannelBlock(n);
                uint8_t bytes[8];
                ReadEeprom(uint8_t(address >> 8), uint8_t(address & 0xFF), bytes);
                counterFlags[size_t(n - 1)] = bytes[0];
            }
        }

        // ---- file name
        mon->status(Res("Probíhá čtení dat z ústředny."));
        QString folder = DataFolder;
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        folder += UnitFolderName(UnitName(), SerialNumber) + QLatin1Char('/');
        ForceFolder(folder);
        const QString proposed = MakeUniqueDataFileName(folder);

        QString target;
        for (;;) {
            QString chosen = proposed;
            if (!automatic) {
                // The overwrite question comes below.
                if (!mon->chooseSaveFile(folder, QFileInfo(proposed).fileName(), chosen)) {
                    finish();
                    return -1;
                }
                if (chosen.isEmpty()) {
                    finish();
                    return -1;
                }
            }
            const QString ext = extensionOf(chosen);
            if (ext.isEmpty()) {
                chosen += DataExtension;
            } else if (ext != DataExtension) {
                const int answer = Prompts().message(
                    PromptKind::Confirmation, Res("Potvrzení"),
                    Res("Přípona souboru s naměřenými daty má být") + QStringLiteral("\r\n")
                        + Res("přejete si doplnit správnou příponu?"),
                    PbYes | PbNo, mon->dialogParent());
                if (answer == PbYes)
                    chosen = withExtension(chosen, DataExtension);
            }
            chosen = QFileInfo(chosen).absoluteFilePath();
            // Never over an existing file without asking (also when the extension changed the name).
            if (!automatic && QFileInfo::exists(chosen)) {
                const int answer = Prompts().message(
                    PromptKind::Confirmation, Res("Potvrzení"),
                    Res("Soubor") + QLatin1Char(' ') + QDir::toNativeSeparators(chosen) + QLatin1Char(' ')
                        + Res("již existuje.") + QStringLiteral("\r\n") + Res("Chcete ho přepsat?"),
                    PbYes | PbNo | PbDefaultNo, mon->dialogParent());
                if (answer != PbYes)
                    continue;
            }
            target = chosen;
            break;
        }
        if (automatic && QFileInfo::exists(target))
            throw EKxError(writeErrorText(target, Res("soubor již existuje")));
        CheckSaveTarget(target);   // before the pages are read: a folder that takes no file fails here
        const QString callersName = fileName;
        fileName = target;

        // ---- erase afterwards?
        bool erase = false;
        if (automatic) {
            erase = autoRead.Clear;
        } else if (CheckAccess(AccessRight::EraseMemory, true)) {
            erase = Prompts().message(PromptKind::Confirmation, Res("Potvrzení"),
                                      Res("Chcete po přenesení dat vymazat paměť ústředny?"),
                                      PbYes | PbNo | PbDefaultNo, mon->dialogParent())
                    == PbYes;
        }

        if (CommLogEnabled)
            logOpen = OpenDownloadLog(withExtension(target, QStringLiteral(".log")));

        // ---- header
        KxrHeader header;
        header.serialNumber = uint32_t(SerialNumber);
        header.unitType = uint8_t(UnitType());
        for (int i = 0; i < 3; ++i)
            header.period[i] = RecordPeriod[size_t(i)];
        header.unitName = UnicodeToCp1250(UnitName());
        header.firmware = uint8_t(FirmwareVersion);
        for (size_t i = 0; i < 16; ++i) {
            KxrChannel &c = header.channels[i];
            c.adcType = AdcType[i];
            c.exponent = Exponents[i];
            c.decimals = RawDecimals[i];
            c.name = UnicodeToCp1250(ChannelNames(int(i)));
            c.unit = UnicodeToCp1250(ChannelUnits(int(i)));
            if (c.isCounter()) {
                c.multiplier = multipliers[i];
                c.counterFlags = counterFlags[i];
            }
            c.alarmMode[0] = alarmMode(AlarmActive1(int(i)), AlarmUpward1(int(i)));
            c.alarmMode[1] = alarmMode(AlarmActive2(int(i)), AlarmUpward2(int(i)));
            c.alarmLimit[0] = AlarmLimit1(int(i));
            c.alarmLimit[1] = AlarmLimit2(int(i));
            c.onText = UnicodeToCp1250(OnTexts[i]);
            c.offText = UnicodeToCp1250(OffTexts[i]);
        }
        sysPart.create(target);
        sysPart.write(EncodeKxrHeader(header));
        sysPart.close();

        // ---- transfers
        bool gotData = false;
        auto progress = [this](int stored, int expected) {
            SetProgress(expected <= 0 ? 0 : std::min(100, roundHalfEven(stored * 100.0 / expected)));
        };
        auto writePage = [](PartFile &part, const ReplyRecords &reply) {
            QByteArray bytes;
            bytes.reserve(8 * ReplyRecord::MaxData);
            for (int r = 0; r < 8; ++r)
                bytes.append(reinterpret_cast<const char *>(reply[size_t(r)].data.data()), ReplyRecord::MaxData);
            part.write(bytes);
        };
        // A unit that never sends the end marker: the loop ends after more pages than its memory holds.
        const int pageLimit = std::max(MemoryCapacity(), 128) * 1024 / PageBytes + PageLoopMargin;
        auto countPage = [pageLimit](int &received) {
            if (++received > pageLimit)
                RaiseCommError(Res("Ústředna neukončila přenos dat, přenos byl přerušen."), 1);
        };
        auto fills = [this](int &fill, int &eventFill) {
            fill = ReadMemoryFill();
            eventFill = Reply[0].data[1];
            if (eventFill > 100)
                eventFill = 50;
        };

        if (analogCount > 0) {
            for (int attempts = 0;;) {
                anaPart.create(target);
                int stored = 0;
                int fill = 0, eventFill = 0;
                fills(fill, eventFill);
                int e = binaryCount > 0 ? eventFill : 0;
                if (FirmwareVersion < KxrNewFirmware)
                    e = 0;
                const int expected = ExpectedPages(fill - e, MemoryCapacity());
                log({QStringLiteral("Analog pages expected: %1").arg(expected)});
                std::array<uint8_t, 32> previous{};

                if (CyclicMode() && fill > 98) {
                    for (int t = 0; t < CyclicStartTries; ++t) {
                        ReadVersionReply();
                        ReplyRecords first, second;
                        try {
                            TransmitAnalogPage(true, first);
                            if (first[0].type == EndMarker)
                                continue;
                            TransmitAnalogPage(true, second);
                        } catch (const ECommError &) {
                            continue;
                        }
                        if (second[0].type == Cmd::TransmitAnalogPage || second[0].type == Cmd::RepeatAnalogPage) {
                            writePage(anaPart, first);
                            writePage(anaPart, second);
                            gotData = true;
                            break;
                        }
                    }
                } else {
                    ReadVersionReply();
                }

                ReplyRecords page;
                int received = 0;
                for (;;) {
                    progress(stored, expected);
                    TransmitAnalogPage(false, page);
                    const uint8_t type = page[0].type;
                    if (type != Cmd::TransmitAnalogPage && type != Cmd::RepeatAnalogPage)
                        break;   // the end marker (or a reply that holds no page)
                    countPage(received);
                    if (std::memcmp(page[0].data.data(), previous.data(), 7) != 0) {
                        writePage(anaPart, page);
                        ++stored;
                    }
                    std::copy_n(page[0].data.begin(), 32, previous.begin());
                    gotData = true;
                    checkStop();
                }
                anaPart.close();
                ++attempts;
                log({QStringLiteral("Analog pages transferred: %1").arg(stored),
                     QStringLiteral("Attempt No.: %1").arg(attempts)});
                if (stored < expected && attempts == 1)
                    continue;
                break;
            }
        }

        if (binaryCount > 0) {
            for (int attempts = 0;;) {
                binPart.create(target);
                int stored = 0;
                int fill = 0, eventFill = 0;
                fills(fill, eventFill);
                const int expected = ExpectedPages(eventFill, MemoryCapacity());
                log({QStringLiteral("Binary pages expected: %1").arg(expected)});
                mon->status(Res("Probíhá čtení binárních dat z ústředny."));
                PrepareBinaryRead();
                ReplyRecords page;
                int received = 0;
                for (;;) {
                    progress(stored, expected);
                    TransmitBinaryPage(page);
                    const uint8_t type = page[0].type;
                    if (type != Cmd::TransmitBinaryPage && type != Cmd::RepeatBinaryPage)
                        break;
                    countPage(received);
                    writePage(binPart, page);
                    ++stored;
                    gotData = true;
                    checkStop();
                }
                binPart.close();
                ++attempts;
                log({QStringLiteral("Binary pages transferred: %1").arg(stored),
                     QStringLiteral("Attempt No.: %1").arg(attempts)});
                if (stored < expected && attempts == 1)
                    continue;
                break;
            }
        }
        SetProgress(100);

        // No page arrived: the unit answered every request with its end marker, so its memory is
        // empty, as in the start steps (an on/off channel only let the download go on this far).
        // No file is written (one of that name stays as it was).
        if (!gotData) {
            if (!automatic)
                Prompts().message(PromptKind::Error, Res("Chyba"),
                                  Res("V ústředně nejsou žádná data!") + QLatin1Char('\n')
                                      + Res("Soubor nebyl uložen."),
                                  PbOk, mon->dialogParent());
            fileName = callersName;
            finish();
            return 1;
        }

        // ---- join: a temporary file renamed into place, so a failure leaves no partial file and
        // keeps a file that was there before.
        bool written = false;
        QString failure;
        {
            SafeSaveFile out(target);
            std::vector<const PartFile *> parts{&sysPart};
            if (analogCount > 0)
                parts.push_back(&anaPart);
            if (binaryCount > 0)
                parts.push_back(&binPart);
            try {
                out.open();
                for (const PartFile *part : parts)
                    out.write(part->read());
                out.commit();
                written = true;
            } catch (const EFileError &e) {
                failure = writeErrorText(target, e.reason());
            }
        }
        if (!written) {
            DownloadFailure = failure;
            if (!automatic)
                Prompts().message(PromptKind::Error, Res("Chyba"), failure, PbOk, mon->dialogParent());
        }

        // ---- afterwards
        if (written && erase) {
            if (automatic && autoRead.Clear && autoRead.TimeSync) {
                // A PC date the unit would read back as another year is not sent.
                const TDateTime now = CurrentClock().now();
                if (const auto clock = UnitClockBytes(now))
                    WriteClock(clock->data());
                else
                    DownloadNotes << clockNotSetText(now);
            }
            bool confirmed = true;
            if (autoRead.Clear && autoRead.ClearCounters) {
                ClearCounters(true, &confirmed);
                if (!CanClearCounters()) {
                    DownloadNotes << notErasedWithoutCounterClearingText();
                    if (!automatic)
                        Prompts().message(PromptKind::Warning, Res("Varování"), DownloadNotes.last(), PbOk,
                                          mon->dialogParent());
                }
            } else {
                confirmed = EraseUnitMemory(true);
            }
            if (!confirmed) {
                DownloadNotes << EraseNotConfirmedText();
                if (!automatic)
                    TellEraseNotConfirmed();
            }
        }

        result = written ? 0 : -1;
        if (automatic && autoRead.Enabled && AutoReadStampLast)
            AutoReadStampLast(CurrentClock().now());
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return result;
}
