/* Watches the end of a run of veltrane.exe from inside Wine, for the
 * benchmark of the log (bench/windows-log.sh):
 *
 *   log_probe_win32.exe refused PROGRAM [ARGUMENT...]
 *     Starts PROGRAM and sends its window titled "Veltrane" WM_NULL every
 *     100 ms, as Windows does to tell whether a window still answers, from
 *     the start until its log box (titled "Veltrane Error") has shown and
 *     settled for half a second; reads the program's peak memory; clicks
 *     the box's Copy and counts the entries on the clipboard. Then
 *     closes the box with its OK, clicks Quit once it is enabled and waits
 *     for the end.
 *   log_probe_win32.exe close PROGRAM [ARGUMENT...]
 *     Starts PROGRAM and, once its window shows, asks it to close as its
 *     close box does (WM_SYSCOMMAND SC_CLOSE), and waits for the end; a log
 *     box that it waits on is closed with its OK after 30 s.
 *
 * Prints NAME=VALUE lines, times in ms since 1970 by the system clock,
 * which the program's stamp of its work's end reads too: box_shown_ms and
 * box_held_ms (every entry on the clipboard), the entries copied
 * (box_entries), slowest_answer_ms, how long the click on Copy held
 * the window (copy_ms) and the slowest answer before it
 * (slowest_answer_before_copy_ms), peak_private_kib and
 * peak_working_set_kib for refused; exit_ms, or
 * exit_ms=-1 when the program had not ended, for close. */

#include <windows.h>

#include <psapi.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "top_window.h"

static double NowMs(void)
{
    FILETIME now;
    ULARGE_INTEGER ticks;
    GetSystemTimePreciseAsFileTime(&now);
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    /* 100 ns ticks since 1601. */
    return (double)(ticks.QuadPart - 116444736000000000ULL) / 10000.0;
}

struct ChildSearch
{
    const wchar_t* className;
    const wchar_t* text; /* NULL: any */
    HWND found;
};

static BOOL CALLBACK MatchChild(HWND child, LPARAM data)
{
    struct ChildSearch* search = (struct ChildSearch*)data;
    wchar_t className[16];
    wchar_t text[16];
    if (GetClassNameW(child, className, 16) == 0 || _wcsicmp(className, search->className) != 0)
        return TRUE;
    if (search->text != NULL) {
        /* A label's mnemonic mark is no part of what it reads. */
        wchar_t* out = text;
        const wchar_t* in;
        if (GetWindowTextW(child, text, 16) == 0)
            return TRUE;
        for (in = text; *in; ++in)
            if (*in != L'&')
                *out++ = *in;
        *out = 0;
        if (wcscmp(text, search->text) != 0)
            return TRUE;
    }
    search->found = child;
    return FALSE;
}

static HWND FindChildOf(HWND window, const wchar_t* className, const wchar_t* text)
{
    struct ChildSearch search = {className, text, NULL};
    EnumChildWindows(window, MatchChild, (LPARAM)&search);
    return search.found;
}

static int Fail(const char* what)
{
    fprintf(stderr, "log_probe_win32: %s (error %lu)\n", what, GetLastError());
    return 2;
}

/* The lines of the clipboard's text, CR LF each; -1 where it holds no
 * text. */
