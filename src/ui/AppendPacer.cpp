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
    const double characters = static_cast<double>(length);
    const double seconds = Seconds(cost).count();
    // The cheapest cost per character seen is the nearest to what the
    // characters alone cost; the rest of a piece's cost is what an append
    // costs whatever its size.
    if (length >= MinPieceLength && seconds > 0.0) {
        const double perCharacter = seconds / characters;
        CheapestPerCharacter
            = CheapestPerCharacter > 0.0 ? std::min(CheapestPerCharacter, perCharacter) : perCharacter;
    }
    // A piece that was unusually quick says little about the next one:
    // grow by four at most.
    const double limit = 4.0 * static_cast<double>(std::max(length, MinPieceLength));
    double fitting = seconds > 0.0 ? characters * Seconds(PieceBudget).count() / seconds : limit;
    if (CheapestPerCharacter > 0.0) {
        // Where that fixed cost grows past the budget (under Wine it grows
        // with the text already in the control), pieces that fit the
        // budget would get ever smaller and pay it ever more often; a
        // piece whose characters cost as much as it keeps it to half.
        const double fixed = std::max(0.0, seconds - CheapestPerCharacter * characters);
        fitting = std::max(fitting, fixed / CheapestPerCharacter);
        // But the window waits for the whole piece. Its fixed cost is
        // reckoned as the dearer of the last two, since one piece may
        // have been lucky.
        const double expectedFixed = std::max(fixed, LastFixedCost);
        LastFixedCost = fixed;
        fitting = std::min(fitting, (Seconds(LongestPiece).count() - expectedFixed) / CheapestPerCharacter);
    }
    NextPieceLength
        = static_cast<std::size_t>(std::clamp(fitting, static_cast<double>(MinPieceLength), limit));
}
