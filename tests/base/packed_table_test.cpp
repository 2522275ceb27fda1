// SPDX-License-Identifier: GPL-3.0-or-later
// The compact forms of the generated tables: the unpacking itself on small
// fixtures written by tools/packing.py, then each reader against known
// entries of its table (first and last, forms written whole, characters of
// several bytes), as they read before the tables were packed.
#include "base/packed_table.h"

#include <gtest/gtest.h>

#include <string>

#include "base/encoding.h"
#include "base/fold.h"
#include "base/gbk_map.h"
#include "base/letter_case.h"
#include "base/localize.h"
#include "base/pinyin.h"
#include "base/place_names.h"

namespace qd {
namespace {

struct TPair {
    char32_t first, second;
};

TEST(PackedTable, PairsUnpackWithDifferencesBothWays) {
    // {A, a}, {µ, μ}, {ẞ, ß} (folded below itself), {U+2B748, U+346E}
    // (beyond the BMP, the numbers three bytes long).
    const unsigned char data[] = {65, 64, 116, 142, 12, 233, 59, 253, 118, 170, 177, 10, 179, 139, 20};
    const std::vector<TPair> pairs = packed::UnpackPairs<TPair>(data, sizeof data);
    const TPair want[] = {{0x41, 0x61}, {0xB5, 0x3BC}, {0x1E9E, 0xDF}, {0x2B748, 0x346E}};
    ASSERT_EQ(pairs.size(), std::size(want));
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i].first, want[i].first) << i;
        EXPECT_EQ(pairs[i].second, want[i].second) << i;
    }
    EXPECT_TRUE(packed::UnpackPairs<TPair>(data, 0).empty());
}

TEST(PackedTable, FormsUnpackFromSharedStartsAndMarks) {
    std::string longText;
    for (int i = 0; i < 50; ++i) longText += "长";
    // Five rows: Taiwan the same as Simplified; a character beyond the BMP
    // kept by the marks; a form of another length written whole; a shared
    // start longer than one byte says (126 of 150 bytes shared).
    const auto bytes = [](const auto& literal) { return std::string(literal, sizeof literal - 1); };
    const std::string packedText = bytes("\001甲a\0\004b𠀀\0\tc\0\001") + longText + bytes("一\0\177") +
                                   longText.substr(0, 24) +
                                   bytes("二\0\0乙\001\001\0\002長長\0\0\0\0\001\001丙\0\0\0\0");
    std::string text;
    const std::vector<packed::TFormOffsets> rows = packed::UnpackForms(packedText.c_str(), 5, text);
    ASSERT_EQ(rows.size(), 5u);
    const auto form = [&](size_t row, int k) { return std::string(text.c_str() + rows[row][k]); };
    const struct {
        std::string simplified, taiwan, hongKong;
    } want[] = {
        {"甲a", "甲a", "甲a"},
        {"甲b𠀀", "乙b𠀀", "乙b丙"},
        {"甲b𠀀c", "長長", "長長"},
        {longText + "一", longText + "一", longText + "一"},
        {longText + "二", longText + "二", longText + "二"},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(form(i, 0), want[i].simplified) << i;
        EXPECT_EQ(form(i, 1), want[i].taiwan) << i;
        EXPECT_EQ(form(i, 2), want[i].hongKong) << i;
    }
    EXPECT_EQ(rows[0][1], rows[0][0]);  // a form the same as the one before it is kept once
    EXPECT_EQ(rows[2][2], rows[2][1]);
}

