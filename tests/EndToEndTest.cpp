// The built program, started with real arguments under the test display,
// read through the accessibility interface and ended with a real click.

#include "support/Fixtures.h"
#include "support/RunOutcome.h"
#include "support/RunningProgram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(EndToEnd, WithoutArgumentsThereIsNothingToDo)
{
    const RunOutcome outcome = RunToTheEnd({});
    EXPECT_EQ(outcome.statusText, "nothing to do\n");
    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
}

// Every argument is a path, handled in order, each with its own lines.
TEST(EndToEnd, ArgumentsAreHandledInOrderAsPaths)
{
    TempFolder folder;
    const auto patch = folder.Write("patch.syx", OldHeader() + "body");
    folder.Write("bank/a.syx", OldHeader());
    folder.Write("bank/inner/b.SYX", NewHeader());
    folder.Write("bank/readme.txt", "text");
    const auto text = folder.Write("notes.txt", OldHeader());

    const RunOutcome outcome
        = RunToTheEnd({patch.string(), (folder / "missing.syx").string(), "", "-h", "--display=:99",
                       (folder / "bank").string() + "/", text.string(), patch.string()});

    const std::string missing = (folder / "missing.syx").string();
    EXPECT_EQ(outcome.statusText,
              "patch.syx: successfully changed\n" + missing
                  + ": not a valid file or directory\n"
                    ": not a valid file or directory\n"
                    "-h: not a valid file or directory\n"
                    "--display=:99: not a valid file or directory\n"
                    "b.SYX: already in new format\n"
                    "a.syx: successfully changed\n"
                    "notes.txt: not a .SYX file\n"
                    "patch.syx: already in new format\n");
    EXPECT_EQ(outcome.exitStatus, ProgramExitStatus);
    EXPECT_EQ(ReadAll(patch), NewHeader() + "body");
    EXPECT_EQ(ReadAll(folder / "bank/a.syx"), NewHeader());
    EXPECT_EQ(ReadAll(text), OldHeader());
}

// A file the user may not write is reported, left alone, and the
// toolkit's own error message is shown once the work is done; Quit
// still ends the program after it.
TEST(EndToEnd, AReadOnlyFileIsAReadErrorAndTheToolkitShowsWhy)
{
    TempFolder folder;
    const auto locked = folder.Write("locked.syx", OldHeader());
    chmod(locked.c_str(), 0444);
    const auto open = folder.Write("open.syx", OldHeader());

    RunningProgram::Options options;
    options.withoutFileModeOverride = true;
    RunningProgram program({locked.string(), open.string()}, options);
    ASSERT_TRUE(program.WaitForMessageBox()) << "the toolkit's error message is not shown";
    EXPECT_FALSE(program.IsQuitEnabled()) << "Quit is enabled while the message is unread";
    program.DismissMessageBox();
    ASSERT_TRUE(program.WaitUntilQuitEnabled());
    EXPECT_EQ(program.StatusText(), "locked.syx: read error\nopen.syx: successfully changed\n");
    EXPECT_EQ(ReadAll(locked), OldHeader());
    EXPECT_EQ(ReadAll(open), NewHeader());

    program.ClickQuit();
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
}

} // namespace
