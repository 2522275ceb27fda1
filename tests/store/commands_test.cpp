// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on one case, the opening at start-up and the searches: a case
// is its row and its own comment file, together or not at all.
#include <filesystem>

#include "base/os.h"
#include "base/rtf.h"
#include "base/safe_file.h"
#include "store/commands.h"
#include "store/comment_names.h"
#include "store_helpers.h"

namespace qd::test {

namespace fs = std::filesystem;

class CommandsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        OpenStore(s_);
    }
    std::string Rtf(const std::string& text) { return PlainTextToRtf(text); }
    std::string CommentOf(const std::string& base) {
        std::string data;
        ReadWholeFile(Comments() + base + ".rtf", data);
        return RtfToPlainText(data);
    }
    TCaseStore s_;
};

// Two cases of one name and minute, and a name only a foreign file of
// another letter case has: every new case gets a file no row or file has.
TEST_F(CommandsTest, NewCasesOwnTheirCommentFiles) {
    TRecordData a = Record("张三"), b = Record("张三");
    ASSERT_TRUE(command::SaveNewCase(s_, a, Rtf("甲")).Done());
    ASSERT_TRUE(command::SaveNewCase(s_, b, Rtf("乙")).Done());
    EXPECT_EQ(a.commentFile, "张三_200603070905");
    EXPECT_EQ(b.commentFile, "张三_200603070905_0");
    EXPECT_EQ(CommentOf(a.commentFile), "甲");
    EXPECT_EQ(CommentOf(b.commentFile), "乙");

    // A row naming "Li_…" without its file, and a file "LI_…_0.RTF" of no
    // row: both names are taken, letter case ignored.
    TRecordData row = Record("Li");
    row.commentFile = "Li_200603070905";
    ASSERT_GT(Records(s_).AddCase(row).value, 0);
    WriteFile(Comments() + "LI_200603070905_0.RTF", "x");
    TRecordData c = Record("li");
    const TCommandResult r = command::SaveNewCase(s_, c, Rtf("丙"));
    ASSERT_TRUE(r.Done()) << r.text;
    EXPECT_EQ(c.commentFile, "li_200603070905_1");
    EXPECT_EQ(r.path, Comments() + "li_200603070905_1.rtf");

    // Deleting one case takes its own file only.
    ASSERT_TRUE(command::DeleteCase(s_, a.id).Done());
    EXPECT_FALSE(PathExists(Comments() + a.commentFile + ".rtf"));
    EXPECT_EQ(CommentOf(b.commentFile), "乙");
}

// A comment that cannot be written stores no case, and the next save of the
// same minute does not meet a row that took the name before.
TEST_F(CommandsTest, NoCaseWithoutItsComment) {
    TRecordData r = Record("王五");
    fs::create_directories(
        os::U8Path(Comments() + "王五_200603070905.rtf.part~/x"));  // in the way of the write
    const TCommandResult failed = command::SaveNewCase(s_, r, Rtf("评语"));
    EXPECT_EQ(failed.status, TCommandStatus::Failed);
    EXPECT_EQ(failed.error, TCommandError::CommentFile);
    EXPECT_EQ(failed.text.rfind(StoreText(TStoreText::CommentWrite), 0), 0u) << failed.text;
    EXPECT_EQ(Records(s_).CountCases().value, 0);
    EXPECT_EQ(Records(s_).GetLastId(), 0);
    fs::remove_all(os::U8Path(Comments() + "王五_200603070905.rtf.part~"));
    ASSERT_TRUE(command::SaveNewCase(s_, r, Rtf("评语")).Done());
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.commentFile, "王五_200603070905");
}

