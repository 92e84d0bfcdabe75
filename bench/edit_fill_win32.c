/* The yardstick of the status area's filling after a resize: how long a
 * hidden, wrapping, read-only edit control of the resized area's size
 * takes a text of status lines, with no program around it:
 *
 *   edit_fill_win32.exe LINES [PIECE_LINES]
 *
 * Prints, in milliseconds: one_settext_ms, the whole text in one
 * WM_SETTEXT; pieces_ms, the same text appended at the end in pieces of
 * PIECE_LINES (2,000) lines with EM_SETSEL and EM_REPLACESEL, as the
 * program fills a control; slowest_piece_ms, the dearest of those. The
 * lines are those of a library that bench/tree.py made, all converted.
 * Both controls break lines after blanks only and use the toolkit's
 * font, as the program's do. */

#include "../src/ui/WordBreakMsw.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static double Milliseconds(LARGE_INTEGER from)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (double)(now.QuadPart - from.QuadPart) * 1000.0 / (double)frequency.QuadPart;
}

/* The font that the toolkit gives its controls: the system's message
 * font. Lines are laid out and measured in it, which costs more than in
 * the edit control's own default font. */
static HFONT MessageFont(void)
{
    static HFONT font;
    NONCLIENTMETRICSW metrics;
    if (!font) {
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            font = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    return font;
}

/* A hidden edit control of the size the resized status area has. */
static HWND NewEdit(HWND parent)
{
    HWND edit = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_WANTRETURN,
        5, 5, 600, 300, parent, NULL, GetModuleHandleW(NULL), NULL);
    SendMessageW(edit, WM_SETFONT, (WPARAM)MessageFont(), FALSE);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(edit, EM_SETWORDBREAKPROC, 0, (LPARAM)BreakAfterBlanks);
    return edit;
}

int main(int argc, char** argv)
{
    const long lines = argc > 1 ? atol(argv[1]) : 0;
    const long pieceLines = argc > 2 ? atol(argv[2]) : 2000;
    const size_t lineLength = wcslen(L"patch000000.syx: successfully changed\r\n");
    wchar_t *text, *at;
    HWND parent, edit;
    LARGE_INTEGER start, pieceStart;
    double oneSetText, pieces, slowest = 0.0;
    long line;
    size_t end = 0;
    if (lines <= 0 || pieceLines <= 0) {
        fprintf(stderr, "usage: edit_fill_win32.exe LINES [PIECE_LINES]\n");
        return 2;
    }
    text = calloc((size_t)lines * lineLength + 1, sizeof(wchar_t));
    at = text;
    for (line = 0; line < lines; ++line)
        at += swprintf(at, lineLength + 1, L"patch%06ld.syx: successfully changed\r\n", line);
    parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 640, 400, NULL, NULL,
                             GetModuleHandleW(NULL), NULL);

    edit = NewEdit(parent);
    QueryPerformanceCounter(&start);
    SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)text);
    oneSetText = Milliseconds(start);
    DestroyWindow(edit);

    edit = NewEdit(parent);
    QueryPerformanceCounter(&start);
    for (line = 0; line < lines; line += pieceLines) {
        const long count = lines - line < pieceLines ? lines - line : pieceLines;
        const size_t length = (size_t)count * lineLength;
        const wchar_t saved = text[end + length];
        QueryPerformanceCounter(&pieceStart);
        text[end + length] = L'\0';
        SendMessageW(edit, EM_SETSEL, end, end);
        SendMessageW(edit, EM_REPLACESEL, FALSE, (LPARAM)(text + end));
        text[end + length] = saved;
        end += length;
        if (Milliseconds(pieceStart) > slowest)
            slowest = Milliseconds(pieceStart);
    }
    pieces = Milliseconds(start);
    if ((size_t)SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0) != end) {
        fprintf(stderr, "edit_fill_win32: the control holds %ld characters, not %lu\n",
                (long)SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), (unsigned long)end);
        return 1;
    }
    printf("lines=%ld\none_settext_ms=%.0f\npieces_ms=%.0f\nslowest_piece_ms=%.0f\n", lines, oneSetText,
           pieces, slowest);
    DestroyWindow(edit);
    DestroyWindow(parent);
    free(text);
    return 0;
}
