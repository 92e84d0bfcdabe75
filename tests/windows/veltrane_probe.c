/* Watches a run of veltrane.exe from outside, as Windows and its user see
 * it, for the Wine checks and the benchmark.
 *
 *   veltrane_probe.exe [--rows | --places | --tail SAMPLES_FILE | --resize RESULTS_FILE] TEXT_FILE
 *                      PROGRAM [ARGUMENT...]
 *     Starts PROGRAM. While it works, sends its window titled "Veltrane"
 *     WM_NULL every 100 ms and records the slowest answer. Once its Quit
 *     button is enabled, writes the whole status text to TEXT_FILE in
 *     UTF-8, clicks Quit and waits for the program to end. With --rows it
 *     also writes the rows that the status area wraps the text into,
 *     one a line, to TEXT_FILE.rows: for a short text only, since the
 *     control finds each row by walking from the first.
 *     With --places it writes instead, to TEXT_FILE.places, where the
 *     status area draws each character of each line: one line for each
 *     line of the text, of "X,Y" pairs, one for each of its UTF-16 units,
 *     in the text's order: the place of the unit's leading edge in the
 *     area, in pixels (EM_POSFROMCHAR), which tells the order in which
 *     the user reads them. For a short text, as with --rows.
 *     With --tail it also reads, every 200 ms while the program works, the
 *     status text that is showing, in whichever control of the window it
 *     is, and writes each sample to SAMPLES_FILE; it resizes the window
 *     after the 5th sample and again after the 10th (see WriteSample),
 *     and writes there how long each probe with WM_NULL took.
 *     With --resize it resizes and drags the window once the work is
 *     done, and writes what it saw to RESULTS_FILE (see ResizeFinished).
 *     Once Quit is enabled the probe waits until the status control alone
 *     shows the status (the program may show another in its place while
 *     it fills it), probing meanwhile, before it reads the text.
 *   veltrane_probe.exe --wait OUTPUT_FILE PROGRAM [ARGUMENT...]
 *     Starts PROGRAM with its standard output in OUTPUT_FILE and waits for
 *     it to end.
 *
 * Prints what it measured as NAME=VALUE lines: seconds (from the start
 * until Quit is enabled, or until the end), whole_seconds (until the
 * status control alone shows the whole status), probes, slowest_answer_ms,
 * slowest_answer_at (when that probe was sent, in seconds), unanswered,
 * peak_memory_kib and exit_code; for a watched run also, once Quit is
 * enabled, last_line_top, where the status area shows the top of its last
 * line, status_width, status_height and status_row, its client area and
 * the height of one row, and window_width and window_height, the window's
 * client area, all in pixels, extra_lines_to_fill, how many lines the
 * program's tail keeps beyond the rows in view, and from the program's address space
 * (walked every 250 ms while the probe waits, and when Quit is enabled):
 * peak_private_commit_kib, least_largest_free_kib, the smallest that its
 * largest free region fell to, address_space_kib, where its space ends,
 * and address_space_samples. Exits with 0 when it could watch the whole
 * run, whatever it measured. */

/* First: the other Windows headers use its types. */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <psapi.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "FillingLines.h"
#include "top_window.h"

#define PROBE_INTERVAL_MS 100
/* Windows itself calls a window hung after 5 s without an answer. */
#define ANSWER_LIMIT_MS 5000
#define RUN_LIMIT_MS (30 * 60 * 1000)
#define SAMPLE_INTERVAL_MS 200
#define FIRST_RESIZE_SAMPLE 5
#define SECOND_RESIZE_SAMPLE 10
/* More than a tail of a status area ever holds. */
#define SAMPLE_LIMIT_CHARS (1 << 20)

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

static HWND FindChild(HWND dialog, const wchar_t* className, const wchar_t* text)
{
    return FindWindowExW(dialog, NULL, className, text);
}

/* The window's text controls, at any depth: the one showing, as the user
 * sees it, and one that is not, which may hold the text meanwhile. */
struct StatusAreas
{
    HWND shown;
    int shownCount;
    HWND hidden;
};

static BOOL CALLBACK MatchStatusArea(HWND window, LPARAM data)
{
    struct StatusAreas* areas = (struct StatusAreas*)data;
    wchar_t className[16];
    if (GetClassNameW(window, className, 16) == 0 || _wcsicmp(className, L"Edit") != 0)
        return TRUE;
    if (IsWindowVisible(window)) {
        areas->shown = window;
        ++areas->shownCount;
    } else if (!areas->hidden) {
        areas->hidden = window;
    }
    return TRUE;
}

static struct StatusAreas FindStatusAreas(HWND dialog)
{
    struct StatusAreas areas = {NULL, 0, NULL};
    EnumChildWindows(dialog, MatchStatusArea, (LPARAM)&areas);
    return areas;
}