// "存旧" keeps the row's category and file; a case gone meanwhile says so.
TEST_F(CommandsTest, UpdateMoveAndGoneCases) {
    TRecordData r = Record("赵六");
    ASSERT_TRUE(command::SaveNewCase(s_, r, Rtf("旧")).Done());
    ASSERT_TRUE(command::MoveCase(s_, r.id, "结婚").Done());
    TRecordData edited = r;
    WriteGbkField(edited.request.question, "新问题");
    edited.commentFile = "别的";
    const TCommandResult u = command::UpdateCase(s_, r.id, edited, Rtf("新"));
    ASSERT_TRUE(u.Done()) << u.text;
    EXPECT_EQ(u.text, StoreText(TStoreText::CaseUpdated));
    EXPECT_EQ(edited.category, "结婚");
    EXPECT_EQ(edited.commentFile, r.commentFile);
    EXPECT_EQ(CommentOf(r.commentFile), "新");
    TRecordData back;
    ASSERT_TRUE(ReadInto(s_, r.id, back));
    EXPECT_EQ(ReadGbkField(back.request.question), "新问题");
    EXPECT_EQ(back.category, "结婚");

    ASSERT_TRUE(command::DeleteCase(s_, r.id).Done());
    for (const TCommandResult& gone : {command::UpdateCase(s_, r.id, edited, Rtf("x")),
                                       command::DeleteCase(s_, r.id), command::MoveCase(s_, r.id, "求财")}) {
        EXPECT_EQ(gone.error, TCommandError::CaseGone);
        EXPECT_EQ(gone.text, StoreText(TStoreText::CaseGone));
    }
    EXPECT_FALSE(PathExists(Comments() + r.commentFile + ".rtf"));
}

// Rows of an earlier edition that share one file: deleting one keeps the
// other's comment.
TEST_F(CommandsTest, DeleteKeepsAFileAnotherRowNames) {
    TRecordData a = Record("甲"), b = Record("乙");
    a.commentFile = b.commentFile = "shared";
    ASSERT_GT(Records(s_).AddCase(a).value, 0);
    ASSERT_GT(Records(s_).AddCase(b).value, 0);
    WriteFile(Comments() + "shared.rtf", Rtf("共用"));
    ASSERT_TRUE(command::DeleteCase(s_, a.id).Done());
    EXPECT_EQ(CommentOf("shared"), "共用");
}

// A FIFO (or anything but a regular file) under a comment's name is never
// opened: opening the case shows the stored text at once.
TEST_F(CommandsTest, OpenReadsOnlyRegularCommentFiles) {
    TRecordData r = Record("孙七");
    ASSERT_TRUE(command::SaveNewCase(s_, r, Rtf("格式评语")).Done());
    TCommandValue<TOpenedCase> opened = command::OpenCase(s_, r.id);
    ASSERT_TRUE(opened.Done());
    EXPECT_EQ(RtfToPlainText(opened.value.commentRtf), "格式评语");

#ifndef _WIN32
    RemoveFile(Comments() + r.commentFile + ".rtf");
    ASSERT_EQ(std::system(("mkfifo '" + Comments() + r.commentFile + ".rtf'").c_str()), 0);
    opened = command::OpenCase(s_, r.id);
    EXPECT_TRUE(opened.Done());
    EXPECT_TRUE(opened.value.commentRtf.empty());
    EXPECT_EQ(opened.value.record.comment, "好");
#endif
    EXPECT_EQ(command::OpenCase(s_, 99).error, TCommandError::CaseGone);
}

// primaryId below the highest id (an earlier program killed between the
// insert and the id update) is repaired at the start and said once; at the
// largest id a new case is refused, not wrapped round.
TEST_F(CommandsTest, IdsRepairedAtStartAndRefusedAtTheEnd) {
    FillStore(s_, 3, {"求财"});
    RawExec(DbPath(), "update case_extra set primaryId=1;");
    TCaseStore s;
    TCommandResult opened = command::OpenCaseStore(s, Home(), TOpenPurpose::Startup);
    ASSERT_TRUE(opened.Done()) << opened.text;
    EXPECT_EQ(opened.text, FillText(TStoreText::IdsRepaired, {"1", "3"}));
    TRecordData r = Record("新");
    ASSERT_TRUE(command::SaveNewCase(s, r, Rtf("x")).Done());
    EXPECT_EQ(r.id, 4);
    opened = command::OpenCaseStore(s, Home(), TOpenPurpose::Startup);
    EXPECT_EQ(opened.text, "");

    RawExec(DbPath(), "update case_extra set primaryId=2147483646;");
    ASSERT_TRUE(command::OpenCaseStore(s, Home(), TOpenPurpose::Startup).Done());
    ASSERT_TRUE(command::SaveNewCase(s, r, Rtf("x")).Done());
    EXPECT_EQ(r.id, 2147483647);
    const TCommandResult full = command::SaveNewCase(s, r, Rtf("x"));
    EXPECT_EQ(full.error, TCommandError::IdsExhausted);
    EXPECT_EQ(full.text, StoreText(TStoreText::IdsExhausted));
    EXPECT_EQ(Records(s).CountCases().value, 5);
}

