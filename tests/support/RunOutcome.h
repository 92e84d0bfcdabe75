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
    // Whether the toolkit's message box came before Quit was enabled.
    bool messageBoxShown = false;
};

// Waits for the work to end, reads the status area and clicks Quit; where
// the toolkit reports an error it shows a message box first, before Quit
// is enabled, which is closed. The test fails if the work does not end, or
// if the message box comes when not expected or does not come when it is.
RunOutcome RunToTheEnd(RunningProgram& program, bool expectMessageBox = false);
// The same for a run started here.
RunOutcome RunToTheEnd(const std::vector<std::string>& arguments,
                       const RunningProgram::Options& options = {});

#endif
