// SPDX-License-Identifier: GPL-3.0-or-later
// Restore: a refused or failed restore leaves the old data exactly as it
// was, and a killed one is finished or undone by the next start-up opening.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "base/os.h"
#include "base/rtf.h"
#include "base/safe_file.h"
#include "store/case_rows.h"
#include "store/commands.h"
#include "store/store_tables.h"
#include "store_helpers.h"

namespace qd::test {

namespace fs = std::filesystem;

class RestoreTest : public StoreTest {
protected:
    // The live data: two cases. A good backup of three cases in `Good()`.
    void SetUp() override {
        StoreTest::SetUp();
        TCaseStore other;
        fs::create_directories(Home() + "src/dat");
        ASSERT_EQ(Records(other).OpenDatabase(Home() + "src/dat/Quadrelle.db", Home() + "src/").status,
                  TCommandStatus::Done);
        FillStore(other, 3, {"结婚"});
        ASSERT_TRUE(BackupTo(other, Good(), false)) << LastText(other);
        OpenStore(s_);
        FillStore(s_, 2, {"求财"});
    }
    std::string Good() const { return Home() + "good/"; }
    // A copy of the good backup to spoil.
    std::string Spoilt(const std::string& name) {
        fs::copy(os::U8Path(Home() + "good"), os::U8Path(Home() + name), fs::copy_options::recursive);
        return Home() + name + "/";
    }
    // The live database and comment files.
    std::map<std::string, std::string> Live() {
        auto files = Snapshot(Home() + "dat");
        for (const auto& [name, data] : Snapshot(Comments())) files["f/" + name] = data;
        return files;
    }
    TCaseStore s_;
};

TEST_F(RestoreTest, RefusedOrFailedRestoresChangeNothing) {
    struct Case {
        const char* what;
        std::function<std::string()> backup;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no database", [&] { return Home() + "nothing/"; }, "没有要还原的的db数据文件！"},
        {"no comment folder",
         [&] {
             const std::string f = Spoilt("nofolder");
             fs::remove_all(f + "Quadrelle_f");
             return f;
         },
         "没有要还原的评语文件夹！"},
        {"no comment file",
         [&] {
             const std::string f = Spoilt("norf");
             for (const std::string& n : ListRtfFiles(f + "Quadrelle_f")) RemoveFile(f + "Quadrelle_f/" + n);
             return f;
         },
         "找不到源评语文件！"},
        {"without save.txt",
         [&] {
             const std::string f = Spoilt("incomplete");
             RemoveFile(f + "Quadrelle_f/save.txt");
             return f;
         },
         StoreText(TStoreText::RestoreIncomplete)},
        {"the database is a folder",
         [&] {
             const std::string f = Spoilt("dbfolder");
             RemoveFile(f + "Quadrelle.db");
             fs::create_directories(f + "Quadrelle.db");
             return f;
         },
         "无法复制db文件！"},
        {"any SQLite file",
         [&] {
             const std::string f = Spoilt("other");
             RemoveFile(f + "Quadrelle.db");
             RawExec(f + "Quadrelle.db", "create table t(x);");
             return f;
         },
         "不是相同的数据库类型，无法还原！"},
        {"another type tag",
         [&] {
             const std::string f = Spoilt("tag");
             RawExec(f + "Quadrelle.db", "update case_extra set baseType='Other';");
             return f;
         },
         "不是相同的数据库类型，无法还原！"},
        {"not a database",
         [&] {
             const std::string f = Spoilt("junk");
             WriteFile(f + "Quadrelle.db", std::string(4096, 'j'));
             return f;
         },
         "不是相同的数据库类型，无法还原！"},
        {"a damaged database",
         [&] {
             const std::string f = Spoilt("damaged");
             DamagePages(f + "Quadrelle.db", 1, 1);
             return f;
         },
         "备份的数据库文件已损坏，无法还原！"},
        {"a comment that cannot be copied in",
         [&] {
             const std::string f = Spoilt("blocked");
             // Something in the way of the staged copy, as a full disk would be.
             fs::create_directories(Comments() + "c1.rtf.restore~");
             return f;
         },
         "无法复制评语文件！"},
    };
    const auto before = Live();
    for (const Case& c : cases) {
        const std::string folder = c.backup();
        EXPECT_FALSE(RestoreFrom(s_, folder, false)) << c.what;
        EXPECT_EQ(LastText(s_), c.error) << c.what;
        fs::remove_all(Comments() + "c1.rtf.restore~");
        EXPECT_TRUE(Live() == before) << c.what;
    }
    EXPECT_EQ(Records(s_).CountCases().value, 2);
}

TEST_F(RestoreTest, ReplacesEverythingAndFillsMissingComments) {
    const std::string folder = Spoilt("partial");
    WriteFile(folder + "Quadrelle_f/c1.rtf", "");  // an empty copy
    RemoveFile(folder + "Quadrelle_f/c2.rtf");
    // A file no row names is none of the store's: it stays.
    WriteFile(Comments() + "later.rtf", "{\\rtf1 later}");
    ASSERT_TRUE(RestoreFrom(s_, folder, false)) << LastText(s_);
    EXPECT_EQ(Records(s_).GetLastId(), 3);
    EXPECT_EQ(Records(s_).CountCases().value, 3);
    EXPECT_EQ(ListRtfFiles(Comments()),
              (std::vector<std::string>{"c0.rtf", "c1.rtf", "c2.rtf", "later.rtf"}));
    for (int i = 0; i < 3; ++i) {
        std::string data;
        ASSERT_TRUE(ReadWholeFile(Comments() + "c" + std::to_string(i) + ".rtf", data));
        EXPECT_EQ(RtfToPlainText(data), "评语" + std::to_string(i));
    }
    // Nothing staged is left.
    EXPECT_EQ(Snapshot(Home() + "dat").size(), 1u);

    // Without save.txt only when the caller allows it.
    RemoveFile(folder + "Quadrelle_f/save.txt");
    EXPECT_FALSE(IsCompleteBackup(folder));
    EXPECT_TRUE(IsCompleteBackup(Good()));
    EXPECT_TRUE(RestoreFrom(s_, folder, false, true)) << LastText(s_);
}

// A restore killed after its checks (the list of comment files written) is
// finished by the next start-up opening; one killed before is undone.
TEST_F(RestoreTest, StartUpFinishesOrUndoesAKilledRestore) {
    const auto before = Live();
    // Killed while staging: the marker and some staged files.
    WriteFile(DbPath() + ".pending", "restore");
    ASSERT_TRUE(CopyFileOver(Good() + "Quadrelle.db", DbPath() + ".restore~"));
    WriteFile(Comments() + "c2.rtf.restore~", "{\\rtf1 half");
    EXPECT_TRUE(StartupWorkPending(Home()));
    {
        TCaseStore again;
        ASSERT_EQ(OpenAtStartup(again, DbPath(), Home()), TStartup::Opened) << LastText(again);
        EXPECT_EQ(Records(again).CountCases().value, 2);
    }
    EXPECT_TRUE(Live() == before);
    EXPECT_FALSE(StartupWorkPending(Home()));

    // Killed half-way through putting the staged files in place.
    WriteFile(DbPath() + ".pending", "restore");
    ASSERT_TRUE(CopyFileOver(Good() + "Quadrelle.db", DbPath() + ".restore~"));
    for (const char* n : {"c0.rtf", "c2.rtf"}) {
        ASSERT_TRUE(CopyFileOver(Good() + "Quadrelle_f/" + n, Comments() + n + ".restore~"));
    }
    ASSERT_TRUE(CopyFileOver(Good() + "Quadrelle_f/c1.rtf", Comments() + "c1.rtf"));  // already in place
    WriteFile(DbPath() + ".restore", "c0.rtf\nc1.rtf\nc2.rtf\n");
    TCaseStore again;
    ASSERT_EQ(OpenAtStartup(again, DbPath(), Home()), TStartup::Opened) << LastText(again);
    EXPECT_EQ(Records(again).CountCases().value, 3);
    std::vector<std::string> cats;
    ASSERT_TRUE(CategoriesOf(again, cats));
    EXPECT_EQ(cats.back(), "临时保存");
    auto backup = Snapshot(Good() + "Quadrelle_f");
    backup.erase("save.txt");
    EXPECT_TRUE(Snapshot(Comments()) == backup);
    EXPECT_EQ(Snapshot(Home() + "dat").size(), 1u);
}

namespace {

std::time_t Now() { return std::time(nullptr); }

// Every trigger and view of a database file.
int SchemaCode(const std::string& db) {
    int n = 0;
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "select count(*) from sqlite_master where type in ('trigger','view');", -1, &st,
                       nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return n;
}

}  // namespace

// A backup's triggers and views never reach the live store: the restore
// rebuilds it from the rows, so a trigger that empties the cases on every
// insert is gone, and the next import adds every case.
TEST_F(RestoreTest, ForeignSchemaStaysBehind) {
    const std::string folder = Spoilt("hostile");
    RawExec(
        folder + "Quadrelle.db",
        "create trigger wipe after insert on case_data begin delete from case_data where id <> new.id; end;"
        "create view v as select * from case_data;");
    ASSERT_TRUE(command::RestoreFromBackup(s_, folder, false, Now()).Done());
    EXPECT_EQ(SchemaCode(DbPath()), 0);
    // Another version of each case (an import passes over those it holds).
    ASSERT_TRUE(OtherVersionOf(s_, Home() + "other.db"));
    const TCommandResult imported = command::ImportDatabase(s_, Home() + "other.db");
    ASSERT_TRUE(imported.Done()) << imported.text;
    EXPECT_EQ(Records(s_).CountCases().value, 6);
}

// What a backup's -wal file holds is part of the backup.
TEST_F(RestoreTest, WalContentIsRestored) {
    const std::string folder = Spoilt("wal");
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "Quadrelle.db").c_str(), &h), SQLITE_OK);
    sqlite3_exec(
        h,
        "pragma journal_mode=wal; pragma wal_autocheckpoint=0;"
        "insert into case_data select id+10,name,sex,className,dateY,dateNum,dateStyle,addrInd,addrName,"
        "addrNum,remarkFile,tag1,tag2,event,keStyle,otherKe,masterDate,remarkText from case_data;"
        "update case_extra set primaryId=13;",
        nullptr, nullptr, nullptr);
    // The files as a copy taken while a program held them open.
    // Entry by entry, leaving out the -shm, an index SQLite rebuilds from
    // the WAL and which Windows will not let a copy read while it is mapped.
    const std::string taken = Home() + "taken/";
    fs::create_directory(os::U8Path(taken));
    for (const fs::directory_entry& e : fs::directory_iterator(os::U8Path(folder))) {
        if (os::U8String(e.path().filename()).ends_with("-shm")) continue;
        fs::copy(e.path(), os::U8Path(taken) / e.path().filename(), fs::copy_options::recursive);
    }
    sqlite3_close(h);
    ASSERT_TRUE(PathExists(taken + "Quadrelle.db-wal"));
    const TCommandResult r = command::RestoreFromBackup(s_, taken, false, Now());
    ASSERT_TRUE(r.Done()) << r.text;
    EXPECT_EQ(r.count, 6);
    EXPECT_EQ(Records(s_).CountCases().value, 6);
    EXPECT_EQ(Records(s_).GetLastId(), 13);
    // The rows that shared a name got files of their own with its text.
    std::set<std::string> names;
    ForEachCaseRecord(Records(s_), EveryCase(), [&](TRecordData& c) {
        names.insert(c.commentFile);
        return true;
    });
    EXPECT_EQ(names.size(), 6u);
    for (const std::string& n : names) EXPECT_GT(FileSize(Comments() + n + ".rtf"), 0) << n;
}

