// Times one run of the program as its user sees it: from the start of the
// process until the Quit button is enabled with every line in the status
// area. Prints the seconds and the peak resident memory in KiB.
//   time_program EXPECTED_LINES PATH...

#include "support/DesktopSession.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

long PeakMemoryKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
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

    const auto start = std::chrono::steady_clock::now();
    RunningProgram program(arguments);
    while (!program.IsQuitEnabled()) {
        if (program.HasExited()) {
            std::fprintf(stderr, "the program ended before its work was done\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto done = std::chrono::steady_clock::now();

    const std::string text = program.StatusText();
    long lines = 0;
    for (char c : text)
        lines += c == '\n';
    const long peak = PeakMemoryKiB(program.Pid());
    program.ClickQuit();
    program.WaitForExit();
    if (lines != expectedLines) {
        std::fprintf(stderr, "expected %ld lines, found %ld\n", expectedLines, lines);
        return 1;
    }
    std::printf("%.3f %ld\n", std::chrono::duration<double>(done - start).count(), peak);
    return 0;
}
