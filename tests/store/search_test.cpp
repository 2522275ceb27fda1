// SPDX-License-Identifier: GPL-3.0-or-later
// Keyword and conditional searches over the whole store.
#include "store/outcome_commands.h"
#include "store_helpers.h"

namespace qd::test {

class SearchTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        OpenStore(s_);
        struct {
            const char* name;
            int year, hour;
            const char* category;
            const char* question;
            const char* comment;
            int province;
        } rows[] = {
            {"张三", 2004, 23, "求财", "问财运", "大吉", 3},      // 1
            {"小张", 2005, 1, "结婚", "问婚姻", "Good luck", 0},  // 2
            {"张", 1999, 22, "求财运", "问财", "平", 3},          // 3
            {"abc", 2004, 12, "ABC", "x", "y", 1},                // 4
        };
        for (const auto& row : rows) {
            TRecordData r = Record(row.name, row.year, 3, 7, row.hour, 0);
            r.category = row.category;
            WriteGbkField(r.request.question, row.question);
            r.comment = row.comment;
            r.request.province = static_cast<int16_t>(row.province);
            ASSERT_GT(Records(s_).AddCase(r).value, 0);
        }
        TRecordData gone = Record("张三");
        ASSERT_EQ(Records(s_).AddCase(gone).value, 5);
        ASSERT_TRUE(Records(s_).DeleteCase(5).Done());
    }
    std::vector<int> Keywords(const std::vector<std::string>& k) {
        return command::FindCasesByKeywords(s_, k).value;
    }
    std::vector<int> Find(TSearchCriteria c) { return command::FindCases(s_, c).value; }
    TCaseStore s_;
};