// Before anything changes, the present data goes to a "还原前" backup in
// backups/, and restoring that brings the present cases back.
TEST_F(RestoreTest, SafetyCopyFirst) {
    const TCommandResult r = command::RestoreFromBackup(s_, Good(), false, Now());
    ASSERT_TRUE(r.Done()) << r.text;
    EXPECT_EQ(Records(s_).CountCases().value, 3);
    ASSERT_FALSE(r.safetyCopy.empty());
    EXPECT_EQ(r.safetyCopy.rfind(Home() + "backups/澜川霁岚术_还原前_", 0), 0u) << r.safetyCopy;
    EXPECT_EQ(r.text, std::string(StoreText(TStoreText::Restored)) + "\n" +
                          FillText(TStoreText::SafetyCopyAt, {os::DisplayPath(r.safetyCopy)}));
    EXPECT_TRUE(IsCompleteBackup(r.safetyCopy));
    // Not what the damage offer restores.
    EXPECT_EQ(NewestAutoBackup(Home()), "");
    // The progress names the step of the safety copy, which a large store
    // takes a while for; the copy is named in the user's script and known
    // by its marker.
    TCommandOptions options;
    options.script = TScript::Taiwan;
    std::vector<std::string> steps;
    options.progress = [&](int, const std::string& text) { steps.push_back(text); };
    const TCommandResult back = command::RestoreFromBackup(s_, r.safetyCopy, false, Now() + 1, options);
    ASSERT_TRUE(back.Done()) << back.text;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), StoreText(TStoreText::SafetyCopyProgress));
    EXPECT_EQ(back.safetyCopy.rfind(Home() + "backups/瀾川霽嵐術_還原前_", 0), 0u) << back.safetyCopy;
    EXPECT_NE(back.safetyCopy.find("時"), std::string::npos) << back.safetyCopy;
    EXPECT_TRUE(IsCompleteBackup(back.safetyCopy));
    EXPECT_EQ(Records(s_).CountCases().value, 2);
    EXPECT_EQ(ListRtfFiles(Comments()), (std::vector<std::string>{"c0.rtf", "c1.rtf"}));

    // A damaged store is kept, damage and all, before the damage offer's
    // restore: what can be saved from it is not lost with it.
    FillStore(s_, 400, {"求财"});
    Records(s_).CloseFile();
    DamagePages(DbPath(), 10, 3);
    const long long damagedSize = FileSize(DbPath());
    TCaseStore s;
    OpenStore(s);
    ASSERT_FALSE(Records(s).CheckIntegrity().Done());
    const TCommandResult offer = command::RestoreFromBackup(s, Good(), false, Now() + 2);
    ASSERT_TRUE(offer.Done()) << offer.text;
    EXPECT_EQ(Records(s).CountCases().value, 3);
    TCaseStore kept;
    EXPECT_EQ(Records(kept).OpenExisting(offer.safetyCopy + "Quadrelle.db", Home(), true).error,
              TCommandError::Damaged);
    EXPECT_EQ(FileSize(offer.safetyCopy + "Quadrelle.db"), damagedSize);
}

