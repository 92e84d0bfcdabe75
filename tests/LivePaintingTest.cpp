// While a long run works, its window really shows the lines as they come,
// with Quit disabled; when it is done, the last line and an enabled Quit.
// What is on screen is read from screenshots of the X display. And it
// answers the window manager throughout, also where no line comes.

#include "support/ControlPlaces.h"
#include "support/FaultMount.h"
#include "support/Fixtures.h"
#include "support/OpenGate.h"
#include "support/RunningProgram.h"
#include "support/SyxLibrary.h"
#include "support/WindowPing.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// What a screen reader reads in the status area while the work runs is
// always the start of the final report: lines come whole and in order,
// none goes away, and they come throughout the run, not all at its end.
TEST(LivePainting, TheStatusTextWhileWorkingIsTheStartOfTheFinalText)
{
    TempFolder folder;
    constexpr int Files = 150000;
    const SyxLibrary library(folder, Files, 200, OldHeader());

    RunningProgram program({folder.Path().string()});
    const std::vector<RunningProgram::StatusSample> samples = program.StatusTextsUntil(Files);
    ASSERT_TRUE(program.WaitUntilQuitEnabled());
    const std::string final = program.StatusText();
    ASSERT_EQ(CountLines(final), Files);

    std::size_t partWay = 0;
    std::size_t previous = 0;
    std::optional<std::size_t> firstLines;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::string& sample = samples[i].text;
        const std::string end = sample.substr(sample.size() - std::min<std::size_t>(sample.size(), 120));
        EXPECT_EQ(final.compare(0, sample.size(), sample), 0)
            << "sample " << i << " of " << sample.size() << " bytes is not the start of the final text: ..."
            << end;
        EXPECT_TRUE(sample.empty() || sample.back() == '\n')
            << "sample " << i << " ends within a line: ..." << end;
        EXPECT_GE(sample.size(), previous) << "sample " << i << " holds less than the one before it";
        previous = sample.size();
        partWay += !sample.empty() && sample.size() < final.size();
        if (!sample.empty() && !firstLines)
            firstLines = i;
    }
    EXPECT_GE(partWay, 3u) << "of " << samples.size() << " samples, too few showed the run part-way";
    // A window that showed its lines only once the work was done would be
    // empty until near the end.
    ASSERT_TRUE(firstLines);
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto sampledMs = duration_cast<milliseconds>(samples.back().at - samples.front().at).count();
    const auto firstLinesMs
        = duration_cast<milliseconds>(samples[*firstLines].at - samples.front().at).count();
    EXPECT_LT(firstLinesMs, sampledMs / 2)
        << "the first lines came " << firstLinesMs << " ms into " << sampledMs << " ms of samples";
    program.ClickQuit();
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
}

// Makes `count` empty files in `folder`, named as a sample library's are:
// long, and not in ASCII, so each costs the walk as much as a name can.
void MakeSamples(const TempFolder& folder, const std::string& relative, int count)
{
    std::string stem;
    for (int i = 0; i < 60; ++i)
        stem += "\xC3\xA9"
                "chantillon \xC3\xA0 cordes "; // "échantillon à cordes "
    stem.resize(230);
    folder.MakeFolder(relative);
    for (int i = 0; i < count; ++i) {
        const std::string name = (folder / relative / (stem + std::to_string(i) + ".wav")).string();
        const int handle = open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_NE(handle, -1) << name;
        close(handle);
    }
}

// A library of sounds with one patch before it, on a slow network share:
// for seconds the walk meets no .syx file and has no line to show. The
// window must still answer a window manager's ping at once: GNOME greys a
// window that has not answered in 5 s and offers to end the program, and a
// click would wait as long.
TEST(LivePainting, TheWindowAnswersWhileTheWalkMeetsNoSyxFile)
{
    using std::chrono::milliseconds;
    // A walk over within the limit would pass without a single look at
    // the queue: the share answers each listing call late, so that a few
    // thousand files take seconds on any machine, while no call holds the
    // program for long.
    const milliseconds judged = 2 * AnswerLimit;
    constexpr int Samples = 3000;
    TempFolder backing;
    MakeSamples(backing, "sounds", Samples);
    FaultMount share(backing, {{"/sounds", "delay=50"}});
    SKIP_OR_FAIL_WITHOUT(share);
    // Given first, on a local disk; its gate holds the program until the
    // pings start.
    TempFolder patches;
    const auto patch = patches.Write("old.syx", OldHeader());
    OpenGate gate(patch);

    RunningProgram program({patches.Path().string(), (share / "sounds").string()});
    ASSERT_TRUE(gate.WaitUntilReached());
    RepeatedPing pings(program.Pid(), milliseconds(50));
    const auto walkStart = std::chrono::steady_clock::now();
    gate.Open();
    const bool finished = program.WaitUntilQuitEnabled();
    const auto walkTime
        = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - walkStart);
    const std::vector<double> answers = pings.Stop();
    ASSERT_TRUE(finished);
    EXPECT_EQ(program.StatusText(), "old.syx: successfully changed\n");
    program.ClickQuit();
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);

    SCOPED_TRACE(std::to_string(Samples) + " files walked in " + std::to_string(walkTime.count()) + " ms");
    ASSERT_GE(walkTime.count(), judged.count())
        << "the share's delays no longer make the walk long enough to judge";
    EXPECT_GE(answers.size(), 10u) << "too few pings were answered during the walk";
    EXPECT_EQ(std::count(answers.begin(), answers.end(), -1), 0) << "pings unanswered in 10 s, or no window";
    const double slowest = *std::max_element(answers.begin(), answers.end());
    // A window that looks at its queue every few dozen milliseconds
    // answers well within the limit; one that waits for the next line,
    // only once the walk is done.
    EXPECT_LT(slowest, AnswerLimit.count()) << "the slowest of " << answers.size() << " answers";
}

} // namespace
