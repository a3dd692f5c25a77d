// A memory download over a serial line at its real speed: the fake unit sits behind a
// pseudo-terminal that passes the bytes at the speed of the program's port (115200 Bd, 10 bits a
// byte, both ways), and the whole download runs through the communication object on the real clock.
// The unit's memory is cyclic and full of analog pages (4 analog channels, no on/off inputs).
//
// Beside the time, the counters give what the line and the protocol allow:
//   wire_s    the bytes that crossed the line, both ways, at 10 bits a byte;
//   pauses_s  the waits the protocol mandates: 50 ms between request and reply in every
//             configuration read (Transact), 100 ms before every event page request, 300 ms at
//             the end of the download;
//   ideal_s   their sum;
//   overlap_s the part of the wire time that passes within the 50 ms pauses (a configuration
//             read's request and reply cross the line while the program waits), so that
//             ideal_s - overlap_s is what a program without overhead needs;
//   ratio     measured time / ideal_s; ratio_tight: measured time / (ideal_s - overlap_s).
//
// One iteration: a full 512 kB memory (2048 pages, the biggest the unit holds) takes about two
// minutes. The pacing timer of the fake unit runs on the same thread, so CPU time is mostly its own.
#include "bench/BenchSandbox.h"
#include "bench/ConnectedRun.h"
#include "bench/FullMemoryFile.h"
#include "core/AppEnv.h"
#include "core/Routines.h"
#include "commwin/Komunikace.h"
#include "datafile/MeasuredDataFile.h"
#include "comm/PortMap.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <set>

namespace {

constexpr int LineSpeed = 115200;
constexpr int BitsPerByte = 10;
constexpr double TransactPauseS = 0.050;
constexpr double EventPagePauseS = 0.100;
constexpr double FinalPauseS = 0.300;

FakeUnit *unit = nullptr;
FakeUnitPty *pty = nullptr;
TfKomunikace *k = nullptr;

// The commands answered after the 50 ms pause of a transaction.
const std::set<uint8_t> TransactCommands = {0x07, 0x09, 0x0D, 0x11, 0x19, 0x1B, 0x1E, 0x22,
                                            0x29, 0x2F, 0x30, 0x32, 0x33, 0x34, 0x35, 0x38};

void BM_SerialDownload(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const QByteArray recorded = BenchFiles::analogFile(4, pages);
    QString why;
    if (!unit->loadRecordedFile(recorded, &why)) {
        state.SkipWithError(why.toLocal8Bit().constData());
        return;
    }
    unit->clearJournal();
    const qint64 inBefore = pty->bytesFromProgram();
    const qint64 outBefore = pty->bytesToProgram();
    const int badBefore = k->session().BadPacketCount;
    int result = 0;
    QString name;
    QElapsedTimer clock;
    double measured = 0;
    for (auto _ : state) {
        clock.start();
        k->show();
        const DownloadResult download = k->DownloadData(true);
        name = download.fileName;
        result = download.written() ? 0 : -1;
        k->hide();
        measured += clock.nsecsElapsed() / 1e9;
    }
    QFile written(name);
    if (result != 0 || !written.open(QIODevice::ReadOnly) || written.readAll() != recorded) {
        state.SkipWithError("the download did not give the unit's memory back");
        return;
    }
    const qint64 bytes = pty->bytesFromProgram() - inBefore + pty->bytesToProgram() - outBefore;
    auto lineTime = [](qint64 chars) { return double(chars) * BitsPerByte / LineSpeed; };
    double pauses = FinalPauseS, overlap = 0;
    int transactions = 0, eventRequests = 0;
    for (const FakeUnitFrame &f : unit->journal()) {
        if (!f.valid)
            continue;
        if (TransactCommands.count(f.type)) {
            ++transactions;
            pauses += TransactPauseS;
            overlap += std::min(TransactPauseS, lineTime(f.text.size() + f.reply.size()));
        } else if (f.type == 0x02 || f.type == 0x03) {
            ++eventRequests;
            pauses += EventPagePauseS;
        }
    }
    const double wire = lineTime(bytes);
    const double ideal = wire + pauses;
    const double seconds = measured / double(state.iterations());
    state.counters["page_requests"] = unit->frameCount(0x21) + unit->frameCount(0x2A);
    state.counters["bytes"] = double(bytes);
    state.counters["transactions"] = transactions;
    state.counters["event_requests"] = eventRequests;
    state.counters["bad_replies"] = k->session().BadPacketCount - badBefore;
    state.counters["wire_s"] = wire;
    state.counters["pauses_s"] = pauses;
    state.counters["ideal_s"] = ideal;
    state.counters["overlap_s"] = overlap;
    state.counters["ratio"] = seconds / ideal;
    state.counters["ratio_tight"] = seconds / (ideal - overlap);
}
BENCHMARK(BM_SerialDownload)->Arg(2048)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    const BenchSandbox sandbox;   // settings, part files and data in a folder of their own
    QApplication app(argc, argv);

    FakeUnit fakeUnit(4);
    FakeUnitPty fakePty(&fakeUnit);
    fakePty.setPaced(true);
    if (!fakePty.open()) {
        std::fprintf(stderr, "%s\n", fakePty.errorString().toLocal8Bit().constData());
        return 2;
    }
    const QString comm = QStringLiteral("Communication");
    SetComPortDevice(3, fakePty.slavePath());
    WriteSettingInt(comm, QStringLiteral("NCom"), 3);
    WriteSettingInt(comm, QStringLiteral("Bd"), LineSpeed);

    int result = 0;
    {
        TfKomunikace komunikace({});
        unit = &fakeUnit;
        pty = &fakePty;
        k = &komunikace;
        result = RunBenchmarksConnected(komunikace, argc, argv);
        k = nullptr;
    }
    return result;
}
