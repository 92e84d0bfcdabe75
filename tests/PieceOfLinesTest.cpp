#include "ui/PieceOfLines.h"

#include <gtest/gtest.h>
#include <wx/string.h>

namespace {

// Lines of 3, 1, 4 and 2 characters with their breaks, starting at 0, 4,
// 6 and 11; the text is 14 characters long.
const wxString Text = "abc\nd\nefgh\nij\n";

TEST(PieceOfLines, APieceEndsWithTheLastLineBreakWithinItsLimitOrTheFirstAfter)
{
    struct Case
    {
        std::size_t from;
        std::size_t limit;
        std::size_t length;
    };
    for (const Case& c : {Case {0, 100, 14}, Case {0, 6, 6}, Case {0, 8, 6}, Case {0, 2, 4}, Case {4, 1, 2},
                          Case {6, 5, 5}, Case {11, 1, 3}, Case {14, 4, 0}})
        EXPECT_EQ(PieceOfLines(Text, c.from, c.limit), c.length)
            << "from " << c.from << ", limit " << c.limit;
}

TEST(PieceOfLines, LinesCountedBackFromAnEndAndForwardFromAStart)
{
    struct Case
    {
        std::size_t from;
        std::size_t end;
        std::size_t count;
        std::size_t start;
    };
    // The last lines of the whole, and of a part that begins within it.
    for (const Case& c :
         {Case {0, 14, 0, 14}, Case {0, 14, 1, 11}, Case {0, 14, 2, 6}, Case {0, 14, 4, 0},
          Case {0, 14, 9, 0}, Case {0, 11, 1, 6}, Case {6, 14, 3, 6}, Case {5, 11, 2, 5}, Case {4, 6, 1, 4}})
        EXPECT_EQ(StartOfLastLines(Text, c.from, c.end, c.count), c.start)
            << "the last " << c.count << " lines of " << c.from << " to " << c.end;

    for (const Case& c : {Case {0, 0, 0, 0}, Case {0, 0, 1, 4}, Case {0, 0, 3, 11}, Case {6, 0, 2, 14},
                          Case {6, 0, 7, 14}, Case {14, 0, 1, 14}})
        EXPECT_EQ(EndOfLines(Text, c.from, c.count), c.start) << c.count << " lines from " << c.from;

    // A text whose last line has no break yet ends at its end.
    EXPECT_EQ(EndOfLines("ab\ncd", 3, 1), 5u);
}

TEST(PieceOfLines, ALineStartsAfterTheLastLineBreakBeforeACharacter)
{
    for (const auto& [position, start] : {std::pair<std::size_t, std::size_t> {0, 0},
                                          {2, 0},
                                          {3, 0},
                                          {4, 4},
                                          {5, 4},
                                          {9, 6},
                                          {11, 11},
                                          {14, 14}})
        EXPECT_EQ(StartOfLineAt(Text, position), start) << "the line of character " << position;
}

// A row shown in part counts as shown: a last line half in view is in view.
TEST(PieceOfLines, RowsInViewCountARowShownInPart)
{
    struct Case
    {
        int height;
        int rowHeight;
        std::size_t rows;
    };
    for (const Case& c : {Case {0, 13, 0}, Case {-4, 13, 0}, Case {1, 13, 1}, Case {13, 13, 1},
                          Case {14, 13, 2}, Case {226, 13, 18}, Case {306, 13, 24}, Case {20, 0, 20}})
        EXPECT_EQ(RowsInView(c.height, c.rowHeight), c.rows) << c.height << " px of rows " << c.rowHeight;
}

} // namespace
