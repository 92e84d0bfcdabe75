#ifndef VELTRANE_TESTS_CLIPBOARD_H
#define VELTRANE_TESTS_CLIPBOARD_H

#include <string>

// What the clipboard holds as text, asked for as another program would;
// empty where it holds none.
std::string ClipboardText();

#endif
