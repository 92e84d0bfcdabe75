/* Reads what a user sees of the program while the toolkit's log box is up,
 * and where the keyboard is once it has gone:
 *
 *   read_log_box.exe OUT_FILE
 *   read_log_box.exe --focus OUT_FILE
 *
 * Finds the shown box titled "Veltrane Error" and the window titled
 * "Veltrane" of the same process, and writes to OUT_FILE, in UTF-8, three
 * lines, then the box's whole text:
 *   quit_enabled=0|1                  the window's Quit button
 *   box=X,Y,W,H button=X,Y,W,H        the box and its button on the screen
 *   screen=W,H
 * With --focus it needs no box, and writes one line for the window titled
 * "Veltrane": focus=quit when its Quit button has the keyboard,
 * focus=CLASS when another of its controls has it, else focus=none.
 * Exits with 2 when a window or a button is not found. */

#include <windows.h>

#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "top_window.h"

struct TextSearch
{
    const wchar_t* className;
    HWND found;
};

static BOOL CALLBACK MatchText(HWND child, LPARAM data)
{
    struct TextSearch* search = (struct TextSearch*)data;
    wchar_t className[16];

    if (GetClassNameW(child, className, 16) > 0 && _wcsicmp(className, search->className) == 0
        && SendMessageW(child, WM_GETTEXTLENGTH, 0, 0) > 0) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

/* The box's text: the edit control of a dialog that lists the entries, or
 * a message box's one static control with text (the other holds the
 * icon). */
static HWND BoxText(HWND box)
{
    struct TextSearch search = {L"Edit", NULL};
    EnumChildWindows(box, MatchText, (LPARAM)&search);
    if (!search.found) {
        search.className = L"Static";
        EnumChildWindows(box, MatchText, (LPARAM)&search);
    }
    return search.found;
}

static int Fail(const char* what)
{
    fprintf(stderr, "read_log_box: %s\n", what);
    return 2;
}

/* The focus of another process's thread is its own to know; the thread's
 * input state tells it. */
static int WriteFocus(const wchar_t* file)
{
    HWND dialog = FindTopWindow(0, L"Veltrane");
    if (!dialog)
        return Fail("no window titled Veltrane is shown");
    HWND quit = FindWindowExW(dialog, NULL, L"Button", L"Quit");
    GUITHREADINFO input = {.cbSize = sizeof input};
    const HWND focus
        = GetGUIThreadInfo(GetWindowThreadProcessId(dialog, NULL), &input) ? input.hwndFocus : NULL;
    char focused[64] = "none";
    if (quit && focus == quit)
        snprintf(focused, sizeof focused, "quit");
    else if (focus && IsChild(dialog, focus) && GetClassNameA(focus, focused, sizeof focused) == 0)
        snprintf(focused, sizeof focused, "unnamed");
    FILE* out = _wfopen(file, L"wb");
    if (!out)
        return Fail("cannot open OUT_FILE");
    const int written = fprintf(out, "focus=%s\n", focused);
    if (fclose(out) != 0 || written <= 0)
        return Fail("cannot write OUT_FILE");
    return 0;
}

int main(void)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments != NULL && count == 3 && wcscmp(arguments[1], L"--focus") == 0)
        return WriteFocus(arguments[2]);
    if (arguments == NULL || count != 2)
        return Fail("usage: read_log_box.exe [--focus] OUT_FILE");
    HWND box = FindTopWindow(0, L"Veltrane Error");
    if (!box)
        return Fail("no log box is shown");
    DWORD processId = 0;
    GetWindowThreadProcessId(box, &processId);
    HWND dialog = FindTopWindow(processId, L"Veltrane");
    HWND quit = dialog ? FindWindowExW(dialog, NULL, L"Button", L"Quit") : NULL;
    if (!quit)
        return Fail("the box's program has no window with a Quit button");
    HWND textControl = BoxText(box);
    if (!textControl)
        return Fail("the box shows no text");
    HWND button = FindWindowExW(box, NULL, L"Button", NULL);
    RECT boxRect, buttonRect;
    if (!button || !GetWindowRect(box, &boxRect) || !GetWindowRect(button, &buttonRect))
        return Fail("the box has no button");

    /* WM_GETTEXT, which another process's edit control answers with all
     * of its text, as a screen reader reads it. */
    const LRESULT length = SendMessageW(textControl, WM_GETTEXTLENGTH, 0, 0);
    wchar_t* text = calloc((size_t)length + 1, sizeof(wchar_t));
    const int read = (int)SendMessageW(textControl, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, read, NULL, 0, NULL, NULL);
    char* utf8 = malloc((size_t)bytes + 1);
    WideCharToMultiByte(CP_UTF8, 0, text, read, utf8, bytes, NULL, NULL);

    FILE* out = _wfopen(arguments[1], L"wb");
    if (!out)
        return Fail("cannot open OUT_FILE");
    const int written = fprintf(
        out, "quit_enabled=%d\nbox=%ld,%ld,%ld,%ld button=%ld,%ld,%ld,%ld\nscreen=%d,%d\n",
        IsWindowEnabled(quit) ? 1 : 0, boxRect.left, boxRect.top, boxRect.right - boxRect.left,
        boxRect.bottom - boxRect.top, buttonRect.left, buttonRect.top, buttonRect.right - buttonRect.left,
        buttonRect.bottom - buttonRect.top, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const size_t body = fwrite(utf8, 1, (size_t)bytes, out);
    if (fclose(out) != 0 || written <= 0 || body != (size_t)bytes)
        return Fail("cannot write OUT_FILE");
    return 0;
}
