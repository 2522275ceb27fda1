// SPDX-License-Identifier: GPL-3.0-or-later
// qdl db search: the keyword search of a real application folder, printed
// as id and node text per hit.
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "run_qdl.h"
#include "store/store_records.h"

namespace {

namespace fs = std::filesystem;
using qd::test::RunQdl;

class QdlDbSearch : public testing::Test {
protected:
    // The folder is built once for the whole suite, and the process id keeps parallel test
    // processes from sharing it.
    static void SetUpTestSuite() {
        // ctest runs each test in a process of its own, in parallel.
        home_ = fs::path(testing::TempDir()) / ("qdl_db_search_" + std::to_string(getpid()));
        // Clears anything left by an earlier run under the same name.
        fs::remove_all(home_);
        fs::create_directories(home_ / "dat");
        qd::TCaseStore s;
        ASSERT_EQ(Records(s).OpenDatabase((home_ / "dat" / "Quadrelle.db").string(), home_.string()).status,
                  qd::TCommandStatus::Done);
        // The cases are added in this order and take ids 1 to 5; the last two are the same name
        // and question in traditional and simplified script.
        const struct {
            const char* name;
            int year;
            const char* question;
        } cases[] = {{"张三", 2004, "问财运"},
                     {"小张", 2005, "问婚姻"},
                     {"李四", 2004, "问张家"},
                     {"劉備", 2006, "問長壽"},
                     {"刘备", 2006, "问长寿"}};
        for (const auto& c : cases) {
            qd::TRecordData r = qd::MakeRecordData();
            qd::WriteGbkField(r.request.name, c.name);
            r.request.year = static_cast<int16_t>(c.year);
            // Every case has the same date and time, so among the searched fields only the name,
            // year and question tell them apart.
            r.request.month = 3;
            r.request.day = 7;
            r.request.hour = 9;
            r.request.minute = 5;
            qd::WriteGbkField(r.request.question, c.question);
            const qd::TStoreValue<int> added = Records(s).AddCase(r);
            ASSERT_TRUE(added.Done()) << added.result.text;
        }
    }
    static void TearDownTestSuite() { fs::remove_all(home_); }
    static qd::test::QdlResult Search(const std::string& keywords) {
        // The keywords go into the command text as written, so quotes inside them group several
        // words into one argument.
        return RunQdl("db --home " + home_.string() + " search " + keywords);
    }
    static fs::path home_;
};
fs::path QdlDbSearch::home_;

TEST_F(QdlDbSearch, PrintsIdAndNodeTextOfEachHitInIdOrder) {
    // Every keyword must match: 小张 holds 张 but is from 2005, so it is left out.
    const auto two = Search("张 2004年");
    EXPECT_EQ(two.status, 0) << two.err;
    // 李四 holds 张 in its question: the question takes it, the year 2004年.
    EXPECT_EQ(two.out,
              "1 张三     公2004-03-07 09:05 问财运\n"
              "3 李四     公2004-03-07 09:05 问张家\n");
    // One argument holding both keywords, as typed into the prompt.
    EXPECT_EQ(Search("'  张   2004年 '").out, two.out);
    EXPECT_EQ(Search("张").out,
              "1 张三     公2004-03-07 09:05 问财运\n"
              "2 小张     公2005-03-07 09:05 问婚姻\n"
              "3 李四     公2004-03-07 09:05 问张家\n");
}

TEST_F(QdlDbSearch, BothScriptsFindEachOther) {
    const std::string both =
        "4 劉備     公2006-03-07 09:05 問長壽\n"
        "5 刘备     公2006-03-07 09:05 问长寿\n";
    EXPECT_EQ(Search("劉備").out, both);
    EXPECT_EQ(Search("刘备").out, both);
    // One query mixing both scripts still matches both forms.
    EXPECT_EQ(Search("'備 长寿'").out, both);
}

TEST_F(QdlDbSearch, RefusesWithoutKeywordOrHit) {
    const auto none = Search("王五");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "没有符合的案例！\n");
    // A blank keyword is refused with status 1 and a prompt, while passing no argument at all is a
    // usage error with status 2.
    const auto blank = Search("' '");
    EXPECT_EQ(blank.status, 1);
    EXPECT_EQ(blank.out, "请输入要查找的关键字，多个关键字可以用空格隔开！\n");
    EXPECT_EQ(Search("").status, 2);
}

}  // namespace
