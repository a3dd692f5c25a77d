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
#include "core/ScopeExit.h"
#include "core/SafeSaveFile.h"
#include "core/SystemError.h"
#include "datafile/MeasuredDataFile.h"
#include "comm/UnitConfigMemory.h"
#include "comm/UnitFolderName.h"
#include "datafile/UnitYears.h"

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

// What the phases of one download share.
struct UnitSession::DownloadRun {
    DownloadRun(bool isAutomatic, const DownloadAutoReadFlags &flags, const QString &partFolder)
        : automatic(isAutomatic),
          autoRead(flags),
          sysPart(partFolder + QStringLiteral("syspart.bin")),
          anaPart(partFolder + QStringLiteral("anapart.bin")),
          binPart(partFolder + QStringLiteral("binpart.bin"))
    {
    }

    const bool automatic;
    const DownloadAutoReadFlags autoRead;
    PartFile sysPart;
    PartFile anaPart;
    PartFile binPart;
    bool logOpen = false;
    // From the channel types: analog channels (types 1 to 4 and 6 to 8), on/off inputs (5),
    // counters (6), with the counters' multipliers and flag bytes.
    int analogCount = 0;
    int binaryCount = 0;
    int counterCount = 0;
    std::array<float, 16> multipliers{};
    std::array<uint8_t, 16> counterFlags{};
    QString target;        // the file the data go to, once settled
    bool erase = false;    // the unit's memory is erased after the transfer
    bool gotData = false;  // a page arrived
};

namespace {

void raiseIfStopPressed(UnitSessionMonitor &mon)
{
    if (mon.stopPressed())
        throw EUserInterrupt();
}

// A page as the part file holds it: its eight records of 32 data bytes.
void writePage(PartFile &part, const ReplyRecords &reply)
{
    QByteArray bytes;
    bytes.reserve(8 * ReplyRecord::MaxData);
    for (int r = 0; r < 8; ++r)
        bytes.append(reinterpret_cast<const char *>(reply[size_t(r)].data.data()), ReplyRecord::MaxData);
    part.write(bytes);
}

// The event-memory fill percent, the second byte of the memory-fill reply; above 100 counts as 50.
int eventFillOf(const ReplyRecords &fillReply)
{
    const int eventFill = fillReply[0].data[1];
    return eventFill > 100 ? 50 : eventFill;
}

// A unit that never sends the end marker: a page loop ends after more pages than its memory holds.
class PageCounter {
public:
    explicit PageCounter(int capacityKb) : limit(std::max(capacityKb, 128) * 1024 / PageBytes + PageLoopMargin) {}
    void count()
    {
        if (++received > limit)
            UnitSession::RaiseCommError(Res("Ústředna neukončila přenos dat, přenos byl přerušen."), 1);
    }

private:
    int limit;
    int received = 0;
};

} // namespace

DownloadResult UnitSession::DownloadData(bool automatic)
{
    DownloadRun run(automatic, AutoReadFlags ? AutoReadFlags() : DownloadAutoReadFlags(), DownloadPartFolder());
    const ScopeExit end([&] { endDownload(run); });
    beginDownload(run);

    DownloadResult result;
    if (!probeForData(run)) {
        result.status = DownloadResult::Status::NoData;
        return result;
    }
    readChannelLayout(run);
    if (!settleTargetFile(run))
        return result;   // the save dialog was cancelled
    result.fileName = run.target;
    run.erase = eraseWanted(run);
    if (CommLogEnabled)
        run.logOpen = OpenDownloadLog(withExtension(run.target, QStringLiteral(".log")));

    writeHeaderPart(run);
    if (run.analogCount > 0)
        transferAnalogPages(run);
    if (run.binaryCount > 0)
        transferEventPages(run);
    SetProgress(100);

    // No page arrived: the unit answered every request with its end marker, so its memory is
    // empty, as in the start steps (an on/off channel only let the download go on this far).
    // No file is written (one of that name stays as it was).
    if (!run.gotData) {
        if (!automatic)
            Prompts().message(PromptKind::Error, Res("Chyba"),
                              Res("V ústředně nejsou žádná data!") + QLatin1Char('\n') + Res("Soubor nebyl uložen."),
                              PbOk, mon->dialogParent());
        result.fileName.clear();
        result.status = DownloadResult::Status::NoData;
        return result;
    }

    if (joinParts(run, result.failure)) {
        result.status = DownloadResult::Status::Written;
        if (run.erase)
            eraseAfterDownload(run, result.notes);
    }
    if (automatic && run.autoRead.Enabled && AutoReadStampLast)
        AutoReadStampLast(CurrentClock().now());
    return result;
}

void UnitSession::beginDownload(DownloadRun &run)
{
    mon->markBusy();
    mon->showStopButton(!run.automatic);
    mon->clearStop();
}