TEST(PackedTable, TraditionalFormsUnpackAgainstTheReadersOwnSimplified) {
    // The Taiwan forms, then the Hong Kong ones: the same, kept by marks
    // (beyond the BMP), written whole.
    const auto bytes = [](const auto& literal) { return std::string(literal, sizeof literal - 1); };
    const std::string packedText = bytes("\0乙\001\001\0\002長長\0\0\001\001丙\0\0");
    const std::vector<std::string> simplified = {"甲a", "甲b𠀀", "甲b𠀀c"};
    std::string text;
    const std::vector<packed::TFormOffsets> rows =
        packed::UnpackTraditionalForms(packedText.c_str(), simplified, text);
    ASSERT_EQ(rows.size(), 3u);
    const auto form = [&](size_t row, int k) { return std::string(text.c_str() + rows[row][k]); };
    const std::string want[][3] = {
        {"甲a", "甲a", "甲a"}, {"甲b𠀀", "乙b𠀀", "乙b丙"}, {"甲b𠀀c", "長長", "長長"}};
    for (size_t i = 0; i < rows.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(form(i, k), want[i][k]) << i << ' ' << k;
    EXPECT_EQ(rows[0][2], rows[0][0]);
    EXPECT_EQ(rows[2][2], rows[2][1]);
}

// A form written against a text the caller holds (the fixed texts, found
// by their hash): it fits only a text of its count of characters.
TEST(PackedTable, AFormAgainstATextFitsOnlyItsCountOfCharacters) {
    const struct {
        const char* base;
        const char* written;
        bool fits;
        const char* form;
    } cases[] = {
        {"贵神a", "\001\001b", true, "贵神b"},
        {"贵神", "貴\001", true, "貴神"},
        {"𠀀神", "\001神", true, "𠀀神"},
        {"贵神将", "貴\001", false, "貴神"},  // a longer text: a hash shared by chance
        {"贵", "貴\001", false, "貴"},        // a shorter one
        {"贵", "\002貴神", true, "貴神"},     // written whole: any text
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(packed::AppendAgainst(out, c.base, c.written), c.fits) << c.base;
        EXPECT_EQ(out, c.form) << c.base;
    }
    // tools/packing.py's text_hash: FNV-1a of 64 bits.
    EXPECT_EQ(packed::TextHash(""), 0xCBF29CE484222325u);
    EXPECT_EQ(packed::TextHash("a"), 0xAF63DC4C8601EC8Cu);
}

TEST(PackedTable, ReadersAnswerAsTheirTablesSay) {
    const struct {
        const char* simplified;
        const char* taiwan;
        const char* hongKong;
    } texts[] = {
        {" %1 个案例已经整理出来！", " %1 個案例已經整理出來！", " %1 個案例已經整理出來！"},  // first
        {"：这个类别的案例没有移动完！", "：這個類別的案例沒有移動完！",
         "：這個類別的案例沒有移動完！"},  // last
        {"内存不足，无法完成案例数据库的操作！", "記憶體不足，無法完成案例資料庫的操作！",
         "內存不足，無法完成案例數據庫的操作！"},  // both written whole
        {"无法更改文件名！", "無法更改檔名！", "無法更改文件名！"},
        {"临时保存", "臨時儲存", "臨時保存"},
    };
    for (const auto& t : texts) {
        EXPECT_STREQ(Localized(t.simplified, TScript::Taiwan), t.taiwan);
        EXPECT_STREQ(Localized(t.simplified, TScript::HongKong), t.hongKong);
    }
    const struct {
        const char* simplified;
        const char* taiwan;
        const char* hongKong;
    } places[] = {
        {"丁青县", "丁青縣", "丁青縣"},        // first
        {"龙马潭区", "龍馬潭區", "龍馬潭區"},  // last
        {"七台河市", "七臺河市", "七台河市"},  // Hong Kong keeps 台
        {"七星区", "七星區", "七星區"},        // shares 七 with the name before it
        {"三明市", "三明市", "三明市"},        // the same in every script
        {"内蒙古", "內蒙古", "內蒙古"},        // a province
    };
    for (const auto& p : places) {
        EXPECT_TRUE(IsShippedPlaceName(p.simplified)) << p.simplified;
        EXPECT_EQ(PlaceName(p.simplified, TScript::Taiwan), p.taiwan);
        EXPECT_EQ(PlaceName(p.simplified, TScript::HongKong), p.hongKong);
    }
    EXPECT_EQ(PlaceText("内蒙古七星区", TScript::Taiwan), "內蒙古七星區");

    const struct {
        char32_t traditional, simplified;
    } folds[] = {
        {0x346E, 0x2B748},   // first, beyond the BMP
        {0x346F, 0x3454},    // below itself
        {0x2B726, 0x2B72B},  // last
        {U'張', U'张'},
    };
    for (const auto& f : folds)
        EXPECT_EQ(FoldToSimplified(f.traditional), f.simplified) << uint32_t(f.traditional);
    EXPECT_EQ(FoldToSimplified(char32_t(0x346D)), char32_t(0x346D));  // just before the first

    const struct {
        char32_t from, folded;
    } cases[] = {
        {U'A', U'a'},       {0xB5, 0x3BC},    {0x1E9E, 0xDF},
        {0x212A, U'k'},     {0xFF21, 0xFF41}, {0x1E900, 0x1E922},  // Adlam, the first beyond the BMP
        {0x1E921, 0x1E943},                                        // last
    };
    for (const auto& c : cases) EXPECT_EQ(FoldLetterCase(c.from), c.folded) << uint32_t(c.from);
    EXPECT_EQ(FoldLetterCase(char32_t(0x1E922)), char32_t(0x1E922));

    // GBK codes with syllables of the table's low and high halves (kao 142,
    // rang 255, re 257, kua 405), the first and last codes.
    const ImCode im;
    const struct {
        const char* gbk;
        const char* full;
    } readings[] = {
        {"\x81\x40", "Kao "}, {"\x84\xF0", "Rang "}, {"\x9F\xE1", "Re "},  {"\x86\x45", "Kua "},
        {"\xB0\xA1", "A "},   {"\xCA\xC7", "Shi "},  {"\xFE\x9F", "Yan "}, {"\xFE\xFD", "? "},
    };
    for (const auto& r : readings)
        EXPECT_EQ(im.Convert(r.gbk, ImCode::kFullSyllable | ImCode::kMarkUnknown), r.full) << r.gbk;
}

TEST(PackedTable, GbkCodesReadAsBefore) {
    // Both passes of the reading table: GB2312's block, GBK's extensions
    // (ranks), their jumps and the code points beyond the BMP.
    const struct {
        uint16_t code;
        uint32_t cp;
    } reads[] = {
        {0x8140, 0x4E02},   // first
        {0x8180, 0x4E90},   // trail 0x80
        {0xA1A1, 0x3000},   // GB2312's first
        {0xA2E3, 0x20AC},   // the euro
        {0xA840, 0x02CA},   // a jump
        {0xA8BF, 0x01F9},   // below the code point before it
        {0xB0A1, 0x554A},   // 啊
        {0xD7F9, 0x5EA7},   // 座
        {0xF7FE, 0x9F44},   // GB2312's last
        {0xFE4F, 0xFA29},   //
        {0xFE50, 0x2E81},   // a jump back
        {0xFE51, 0x20087},  // beyond the BMP
        {0xFEA0, 0x9FBB},   //
        {0xFEFE, 0xE4C5},   // last, private use
        {0xA2A0, 0xE585},   // private use, outside GB2312's block
        {0x817F, 0},        // no character
    };
    const gbk::CGbkMap& map = gbk::CGbkMap::Get();
    for (const auto& r : reads) EXPECT_EQ(map.Read(r.code >> 8, r.code & 0xFF), r.cp) << std::hex << r.code;
}

}  // namespace
}  // namespace qd
