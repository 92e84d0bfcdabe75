#include "AppendPacer.h"

#include <algorithm>

void AppendPacer::Shown(Clock::time_point start, Clock::time_point end)
{
    const Clock::duration wait = std::min<Clock::duration>(WaitPerShowCost * (end - start), LongestWait);
    NextShow = std::max(start + ShowInterval, end + wait);
    Looked(end);
}

void AppendPacer::PieceAppended(std::size_t length, Clock::duration cost)
{
    using Seconds = std::chrono::duration<double>;
    // A piece that was unusually quick says little about the next one:
    // grow by four at most.
    const double limit = 4.0 * static_cast<double>(std::max(length, MinPieceLength));
    const double fitting = cost > Clock::duration::zero()
        ? static_cast<double>(length) * Seconds(PieceBudget) / Seconds(cost)
        : limit;
    NextPieceLength
        = static_cast<std::size_t>(std::clamp(fitting, static_cast<double>(MinPieceLength), limit));
}
