// While a long run works, its window really shows the lines as they come,
// with Quit disabled; when it is done, the last line and an enabled Quit.
// What is on screen is read from screenshots of the X display.

#include "support/ControlPlaces.h"
#include "support/Fixtures.h"
#include "support/OpenGate.h"
#include "support/RunningProgram.h"
#include "support/SyxLibrary.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <optional>
#include <thread>

namespace {

wxImage Screenshot(const TempFolder& folder, const std::string& name)
{
    const std::string file = (folder / name).string();
    EXPECT_EQ(RunCommand("import -window root " + file), 0);
    wxImage image;
    EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(file.c_str()), wxBITMAP_TYPE_PNG));
    return image;
}

// Pixels dark enough to be text in the default theme.
int CountInk(const wxImage& image, const ScreenRect& area, int darkerThan)
{
    int ink = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            ink += (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3 < darkerThan;
    return ink;
}

// The darkest pixel inside a control: black text means enabled, grey
// text disabled.
int DarkestPixel(const wxImage& image, const ScreenRect& area)
{
    int darkest = 255;
    for (int y = area.y + 3; y < area.y + area.height - 3; ++y)
        for (int x = area.x + 3; x < area.x + area.width - 3; ++x)
            darkest
                = std::min(darkest, (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3);
    return darkest;
}

TEST(LivePainting, TheWindowShowsItsLinesWhileItWorks)
{
    TempFolder folder;
    constexpr int Files = 100000;
    const SyxLibrary library(folder, Files - 1, 200, OldHeader());
    // The folder's own file is walked last; its gate holds the program
    // there, so the shot shows the window at work on a machine of any
    // speed. Waiting there, the program cannot say where its controls are.
    folder.Write("last.syx", OldHeader());
    const ControlPlaces places = FindControlPlaces();
    const std::optional<ScreenRect> area = places.area;
    const std::optional<ScreenRect> quit = places.quit;
    OpenGate gate(folder / "last.syx");
    TempFolder shots;

    RunningProgram program({folder.Path().string()});
    ASSERT_TRUE(gate.WaitUntilReached());
    const wxImage working = Screenshot(shots, "working.png");
    gate.Open();

    EXPECT_GT(CountInk(working, *area, 100), 200) << "no status lines on screen while working";
    EXPECT_GT(DarkestPixel(working, *quit), 100) << "Quit looks enabled while working";
    // The view has followed the lines away from the first one.
    const auto first = program.CharacterExtents(0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(area->Contains(*first)) << "the status area does not scroll with the lines";

    ASSERT_TRUE(program.WaitUntilQuitEnabled(std::chrono::seconds(300)));
    EXPECT_EQ(CountLines(program.StatusText()), Files);
    // The modal loop paints at once; give it a moment before the shot.
    bool enabledLook = false;
    for (int i = 0; i < 100 && !enabledLook; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        enabledLook = DarkestPixel(Screenshot(shots, "done.png"), *quit) < 80;
    }
    EXPECT_TRUE(enabledLook) << "Quit does not look enabled after the work";
    // The last character is the final line break; take the one before.
    const auto last = program.CharacterExtents(-2);
    ASSERT_TRUE(last);
    EXPECT_TRUE(area->Contains(*last)) << "the last line is not in view";
    // GTK goes on laying out the earlier lines in the background, which
    // moves the scroll range many times: the end must stay in view.
    for (int i = 0; i < 15; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto stillLast = program.CharacterExtents(-2);
        ASSERT_TRUE(stillLast);
        ASSERT_TRUE(area->Contains(*stillLast)) << "the last line left the view after the work";
    }
    EXPECT_GT(CountInk(Screenshot(shots, "done.png"), *area, 100), 200);

    program.ClickQuit();
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
}

} // namespace
