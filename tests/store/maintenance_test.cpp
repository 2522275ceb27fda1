// SPDX-License-Identifier: GPL-3.0-or-later
// Backup, restore, delete all, import, export and compaction.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "base/rtf.h"
#include "base/safe_file.h"
#include "store/case_copy.h"
#include "store/legacy.h"
#include "store/sql_copy.h"
#include "store/store_tables.h"
#include "store/work_files.h"
#include "store_helpers.h"

namespace qd::test {

namespace {

// Returns the file's bytes as one string, so a test can compare the whole content with a single
// EXPECT_EQ.
std::string ReadAll(const std::string& path) {
    std::string data;
    ReadWholeFile(path, data);
    return data;
}

}  // namespace

// Fixture for the maintenance commands. The progress_ vector collects every progress text in the
// order the callback receives it, so a test can check the final line with back() or search for an
// intermediate step.
class MaintenanceTest : public StoreTest {
protected:
    void Fill(TCaseStore& s, int n, const std::vector<std::string>& cats) { FillStore(s, n, cats); }
    std::vector<std::string> progress_;
    // The callback captures this, so it must not outlive the fixture. Each call appends one text
    // to progress_.
    TTextProgress Progress() {
        return [this](const std::string& t) { progress_.push_back(t); };
    }
};

// Fill assigns categories in turn (case i gets cats[(i-1)%3]), so 求财 holds 名0 at id 1 and 名3 at id
// 4. Deleting case 1 leaves only 名3 in that category.
TEST_F(MaintenanceTest, ExportByCategory) {
    TCaseStore s;
    OpenStore(s);
    Fill(s, 6, {"求财", "结婚", "无名类"});
    ASSERT_TRUE(Records(s).DeleteCase(1).Done());
    const std::string out = Home() + "out.db";
    // The first false exports only the listed categories. The last false means the cases are not
    // still loading.
    EXPECT_EQ(ExportDatabase(s, out, {"求财"}, false, Progress(), false), 1);
    EXPECT_EQ(progress_.back(), "导出进度：100％");

    TCaseStore e;
    ASSERT_EQ(Records(e).OpenDatabase(out, Home()).status, TCommandStatus::Done);
    // The single exported case is renumbered: 名3 had id 4 in the source and gets id 1 in the new
    // file.
    EXPECT_EQ(Records(e).GetLastId(), 1);
    std::vector<std::string> cats;
    ASSERT_TRUE(CategoriesOf(e, cats));
    EXPECT_EQ(cats, std::vector<std::string>{"求财"});
    TRecordData r;
    ASSERT_TRUE(ReadInto(e, 1, r));
    EXPECT_EQ(ReadGbkField(r.request.name), "名3");

    // All categories: also those the list lacks; the list becomes those in use.
    const std::string all = Home() + "all.db";
    // With all categories selected, 6 filled minus 1 deleted gives 5 cases.
    EXPECT_EQ(ExportDatabase(s, all, {}, true, Progress(), false), 5);
    TCaseStore a;
    ASSERT_EQ(Records(a).OpenDatabase(all, Home()).status, TCommandStatus::Done);
    ASSERT_TRUE(CategoriesOf(a, cats));
    EXPECT_EQ(cats, (std::vector<std::string>{"结婚", "无名类", "求财"}));
    // An export never adds to an existing file.
    EXPECT_EQ(ExportDatabase(s, all, {}, true, Progress(), false), 0);
    EXPECT_EQ(Records(a).CountCases().value, 5);
}

// An export copies each row as the reader gives it back: the rows the
// store wrote as they are, type and bytes, and a row another program wrote
// beyond its fields as the reader reads it.
TEST_F(MaintenanceTest, ExportWritesEveryRowAsItReadsBack) {
    TCaseStore s;
    OpenStore(s);
    Fill(s, 3, {"求财"});
    // Every column after the first is selected through quote(), so the comparison covers each
    // value's type and bytes. Column 0 is replaced by an empty literal and is not compared.
    std::string every = "select ''";
    for (size_t k = 1; k < kCaseColumnCount; ++k)
        every += std::string(", quote(") + kCaseColumns[k].name + ")";
    every += " from case_data order by id;";
    const std::string plain = Home() + "plain.db";
    ASSERT_EQ(ExportDatabase(s, plain, {}, true, Progress(), false), 3) << LastText(s);
    EXPECT_EQ(RawRows(plain, every), RawRows(DbPath(), every));

    // Writes an 11-character name and an empty category straight into the table, bypassing the
    // store. The export keeps what the reader returns: 一二三四五六七八九十甲 comes back as 一二三四五六七八九十, and
    // the empty className comes back as 临时保存.
    RawExec(DbPath(), "update case_data set name='一二三四五六七八九十甲', className='' where id=2;");
    const std::string odd = Home() + "odd.db";
    ASSERT_EQ(ExportDatabase(s, odd, {}, true, Progress(), false), 3) << LastText(s);
    EXPECT_EQ(RawRows(odd, "select id, name, className from case_data order by id;"),
              (std::vector<std::string>{"1|名0|求财", "2|一二三四五六七八九十|临时保存", "3|名2|求财"}));
}

// How a case was cast travels with it through every copy (compaction
// below), unchanged, and
// a row that keeps it is still copied inside SQLite; an old row keeps its
// blank.
TEST_F(MaintenanceTest, TheCastSettingsTextTravelsWithEveryCopy) {
    // Cast settings are stored in the tag1 column. Rows without settings keep a single blank, as
    // the expected rows show.
    const std::string kept = "v1 idate=1 yj=0 gui=1 wang=1 tz=America/Vancouver local=2024-06-15T10:30";
    TCaseStore s;
    OpenStore(s);
    Fill(s, 3, {"求财"});
    TRecordData r;
    ASSERT_TRUE(ReadInto(s, 2, r));
    r.castSettings = kept;
    ASSERT_TRUE(Records(s).UpdateCase(2, r).Done());
    const std::string tags = "select id, tag1 from case_data order by id;";
    const std::vector<std::string> want = {"1| ", "2|" + kept, "3| "};
    ASSERT_EQ(RawRows(DbPath(), tags), want);

    TCaseStore target;
    const std::string copied = Home() + "copied.db";
    ASSERT_EQ(Records(target).OpenDatabase(copied, Home()).status, TCommandStatus::Done);
    TCaseCopy copy;
    // Copies rows directly from one open store into another, the path used inside SQLite, and
    // checks that tag1 arrives unchanged.
    const TStoreValue<int> added = CopyPlainRows(Records(s), Records(target), copy);
    EXPECT_TRUE(added.Done()) << added.result.text;
    EXPECT_EQ(RawRows(copied, tags), want);

    const std::string out = Home() + "out.db";
    ASSERT_EQ(ExportDatabase(s, out, {}, true, Progress(), false), 3);
    EXPECT_EQ(RawRows(out, tags), want);
    // The cases held are passed over: a copy whose comments differ.
    ASSERT_TRUE(OtherVersionOf(s, Home() + "other.db"));
    // The 3 copies get ids 4 to 6. The copy of case 2 is id 5, so it carries the same settings
    // text.
    EXPECT_EQ(ImportDatabase(s, Home() + "other.db", Progress(), false), 3) << LastText(s);
    EXPECT_EQ(RawRows(DbPath(), "select tag1 from case_data where id=5;"), std::vector<std::string>{kept});
    const std::string backup = Home() + "bk/";
    // The backup holds all 6 rows. Case 2 is deleted afterwards so the restore has something to
    // bring back.
    ASSERT_TRUE(BackupTo(s, backup, false)) << LastText(s);
    ASSERT_TRUE(Records(s).DeleteCase(2).Done());
    ASSERT_TRUE(RestoreFrom(s, backup, false)) << LastText(s);
    // After the restore, ids 2 and 5 hold the settings. The other 4 rows (1, 3, 4, 6) keep the
    // blank.
    EXPECT_EQ(RawRows(DbPath(), "select id from case_data where tag1='" + kept + "' order by id;"),
              (std::vector<std::string>{"2", "5"}));
    EXPECT_EQ(RawRows(DbPath(), "select count(*) from case_data where tag1=' ';"),
              std::vector<std::string>{"4"});
}

TEST_F(MaintenanceTest, ImportIntoItselfAddsNothingAnotherVersionEveryCase) {
    TCaseStore s;
    OpenStore(s);
    Fill(s, 3, {"求财", "自定义"});
    // Replaces the category list with one name that no case uses, to check later that import
    // merges lists instead of overwriting them.
    ASSERT_TRUE(Records(s).SetCategories({"开业"}).Done());
    // Importing the store's own file finds all 3 cases already held. It reports NothingToDo and
    // leaves no .source~ work copy.
    const TCommandResult itself = command::ImportDatabase(s, DbPath());
    EXPECT_EQ(itself.error, TCommandError::NothingToDo);
    EXPECT_EQ(itself.text, "跳过重复 3 个。");
    EXPECT_EQ(Records(s).CountCases().value, 3);
    EXPECT_FALSE(PathExists(DbPath() + ".source~"));
    ASSERT_TRUE(OtherVersionOf(s, Home() + "other.db"));
    EXPECT_EQ(ImportDatabase(s, Home() + "other.db", Progress(), false), 3) << LastText(s);
    EXPECT_EQ(Records(s).GetLastId(), 6);
    EXPECT_EQ(Records(s).CountCases().value, 6);
    EXPECT_EQ(progress_.back(), "导入进度：100％");
    std::vector<std::string> cats;
    ASSERT_TRUE(CategoriesOf(s, cats));
    // The resulting list is 开业, which was kept, plus the two categories the imported cases bring.
    EXPECT_EQ(cats, (std::vector<std::string>{"开业", "求财", "自定义"}));

    // The comment files were taken, so the copies got new names.
    TRecordData r;
    ASSERT_TRUE(ReadInto(s, 4, r));
    // The import derived this name from the case's name and time because the original file name
    // was already taken.
    EXPECT_EQ(r.commentFile, "名0_200603070905");
    EXPECT_EQ(RtfToPlainText(ReadAll(Comments() + r.commentFile + ".rtf")), "评语0。");
    // The store now holds 6 cases, 名0 to 名2 twice each. Importing a version of all 6 gives ids 7
    // to 12, and the two 名0 copies (ids 7 and 10) get the suffixes _0 and _1 because the base name
    // belongs to id 4.
    ASSERT_TRUE(OtherVersionOf(s, Home() + "other.db", "！"));
    EXPECT_EQ(ImportDatabase(s, Home() + "other.db", Progress(), false), 6);
    ASSERT_TRUE(ReadInto(s, 7, r));
    EXPECT_EQ(r.commentFile, "名0_200603070905_0");
    ASSERT_TRUE(ReadInto(s, 10, r));
    EXPECT_EQ(r.commentFile, "名0_200603070905_1");
    EXPECT_FALSE(PathExists(Home() + "dat/Quadrelle_import.tmp"));
    // The copy it read from is gone with the work.
    EXPECT_FALSE(PathExists(DbPath() + ".source~"));
    EXPECT_FALSE(PathExists(DbPath() + ".pending"));
}

// Progress follows the rows read, not the ids the copies get.
TEST_F(MaintenanceTest, ImportProgressFollowsTheRowsRead) {
    TCaseStore s;
    OpenStore(s);
    Fill(s, 10, {"求财"});
    ASSERT_TRUE(OtherVersionOf(s, Home() + "other.db"));
    ASSERT_EQ(ImportDatabase(s, Home() + "other.db", Progress(), false), 10) << LastText(s);
    // With 10 rows read, 50% is reported after row 5. This holds even though the copies receive
    // ids 11 to 20.
    EXPECT_NE(std::find(progress_.begin(), progress_.end(), "导入进度：50％"), progress_.end());
}

TEST_F(MaintenanceTest, ImportRefusals) {
    TCaseStore s;
    OpenStore(s);
    EXPECT_EQ(ImportDatabase(s, Home() + "none.db", Progress(), false), 0);
    EXPECT_EQ(LastText(s), "不存在这个数据库文件，无法导入！");
    // 2048 'j' bytes form a file that exists but cannot be opened as a database, which is the
    // second refusal.
    WriteFile(Home() + "junk.db", std::string(2048, 'j'));
    EXPECT_EQ(ImportDatabase(s, Home() + "junk.db", Progress(), false), 0);
    EXPECT_EQ(LastText(s), "无法打开导入的数据库文件！");
    {
        // Creates other.db by opening a store and closing it at the end of the scope, before the
        // raw edit changes its baseType.
        TCaseStore other;
        ASSERT_EQ(Records(other).OpenDatabase(Home() + "other.db", Home()).status, TCommandStatus::Done);
    }
    RawExec(Home() + "other.db", "update case_extra set baseType='Other';");
    EXPECT_EQ(ImportDatabase(s, Home() + "other.db", Progress(), false), 0);
    EXPECT_EQ(LastText(s), "不是相同的数据库类型，无法导入！");
    // The last argument true stands for "cases still loading". That check refuses the import even
    // though the source file is the store itself.
    EXPECT_EQ(ImportDatabase(s, DbPath(), Progress(), true), 0);
    EXPECT_EQ(LastText(s), "请等待案例加载完毕！");
}

TEST_F(MaintenanceTest, CompactionRenumbersAndKeepsOrder) {
    TCaseStore s;
    OpenStore(s);
    Fill(s, 600, {"求财", "结婚", "阴宅"});
    ASSERT_TRUE(Records(s).BeginBatch().Done());
    // Deleting ids 2, 5, …, 599 removes 200 cases, all in 结婚 because case i gets category (i-1)%3.
    // That leaves 400 cases.
    for (int id = 2; id <= 600; id += 3)
        ASSERT_TRUE(Records(s).DeleteCaseInBatch(id).Done());  // 200: all 结婚
    ASSERT_TRUE(Records(s).EndBatch().Done());
    RawExec(DbPath(), "update case_data set tag1='v1 idate=2 yj=1 gui=0 wang=0' where id=1;");
    // A leftover from an earlier failure must not be appended to.
    {
        // A leftover work file holding one case. Compaction must start from an empty file, so the
        // result is exactly 400, and the file is gone afterwards.
        TCaseStore stale;
        ASSERT_EQ(Records(stale).OpenDatabase(Home() + "dat/Quadrelle_back.db", Home()).status,
                  TCommandStatus::Done);
        TRecordData r = Record("旧");
        ASSERT_EQ(Records(stale).AddCase(r).value, 1);
    }
    EXPECT_EQ(CompactDatabase(s, Progress(), false), 400) << LastText(s);
    EXPECT_EQ(progress_.back(), "整理进度：100％");
    // 60% must appear among the intermediate progress texts, not only the final 100%.
    EXPECT_NE(std::find(progress_.begin(), progress_.end(), "整理进度：60％"), progress_.end());
    EXPECT_FALSE(PathExists(Home() + "dat/Quadrelle_back.db"));

    TCaseStore c;
    OpenStore(c);
    EXPECT_EQ(Records(c).GetLastId(), 400);
    EXPECT_EQ(Records(c).CountCases().value, 400);
    std::vector<std::string> cats;
    ASSERT_TRUE(CategoriesOf(c, cats));
    EXPECT_EQ(cats, (std::vector<std::string>{"求财", "阴宅"}));
    TRecordData r;
    // Compaction renumbers the survivors from 1 in their old order. Old id 1 (c0) stays 1, old id
    // 3 (c2) becomes 2, and old id 600 (c599) becomes 400. Id 401 no longer exists.
    ASSERT_TRUE(ReadInto(c, 1, r));
    EXPECT_EQ(r.commentFile, "c0");
    EXPECT_EQ(r.castSettings, "v1 idate=2 yj=1 gui=0 wang=0");
    ASSERT_TRUE(ReadInto(c, 2, r));
    EXPECT_EQ(r.commentFile, "c2");
    ASSERT_TRUE(ReadInto(c, 400, r));
    EXPECT_EQ(r.commentFile, "c599");
    EXPECT_FALSE(ReadInto(c, 401, r));
}

TEST_F(MaintenanceTest, BackupAndRestore) {
    TCaseStore s;
    OpenStore(s);
    Fill(s, 3, {"求财"});
    const std::string backup = Home() + "bk/";
    ASSERT_TRUE(BackupTo(s, backup, false)) << LastText(s);
    // A backup writes the database file plus a Quadrelle_f folder holding save.txt and one rtf per
    // case, 3 here.
    EXPECT_TRUE(PathExists(backup + "Quadrelle.db"));
    EXPECT_EQ(ReadAll(backup + "Quadrelle_f/save.txt"), "save\n");
    EXPECT_EQ(ListRtfFiles(backup + "Quadrelle_f").size(), 3u);

    // Changes after the backup; the restore brings back the backup's state
    // and drops comment files the backup lacks.
    TRecordData extra = Record("后来");
    extra.commentFile = "later";
    // The added case gets id 4. The restore must remove it, and the next line's later.rtf, since
    // the backup lacks both.
    ASSERT_EQ(Records(s).AddCase(extra).value, 4);
    WriteFile(Comments() + "later.rtf", "{\\rtf1 later}");
    RemoveFile(backup + "Quadrelle_f/c1.rtf");
    ASSERT_TRUE(RestoreFrom(s, backup, false)) << LastText(s);
    EXPECT_EQ(Records(s).GetLastId(), 3);
    EXPECT_EQ(Records(s).CountCases().value, 3);
    EXPECT_FALSE(PathExists(Comments() + "later.rtf"));
    // c1 was missing from the backup and is written again from its text.
    EXPECT_EQ(RtfToPlainText(ReadAll(Comments() + "c1.rtf")), "评语1");
}

// A plain file named blocked stands where the backup's parent folder must go. The backup fails and
// leaves neither the final folder nor a .part~ folder.
TEST_F(MaintenanceTest, BackupThatCannotBeWrittenLeavesNothing) {
    TCaseStore s;
    OpenStore(s);
    Fill(s, 3, {"求财"});
    // A file where the backup's folder must go makes the backup fail.
    WriteFile(Home() + "blocked", "x");
    EXPECT_FALSE(BackupTo(s, Home() + "blocked/bk/", false));
    EXPECT_EQ(LastText(s), StoreText(TStoreText::AutoBackupFolder));
    EXPECT_FALSE(PathExists(Home() + "blocked/bk"));
    EXPECT_FALSE(PathExists(Home() + "blocked/bk.part~"));
}

TEST_F(MaintenanceTest, DeleteAllLeavesOtherFiles) {
    TCaseStore s;
    OpenStore(s);
    Fill(s, 2, {"求财"});
    WriteFile(Comments() + "note.txt", "x");
    // True means cases are still loading, so nothing is deleted. With false, the database and
    // every rtf file go, while other files in the comments folder stay.
    EXPECT_FALSE(DeleteAllData(s, true));
    EXPECT_TRUE(PathExists(DbPath()));
    EXPECT_TRUE(DeleteAllData(s, false));
    EXPECT_FALSE(PathExists(DbPath()));
    EXPECT_TRUE(ListRtfFiles(Comments()).empty());
    EXPECT_TRUE(PathExists(Comments() + "note.txt"));
}

TEST_F(MaintenanceTest, CommandsRefuseDuringLoading) {
    TCaseStore s;
    OpenStore(s);
    Fill(s, 1, {"求财"});
    EXPECT_FALSE(BackupTo(s, Home() + "b/", true));
    EXPECT_FALSE(RestoreFrom(s, Home() + "b/", true));
    EXPECT_EQ(ExportDatabase(s, Home() + "e.db", {}, true, Progress(), true), 0);
    EXPECT_EQ(CompactDatabase(s, Progress(), true), 0);
    EXPECT_EQ(LastText(s), "请等待案例加载完毕！");
    EXPECT_FALSE(PathExists(Home() + "e.db"));
    EXPECT_FALSE(PathExists(Home() + "b"));
}

// std::tm counts years from 1900 and months from 0, so tm_mon = 4 prints as 5月. The backup folder
// name ends with a slash; the export name ends in .db and has no 备份 part.
TEST(MaintenanceNames, FromTheLocalTime) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 3;
    t.tm_sec = 7;
    EXPECT_EQ(BackupFolderName("/x", t), "/x/澜川霁岚术_备份_2024年5月1日9时3分7秒/");
    // The Taiwan script variant produces the same name in traditional characters.
    EXPECT_EQ(BackupFolderName("/x", t, TScript::Taiwan), "/x/瀾川霽嵐術_備份_2024年5月1日9時3分7秒/");
    EXPECT_EQ(ExportFileName("/x/", t), "/x/澜川霁岚术_2024年5月1日9时3分7秒.db");
}

}  // namespace qd::test

