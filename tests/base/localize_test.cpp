// SPDX-License-Identifier: GPL-3.0-or-later
// The script of the fixed texts: names and locales, the generated table and
// its lookup, and the Traditional→Simplified fold for searches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/encoding.h"
#include "base/fold.h"
#include "base/fold_table.h"
#include "base/localize.h"
#include "base/localize_table.h"
#include "base/script.h"
#include "base/script_table.h"
#include "tests/localized_rows.h"

namespace qd {
namespace {

TEST(Script, NamesAndLocales) {
    for (const TScriptInfo& s : kScripts) {
        EXPECT_EQ(ScriptFromName(ScriptName(s.script)), s.script);
        // Each script answers its own locale name and language tag.
        std::string tag(s.locale);
        tag[2] = '-';
        EXPECT_EQ(ScriptOfLocale(s.locale), s.script) << s.locale;
        EXPECT_EQ(ScriptOfLocale(tag), s.script) << tag;
    }
    EXPECT_FALSE(ScriptFromName("TW"));
    EXPECT_FALSE(ScriptFromName(""));

    struct {
        const char* locale;
        TScript script;
    } cases[] = {
        {"zh_TW.UTF-8", TScript::Taiwan},
        {"zh_TW", TScript::Taiwan},
        {"zh-Hant-TW", TScript::Taiwan},
        {"zh_Hant", TScript::Taiwan},
        {"zh_HK.Big5-HKSCS", TScript::HongKong},
        {"zh_MO", TScript::HongKong},
        {"zh-Hant-MO", TScript::HongKong},
        {"ZH_hk@euro", TScript::HongKong},
        {"zh_CN.UTF-8", TScript::Simplified},
        {"zh_SG", TScript::Simplified},
        {"zh-Hans-HK", TScript::Simplified},  // a script subtag outweighs the region
        {"zh_Hans", TScript::Simplified},
        {"zh_Hant_CN", TScript::Taiwan},  // a region of neither Traditional form
        {"en_TW.UTF-8", TScript::Simplified},
        {"C", TScript::Simplified},
        {"", TScript::Simplified},
        {"zh", TScript::Simplified},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptOfLocale(c.locale), c.script) << c.locale;
}

TEST(Localized, LooksTextsUpWholeAndOnlyForTraditional) {
    // A fixed text of the engine, whole; its pieces are texts of their own.
    EXPECT_STREQ(Localized("霁岚术课式：\r\n", TScript::Taiwan), "霽嵐術課式：\r\n");
    EXPECT_EQ(Localized(std::string("贵神"), TScript::HongKong), "貴神");
    // Taiwan phrasing differs from Hong Kong's where OpenCC's phrase table says.
    EXPECT_STREQ(Localized("无法复制db文件！", TScript::Taiwan), "無法複製db檔案！");
    EXPECT_STREQ(Localized("无法复制db文件！", TScript::HongKong), "無法複製db文件！");

    // Simplified, unknown texts (user input) and null come back as they are.
    const char* text = "贵神";
    EXPECT_EQ(Localized(text, TScript::Simplified), text);
    const char* typed = "张三问财";
    EXPECT_EQ(Localized(typed, TScript::Taiwan), typed);
    EXPECT_EQ(Localized(std::string_view("贵"), TScript::Taiwan), "贵");  // a part of a text is no text
    EXPECT_EQ(Localized(nullptr, TScript::Taiwan), nullptr);
}

// The fixture (tools/opencc/gen_texts.py --fixture) lists every row of the
// core's table with its three forms: the table, which keeps hashes of the
// Simplified forms only, must answer each of them.
TEST(Localized, EveryTextOfTheTableAnswersItsFormsAndEachFitsGbk) {
    using namespace localize_tables;
    for (size_t i = 1; i < kLocalizedTextCount; ++i)
        ASSERT_LT(kLocalizedTextHashes[i - 1], kLocalizedTextHashes[i]);

    const std::vector<test::TLocalizedRow> rows = test::LocalizedRows("core");
    for (const test::TLocalizedRow& row : rows) {
        EXPECT_EQ(Localized(row.simplified.c_str(), TScript::Taiwan), row.taiwan);
        EXPECT_EQ(Localized(std::string_view(row.simplified), TScript::HongKong), row.hongKong);
        // Fields, files and the chart's padding count GBK bytes: a form that
        // GBK lacks would be stored as '?' and break the columns.
        for (const std::string& form : {row.taiwan, row.hongKong})
            EXPECT_EQ(GbkToUtf8(Utf8ToGbk(form)), form) << row.simplified;
    }
    EXPECT_EQ(rows.size(), kLocalizedTextCount);
    EXPECT_GT(rows.size(), 500u);
}

TEST(Fold, TraditionalAndSimplifiedTextsFoldAlike) {
    EXPECT_EQ(FoldToSimplified("張三"), FoldToSimplified("张三"));
    EXPECT_EQ(FoldToSimplified("張三"), "张三");
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"陳劉黃趙吳鄭謝楊", "陈刘黄赵吴郑谢杨"},
        {"貴神將神", "贵神将神"},
        {"戶户", "户户"},      // Hong Kong's form of 戶 is the Simplified one
        {"裡裏里", "里里里"},  // Taiwan's variant folds through its standard form
        {"為爲", "为为"},
        {"才台著", "才台著"},  // Simplified characters that double as regional forms stay
        {"abc 123，。", "abc 123，。"},
        {"", ""},
        {"\xE5\xBC\xB5\xFF\xE4\xB8", "张\xFF\xE4\xB8"},  // broken UTF-8 kept byte for byte
    };
    for (const auto& c : cases) EXPECT_EQ(FoldToSimplified(c.in), c.out) << c.in;
    // Beyond the BMP: 𧩙 (U+27A59) folds to 䜥 (U+4725).
    EXPECT_EQ(FoldToSimplified(U'\U00027A59'), U'\u4725');
}

TEST(Fold, TraditionalFormsOfACharacter) {
    EXPECT_EQ(TraditionalFormsOf(U'张'), U"張");
    EXPECT_EQ(TraditionalFormsOf(U'里'), U"裏裡");
    EXPECT_EQ(TraditionalFormsOf(U'\u4725'), U"\U00027A59");
    EXPECT_EQ(TraditionalFormsOf(U'三'), U"");
    EXPECT_EQ(TraditionalFormsOf(U'張'), U"");  // a Traditional character is no fold's target
}

TEST(Fold, TableIsSortedAndFoldingTwiceChangesNothing) {
    using namespace fold_tables;
    const std::vector<TFoldPair>& pairs = FoldPairs();
    ASSERT_GT(pairs.size(), 4000u);
    for (size_t i = 0; i < pairs.size(); ++i) {
        const TFoldPair& p = pairs[i];
        if (i > 0) {
            ASSERT_LT(pairs[i - 1].traditional, p.traditional);
        }
        EXPECT_GE(p.traditional, 0x3400u);
        EXPECT_NE(p.traditional, p.simplified);
        EXPECT_EQ(FoldToSimplified(p.traditional), p.simplified);
        EXPECT_EQ(FoldToSimplified(p.simplified), p.simplified) << std::hex << uint32_t(p.traditional);
    }
}

}  // namespace
}  // namespace qd
