#include "WindowCost.h"

void CountWindowCost(WindowWork /*work*/, std::chrono::steady_clock::duration /*cost*/)
{
}

void ReportWindowCost()
{
}
