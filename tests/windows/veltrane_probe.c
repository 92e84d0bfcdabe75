/* Watches a run of veltrane.exe from outside, as Windows and its user see
 * it, for the Wine checks and the benchmark.
 *
 *   veltrane_probe.exe [--rows] TEXT_FILE PROGRAM [ARGUMENT...]
 *     Starts PROGRAM. While it works, sends its window titled "Veltrane"
 *     WM_NULL every 100 ms and records the slowest answer. Once its Quit
 *     button is enabled, writes the whole status text to TEXT_FILE in
 *     UTF-8, clicks Quit and waits for the program to end. With --rows it
 *     also writes the rows that the status area wraps the text into,
 *     one a line, to TEXT_FILE.rows: for a short text only, since the
 *     control finds each row by walking from the first.
 *   veltrane_probe.exe --wait OUTPUT_FILE PROGRAM [ARGUMENT...]
 *     Starts PROGRAM with its standard output in OUTPUT_FILE and waits for
 *     it to end.
 *
 * Prints what it measured as NAME=VALUE lines: seconds (from the start
 * until Quit is enabled, or until the end), probes, slowest_answer_ms,
 * unanswered, peak_memory_kib and exit_code; for a watched run also
 * last_line_top and status_height, where the status area shows the top of
 * its last line and how high its client area is, in pixels, once Quit is
 * enabled. Exits with 0 when it could watch the whole run, whatever it
 * measured. */

/* First: the other Windows headers use its types. */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <psapi.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#define PROBE_INTERVAL_MS 100
/* Windows itself calls a window hung after 5 s without an answer. */
#define ANSWER_LIMIT_MS 5000
#define RUN_LIMIT_MS (30 * 60 * 1000)

static LARGE_INTEGER frequency;

static double MillisecondsSince(LARGE_INTEGER start)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)(now.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

static int Fail(const char* what)
{
    fprintf(stderr, "veltrane_probe: %s (error %lu)\n", what, GetLastError());
    return 2;
}

/* Appends one argument to a command line, quoted so that the C runtime's
 * splitting gives it back unchanged. */
static void AppendQuoted(wchar_t* line, const wchar_t* argument)
{
    const wchar_t* c;
    size_t backslashes = 0;
    wchar_t* out = line + wcslen(line);
    if (*line)
        *out++ = L' ';
    *out++ = L'"';
    for (c = argument; *c; ++c) {
        if (*c == L'\\') {
            ++backslashes;
        } else {
            /* Backslashes before a quote are doubled, and the quote escaped. */
            if (*c == L'"') {
                for (; backslashes; --backslashes)
                    *out++ = L'\\';
                *out++ = L'\\';
            }
            backslashes = 0;
        }
        *out++ = *c;
    }
    /* So are those before the closing quote. */
    for (; backslashes; --backslashes)
        *out++ = L'\\';
    *out++ = L'"';
    *out = 0;
}

static wchar_t* CommandLineOf(wchar_t** arguments, int count)
{
    size_t size = 1;
    int i;
    wchar_t* line;
    for (i = 0; i < count; ++i)
        size += 2 * wcslen(arguments[i]) + 4;
    line = calloc(size, sizeof(wchar_t));
    for (i = 0; i < count; ++i)
        AppendQuoted(line, arguments[i]);
    return line;
}

struct WindowSearch
{
    DWORD processId;
    HWND found;
};

static BOOL CALLBACK MatchDialog(HWND window, LPARAM data)
{
    struct WindowSearch* search = (struct WindowSearch*)data;
    DWORD owner = 0;
    wchar_t title[32];
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && GetWindowTextW(window, title, 32) > 0
        && wcscmp(title, L"Veltrane") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

static HWND FindDialog(DWORD processId)
{
    struct WindowSearch search = {processId, NULL};
    EnumWindows(MatchDialog, (LPARAM)&search);
    return search.found;
}

static HWND FindChild(HWND dialog, const wchar_t* className, const wchar_t* text)
{
    return FindWindowExW(dialog, NULL, className, text);
}

static size_t PeakMemoryKiB(HANDLE process, size_t known)
{
    PROCESS_MEMORY_COUNTERS counters;
    if (GetProcessMemoryInfo(process, &counters, sizeof counters)
        && counters.PeakWorkingSetSize / 1024 > known)
        return counters.PeakWorkingSetSize / 1024;
    return known;
}

static int WriteUtf8(const wchar_t* path, const wchar_t* text, int length)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, NULL, 0, NULL, NULL);
    char* bytes = malloc(size > 0 ? (size_t)size : 1);
    DWORD written = 0;
    HANDLE file;
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes, size, NULL, NULL);
    file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    WriteFile(file, bytes, (DWORD)size, &written, NULL);
    CloseHandle(file);
    free(bytes);
    return written == (DWORD)size;
}

