#ifndef VELTRANE_TESTS_RUNNINGPROGRAM_H
#define VELTRANE_TESTS_RUNNINGPROGRAM_H

#include "support/ScreenRect.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The built program, started as a user would start it, and looked at as a
// screen reader would: through the accessibility interface. Clicks are
// real input events on the X display.
class RunningProgram
{
public:
    struct Options
    {
        // Run without the privilege to override file modes, as a user
        // would; root could otherwise open any file.
        bool withoutFileModeOverride = false;
        // A command that runs the program in turn, by exec, in the
        // same process: the program's own command line follows it.
        std::vector<std::string> wrapper;
        std::vector<std::string> extraEnvironment;
        // Another build of the program to run, where not empty.
        std::string program;
        std::string workingFolder;
    };

    explicit RunningProgram(const std::vector<std::string>& arguments);
    RunningProgram(const std::vector<std::string>& arguments, const Options& options);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t Pid() const { return pid; }

    // Waits until the work is done: the Quit button is enabled.
    bool WaitUntilQuitEnabled(std::chrono::seconds limit = std::chrono::seconds(120));
    // Whether the Quit button is enabled.
    bool IsQuitEnabled();
    // The status area's text, as a screen reader reads it.
    std::string StatusText();
    // The status area's text read again and again, as fast as the program
    // answers, from when its window is shown until it holds `lines` lines.
    struct StatusSample
    {
        std::chrono::steady_clock::time_point at;
        std::string text;
    };
    std::vector<StatusSample> StatusTextsUntil(int lines,
                                               std::chrono::seconds limit = std::chrono::seconds(120));
    // Waits until the toolkit's log shows its message box beside the
    // dialog.
    bool WaitForMessageBox(std::chrono::seconds limit = std::chrono::seconds(20));
    // Whether that message box is showing now.
    bool IsMessageBoxShown();
    // Where the status area, the Quit button and one of the status area's
    // characters are on the screen; a negative offset counts from the end.
    std::optional<ScreenRect> StatusAreaExtents();
    std::optional<ScreenRect> QuitExtents();
    std::optional<ScreenRect> CharacterExtents(int offset);
    // Clicks the Quit button with the mouse, as a user would, enabled or
    // not.
    void ClickQuit();
    // Presses a key (xdotool's name for it, such as Return) with the
    // pointer over the status area, where the keyboard's input goes on a
    // display without a window manager.
    void PressKey(const std::string& key);
    // Asks the window to close, as a window manager does when its close
    // box is clicked or Alt+F4 is pressed.
    void AskToClose();
    // Clicks OK or Close in the message box of the toolkit's log.
    void DismissMessageBox();
    // Where that message box and its OK or Close button are on the screen.
    std::optional<ScreenRect> MessageBoxExtents();
    std::optional<ScreenRect> MessageBoxButtonExtents();
    // Clicks the button or toggle named `name` in that message box (as a
    // screen reader names it: "Details", "Copy"); false where it has none.
    bool ClickInMessageBox(const std::string& name);
    // Where every button of that message box that shows is on the screen.
    std::vector<ScreenRect> MessageBoxButtonsExtents();
    // Where the list of that message box's entries is on the screen.
    std::optional<ScreenRect> MessageBoxListExtents();
    // Whether the process has ended; it is not waited for.
    bool HasExited();
    // The exit status, once the process has ended within the limit.
    std::optional<int> WaitForExit(std::chrono::seconds limit = std::chrono::seconds(30));

private:
    pid_t pid = -1;
    bool exited = false;
    int exitStatus = 0;
};

// OnInit returns false, so the toolkit ends the program with -1, which
// whoever waits for the process sees as 255, however the user ended it.
constexpr int ProgramExitStatus = 255;

// The number of line breaks in a status text.
int CountLines(const std::string& text);

// Runs a command line and returns its exit status.
int RunCommand(const std::string& command);

#endif
