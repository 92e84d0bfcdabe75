#include "ui/AppendPacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using std::chrono::milliseconds;

struct PacedAppend {
    const char* what;
    std::vector<milliseconds> pieces;
    // The first moment after the append's start when the next may run.
    milliseconds nextAfterStart;
};

// Cheap appends come once a frame. After a dear one the next waits four
// times its dearest piece: what an append costs whatever its size stays a
// fifth of the time at most, while a long text still goes in at once.
const PacedAppend PacedAppends[] = {
    { "instant", { milliseconds(0) }, milliseconds(40) },
    { "cheap", { milliseconds(5) }, milliseconds(40) },
    { "a fifth of a frame", { milliseconds(8) }, milliseconds(40) },
    { "just dearer", { milliseconds(9) }, milliseconds(45) },
    { "longer than a frame", { milliseconds(100) }, milliseconds(500) },
    { "three pieces", { milliseconds(100), milliseconds(100), milliseconds(100) },
        milliseconds(700) },
    { "a cheap and a dear piece", { milliseconds(10), milliseconds(90) }, milliseconds(460) },
    { "seconds", { milliseconds(2000) }, milliseconds(10000) },
};

TEST(AppendPacer, TheFirstAppendIsDueAtOnce)
{
    const AppendPacer pacer;
    EXPECT_TRUE(pacer.IsDue(AppendPacer::Clock::now()));
}

TEST(AppendPacer, WaitsAFrameOrFourTimesTheDearestPiece)
{
    const auto start = AppendPacer::Clock::now();
    for (const PacedAppend& append : PacedAppends) {
        AppendPacer pacer;
        auto end = start;
        for (const milliseconds piece : append.pieces) {
            pacer.PieceAppended(1000, piece);
            end += piece;
        }
        pacer.Appended(start, end);
        EXPECT_FALSE(pacer.IsDue(start + append.nextAfterStart - milliseconds(1))) << append.what;
        EXPECT_TRUE(pacer.IsDue(start + append.nextAfterStart)) << append.what;
    }
}

// Only the last append's pieces count.
TEST(AppendPacer, ACheapAppendAfterADearOneWaitsOnlyAFrame)
{
    const auto start = AppendPacer::Clock::now();
    AppendPacer pacer;
    pacer.PieceAppended(1000, milliseconds(500));
    pacer.Appended(start, start + milliseconds(500));
    const auto next = start + milliseconds(2500);
    ASSERT_TRUE(pacer.IsDue(next));
    pacer.PieceAppended(1000, milliseconds(1));
    pacer.Appended(next, next + milliseconds(1));
    EXPECT_TRUE(pacer.IsDue(next + milliseconds(40)));
}

struct AppendedPiece {
    const char* what;
    std::size_t length;
    std::chrono::microseconds cost;
    std::size_t nextLength;
};

// The next piece is sized to take PieceBudget (100 ms) at the last piece's
// cost per character, but no smaller than MinPieceLength (4096) and no more
// than four times the last.
const AppendedPiece AppendedPieces[] = {
    { "on budget", 40000, milliseconds(100), 40000 },
    { "twice as dear", 40000, milliseconds(200), 20000 },
    { "half as dear", 40000, milliseconds(50), 80000 },
    { "far cheaper", 40000, milliseconds(1), 160000 },
    { "free", 40000, milliseconds(0), 160000 },
    { "a small piece, on budget", 100, milliseconds(100), 4096 },
    { "a small piece, far cheaper", 100, std::chrono::microseconds(10), 4 * 4096 },
    { "far dearer", 40000, milliseconds(10000), 4096 },
};

TEST(AppendPacer, SizesPiecesByWhatTheLastOneCost)
{
    EXPECT_GE(AppendPacer().PieceLength(), AppendPacer::MinPieceLength);
    for (const AppendedPiece& piece : AppendedPieces) {
        AppendPacer pacer;
        pacer.PieceAppended(piece.length, piece.cost);
        EXPECT_EQ(pacer.PieceLength(), piece.nextLength) << piece.what;
    }
}

} // namespace