/* The status text, read as a screen reader or another program would. */
static int SaveStatusText(HWND status, const wchar_t* path)
{
    DWORD_PTR length = 0;
    DWORD_PTR copied = 0;
    wchar_t* text;
    if (!SendMessageTimeoutW(status, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 60000, &length))
        return 0;
    text = calloc(length + 1, sizeof(wchar_t));
    if (!SendMessageTimeoutW(status, WM_GETTEXT, length + 1, (LPARAM)text, SMTO_NORMAL, 60000, &copied))
        return 0;
    if (!WriteUtf8(path, text, (int)copied))
        return 0;
    free(text);
    return 1;
}

/* Each row of the status area, as the control wrapped the text. */
static int SaveStatusRows(HWND status, const wchar_t* textPath)
{
    wchar_t rowsPath[MAX_PATH + 8];
    DWORD_PTR length = 0, rows = 0;
    wchar_t *text, *out, *end;
    DWORD_PTR row;
    swprintf(rowsPath, MAX_PATH + 8, L"%ls.rows", textPath);
    if (!SendMessageTimeoutW(status, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 60000, &length)
        || !SendMessageTimeoutW(status, EM_GETLINECOUNT, 0, 0, SMTO_NORMAL, 60000, &rows))
        return 0;
    text = calloc(length + 1, sizeof(wchar_t));
    out = end = calloc(length + rows + 1, sizeof(wchar_t));
    SendMessageTimeoutW(status, WM_GETTEXT, length + 1, (LPARAM)text, SMTO_NORMAL, 60000, &length);
    for (row = 0; row < rows; ++row) {
        DWORD_PTR start = 0, size = 0;
        SendMessageTimeoutW(status, EM_LINEINDEX, row, 0, SMTO_NORMAL, 60000, &start);
        SendMessageTimeoutW(status, EM_LINELENGTH, start, 0, SMTO_NORMAL, 60000, &size);
        if (start + size > length)
            return 0;
        wmemcpy(end, text + start, size);
        end += size;
        *end++ = L'\n';
    }
    if (!WriteUtf8(rowsPath, out, (int)(end - out)))
        return 0;
    free(text);
    free(out);
    return 1;
}

/* Where the status area shows its last line, as the user sees it. */
static void ReportStatusView(HWND status)
{
    DWORD_PTR length = 0, position = 0;
    RECT client;
    SendMessageTimeoutW(status, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 60000, &length);
    /* The text ends with a line break: its last character is before it. */
    SendMessageTimeoutW(status, EM_POSFROMCHAR, length > 2 ? length - 3 : 0, 0, SMTO_NORMAL, 60000,
                        &position);
    GetClientRect(status, &client);
    printf("last_line_top=%d\nstatus_height=%ld\n", (int)(short)HIWORD(position), (long)client.bottom);
}

static void Report(double seconds, int probes, double slowest, double slowestAt, int unanswered,
                   size_t peakKiB, DWORD exitCode)
{
    printf("seconds=%.3f\nprobes=%d\nslowest_answer_ms=%.1f\nslowest_answer_at=%.3f\nunanswered=%d\n"
           "peak_memory_kib=%lu\nexit_code=%ld\n",
           seconds / 1000.0, probes, slowest, slowestAt / 1000.0, unanswered, (unsigned long)peakKiB,
           (long)(LONG)exitCode);
}

static int WaitForEnd(PROCESS_INFORMATION* program, LARGE_INTEGER start)
{
    size_t peakKiB = 0;
    DWORD exitCode = 0;
    double elapsed;
    while (WaitForSingleObject(program->hProcess, 10) == WAIT_TIMEOUT)
        peakKiB = PeakMemoryKiB(program->hProcess, peakKiB);
    elapsed = MillisecondsSince(start);
    peakKiB = PeakMemoryKiB(program->hProcess, peakKiB);
    GetExitCodeProcess(program->hProcess, &exitCode);
    Report(elapsed, 0, 0.0, 0.0, 0, peakKiB, exitCode);
    return 0;
}

