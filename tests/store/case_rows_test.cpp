// SPDX-License-Identifier: GPL-3.0-or-later
// Reading rows with one statement: every form gives what ReadCase gives,
// over the selections a tree, a search and a maintenance loop use.
#include <algorithm>
#include <cstring>

#include "store/case_rows.h"
#include "store/case_text.h"
#include "store/comment_folder.h"
#include "store/store_tables.h"
#include "store_helpers.h"

namespace qd::test {

namespace {

// Compares the fixed-size request and extra areas with memcmp, so every byte counts, including
// bytes after a text's end and any padding; two ways of reading one row must fill a record
// identically, not just show the same text.
bool SameRecord(const TRecordData& a, const TRecordData& b) {
    return std::memcmp(&a.request, &b.request, sizeof a.request) == 0 && a.id == b.id &&
           a.category == b.category && a.comment == b.comment && a.commentFile == b.commentFile &&
           std::memcmp(a.extra, b.extra, sizeof a.extra) == 0;
}

// Reads only the name column and returns the ids in the order the selection visits them; the
// visitor always returns true, so the whole selection is walked, and a read that is not Done fails
// the test but still returns the ids gathered.
std::vector<int> Visited(TCaseStore& s, const TCaseSelection& which) {
    std::vector<int> ids;
    EXPECT_TRUE(ForEachCaseRow(Records(s), which, ColumnBit(kColName), [&](const CCaseRow& row) {
                    ids.push_back(row.Id());
                    return true;
                }).Done());
    return ids;
}

}  // namespace

// Each test starts from a freshly opened store; Sql writes straight into the database file, around
// the store, to make rows another program could have left.
class CaseRowsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        OpenStore(s_);
    }
    void Sql(const std::string& sql) { RawExec(DbPath(), sql); }
    TCaseStore s_;
};

// An index must name the matching entry of kCaseColumns; checking the count and three names
// catches an entry added, dropped or moved before them.
TEST(CaseColumns, FollowTheTableOrder) {
    ASSERT_EQ(size_t{kColCount}, kCaseColumnCount);
    EXPECT_STREQ(kCaseColumns[kColName].name, "name");
    EXPECT_STREQ(kCaseColumns[kColEvent].name, "event");
    EXPECT_STREQ(kCaseColumns[kColRemarkText].name, "remarkText");
}

