/*
 * Describes a rectangle by its top left corner and size and tells whether another lies within it,
 * shared edges included.
 */
#ifndef VELTRANE_TESTS_SCREENRECT_H
#define VELTRANE_TESTS_SCREENRECT_H

// A rectangle in screen pixels.
struct ScreenRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Contains(const ScreenRect& inner) const
    {
        return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width
            && inner.y + inner.height <= y + height;
    }
};

#endif