// Comment files: each row gets its own; a backup's "X.RTF" serves the row
// "X" as "X.rtf" (an exact "X.rtf" would win); nothing but files the
// present rows name is removed.
TEST_F(RestoreTest, EveryRowItsOwnFileAndNoOtherFileRemoved) {
    const std::string folder = Spoilt("names");
    RawExec(
        folder + "Quadrelle.db",
        "update case_data set remarkFile='' where id in (1, 2); update case_data set remarkFile='X' where id=3;");
    WriteFile(folder + "Quadrelle_f/X.RTF", PlainTextToRtf("格式"));
    WriteFile(Comments() + "notes.rtf", "mine");
    ASSERT_TRUE(command::RestoreFromBackup(s_, folder, false, Now()).Done());
    std::vector<std::string> names;
    ForEachCaseRecord(Records(s_), EveryCase(), [&](TRecordData& c) {
        names.push_back(c.commentFile);
        return true;
    });
    ASSERT_EQ(names.size(), 3u);
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(names[2], "X");
    std::string data;
    ASSERT_TRUE(ReadWholeFile(Comments() + "X.rtf", data));
    EXPECT_EQ(RtfToPlainText(data), "格式");
    // By its exact name: on Windows "X.RTF" is the same file as "X.rtf".
    const std::vector<std::string> files = ListRtfFiles(Comments());
    EXPECT_EQ(std::count(files.begin(), files.end(), "X.RTF"), 0);
    EXPECT_TRUE(PathExists(Comments() + "notes.rtf"));
    EXPECT_FALSE(PathExists(Comments() + "c1.rtf"));  // named by a row before, by none now

    WriteFile(folder + "Quadrelle_f/X.rtf", PlainTextToRtf("另一个"));
    ASSERT_TRUE(command::RestoreFromBackup(s_, folder, false, Now() + 1).Done());
    ASSERT_TRUE(ReadWholeFile(Comments() + "X.rtf", data));
    EXPECT_EQ(RtfToPlainText(data), "另一个");
}