bool UnitSession::probeForData(const DownloadRun &run)
{
    MemoryFill = ReadMemoryFill();
    FirmwareVersion = ReadFirmwareVersion();

    ReplyRecords probe;
    TransmitAnalogPage(false, probe);
    for (int again = 0; again < 2 && probe[0].type == EndMarker; ++again) {
        ReadVersionReply();
        TransmitAnalogPage(false, probe);
    }
    if (probe[0].type != EndMarker)
        return true;
    ReadAdcTypes(AdcType.data());
    const bool binary = std::any_of(AdcType.begin(), AdcType.end(), [](uint8_t t) { return t == 5; });
    if (binary || MemoryFill != 0)
        return true;
    if (!run.automatic)
        Prompts().message(PromptKind::Error, Res("Chyba"), Res("V ústředně nejsou žádná data!"), PbOk,
                          mon->dialogParent());
    return false;
}

void UnitSession::readChannelLayout(DownloadRun &run)
{
    raiseIfStopPressed(*mon);
    ReadRecordParams();
    ReadChannelConfig(false);
    raiseIfStopPressed(*mon);
    ReadAlarmConfig(false);
    raiseIfStopPressed(*mon);

    for (uint8_t t : AdcType) {
        if ((t >= 1 && t <= 4) || (t >= 6 && t <= 8))
            ++run.analogCount;
        if (t == 5)
            ++run.binaryCount;
        if (t == 6)
            ++run.counterCount;
    }
    if (run.counterCount == 0)
        return;
    ReadChannelBlockFloats(0, run.multipliers);
    for (int n = 1; n <= 16; ++n) {
        if (AdcType[size_t(n - 1)] != 6)
            continue;
        const int address = UnitConfigMemory::ChannelBlock(n);
        uint8_t bytes[8];
        ReadEeprom(uint8_t(address >> 8), uint8_t(address & 0xFF), bytes);
        run.counterFlags[size_t(n - 1)] = bytes[0];
    }
}

bool UnitSession::settleTargetFile(DownloadRun &run)
{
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
        if (!run.automatic) {
            // The overwrite question comes below.
            if (!mon->chooseSaveFile(folder, QFileInfo(proposed).fileName(), chosen))
                return false;
            if (chosen.isEmpty())
                return false;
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
        if (!run.automatic && QFileInfo::exists(chosen)) {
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
    if (run.automatic && QFileInfo::exists(target))
        throw EKxError(writeErrorText(target, Res("soubor již existuje")));
    CheckSaveTarget(target);   // before the pages are read: a folder that takes no file fails here
    run.target = target;
    return true;
}

bool UnitSession::eraseWanted(const DownloadRun &run)
{
    if (run.automatic)
        return run.autoRead.Clear;
    if (!CheckAccess(AccessRight::EraseMemory, true))
        return false;
    return Prompts().message(PromptKind::Confirmation, Res("Potvrzení"),
                             Res("Chcete po přenesení dat vymazat paměť ústředny?"), PbYes | PbNo | PbDefaultNo,
                             mon->dialogParent())
           == PbYes;
}

void UnitSession::writeHeaderPart(DownloadRun &run)
{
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
            c.multiplier = run.multipliers[i];
            c.counterFlags = run.counterFlags[i];
        }
        c.alarmMode[0] = alarmMode(AlarmActive1(int(i)), AlarmUpward1(int(i)));
        c.alarmMode[1] = alarmMode(AlarmActive2(int(i)), AlarmUpward2(int(i)));
        c.alarmLimit[0] = AlarmLimit1(int(i));
        c.alarmLimit[1] = AlarmLimit2(int(i));
        c.onText = UnicodeToCp1250(OnTexts[i]);
        c.offText = UnicodeToCp1250(OffTexts[i]);
    }
    run.sysPart.create(run.target);
    run.sysPart.write(EncodeKxrHeader(header));
    run.sysPart.close();
}

void UnitSession::downloadProgress(int stored, int expected)
{
    SetProgress(expected <= 0 ? 0 : std::min(100, roundHalfEven(stored * 100.0 / expected)));
}