namespace qd::test {

// A damaged database is found by the check and is not written to again.
TEST_F(MaintenanceTest, DamagedDatabaseRefusesWrites) {
    {
        // The store is filled, checked and closed inside the block, so the pages are damaged in a
        // file nothing holds open.
        TCaseStore s;
        OpenStore(s);
        Fill(s, 400, {"求财"});
        ASSERT_TRUE(Records(s).CheckIntegrity().Done());
    }
    DamagePages(DbPath(), 10, 3);
    TCaseStore s;
    OpenStore(s);
    const TStoreResult checked = Records(s).CheckIntegrity();
    EXPECT_EQ(checked.error, TCommandError::Damaged);
    EXPECT_TRUE(Records(s).IsDamaged());
    EXPECT_EQ(checked.text, StoreText(TStoreText::Damaged));
    // The file's bytes are captured here so the final check proves none of the refused writes
    // below changed them.
    const std::string before = ReadAll(DbPath());
    TRecordData r = Record("新");
    const TStoreValue<int> added = Records(s).AddCase(r);
    EXPECT_EQ(added.result.error, TCommandError::Damaged);
    EXPECT_EQ(added.result.text, StoreText(TStoreText::Damaged));
    EXPECT_EQ(Records(s).UpdateCase(1, r).error, TCommandError::Damaged);
    EXPECT_EQ(Records(s).DeleteCase(1).error, TCommandError::Damaged);
    EXPECT_EQ(Records(s).SetCategories({"x"}).error, TCommandError::Damaged);
    EXPECT_EQ(CompactDatabase(s, Progress(), false), 0);
    EXPECT_EQ(ImportDatabase(s, DbPath(), Progress(), false), 0);
    EXPECT_FALSE(BackupTo(s, Home() + "bk/", false));
    EXPECT_EQ(ReadAll(DbPath()), before);
}

// With the caller's folder lock attached, each command takes the mode it
// needs for its time (and gives it back), or is refused while another
// program holds the folder in the way.
TEST_F(MaintenanceTest, CommandsNeedTheirLockMode) {
    TCaseStore s;
    OpenStore(s);
    Fill(s, 3, {"求财"});
    // Taken before any lock is attached, so the later restore has a backup to read.
    ASSERT_TRUE(BackupTo(s, Home() + "bk/", false));
    CCaseFolderLock lock(Home()), other(Home());
    Records(s).UseFolderLock(&lock);
    ASSERT_TRUE(Succeeded(lock.TryLock(TFolderLockMode::Read)));
    ASSERT_TRUE(Succeeded(other.TryLock(TFolderLockMode::Write)));
    // Another lock holds the folder for writing, so importing is refused with the folder-in-use
    // text. Exporting still succeeds and returns 3.
    EXPECT_EQ(ImportDatabase(s, DbPath(), Progress(), false), 0);
    EXPECT_EQ(LastText(s), kFolderInUseText);
    EXPECT_EQ(ExportDatabase(s, Home() + "e.db", {}, true, Progress(), false), 3);
    ASSERT_TRUE(Succeeded(other.TryLock(TFolderLockMode::Read)));
    ASSERT_TRUE(OtherVersionOf(s, Home() + "other.db"));
    // Once the other lock holds only Read, the import adds 3 cases (6 in total). This lock goes
    // back to Read afterwards.
    EXPECT_EQ(ImportDatabase(s, Home() + "other.db", Progress(), false), 3);
    EXPECT_EQ(lock.Mode(), TFolderLockMode::Read);
    // While the other program holds Read, compaction, restore and delete all are refused. The case
    // count stays 6.
    EXPECT_EQ(CompactDatabase(s, Progress(), false), 0);
    EXPECT_FALSE(RestoreFrom(s, Home() + "bk/", false));
    EXPECT_FALSE(DeleteAllData(s, false));
    EXPECT_EQ(LastText(s), kFolderInUseText);
    EXPECT_EQ(Records(s).CountCases().value, 6);
    other.Unlock();
    // After the other lock is released, the restore succeeds, returns to the backup's 3 cases, and
    // this lock is left in Read mode again.
    EXPECT_TRUE(RestoreFrom(s, Home() + "bk/", false)) << LastText(s);
    EXPECT_EQ(Records(s).CountCases().value, 3);
    EXPECT_EQ(lock.Mode(), TFolderLockMode::Read);
}

}  // namespace qd::test