static long ClipboardLines(void)
{
    long lines = -1;
    int tries;
    for (tries = 0; tries < 100 && !OpenClipboard(NULL); ++tries)
        Sleep(20);
    if (tries == 100)
        return -1;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* text = data ? GlobalLock(data) : NULL;
    if (text) {
        lines = 0;
        for (const wchar_t* at = text; *at; ++at)
            if (at[0] == L'\r' && at[1] == L'\n')
                ++lines;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return lines;
}

static int WatchRefused(PROCESS_INFORMATION* program)
{
    double slowest = 0.0;
    double shownAt = -1.0;
    double lastAsk = 0.0;
    DWORD_PTR answer;
    HWND dialog = NULL;
    HWND box = NULL;
    HWND ok;
    HWND copy;
    HWND quit;
    PROCESS_MEMORY_COUNTERS counters;
    const double limit = NowMs() + 30.0 * 60.0 * 1000.0;

    /* Until the box has shown and had half a second to settle. */
    while (NowMs() < limit && (shownAt < 0 || NowMs() - shownAt < 500.0)) {
        if (WaitForSingleObject(program->hProcess, 0) == WAIT_OBJECT_0)
            return Fail("the program ended before its log box showed");
        if (!dialog)
            dialog = FindTopWindow(program->dwProcessId, L"Veltrane");
        if (dialog && NowMs() - lastAsk >= 100.0) {
            const double asked = NowMs();
            lastAsk = asked;
            if (!SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer))
                slowest = 10000.0;
            else if (NowMs() - asked > slowest)
                slowest = NowMs() - asked;
        }
        if (!box && (box = FindTopWindow(program->dwProcessId, L"Veltrane Error")) != NULL)
            shownAt = NowMs();
        Sleep(5);
    }
    if (!box)
        return Fail("no log box came");
    /* Peak memory before the copy, which makes the clipboard's own. */
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(program->hProcess, &counters, sizeof counters))
        return Fail("cannot read the program's memory");
    /* Copy, clicked as a user clicks it: the window answers nothing else
     * until it has copied, which counts as an answer that long. */
    copy = FindChildOf(box, L"Button", L"Copy");
    const double clicked = NowMs();
    if (!copy || !SendMessageTimeoutW(copy, BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &answer))
        return Fail("the log box's Copy did not answer a click");
    const double copyMs = NowMs() - clicked;
    const double slowestBefore = slowest;
    if (copyMs > slowest)
        slowest = copyMs;
    const long entries = ClipboardLines();
    const double heldAt = NowMs();
    printf("box_shown_ms=%.0f\nbox_held_ms=%.0f\nbox_entries=%ld\nslowest_answer_ms=%.0f\ncopy_ms=%.0f\n"
           "slowest_answer_before_copy_ms=%.0f\n",
           shownAt, heldAt, entries, slowest, copyMs, slowestBefore);
    printf("peak_private_kib=%lu\npeak_working_set_kib=%lu\n",
           (unsigned long)(counters.PeakPagefileUsage / 1024),
           (unsigned long)(counters.PeakWorkingSetSize / 1024));
    ok = FindChildOf(box, L"Button", L"OK");
    if (!ok || !SendMessageTimeoutW(ok, BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &answer))
        return Fail("the log box's OK did not answer a click");
    quit = dialog ? FindChildOf(dialog, L"Button", L"Quit") : NULL;
    while (quit && !IsWindowEnabled(quit) && NowMs() < limit)
        Sleep(20);
    if (!quit || !SendMessageTimeoutW(quit, BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &answer))
        return Fail("Quit did not answer a click");
    if (WaitForSingleObject(program->hProcess, 60000) != WAIT_OBJECT_0)
        return Fail("the program did not end after Quit");
    return 0;
}

static int WatchClose(PROCESS_INFORMATION* program)
{
    HWND dialog = NULL;
    double boxAt = -1.0;
    const double limit = NowMs() + 60000.0;
    while (!(dialog = FindTopWindow(program->dwProcessId, L"Veltrane")) && NowMs() < limit) {
        if (WaitForSingleObject(program->hProcess, 0) == WAIT_OBJECT_0)
            return Fail("the program ended before its window showed");
        Sleep(5);
    }
    if (!dialog)
        return Fail("the program's window did not show");
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    /* The work may take minutes; a log box that the program waits on is
     * given 30 s, then closed with its OK. */
    while (WaitForSingleObject(program->hProcess, 20) != WAIT_OBJECT_0) {
        HWND box = FindTopWindow(program->dwProcessId, L"Veltrane Error");
        if (box && boxAt < 0.0)
            boxAt = NowMs();
        if (box && NowMs() - boxAt > 30000.0) {
            HWND ok = FindChildOf(box, L"Button", L"OK");
            DWORD_PTR answer;
            printf("exit_ms=-1\n");
            if (ok)
                SendMessageTimeoutW(ok, BM_CLICK, 0, 0, SMTO_NORMAL, 10000, &answer);
            WaitForSingleObject(program->hProcess, 60000);
            return 0;
        }
    }
    printf("exit_ms=%.0f\n", NowMs());
    return 0;
}

int main(void)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    STARTUPINFOW startup;
    PROCESS_INFORMATION program;
    wchar_t* line;
    size_t size = 1;
    int i;
    int result;

    if (count < 3 || (wcscmp(arguments[1], L"refused") != 0 && wcscmp(arguments[1], L"close") != 0)) {
        fprintf(stderr, "usage: log_probe_win32 refused|close PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    /* The arguments are plain paths without quotes or backslashes at their
     * ends, as the benchmark gives them. */
    for (i = 2; i < count; ++i)
        size += wcslen(arguments[i]) + 3;
    line = calloc(size, sizeof(wchar_t));
    for (i = 2; i < count; ++i) {
        wcscat(line, L"\"");
        wcscat(line, arguments[i]);
        wcscat(line, i + 1 < count ? L"\" " : L"\"");
    }
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &program))
        return Fail("cannot start the program");
    result = wcscmp(arguments[1], L"close") == 0 ? WatchClose(&program) : WatchRefused(&program);
    fflush(stdout);
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
    return result;
}
