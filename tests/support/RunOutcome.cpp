/*
 * Takes a started program to its end: closes the message box if one is expected, waits for Quit,
 * reads the status text, clicks Quit and collects the exit status.
 */
#include "RunOutcome.h"

#include <gtest/gtest.h>

RunOutcome RunToTheEnd(RunningProgram& program, bool expectMessageBox)
{
    // The toolkit's message box comes once the work is done, before Quit
    // is enabled.
    if (expectMessageBox) {
        EXPECT_TRUE(program.WaitForMessageBox(std::chrono::seconds(120))) << "the toolkit showed no message";
        program.DismissMessageBox();
    }
    EXPECT_TRUE(program.WaitUntilQuitEnabled()) << "the work did not end";
    RunOutcome outcome;
    // Read before the click, since the status area goes away with the program.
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