// Rows written by other programs: empty and NULL columns, numbers as text,
// short lists, texts longer than their record fields or outside GBK.
TEST_F(CaseRowsTest, EveryFormReadsWhatReadCaseReads) {
    // Row 1 goes through AddCase with a nonzero extra byte so the extra comparison has something
    // to catch; row 2 has only an id and leaves every other column at its default.
    TRecordData plain = Record("张三");
    plain.extra[0] = 4;
    ASSERT_EQ(Records(s_).AddCase(plain).value, 1);
    Sql("insert into case_data(id) values (2);");
    Sql("insert into case_data values (3, '一二三四五六七八九十甲', 2, '', '2004', '3 x 9', '1', "
        "' 5', '😀地', '', '', ' ', ' ', '', 'a 1', '1', '1978', '');");
    // Row 4 ends its name in a cut-off UTF-8 sequence, puts text and a large number where numbers
    // are expected, and leaves many columns NULL; row 5 has a real 2004.0 and a list with a double
    // space.
    Sql("insert into case_data values (4, 'ab\xE4\xB8', 'a', NULL, 70000, '12', '0 1', '3 2 4 7', "
        "NULL, '1.5 x 8', NULL, NULL, NULL, '€问', NULL, NULL, NULL, NULL);");
    Sql("insert into case_data values (5, 'x', 0, '求财', 2004.0, '1  2', '1 0', 'q', 'p', "
        "'116.4 39.9', 'f', ' ', ' ', 'q', '0 1 5 0', '0 0 0 0', '1978', '好');");
    // A comment file name that would lead out of the comment folder.
    Sql("insert into case_data(id, name, remarkFile) values (6, '李四', '../../evil');");
    // primaryId is set to the highest id and the store reopened, so it reads the metadata again
    // after rows were written behind its back.
    Sql("update case_extra set primaryId=6;");
    ASSERT_EQ(Records(s_).OpenDatabase(DbPath(), Home()).status, TCommandStatus::Done);

    int rows = 0;
    // For ids 1..6 every record must equal the one ReadInto gives for its id, and a stored name
    // such as ../../evil must come out as a name IsSafeCommentName accepts.
    EXPECT_TRUE((ForEachCaseRecord(Records(s_), CaseRange(1, 6), [&](TRecordData& r) {
                    TRecordData want;
                    EXPECT_TRUE(ReadInto(s_, r.id, want));
                    EXPECT_TRUE(SameRecord(r, want)) << r.id;
                    EXPECT_TRUE(IsSafeCommentName(r.commentFile)) << r.commentFile;
                    ++rows;
                    return true;
                })).Done());
    // Six visits show that the rows with only an id or with odd values are read, not skipped.
    EXPECT_EQ(rows, 6);

    // With every column asked for, each accessor must give the field the full record holds,
    // decoded from GBK for the text fields; row 6 is left out of this range.
    EXPECT_TRUE((ForEachCaseRow(Records(s_), CaseRange(1, 5), kAllColumns, [&](const CCaseRow& row) {
                    TRecordData want;
                    EXPECT_TRUE(ReadInto(s_, row.Id(), want));
                    const TCastRequest& q = want.request;
                    EXPECT_EQ(row.Name(), ReadGbkField(q.name)) << row.Id();
                    EXPECT_EQ(row.Question(), ReadGbkField(q.question)) << row.Id();
                    EXPECT_EQ(row.Place(), ReadGbkField(q.place)) << row.Id();
                    EXPECT_EQ(row.Category(), want.category) << row.Id();
                    EXPECT_EQ(row.Comment(), want.comment) << row.Id();
                    EXPECT_EQ(row.Filled(), q.filled) << row.Id();
                    EXPECT_EQ(row.Year(), q.year) << row.Id();
                    const TCaseTime t = row.Time();
                    EXPECT_EQ(std::vector<int>({t.month, t.day, t.hour, t.minute}),
                              std::vector<int>({q.month, q.day, q.hour, q.minute}))
                        << row.Id();
                    EXPECT_EQ(row.Lunar(), q.lunar != 0) << row.Id();
                    EXPECT_EQ(row.Leap(), q.leap != 0) << row.Id();
                    EXPECT_EQ(row.Province(), q.province) << row.Id();
                    return true;
                })).Done());

    // Summaries feed the node text, so a summary must render the same text and carry the same
    // category and filled flag as the full record.
    EXPECT_TRUE((ForEachCaseSummary(Records(s_), CaseRange(1, 5), [&](const TCaseSummary& c) {
                    TRecordData want;
                    EXPECT_TRUE(ReadInto(s_, c.id, want));
                    EXPECT_EQ(CaseNodeText(c), CaseNodeText(want)) << c.id;
                    EXPECT_EQ(c.category, want.category) << c.id;
                    EXPECT_EQ(c.filled, want.request.filled) << c.id;
                    return true;
                })).Done());
}

// This table has NAME in capitals and no question column at all: the column is still found as
// name, and the missing question reads as kDefaultQuestion.
TEST_F(CaseRowsTest, ColumnsAreFoundInAnyLetterCaseAndMissingOnesReadAsEmpty) {
    const std::string other = Home() + "dat/other.db";
    RawExec(other, "create table case_data(id integer primary key, NAME char(20), className char(20));");
    RawExec(other, "create table case_extra(PlatformId, verCode, primaryId, className, baseType);");
    RawExec(other, "insert into case_extra values (0, 1000, 1, '', 'QuadrelleData');");
    RawExec(other, "insert into case_data values (1, '张三', '求财');");
    TCaseStore o;
    ASSERT_EQ(Records(o).OpenDatabase(other, Home()).status, TCommandStatus::Done);
    TRecordData want;
    ASSERT_TRUE(ReadInto(o, 1, want));
    int rows = 0;
    EXPECT_TRUE((ForEachCaseRecord(Records(o), CaseRange(1, 1), [&](TRecordData& r) {
                    EXPECT_TRUE(SameRecord(r, want));
                    EXPECT_EQ(ReadGbkField(r.request.name), "张三");  // NAME is name
                    EXPECT_EQ(ReadGbkField(r.request.question), kDefaultQuestion);
                    EXPECT_EQ(r.category, "求财");
                    // Always true, so the visitor never stops the read; rows counts the visits.
                    return ++rows > 0;
                })).Done());
    EXPECT_EQ(rows, 1);
}