namespace qd::test {

// An import killed after its commit left its comment files under their
// temporary names: the next start-up opening removes those and writes the
// cases' comment files from their text.
TEST_F(MaintenanceTest, StartUpCleansUpAKilledImport) {
    {
        TCaseStore s;
        OpenStore(s);
        Fill(s, 3, {"求财"});
    }
    // Simulates a killed import. The .pending marker says "import", c2.rtf exists only as a
    // half-written .import~ file, and c1.rtf is empty.
    WriteFile(DbPath() + ".pending", "import");
    RemoveFile(Comments() + "c2.rtf");
    WriteFile(Comments() + "c2.rtf.import~", "{\\rtf1 half");
    WriteFile(Comments() + "c1.rtf", "");
    EXPECT_TRUE(StartupWorkPending(Home()));
    TCaseStore s;
    ASSERT_EQ(OpenAtStartup(s, DbPath(), Home()), TStartup::Opened);
    EXPECT_FALSE(StartupWorkPending(Home()));
    // The start-up opening clears the pending work. It leaves exactly the three rtf files, with
    // the temporary file removed and c1 and c2 rewritten from the cases' comment text.
    EXPECT_EQ(ListFilesEndingIn(Comments(), ""), (std::vector<std::string>{"c0.rtf", "c1.rtf", "c2.rtf"}));
    EXPECT_EQ(RtfToPlainText(ReadAll(Comments() + "c1.rtf")), "评语1");
    EXPECT_EQ(RtfToPlainText(ReadAll(Comments() + "c2.rtf")), "评语2");
}

// The file steps below the commands say why they failed, where they used
// to answer a bare false: a folder stands where each expects a file.
TEST_F(MaintenanceTest, FileStepsSayWhyTheyFailed) {
    TCaseStore s;
    OpenStore(s);
    const MRecordBase& store = Records(s);
    const std::string blocked = Home() + "dat/blocked";
    // A folder with an inner subfolder is created at each path where a step expects a file. That
    // makes each step fail on the file system.
    for (const std::string& folder :
         {blocked, WorkFileOf(store, kRestoreListSuffix), Home() + "dat/" + kProductWord + ".dat"})
        std::filesystem::create_directories(os::U8Path(folder + "/inner"));
    const std::string unwritable = StoreText(TStoreText::WriteFolder);
    // Each entry holds a step's name, a call that runs it, and the text it must report. The loop
    // below tags every failed expectation with the step name.
    const struct {
        const char* step;
        std::function<TStoreResult()> run;
        std::string text;
    } steps[] = {
        {"remove", [&] { return RemoveDatabaseFiles(blocked); }, unwritable},
        {"replace", [&] { return ReplaceDatabaseFile(Home() + "dat/missing.db", blocked); }, unwritable},
        {"restore list",
         [&] {
             CRestoreListWriter list(store);
             EXPECT_TRUE(list.Install("a.rtf").Done());
             return list.Commit();
         },
         unwritable},
        {"legacy file",
         [&] {
             MDataBase legacy;
             // The legacy reader's file path lands on the folder created above under dat, so
             // opening for reading fails with the unreadable-legacy text.
             legacy.SetFile(Home(), 0);
             return legacy.OpenForReading().result;
         },
         StoreText(TStoreText::LegacyUnreadable)},
    };
    // Every step must report the status Failed with the error Files and its own text, not just a
    // bare failure.
    for (const auto& c : steps) {
        const TStoreResult r = c.run();
        EXPECT_EQ(r.status, TCommandStatus::Failed) << c.step;
        EXPECT_EQ(r.error, TCommandError::Files) << c.step;
        EXPECT_EQ(r.text, c.text) << c.step;
    }
}

}  // namespace qd::test
