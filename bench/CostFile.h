#ifndef VELTRANE_BENCH_COSTFILE_H
#define VELTRANE_BENCH_COSTFILE_H

#include <unistd.h>

#include <cstdlib>
#include <string>

// A new empty file for the benchmark build's counts of the window's work,
// named to the program by VELTRANE_WINDOW_COST_FILE; empty where none
// could be made.
inline std::string MakeWindowCostFile()
{
    char path[] = "/tmp/veltrane-window-cost-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    setenv("VELTRANE_WINDOW_COST_FILE", path, 1);
    return path;
}

#endif
