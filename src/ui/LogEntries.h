#ifndef VELTRANE_UI_LOGENTRIES_H
#define VELTRANE_UI_LOGENTRIES_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

class wxString;

// The entries of a log, in the order they were logged, kept compactly: a
// refused share can log a million, and the toolkit's own log keeps each as
// a wide string with a time stamp. Each is held once, as UTF-8, one after
// another in large blocks, found through an index of eight bytes an entry;
// the log box shows them from here, and copies them from here.
class LogEntries
{
public:
    // Adds `entry`, one line: it holds no line break. What is no
    // character (a lone surrogate's code) is kept as U+FFFD.
    void Add(const wxString& entry);

    std::size_t Count() const { return Places.size(); }

    // Entry `index`, which is less than Count().
    std::string_view Entry(std::size_t index) const;

    // An entry with the most bytes, or 0 where there is none.
    std::size_t Longest() const { return LongestIndex; }

private:
    struct Place
    {
        std::uint32_t Block;
        std::uint32_t Offset;
    };

    // Each block is reserved whole, so that none grows by copying itself.
    std::deque<std::string> Blocks;
    std::deque<Place> Places;
    std::size_t LongestIndex = 0;
    std::size_t LongestLength = 0;
};

#endif
