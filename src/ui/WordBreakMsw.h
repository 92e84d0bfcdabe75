#ifndef VELTRANE_UI_WORDBREAKMSW_H
#define VELTRANE_UI_WORDBREAKMSW_H

/* In C as well as C++: the benchmark's edit control, filled alone, must
 * wrap as the program's do. */
#ifdef __cplusplus
#include <wx/msw/wrapwin.h>
#else
#include <windows.h>
#endif

/* Where an edit control may wrap a line: after a run of blanks, as the
 * system's own rule has it. Windows' edit control uses that rule by
 * default; Wine's default instead finds the places to break in the whole
 * text, once after every change, so that each append there costs in
 * proportion to all the text already shown. Given a rule of the program's
 * own, Wine asks it about the one line that it wraps. */
static int CALLBACK BreakAfterBlanks(LPWSTR text, int index, int length, int action)
{
    switch (action) {
    case WB_ISDELIMITER:
        return index < length && text[index] == L' ';
    case WB_LEFT:
        /* The start of the word that holds index - 1, or of the one
         * before the blanks there. */
        while (index > 0 && text[index - 1] == L' ')
            --index;
        while (index > 0 && text[index - 1] != L' ')
            --index;
        return index;
    case WB_RIGHT:
        /* The start of the next word. */
        while (index < length && text[index] != L' ')
            ++index;
        while (index < length && text[index] == L' ')
            ++index;
        return index;
    default:
        return 0;
    }
}

#endif