// Six cases get ids 1..6; deleting 3 leaves a hole every selection below must skip.
TEST_F(CaseRowsTest, SelectionsVisitTheirRowsInOrder) {
    for (int i = 0; i < 6; ++i) {
        TRecordData r = Record("c" + std::to_string(i));
        ASSERT_GT(Records(s_).AddCase(r).value, 0);
    }
    ASSERT_TRUE(Records(s_).DeleteCase(3).Done());
    using V = std::vector<int>;
    EXPECT_EQ(Visited(s_, CaseRange(1, 6)), (V{1, 2, 4, 5, 6}));
    EXPECT_EQ(Visited(s_, CaseRange(2, 4)), (V{2, 4}));
    // A range whose start lies after its end visits nothing.
    EXPECT_EQ(Visited(s_, CaseRange(5, 4)), V{});
    EXPECT_EQ(Visited(s_, NewestCases(6)), (V{6, 5, 4, 2, 1}));
    // Walks down from id 5 and takes three rows, so the hole at 3 pulls id 2 in.
    EXPECT_EQ(Visited(s_, NewestCases(5, 3)), (V{5, 4, 2}));
    const V listed = {6, 3, 1, 6, 99};
    // A listed selection keeps the list's order and its repeats, and drops ids with no row: 3
    // (deleted) and 99 (never made).
    EXPECT_EQ(Visited(s_, ListedCases(listed)), (V{6, 1, 6}));

    // Every row: 1..last id, then the rows outside in id order; from 0 for
    // the export.
    Sql("insert into case_data(id, name) values (50, 'f'), (0, 'z'), (-5, 'n');");
    EXPECT_EQ(Visited(s_, EveryCase()), (V{1, 2, 4, 5, 6, -5, 0, 50}));
    // Starting at 0 moves id 0 to the front; -5 and 50 still come after the range 0..6, in id
    // order.
    EXPECT_EQ(Visited(s_, EveryCase(0)), (V{0, 1, 2, 4, 5, 6, -5, 50}));
    // Ids outside 1..last do not leak into an explicit range.
    EXPECT_EQ(Visited(s_, CaseRange(1, 6)), (V{1, 2, 4, 5, 6}));

    // The visitor returns false on its second call, so exactly two summaries are seen and the
    // result carries Stopped; InBatch being false shows the read ended its batch on the way out.
    int seen = 0;
    EXPECT_EQ(
        (ForEachCaseSummary(Records(s_), CaseRange(1, 6), [&](const TCaseSummary&) { return ++seen < 2; }))
            .error,
        TCommandError::Stopped);
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(Records(s_).InBatch());
}

