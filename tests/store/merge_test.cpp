// SPDX-License-Identifier: GPL-3.0-or-later
// One library on two computers: a merge takes only the cases a store
// lacks, and a sync service's conflict copy is found, merged and set aside.
#include <set>

#include "base/rtf.h"
#include "base/safe_file.h"
#include "store/merge.h"
#include "store/outcome.h"
#include "store/outcome_commands.h"
#include "store_helpers.h"

namespace qd::test {

namespace {

// Cases from..to-1 named 名<i>, each with its own moment and comment.
void AddCases(TCaseStore& s, int from, int to) {
    ASSERT_TRUE(Records(s).BeginBatch().Done());
    for (int i = from; i < to; ++i) {
        TRecordData r = Record("名" + std::to_string(i), 2000 + i % 20, 1 + i % 12, 1 + i % 28);
        r.commentFile = "c" + std::to_string(i);
        r.comment = "评语" + std::to_string(i);
        ASSERT_GT(Records(s).AddCaseInBatch(r).value, 0);
    }
    ASSERT_TRUE(Records(s).EndBatch().Done());
    ASSERT_TRUE(Records(s).RebuildCommentFiles().Done());
}

// The result's lines before the safety copy's.
std::string Report(const TCommandResult& r) {
    const size_t at = r.text.find("\n原有的案例数据已经保存到");
    return r.text.substr(0, at);
}

std::multiset<std::string> Names(const std::string& db) {
    const auto rows = RawRows(db, "select name from case_data");
    return {rows.begin(), rows.end()};
}

}  // namespace

class MergeTest : public StoreTest {};

TEST_F(MergeTest, SharingEightyPercentGivesTheUnionTwiceTheSame) {
    const std::string other = Home() + "other/";
    std::filesystem::create_directories(os::U8Path(other + "dat"));
    {
        TCaseStore b;
        ASSERT_EQ(Records(b).OpenDatabase(other + "dat/Quadrelle.db", other).status, TCommandStatus::Done);
        AddCases(b, 20, 120);
        // One case both hold with another comment, neither dated: both stay.
        TRecordData changed = Record("名5", 2005, 6, 6);
        changed.comment = "改过的评语";
        ASSERT_GT(Records(b).AddCase(changed).value, 0);
        TOutcomeEntry e;
        e.outcome = TOutcome::Fulfilled;
        ASSERT_TRUE(command::SetCaseOutcome(b, 90, e, 0).Done());  // 名109, new here
        ASSERT_TRUE(command::SetCaseOutcome(b, 1, e, 0).Done());   // 名20, held
    }
    TCaseStore s;
    OpenStore(s);
    AddCases(s, 0, 100);
    const TCommandResult first = command::MergeDatabase(s, other + "dat/Quadrelle.db");
    ASSERT_TRUE(first.Done()) << first.text;
    EXPECT_EQ(first.count, 21);
    EXPECT_EQ(Report(first), "共导入 21 个案例！\n跳过重复 79 个。\n有 1 个已有案例采用了较新的应验记录。");
    // The held case replaced was kept first.
    EXPECT_FALSE(first.safetyCopy.empty());
    std::multiset<std::string> want;
    for (int i = 0; i < 120; ++i) want.insert("名" + std::to_string(i));
    want.insert("名5");
    EXPECT_EQ(Names(DbPath()), want);
    // The new case's outcome came along; the held case without one takes
    // the other's.
    EXPECT_EQ(RawRows(DbPath(),
                      "select d.name, o.outcome from case_outcome o join case_data d on d.id=o.caseId "
                      "order by d.name"),
              (std::vector<std::string>{"名109|应验", "名20|应验"}));

    const TCommandResult second = command::MergeDatabase(s, other + "dat/Quadrelle.db");
    EXPECT_EQ(second.error, TCommandError::NothingToDo);
    EXPECT_EQ(second.text, "跳过重复 101 个。");
    EXPECT_EQ(Names(DbPath()), want);

    // An outcome set later on the other computer wins over this one's; an
    // older one does not.
    TOutcomeEntry here, there;
    here.outcome = TOutcome::Pending;
    there.outcome = TOutcome::Partial;
    ASSERT_TRUE(command::SetCaseOutcome(s, 31, here, 1000).Done());  // 名30
    ASSERT_TRUE(command::SetCaseOutcome(s, 41, here, 3000).Done());  // 名40
    {
        TCaseStore b;
        ASSERT_EQ(Records(b).OpenDatabase(other + "dat/Quadrelle.db", other).status, TCommandStatus::Done);
        ASSERT_TRUE(command::SetCaseOutcome(b, 11, there, 2000).Done());  // 名30
        ASSERT_TRUE(command::SetCaseOutcome(b, 21, there, 2000).Done());  // 名40
    }
    const TCommandResult third = command::MergeDatabase(s, other + "dat/Quadrelle.db");
    ASSERT_TRUE(third.Done()) << third.text;
    EXPECT_EQ(third.count, 0);
    EXPECT_EQ(Report(third), "共导入 0 个案例！\n跳过重复 100 个。\n有 1 个已有案例采用了较新的应验记录。");
    EXPECT_EQ(RawRows(DbPath(),
                      "select caseId, outcome from case_outcome where caseId in (31, 41) order by caseId"),
              (std::vector<std::string>{"31|部分应验", "41|待验"}));
    EXPECT_EQ(Names(DbPath()), want);
}

// "导入db文件" follows the same rule: a folder that shares 80 % of the cases
// adds the rest and counts the others, twice in a row the same.
TEST_F(MergeTest, ImportPassesOverTheCasesHeld) {
    const std::string other = Home() + "other/";
    std::filesystem::create_directories(os::U8Path(other + "dat"));
    {
        TCaseStore b;
        ASSERT_EQ(Records(b).OpenDatabase(other + "dat/Quadrelle.db", other).status, TCommandStatus::Done);
        AddCases(b, 20, 120);
    }
    TCaseStore s;
    OpenStore(s);
    AddCases(s, 0, 100);
    const TCommandResult first = command::ImportDatabase(s, other + "dat/Quadrelle.db");
    ASSERT_TRUE(first.Done()) << first.text;
    EXPECT_EQ(first.text, "共导入 20 个案例！\n跳过重复 80 个。");
    EXPECT_TRUE(first.safetyCopy.empty());
    std::multiset<std::string> want;
    for (int i = 0; i < 120; ++i) want.insert("名" + std::to_string(i));
    EXPECT_EQ(Names(DbPath()), want);
    for (int round = 0; round < 2; ++round) {
        const TCommandResult again = command::ImportDatabase(s, other + "dat/Quadrelle.db");
        EXPECT_EQ(again.error, TCommandError::NothingToDo);
        EXPECT_EQ(again.text, "跳过重复 100 个。");
        EXPECT_EQ(Names(DbPath()), want);
    }
}

// The same case with another comment on each computer: the one changed
// later wins, the other stays in the safety copy (ours) or in the file
// merged (theirs); merged twice, nothing more changes.
TEST_F(MergeTest, NewerCommentWinsTheOlderIsKept) {
    const std::string other = Home() + "other/";
    std::filesystem::create_directories(os::U8Path(other + "dat"));
    TCaseStore s;
    OpenStore(s);
    AddCases(s, 0, 4);
    ASSERT_TRUE(Records(s).CopyDatabaseTo(other + "dat/Quadrelle.db").Done());
    auto rewrite = [](TCaseStore& store, int id, const std::string& comment, const std::string& at) {
        TRecordData r;
        ASSERT_TRUE(ReadInto(store, id, r));
        r.comment = comment;
        ASSERT_TRUE(command::UpdateCase(store, id, r, PlainTextToRtf(comment)).Done());
        const TStoreValue<TCaseOutcome> read = COutcomeTable::Read(Records(store), id);
        ASSERT_TRUE(read.Done()) << read.result.text;
        const TCaseOutcome& o = read.value;
        ASSERT_EQ(o.outcome, TOutcome::None);
        EXPECT_TRUE(IsChangeStamp(o.changedAt)) << o.changedAt;  // 存旧 dated it
        ASSERT_TRUE(COutcomeTable::Touch(Records(store), id, at).Done());
    };
    // Case 1 changed here first, there later; case 2 the other way round;
    // case 3 changed there only, with an outcome; case 4 there twice, kept
    // as two cases (the later one counts).
    rewrite(s, 1, "家里改的", "2024-01-01T08:00:00Z");
    rewrite(s, 2, "家里后改的", "2024-03-01T08:00:00Z");
    {
        TCaseStore b;
        ASSERT_EQ(Records(b).OpenDatabase(other + "dat/Quadrelle.db", other).status, TCommandStatus::Done);
        rewrite(b, 1, "办公室后改的", "2024-02-01T08:00:00Z");
        rewrite(b, 2, "办公室改的", "2024-02-01T08:00:00Z");
        rewrite(b, 3, "办公室改的", "2024-02-01T08:00:00Z");
        TOutcomeEntry e;
        e.outcome = TOutcome::Fulfilled;
        ASSERT_TRUE(command::SetCaseOutcome(b, 3, e, 1717000000).Done());  // 2024-05-29
        rewrite(b, 4, "第一版", "2024-02-01T08:00:00Z");
        TRecordData second;
        ASSERT_TRUE(ReadInto(b, 4, second));
        second.comment = "第二版";
        ASSERT_EQ(Records(b).AddCase(second).value, 5);
        ASSERT_TRUE(COutcomeTable::Touch(Records(b), 5, "2024-04-01T08:00:00Z").Done());
    }
    const TCommandResult r = command::MergeDatabase(s, other + "dat/Quadrelle.db");
    ASSERT_TRUE(r.Done()) << r.text;
    EXPECT_EQ(Report(r), "共导入 0 个案例！\n跳过重复 2 个。\n有 3 个已有案例采用了较新的评语。");
    EXPECT_EQ(Records(s).CountCases().value, 4);
    auto comment = [&](TCaseStore& store, int id) {
        TRecordData c;
        EXPECT_TRUE(ReadInto(store, id, c));
        std::string file;
        EXPECT_TRUE(ReadCommentText(CommentFilePath(Records(store), c.commentFile), file));
        EXPECT_EQ(file, c.comment);
        return c.comment;
    };
    EXPECT_EQ(comment(s, 1), "办公室后改的");
    EXPECT_EQ(comment(s, 2), "家里后改的");
    EXPECT_EQ(comment(s, 3), "办公室改的");
    EXPECT_EQ(comment(s, 4), "第二版");
    TCaseOutcome o = COutcomeTable::Read(Records(s), 3).value;
    EXPECT_EQ(o.outcome, TOutcome::Fulfilled);
    EXPECT_EQ(o.changedAt, "2024-05-29T16:26:40Z");
    o = COutcomeTable::Read(Records(s), 1).value;
    ASSERT_EQ(o.outcome, TOutcome::None);
    EXPECT_EQ(o.changedAt, "2024-02-01T08:00:00Z");

    // The safety copy holds this store's versions that lost, comment files
    // included.
    ASSERT_FALSE(r.safetyCopy.empty());
    TCaseStore kept;
    ASSERT_EQ(
        Records(kept).OpenExisting(WithSlash(r.safetyCopy) + "Quadrelle.db", r.safetyCopy, false).status,
        TCommandStatus::Done);
    EXPECT_EQ(comment(kept, 1), "家里改的");
    EXPECT_EQ(comment(kept, 3), "评语2");
    EXPECT_TRUE(command::CheckCaseStore(s).text.empty());

    const TCommandResult again = command::MergeDatabase(s, other + "dat/Quadrelle.db");
    EXPECT_EQ(again.error, TCommandError::NothingToDo);
    EXPECT_EQ(again.text, "跳过重复 5 个。");
    EXPECT_EQ(comment(s, 1), "办公室后改的");
}

TEST_F(MergeTest, ConflictCopyIsFoundMergedAndSetAside) {
    TCaseStore s;
    OpenStore(s);
    AddCases(s, 0, 10);
    // What the other computer saved meanwhile, as the sync service left it.
    ASSERT_TRUE(Records(s).CopyDatabaseTo(Home() + "dat/Quadrelle (1).db").Done());
    {
        TCaseStore c;
        ASSERT_EQ(Records(c).OpenDatabase(Home() + "dat/Quadrelle (1).db", Home()).status,
                  TCommandStatus::Done);
        TRecordData r = Record("办公室");
        ASSERT_GT(Records(c).AddCase(r).value, 0);
    }
    WriteFile(Home() + "dat/Quadrelle.sync-conflict-20240501-101010-ABCDEF.db", "");
    WriteFile(Home() + "dat/Quadrelle (2) old.db", "");
    WriteFile(Home() + "dat/Quadrelle (x).db", "");
    for (const char* name : {"Quadrelle (conflicted copy 2024-05-01).db", "Quadrelle (12).db"})
        EXPECT_TRUE(IsConflictCopyName(name)) << name;
    EXPECT_EQ(FindConflictCopies(Home()),
              (std::vector<std::string>{Home() + "dat/Quadrelle (1).db",
                                        Home() + "dat/Quadrelle.sync-conflict-20240501-101010-ABCDEF.db"}));

    const TCommandResult r = command::MergeConflictCopy(s, Home() + "dat/Quadrelle (1).db");
    ASSERT_TRUE(r.Done()) << r.text;
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(Records(s).CountCases().value, 11);
    EXPECT_FALSE(PathExists(Home() + "dat/Quadrelle (1).db"));
    EXPECT_TRUE(PathExists(Home() + "backups/Quadrelle (1).db"));
    EXPECT_EQ(r.path, Home() + "backups/Quadrelle (1).db");
    EXPECT_EQ(FindConflictCopies(Home()).size(), 1u);
}

}  // namespace qd::test
