// The best fit for code points that code page 932 leaves without a
// character, and the Shift_JIS to Unicode lookup.

#include <gtest/gtest.h>

#include "codes/sjis_unicode_tables.h"

namespace zemu::codes {
namespace {

TEST(BestFit, JisCharactersCodePage932Lacks) {
    struct {
        uint32_t cp;
        SjisValue value;
    } cases[] = {
        {0x301C, 0x6081}, {0x2016, 0x6181}, {0x2212, 0x7C81}, {0x2014, 0x5C81},
        // Characters the tables have, or that neither has, get nothing here.
        {0xFF5E, 0}, {0x3042, 0}, {0x00A0, 0}, {0x203E, 0}, {0x0000, 0}, {0x1301C, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sjis_best_fit(c.cp), c.value) << std::hex << "U+" << c.cp;
        if (c.value) {
            EXPECT_EQ(unicode_to_sjis(static_cast<uint16_t>(c.cp)), 0) << std::hex << "U+" << c.cp;
        }
    }
}

TEST(SjisToUnicode, CodesAtTheEdgesOfTheTable) {
    EXPECT_EQ(sjis_to_unicode(0x81, 0x40), 0x3000);
    EXPECT_EQ(sjis_to_unicode(0x81, 0x80), 0x00F7);
    EXPECT_EQ(sjis_to_unicode(0x9F, 0xFC), 0x6ECC);
    EXPECT_EQ(sjis_to_unicode(0xE0, 0x40), 0x6F3E);
    EXPECT_EQ(sjis_to_unicode(0xFC, 0x4B), 0x9ED1);
    EXPECT_EQ(sjis_to_unicode(0xFC, 0xFC), 0);
    EXPECT_EQ(sjis_to_unicode(0x85, 0x40), 0);
}

}  // namespace
}  // namespace zemu::codes
