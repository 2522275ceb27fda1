// SPDX-License-Identifier: GPL-3.0-or-later
// Case tables another program made: column names in other letter cases,
// columns the store does not know, ids that may be NULL, rows without a
// usable comment file name. No case of them is lost or merged.
#include <cstdio>
#include <set>

#include "base/letter_case.h"
#include "base/os.h"
#include "base/rtf.h"
#include "base/safe_file.h"
#include "store/backup.h"
#include "store/case_rows.h"
#include "store/comment_names.h"
#include "store/store_tables.h"
#include "store_helpers.h"

namespace qd::test {

namespace {

// "create table case_data(...)" of the store's columns, each name changed
// by `rename` and the id declared `idType`, plus `extra`.
std::string CaseTableSql(const std::function<std::string(std::string)>& rename, const std::string& idType,
                         const std::string& extra = "") {
    std::string sql = "create table case_data(";
    for (size_t k = 0; k < kCaseColumnCount; ++k) {
        sql += rename(kCaseColumns[k].name) + " " + (k == 0 ? idType : kCaseColumns[k].type);
        sql += k + 1 < kCaseColumnCount ? "," : "";
    }
    return sql + extra + ");";
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Same(std::string s) { return s; }

}  // namespace

class ForeignLayoutTest : public StoreTest {
protected:
    // The folder's database made with `createSql`, then `n` cases 张0, 张1 …
    // added by the store and its last id raised to 500 (enough to compact).
    void Make(const std::string& createSql, int n) {
        RawExec(DbPath(), createSql);
        TCaseStore s;
        OpenStore(s);
        for (int i = 0; i < n; ++i) {
            TRecordData r = Record("张" + std::to_string(i));
            r.comment = "评语" + std::to_string(i);
            r.commentFile = "c" + std::to_string(i);
            ASSERT_GT(Records(s).AddCase(r).value, 0) << LastText(s);
        }
        ASSERT_TRUE(Records(s).WriteLastId(500).Done());
    }
    // Names and comments of every row, as the reader gives them.
    std::multiset<std::string> Cases(TCaseStore& s) {
        std::multiset<std::string> out;
        EXPECT_TRUE((ForEachCaseRecord(Records(s), EveryCase(0), [&](TRecordData& r) {
                        out.insert(ReadGbkField(r.request.name) + "|" + r.comment);
                        return true;
                    })).Done());
        return out;
    }
};

// NAME is the column name: SQL names ignore the letter case. A compaction
// kept every case blank and said it was done.
TEST_F(ForeignLayoutTest, ColumnsInAnyLetterCaseAreRead) {
    Make(CaseTableSql(Upper, "integer primary key"), 3);
    TCaseStore s;
    OpenStore(s);
    const std::multiset<std::string> want = {"张0|评语0", "张1|评语1", "张2|评语2"};
    EXPECT_EQ(Cases(s), want);
    TRecordData r;
    ASSERT_TRUE(ReadInto(s, 2, r));
    EXPECT_EQ(ReadGbkField(r.request.name), "张1");

    const TCommandResult done = command::CompactDatabase(s);
    ASSERT_TRUE(done.Done()) << done.text;
    EXPECT_EQ(done.count, 3);
    EXPECT_EQ(Cases(s), want);
    // The data as it was is kept first, as a restore keeps it.
    ASSERT_FALSE(done.safetyCopy.empty());
    EXPECT_TRUE(IsCompleteBackup(done.safetyCopy));
    EXPECT_NE(done.text.find(os::DisplayPath(done.safetyCopy)), std::string::npos) << done.text;
    TCaseStore saved;
    ASSERT_EQ(Records(saved).OpenExisting(done.safetyCopy + kDatabaseFile, Home(), true).status,
              TCommandStatus::Done);
    EXPECT_EQ(Cases(saved), want);
}

// A column the store does not know would be left behind by the new file:
// the compaction is refused before anything is written.
TEST_F(ForeignLayoutTest, CompactionRefusesColumnsItWouldDrop) {
    Make(CaseTableSql(Same, "integer primary key"), 2);
    RawExec(DbPath(), "alter table case_data add column note text; update case_data set note='留着';");
    TCaseStore s;
    OpenStore(s);
    const TCommandResult r = command::CompactDatabase(s);
    EXPECT_EQ(r.status, TCommandStatus::Refused);
    EXPECT_EQ(r.text, FillText(TStoreText::CompactForeignColumn, {"note"}));
    EXPECT_EQ(RawRows(DbPath(), "select note from case_data;"), (std::vector<std::string>{"留着", "留着"}));
    EXPECT_FALSE(PathExists(AutoBackupFolderOf(Home())));
}

// `id integer primary key desc` is no alias of the row id: SQLite lets
// such ids be NULL. Listed, counted, exported, compacted and restored
// with every row; the NULL ones get new ids.
TEST_F(ForeignLayoutTest, RowsWithNullIdsAreKept) {
    Make(CaseTableSql(Same, "integer primary key desc"), 3);
    RawExec(DbPath(),
            "insert into case_data(id, name, remarkFile, remarkText) values"
            " (NULL, '空甲', 'k1', '文甲'), (NULL, '空乙', 'k2', '文乙');");
    const std::multiset<std::string> want = {"张0|评语0", "张1|评语1", "张2|评语2", "空甲|文甲", "空乙|文乙"};
    TCaseStore s;
    OpenStore(s);
    ASSERT_TRUE(Records(s).RebuildCommentFiles().Done());
    EXPECT_EQ(Records(s).CountCases().value, 5);
    EXPECT_EQ(Cases(s), want);
    int listed = 0;
    EXPECT_TRUE((ForEachCaseSummary(Records(s), EveryCase(), [&](const TCaseSummary&) {
                    return ++listed > 0;
                })).Done());
    EXPECT_EQ(listed, 5);

    ASSERT_TRUE(BackupTo(s, Home() + "bk/", false)) << LastText(s);
    const TCommandResult exported = command::ExportDatabase(s, Home() + "e.db", {}, true);
    EXPECT_EQ(exported.count, 5) << exported.text;
    TCaseStore e;
    ASSERT_EQ(Records(e).OpenExisting(Home() + "e.db", Home(), true).status, TCommandStatus::Done);
    EXPECT_EQ(Cases(e), want);

    const TCommandResult compacted = command::CompactDatabase(s);
    EXPECT_EQ(compacted.count, 5) << compacted.text;
    EXPECT_EQ(Cases(s), want);
    EXPECT_EQ(RawRows(DbPath(), "select count(*) from case_data where id is null;"),
              std::vector<std::string>{"0"});

    // The backup still holds the NULL ids: a restore numbers them anew,
    // above every id the backup gave.
    ASSERT_TRUE(RestoreFrom(s, Home() + "bk/", false)) << LastText(s);
    EXPECT_EQ(Cases(s), want);
    EXPECT_EQ(RawRows(DbPath(), "select id from case_data where name like '空%' order by id;"),
              (std::vector<std::string>{"501", "502"}));
}

// Rows whose stored name is blank get a provisional name on the copy: one
// no other row and no file has. Two blank rows of one person and moment
// (an earlier edition's restores left " ") shared one file, and a third
// row's name besides.
TEST_F(ForeignLayoutTest, ProvisionalNamesAreUniqueAmongTheRows) {
    {
        TCaseStore s;
        OpenStore(s);
        for (int i = 0; i < 3; ++i) {
            TRecordData r = Record("李");
            r.comment = "评语" + std::to_string(i);
            ASSERT_GT(Records(s).AddCase(r).value, 0);
        }
        ASSERT_TRUE(Records(s).WriteLastId(500).Done());
    }
    const std::string stem = "李_200603070905";
    RawExec(DbPath(),
            "update case_data set remarkFile=' ' where id<3;"
            "update case_data set remarkFile='" +
                stem + "' where id=3;");
    auto names = [&](const std::string& db) {
        const std::vector<std::string> rows = RawRows(db, "select remarkFile from case_data;");
        std::set<std::string> folded;
        for (const std::string& n : rows) {
            EXPECT_TRUE(IsOwnCommentName(n)) << "'" << n << "'";
            folded.insert(FoldName(n));
        }
        EXPECT_EQ(folded.size(), 3u);
        return folded.count(FoldName(stem));
    };
    TCaseStore s;
    OpenStore(s);
    ASSERT_EQ(command::ExportDatabase(s, Home() + "e.db", {}, true).count, 3);
    EXPECT_EQ(names(Home() + "e.db"), 1u);
    ASSERT_EQ(command::CompactDatabase(s).count, 3);
    EXPECT_EQ(names(DbPath()), 1u);
    // The third row keeps its own name.
    EXPECT_EQ(RawRows(DbPath(), "select remarkText from case_data where remarkFile='" + stem + "';"),
              std::vector<std::string>{"评语2"});
}

// A case database in UTF-16 cannot be attached to the UTF-8 one the copy
// writes: export and compaction read it row by row instead.
TEST_F(ForeignLayoutTest, AUtf16DatabaseIsExportedAndCompacted) {
    Make("pragma encoding='UTF-16le';" + CaseTableSql(Same, "integer primary key"), 3);
    ASSERT_EQ(RawRows(DbPath(), "pragma encoding;"), std::vector<std::string>{"UTF-16le"});
    const std::multiset<std::string> want = {"张0|评语0", "张1|评语1", "张2|评语2"};
    TCaseStore s;
    OpenStore(s);
    const TCommandResult exported = command::ExportDatabase(s, Home() + "e.db", {}, true);
    EXPECT_EQ(exported.count, 3) << exported.text;
    TCaseStore e;
    ASSERT_EQ(Records(e).OpenExisting(Home() + "e.db", Home(), true).status, TCommandStatus::Done);
    EXPECT_EQ(Cases(e), want);
    const TCommandResult compacted = command::CompactDatabase(s);
    EXPECT_EQ(compacted.count, 3) << compacted.text;
    EXPECT_EQ(Cases(s), want);
}

// Names that differ only in the case of a letter beyond ASCII are one file
// on a disk that ignores letter case (exFAT, NTFS, APFS): 王ａ saved or
// imported beside 王Ａ of the same moment gets a name of its own.
TEST_F(ForeignLayoutTest, NamesFoldAsTheDiskFoldsThem) {
    TCaseStore s;
    OpenStore(s);
    TRecordData a = Record("王Ａ");
    ASSERT_TRUE(command::SaveNewCase(s, a, PlainTextToRtf("甲")).Done());
    TRecordData b = Record("王ａ");
    ASSERT_TRUE(command::SaveNewCase(s, b, "{\\rtf1 乙}").Done());
    EXPECT_NE(FoldLetterCase(a.commentFile), FoldLetterCase(b.commentFile))
        << a.commentFile << " " << b.commentFile;

    // Another store whose rows name 李Ｌ's and 李ｌ's files (made on a disk
    // that tells them apart), imported: each case its own file.
    const std::string other = Home() + "other/";
    std::filesystem::create_directories(os::U8Path(other + "dat"));
    {
        TCaseStore o;
        ASSERT_EQ(Records(o).OpenDatabase(other + "dat/Quadrelle.db", other).status, TCommandStatus::Done);
        for (const char* name : {"李Ｌ", "李ｌ"}) {
            TRecordData r = Record(name);
            r.commentFile = std::string(name) + "_200603070905";
            ASSERT_GT(Records(o).AddCase(r).value, 0);
        }
    }
    ASSERT_EQ(ImportDatabase(s, other + "dat/Quadrelle.db", {}, false), 2) << LastText(s);
    std::set<std::string> folded;
    for (const std::string& n : RawRows(DbPath(), "select remarkFile from case_data;"))
        folded.insert(FoldLetterCase(n));
    EXPECT_EQ(folded.size(), 4u);
    EXPECT_EQ(Records(s).CountCommentUsers("王ａ_200603070905").value, 1);
}

// Texts another program stored that the record's GBK fields cannot hold
// (characters outside GBK, a name longer than its field) were written
// back as "?" or cut: the compaction, which replaces the only copy, is
// refused naming the case, and every text stays as it was.
TEST_F(ForeignLayoutTest, CompactionChangesNoText) {
    Make(CaseTableSql(Same, "integer primary key"), 2);
    for (const std::string& update :
         std::vector<std::string>{"update case_data set name='𠀀𠀁先生' where id=2;",
                                  "update case_data set event='" + std::string(120, 'q') +
                                      "问' || "
                                      "'" +
                                      std::string(100, 'x') + "' where id=2;"}) {
        RawExec(DbPath(), "update case_data set name='张1', event='问财运' where id=2;" + update);
        const std::vector<std::string> before = RawRows(DbPath(), "select name, event from case_data;");
        TCaseStore s;
        OpenStore(s);
        const TCommandResult r = command::CompactDatabase(s);
        EXPECT_EQ(r.status, TCommandStatus::Refused) << update;
        EXPECT_NE(r.text.find("编号为 2 的案例"), std::string::npos) << r.text;
        EXPECT_EQ(RawRows(DbPath(), "select name, event from case_data;"), before);
    }
}

#ifdef __linux__
namespace {

// The answer of a shell command, "" when it failed.
std::string Shell(const std::string& command) {
    std::FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return {};
    std::string out;
    char block[256];
    while (size_t n = std::fread(block, 1, sizeof block, p)) out.append(block, n);
    if (::pclose(p) != 0) return {};
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out.empty() ? std::string("ok") : out;
}

}  // namespace

// The same on a real exFAT volume (a loop device mounted with exfat-fuse,
// which needs root): 王ａ imported beside 王Ａ of the same moment overwrote
// its comment there.
TEST_F(ForeignLayoutTest, OnExfatNoCommentIsOverwritten) {
    const std::string image = Home() + "exfat.img", disk = Home() + "ex";
    std::filesystem::create_directories(os::U8Path(disk));
    std::string loop;
    if (Shell("truncate -s 16M '" + image + "' && mkfs.exfat '" + image + "'").empty() ||
        (loop = Shell("losetup -f --show '" + image + "'")).empty())
        GTEST_SKIP() << "no exFAT volume can be made here (needs exfatprogs, a loop device and root)";
    if (Shell("mount.exfat-fuse '" + loop + "' '" + disk + "'").empty()) {
        Shell("losetup -d '" + loop + "'");
        GTEST_SKIP() << "exfat-fuse cannot mount here";
    }
    // Unmounted and let go of whatever the test does.
    struct TVolume {
        std::string disk, loop;
        ~TVolume() {
            Shell("umount '" + disk + "'");
            Shell("losetup -d '" + loop + "'");
        }
    } volume{disk, loop};
    const std::string home = disk + "/";
    {
        std::filesystem::create_directories(os::U8Path(home + "dat"));
        std::filesystem::create_directories(os::U8Path(home + "Quadrelle_f"));
        TCaseStore s;
        ASSERT_EQ(Records(s).OpenDatabase(home + "dat/Quadrelle.db", home).status, TCommandStatus::Done);
        TRecordData a = Record("王Ａ");
        ASSERT_TRUE(command::SaveNewCase(s, a, PlainTextToRtf("甲")).Done());
        const std::string other = Home() + "other/";
        std::filesystem::create_directories(os::U8Path(other + "dat"));
        TCaseStore o;
        ASSERT_EQ(Records(o).OpenDatabase(other + "dat/Quadrelle.db", other).status, TCommandStatus::Done);
        TRecordData b = Record("王ａ");
        b.commentFile = "王ａ_200603070905";
        b.comment = "乙";
        ASSERT_GT(Records(o).AddCase(b).value, 0);
        Records(o).CloseFile();
        EXPECT_EQ(ImportDatabase(s, other + "dat/Quadrelle.db", {}, false), 1) << LastText(s);
        for (int id : {1, 2}) {
            TRecordData r;
            ASSERT_TRUE(ReadInto(s, id, r));
            std::string text;
            ASSERT_TRUE(ReadCommentText(CommentFilePath(Records(s), r.commentFile), text)) << r.commentFile;
            EXPECT_EQ(text, id == 1 ? "甲" : "乙") << r.commentFile;
        }
        Records(s).CloseFile();
    }
}
#endif

}  // namespace qd::test
