#include "AppendPacer.h"

#include <algorithm>

void AppendPacer::Appended(Clock::time_point start, Clock::time_point end)
{
    NextAppend = std::max(start + FrameInterval, end + WaitPerAppendCost * (end - start));
}
