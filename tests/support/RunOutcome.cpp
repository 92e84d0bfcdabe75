#include "RunOutcome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

RunOutcome RunToTheEnd(RunningProgram& program, bool expectMessageBox)
{
    RunOutcome outcome;
    // The toolkit's message box comes once the work is done, before Quit
    // is enabled, and Quit waits until it is closed: whichever shows
    // first tells whether the toolkit reported anything.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!(outcome.messageBoxShown = program.IsMessageBoxShown()) && !program.IsQuitEnabled()
           && !program.HasExited() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (outcome.messageBoxShown)
        program.DismissMessageBox();
    EXPECT_EQ(outcome.messageBoxShown, expectMessageBox)
        << (expectMessageBox ? "the toolkit showed no message" : "the toolkit showed a message box");
    EXPECT_TRUE(program.WaitUntilQuitEnabled()) << "the work did not end";
    outcome.statusText = program.StatusText();
    program.ClickQuit();
    outcome.exitStatus = program.WaitForExit();
    return outcome;
}

RunOutcome RunToTheEnd(const std::vector<std::string>& arguments, const RunningProgram::Options& options)
{
    RunningProgram program(arguments, options);
    return RunToTheEnd(program);
}
