#pragma once

// The process's own memory as the kernel counts it, for tests and
// benchmarks that check what a road leaves behind (Linux's /proc).

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace testing_support {

// Resident memory now, in KiB; -1 where it cannot be read.
inline long residentKiB() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// A "kB" field of /proc/self/status ("VmRSS:", "VmHWM:"); 0 when absent.
inline long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    }
    return 0;
}

// Starts the resident peak (VmHWM) again from the resident memory now.
inline void resetResidentPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace testing_support
