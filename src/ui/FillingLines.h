#ifndef VELTRANE_UI_FILLINGLINES_H
#define VELTRANE_UI_FILLINGLINES_H

/* How many lines fill a text control, such as the tail that shows the last
 * lines while the work runs: a line for each row in view and this many
 * more, which fill it even where the toolkit's height of a character is a
 * pixel short of the control's row. Plain C: the Windows probe reports it
 * to the checker that holds what the tail shows to it. */
#define EXTRA_LINES_TO_FILL 3

#endif