static size_t PeakMemoryKiB(HANDLE process, size_t known)
{
    PROCESS_MEMORY_COUNTERS counters;
    if (GetProcessMemoryInfo(process, &counters, sizeof counters)
        && counters.PeakWorkingSetSize / 1024 > known)
        return counters.PeakWorkingSetSize / 1024;
    return known;
}

/* The watched program's address space, walked region by region every
 * ADDRESS_SPACE_INTERVAL_MS while the probe waits on it: the most private
 * memory it had committed, and the least that its largest free region
 * fell to, the largest block it could still have been given. */
#define ADDRESS_SPACE_INTERVAL_MS 250
static struct AddressSpace
{
    HANDLE process;
    double next;
    unsigned long long peakCommit, leastLargestFree, size;
    int samples;
} space = {NULL, 0.0, 0, 0, 0, 0};

static void SampleAddressSpace(void)
{
    MEMORY_BASIC_INFORMATION region;
    unsigned long long at = 0, commit = 0, largestFree = 0;
    if (!space.process)
        return;
    while (VirtualQueryEx(space.process, (LPCVOID)(ULONG_PTR)at, &region, sizeof region) == sizeof region) {
        const unsigned long long size = region.RegionSize;
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            commit += size;
        if (region.State == MEM_FREE && size > largestFree)
            largestFree = size;
        at = (unsigned long long)(ULONG_PTR)region.BaseAddress + size;
        if (size == 0 || at > (unsigned long long)(ULONG_PTR)-1)
            break;
    }
    if (at == 0)
        return;
    if (commit > space.peakCommit)
        space.peakCommit = commit;
    if (space.samples == 0 || largestFree < space.leastLargestFree)
        space.leastLargestFree = largestFree;
    space.size = at;
    ++space.samples;
}

static void SampleAddressSpaceWhenDue(LARGE_INTEGER start)
{
    if (MillisecondsSince(start) < space.next)
        return;
    SampleAddressSpace();
    space.next = MillisecondsSince(start) + ADDRESS_SPACE_INTERVAL_MS;
}

static void ReportAddressSpace(void)
{
    printf("peak_private_commit_kib=%llu\nleast_largest_free_kib=%llu\naddress_space_kib=%llu\n"
           "address_space_samples=%d\n",
           space.peakCommit / 1024, space.leastLargestFree / 1024, space.size / 1024, space.samples);
}

static char* Utf8Of(const wchar_t* text, int length, int* size)
{
    char* bytes;
    *size = WideCharToMultiByte(CP_UTF8, 0, text, length, NULL, 0, NULL, NULL);
    bytes = malloc(*size > 0 ? (size_t)*size : 1);
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes, *size, NULL, NULL);
    return bytes;
}

