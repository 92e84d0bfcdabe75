#ifndef VELTRANE_BENCH_PEAKMEMORY_H
#define VELTRANE_BENCH_PEAKMEMORY_H

#include <sys/types.h>

#include <fstream>
#include <string>

// The peak resident memory of the process `pid` so far, in KiB (its
// VmHWM), or -1 when it cannot be read.
inline long PeakMemoryKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

#endif
