#ifndef VELTRANE_UI_WINEEDITROOMMSW_H
#define VELTRANE_UI_WINEEDITROOMMSW_H

#include <wx/msw/wrapwin.h>

#include <cstddef>

class wxWindow;

// Room made ahead for the text of an edit control that only grows, under
// Wine alone.
//
// Wine's edit control keeps its text in one block of the local heap and
// reallocates it to the size it needs at each change. Wine's heap moves a
// large block whole when it grows past the pages that the block holds,
// but leaves it in place when it shrinks, and grows it in place again up
// to the largest size it had: that one fact is what this rests on. So each
// append of a long run copied all the text before it, unless the block had
// been made large before. Windows' own heap is left to do as it does: on
// Windows nothing happens here.
class WineEditRoom
{
public:
    // Lets `edit` hold `characters` without copying its text, making room
    // for four times as many when it has too little.
    void MakeRoom(HWND edit, std::size_t characters);

    // Destroys the edit control `edit`. Wine's edit control leaves the
    // block of its text to the program once the program has asked for it,
    // as MakeRoom does, and no longer frees it itself: under Wine it is
    // handed back and freed here, or a status control given up after a
    // resize would keep its text for good.
    static void Destroy(wxWindow& edit);

private:
    // How many characters the block holds; 0 before the first room made.
    std::size_t Room = 0;
};

#endif
