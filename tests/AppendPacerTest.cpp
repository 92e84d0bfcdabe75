#include "ui/AppendPacer.h"

#include <gtest/gtest.h>

namespace
{

using std::chrono::milliseconds;

struct PacedAppend {
    const char* what;
    milliseconds cost;
    // The first moment after the append's start when the next may run.
    milliseconds nextAfterStart;
};

// Cheap appends come once a frame; a dear one is followed by a pause of
// four times its cost, so appending never takes more than a fifth of the time.
const PacedAppend PacedAppends[] = {
    { "instant", milliseconds(0), milliseconds(40) },
    { "cheap", milliseconds(5), milliseconds(40) },
    { "a fifth of a frame", milliseconds(8), milliseconds(40) },
    { "just dearer", milliseconds(9), milliseconds(45) },
    { "longer than a frame", milliseconds(100), milliseconds(500) },
    { "seconds", milliseconds(2000), milliseconds(10000) },
};

TEST(AppendPacer, TheFirstAppendIsDueAtOnce)
{
    const AppendPacer pacer;
    EXPECT_TRUE(pacer.IsDue(AppendPacer::Clock::now()));
}

TEST(AppendPacer, WaitsAFrameOrFourTimesTheLastAppendsCost)
{
    const auto start = AppendPacer::Clock::now();
    for (const PacedAppend& append : PacedAppends) {
        AppendPacer pacer;
        pacer.Appended(start, start + append.cost);
        EXPECT_FALSE(pacer.IsDue(start + append.nextAfterStart - milliseconds(1))) << append.what;
        EXPECT_TRUE(pacer.IsDue(start + append.nextAfterStart)) << append.what;
    }
}

} // namespace
