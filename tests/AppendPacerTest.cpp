#include "ui/AppendPacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using std::chrono::milliseconds;

struct PacedShow
{
    const char* what;
    milliseconds cost;
    // The first moment after the show's start when the next may run.
    milliseconds nextAfterStart;
};

// Cheap shows come ten times a second. After a dear one the next waits
// nine times its cost, so that what showing costs stays a tenth of the run
// at most, but never more than 400 ms, so that lines keep coming.
const PacedShow PacedShows[] = {
    {"instant", milliseconds(0), milliseconds(100)},
    {"cheap", milliseconds(5), milliseconds(100)},
    {"a tenth of the interval", milliseconds(10), milliseconds(100)},
    {"just dearer", milliseconds(11), milliseconds(110)},
    {"dearer", milliseconds(40), milliseconds(400)},
    {"its wait at the longest", milliseconds(50), milliseconds(450)},
    {"as long as the interval", milliseconds(100), milliseconds(500)},
    {"seconds", milliseconds(2000), milliseconds(2400)},
};

TEST(AppendPacer, TheFirstLookAndShowAreDueAtOnce)
{
    const AppendPacer pacer;
    EXPECT_TRUE(pacer.IsLookDue(AppendPacer::Clock::now()));
    EXPECT_TRUE(pacer.IsShowDue(AppendPacer::Clock::now()));
}

TEST(AppendPacer, ShowsWaitATenthOfASecondOrNineTimesTheirCostUpTo400Milliseconds)
{
    const auto start = AppendPacer::Clock::now();
    for (const PacedShow& show : PacedShows) {
        AppendPacer pacer;
        pacer.Shown(start, start + show.cost);
        EXPECT_FALSE(pacer.IsShowDue(start + show.nextAfterStart - milliseconds(1))) << show.what;
        EXPECT_TRUE(pacer.IsShowDue(start + show.nextAfterStart)) << show.what;
    }
}

// Only the last show's cost counts.
TEST(AppendPacer, ACheapShowAfterADearOneWaitsOnlyTheInterval)
{
    const auto start = AppendPacer::Clock::now();
    AppendPacer pacer;
    pacer.Shown(start, start + milliseconds(500));
    const auto next = start + milliseconds(5000);
    ASSERT_TRUE(pacer.IsShowDue(next));
    pacer.Shown(next, next + milliseconds(1));
    EXPECT_FALSE(pacer.IsShowDue(next + milliseconds(99)));
    EXPECT_TRUE(pacer.IsShowDue(next + milliseconds(100)));
}

// Between shows the window looks at its queue every LookInterval after
// its last look or show ended, however long the show waits.
TEST(AppendPacer, LooksComeEveryFiftyMillisecondsAfterTheLastOneEnded)
{
    const auto start = AppendPacer::Clock::now();
    AppendPacer pacer;
    pacer.Shown(start, start + milliseconds(200));
    EXPECT_FALSE(pacer.IsLookDue(start + milliseconds(249)));
    EXPECT_TRUE(pacer.IsLookDue(start + milliseconds(250)));
    EXPECT_FALSE(pacer.IsShowDue(start + milliseconds(250)));
    pacer.Looked(start + milliseconds(260));
    EXPECT_FALSE(pacer.IsLookDue(start + milliseconds(309)));
    EXPECT_TRUE(pacer.IsLookDue(start + milliseconds(310)));
}

struct AppendedPiece
{
    const char* what;
    std::size_t length;
    std::chrono::microseconds cost;
    std::size_t nextLength;
};

