#include "WindowCost.h"

#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

struct Tally
{
    Clock::duration total {};
    Clock::duration dearest {};
    long count = 0;
};

Tally Appends;
Tally Paints;
// The first count comes as the window is first painted, before any file.
Clock::time_point FirstCount;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

void CountWindowCost(WindowWork work, Clock::duration cost)
{
    if (FirstCount == Clock::time_point())
        FirstCount = Clock::now() - cost;
    Tally& tally = work == WindowWork::Append ? Appends : Paints;
    tally.total += cost;
    tally.count += 1;
    if (cost > tally.dearest)
        tally.dearest = cost;
}

// A benchmark reads these from the file that VELTRANE_WINDOW_COST_FILE
// names, as key=value lines.
void ReportWindowCost()
{
    const char* path = std::getenv("VELTRANE_WINDOW_COST_FILE");
    if (path == nullptr)
        return;
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr)
        return;
    std::fprintf(out, "work_ms=%.3f\n", Milliseconds(Clock::now() - FirstCount));
    std::fprintf(out, "append_ms=%.3f\nappends=%ld\ndearest_append_ms=%.3f\n", Milliseconds(Appends.total),
                 Appends.count, Milliseconds(Appends.dearest));
    std::fprintf(out, "paint_ms=%.3f\npaints=%ld\ndearest_paint_ms=%.3f\n", Milliseconds(Paints.total),
                 Paints.count, Milliseconds(Paints.dearest));
    std::fclose(out);
}
