#ifndef VELTRANE_TESTS_RUNOUTCOME_H
#define VELTRANE_TESTS_RUNOUTCOME_H

#include "support/RunningProgram.h"

#include <optional>
#include <string>
#include <vector>

// What a run showed once its work was done, and how its process ended.
struct RunOutcome
{
    std::string statusText;
    std::optional<int> exitStatus;
};

// Waits for the work to end, reads the status area and clicks Quit; where
// the toolkit reports an error it shows a message box first, before Quit
// is enabled, which is closed. The test fails if the work does not end, or if the message box
// is expected and does not come.
RunOutcome RunToTheEnd(RunningProgram& program, bool expectMessageBox = false);
// The same for a run started here.
RunOutcome RunToTheEnd(const std::vector<std::string>& arguments,
                       const RunningProgram::Options& options = {});

#endif
