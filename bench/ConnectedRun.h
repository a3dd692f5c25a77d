#pragma once
// The benchmarks that talk to the fake unit: the communication object connects, then they run.
#include "commwin/Komunikace.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>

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
