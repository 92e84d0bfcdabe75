#ifndef VELTRANE_TESTS_WINDOWPING_H
#define VELTRANE_TESTS_WINDOWPING_H

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

typedef struct _XDisplay Display;

// The slowest answer that a window may give while the program works: a
// click waits as long, and well under the 5 s after which desktops call a
// window hung.
constexpr std::chrono::milliseconds AnswerLimit {500};

// Asks a program's window whether it still answers, as a window manager
// does (_NET_WM_PING): GDK answers from its event loop, where it would
// handle a click or a key, so the time to answer is how long a click
// would wait.
class WindowPing
{
public:
    // Waits up to a minute for the program's window to be shown.
    explicit WindowPing(pid_t pid);
    ~WindowPing();
    WindowPing(const WindowPing&) = delete;
    WindowPing& operator=(const WindowPing&) = delete;

    // The milliseconds until the answer, or -1 when none came in 10 s or
    // the window was not found.
    double Ask();

private:
    Display* display = nullptr;
    unsigned long window = 0;
    long asked = 0;
};

// Asks a program's window every `interval`, from a thread of its own, until
// Stop: a question through the accessibility interface waits as long as
// the window does, and would hold up the asking.
class RepeatedPing
{
public:
    RepeatedPing(pid_t pid, std::chrono::milliseconds interval);
    ~RepeatedPing();
    RepeatedPing(const RepeatedPing&) = delete;
    RepeatedPing& operator=(const RepeatedPing&) = delete;

    // Stops asking; every answer in milliseconds, in order, -1 where none
    // came (WindowPing::Ask).
    std::vector<double> Stop();

private:
    std::atomic<bool> asking {true};
    std::vector<double> answers;
    std::thread thread;
};

#endif
