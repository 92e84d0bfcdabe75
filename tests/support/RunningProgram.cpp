#include "RunningProgram.h"

#include "DesktopInput.h"

#include <atspi/atspi.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void EnsureAccessibility()
{
    static const bool ready = [] {
        atspi_init();
        // Reading a long status takes the program more than the default
        // 0.8 s; a call that runs out of time returns nothing.
        atspi_set_timeout(60000, 60000);
        return true;
    }();
    (void)ready;
}

struct AccessibleRef
{
    AtspiAccessible* object = nullptr;
    explicit AccessibleRef(AtspiAccessible* o = nullptr)
        : object(o)
    {
    }
    ~AccessibleRef()
    {
        if (object)
            g_object_unref(object);
    }
    AccessibleRef(AccessibleRef&& other) noexcept
        : object(other.object)
    {
        other.object = nullptr;
    }
    AccessibleRef& operator=(AccessibleRef&& other) noexcept
    {
        std::swap(object, other.object);
        return *this;
    }
    AccessibleRef(const AccessibleRef&) = delete;
    explicit operator bool() const { return object != nullptr; }
};

std::string NameOf(AtspiAccessible* accessible)
{
    gchar* name = atspi_accessible_get_name(accessible, nullptr);
    std::string result = name ? name : "";
    g_free(name);
    return result;
}

bool HasState(AtspiAccessible* accessible, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    const bool has = states && atspi_state_set_contains(states, state);
    if (states)
        g_object_unref(states);
    return has;
}

// The program's application node, found by its process id.
AccessibleRef FindApplication(pid_t pid)
{
    EnsureAccessibility();
    AccessibleRef desktop(atspi_get_desktop(0));
    const int count = atspi_accessible_get_child_count(desktop.object, nullptr);
    for (int i = 0; i < count; ++i) {
        AccessibleRef app(atspi_accessible_get_child_at_index(desktop.object, i, nullptr));
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app.object, nullptr) == static_cast<guint>(pid)) {
            // The program changes while it works: never read a cached state.
            atspi_accessible_clear_cache(app.object);
            return app;
        }
    }
    return AccessibleRef();
}

AccessibleRef FindDescendant(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& matches)
{
    const int count = atspi_accessible_get_child_count(root, nullptr);
    for (int i = 0; i < count; ++i) {
        AccessibleRef child(atspi_accessible_get_child_at_index(root, i, nullptr));
        if (!child)
            continue;
        if (matches(child.object))
            return child;
        if (AccessibleRef found = FindDescendant(child.object, matches))
            return found;
    }
    return AccessibleRef();
}

AccessibleRef FindByRole(pid_t pid, AtspiRole role, const std::string& name = {})
{
    AccessibleRef app = FindApplication(pid);
    if (!app)
        return app;
    return FindDescendant(app.object, [&](AtspiAccessible* a) {
        return atspi_accessible_get_role(a, nullptr) == role && (name.empty() || NameOf(a) == name);
    });
}

std::optional<ScreenRect> ExtentsOf(AtspiAccessible* accessible)
{
    AtspiComponent* component = atspi_accessible_get_component_iface(accessible);
    if (!component)
        return std::nullopt;
    AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    if (!box)
        return std::nullopt;
    const ScreenRect rect {box->x, box->y, box->width, box->height};
    g_free(box);
    return rect;
}

// A real click in the middle of what a screen reader sees.
void Click(AtspiAccessible* accessible)
{
    const std::optional<ScreenRect> where = ExtentsOf(accessible);
    if (!where)
        throw std::runtime_error("no place on the screen to click on");
    ClickAt(*where);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

} // namespace

int CountLines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunningProgram::RunningProgram(const std::vector<std::string>& arguments)
    : RunningProgram(arguments, Options())
{
}

RunningProgram::RunningProgram(const std::vector<std::string>& arguments, const Options& options)
{
    std::vector<std::string> command;
    if (options.withoutFileModeOverride && geteuid() == 0) {
        command
            = {"setpriv", "--bounding-set=-dac_override,-dac_read_search,-fowner", "--inh-caps=-all", "--"};
    }
    command.insert(command.end(), options.wrapper.begin(), options.wrapper.end());
    command.push_back(options.program.empty() ? std::string(VELTRANE_BINARY) : options.program);
    command.insert(command.end(), arguments.begin(), arguments.end());

    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The extra variables replace inherited ones of the same name.
    std::vector<std::string> environment = options.extraEnvironment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        const std::string name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const std::string& extra : options.extraEnvironment)
            replaced = replaced || extra.compare(0, name.size(), name) == 0;
        if (!replaced)
            environment.push_back(variable);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + command.front());
}