// A table another program made whose id is no integer primary key: ids
// that are no number, or twice the same. Every row is read once; a reading
// by ids takes one row per id, as ReadCase does.
TEST_F(CaseRowsTest, EveryRowOfATableWithLooseIds) {
    // Here id is a plain integer column, so rows can hold text, NULL, a real or the same id twice;
    // primaryId 3 makes 1..3 the range read first.
    const std::string other = Home() + "dat/loose.db";
    RawExec(other,
            "create table case_data(id integer, name char(20));"
            "create table case_extra(PlatformId, verCode, primaryId, className, baseType);"
            "insert into case_extra values (0, 1000, 3, '', 'QuadrelleData');"
            "insert into case_data values ('x', 'a'), (2, 'b'), (NULL, 'c'), (7.5, 'd'), (-1, 'e'),"
            " (2, 'f'), (3, 'g');");
    TCaseStore o;
    ASSERT_EQ(Records(o).OpenDatabase(other, Home()).status, TCommandStatus::Done);
    std::vector<std::string> names;
    std::vector<int> ids;
    const auto collect = [&](const CCaseRow& row) {
        names.emplace_back(row.Name());
        ids.push_back(row.Id());
        return true;
    };
    EXPECT_TRUE((ForEachCaseRow(Records(o), EveryCase(), ColumnBit(kColName), collect)).Done());
    // Ids 1..3 first (the two rows of id 2 in either order), then NULL,
    // below 1, above 3 (a text above every number).
    ASSERT_EQ(names.size(), 7u);
    // The first two names belong to the two rows of id 2, whose order is not fixed, so only they
    // are sorted before the comparison.
    std::sort(names.begin(), names.begin() + 2);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "f", "g", "c", "e", "d", "a"}));
    // Ids as ReadCase reads them: 0 for what is no whole number.
    EXPECT_EQ(ids, (std::vector<int>{2, 2, 3, 0, -1, 0, 0}));

    names.clear();
    ids.clear();
    // Asked for ids 1..3, the duplicate id 2 yields a single row, so the ids are 2 and 3 once
    // each.
    EXPECT_TRUE((ForEachCaseRow(Records(o), CaseRange(1, 3), ColumnBit(kColName), collect)).Done());
    EXPECT_EQ(ids, (std::vector<int>{2, 3}));
}

// The visitor writes each record back while the read is still open; reading id 3 afterwards shows
// the last write of the loop landed.
TEST_F(CaseRowsTest, AVisitorMayWriteThroughTheSameStore) {
    for (int i = 0; i < 3; ++i) {
        TRecordData r = Record("c" + std::to_string(i));
        ASSERT_GT(Records(s_).AddCase(r).value, 0);
    }
    EXPECT_TRUE((ForEachCaseRecord(Records(s_), CaseRange(1, 3), [&](TRecordData& r) {
                    r.category = "结婚";
                    return Records(s_).UpdateCaseInBatch(r.id, r).Done();
                })).Done());
    TRecordData r;
    ASSERT_TRUE(ReadInto(s_, 3, r));
    EXPECT_EQ(r.category, "结婚");
}

// A visitor that stops ends the reading without a failure.
TEST_F(CaseRowsTest, AStoppedReadIsNoFailure) {
    for (int i = 0; i < 3; ++i) {
        TRecordData r = Record("停" + std::to_string(i));
        ASSERT_TRUE(Records(s_).AddCase(r).Done());
    }
    int visited = 0;
    const TStoreResult read = ForEachCaseRow(Records(s_), EveryCase(), ColumnBit(kColName),
                                             [&](const CCaseRow&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
    // A stop by the visitor is reported as Refused with Stopped, not as Failed, so callers can
    // tell it from a database error.
    EXPECT_EQ(read.status, TCommandStatus::Refused);
    EXPECT_EQ(read.error, TCommandError::Stopped);
    EXPECT_FALSE(Records(s_).InBatch());
}

// The user reads the reason in Chinese, never SQLite's English.
TEST_F(CaseRowsTest, AFailedReadKeepsAChineseText) {
    // With the table gone the read fails before any row, so the visitor never runs; the text comes
    // from the store's own texts, not from SQLite's message.
    Sql("drop table case_data;");
    int visited = 0;
    const TStoreResult read =
        ForEachCaseRow(Records(s_), CaseRange(1, 9), ColumnBit(kColName), [&](const CCaseRow&) {
            ++visited;
            return true;
        });
    EXPECT_EQ(visited, 0);
    EXPECT_EQ(read.status, TCommandStatus::Failed);
    EXPECT_EQ(read.text, FillText(TStoreText::SqlOther, {"1"}));
    EXPECT_EQ(read.error, TCommandError::Database);
    EXPECT_FALSE(Records(s_).InBatch());
}

}  // namespace qd::test
