// Times the end of one run of the program over a library, as its user sees
// it, asking the window every 100 ms meanwhile whether it still answers
// (WindowPing.h). The work's end is the moment the benchmark build stamps
// in its cost file (VELTRANE_COUNT_WINDOW_COST), on the clock this driver
// reads too.
//   time_log refused ENTRIES PATH...
//       a run whose work the toolkit logs ENTRIES refusals for: prints the
//       seconds from the work's end until the log box shows and until
//       every entry, copied by its Copy once it has gone idle, has reached
//       this driver through the clipboard, the slowest answer from the
//       start to then in ms, the peak resident memory in KiB before the
//       copy, and the entries that the copy held
//   time_log plain LINES PATH...
//       a run that refuses nothing: prints the peak resident memory in KiB
//       once Quit is enabled and the window has gone idle
//   time_log close PATH...
//       the window asked to close (as its close box asks) as soon as it
//       shows, during the work: prints the seconds from the work's end
//       until the program ended, or -1 when it had not ended 30 s after
//       the work's end (then a log box held it, and is closed)
// Runs without the privilege to override file modes, so that files that
// the user cannot write are refused as they would be.

#include "CostFile.h"
#include "PeakMemory.h"
#include "support/Clipboard.h"
#include "support/RunningProgram.h"
#include "support/WindowPing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The work's end as the program stamped it, once it has.
bool WorkEnd(const std::string& costFile, Clock::time_point& end)
{
    std::ifstream in(costFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("work_end_ns=", 0) == 0) {
            end = Clock::time_point(std::chrono::nanoseconds(std::stoll(line.substr(12))));
            return true;
        }
    }
    return false;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Asks the window every 100 ms from a thread of its own; keeps the slowest
// answer, an unanswered question counting as 10 s.
class Pinger
{
public:
    explicit Pinger(pid_t pid)
        : thread([this, pid] {
            WindowPing ping(pid);
            while (asking) {
                const double answer = ping.Ask();
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    slowest = std::max(slowest, answer < 0 ? 10000.0 : answer);
                }
                std::this_thread::sleep_for(100ms);
            }
        })
    {
    }
    ~Pinger() { Stop(); }
    double Stop()
    {
        asking = false;
        if (thread.joinable())
            thread.join();
        return slowest;
    }

private:
    std::atomic<bool> asking {true};
    std::mutex mutex;
    double slowest = 0;
    std::thread thread;
};

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void WaitUntilIdle(pid_t pid)
{
    auto cpu = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string all;
        std::getline(stat, all);
        const std::string rest = all.substr(all.rfind(')') + 2);
        std::size_t at = 0;
        for (int field = 3; field < 14; ++field)
            at = rest.find(' ', at) + 1;
        return std::stol(rest.substr(at)) + std::stol(rest.substr(rest.find(' ', at) + 1));
    };
    long last = cpu();
    auto quietSince = Clock::now();
    const auto limit = Clock::now() + 5min;
    while (Clock::now() - quietSince < 500ms && Clock::now() < limit) {
        std::this_thread::sleep_for(50ms);
        const long now = cpu();
        if (now > last + 1)
            quietSince = Clock::now();
        last = now;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s refused|plain|close [COUNT] PATH...\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const int first = mode == "close" ? 2 : 3;
    const std::vector<std::string> arguments(argv + first, argv + argc);
    const std::string costFile = MakeWindowCostFile();
    if (costFile.empty())
        return 2;
    RunningProgram::Options options;
    options.withoutFileModeOverride = true;
    RunningProgram program(arguments, options);
    Clock::time_point workEnd;

    if (mode == "close") {
        WindowPing(program.Pid()).Ask();
        if (WorkEnd(costFile, workEnd))
            Fail("the work was done before the close was asked");
        program.AskToClose();
        while (!WorkEnd(costFile, workEnd) && !program.HasExited())
            std::this_thread::sleep_for(2ms);
        bool ended = false;
        while (!(ended = program.HasExited()) && Clock::now() < workEnd + 30s)
            std::this_thread::sleep_for(2ms);
        const auto at = Clock::now();
        if (!WorkEnd(costFile, workEnd))
            Fail("the program ended without stamping the work's end");
        if (!ended) {
            program.DismissMessageBox();
            program.WaitForExit(60s);
        }
        std::remove(costFile.c_str());
        std::printf("%.3f\n", ended ? Seconds(at - workEnd) : -1.0);
        return 0;
    }

    const long count = std::stol(argv[2]);
    if (mode == "plain") {
        if (!program.WaitUntilQuitEnabled(15min))
            Fail("Quit was not enabled");
        WaitUntilIdle(program.Pid());
        const long peak = PeakMemoryKiB(program.Pid());
        program.ClickQuit();
        program.WaitForExit();
        std::remove(costFile.c_str());
        std::printf("%ld\n", peak);
        return 0;
    }

    Pinger pinger(program.Pid());
    if (!program.WaitForMessageBox(std::chrono::duration_cast<std::chrono::seconds>(15min)))
        Fail("no log box came");
    const auto shown = Clock::now();
    if (!WorkEnd(costFile, workEnd))
        Fail("the log box came before the work's end was stamped");
    // The box is made with every entry. Peak memory is read before the
    // copy: the clipboard makes a copy of what it is given, as it would of
    // any program's text.
    WaitUntilIdle(program.Pid());
    const long peak = PeakMemoryKiB(program.Pid());
    // Copy, pressed as a user presses it: the entries once they have
    // reached this driver as another program reads them.
    if (!program.ClickInMessageBox("Copy"))
        Fail("the log box has no Copy");
    const long entries = CountLines(ClipboardText());
    const auto held = Clock::now();
    const double slowest = pinger.Stop();
    program.DismissMessageBox();
    if (!program.WaitUntilQuitEnabled(5min))
        Fail("Quit was not enabled after the log box");
    program.ClickQuit();
    program.WaitForExit();
    std::remove(costFile.c_str());
    if (entries != count)
        std::fprintf(stderr, "expected %ld entries in the log box, read %ld\n", count, entries);
    std::printf("%.3f %.3f %.0f %ld %ld\n", Seconds(shown - workEnd), Seconds(held - workEnd), slowest, peak,
                entries);
    return 0;
}