// Damage in the metadata table is damage like any other: the start-up says
// so in Chinese and the store refuses every write.
TEST_F(CommandsTest, DamagedMetadataIsDamage) {
    FillStore(s_, 3, {"求财"});
    Records(s_).CloseFile();
    DamagePages(DbPath(), 2, 1);  // page 3: case_extra, the second table made
    TCaseStore s;
    const TCommandResult opened = command::OpenCaseStore(s, Home(), TOpenPurpose::Startup);
    EXPECT_EQ(opened.error, TCommandError::Damaged);
    EXPECT_EQ(opened.text, StoreText(TStoreText::Damaged));
    EXPECT_TRUE(Records(s).IsDamaged());
    TRecordData r = Record("新");
    EXPECT_EQ(command::SaveNewCase(s, r, Rtf("x")).error, TCommandError::Damaged);

    TCaseStore reader;
    EXPECT_EQ(command::OpenCaseStore(reader, Home(), TOpenPurpose::Read).error, TCommandError::Damaged);
    EXPECT_EQ(command::CheckCaseStore(reader).error, TCommandError::Damaged);
}

// A search that cannot read every row fails; it does not say "no hit".
TEST_F(CommandsTest, SearchesReportReadFailures) {
    FillStore(s_, 3, {"求财"});
    TCommandValue<std::vector<int>> found = command::FindCasesByKeywords(s_, {"名1"});
    ASSERT_TRUE(found.Done());
    EXPECT_EQ(found.value, std::vector<int>{2});
    found = command::FindCasesByKeywords(s_, {"没有"});
    EXPECT_TRUE(found.Done());
    EXPECT_EQ(found.text, StoreText(TStoreText::NoHits));
    EXPECT_EQ(command::FindCasesByKeywords(s_, {}).error, TCommandError::NothingToDo);
    EXPECT_EQ(command::FindCasesByKeywords(s_, {"名"}, {true, {}}).error, TCommandError::Busy);

    Records(s_).CloseFile();
    RawExec(DbPath(), "alter table case_data rename to gone;");
    TSearchCriteria criteria{};
    for (const TCommandValue<std::vector<int>>& r :
         {command::FindCasesByKeywords(s_, {"名1"}), command::FindCases(s_, criteria)}) {
        EXPECT_EQ(r.status, TCommandStatus::Failed);
        EXPECT_EQ(r.error, TCommandError::Database);
        EXPECT_TRUE(r.value.empty());
    }
    EXPECT_EQ(SplitKeywords("  张  三 "), (std::vector<std::string>{"张", "三"}));
}

// The start-up opening of a folder a reader only looks at creates nothing.
TEST_F(CommandsTest, ReadingAFolderWithoutCasesMakesNothing) {
    const std::string empty = Home() + "empty/";
    fs::create_directories(empty);
    TCaseStore s;
    const TCommandResult r = command::OpenCaseStore(s, empty, TOpenPurpose::Read);
    EXPECT_EQ(r.error, TCommandError::NoDatabase);
    EXPECT_EQ(r.text, StoreText(TStoreText::NoDatabase));
    EXPECT_TRUE(fs::is_empty(empty));
}

}  // namespace qd::test