// A row whose exact file the backup lacks takes the first other spelling
// in sorted order, whether the name has few Latin letters (each spelling
// asked for) or many (the folder listed).
TEST_F(RestoreTest, OtherSpellingFirstInSortedOrder) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows folder holds one spelling of a name";
#endif
    const struct {
        const char* row;
        std::vector<const char*> files;  // each holds its own name as text
        const char* taken;
    } cases[] = {
        {"Ab", {"ab.rtf", "AB.rtf", "aB.RTF"}, "AB.rtf"},
        {"Zhang_San_Feng",
         {"zhang_san_feng.rtf", "ZHANG_SAN_FENG.RTF", "zhang_SAN_feng.rtf"},
         "ZHANG_SAN_FENG.RTF"},
    };
    for (const auto& c : cases) {
        const std::string folder = Spoilt(c.row);
        RawExec(folder + "Quadrelle.db",
                std::string("update case_data set remarkFile='") + c.row + "' where id=1;");
        for (const char* f : c.files) WriteFile(folder + "Quadrelle_f/" + f, PlainTextToRtf(f));
        ASSERT_TRUE(command::RestoreFromBackup(s_, folder, false, Now()).Done()) << c.row;
        std::string data;
        ASSERT_TRUE(ReadWholeFile(Comments() + c.row + ".rtf", data)) << c.row;
        EXPECT_EQ(RtfToPlainText(data), c.taken) << c.row;
    }
}

