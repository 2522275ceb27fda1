// SPDX-License-Identifier: GPL-3.0-or-later
// Letter case folded as disks that ignore it fold names.
#include "base/letter_case.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

TEST(LetterCase, FoldsEveryScriptWithCase) {
    struct Case {
        const char* a;
        const char* b;
        bool alike;
    } cases[] = {
        {"王ａ", "王Ａ", true},    // full-width Latin, as NTFS and exFAT fold it
        {"李Ｌ", "李ｌ", true},    //
        {"Zhang", "zHANG", true},  // ASCII
        {"ΣΟΦΙΑ", "σοφια", true},  // Greek
        {"σοφός", "ΣΟΦΌΣ", true},  // final sigma folds to σ, Ό to ό
        {"ς", "Σ", true},          //
        {"ИВАН", "иван", true},    // Cyrillic
        {"Ёлка", "ёЛКА", true},
        {"Ёлка", "Елка", false},         // a mark is no case          //
        {"Émile", "éMILE", true},        // Latin with marks
        {"张三", "張三", false},         // no case: the scripts stay apart
        {"𠀀𠀁", "𠀀𠀁", true},          // beyond the BMP, no case
        {"\xff\xfe", "\xff\xfe", true},  // bytes that are no UTF-8 are kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldLetterCase(c.a) == FoldLetterCase(c.b), c.alike) << c.a << " / " << c.b;
    EXPECT_EQ(FoldLetterCase("王Ａ_200603070905"), "王ａ_200603070905");
    EXPECT_EQ(FoldLetterCase("\xff\xfe"), "\xff\xfe");
}

TEST(LetterCase, TellsWhichCharactersHaveACase) {
    for (char32_t c : {U'a', U'A', U'ａ', U'Ａ', U'σ', U'ς', U'Σ', U'ж', U'Ж', U'é'})
        EXPECT_TRUE(HasLetterCase(c)) << std::hex << uint32_t(c);
    for (char32_t c : {U'1', U'_', U'张', U'龍', U'、', U'１', char32_t(0x20000)})
        EXPECT_FALSE(HasLetterCase(c)) << std::hex << uint32_t(c);
}

}  // namespace
}  // namespace qd