static int WatchDialog(PROCESS_INFORMATION* program, LARGE_INTEGER start, const wchar_t* textPath,
                       int withRows)
{
    HWND dialog = NULL, quit = NULL, status = NULL;
    double nextProbe = 0.0, slowest = 0.0, slowestAt = 0.0, doneAt;
    int probes = 0, unanswered = 0;
    size_t peakKiB = 0;
    DWORD exitCode = 0;
    DWORD_PTR result;

    for (;;) {
        if (WaitForSingleObject(program->hProcess, 0) != WAIT_TIMEOUT)
            return Fail("the program ended before its Quit button was enabled");
        if (MillisecondsSince(start) > RUN_LIMIT_MS) {
            TerminateProcess(program->hProcess, 1);
            return Fail("the program did not finish its work in time");
        }
        if (!dialog) {
            dialog = FindDialog(program->dwProcessId);
            if (dialog) {
                quit = FindChild(dialog, L"Button", L"Quit");
                status = FindChild(dialog, L"Edit", NULL);
                if (!quit || !status)
                    return Fail("the window has no Quit button or no status area");
            }
        }
        if (dialog) {
            if (IsWindowEnabled(quit))
                break;
            if (MillisecondsSince(start) >= nextProbe) {
                LARGE_INTEGER sent;
                double answer;
                QueryPerformanceCounter(&sent);
                if (!SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &result))
                    ++unanswered;
                answer = MillisecondsSince(sent);
                if (answer > slowest) {
                    slowest = answer;
                    slowestAt = MillisecondsSince(start) - answer;
                }
                ++probes;
                nextProbe = MillisecondsSince(start) + PROBE_INTERVAL_MS;
            }
        }
        Sleep(2);
    }
    doneAt = MillisecondsSince(start);
    peakKiB = PeakMemoryKiB(program->hProcess, peakKiB);

    /* The status area that the user sees now, wherever it was before. */
    status = FindChild(dialog, L"Edit", NULL);
    if (!status || !IsWindowVisible(status))
        return Fail("the status area is not shown once Quit is enabled");
    if (!SaveStatusText(status, textPath))
        return Fail("could not read the status text");
    if (withRows && !SaveStatusRows(status, textPath))
        return Fail("could not read the status area's rows");
    ReportStatusView(status);
    if (!SendMessageTimeoutW(quit, BM_CLICK, 0, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &result))
        return Fail("Quit did not answer a click");
    if (WaitForSingleObject(program->hProcess, 60000) != WAIT_OBJECT_0)
        return Fail("the program did not end after Quit");
    GetExitCodeProcess(program->hProcess, &exitCode);
    Report(doneAt, probes, slowest, slowestAt, unanswered, peakKiB, exitCode);
    return 0;
}

int main(void)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    int waitOnly = count > 1 && wcscmp(arguments[1], L"--wait") == 0;
    int withRows = count > 1 && wcscmp(arguments[1], L"--rows") == 0;
    int first = waitOnly || withRows ? 2 : 1;
    STARTUPINFOW startup;
    PROCESS_INFORMATION program;
    LARGE_INTEGER start;
    wchar_t* commandLine;
    int result;

    if (count < first + 2) {
        fprintf(stderr, "usage: veltrane_probe [--wait | --rows] FILE PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    /* The caller reads NAME=VALUE lines ending in LF alone. */
    _setmode(_fileno(stdout), _O_BINARY);
    QueryPerformanceFrequency(&frequency);
    commandLine = CommandLineOf(arguments + first + 1, count - first - 1);

    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    if (waitOnly) {
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, NULL, TRUE};
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdOutput = CreateFileW(arguments[first], GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (startup.hStdOutput == INVALID_HANDLE_VALUE)
            return Fail("cannot create the output file");
    }

    QueryPerformanceCounter(&start);
    if (!CreateProcessW(NULL, commandLine, NULL, NULL, waitOnly, 0, NULL, NULL, &startup, &program))
        return Fail("cannot start the program");
    result
        = waitOnly ? WaitForEnd(&program, start) : WatchDialog(&program, start, arguments[first], withRows);
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
    return result;
}