// The backup's comment files are taken as links where the volume allows,
// which is safe because a comment file is replaced, never written in place:
// a changed live comment leaves the backup's text as it was. Only regular
// files are taken; a symbolic link or FIFO in the backup is neither linked
// nor followed, and its row's own text is written instead.
TEST_F(RestoreTest, CommentFilesAreLinkedAndStayApart) {
    const std::string folder = Spoilt("linked");
    const std::string outside = Home() + "outside.rtf";
    WriteFile(outside, PlainTextToRtf("别处"));
    RemoveFile(folder + "Quadrelle_f/c0.rtf");
    RemoveFile(folder + "Quadrelle_f/c1.rtf");
    std::error_code ec;
    fs::create_symlink(os::U8Path(outside), os::U8Path(folder + "Quadrelle_f/c0.rtf"), ec);
#ifndef _WIN32
    ASSERT_EQ(std::system(("mkfifo '" + folder + "Quadrelle_f/c1.rtf'").c_str()), 0);
#endif
    const std::string kept = folder + "Quadrelle_f/c2.rtf";
    const bool linksWork = os::HardLink(kept, Home() + "probe.rtf");

    ASSERT_TRUE(RestoreFrom(s_, folder, false)) << LastText(s_);
    for (int i = 0; i < 3; ++i) {
        const std::string live = Comments() + "c" + std::to_string(i) + ".rtf";
        EXPECT_TRUE(IsPlainFile(live)) << i;
        std::string data;
        ASSERT_TRUE(ReadWholeFile(live, data)) << i;
        EXPECT_EQ(RtfToPlainText(data), "评语" + std::to_string(i)) << i;
    }
    const std::string live = Comments() + "c2.rtf";
    EXPECT_EQ(fs::equivalent(os::U8Path(live), os::U8Path(kept)), linksWork);
    std::string before, after;
    ASSERT_TRUE(ReadWholeFile(kept, before));
    ASSERT_TRUE(Records(s_).Comments().Write(live, PlainTextToRtf("改过的评语")).Done());
    ASSERT_TRUE(ReadWholeFile(kept, after));
    EXPECT_EQ(after, before);
    ASSERT_TRUE(ReadWholeFile(outside, after));
    EXPECT_EQ(RtfToPlainText(after), "别处");
}

// A comment folder that is a link to another folder is not restored into
// or emptied: the user's files there stay.
TEST_F(RestoreTest, CommentFolderLinkedElsewhereIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "links need rights Windows gives few users";
#endif
    const std::string outside = Home() + "../" + fs::path(home_).filename().string() + "_docs/";
    fs::remove_all(outside);
    fs::create_directories(outside);
    for (const auto& e : fs::directory_iterator(Comments())) fs::copy(e.path(), outside);
    WriteFile(outside + "letter.rtf", "private");
    fs::remove_all(Home() + "Quadrelle_f");
    fs::create_directory_symlink(outside, Home() + "Quadrelle_f");
    const auto before = Snapshot(outside);
    for (const TCommandResult& r :
         {command::RestoreFromBackup(s_, Good(), false, Now()), command::DeleteAllCases(s_, Now())}) {
        EXPECT_EQ(r.error, TCommandError::OutsideFolder);
        EXPECT_EQ(r.text, FillText(TStoreText::CommentFolderOutside, {Comments()}));
    }
    EXPECT_TRUE(Snapshot(outside) == before);
    EXPECT_EQ(Records(s_).CountCases().value, 2);
    fs::remove_all(outside);
}

// A restore from the folder's own automatic backup links in files that are
// the live ones already (one inode): rename() then keeps both names, and
// every unchanged case left a .restore~ twin behind.
TEST_F(RestoreTest, FromTheFolderOwnBackupLeavesNoTwins) {
    const TCommandResult backup = command::AutoBackup(s_, 3, std::time(nullptr), {}, true);
    ASSERT_TRUE(backup.Done()) << backup.text;
    ASSERT_TRUE(RestoreFrom(s_, backup.path, false)) << LastText(s_);
    EXPECT_EQ(ListFilesEndingIn(Comments(), kStagedSuffix), std::vector<std::string>{});
    EXPECT_EQ(ListRtfFiles(Comments()).size(), 2u);
    EXPECT_EQ(Records(s_).CountCases().value, 2);
}

}  // namespace qd::test