static int WriteUtf8(const wchar_t* path, const wchar_t* text, int length)
{
    int size;
    char* bytes = Utf8Of(text, length, &size);
    DWORD written = 0;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    int whole;
    if (file == INVALID_HANDLE_VALUE) {
        free(bytes);
        return 0;
    }
    whole = WriteFile(file, bytes, (DWORD)size, &written, NULL) && written == (DWORD)size;
    free(bytes);
    return CloseHandle(file) && whole;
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

/* The height of the status area's rows, from the two at the top of its
 * view, whose places are small numbers (EM_POSFROMCHAR gives 16 bits);
 * 0 where it has fewer than two rows below the top one. */
static int RowHeightAtTop(HWND status)
{
    DWORD_PTR top = 0, upper = 0, lower = 0, upperAt = 0, lowerAt = 0;
    if (!SendMessageTimeoutW(status, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_NORMAL, 60000, &top)
        || !SendMessageTimeoutW(status, EM_LINEINDEX, top, 0, SMTO_NORMAL, 60000, &upper)
        || !SendMessageTimeoutW(status, EM_LINEINDEX, top + 1, 0, SMTO_NORMAL, 60000, &lower)
        || lower == (DWORD_PTR)-1 || lower <= upper
        || !SendMessageTimeoutW(status, EM_POSFROMCHAR, upper, 0, SMTO_NORMAL, 60000, &upperAt)
        || !SendMessageTimeoutW(status, EM_POSFROMCHAR, lower, 0, SMTO_NORMAL, 60000, &lowerAt))
        return 0;
    return (short)HIWORD(lowerAt) - (short)HIWORD(upperAt);
}

/* How many rows below the top of the view the status area's last line
 * is, counted in rows: a place in pixels would have only 16 bits, and a
 * line 65,536 px below would read as in view. */
static long LastLineRowsFromTop(HWND status, DWORD_PTR length)
{
    DWORD_PTR top = 0, last = 0;
    SendMessageTimeoutW(status, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_NORMAL, 60000, &top);
    /* The text ends with a line break: its last character is before it. */
    SendMessageTimeoutW(status, EM_LINEFROMCHAR, length > 2 ? length - 3 : 0, 0, SMTO_NORMAL, 60000, &last);
    return (long)last - (long)top;
}

/* The height of a row of the status area, from where its last rows of
 * text start (the text ends with a line break, so the very last row is
 * empty); 0 while it has fewer than two. */
static int RowHeight(HWND status)
{
    DWORD_PTR rows = 0, upper = 0, lower = 0, upperAt = 0, lowerAt = 0;
    if (!SendMessageTimeoutW(status, EM_GETLINECOUNT, 0, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &rows) || rows < 3
        || !SendMessageTimeoutW(status, EM_LINEINDEX, rows - 3, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &upper)
        || !SendMessageTimeoutW(status, EM_LINEINDEX, rows - 2, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &lower)
        || !SendMessageTimeoutW(status, EM_POSFROMCHAR, upper, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &upperAt)
        || !SendMessageTimeoutW(status, EM_POSFROMCHAR, lower, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &lowerAt))
        return 0;
    return (short)HIWORD(lowerAt) - (short)HIWORD(upperAt);
}

/* Where the status area shows its last line, as the user sees it. */
static void ReportStatusView(HWND dialog, HWND status)
{
    DWORD_PTR length = 0;
    RECT client, window;
    long rows;
    SendMessageTimeoutW(status, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 60000, &length);
    rows = LastLineRowsFromTop(status, length);
    GetClientRect(status, &client);
    GetClientRect(dialog, &window);
    printf("last_line_top=%ld\nstatus_width=%ld\nstatus_height=%ld\nstatus_row=%d\nwindow_width=%ld\n"
           "window_height=%ld\nextra_lines_to_fill=%d\n",
           rows * RowHeightAtTop(status), (long)client.right, (long)client.bottom, RowHeight(status),
           (long)window.right, (long)window.bottom, EXTRA_LINES_TO_FILL);
}

struct TailSamples
{
    FILE* out;
    int count;
    double next;
    wchar_t* text;
    int rowHeight;
    int done; /* Quit is enabled */
};

/* Writes what the user sees in the status area now, and changes the
 * window's size after some samples, as a user who drags its border:
 * larger first, then smaller again by half as much. A sample is a line
 *   sample at=MS read=N shown=N hidden=N given=CHARS given_at=MS width=PX
 *          height=PX row=PX window_width=PX window_height=PX done=0|1
 *          bytes=N
 * (one line), followed by the text showing, in UTF-8, and a line break,
 * the text cut at SAMPLE_LIMIT_CHARS: at is when it was taken; read, 0
 * where the program did not answer within 5 s, so that the sample tells
 * nothing of what it shows (the probes' answers tell that); shown, how
 * many text controls are showing; hidden, 1 if one is not showing (0
 * once the control that holds every line shows it itself); given, the
 * length of the text held by the control that is not showing,
 * read after the text shown (or, where there is none, of the text shown):
 * the lines the program has given the window by given_at; width and height,
 * the client area of the control showing, and window_width and
 * window_height that of the window; row, the height of one of its rows
 * (0 when it shows fewer than two); done, 1 for the one sample taken the
 * moment Quit is enabled. A resize is a line
 *   resize at=MS took=MS width=PX height=PX
 * with the window's new outer size and how long the program took to take
 * it. Each probe with WM_NULL while the program works is a line
 *   answer at=MS took=MS answered=0|1
 * with when it was sent and how long the answer took (answered 0: not
 * within 5 s). */
/* Reads the text that the control showing shows, its client area and
 * row, and the length of the text that `holder` holds; 0 where a read was
 * not answered. */
static int ReadSample(struct TailSamples* samples, const struct StatusAreas* areas, HWND holder,
                      DWORD_PTR* copied, DWORD_PTR* given, RECT* area, int* row)
{
    int read = 0;
    *copied = 0;
    *given = 0;
    if (areas->shown) {
        read = SendMessageTimeoutW(areas->shown, WM_GETTEXT, SAMPLE_LIMIT_CHARS + 1, (LPARAM)samples->text,
                                   SMTO_NORMAL, ANSWER_LIMIT_MS, copied)
            != 0;
        GetClientRect(areas->shown, area);
        /* Each message waits for the program's next look at its queue:
         * the row's height, which stays, is asked for until it is known. */
        *row = samples->rowHeight > 0 ? samples->rowHeight : RowHeight(areas->shown);
        samples->rowHeight = *row;
    }
    if (holder)
        read = SendMessageTimeoutW(holder, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, given) != 0
            && read;
    return read;
}

/* Returns 1 where it resized the window after the sample. */
static int WriteSample(struct TailSamples* samples, HWND dialog, const LARGE_INTEGER* start)
{
    double at = MillisecondsSince(*start), givenAt;
    struct StatusAreas areas = FindStatusAreas(dialog);
    HWND holder;
    DWORD_PTR copied = 0, given = 0;
    RECT area = {0, 0, 0, 0}, window;
    int row = 0, size = 0, tries, read = 0;
    char* bytes;
    /* A window that is being drawn anew is not visible for a moment
     * (WM_SETREDRAW clears WS_VISIBLE), while the screen keeps showing it
     * as it was. */
    for (tries = 0; areas.shownCount == 0 && tries < 100; ++tries) {
        Sleep(1);
        areas = FindStatusAreas(dialog);
    }
    /* The program may destroy a control between the search and the reads
     * (a hidden one once the work is done): the search is asked again. */
    for (tries = 0; tries < 3; ++tries) {
        if (tries > 0)
            areas = FindStatusAreas(dialog);
        holder = areas.hidden ? areas.hidden : areas.shown;
        read = ReadSample(samples, &areas, holder, &copied, &given, &area, &row);
        if (read || ((!areas.shown || IsWindow(areas.shown)) && (!holder || IsWindow(holder))))
            break;
    }
    givenAt = MillisecondsSince(*start);
    GetClientRect(dialog, &window);
    bytes = Utf8Of(samples->text, (int)copied, &size);
    fprintf(samples->out,
            "sample at=%.0f read=%d shown=%d hidden=%d given=%lu given_at=%.0f width=%ld height=%ld row=%d "
            "window_width=%ld "
            "window_height=%ld "
            "done=%d bytes=%d\n",
            at, read, areas.shownCount, areas.hidden != NULL, (unsigned long)given, givenAt, (long)area.right,
            (long)area.bottom, row, (long)window.right, (long)window.bottom, samples->done, size);
    fwrite(bytes, 1, (size_t)size, samples->out);
    fputc('\n', samples->out);
    free(bytes);
    ++samples->count;
    if (!samples->done && (samples->count == FIRST_RESIZE_SAMPLE || samples->count == SECOND_RESIZE_SAMPLE)) {
        RECT outer;
        int grow = samples->count == FIRST_RESIZE_SAMPLE ? 2 : -1;
        GetWindowRect(dialog, &outer);
        outer.right += grow * 100;
        outer.bottom += grow * 80;
        at = MillisecondsSince(*start);
        /* Another program's window: the call waits until it has taken
         * the new size. */
        SetWindowPos(dialog, NULL, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        fprintf(samples->out, "resize at=%.0f took=%.0f width=%ld height=%ld\n", at,
                MillisecondsSince(*start) - at, outer.right - outer.left, outer.bottom - outer.top);
        fflush(samples->out);
        return 1;
    }
    fflush(samples->out);
    return 0;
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

/* The answers to WM_NULL, sent every PROBE_INTERVAL_MS while the probe
 * waits on the program. */
struct Answers
{
    double next, slowest, slowestAt;
    int probes, unanswered;
    FILE* out; /* each answer as a line, or NULL */
};

static void ProbeWhenDue(struct Answers* answers, HWND dialog, LARGE_INTEGER start)
{
    LARGE_INTEGER sent;
    DWORD_PTR result;
    double answer;
    int answered;
    if (MillisecondsSince(start) < answers->next)
        return;
    QueryPerformanceCounter(&sent);
    answered = SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &result) != 0;
    if (!answered)
        ++answers->unanswered;
    answer = MillisecondsSince(sent);
    if (answer > answers->slowest) {
        answers->slowest = answer;
        answers->slowestAt = MillisecondsSince(start) - answer;
    }
    if (answers->out)
        fprintf(answers->out, "answer at=%.0f took=%.0f answered=%d\n", MillisecondsSince(start) - answer,
                answer, answered);
    ++answers->probes;
    answers->next = MillisecondsSince(start) + PROBE_INTERVAL_MS;
    SampleAddressSpaceWhenDue(start);
}

/* The status control, once it alone shows the status: the program may put
 * another in its place for a while, and fill it meanwhile. */
static HWND WholeStatusArea(HWND dialog)
{
    struct StatusAreas areas = FindStatusAreas(dialog);
    return areas.shownCount == 1 && !areas.hidden ? areas.shown : NULL;
}

/* Waits, probing, until the status control alone shows the status;
 * returns it, or NULL after RUN_LIMIT_MS. */
static HWND WaitForWholeStatus(HWND dialog, struct Answers* answers, LARGE_INTEGER start)
{
    HWND status;
    const double limit = MillisecondsSince(start) + RUN_LIMIT_MS;
    while (!(status = WholeStatusArea(dialog))) {
        if (MillisecondsSince(start) > limit)
            return NULL;
        ProbeWhenDue(answers, dialog, start);
        Sleep(2);
    }
    return status;
}

/* The whole text of `status`, read as another program would; NULL when it
 * does not answer. */
static wchar_t* StatusText(HWND status, DWORD_PTR* length)
{
    DWORD_PTR copied = 0;
    wchar_t* text;
    if (!SendMessageTimeoutW(status, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 60000, length))
        return NULL;
    text = calloc(*length + 1, sizeof(wchar_t));
    if (!SendMessageTimeoutW(status, WM_GETTEXT, *length + 1, (LPARAM)text, SMTO_NORMAL, 60000, &copied)) {
        free(text);
        return NULL;
    }
    *length = copied;
    return text;
}

/* Whether the status area shows its last line, whole or in part. */
static int EndInView(HWND status, DWORD_PTR length)
{
    RECT client;
    const long rows = LastLineRowsFromTop(status, length);
    const int row = RowHeightAtTop(status);
    GetClientRect(status, &client);
    return rows >= 0 && (row <= 0 ? rows == 0 : rows * row < client.bottom);
}

/* Where the line starts whose row is at the top of the status area. */
static DWORD_PTR TopLineStart(HWND status, const wchar_t* text)
{
    DWORD_PTR row = 0, at = 0;
    SendMessageTimeoutW(status, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_NORMAL, 60000, &row);
    SendMessageTimeoutW(status, EM_LINEINDEX, row, 0, SMTO_NORMAL, 60000, &at);
    while (at > 0 && text[at - 1] != L'\n')
        --at;
    return at;
}

/* The control that stands in for the status area while another fills,
 * or NULL while the status control shows itself. */
static HWND StandInArea(HWND dialog)
{
    struct StatusAreas areas = FindStatusAreas(dialog);
    return areas.hidden && areas.shownCount == 1 ? areas.shown : NULL;
}

/* Where the line starts that holds the character at `at`. */
static DWORD_PTR LineStartAt(const wchar_t* text, DWORD_PTR at)
{
    while (at > 0 && text[at - 1] != L'\n')
        --at;
    return at;
}

/* What the clipboard holds as text; NULL when it holds none. */
static wchar_t* ClipboardText(HWND owner)
{
    wchar_t *copy = NULL, *text;
    HANDLE data;
    if (!OpenClipboard(owner))
        return NULL;
    data = GetClipboardData(CF_UNICODETEXT);
    text = data ? GlobalLock(data) : NULL;
    if (text) {
        copy = _wcsdup(text);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return copy;
}

/* Where the text that `standIn` shows starts in `whole`, as the place of
 * its lines there (each line names its own file, so they are found once);
 * -1 when they are not found. */
static long PlaceOfPart(HWND standIn, const wchar_t* whole)
{
    DWORD_PTR length = 0;
    wchar_t* part = StatusText(standIn, &length);
    const wchar_t* found = part && length > 0 ? wcsstr(whole, part) : NULL;
    const long place = found ? (long)(found - whole) : -1;
    free(part);
    return place;
}

/* Gives the window the outer size `width` x `height` and writes how long
 * the program took to take it: the call returns once it has. */
static void ResizeTo(FILE* out, HWND dialog, int width, int height, const char* kind, int step,
                     LARGE_INTEGER start)
{
    const double at = MillisecondsSince(start);
    SetWindowPos(dialog, NULL, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    fprintf(out, "resize kind=%s step=%d at=%.0f took=%.0f width=%d height=%d\n", kind, step, at,
            MillisecondsSince(start) - at, width, height);
}

/* With --resize, once the work is done: resizes the finished window as a
 * user who wants to read the report, and writes to RESULTS, a line each:
 *   text_length=N lines the status holds, in UTF-16 units
 *   restored_whole=0|1 the status control still alone after a minimise and
 *                      a restore
 *   stand_in copied_whole=0|1 copied_length=N   Select All and Copy in the
 *                      control standing in while another fills
 *   stand_in selection_kept=0|1   a selection made there, once filled
 *   stand_in scrolled_rows=N   the stand-in scrolled in the drag's fill
 *   resize kind=one|drag step=N at=MS took=MS width=PX height=PX
 *   whole after=MS at=MS   until the status control alone shows it again
 *   answer at=MS took=MS answered=0|1   every probe meanwhile
 *   same_text=0|1 end_in_view=0|1 top_line_kept=0|1
 * First one resize, 200 x 160 px larger, with the end of the text in view
 * as the work left it; then, scrolled to a row just over 65,536 px above
 * the last line (as near the middle of a short text), a drag of the border: the system's WM_ENTERSIZEMOVE,
 * ten steps 10 px smaller each, WM_EXITSIZEMOVE. After each, the whole text must come back, the same, the end
 * in view after the first and the same line at the top after the drag. Returns 0 when it could do all that.
 */
static int ResizeFinished(HWND dialog, const wchar_t* resultsPath, struct Answers* answers,
                          LARGE_INTEGER start)
{
    FILE* out = _wfopen(resultsPath, L"wb");
    HWND status;
    wchar_t *before, *after;
    DWORD_PTR length = 0, afterLength = 0, topBefore, rows = 0, result;
    RECT outer;
    int i, endInView, topKept, row;
    DWORD_PTR below, topWanted;
    DWORD selectionStart = 0, selectionEnd = 0;
    HWND standIn;
    double began;
    if (!out)
        return 0;
    answers->out = out;
    status = WaitForWholeStatus(dialog, answers, start);
    before = status ? StatusText(status, &length) : NULL;
    if (!before)
        return 0;
    fprintf(out, "text_length=%lu\n", (unsigned long)length);

    /* A minimise and a restore give the status area the size it had: the
     * same control must show the whole text throughout, at once. */
    ShowWindow(dialog, SW_MINIMIZE);
    SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
    ShowWindow(dialog, SW_RESTORE);
    SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
    fprintf(out, "restored_whole=%d\n", WholeStatusArea(dialog) == status);

    GetWindowRect(dialog, &outer);
    ResizeTo(out, dialog, outer.right - outer.left + 200, outer.bottom - outer.top + 160, "one", 1, start);
    began = MillisecondsSince(start);
    /* While a control fills, a user selects all and copies in the control
     * that stands in, then selects its last line but one: the whole text
     * must be copied, and the selection hold once the filled one shows. */
    standIn = StandInArea(dialog);
    if (standIn) {
        DWORD_PTR shown = 0, lineEnd, lineStart;
        long place;
        wchar_t* copied;
        SendMessageTimeoutW(standIn, EM_SETSEL, 0, -1, SMTO_NORMAL, 60000, &result);
        SendMessageTimeoutW(standIn, WM_COPY, 0, 0, SMTO_NORMAL, 60000, &result);
        copied = ClipboardText(NULL);
        fprintf(out, "stand_in copied_whole=%d copied_length=%lu\n",
                copied && wcslen(copied) == length && wmemcmp(copied, before, length) == 0,
                copied ? (unsigned long)wcslen(copied) : 0ul);
        free(copied);
        place = PlaceOfPart(standIn, before);
        SendMessageTimeoutW(standIn, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 60000, &shown);
        if (place >= 0 && shown > 4) {
            wchar_t* part = StatusText(standIn, &shown);
            /* The last line starts after the line break before its own,
             * and the one before it ends two characters (CR LF) earlier. */
            lineStart = LineStartAt(part, shown - 2);
            lineEnd = lineStart >= 2 ? lineStart - 2 : 0;
            lineStart = LineStartAt(part, lineEnd);
            free(part);
            SendMessageTimeoutW(standIn, EM_SETSEL, lineStart, lineEnd, SMTO_NORMAL, 60000, &result);
            selectionStart = (DWORD)(place + (long)lineStart);
            selectionEnd = (DWORD)(place + (long)lineEnd);
        }
    }
    status = WaitForWholeStatus(dialog, answers, start);
    if (!status)
        return 0;
    fprintf(out, "whole after=%.0f at=%.0f\n", MillisecondsSince(start) - began, began);
    endInView = EndInView(status, length);
    if (standIn) {
        DWORD keptStart = 0, keptEnd = 0;
        SendMessageTimeoutW(status, EM_GETSEL, (WPARAM)&keptStart, (LPARAM)&keptEnd, SMTO_NORMAL, 60000,
                            &result);
        fprintf(out, "stand_in selection_kept=%d\n",
                selectionEnd > selectionStart && keptStart == selectionStart && keptEnd == selectionEnd);
    }

    /* A user reading far from the end, where the last line is just over
     * 65,536 px below the top of the view: a place read in 16 bits would
     * put it in view. */
    SendMessageTimeoutW(status, EM_GETLINECOUNT, 0, 0, SMTO_NORMAL, 60000, &rows);
    row = RowHeightAtTop(status);
    below = row > 0 ? (DWORD_PTR)((65536 + row - 1) / row) : 0;
    SendMessageTimeoutW(status, WM_VSCROLL, SB_TOP, 0, SMTO_NORMAL, 60000, &result);
    SendMessageTimeoutW(status, EM_LINESCROLL, 0, rows > below + 2 ? rows - 2 - below : rows / 2, SMTO_NORMAL,
                        60000, &result);
    fprintf(out, "reading rows_above_end=%ld row=%d\n", LastLineRowsFromTop(status, length), row);
    topBefore = TopLineStart(status, before);
    SendMessageTimeoutW(dialog, WM_ENTERSIZEMOVE, 0, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &result);
    for (i = 1; i <= 10; ++i) {
        GetWindowRect(dialog, &outer);
        ResizeTo(out, dialog, outer.right - outer.left - 10, outer.bottom - outer.top - 10, "drag", i, start);
        answers->next = 0;
        ProbeWhenDue(answers, dialog, start);
    }
    SendMessageTimeoutW(dialog, WM_EXITSIZEMOVE, 0, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &result);
    began = MillisecondsSince(start);
    /* While it fills, the user scrolls the stand-in two rows down: the
     * line then at its top must be at the top of the filled control. */
    topWanted = topBefore;
    standIn = StandInArea(dialog);
    if (standIn) {
        long place = PlaceOfPart(standIn, before);
        DWORD_PTR row = 0, rowStart = 0;
        SendMessageTimeoutW(standIn, EM_LINESCROLL, 0, 2, SMTO_NORMAL, 60000, &result);
        SendMessageTimeoutW(standIn, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_NORMAL, 60000, &row);
        SendMessageTimeoutW(standIn, EM_LINEINDEX, row, 0, SMTO_NORMAL, 60000, &rowStart);
        if (place >= 0) {
            topWanted = (DWORD_PTR)place + rowStart;
            while (topWanted > 0 && before[topWanted - 1] != L'\n')
                --topWanted;
        }
        fprintf(out, "stand_in scrolled_rows=%lu\n", (unsigned long)row);
    }
    status = WaitForWholeStatus(dialog, answers, start);
    if (!status)
        return 0;
    fprintf(out, "whole after=%.0f at=%.0f\n", MillisecondsSince(start) - began, began);
    after = StatusText(status, &afterLength);
    if (!after)
        return 0;
    topKept = TopLineStart(status, after) == topWanted;
    fprintf(out, "same_text=%d end_in_view=%d top_line_kept=%d\n",
            afterLength == length && wmemcmp(before, after, length) == 0, endInView, topKept);
    free(before);
    free(after);
    answers->out = NULL;
    return !ferror(out) && fclose(out) == 0;
}

/* Where the status area draws each character, line by line of the text. */
static int SaveStatusPlaces(HWND status, const wchar_t* textPath)
{
    wchar_t placesPath[MAX_PATH + 8];
    DWORD_PTR length = 0, i;
    wchar_t* text;
    FILE* out;
    int whole;
    swprintf(placesPath, MAX_PATH + 8, L"%ls.places", textPath);
    if (!SendMessageTimeoutW(status, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 60000, &length))
        return 0;
    text = calloc(length + 1, sizeof(wchar_t));
    out = _wfopen(placesPath, L"wb");
    if (!text || !out
        || !SendMessageTimeoutW(status, WM_GETTEXT, length + 1, (LPARAM)text, SMTO_NORMAL, 60000, &length)) {
        free(text);
        if (out)
            fclose(out);
        return 0;
    }
    for (i = 0; i < length; ++i) {
        DWORD_PTR place = 0;
        if (text[i] == L'\r')
            continue;
        if (text[i] == L'\n') {
            fputc('\n', out);
            continue;
        }
        if (!SendMessageTimeoutW(status, EM_POSFROMCHAR, i, 0, SMTO_NORMAL, 60000, &place)) {
            free(text);
            fclose(out);
            return 0;
        }
        /* Both are signed: a place above or left of the view is negative. */
        fprintf(out, "%s%d,%d", i == 0 || text[i - 1] == L'\n' ? "" : " ", (short)LOWORD(place),
                (short)HIWORD(place));
    }
    whole = !ferror(out);
    free(text);
    return fclose(out) == 0 && whole;
}

static int WatchDialog(PROCESS_INFORMATION* program, LARGE_INTEGER start, const wchar_t* textPath,
                       int withRows, int withPlaces, struct TailSamples* samples, const wchar_t* resizePath)
{
    HWND dialog = NULL, quit = NULL, status = NULL;
    struct Answers answers = {0.0, 0.0, 0.0, 0, 0, samples ? samples->out : NULL};
    double doneAt, wholeAt;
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
            dialog = FindTopWindow(program->dwProcessId, L"Veltrane");
            if (dialog) {
                struct StatusAreas areas = FindStatusAreas(dialog);
                quit = FindChild(dialog, L"Button", L"Quit");
                if (!quit || (!areas.shown && !areas.hidden))
                    return Fail("the window has no Quit button or no status area");
            }
        }
        if (dialog) {
            if (IsWindowEnabled(quit))
                break;
            ProbeWhenDue(&answers, dialog, start);
            /* The sample after a resize is taken at once: the area must
             * show what fits its new size before the program's next show
             * of lines. */
            if (samples && MillisecondsSince(start) >= samples->next) {
                const int resized = WriteSample(samples, dialog, &start);
                samples->next = resized ? 0.0 : MillisecondsSince(start) + SAMPLE_INTERVAL_MS;
            }
        }
        Sleep(2);
    }
    doneAt = MillisecondsSince(start);
    peakKiB = PeakMemoryKiB(program->hProcess, peakKiB);
    SampleAddressSpace();
    /* What shows the moment the work is done: a stand-in still up must
     * show the last lines. */
    if (samples) {
        samples->done = 1;
        WriteSample(samples, dialog, &start);
    }

    /* The status area that the user sees now, wherever it was before: the
     * program may still be filling it, answering meanwhile. */
    status = WaitForWholeStatus(dialog, &answers, start);
    if (!status)
        return Fail("no one status area showed the whole status once Quit was enabled");
    wholeAt = MillisecondsSince(start);
    SampleAddressSpace();
    if (resizePath) {
        if (!ResizeFinished(dialog, resizePath, &answers, start))
            return Fail("could not resize the finished window and read its status");
        status = WholeStatusArea(dialog);
        if (!status)
            return Fail("no one status area once resized");
    }
    if (!SaveStatusText(status, textPath))
        return Fail("could not read the status text");
    if (withRows && !SaveStatusRows(status, textPath))
        return Fail("could not read the status area's rows");
    if (withPlaces && !SaveStatusPlaces(status, textPath))
        return Fail("could not read where the status area draws its characters");
    SampleAddressSpace();
    ReportStatusView(dialog, status);
    ReportAddressSpace();
    printf("whole_seconds=%.3f\n", wholeAt / 1000.0);
    if (!SendMessageTimeoutW(quit, BM_CLICK, 0, 0, SMTO_NORMAL, ANSWER_LIMIT_MS, &result))
        return Fail("Quit did not answer a click");
    if (WaitForSingleObject(program->hProcess, 60000) != WAIT_OBJECT_0)
        return Fail("the program did not end after Quit");
    GetExitCodeProcess(program->hProcess, &exitCode);
    Report(doneAt, answers.probes, answers.slowest, answers.slowestAt, answers.unanswered, peakKiB, exitCode);
    return 0;
}

int main(void)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    int waitOnly = count > 1 && wcscmp(arguments[1], L"--wait") == 0;
    int withRows = count > 1 && wcscmp(arguments[1], L"--rows") == 0;
    int withPlaces = count > 1 && wcscmp(arguments[1], L"--places") == 0;
    int withTail = count > 2 && wcscmp(arguments[1], L"--tail") == 0;
    int withResize = count > 2 && wcscmp(arguments[1], L"--resize") == 0;
    int first = withTail || withResize ? 3 : waitOnly || withRows || withPlaces ? 2 : 1;
    struct TailSamples samples = {NULL, 0, 0.0, NULL, 0, 0};
    STARTUPINFOW startup;
    PROCESS_INFORMATION program;
    LARGE_INTEGER start;
    wchar_t* commandLine;
    int result;

    if (count < first + 2) {
        fprintf(stderr,
                "usage: veltrane_probe [--wait | --rows | --places | --tail SAMPLES | --resize RESULTS] FILE "
                "PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    if (withTail) {
        samples.out = _wfopen(arguments[2], L"wb");
        samples.text = calloc(SAMPLE_LIMIT_CHARS + 1, sizeof(wchar_t));
        if (!samples.out || !samples.text)
            return Fail("cannot make the samples' file");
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
    space.process = program.hProcess;
    result = waitOnly ? WaitForEnd(&program, start)
                      : WatchDialog(&program, start, arguments[first], withRows, withPlaces,
                                    withTail ? &samples : NULL, withResize ? arguments[2] : NULL);
    /* A sample that did not reach the file would be missed unseen: the
     * stream's error stays set from any write that failed, not only the
     * last. */
    if (samples.out && (ferror(samples.out) || fclose(samples.out) != 0 || samples.count == 0) && result == 0)
        result = Fail("could not write the samples");
    /* So would a measure. */
    if ((fflush(stdout) != 0 || ferror(stdout)) && result == 0)
        result = Fail("could not write the measures");
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
    return result;
}