// The next piece is sized to take PieceBudget (100 ms) at the last piece's
// cost per character, but no smaller than MinPieceLength (4096) and no more
// than four times the last.
const AppendedPiece AppendedPieces[] = {
    {"on budget", 40000, milliseconds(100), 40000},
    {"twice as dear", 40000, milliseconds(200), 20000},
    {"half as dear", 40000, milliseconds(50), 80000},
    {"far cheaper", 40000, milliseconds(1), 160000},
    {"free", 40000, milliseconds(0), 160000},
    {"a small piece, on budget", 100, milliseconds(100), 4096},
    {"a small piece, far cheaper", 100, std::chrono::microseconds(10), 4 * 4096},
    {"far dearer", 40000, milliseconds(10000), 4096},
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

// A control whose appends cost something whatever their size, and more
// as its text grows: pieces grow until their characters cost as much as
// the append itself, where fitting them to the budget would shrink them
// and pay that cost ever more often; but a piece is not expected to cost
// more than LongestPiece (150 ms) in all, going by the dearer fixed cost
// of the last two. Each row follows the ones before it.
const AppendedPiece PiecesIntoAGrowingControl[] = {
    {"cheap: 0.5 us a character", 40000, milliseconds(20), 160000},
    {"no fixed cost yet", 160000, milliseconds(80), 200000},
    {"a fixed 50 ms", 40000, milliseconds(70), 100000},
    {"still 50 ms", 100000, milliseconds(100), 100000},
    {"a fixed 130 ms: 20 ms left for characters", 100000, milliseconds(180), 40000},
    {"still 130 ms", 40000, milliseconds(150), 40000},
    {"a fixed 200 ms: the smallest piece", 40000, milliseconds(220), 4096},
    {"a lucky piece after it", 4096, std::chrono::microseconds(2048), 4096},
    {"and another", 4096, std::chrono::microseconds(2048), 4 * 4096},
};

TEST(AppendPacer, GrowsPiecesWhereAnAppendCostsMoreThanItsCharactersUpToTheLongestPiece)
{
    AppendPacer pacer;
    for (const AppendedPiece& piece : PiecesIntoAGrowingControl) {
        pacer.PieceAppended(piece.length, piece.cost);
        EXPECT_NEAR(static_cast<double>(pacer.PieceLength()), static_cast<double>(piece.nextLength), 1.0)
            << piece.what;
    }
}

struct GrowingControl
{
    const char* what;
    // An append's own cost when the control is empty, and how much it
    // grows with each million characters already in it.
    double fixedMs;
    double fixedMsPerMillion;
    // Every so many appends one costs nothing of its own.
    int luckyEvery;
};

// Appends of 40 million characters in all, a million lines, into controls
// whose appends cost 0.5 us a character and some of their own: no piece
// costs more than LongestPiece and a little.
const GrowingControl GrowingControls[] = {
    {"no cost of its own", 0.0, 0.0, 0},
    {"Wine's edit control, up to 120 ms", 2.0, 3.0, 0},
    {"the same, with lucky appends", 2.0, 3.0, 7},
    {"dear from the start", 90.0, 1.0, 5},
};

TEST(AppendPacer, NoPieceCostsMoreThanTheLongestPiece)
{
    constexpr double MsPerCharacter = 0.5e-3;
    for (const GrowingControl& control : GrowingControls) {
        AppendPacer pacer;
        double characters = 0.0;
        double dearest = 0.0;
        for (int piece = 1; characters < 40e6; ++piece) {
            const auto length = static_cast<double>(pacer.PieceLength());
            const bool lucky = control.luckyEvery > 0 && piece % control.luckyEvery == 0;
            const double fixed = lucky ? 0.0 : control.fixedMs + control.fixedMsPerMillion * characters / 1e6;
            const double cost = fixed + MsPerCharacter * length;
            dearest = std::max(dearest, cost);
            characters += length;
            pacer.PieceAppended(pacer.PieceLength(),
                                std::chrono::duration_cast<AppendPacer::Clock::duration>(
                                    std::chrono::duration<double, std::milli>(cost)));
        }
        EXPECT_LE(dearest, 1.05 * static_cast<double>(AppendPacer::LongestPiece.count())) << control.what;
    }
}

} // namespace
