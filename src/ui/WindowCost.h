#ifndef VELTRANE_UI_WINDOWCOST_H
#define VELTRANE_UI_WINDOWCOST_H

#include <chrono>
#include <cstddef>

// What the window's own work costs while the files are converted:
// appending status lines and painting. Only a benchmark build counts it
// (VELTRANE_COUNT_WINDOW_COST), to tell the window's share of a run from
// the walk's, and how a show's cost grows with the lines already in the
// status area; in the program these calls do nothing.
enum class WindowWork
{
    // Putting lines into the status area.
    Append,
    // The paint that shows them.
    Paint,
    // A look at the queue between shows, which paints only what is invalid.
    Look
};

// `lines` is how many lines the status area held before the work, and
// `added` how many it gained by it.
void CountWindowCost(WindowWork work, std::chrono::steady_clock::duration cost, std::size_t lines,
                     std::size_t added = 0);

// Called once the work is done.
void ReportWindowCost();

#endif
