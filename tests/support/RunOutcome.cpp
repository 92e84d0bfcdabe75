#include "RunOutcome.h"

#include <gtest/gtest.h>

RunOutcome RunToTheEnd(RunningProgram& program, bool expectMessageBox)
{
    EXPECT_TRUE(program.WaitUntilQuitEnabled()) << "the work did not end";
    RunOutcome outcome;
    outcome.statusText = program.StatusText();
    if (expectMessageBox) {
        EXPECT_TRUE(program.WaitForMessageBox()) << "the toolkit showed no message";
        program.DismissMessageBox();
    }
    program.ClickQuit();
    outcome.exitStatus = program.WaitForExit();
    return outcome;
}

RunOutcome RunToTheEnd(const std::vector<std::string>& arguments, const RunningProgram::Options& options)
{
    RunningProgram program(arguments, options);
    return RunToTheEnd(program);
}
