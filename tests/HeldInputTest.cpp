// What the user does to the window while the work runs never acts after
// it, except a request to close; once the work is done the keyboard alone
// can end the program. Real input events on the X display, the built
// program as a user starts it.

#include "support/CaseNames.h"
#include "support/DesktopSession.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// A library large enough that the work can be stopped half-way.
class LongRun : public ::testing::Test
{
protected:
    static constexpr int Files = 40000;

    void SetUp() override
    {
        for (int i = 0; i < Files; ++i)
            folder.Write(
                "bank" + std::to_string(i / 200) + "/p" + std::to_string(i) + ".syx", OldHeader());
    }

    // Stops the program once it has shown some lines and before it is
    // done, so that what follows happens while it works. A paused program
    // cannot say where its controls are: they are looked up first.
    void PauseMidRun(RunningProgram& program)
    {
        ASSERT_TRUE(program.WaitForLines(1)) << "no lines while the program works";
        quit = program.QuitExtents();
        area = program.StatusAreaExtents();
        ASSERT_TRUE(quit && area);
        ASSERT_FALSE(program.IsQuitEnabled()) << "the run ended too soon: make the tree larger";
        program.Pause();
    }

    int CountConverted() const
    {
        int converted = 0;
        for (int i = 0; i < Files; ++i)
            converted
                += ReadAll(folder
                       / ("bank" + std::to_string(i / 200) + "/p" + std::to_string(i) + ".syx"))
                == NewHeader();
        return converted;
    }

    TempFolder folder;
    std::optional<ScreenRect> quit;
    std::optional<ScreenRect> area;
};

TEST_F(LongRun, ClicksAndKeysOnTheGreyWindowNeverActAfterTheWork)
{
    RunningProgram program({ folder.Path().string() });
    ASSERT_NO_FATAL_FAILURE(PauseMidRun(program));
    // A click on the grey Quit, then Enter and Esc, while the work runs.
    ClickAt(*quit);
    PressKeyAt(*area, "Return");
    PressKeyAt(*area, "Escape");
    program.Resume();

    ASSERT_TRUE(program.WaitUntilQuitEnabled(300s));
    std::this_thread::sleep_for(1500ms);
    ASSERT_FALSE(program.HasExited()) << "input made while the work ran ended the program after it";
    EXPECT_EQ(CountLines(program.StatusText()), Files);

    // Enter alone ends the finished run.
    program.PressKey("Return");
    EXPECT_EQ(program.WaitForExit(), 255);
    EXPECT_EQ(CountConverted(), Files);
}

TEST_F(LongRun, ACloseRequestMidRunEndsTheProgramOnceTheWorkIsDone)
{
    RunningProgram program({ folder.Path().string() });
    ASSERT_NO_FATAL_FAILURE(PauseMidRun(program));
    program.AskToClose();
    program.Resume();

    // Nothing is cut short: every file is converted, then the window goes.
    EXPECT_EQ(program.WaitForExit(300s), 255);
    EXPECT_EQ(CountConverted(), Files);
}

struct FinishingKey {
    const char* name;
    const char* key;
};

class FinishedRun : public ::testing::TestWithParam<FinishingKey>
{
};

TEST_P(FinishedRun, OneKeyEndsItAsQuitDoes)
{
    TempFolder folder;
    folder.Write("a.syx", OldHeader());
    RunningProgram program({ folder.Path().string() });
    ASSERT_TRUE(program.WaitUntilQuitEnabled());
    program.PressKey(GetParam().key);
    EXPECT_EQ(program.WaitForExit(), 255);
}

INSTANTIATE_TEST_SUITE_P(Keys, FinishedRun,
    ::testing::Values(FinishingKey { "Enter", "Return" }, FinishingKey { "Space", "space" },
        FinishingKey { "Esc", "Escape" }),
    NameCasesBy<&FinishingKey::name>());

// Tab moves the keyboard to the status area, where Space does nothing,
// and back to Quit.
TEST(FinishedRunKeyboard, TabReachesTheStatusAreaAndComesBackToQuit)
{
    TempFolder folder;
    folder.Write("a.syx", OldHeader());
    RunningProgram program({ folder.Path().string() });
    ASSERT_TRUE(program.WaitUntilQuitEnabled());
    program.PressKey("Tab");
    program.PressKey("space");
    std::this_thread::sleep_for(1s);
    ASSERT_FALSE(program.HasExited()) << "Space acted on Quit after Tab";
    EXPECT_NE(program.StatusText().find("a.syx: successfully changed"), std::string::npos);
    program.PressKey("Tab");
    program.PressKey("space");
    EXPECT_EQ(program.WaitForExit(), 255);
}

} // namespace
