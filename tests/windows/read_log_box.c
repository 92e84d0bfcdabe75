/* Reads what a user sees of the program while the toolkit's log box is up,
 * and where the keyboard is once it has gone:
 *
 *   read_log_box.exe OUT_FILE
 *   read_log_box.exe --focus OUT_FILE
 *   read_log_box.exe --clipboard OUT_FILE
 *   read_log_box.exe --list OUT_FILE
 *
 * Finds the shown box titled "Veltrane Error" and the window titled
 * "Veltrane" of the same process, and writes to OUT_FILE, in UTF-8, three
 * lines, then the box's whole text (its entries as its Copy copies them,
 * or a message box's text):
 *   quit_enabled=0|1                  the window's Quit button
 *   box=X,Y,W,H button=X,Y,W,H        the box and its button on the screen
 *   screen=W,H
 * With --focus it needs no box, and writes one line for the window titled
 * "Veltrane": focus=quit when its Quit button has the keyboard,
 * focus=CLASS when another of its controls has it, else focus=none.
 * With --clipboard it writes what the clipboard holds as text, in UTF-8,
 * and nothing else; with --list one line, list=X,Y,W,H, where the rows
 * of the shown box's list are on the screen (its scrollbars aside).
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

/* A message box's one static control with text (the other holds the
 * icon). */
static HWND StaticText(HWND box)
{
    struct TextSearch search = {L"Static", NULL};
    EnumChildWindows(box, MatchText, (LPARAM)&search);
    return search.found;
}

/* The box's Copy button: its label, mnemonic mark aside, reads Copy. */
static BOOL CALLBACK MatchCopy(HWND child, LPARAM data)
{
    wchar_t className[16], label[16], bare[16];
    int length = 0;
    if (GetClassNameW(child, className, 16) == 0 || _wcsicmp(className, L"Button") != 0
        || GetWindowTextW(child, label, 16) == 0)
        return TRUE;
    for (const wchar_t* at = label; *at; ++at)
        if (*at != L'&')
            bare[length++] = *at;
    bare[length] = 0;
    if (wcscmp(bare, L"Copy") != 0)
        return TRUE;
    *(HWND*)data = child;
    return FALSE;
}

/* The box's list: its one child that is no button. */
static BOOL CALLBACK MatchList(HWND child, LPARAM data)
{
    wchar_t className[16];
    if (GetClassNameW(child, className, 16) == 0 || _wcsicmp(className, L"Button") == 0)
        return TRUE;
    *(HWND*)data = child;
    return FALSE;
}

/* The text on the clipboard, which the caller frees; NULL where it holds
 * none. */
static wchar_t* ClipboardText(void)
{
    wchar_t* copy = NULL;
    int tries;
    for (tries = 0; tries < 100 && !OpenClipboard(NULL); ++tries)
        Sleep(20);
    if (tries == 100)
        return NULL;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* text = data ? GlobalLock(data) : NULL;
    if (text) {
        copy = _wcsdup(text);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return copy;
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

/* The text of `text`, in UTF-8, written to `file`, after `head` (may be
 * empty). */
static int WriteUtf8(const wchar_t* file, const char* head, const wchar_t* text)
{
    const int read = (int)wcslen(text);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, read, NULL, 0, NULL, NULL);
    char* utf8 = malloc((size_t)bytes + 1);
    WideCharToMultiByte(CP_UTF8, 0, text, read, utf8, bytes, NULL, NULL);
    FILE* out = _wfopen(file, L"wb");
    if (!out)
        return Fail("cannot open OUT_FILE");
    const int written = fprintf(out, "%s", head);
    const size_t body = fwrite(utf8, 1, (size_t)bytes, out);
    if (fclose(out) != 0 || written < 0 || body != (size_t)bytes)
        return Fail("cannot write OUT_FILE");
    return 0;
}

int main(void)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments != NULL && count == 3 && wcscmp(arguments[1], L"--focus") == 0)
        return WriteFocus(arguments[2]);
    if (arguments != NULL && count == 3 && wcscmp(arguments[1], L"--clipboard") == 0) {
        wchar_t* text = ClipboardText();
        return text ? WriteUtf8(arguments[2], "", text) : Fail("the clipboard holds no text");
    }
    if (arguments != NULL && count == 3 && wcscmp(arguments[1], L"--list") == 0) {
        HWND shown = FindTopWindow(0, L"Veltrane Error");
        HWND list = NULL;
        RECT place;
        if (shown)
            EnumChildWindows(shown, MatchList, (LPARAM)&list);
        POINT origin = {0, 0};
        if (!list || !GetClientRect(list, &place) || !ClientToScreen(list, &origin))
            return Fail("no log box with a list is shown");
        char line[64];
        snprintf(line, sizeof line, "list=%ld,%ld,%ld,%ld\n", origin.x, origin.y, place.right, place.bottom);
        return WriteUtf8(arguments[2], line, L"");
    }
    if (arguments == NULL || count != 2)
        return Fail("usage: read_log_box.exe [--focus|--clipboard|--list] OUT_FILE");
    HWND box = FindTopWindow(0, L"Veltrane Error");
    if (!box)
        return Fail("no log box is shown");
    DWORD processId = 0;
    GetWindowThreadProcessId(box, &processId);
    HWND dialog = FindTopWindow(processId, L"Veltrane");
    HWND quit = dialog ? FindWindowExW(dialog, NULL, L"Button", L"Quit") : NULL;
    if (!quit)
        return Fail("the box's program has no window with a Quit button");
    HWND button = FindWindowExW(box, NULL, L"Button", NULL);
    RECT boxRect, buttonRect;
    if (!button || !GetWindowRect(box, &boxRect) || !GetWindowRect(button, &buttonRect))
        return Fail("the box has no button");

    /* The list's entries as its Copy puts them on the clipboard, pressed
     * as a screen reader presses it: the command the button sends, which
     * leaves the keyboard where it was (a click would move it to Copy, and
     * the Enter that closes the box would press Copy again), or a message
     * box's text, as a screen reader reads it. */
    wchar_t* text = NULL;
    HWND copy = NULL;
    EnumChildWindows(box, MatchCopy, (LPARAM)&copy);
    DWORD_PTR answer;
    if (copy) {
        if (!SendMessageTimeoutW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(copy), BN_CLICKED), (LPARAM)copy,
                                 SMTO_NORMAL, 60000, &answer))
            return Fail("the box's Copy did not answer a click");
        text = ClipboardText();
    } else {
        HWND label = StaticText(box);
        const LRESULT length = label ? SendMessageW(label, WM_GETTEXTLENGTH, 0, 0) : 0;
        text = calloc((size_t)length + 1, sizeof(wchar_t));
        if (label && text)
            SendMessageW(label, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text);
    }
    if (!text || !*text)
        return Fail("the box shows no text");
    char head[256];
    snprintf(head, sizeof head, "quit_enabled=%d\nbox=%ld,%ld,%ld,%ld button=%ld,%ld,%ld,%ld\nscreen=%d,%d\n",
             IsWindowEnabled(quit) ? 1 : 0, boxRect.left, boxRect.top, boxRect.right - boxRect.left,
             boxRect.bottom - boxRect.top, buttonRect.left, buttonRect.top,
             buttonRect.right - buttonRect.left, buttonRect.bottom - buttonRect.top,
             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return WriteUtf8(arguments[1], head, text);
}
