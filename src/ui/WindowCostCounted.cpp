#include "WindowCost.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Tally
{
    Clock::duration total {};
    Clock::duration dearest {};
    long count = 0;
};

struct Record
{
    WindowWork work;
    Clock::duration cost;
    std::size_t lines;
    std::size_t added;
};

Tally Appends;
Tally Paints;
Tally Looks;
// Every count, in order: a run has some thousands of them at most.
std::vector<Record> Records;
// The first count comes as the window is first painted, before any file.
Clock::time_point FirstCount;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

const char* WorkName(WindowWork work)
{
    switch (work) {
    case WindowWork::Append:
        return "append";
    case WindowWork::Paint:
        return "paint";
    case WindowWork::Look:
        break;
    }
    return "look";
}

} // namespace

void CountWindowCost(WindowWork work, Clock::duration cost, std::size_t lines, std::size_t added)
{
    if (FirstCount == Clock::time_point())
        FirstCount = Clock::now() - cost;
    Tally& tally = work == WindowWork::Append ? Appends : work == WindowWork::Paint ? Paints : Looks;
    tally.total += cost;
    tally.count += 1;
    if (cost > tally.dearest)
        tally.dearest = cost;
    Records.push_back({work, cost, lines, added});
}

// A benchmark reads the totals from the file that VELTRANE_WINDOW_COST_FILE
// names, as key=value lines, and every count from the one that
// VELTRANE_WINDOW_COST_LOG names, "work lines added ms" a line.
void ReportWindowCost()
{
    if (const char* path = std::getenv("VELTRANE_WINDOW_COST_FILE")) {
        if (std::FILE* out = std::fopen(path, "w")) {
            // The work's end on the steady clock, which a benchmark
            // driver on the same machine reads too.
            const auto end = Clock::now();
            std::fprintf(
                out, "work_end_ns=%lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count()));
            // And by the system clock, which the benchmark's probe under
            // Wine reads.
            std::fprintf(
                out, "work_end_unix_ms=%.0f\n",
                std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
                    .count());
            std::fprintf(out, "work_ms=%.3f\n", Milliseconds(end - FirstCount));
            std::fprintf(out, "append_ms=%.3f\nappends=%ld\ndearest_append_ms=%.3f\n",
                         Milliseconds(Appends.total), Appends.count, Milliseconds(Appends.dearest));
            std::fprintf(out, "paint_ms=%.3f\npaints=%ld\ndearest_paint_ms=%.3f\n",
                         Milliseconds(Paints.total), Paints.count, Milliseconds(Paints.dearest));
            std::fprintf(out, "look_ms=%.3f\nlooks=%ld\ndearest_look_ms=%.3f\n", Milliseconds(Looks.total),
                         Looks.count, Milliseconds(Looks.dearest));
            std::fclose(out);
        }
    }
    if (const char* path = std::getenv("VELTRANE_WINDOW_COST_LOG")) {
        if (std::FILE* out = std::fopen(path, "w")) {
            for (const Record& record : Records)
                std::fprintf(out, "%s %zu %zu %.3f\n", WorkName(record.work), record.lines, record.added,
                             Milliseconds(record.cost));
            std::fclose(out);
        }
    }
}
