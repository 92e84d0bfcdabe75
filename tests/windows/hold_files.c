/* Holds files open without sharing them, as a patch editor or a backup
 * program may, so that opening them fails and the toolkit logs why:
 *
 *   hold_files.exe FILE...
 *
 * Prints "held" once every file is open, then waits until it is ended.
 * Exits with 2 when a file cannot be opened. */

#include <windows.h>

#include <shellapi.h>

#include <stdio.h>

int main(void)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == NULL || count < 2)
        return 2;
    for (int i = 1; i < count; ++i) {
        /* No share mode: every other open of the file fails. */
        if (CreateFileW(arguments[i], GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL)
            == INVALID_HANDLE_VALUE) {
            fprintf(stderr, "hold_files: cannot open argument %d (error %lu)\n", i, GetLastError());
            return 2;
        }
    }
    printf("held\n");
    fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
