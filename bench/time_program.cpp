// Times one run of the program as its user sees it: from the start of the
// process until the Quit button is enabled with every line in the status
// area, asking meanwhile, every 100 ms, whether the window still answers,
// as a window manager does (WindowPing.h). Then, with the work done, it
// measures what the window costs afterwards: the CPU it burns until it is
// idle, again after one resize, and again after a drag of its border in
// ten steps of 10 px, asking the same meanwhile and between the steps.
// Prints, space-separated: the seconds, the peak resident memory in KiB,
// the window's share of the work (appending and painting, from a build
// with VELTRANE_COUNT_WINDOW_COST, or -1), the CPU seconds after Quit is
// enabled, the CPU seconds of one resize, the slowest answer after Quit
// is enabled and through the resize and the slowest while the work ran,
// in ms; then the CPU seconds of the drag and the slowest answer from its
// first step until the window was idle again, in ms.
//   time_program EXPECTED_LINES PATH...

#include "CostFile.h"
#include "PeakMemory.h"
#include "support/RunningProgram.h"
#include "support/WindowPing.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// User and system time of the process so far, in seconds.
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all;
    std::getline(stat, all);
    // The fields after the command's name, which may hold blanks.
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::stol(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits until the program has burnt no CPU for half a second, asking it a
// question every 50 ms; returns the CPU it burnt and keeps the slowest
// answer.
double CpuUntilIdle(RunningProgram& program, WindowPing& ping, double& slowestAnswerMs)
{
    const double start = CpuSeconds(program.Pid());
    double last = start;
    auto quietSince = Clock::now();
    const auto limit = Clock::now() + std::chrono::minutes(5);
    while (Clock::now() - quietSince < std::chrono::milliseconds(500) && Clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const double answerMs = ping.Ask();
        // An unanswered question counts as the longest wait.
        slowestAnswerMs = std::max(slowestAnswerMs, answerMs < 0 ? 10000.0 : answerMs);
        const double now = CpuSeconds(program.Pid());
        if (now > last + 0.015)
            quietSince = Clock::now();
        last = now;
    }
    return last - start;
}

double WindowShare(const std::string& costFile)
{
    std::ifstream in(costFile);
    std::string line;
    double work = 0;
    double window = 0;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const double value = std::stod(line.substr(equals + 1));
        if (key == "work_ms")
            work = value;
        else if (key == "append_ms" || key == "paint_ms" || key == "look_ms")
            window += value;
    }
    return work > 0 ? window / work : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s EXPECTED_LINES PATH...\n", argv[0]);
        return 2;
    }
    const long expectedLines = std::stol(argv[1]);
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    const std::string costFile = MakeWindowCostFile();
    if (costFile.empty())
        return 2;

    const auto start = Clock::now();
    RunningProgram program(arguments);
    RepeatedPing pings(program.Pid(), std::chrono::milliseconds(100));
    while (!program.IsQuitEnabled()) {
        if (program.HasExited()) {
            std::fprintf(stderr, "the program ended before its work was done\n");
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto done = Clock::now();
    double slowestWhileWorkingMs = 0;
    for (const double answerMs : pings.Stop())
        slowestWhileWorkingMs = std::max(slowestWhileWorkingMs, answerMs < 0 ? 10000.0 : answerMs);

    const std::string text = program.StatusText();
    const long lines = CountLines(text);
    double slowestAnswerMs = 0;
    WindowPing ping(program.Pid());
    const double afterQuit = CpuUntilIdle(program, ping, slowestAnswerMs);
    const std::string window = "xdotool search --onlyvisible --pid " + std::to_string(program.Pid())
        + " --name '^Veltrane$' windowsize --sync ";
    RunCommand(window + "700 500 >/dev/null 2>&1");
    const double resize = CpuUntilIdle(program, ping, slowestAnswerMs);
    // Each step waits until the window has its new size, as a drag's next
    // step waits for the window to follow the pointer.
    double slowestDragMs = 0;
    const double dragStart = CpuSeconds(program.Pid());
    for (int step = 1; step <= 10; ++step) {
        RunCommand(window + std::to_string(700 - 10 * step) + " " + std::to_string(500 - 10 * step)
                   + " >/dev/null 2>&1");
        const double answerMs = ping.Ask();
        slowestDragMs = std::max(slowestDragMs, answerMs < 0 ? 10000.0 : answerMs);
    }
    const double drag = CpuSeconds(program.Pid()) - dragStart + CpuUntilIdle(program, ping, slowestDragMs);
    const long peak = PeakMemoryKiB(program.Pid());
    program.ClickQuit();
    program.WaitForExit();
    const double share = WindowShare(costFile);
    std::remove(costFile.c_str());
    if (lines != expectedLines) {
        std::fprintf(stderr, "expected %ld lines, found %ld\n", expectedLines, lines);
        return 1;
    }
    std::printf("%.3f %ld %.3f %.2f %.2f %.0f %.0f %.2f %.0f\n",
                std::chrono::duration<double>(done - start).count(), peak, share, afterQuit, resize,
                slowestAnswerMs, slowestWhileWorkingMs, drag, slowestDragMs);
    return 0;
}
