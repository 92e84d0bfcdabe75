#ifndef VELTRANE_UI_APPENDPACER_H
#define VELTRANE_UI_APPENDPACER_H

#include <chrono>
#include <cstddef>

// Decides when the status lines that wait go into the status area, and in
// pieces of what size.
//
// A screen shows a few dozen frames a second, so appending more often
// than once a frame only costs time. The window answers nothing while
// text goes in, so a long append is cut into pieces that each take about
// PieceBudget, going by what the last piece cost per character. And an
// append into a plain text control may cost time in proportion to the
// text already there, whatever it adds: appending at a fixed rate would
// make a long run quadratic. So after an append whose dearest piece took
// t, the next waits for several times t, and that cost stays a bounded
// share of the run however long the text grows.
class AppendPacer
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds FrameInterval { 40 };
    // With 4, what every append costs takes at most a fifth of the run.
    static constexpr int WaitPerPieceCost = 4;
    static constexpr std::chrono::milliseconds PieceBudget { 100 };
    // Each piece also pays for what an append costs whatever its size;
    // pieces no smaller than about a hundred lines keep that a small part.
    static constexpr std::size_t MinPieceLength = 4096;

    // Whether an append may start at `now`.
    bool IsDue(Clock::time_point now) const { return now >= NextAppend; }

    // Records an append, all of its pieces, that ran from `start` to `end`.
    void Appended(Clock::time_point start, Clock::time_point end);

    // How many characters the next piece should hold.
    std::size_t PieceLength() const { return NextPieceLength; }

    // Records a piece of `length` characters that took `cost`.
    void PieceAppended(std::size_t length, Clock::duration cost);

private:
    Clock::time_point NextAppend {};
    std::size_t NextPieceLength = 4 * MinPieceLength;
    Clock::duration DearestPiece {};
};

#endif
