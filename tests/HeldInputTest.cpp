// What the user does to the window while the work runs never acts after
// it, except a request to close; once the work is done the keyboard alone
// can end the program. Real input events on the X display, the built
// program as a user starts it.

#include "support/CaseNames.h"
#include "support/ControlPlaces.h"
#include "support/DesktopInput.h"
#include "support/Fixtures.h"
#include "support/OpenGate.h"
#include "support/RunningProgram.h"
#include "support/SyxLibrary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A library whose last file, the folder's own, is walked after all the
// others; its gate stops the program there, with the work not yet done.
class LongRun : public ::testing::Test
{
protected:
    static constexpr int Files = 4000;

    void SetUp() override { folder.Write("last.syx", OldHeader()); }

    int CountConverted() const
    {
        return (ReadAll(folder / "last.syx") == NewHeader()) + library.CountHolding(NewHeader());
    }

    TempFolder folder;
    const SyxLibrary library {folder, Files, 200, OldHeader()};
};

TEST_F(LongRun, ClicksAndKeysOnTheGreyWindowNeverActAfterTheWork)
{
    const ControlPlaces places = FindControlPlaces();
    OpenGate gate(folder / "last.syx");
    RunningProgram program({folder.Path().string()});
    ASSERT_TRUE(gate.WaitUntilReached());
    // A click on the grey Quit, then Enter and Esc, while the work runs.
    ClickAt(places.quit);
    PressKeyAt(places.area, "Return");
    PressKeyAt(places.area, "Escape");
    gate.Open();

    ASSERT_TRUE(program.WaitUntilQuitEnabled());
    std::this_thread::sleep_for(1500ms);
    ASSERT_FALSE(program.HasExited()) << "input made while the work ran ended the program after it";
    EXPECT_EQ(CountLines(program.StatusText()), Files + 1);

    // Enter alone ends the finished run.
    program.PressKey("Return");
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
    EXPECT_EQ(CountConverted(), Files + 1);
}

TEST_F(LongRun, ACloseRequestMidRunEndsTheProgramOnceTheWorkIsDone)
{
    OpenGate gate(folder / "last.syx");
    RunningProgram program({folder.Path().string()});
    ASSERT_TRUE(gate.WaitUntilReached());
    program.AskToClose();
    gate.Open();

    // Nothing is cut short: every file is converted, then the window goes.
    EXPECT_EQ(program.WaitForExit(120s), ProgramExitStatus);
    EXPECT_EQ(CountConverted(), Files + 1);
}

struct FinishingKey
{
    const char* name;
    const char* key;
};

// A run over one file, with its work done and Quit enabled.
class FinishedRunKeyboard : public ::testing::Test
{
protected:
    RunningProgram& StartAndFinish()
    {
        folder.Write("a.syx", OldHeader());
        program.emplace(std::vector<std::string> {folder.Path().string()});
        EXPECT_TRUE(program->WaitUntilQuitEnabled());
        return *program;
    }

    TempFolder folder;
    std::optional<RunningProgram> program;
};

class FinishedRun : public FinishedRunKeyboard, public ::testing::WithParamInterface<FinishingKey>
{
};

TEST_P(FinishedRun, OneKeyEndsItAsQuitDoes)
{
    RunningProgram& program = StartAndFinish();
    program.PressKey(GetParam().key);
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
}

INSTANTIATE_TEST_SUITE_P(Keys, FinishedRun,
                         ::testing::Values(FinishingKey {"Enter", "Return"}, FinishingKey {"Space", "space"},
                                           FinishingKey {"Esc", "Escape"}),
                         NameCasesBy<&FinishingKey::name>());

// Tab moves the keyboard to the status area, where Space does nothing,
// and back to Quit.
TEST_F(FinishedRunKeyboard, TabReachesTheStatusAreaAndComesBackToQuit)
{
    RunningProgram& program = StartAndFinish();
    program.PressKey("Tab");
    program.PressKey("space");
    std::this_thread::sleep_for(1s);
    ASSERT_FALSE(program.HasExited()) << "Space acted on Quit after Tab";
    EXPECT_NE(program.StatusText().find("a.syx: successfully changed"), std::string::npos);
    program.PressKey("Tab");
    program.PressKey("space");
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
}

} // namespace
