// The end of a run whose work the toolkit logged errors for: however and
// whenever the user ends it, at once or a while after Quit is enabled, the
// program ends as always, and the log's entries have been shown before
// Quit was enabled.

#include "support/CaseNames.h"
#include "support/Fixtures.h"
#include "support/OpenGate.h"
#include "support/RunningProgram.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

enum class Ending
{
    ClickOnQuit,
    Enter,
    CloseRequest, // the window manager's, as the close box and Alt+F4 send
};

struct EndingCase
{
    std::string name;
    int loggedEntries; // each a file that cannot be opened
    Ending ending;
    bool atOnce; // within a few dozen milliseconds of Quit's enabling, else a second later
};

void End(RunningProgram& program, Ending ending)
{
    switch (ending) {
    case Ending::ClickOnQuit:
        program.ClickQuit();
        break;
    case Ending::Enter:
        program.PressKey("Return");
        break;
    case Ending::CloseRequest:
        program.AskToClose();
        break;
    }
}

class EndOfRunTest : public testing::TestWithParam<EndingCase>
{
};

TEST_P(EndOfRunTest, TheProgramEndsAsAlwaysAndTheLogIsShown)
{
    const EndingCase& c = GetParam();
    TempFolder folder;
    std::vector<std::string> arguments;
    for (int i = 0; i < c.loggedEntries; ++i) {
        const auto locked = folder.Write("locked-" + std::to_string(i) + ".syx", OldHeader());
        chmod(locked.c_str(), 0444);
        arguments.push_back(locked.string());
    }
    RunningProgram::Options options;
    options.withoutFileModeOverride = true;
    RunningProgram program(arguments, options);

    // The log is shown, and closed by the user, before Quit is enabled.
    // Quit is asked for as often as the accessibility interface answers,
    // so that "at once" is within a few dozen milliseconds of its enabling.
    bool logShownBeforeQuit = false;
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (!program.IsQuitEnabled() && !program.HasExited() && std::chrono::steady_clock::now() < limit) {
        if (program.IsMessageBoxShown()) {
            logShownBeforeQuit = true;
            program.DismissMessageBox();
        }
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_FALSE(program.HasExited()) << "the program ended before Quit was enabled";
    if (!c.atOnce)
        std::this_thread::sleep_for(1s);
    End(program, c.ending);
    // The user goes on as a user would: reads and closes a log that
    // comes (none should, by now), and ends the program again if it is
    // still there.
    bool logShownAfterQuit = false;
    const auto end = std::chrono::steady_clock::now() + 30s;
    auto lastTry = std::chrono::steady_clock::now();
    while (!program.HasExited() && std::chrono::steady_clock::now() < end) {
        if (program.IsMessageBoxShown()) {
            logShownAfterQuit = true;
            program.DismissMessageBox();
            lastTry = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(100ms);
            if (!program.HasExited())
                End(program, c.ending);
        } else if (std::chrono::steady_clock::now() - lastTry > 3s) {
            End(program, c.ending);
            lastTry = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(program.WaitForExit(1s), ProgramExitStatus);
    EXPECT_TRUE(logShownBeforeQuit) << "Quit was enabled before what the toolkit logged was shown";
    EXPECT_FALSE(logShownAfterQuit) << "the toolkit's log came after Quit was enabled";
}

// A close asked while the work runs is carried out once it is done, and
// once the log it brought has been shown and closed: the message box's
// own loop must neither end the program under it nor lose the request.
TEST(EndOfRun, ACloseAskedDuringTheWorkWaitsForTheLog)
{
    TempFolder folder;
    // Sub-folders are walked first: the locked file, then the gate.
    const auto locked = folder.Write("bank/locked.syx", OldHeader());
    chmod(locked.c_str(), 0444);
    folder.Write("last.syx", OldHeader());
    OpenGate gate(folder / "last.syx");
    RunningProgram::Options options;
    options.withoutFileModeOverride = true;
    RunningProgram program({folder.Path().string()}, options);
    ASSERT_TRUE(gate.WaitUntilReached());
    program.AskToClose();
    gate.Open();

    ASSERT_TRUE(program.WaitForMessageBox()) << "the log was not shown";
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(program.HasExited()) << "the program ended under the log";
    program.DismissMessageBox();
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus) << "the close asked during the work was lost";
    EXPECT_EQ(ReadAll(folder / "last.syx"), NewHeader());
}

// What the clipboard holds as text, asked for as another program would.
std::string ClipboardText()
{
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

// A library of a thousand and more files that cannot be opened: the
// toolkit's log must still fit the screen (the tests' display is
// 1280x1024), with the button that closes it on the screen, and every
// entry must reach the user: the toolkit's log names each under Details,
// whose Copy button copies them all.
TEST(EndOfRun, TheLogOfThousandsOfEntriesFitsTheScreenAndNamesEveryOne)
{
    constexpr int Entries = 2000;
    TempFolder folder;
    for (int i = 0; i < Entries; ++i) {
        const auto locked = folder.Write("locked-" + std::to_string(i) + ".syx", OldHeader());
        chmod(locked.c_str(), 0444);
    }
    RunningProgram::Options options;
    options.withoutFileModeOverride = true;
    RunningProgram program({folder.Path().string()}, options);
    ASSERT_TRUE(program.WaitForMessageBox(120s)) << "the log was not shown";

    const ScreenRect screen {0, 0, 1280, 1024};
    const auto box = program.MessageBoxExtents();
    const auto button = program.MessageBoxButtonExtents();
    ASSERT_TRUE(box && button) << "the message box or its button is not visible to a screen reader";
    EXPECT_TRUE(screen.Contains(*box))
        << box->width << "x" << box->height << " at " << box->x << "," << box->y;
    EXPECT_TRUE(screen.Contains(*button)) << "the button at " << button->x << "," << button->y;

    ASSERT_TRUE(program.ClickInMessageBox("Details")) << "the log has no Details to open";
    std::this_thread::sleep_for(500ms);
    const auto opened = program.MessageBoxExtents();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(screen.Contains(*opened)) << "with its details, " << opened->width << "x" << opened->height
                                          << " at " << opened->x << "," << opened->y;
    for (const ScreenRect& shown : program.MessageBoxButtonsExtents())
        EXPECT_TRUE(screen.Contains(shown)) << "a button at " << shown.x << "," << shown.y;
    ASSERT_TRUE(program.ClickInMessageBox("Copy")) << "the log's details have no Copy";
    std::this_thread::sleep_for(500ms);
    const std::string copied = ClipboardText();
    const std::regex name("locked-[0-9]+\\.syx");
    std::set<std::string> named;
    for (auto found = std::sregex_iterator(copied.begin(), copied.end(), name);
         found != std::sregex_iterator(); ++found)
        named.insert(found->str());
    EXPECT_EQ(named.size(), static_cast<std::size_t>(Entries)) << copied.substr(0, 300);

    program.DismissMessageBox();
    ASSERT_TRUE(program.WaitUntilQuitEnabled());
    const std::string status = program.StatusText();
    EXPECT_EQ(std::count(status.begin(), status.end(), '\n'), Entries);
    program.ClickQuit();
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
}

std::vector<EndingCase> EndingCases()
{
    std::vector<EndingCase> cases;
    const struct
    {
        const char* name;
        Ending ending;
    } endings[] = {{"ClickOnQuit", Ending::ClickOnQuit},
                   {"Enter", Ending::Enter},
                   {"CloseRequest", Ending::CloseRequest}};
    for (const int entries : {1, 2, 10}) {
        for (const auto& ending : endings) {
            for (const bool atOnce : {true, false}) {
                cases.push_back({std::to_string(entries) + "Entries_" + ending.name
                                     + (atOnce ? "_AtOnce" : "_ASecondLater"),
                                 entries, ending.ending, atOnce});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Runs, EndOfRunTest, testing::ValuesIn(EndingCases()),
                         NameCasesBy<&EndingCase::name>());

} // namespace
