#pragma once

#include <benchmark/benchmark.h>

#include "runtime/MemoryPolicy.h"

// A benchmark program's entry point: the process is set up the way the app
// sets itself up at start-up before the benchmarks run.
#define QUORVEL_BENCHMARK_MAIN()                                          \
    int main(int argc, char** argv) {                                     \
        runtime::MemoryPolicy::keepFreedMemory();                         \
        benchmark::Initialize(&argc, argv);                               \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        benchmark::RunSpecifiedBenchmarks();                              \
        benchmark::Shutdown();                                            \
        return 0;                                                         \
    }
