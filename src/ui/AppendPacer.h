#ifndef VELTRANE_UI_APPENDPACER_H
#define VELTRANE_UI_APPENDPACER_H

#include <chrono>

// Decides when the status lines that wait may go into the status area.
// A screen shows a few dozen frames a second, so appending more often
// than once a frame only costs time. And an append into a plain text
// control costs time in proportion to the text already there: appending
// at a fixed rate would make a long run quadratic. So after an append
// that took t, the next waits for several times t, and appending stays a
// bounded share of the run however long the text grows.
class AppendPacer
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds FrameInterval { 40 };
    // With 4, appending takes at most a fifth of the run.
    static constexpr int WaitPerAppendCost = 4;

    // Whether an append may start at `now`.
    bool IsDue(Clock::time_point now) const { return now >= NextAppend; }

    // Records an append that ran from `start` to `end`.
    void Appended(Clock::time_point start, Clock::time_point end);

private:
    Clock::time_point NextAppend {};
};

#endif
