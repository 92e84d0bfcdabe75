#ifndef VELTRANE_UI_GTKUSERINPUT_H
#define VELTRANE_UI_GTKUSERINPUT_H

#include <chrono>

typedef union _GdkEvent GdkEvent;
typedef struct _GtkWidget GtkWidget;

// What the GTK files of painting now and of held input share: which of
// GTK's events are the user's input, and painting with that input held
// back.

// Keys, clicks, scrolling, touches, drags and the close box: what a user
// does to the window, as opposed to what the system tells it.
bool IsUserInput(const GdkEvent* event);

// Runs what GTK has ready up to painting priority, for at most `budget`,
// so that windows map, lay out and paint, while user input (keys, clicks,
// the close box) is held back and handed to GTK again afterwards, in
// order. Unlike the toolkit's own yield it leaves alone what runs below
// painting: a text view lays out all of its lines in the background,
// which for a long status is far more work than a paint and nothing that
// the screen shows; that is done once the modal loop runs.
// A frame of the widget's window that has started is finished before it
// returns, since GDK holds back events until a frame ends.
void PaintWithoutInput(std::chrono::milliseconds budget);

// A paint seldom takes long; the budget ends one that never settles.
constexpr std::chrono::milliseconds GtkPaintBudget {8};

// Lets PaintWithoutInput know when a frame of the widget's window starts
// and ends.
void WatchFrames(GtkWidget* widget);

#endif
