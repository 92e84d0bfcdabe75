/* The search for a program's window by its title, which the probes and
 * the reader of the log box share. */
#ifndef VELTRANE_TESTS_WINDOWS_TOP_WINDOW_H
#define VELTRANE_TESTS_WINDOWS_TOP_WINDOW_H

#include <windows.h>

#include <wchar.h>

struct TopWindowSearch
{
    DWORD processId; /* 0: any */
    const wchar_t* title;
    HWND found;
};

static BOOL CALLBACK MatchTopWindow(HWND window, LPARAM data)
{
    struct TopWindowSearch* search = (struct TopWindowSearch*)data;
    DWORD owner = 0;
    wchar_t title[64];
    GetWindowThreadProcessId(window, &owner);
    if ((search->processId == 0 || owner == search->processId) && IsWindowVisible(window)
        && GetWindowTextW(window, title, 64) > 0 && wcscmp(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

/* The visible top-level window titled `title` of the process `processId`
 * (0: of any process), or NULL. */
static HWND FindTopWindow(DWORD processId, const wchar_t* title)
{
    struct TopWindowSearch search = {processId, title, NULL};
    EnumWindows(MatchTopWindow, (LPARAM)&search);
    return search.found;
}

#endif
