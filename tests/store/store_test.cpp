// SPDX-License-Identifier: GPL-3.0-or-later
// The case store's operations on one database.
#include <cstring>

#include "base/rtf.h"
#include "base/textclean.h"
#include "store/case_text.h"
#include "store_helpers.h"

namespace qd::test {

using RecordBaseTest = StoreTest;

// memcmp compares the raw bytes of the whole request, so every field set above must come back
// unchanged; only extra[0] and extra[1] are set, and the other three slots read back as -1.
TEST_F(RecordBaseTest, RecordRoundTripsEveryField) {
    TCaseStore s;
    OpenStore(s);
    TRecordData r = Record("张三");
    r.request.lunar = 1;
    r.request.leap = 1;
    r.request.noble = 2;
    r.request.earth = 11;
    r.request.general = 7;
    r.request.province = 12;
    r.request.city = 4;
    r.request.direct = 1;
    r.request.directDay = 33;
    r.request.directHour = 5;
    r.request.directGeneral = 11;
    r.request.directEarth = 9;
    r.extra[0] = 0;
    r.extra[1] = 15;
    r.comment = "第一行\n第二行";
    ASSERT_EQ(Records(s).AddCase(r).value, 1);
    TRecordData back;
    ASSERT_TRUE(ReadInto(s, 1, back));
    EXPECT_EQ(std::memcmp(&back.request, &r.request, sizeof r.request), 0);
    EXPECT_EQ(back.id, 1);
    EXPECT_EQ(back.category, r.category);
    EXPECT_EQ(back.comment, r.comment);
    EXPECT_EQ(back.commentFile, r.commentFile);
    EXPECT_EQ(std::vector<int>(back.extra, back.extra + 5), (std::vector<int>{0, 15, -1, -1, -1}));
}

// Ids 1 to 3 are taken, 2 is deleted, and the next add still gets 4; deleting 4 then leaves cases
// 1 and 3.
TEST_F(RecordBaseTest, IdsAreNeverReused) {
    {
        TCaseStore s;
        OpenStore(s);
        for (int want = 1; want <= 3; ++want) {
            TRecordData r = Record("甲");
            EXPECT_EQ(Records(s).AddCase(r).value, want);
            EXPECT_EQ(r.id, want);
        }
        ASSERT_TRUE(Records(s).DeleteCase(2).Done());
        TRecordData r = Record("乙");
        EXPECT_EQ(Records(s).AddCase(r).value, 4);
        ASSERT_TRUE(Records(s).DeleteCase(4).Done());
        EXPECT_TRUE(Records(s).DeleteCase(99).Done());  // no row is no failure
    }
    // The last id survives reopening even when the newest case is gone.
    TCaseStore s;
    OpenStore(s);
    // After reopening, the last id is still 4 although the row with id 4 is gone, so the next add
    // takes 5.
    EXPECT_EQ(Records(s).GetLastId(), 4);
    EXPECT_EQ(Records(s).CountCases().value, 2);
    TRecordData r = Record("丙");
    EXPECT_EQ(Records(s).AddCase(r).value, 5);

    // Id 0, which is never given out, and the deleted id 2 both answer CaseGone.
    EXPECT_EQ(Records(s).ReadCase(0).result.error, TCommandError::CaseGone);
    EXPECT_EQ(Records(s).ReadCase(2).result.error, TCommandError::CaseGone);
}

// UpdateCase takes its target from the id argument, so r.id = 77 neither moves the row nor creates
// a row 77.
TEST_F(RecordBaseTest, UpdateKeepsTheIdAndIgnoresTheRecordsOwn) {
    TCaseStore s;
    OpenStore(s);
    TRecordData r = Record("张三");
    ASSERT_EQ(Records(s).AddCase(r).value, 1);
    r.id = 77;
    r.category = "结婚";
    ASSERT_TRUE(Records(s).UpdateCase(1, r).Done());
    TRecordData back;
    ASSERT_TRUE(ReadInto(s, 1, back));
    EXPECT_EQ(back.id, 1);
    EXPECT_EQ(back.category, "结婚");
    EXPECT_FALSE(ReadInto(s, 77, back));
}

// Values are bound, so an apostrophe neither breaks a statement nor alters one.
TEST_F(RecordBaseTest, ApostrophesAreStoredAsTyped) {
    TCaseStore s;
    OpenStore(s);
    TRecordData r = Record("O'Neil");
    r.comment = "it's fine'); drop table case_data; --";
    r.category = "a'b";
    ASSERT_EQ(Records(s).AddCase(r).value, 1) << LastText(s);
    r.comment += " again'";
    ASSERT_TRUE(Records(s).UpdateCase(1, r).Done());
    ASSERT_TRUE(Records(s).SetCategories({"a'b", "c"}).Done());
    TRecordData back;
    ASSERT_TRUE(ReadInto(s, 1, back));
    EXPECT_EQ(back.comment, r.comment);
    EXPECT_EQ(back.category, "a'b");
    EXPECT_EQ(ReadGbkField(back.request.name), "O'Neil");
    std::vector<std::string> cats;
    ASSERT_TRUE(CategoriesOf(s, cats));
    EXPECT_EQ(cats, (std::vector<std::string>{"a'b", "c"}));
    // The table still existing shows that the SQL text inside the comment was stored as data and
    // never run.
    EXPECT_TRUE(Records(s).TableExists("case_data").value);
}

// A new database starts with 8 categories, from 开业 to 临时保存; SetCategories({}) empties the list.
TEST_F(RecordBaseTest, CategoryList) {
    TCaseStore s;
    OpenStore(s);
    std::vector<std::string> cats;
    ASSERT_TRUE(CategoriesOf(s, cats));
    EXPECT_EQ(cats.size(), 8u);
    EXPECT_EQ(cats.front(), "开业");
    EXPECT_EQ(cats.back(), "临时保存");
    ASSERT_TRUE(Records(s).SetCategories({}).Done());
    cats = {"x"};
    // The vector is filled with "x" first to show that CategoriesOf replaces its contents instead
    // of appending to them.
    ASSERT_TRUE(CategoriesOf(s, cats));
    EXPECT_TRUE(cats.empty());
    EXPECT_TRUE(Records(s).IsDatabaseType("QuadrelleData").value);
    // The database type is compared with its case, so the lowercase name does not match.
    EXPECT_FALSE(Records(s).IsDatabaseType("quadrelledata").value);
}

TEST_F(RecordBaseTest, FileThatIsNoDatabase) {
    // 4096 bytes of 'x' carry no SQLite header, so opening fails with the SqlNotDatabase text.
    WriteFile(DbPath(), std::string(4096, 'x'));
    TCaseStore s;
    const TStoreResult opened = Records(s).OpenDatabase(DbPath(), Home());
    EXPECT_EQ(opened.status, TCommandStatus::Failed);
    EXPECT_EQ(opened.text, StoreText(TStoreText::SqlNotDatabase));
}

TEST_F(RecordBaseTest, DatabaseWithoutUsableMetadata) {
    // No case_extra: opening adds it, with the instance's last id.
    RawExec(DbPath(),
            "create table case_data(id integer primary key, name char(20));"
            "insert into case_data(id, name) values (5, 'a');");
    {
        TCaseStore s;
        ASSERT_EQ(Records(s).OpenDatabase(DbPath(), Home()).status, TCommandStatus::Done) << LastText(s);
        // The added metadata starts from the instance's last id, 0, not from the highest row id
        // already in the table, 5.
        EXPECT_EQ(Records(s).GetLastId(), 0);
        EXPECT_TRUE(Records(s).IsDatabaseType("QuadrelleData").value);
    }
    // A metadata table without a row, or with a primaryId that is no number.
    RawExec(DbPath(), "delete from case_extra;");
    {
        TCaseStore s;
        const TStoreResult opened = Records(s).OpenDatabase(DbPath(), Home());
        EXPECT_EQ(opened.status, TCommandStatus::Failed);
        EXPECT_EQ(opened.text, "无法读取额外表的主键id！");
    }
    // This row gives the same text as the empty table: in both cases no last id can be read.
    RawExec(DbPath(), "insert into case_extra values (0, 1000, 'abc', '', 'QuadrelleData');");
    {
        TCaseStore s;
        const TStoreResult opened = Records(s).OpenDatabase(DbPath(), Home());
        EXPECT_EQ(opened.status, TCommandStatus::Failed);
        EXPECT_EQ(opened.text, "无法读取额外表的主键id！");
    }
}

TEST_F(RecordBaseTest, UnopenablePath) {
    TCaseStore s;
    // The folders on the path do not exist, so the database can be neither created nor opened.
    const TStoreResult opened = Records(s).OpenDatabase(Home() + "no/such/folder/x.db", Home());
    EXPECT_EQ(opened.status, TCommandStatus::Failed);
    EXPECT_EQ(opened.text, "无法创建或者打开数据库！");
}

// An id that exists already (the metadata fell behind) is refused, and the
// last id stays.
TEST_F(RecordBaseTest, InsertOfAnExistingIdFails) {
    TCaseStore s;
    OpenStore(s);
    TRecordData r = Record("甲");
    ASSERT_EQ(Records(s).AddCase(r).value, 1);
    // primaryId is rewound to 0 and the database reopened, so the next add picks id 1 again, which
    // is already taken.
    RawExec(DbPath(), "update case_extra set primaryId=0;");
    ASSERT_EQ(Records(s).OpenDatabase(DbPath(), Home()).status, TCommandStatus::Done);
    const TStoreValue<int> added = Records(s).AddCase(r);
    EXPECT_FALSE(added.Done());
    EXPECT_EQ(added.result.text, "无法保存案例！");
    // The refused add leaves the last id at the rewound 0.
    EXPECT_EQ(Records(s).GetLastId(), 0);
}

// Fifty adds take ids 1 to 50 inside one batch, and nothing reaches the file before EndBatch.
TEST_F(RecordBaseTest, BatchCommitsAtItsEnd) {
    TCaseStore s;
    OpenStore(s);
    ASSERT_TRUE(Records(s).BeginBatch().Done());
    for (int i = 0; i < 50; ++i) {
        TRecordData r = Record("甲");
        ASSERT_EQ(Records(s).AddCaseInBatch(r).value, i + 1);
    }
    TRecordData r;
    // The case just added is readable inside the batch before it is committed.
    EXPECT_TRUE(Records(s).ReadCaseInBatch(50).Done());
    // A single operation during a batch shares its connection.
    EXPECT_EQ(Records(s).CountCases().value, 50);
    ASSERT_TRUE(Records(s).EndBatch().Done());
    TCaseStore other;
    // A second store opened after EndBatch sees all 50 cases and last id 50, so the commit reached
    // the file.
    OpenStore(other);
    EXPECT_EQ(Records(other).GetLastId(), 50);
    EXPECT_EQ(Records(other).CountCases().value, 50);
}

// primaryId is written once, when the batch ends; when that write fails the
// batch's cases go with it, and the text says why. A single add stores the
// row and primaryId together or neither.
TEST_F(RecordBaseTest, AFailedIdWriteKeepsNoCase) {
    TCaseStore s;
    OpenStore(s);
    // This trigger aborts every update of primaryId, so each way of saving a new id fails.
    RawExec(DbPath(),
            "create trigger no_id before update of primaryId on case_extra "
            "begin select raise(abort, 'no'); end;");
    TRecordData r = Record("甲");
    const TStoreValue<int> added = Records(s).AddCase(r);
    EXPECT_FALSE(added.Done());
    EXPECT_EQ(added.result.text, "无法更新主键id！");
    EXPECT_EQ(Records(s).GetLastId(), 0);

    ASSERT_TRUE(Records(s).BeginBatch().Done());
    // Inside a batch the adds still answer ids 1 and 2, because primaryId is written only at the
    // end.
    EXPECT_EQ(Records(s).AddCaseInBatch(r).value, 1);
    EXPECT_EQ(Records(s).AddCaseInBatch(r).value, 2);
    const TStoreResult ended = Records(s).EndBatch();
    EXPECT_FALSE(ended.Done());
    EXPECT_EQ(ended.text, "无法更新主键id！");
    // The failed EndBatch takes both of the batch's cases with it.
    EXPECT_EQ(Records(s).CountCases().value, 0);

    RawExec(DbPath(), "drop trigger no_id;");
    ASSERT_EQ(Records(s).OpenDatabase(DbPath(), Home()).status, TCommandStatus::Done);
    // With the trigger gone, the next id is 1 again, since nothing was kept.
    EXPECT_EQ(Records(s).AddCase(r).value, 1);
    EXPECT_EQ(Records(s).ReadLastId().value, 1);
}

// When SQLite rolls a batch back by itself, the batch must not answer success
// nor let its later writes land alone.
TEST_F(RecordBaseTest, BatchRolledBackBySqliteFails) {
    TCaseStore s;
    OpenStore(s);
    // The trigger rolls back the whole transaction when 炸 is inserted, so 甲, added before it in
    // the same batch, is lost too.
    AddRollbackTrigger(DbPath());
    ASSERT_TRUE(Records(s).BeginBatch().Done());
    for (const char* name : {"甲", "炸", "乙"}) {
        TRecordData r = Record(name);
        // The answers of the adds are not checked; the test checks only what the batch does
        // afterwards.
        Records(s).AddCaseInBatch(r).value;
    }
    TRecordData r = Record("丙");
    // Once the batch has been rolled back, later updates and deletes refuse rather than land
    // outside any transaction.
    EXPECT_FALSE(Records(s).UpdateCaseInBatch(1, r).Done());
    EXPECT_FALSE(Records(s).DeleteCaseInBatch(1).Done());
    EXPECT_FALSE(Records(s).EndBatch().Done());
    EXPECT_EQ(Records(s).CountCases().value, 0);

    // An import into such a store reports nothing imported.
    const std::string source = Home() + "source.db";
    {
        // The source database is filled through its own store, which is closed at the end of this
        // scope before the import reads it.
        TCaseStore src;
        ASSERT_EQ(Records(src).OpenDatabase(source, Home()).status, TCommandStatus::Done);
        for (const char* name : {"甲", "炸", "乙"}) {
            TRecordData c = Record(name);
            ASSERT_GT(Records(src).AddCase(c).value, 0);
        }
    }
    // 炸 rolls back the import's transaction, so the import answers 0 and the store stays empty.
    EXPECT_EQ(ImportDatabase(s, source, nullptr, false), 0);
    EXPECT_EQ(Records(s).CountCases().value, 0);
}

// CleanText removes spaces and the characters "*<>?\/|:' and the apostrophe, turns an empty text
// into 甲, and cuts the text to max characters, with 0 meaning no cut; it answers whether anything
// changed.
TEST(CleanText, Rules) {
    const struct {
        const char* in;
        size_t max;
        const char* out;
        bool changed;
    } cases[] = {
        {"a b", 10, "ab", true},
        {"", 10, "甲", true},
        {"张三", 10, "张三", false},
        {"一二三四五六七八九十百千", 10, "一二三四五六七八九十", true},
        {"a\"*<>?\\/|:' b", 0, "ab", true},
        {"张/三'", 0, "张三", true},
        {"abc", 0, "abc", false},
    };
    for (const auto& c : cases) {
        std::string t = c.in;
        EXPECT_EQ(CleanText(t, c.max), c.changed) << c.in;
        EXPECT_EQ(t, c.out) << c.in;
    }
}

// The base name is the name followed by the date and time as yyyymmddhhmm: 2006-03-07 09:05 gives
// 200603070905.
TEST_F(RecordBaseTest, CommentFileNamesCountUpWhileTaken) {
    TCaseStore s;
    OpenStore(s);
    TRecordData r = Record("张三");
    std::string base = MakeCommentFileName(Records(s), r).value;
    EXPECT_EQ(base, "张三_200603070905");
    EXPECT_EQ(CommentFilePath(Records(s), base), Comments() + "张三_200603070905.rtf");
    WriteFile(CommentFilePath(Records(s), base), "{\\rtf1 }");
    // While a file with the name exists, a suffix _0, then _1, and so on is added.
    base = MakeCommentFileName(Records(s), r).value;
    EXPECT_EQ(base, "张三_200603070905_0");
    WriteFile(CommentFilePath(Records(s), base), "{\\rtf1 }");
    base = MakeCommentFileName(Records(s), r).value;
    EXPECT_EQ(base, "张三_200603070905_1");
    EXPECT_EQ(CommentFilePath(Records(s), base), Comments() + "张三_200603070905_1.rtf");
}

// Only 甲_1.rtf is missing, so only it is written, from the case's comment.
TEST_F(RecordBaseTest, RebuildWritesOnlyMissingCommentFiles) {
    TCaseStore s;
    OpenStore(s);
    TRecordData a = Record("甲");
    a.commentFile = "甲_1";
    a.comment = "新的评语";
    TRecordData b = Record("乙");
    b.commentFile = "乙_1";
    ASSERT_EQ(Records(s).AddCase(a).value, 1);
    ASSERT_EQ(Records(s).AddCase(b).value, 2);
    WriteFile(Comments() + "乙_1.rtf", "keep");
    ASSERT_TRUE(Records(s).RebuildCommentFiles().Done());
    std::ifstream in(os::U8Path(Comments() + "甲_1.rtf"));
    std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(RtfToPlainText(rtf), "新的评语");
    std::ifstream kept(os::U8Path(Comments() + "乙_1.rtf"));
    std::string k((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    // 乙_1.rtf, which already existed, keeps its contents even though they are not RTF.
    EXPECT_EQ(k, "keep");
}

// The name is padded to 9 bytes of GBK: 张三 takes 4 bytes plus 5 spaces, a takes 1 plus 8, and 甲
// takes 2 plus 7.
TEST(CaseNodeText, PaddingCalendarMarkAndYear) {
    TRecordData r = Record("张三");
    EXPECT_EQ(CaseNodeText(r), "张三     公2006-03-07 09:05 问财运");
    WriteGbkField(r.request.name, "a");
    r.request.lunar = 1;
    r.request.leap = 1;
    r.request.year = 0;
    // 公 marks a solar date and 农闰 a lunar leap one; year 0 is shown as -001, one below the stored
    // year.
    EXPECT_EQ(CaseNodeText(r), "a        农闰-001-03-07 09:05 问财运");

    // Numbers other programs stored print as "%04d" and "%02d" print them.
    WriteGbkField(r.request.name, "甲");
    r.request.lunar = 0;
    // Years at or below 0 are shifted down by one without overflow: -32768 prints as -32769.
    r.request.year = -32768;
    r.request.month = 13;
    r.request.day = -3;
    r.request.hour = 100;
    r.request.minute = 0;
    // Out-of-range values are printed as stored: month 13, day -3 printed as "-3", and hour 100 as
    // "100".
    EXPECT_EQ(CaseNodeText(r), "甲       公-32769-13--3 100:00 问财运");
    r.request.year = 32767;
    r.request.month = -32768;
    EXPECT_EQ(CaseNodeText(r), "甲       公32767--32768--3 100:00 问财运");
}

}  // namespace qd::test
