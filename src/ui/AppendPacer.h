#ifndef VELTRANE_UI_APPENDPACER_H
#define VELTRANE_UI_APPENDPACER_H

#include <chrono>
#include <cstddef>

// Decides when the window looks at its queue, when the status lines that
// wait are shown (appended and painted), and in pieces of what size.
//
// Showing costs the window time in which no file is converted, and in a
// plain text control an append or a paint may cost in proportion to the
// text already there. So after a show that took t the next one waits
// WaitPerShowCost times t: the window's share of the run stays a tenth at
// most, however the costs grow, and lines come ten times a second while
// showing is cheap. But the wait never passes LongestWait: where a line
// costs the control more than a tenth of what converting its file costs,
// waits that grow with each show's cost would show the lines ever more
// seldom, for minutes at the end of a long run, and save nothing, since
// each line's own cost stays. Between shows the window only looks at
// its queue, which is cheap, so that it answers the system promptly. A
// long append is cut into pieces of about PieceBudget each, going by what
// the last piece cost per character, with a look between pieces; but
// where an append's cost of its own outgrows that budget, a piece is made
// long enough that its characters cost as much as the append does, as
// long as the whole piece is expected to cost no more than LongestPiece:
// the window answers only between pieces.
class AppendPacer
{
public:
    using Clock = std::chrono::steady_clock;

    // Lines shown ten times a second look as live as lines shown every frame.
    static constexpr std::chrono::milliseconds ShowInterval {100};
    static constexpr int WaitPerShowCost = 9;
    static constexpr std::chrono::milliseconds LongestWait {400};
    // Well within the quarter of a second in which a window should answer.
    static constexpr std::chrono::milliseconds LookInterval {50};
    static constexpr std::chrono::milliseconds PieceBudget {100};
    // What a piece is expected to cost at most, whatever an append's own
    // cost: with a look and a paint after it, well within the quarter of a
    // second in which a window should answer.
    static constexpr std::chrono::milliseconds LongestPiece {150};
    // Each piece also pays for what an append costs whatever its size;
    // pieces no smaller than about a hundred lines keep that a small part.
    static constexpr std::size_t MinPieceLength = 4096;

    // Whether the window should look at its queue at `now`.
    bool IsLookDue(Clock::time_point now) const { return now >= NextLook; }
    // Records a look, or a show, at `now`.
    void Looked(Clock::time_point now) { NextLook = now + LookInterval; }

    // Whether the lines that wait may be shown at `now`.
    bool IsShowDue(Clock::time_point now) const { return now >= NextShow; }
    // Records a show, all of its pieces and its paint, from `start` to `end`.
    void Shown(Clock::time_point start, Clock::time_point end);

    // How many characters the next piece should hold.
    std::size_t PieceLength() const { return NextPieceLength; }
    // Records a piece of `length` characters that took `cost`.
    void PieceAppended(std::size_t length, Clock::duration cost);

private:
    Clock::time_point NextLook {};
    Clock::time_point NextShow {};
    std::size_t NextPieceLength = 4 * MinPieceLength;
    // In seconds; 0 until a piece of MinPieceLength or more took any time.
    double CheapestPerCharacter = 0.0;
    // What the last piece cost beyond its characters, in seconds.
    double LastFixedCost = 0.0;
};

#endif
