// The end of a run whose work the toolkit logged errors for: however and
// whenever the user ends it, at once or a while after Quit is enabled, the
// program ends as always, and the log's entries have been shown before
// Quit was enabled.

#include "support/CaseNames.h"
#include "support/Clipboard.h"
#include "support/DesktopInput.h"
#include "support/Fixtures.h"
#include "support/OpenGate.h"
#include "support/RunningProgram.h"

#include <gtest/gtest.h>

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

// A close asked while the work runs is carried out as soon as it is done:
// the program ends without waiting for the user to close the log that the
// work brought, nor for the toolkit to lay out the lines.
TEST(EndOfRun, ACloseAskedDuringTheWorkEndsTheProgramWithoutWaitingForTheLog)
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

    // Nobody closes a log box here.
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus) << "the program waited for its log to be closed";
    EXPECT_EQ(ReadAll(folder / "last.syx"), NewHeader());
}

// What the log box's Copy puts on the clipboard, read as another program
// reads it.
std::string CopiedFromLogBox(RunningProgram& program)
{
    if (!program.ClickInMessageBox("Copy"))
        return "(the log box has no Copy)";
    std::this_thread::sleep_for(500ms);
    return ClipboardText();
}

// What `keys` (xdotool's names, such as "End ctrl+c") copy, pressed in
// the log box's list.
std::string CopiedByKeys(const ScreenRect& list, const std::string& keys)
{
    PressKeyAt(list, keys);
    std::this_thread::sleep_for(500ms);
    return ClipboardText();
}

// The lines of `text`, each with its line break.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1);
        lines.push_back(text.substr(at, end + 1 - at));
        at = end + 1;
    }
    return lines;
}

// A library of a thousand and more files that cannot be opened: the log
// box must fit the screen (the tests' display is 1280x1024), with its
// buttons on the screen, and show many entries at a time; every entry
// must reach the user: its Copy copies each, one a line, and its rows
// are read, scrolled, selected and copied with the mouse and the keys.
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
    const auto list = program.MessageBoxListExtents();
    ASSERT_TRUE(box && button && list) << "the box, its button or its list is not visible to a screen reader";
    EXPECT_TRUE(screen.Contains(*box))
        << box->width << "x" << box->height << " at " << box->x << "," << box->y;
    EXPECT_TRUE(screen.Contains(*button)) << "the button at " << button->x << "," << button->y;
    for (const ScreenRect& shown : program.MessageBoxButtonsExtents())
        EXPECT_TRUE(screen.Contains(shown)) << "a button at " << shown.x << "," << shown.y;
    // Room for a few dozen rows, as it was sized, not its smallest.
    EXPECT_GE(list->height, 300) << "the list shows a few rows only: " << list->width << "x" << list->height;

    const std::string copied = CopiedFromLogBox(program);
    const std::regex entry("can't open file '[^'\n]*/locked-([0-9]+)\\.syx' \\(error 13: [^)\n]*\\)\n");
    std::set<std::string> named;
    int lines = 0;
    for (auto found = std::sregex_iterator(copied.begin(), copied.end(), entry);
         found != std::sregex_iterator(); ++found) {
        named.insert((*found)[1].str());
        ++lines;
    }
    EXPECT_EQ(named.size(), static_cast<std::size_t>(Entries)) << copied.substr(0, 300);
    EXPECT_EQ(lines, CountLines(copied)) << "a line of the copy is no entry: " << copied.substr(0, 300);
    const std::vector<std::string> rows = LinesOf(copied);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(Entries));

    // The top row clicked, then rows chosen by the keys, and the bottom
    // row once the list has scrolled to its end.
    const auto expectCopied
        = [&list](const std::string& keys, const std::string& expected, const char* what) {
              const std::string got = CopiedByKeys(*list, keys);
              EXPECT_TRUE(got == expected) << what << ", " << keys << ": copied " << got.substr(0, 200)
                                           << "\nnot " << expected.substr(0, 200);
          };
    ClickAt({list->x, list->y + 2, list->width / 2, 4});
    expectCopied("ctrl+c", rows.front(), "the top row, clicked");
    expectCopied("shift+Down shift+Down ctrl+c", rows[0] + rows[1] + rows[2], "three rows");
    expectCopied("End ctrl+c", rows.back(), "the last row");
    expectCopied("Page_Up Page_Down Up ctrl+Insert", rows[Entries - 2], "the row before the last");
    ClickAt({list->x, list->y + list->height - 6, list->width / 2, 4});
    expectCopied("ctrl+c", rows.back(), "the bottom row of the list scrolled to its end, clicked");
    expectCopied("ctrl+a ctrl+c", copied, "every row");

    // Enter in the list presses OK, as in a message box.
    PressKeyAt(*list, "Return");
    for (int wait = 0; wait < 100 && program.IsMessageBoxShown(); ++wait)
        std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(program.IsMessageBoxShown()) << "Enter in the list did not close the box";
    ASSERT_TRUE(program.WaitUntilQuitEnabled());
    const std::string status = program.StatusText();
    EXPECT_EQ(std::count(status.begin(), status.end(), '\n'), Entries);
    program.ClickQuit();
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
}

// The log box's Copy copies a name as the status lines show it, as its
// row shows it; the name's status line is the yardstick.
struct ShownNameCase
{
    const char* name;
    std::string fileName; // the name's bytes
    std::string shownName;
};

class LogNameTest : public testing::TestWithParam<ShownNameCase>
{
};

TEST_P(LogNameTest, TheLogShowsANameAsItsStatusLineDoes)
{
    const ShownNameCase& c = GetParam();
    TempFolder folder;
    const auto locked = folder.Write(c.fileName, OldHeader());
    chmod(locked.c_str(), 0444);
    RunningProgram::Options options;
    options.withoutFileModeOverride = true;
    RunningProgram program({folder.Path().string()}, options);
    ASSERT_TRUE(program.WaitForMessageBox()) << "the log was not shown";

    const std::string copied = CopiedFromLogBox(program);
    const std::string entry
        = "can't open file '" + folder.Path().string() + "/" + c.shownName + "' (error 13: ";
    EXPECT_EQ(copied.rfind(entry, 0), 0u) << copied;
    EXPECT_EQ(CountLines(copied), 1) << copied;

    program.DismissMessageBox();
    ASSERT_TRUE(program.WaitUntilQuitEnabled());
    EXPECT_EQ(program.StatusText(), c.shownName + ": read error\n");
    program.ClickQuit();
    EXPECT_EQ(program.WaitForExit(), ProgramExitStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LogNameTest,
    testing::Values(ShownNameCase {"NotUtf8", "locked-\xff\xfe.syx", "locked-\\xFF\\xFE.syx"},
                    ShownNameCase {"Backslash", "back\\slash.syx", "back\\\\slash.syx"},
                    ShownNameCase {"LineBreaks", "Lead Brass.syx: x\nJunk\xE2\x80\xA8.syx",
                                   "Lead Brass.syx: x\\u000AJunk\\u2028.syx"},
                    ShownNameCase {"RightToLeftOverride", "\xE2\x80\xAEsyx.evil.syx", "\\u202Esyx.evil.syx"},
                    ShownNameCase {"Utf8",
                                   "Gr\xc3\xbc\xc3\x9f"
                                   "e.syx",
                                   "Gr\xc3\xbc\xc3\x9f"
                                   "e.syx"}),
    NameCasesBy<&ShownNameCase::name>());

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
