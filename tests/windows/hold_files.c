/* Holds files open without sharing them, as a patch editor or a backup
 * program may, so that opening them fails and the toolkit logs why:
 *
 *   hold_files.exe FILE_OR_FOLDER...
 *
 * A folder stands for every file directly in it. Prints "held N" once every
 * file is open, N of them, then waits until it is ended. Exits with 2 when
 * a file cannot be opened. */

#include <windows.h>

#include <shellapi.h>

#include <stdio.h>
#include <wchar.h>

/* No share mode: every other open of the file fails. */
static int Hold(const wchar_t* path)
{
    return CreateFileW(path, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL) != INVALID_HANDLE_VALUE;
}

/* Holds every file directly in `folder`; returns how many, or -1. */
static int HoldFolder(const wchar_t* folder)
{
    wchar_t pattern[MAX_PATH + 4], path[2 * MAX_PATH];
    WIN32_FIND_DATAW entry;
    HANDLE search;
    int count = 0;
    swprintf(pattern, MAX_PATH + 4, L"%ls\\*", folder);
    search = FindFirstFileW(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return -1;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        swprintf(path, 2 * MAX_PATH, L"%ls\\%ls", folder, entry.cFileName);
        if (!Hold(path)) {
            FindClose(search);
            return -1;
        }
        ++count;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return count;
}

int main(void)
{
    int count = 0, held = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == NULL || count < 2)
        return 2;
    for (int i = 1; i < count; ++i) {
        const DWORD attributes = GetFileAttributesW(arguments[i]);
        const int folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        const int now = folder ? HoldFolder(arguments[i]) : Hold(arguments[i]);
        if (now < 0 || (!folder && now == 0)) {
            fprintf(stderr, "hold_files: cannot hold argument %d (error %lu)\n", i, GetLastError());
            return 2;
        }
        held += now;
    }
    printf("held %d\n", held);
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
