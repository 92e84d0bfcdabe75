// A folder's identity on Windows: the 128-bit file id where the system
// tells one, which alone is unique on ReFS, else the 64-bit file index.

#include "convert/FolderIdentity.h"

#include <gtest/gtest.h>

namespace {

WideFileId Wide(std::uint64_t volume, std::uint8_t low, std::uint8_t high)
{
    WideFileId wide {volume, {}};
    wide.fileId[0] = low;
    wide.fileId[8] = high;
    return wide;
}

TEST(FolderIdentity, TheWideFileIdIsUsedWhereTheSystemTellsOne)
{
    // Two ReFS folders whose 64-bit file indexes agree: only the upper
    // half of their 128-bit ids tells them apart.
    const WideFileId first = Wide(0x1122334455667788, 7, 1);
    const WideFileId second = Wide(0x1122334455667788, 7, 2);
    EXPECT_FALSE(*ChooseFolderIdentity(&first, 0x55667788, 7)
                 == *ChooseFolderIdentity(&second, 0x55667788, 7));
    EXPECT_TRUE(*ChooseFolderIdentity(&first, 0x55667788, 7) == *ChooseFolderIdentity(&first, 0x55667788, 7));
    // The volume is the wide information's 64-bit serial number; a file
    // index of 0 beside a wide id says nothing against it.
    EXPECT_EQ(ChooseFolderIdentity(&first, 0x55667788, 7)->volume, 0x1122334455667788u);
    EXPECT_TRUE(ChooseFolderIdentity(&first, 0x55667788, 0).has_value());
}

TEST(FolderIdentity, TheFileIndexIsUsedWhereNoWideIdIsTold)
{
    struct Case
    {
        const char* name;
        bool told;
    } cases[] = {{"not told", false}, {"all zeros", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WideFileId zeros {0x1122334455667788, {}};
        const std::optional<FolderIdentity> identity
            = ChooseFolderIdentity(c.told ? &zeros : nullptr, 0x55667788, 0x123456789);
        ASSERT_TRUE(identity.has_value());
        EXPECT_EQ(identity->volume, 0x55667788u);
        EXPECT_EQ(identity->fileHigh, 0u);
        EXPECT_EQ(identity->fileLow, 0x123456789u);
        // A file index of 0 as well identifies nothing: a redirector that
        // tells 0 for every folder would make them all one.
        EXPECT_FALSE(ChooseFolderIdentity(c.told ? &zeros : nullptr, 0x55667788, 0).has_value());
    }
}

} // namespace