TEST_F(SearchTest, EachFieldTakesOneKeyword) {
    const struct {
        std::vector<std::string> keywords;
        std::vector<int> ids;
    } cases[] = {
        {{"张", "2004年"}, {1}},
        {{"张", "三"}, {}},   // both only in the name
        {{"三", "财"}, {1}},  // name takes 三, question takes 财
        {{"子时"}, {1}},      // hour 23
        {{"丑时"}, {2}},      // hour 1
        {{"亥时"}, {3}},      // hour 22
        {{"午时", "abc"}, {4}},
        {{"good"}, {}},  // case-sensitive
        {{"Good", "3月", "7日"}, {2}},
        {{"北京", "求财", "大吉"}, {1}},  // 3: 求财运 holds 求财, but 大吉 is not there
        // Pieces of the number and hour fields.
        {{"200"}, {1, 2, 4}},
        {{"4年"}, {1, 4}},
        {{"子"}, {1}},
        {{"时", "张"}, {1, 2, 3}},
        {{"年7"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Keywords(c.keywords), c.ids) << c.keywords[0];
}

TEST_F(SearchTest, Conditions) {
    TSearchCriteria c;
    c.province = -1;
    c.nameMode = 1;
    c.name = "张";
    EXPECT_EQ(Find(c), (std::vector<int>{1, 2, 3}));
    c.nameMode = 2;
    EXPECT_EQ(Find(c), (std::vector<int>{3}));
    c.name = "ABC";
    EXPECT_EQ(Find(c), (std::vector<int>{4}));  // whole match ignores Latin case
    c.nameMode = 1;
    EXPECT_EQ(Find(c), (std::vector<int>{}));  // containment does not

    c = {};
    c.province = 3;
    EXPECT_EQ(Find(c), (std::vector<int>{1, 3}));
    c.province = -1;
    c.categoryMode = 1;
    c.category = "求财";
    EXPECT_EQ(Find(c), (std::vector<int>{1, 3}));
    c.categoryMode = 2;
    EXPECT_EQ(Find(c), (std::vector<int>{1}));
    c.categoryMode = 0;
    c.yearsGiven = 1;
    c.yearFrom = 2004;
    c.yearTo = 2005;
    EXPECT_EQ(Find(c), (std::vector<int>{1, 2, 4}));
    c.questionGiven = 1;
    c.question = "财";
    EXPECT_EQ(Find(c), (std::vector<int>{1}));
    c.questionGiven = 0;
    c.commentGiven = 1;
    c.comment = "luck";
    c.sexGiven = 1;
    c.sex = 0;
    TSearchCriteria kept = c;
    EXPECT_EQ(command::FindCases(s_, kept).value, (std::vector<int>{2}));
    EXPECT_EQ(kept.sexGiven, 0);  // cleared by the search
}

// A year column another program wrote as text, or as a number no year can
// be (which reads as 1900), is judged as the case reads it.
// Whether a case came true and the day it was settled, alone and with the
// other conditions.
TEST_F(SearchTest, OutcomeAndSettledDays) {
    const struct {
        int id;
        TOutcome outcome;
        const char* settled;
    } marks[] = {
        {1, TOutcome::Fulfilled, "2024-05-01"},
        {2, TOutcome::Fulfilled, "2024-06-30"},
        {3, TOutcome::Pending, ""},
    };
    for (const auto& m : marks) {
        TOutcomeEntry e;
        e.outcome = m.outcome;
        e.settledOn = m.settled;
        ASSERT_TRUE(command::SetCaseOutcome(s_, m.id, e, std::time(nullptr)).Done());
    }
    // A cleared outcome leaves only its last change: no outcome.
    TOutcomeEntry cleared;
    ASSERT_TRUE(command::SetCaseOutcome(s_, 4, {TOutcome::Unfulfilled, "2024-05-02", ""}, 0).Done());
    ASSERT_TRUE(command::SetCaseOutcome(s_, 4, cleared, 1).Done());
    auto by = [](int given, TOutcome o, uint8_t settled = 0, const char* from = "", const char* to = "") {
        TSearchCriteria c;
        c.province = -1;
        c.outcomeGiven = static_cast<uint8_t>(given);
        c.outcome = o;
        c.settledGiven = settled;
        c.settledFrom = from;
        c.settledTo = to;
        return c;
    };
    const struct {
        TSearchCriteria c;
        std::vector<int> ids;
    } cases[] = {
        {by(1, TOutcome::Fulfilled), {1, 2}},
        {by(1, TOutcome::Pending), {3}},
        {by(1, TOutcome::None), {4}},
        {by(1, TOutcome::Partial), {}},
        {by(0, TOutcome::None, 1, "2024-05-01", "2024-05-31"), {1}},
        {by(0, TOutcome::None, 1, "2024-05-02", ""), {2}},
        {by(0, TOutcome::None, 1, "", "2024-06-30"), {1, 2}},
        {by(1, TOutcome::Pending, 1), {}},  // 待验 has no settled day
    };
    for (const auto& t : cases) EXPECT_EQ(Find(t.c), t.ids) << t.c.settledFrom << "-" << t.c.settledTo;
    TSearchCriteria withName = by(1, TOutcome::Fulfilled);
    withName.nameMode = 2;
    withName.name = "小张";
    EXPECT_EQ(Find(withName), std::vector<int>{2});
}

TEST_F(SearchTest, YearsAsTheCaseReadsThem) {
    RawExec(DbPath(),
            "update case_data set dateY='2004' where id=2; update case_data set dateY=70000 where id=3;"
            "update case_data set dateY='x' where id=4;");
    const struct {
        int from, to;
        std::vector<int> ids;
    } cases[] = {{2004, 2004, {1, 2}}, {1900, 1900, {3, 4}}, {1800, 2100, {1, 2, 3, 4}}, {2005, 2005, {}}};
    for (const auto& y : cases) {
        TSearchCriteria c;
        c.province = -1;
        c.yearsGiven = 1;
        c.yearFrom = static_cast<int16_t>(y.from);
        c.yearTo = static_cast<int16_t>(y.to);
        EXPECT_EQ(Find(c), y.ids) << y.from;
    }
}

// Both scripts find each other in both searches, whichever the case or the
// keyword was typed in: 6 in Traditional, 7 in Simplified.
TEST_F(SearchTest, TraditionalAndSimplifiedFindEachOther) {
    const char* const texts[2][4] = {{"劉備", "學業", "問長壽", "順利"}, {"刘备", "学业", "问长寿", "顺利"}};
    for (const auto& t : texts) {
        TRecordData r = Record(t[0], 2006);
        r.category = t[1];
        WriteGbkField(r.request.question, t[2]);
        r.comment = t[3];
        ASSERT_GT(Records(s_).AddCase(r).value, 0);
    }
    const std::vector<int> both = {6, 7};
    for (const std::vector<std::string>& k : std::vector<std::vector<std::string>>{
             {"劉備"}, {"刘备"}, {"劉", "长寿", "學業", "顺"}, {"刘", "長壽", "学业", "順"}})
        EXPECT_EQ(Keywords(k), both) << k[0];
    EXPECT_EQ(Keywords({"劉備", "刘备"}), (std::vector<int>{}));  // one name takes one keyword

    for (const char* name : {"劉備", "刘备"}) {
        TSearchCriteria c;
        c.province = -1;
        c.nameMode = 2;
        c.name = name;
        EXPECT_EQ(Find(c), both) << name;
    }
    for (const bool traditional : {true, false}) {
        TSearchCriteria c;
        c.province = -1;
        c.nameMode = 1;
        c.name = traditional ? "劉" : "刘";
        c.categoryMode = 2;
        c.category = traditional ? "学业" : "學業";
        c.questionGiven = 1;
        c.question = traditional ? "長壽" : "长寿";
        c.commentGiven = 1;
        c.comment = traditional ? "顺" : "順";
        EXPECT_EQ(Find(c), both) << traditional;
    }
}

// A text is folded only where it holds a Traditional form of a character
// of the keyword: wherever that character stands in the keyword, and in
// texts that mix both scripts.
TEST_F(SearchTest, MixedScriptsAreFoundWhereverTheFormStands) {
    TRecordData r = Record("張三", 2006);
    r.category = "學业";
    r.comment = "劉备大吉";
    ASSERT_EQ(Records(s_).AddCase(r).value, 6);
    const struct {
        std::vector<std::string> keywords;
        std::vector<int> ids;
    } cases[] = {
        {{"张三"}, {1, 6}},  // 三 has no other form: 張 alone marks the text
        {{"刘备"}, {6}},    {{"劉備"}, {6}},    {{"学業"}, {6}},
        {{"备大"}, {6}},    {{"\xBC\xB5"}, {}},  // bytes inside 張 are no piece of 张三
    };
    for (const auto& c : cases) EXPECT_EQ(Keywords(c.keywords), c.ids) << c.keywords[0];
    TSearchCriteria c;
    c.province = -1;
    c.nameMode = 2;
    c.name = "张三";
    EXPECT_EQ(Find(c), (std::vector<int>{1, 6}));
    c.nameMode = 0;
    c.commentGiven = 1;
    c.comment = "刘備";
    EXPECT_EQ(Find(c), (std::vector<int>{6}));
}

// Rows written by another program: the searches see their texts as the case
// record holds them, cut to the field and with '?' for what GBK lacks, and
// defaults for empty columns.
TEST_F(SearchTest, MatchesTheTextsAsTheRecordHoldsThem) {
    RawExec(DbPath(),
            "insert into case_data(id, name, dateY, event) values "
            "(6, '一二三四五六七八九十甲', 2004, ''), (7, 'a😀', 2004, 'x');");
    RawExec(DbPath(), "update case_extra set primaryId=7;");
    ASSERT_EQ(Records(s_).OpenDatabase(DbPath(), Home()).status, TCommandStatus::Done);
    const struct {
        std::vector<std::string> keywords;
        std::vector<int> ids;
    } cases[] = {
        {{"十"}, {6}},
        {{"甲"}, {}},                 // the eleventh character did not fit
        {{"要问的事情", "九"}, {6}},  // the empty question reads as its default
        {{"a?"}, {7}},
        {{"😀"}, {}},
        {{"临时保存", "1900年"}, {}},  // the year column holds 2004
        {{"临时保存", "2004年", "1月"}, {6, 7}},
    };
    for (const auto& c : cases) EXPECT_EQ(Keywords(c.keywords), c.ids) << c.keywords[0];

    TSearchCriteria c;
    c.province = -1;
    c.questionGiven = 1;
    c.question = "要问";
    EXPECT_EQ(Find(c), (std::vector<int>{6}));
    c.questionGiven = 0;
    c.nameMode = 2;
    c.name = "一二三四五六七八九十";
    EXPECT_EQ(Find(c), (std::vector<int>{6}));
}

// Rows another program wrote with ids outside 1..primaryId are found too,
// after the others, in the order the list shows them.
TEST_F(SearchTest, RowsOutsideTheLastIdAreFound) {
    for (int id : {5000, 0, -5}) {
        RawExec(DbPath(),
                "insert into case_data select " + std::to_string(id) +
                    ", name, sex, className, dateY, dateNum, dateStyle, addrInd, addrName, addrNum, "
                    "remarkFile, tag1, tag2, event, keStyle, otherKe, masterDate, remarkText "
                    "from case_data where id=1;");
    }
    const std::vector<int> all = {1, -5, 0, 5000};
    EXPECT_EQ(Keywords({"张三", "大吉"}), all);
    TSearchCriteria c;
    c.province = -1;
    c.nameMode = 2;
    c.name = "张三";
    EXPECT_EQ(Find(c), all);
}

}  // namespace qd::test
