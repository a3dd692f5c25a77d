#pragma once
// The benchmarks that talk to the fake unit: the unit on a loopback port, and the communication
// object that connects before they run.
#include "commwin/Komunikace.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>

// The fake unit answering on a free loopback port; the communication object reaches it through
// arguments().
class LoopbackUnit {
public:
    explicit LoopbackUnit(int model = 4) : unit(model), server(&unit) {}
    // False, said on stderr, when it cannot listen.
    bool listen()
    {
        if (server.listen(0))
            return true;
        std::fprintf(stderr, "no loopback port for the fake unit: %s\n", qPrintable(server.errorString()));
        return false;
    }
    QStringList arguments() const
    {
        return {QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())};
    }

    FakeUnit unit;

private:
    FakeUnitTcpServer server;
};

// Connects komunikace to the unit it was made for and runs the benchmarks; 2 when it cannot connect.
inline int RunBenchmarksConnected(TfKomunikace &komunikace, int &argc, char **argv)
{
    try {
        komunikace.ConnectUnit();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "no connection to the fake unit: %s\n", e.what());
        komunikace.hide();
        return 2;
    }
    komunikace.hide();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
