/* The same work as veltrane, done with raw Win32 calls and no window: the
 * yardstick for the Windows build's speed, and for what its status must
 * say. Walks each folder named on the command line as the program does,
 * sub-folders first, then the folder's own files, in listing order;
 * converts every file whose name ends in .syx (any case) and prints one
 * line per file to stdout, in UTF-8. */
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

static const unsigned char OldHeader[4] = {0xF0, 0x00, 0x00, 0x7D};
static const unsigned char NewHeader[4] = {0xF0, 0x00, 0x01, 0x74};

static const char* Convert(const wchar_t* path, const wchar_t* name)
{
    unsigned char header[4];
    DWORD count = 0;
    const char* outcome;
    HANDLE file;
    /* A name that is only the suffix has no extension. */
    if (_wcsicmp(name, L".syx") == 0)
        return ": not a .SYX file";
    file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return ": read error";
    if (!ReadFile(file, header, 4, &count, NULL) || count != 4)
        outcome = ": read error";
    else if (memcmp(header, NewHeader, 4) == 0)
        outcome = ": already in new format";
    else if (memcmp(header, OldHeader, 4) != 0)
        outcome = ": not an Ardeq sysex file";
    else if (SetFilePointer(file, 0, NULL, FILE_BEGIN) != 0 || !WriteFile(file, NewHeader, 4, &count, NULL)
             || count != 4)
        outcome = ": write error";
    else
        outcome = ": successfully changed";
    CloseHandle(file);
    return outcome;
}

static void PrintLine(const wchar_t* name, const char* outcome)
{
    char utf8[4 * MAX_PATH];
    int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, NULL, NULL);
    if (size > 0)
        printf("%s%s\n", utf8, outcome);
}

static int IsDotOrDotDot(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

static void Walk(const wchar_t* folder)
{
    size_t length = wcslen(folder);
    wchar_t* pattern = malloc((length + 3) * sizeof(wchar_t));
    wchar_t* path = malloc((length + MAX_PATH + 2) * sizeof(wchar_t));
    WIN32_FIND_DATAW entry;
    HANDLE listing;
    int pass;
    swprintf(pattern, length + 3, L"%ls\\*", folder);
    /* Pass 0 takes the sub-folders, pass 1 the files. */
    for (pass = 0; pass < 2; ++pass) {
        listing = FindFirstFileW(pattern, &entry);
        if (listing == INVALID_HANDLE_VALUE)
            break;
        do {
            int isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (IsDotOrDotDot(entry.cFileName) || isFolder != (pass == 0))
                continue;
            swprintf(path, length + MAX_PATH + 2, L"%ls\\%ls", folder, entry.cFileName);
            if (isFolder)
                Walk(path);
            else if (_wcsicmp(path + wcslen(path) - 4, L".syx") == 0)
                PrintLine(entry.cFileName, Convert(path, entry.cFileName));
        } while (FindNextFileW(listing, &entry));
        FindClose(listing);
    }
    free(pattern);
    free(path);
}

int main(void)
{
    int count = 0;
    int i;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    static char buffer[1 << 16];
    /* Lines end in LF alone, as the program's own lines do. */
    _setmode(_fileno(stdout), _O_BINARY);
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    for (i = 1; i < count; ++i)
        Walk(arguments[i]);
    return 0;
}
