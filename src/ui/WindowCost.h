#ifndef VELTRANE_UI_WINDOWCOST_H
#define VELTRANE_UI_WINDOWCOST_H

#include <chrono>

// What the window's own work costs while the files are converted:
// appending status lines and painting. Only a benchmark build counts it
// (VELTRANE_COUNT_WINDOW_COST), to tell the window's share of a run from
// the walk's; in the program these calls do nothing.
enum class WindowWork
{
    Append,
    Paint
};

void CountWindowCost(WindowWork work, std::chrono::steady_clock::duration cost);

// Called once the work is done.
void ReportWindowCost();

#endif