RunningProgram::~RunningProgram()
{
    if (!exited && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

bool RunningProgram::IsQuitEnabled()
{
    AccessibleRef quit = FindByRole(pid, ATSPI_ROLE_PUSH_BUTTON, "Quit");
    return quit && HasState(quit.object, ATSPI_STATE_SENSITIVE);
}

bool RunningProgram::WaitUntilQuitEnabled(std::chrono::seconds limit)
{
    // A program that has ended will not enable anything: stop waiting.
    bool enabled = false;
    WaitFor([&] { return (enabled = IsQuitEnabled()) || HasExited(); }, limit);
    return enabled;
}

bool RunningProgram::HasExited()
{
    if (!exited && waitpid(pid, &exitStatus, WNOHANG) == pid)
        exited = true;
    return exited;
}

namespace {

std::string TextOf(AtspiAccessible* area)
{
    AtspiText* text = atspi_accessible_get_text_iface(area);
    GError* error = nullptr;
    gchar* content = atspi_text_get_text(text, 0, -1, &error);
    g_object_unref(text);
    if (error) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("the status text could not be read: " + message);
    }
    std::string result = content ? content : "";
    g_free(content);
    return result;
}

} // namespace

std::string RunningProgram::StatusText()
{
    AccessibleRef area = FindByRole(pid, ATSPI_ROLE_TEXT);
    if (!area)
        throw std::runtime_error("the status area is not visible to a screen reader");
    return TextOf(area.object);
}

std::vector<RunningProgram::StatusSample> RunningProgram::StatusTextsUntil(int lines,
                                                                           std::chrono::seconds limit)
{
    // Found once: each question waits for the program's next look at its
    // queue, and finding a control takes many.
    AccessibleRef area;
    if (!WaitFor([&] { return (area = FindByRole(pid, ATSPI_ROLE_TEXT)) || HasExited(); }, limit) || !area)
        throw std::runtime_error("the status area is not visible to a screen reader");
    std::vector<StatusSample> samples;
    const auto deadline = Clock::now() + limit;
    do {
        const auto at = Clock::now();
        samples.push_back({at, TextOf(area.object)});
    } while (CountLines(samples.back().text) < lines && !HasExited() && Clock::now() < deadline);
    return samples;
}

namespace {

// The toolkit's log shows one message in a message box and several in a
// dialog of its own: either is a showing window beside the main one.
AccessibleRef FindMessageWindow(pid_t pid)
{
    AccessibleRef app = FindApplication(pid);
    if (!app)
        return app;
    const int count = atspi_accessible_get_child_count(app.object, nullptr);
    for (int i = 0; i < count; ++i) {
        AccessibleRef window(atspi_accessible_get_child_at_index(app.object, i, nullptr));
        if (window && NameOf(window.object) != "Veltrane" && HasState(window.object, ATSPI_STATE_SHOWING))
            return window;
    }
    return AccessibleRef();
}

} // namespace

bool RunningProgram::WaitForMessageBox(std::chrono::seconds limit)
{
    return WaitFor([this] { return static_cast<bool>(FindMessageWindow(pid)); }, limit);
}

bool RunningProgram::IsMessageBoxShown()
{
    return static_cast<bool>(FindMessageWindow(pid));
}

std::optional<ScreenRect> RunningProgram::StatusAreaExtents()
{
    AccessibleRef area = FindByRole(pid, ATSPI_ROLE_TEXT);
    return area ? ExtentsOf(area.object) : std::nullopt;
}

std::optional<ScreenRect> RunningProgram::QuitExtents()
{
    AccessibleRef quit = FindByRole(pid, ATSPI_ROLE_PUSH_BUTTON, "Quit");
    return quit ? ExtentsOf(quit.object) : std::nullopt;
}

std::optional<ScreenRect> RunningProgram::CharacterExtents(int offset)
{
    AccessibleRef area = FindByRole(pid, ATSPI_ROLE_TEXT);
    if (!area)
        return std::nullopt;
    AtspiText* text = atspi_accessible_get_text_iface(area.object);
    if (offset < 0)
        offset += atspi_text_get_character_count(text, nullptr);
    std::optional<ScreenRect> rect;
    if (offset >= 0) {
        AtspiRect* box = atspi_text_get_character_extents(text, offset, ATSPI_COORD_TYPE_SCREEN, nullptr);
        if (box)
            rect = ScreenRect {box->x, box->y, box->width, box->height};
        g_free(box);
    }
    g_object_unref(text);
    return rect;
}

void RunningProgram::ClickQuit()
{
    AccessibleRef quit = FindByRole(pid, ATSPI_ROLE_PUSH_BUTTON, "Quit");
    if (!quit)
        throw std::runtime_error("no Quit button");
    Click(quit.object);
}

void RunningProgram::PressKey(const std::string& key)
{
    const auto area = StatusAreaExtents();
    if (!area)
        throw std::runtime_error("no status area to type into");
    PressKeyAt(*area, key);
}

void RunningProgram::AskToClose()
{
    // Found by xdotool, whose own windowclose would destroy the window
    // instead of asking.
    const std::string search
        = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^Veltrane$'";
    FILE* found = popen(search.c_str(), "r");
    unsigned long window = 0;
    const bool read = found && std::fscanf(found, "%lu", &window) == 1;
    if (found)
        pclose(found);
    if (!read)
        throw std::runtime_error("no window to close");

    SendCloseRequest(window);
}

namespace {

// The button that closes the message box `window`.
AccessibleRef MessageBoxButton(AtspiAccessible* window)
{
    return FindDescendant(window, [](AtspiAccessible* a) {
        const std::string name = NameOf(a);
        return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_PUSH_BUTTON
            && (name == "OK" || name == "Close") && HasState(a, ATSPI_STATE_SHOWING);
    });
}

} // namespace

void RunningProgram::DismissMessageBox()
{
    AccessibleRef window = FindMessageWindow(pid);
    if (!window)
        throw std::runtime_error("no message box");
    AccessibleRef button = MessageBoxButton(window.object);
    if (!button)
        throw std::runtime_error("no button to close the message box");
    Click(button.object);
}

std::optional<ScreenRect> RunningProgram::MessageBoxExtents()
{
    AccessibleRef window = FindMessageWindow(pid);
    return window ? ExtentsOf(window.object) : std::nullopt;
}

std::optional<ScreenRect> RunningProgram::MessageBoxButtonExtents()
{
    AccessibleRef window = FindMessageWindow(pid);
    AccessibleRef button = window ? MessageBoxButton(window.object) : AccessibleRef();
    return button ? ExtentsOf(button.object) : std::nullopt;
}

bool RunningProgram::ClickInMessageBox(const std::string& name)
{
    AccessibleRef window = FindMessageWindow(pid);
    AccessibleRef control = window
        ? FindDescendant(window.object,
                         [&name](AtspiAccessible* a) {
                             const AtspiRole role = atspi_accessible_get_role(a, nullptr);
                             return (role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_TOGGLE_BUTTON)
                                 && NameOf(a) == name && HasState(a, ATSPI_STATE_SHOWING);
                         })
        : AccessibleRef();
    if (!control)
        return false;
    // An expander's toggle is as wide as the dialog, its arrow and label
    // at one end: it is pressed as a screen reader presses it.
    if (atspi_accessible_get_role(control.object, nullptr) == ATSPI_ROLE_TOGGLE_BUTTON) {
        AtspiAction* action = atspi_accessible_get_action_iface(control.object);
        const bool done = action != nullptr && atspi_action_do_action(action, 0, nullptr);
        if (action != nullptr)
            g_object_unref(action);
        return done;
    }
    Click(control.object);
    return true;
}

std::vector<ScreenRect> RunningProgram::MessageBoxButtonsExtents()
{
    std::vector<ScreenRect> buttons;
    AccessibleRef window = FindMessageWindow(pid);
    if (!window)
        return buttons;
    FindDescendant(window.object, [&buttons](AtspiAccessible* a) {
        const AtspiRole role = atspi_accessible_get_role(a, nullptr);
        if ((role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_TOGGLE_BUTTON)
            && HasState(a, ATSPI_STATE_SHOWING)) {
            if (const auto rect = ExtentsOf(a))
                buttons.push_back(*rect);
        }
        return false;
    });
    return buttons;
}

// The list is the one scrolled window of the box.
std::optional<ScreenRect> RunningProgram::MessageBoxListExtents()
{
    AccessibleRef window = FindMessageWindow(pid);
    AccessibleRef list = window
        ? FindDescendant(window.object,
                         [](AtspiAccessible* a) {
                             return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_SCROLL_PANE;
                         })
        : AccessibleRef();
    return list ? ExtentsOf(list.object) : std::nullopt;
}

std::optional<int> RunningProgram::WaitForExit(std::chrono::seconds limit)
{
    const bool ended = WaitFor([this] { return HasExited(); }, limit);
    if (!ended)
        return std::nullopt;
    if (WIFEXITED(exitStatus))
        return WEXITSTATUS(exitStatus);
    return 128 + WTERMSIG(exitStatus);
}
