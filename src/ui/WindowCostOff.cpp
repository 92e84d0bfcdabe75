#include "WindowCost.h"

void CountWindowCost(WindowWork /*work*/, std::chrono::steady_clock::duration /*cost*/, std::size_t /*lines*/,
                     std::size_t /*added*/)
{
}

void ReportWindowCost()
{
}