void UnitSession::transferAnalogPages(DownloadRun &run)
{
    for (int attempts = 0;;) {
        run.anaPart.create(run.target);
        int stored = 0;
        const int fill = ReadMemoryFill();
        int e = run.binaryCount > 0 ? eventFillOf(Reply) : 0;
        if (FirmwareVersion < KxrNewFirmware)
            e = 0;
        const int expected = ExpectedPages(fill - e, MemoryCapacity());
        logDownload({QStringLiteral("Analog pages expected: %1").arg(expected)});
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
                    writePage(run.anaPart, first);
                    writePage(run.anaPart, second);
                    run.gotData = true;
                    break;
                }
            }
        } else {
            ReadVersionReply();
        }

        ReplyRecords page;
        PageCounter pages(MemoryCapacity());
        for (;;) {
            downloadProgress(stored, expected);
            TransmitAnalogPage(false, page);
            const uint8_t type = page[0].type;
            if (type != Cmd::TransmitAnalogPage && type != Cmd::RepeatAnalogPage)
                break;   // the end marker (or a reply that holds no page)
            pages.count();
            if (std::memcmp(page[0].data.data(), previous.data(), 7) != 0) {
                writePage(run.anaPart, page);
                ++stored;
            }
            std::copy_n(page[0].data.begin(), 32, previous.begin());
            run.gotData = true;
            raiseIfStopPressed(*mon);
        }
        run.anaPart.close();
        ++attempts;
        logDownload({QStringLiteral("Analog pages transferred: %1").arg(stored),
                     QStringLiteral("Attempt No.: %1").arg(attempts)});
        if (stored < expected && attempts == 1)
            continue;
        break;
    }
}

void UnitSession::transferEventPages(DownloadRun &run)
{
    for (int attempts = 0;;) {
        run.binPart.create(run.target);
        int stored = 0;
        ReadMemoryFill();
        const int expected = ExpectedPages(eventFillOf(Reply), MemoryCapacity());
        logDownload({QStringLiteral("Binary pages expected: %1").arg(expected)});
        mon->status(Res("Probíhá čtení binárních dat z ústředny."));
        PrepareBinaryRead();
        ReplyRecords page;
        PageCounter pages(MemoryCapacity());
        for (;;) {
            downloadProgress(stored, expected);
            TransmitBinaryPage(page);
            const uint8_t type = page[0].type;
            if (type != Cmd::TransmitBinaryPage && type != Cmd::RepeatBinaryPage)
                break;
            pages.count();
            writePage(run.binPart, page);
            ++stored;
            run.gotData = true;
            raiseIfStopPressed(*mon);
        }
        run.binPart.close();
        ++attempts;
        logDownload({QStringLiteral("Binary pages transferred: %1").arg(stored),
                     QStringLiteral("Attempt No.: %1").arg(attempts)});
        if (stored < expected && attempts == 1)
            continue;
        break;
    }
}

// A temporary file renamed into place, so a failure leaves no partial file and keeps a file that
// was there before.
bool UnitSession::joinParts(DownloadRun &run, QString &failure)
{
    std::vector<const PartFile *> parts{&run.sysPart};
    if (run.analogCount > 0)
        parts.push_back(&run.anaPart);
    if (run.binaryCount > 0)
        parts.push_back(&run.binPart);
    {
        SafeSaveFile out(run.target);
        try {
            out.open();
            for (const PartFile *part : parts)
                out.write(part->read());
            out.commit();
            return true;
        } catch (const EFileError &e) {
            failure = writeErrorText(run.target, e.reason());
        }
    }
    if (!run.automatic)
        Prompts().message(PromptKind::Error, Res("Chyba"), failure, PbOk, mon->dialogParent());
    return false;
}

void UnitSession::eraseAfterDownload(const DownloadRun &run, QStringList &notes)
{
    if (run.automatic && run.autoRead.Clear && run.autoRead.TimeSync) {
        // A PC date the unit would read back as another year is not sent.
        const TDateTime now = CurrentClock().now();
        if (const auto clock = UnitClockBytes(now))
            WriteClock(clock->data());
        else
            notes << clockNotSetText(now);
    }
    bool confirmed = true;
    if (run.autoRead.Clear && run.autoRead.ClearCounters) {
        ClearCounters(true, &confirmed);
        if (!CanClearCounters()) {
            notes << notErasedWithoutCounterClearingText();
            if (!run.automatic)
                Prompts().message(PromptKind::Warning, Res("Varování"), notes.last(), PbOk, mon->dialogParent());
        }
    } else {
        confirmed = EraseUnitMemory(true);
    }
    if (!confirmed) {
        notes << EraseNotConfirmedText();
        if (!run.automatic)
            TellEraseNotConfirmed();
    }
}

void UnitSession::endDownload(DownloadRun &run)
{
    mon->showStopButton(false);
    run.sysPart.abandon();
    run.anaPart.abandon();
    run.binPart.abandon();
    try {
        const uint32_t start = CurrentClock().tickMs();
        while (TicksSince(start) < 300)
            pumpEvents(300 - TicksSince(start));
    } catch (...) {
    }
    if (run.logOpen)
        CloseDownloadLog();
}

void UnitSession::logDownload(const QStringList &lines)
{
    if (CommLogEnabled)
        WriteLogEntry(QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')));
}
