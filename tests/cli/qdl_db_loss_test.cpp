// SPDX-License-Identifier: GPL-3.0-or-later
// Ways to lose a case or a comment through qdl db that a test of hostile
// files found: foreign schemas, -wal files, ids behind or at their end,
// links, FIFOs, damage of the metadata, restores without a way back, a
// second mount, backups named in the future, blank and doubled comment
// names, and what qdl said or made on the way.
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "base/os.h"
#include "base/rtf.h"
#include "base/safe_file.h"
#include "qdl_db_fixture.h"
#include "run_qdl.h"
#include "store/backup.h"
#include "store/case_rows.h"
#include "store/store_records.h"
#include "tests/store/store_helpers.h"

namespace {

namespace fs = std::filesystem;
using qd::test::RunQdl;
using namespace qd::test::db;

// A complete backup of `n` cases (its comments c0.rtf …) made by qdl.
fs::path BackupOf(const char* name, int n) {
    const fs::path parent = TestRoot() / (std::string(name) + "_backups");
    fs::remove_all(parent);
    fs::create_directories(parent);
    EXPECT_EQ(RunQdl(Db(HomeWithCases((std::string(name) + "_src").c_str(), n)) + "backup " + parent.string())
                  .status,
              0);
    return fs::directory_iterator(parent)->path();
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The comment file names the rows of a folder hold.
std::vector<std::string> CommentNames(const fs::path& home) {
    qd::TCaseStore s;
    std::vector<std::string> names;
    Records(s).OpenExisting((home / "dat" / "Quadrelle.db").string(), home.string(), false);
    qd::ForEachCaseRow(Records(s), qd::EveryCase(), qd::kAllColumns, [&](const qd::CCaseRow& row) {
        names.emplace_back(row.CommentFile());
        return true;
    });
    return names;
}

// A folder without a case database stays as it is: qdl says so and makes
// neither a database nor dat/ nor a lock there.
TEST(QdlDbLoss, AFolderWithoutCasesStaysEmpty) {
    const fs::path home = TestRoot() / "qdl_loss_empty";
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path out = TestRoot() / "qdl_loss_empty_out";
    fs::remove_all(out);
    fs::create_directories(out);
    for (const std::string& command :
         std::vector<std::string>{"info", "list", "check", "search 张", "compact", "backup " + out.string(),
                                  "export " + (out / "e.db").string(), "backup --auto"}) {
        const auto r = RunQdl(Db(home) + command);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, "这个文件夹没有案例数据库！\n") << command;
        EXPECT_TRUE(fs::is_empty(home)) << command;
    }
    EXPECT_TRUE(fs::is_empty(out));
}

// A search that cannot read the rows says so; "no hit" would be a lie.
TEST(QdlDbLoss, SearchOfADamagedTableFails) {
    const fs::path home = HomeWithCases("qdl_loss_search", 2000);
    qd::test::DamagePages((home / "dat" / "Quadrelle.db").string(), 30, 3);
    const auto r = RunQdl(Db(home) + "search 例1");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(qd::StoreText(qd::TStoreText::Damaged)) + "\n");
}

// A store whose cases were all deleted compacts to an empty one.
TEST(QdlDbLoss, CompactingAStoreOfDeletedCases) {
    const fs::path home = HomeWithCases("qdl_loss_compact", 600);
    qd::test::RawExec((home / "dat" / "Quadrelle.db").string(), "delete from case_data;");
    const auto r = RunQdl(Db(home) + "compact");
    EXPECT_EQ(r.status, 0) << r.out;
    // The old cases are saved first, as a restore saves them.
    EXPECT_EQ(r.out.rfind(" 0 个案例已经整理出来！\n原有的案例数据已经保存到", 0), 0u) << r.out;
    EXPECT_EQ(CaseCount(home), 0);
}

// A program on another mount of the folder (or another computer) holds it
// through the lock file in dat/, which flock does not see: a writing
// command is refused, naming that computer, and changes nothing.
TEST(QdlDbLoss, TheLockFileOfAnotherMountHolds) {
    const fs::path home = HomeWithCases("qdl_loss_lock", 3);
    const fs::path source = HomeWithCases("qdl_loss_lock_src", 2) / "dat" / "Quadrelle.db";
    std::ofstream(home / "dat" / "Quadrelle.lock")
        << "host=office-pc\npid=4242\ntoken=t\nmode=write\nsince=" << std::time(nullptr)
        << "\nrefreshed=" << std::time(nullptr) << "\n";
    const auto before = qd::test::Snapshot(home);
    const auto r = RunQdl(Db(home) + "import " + source.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "案例文件夹正被另一个程序使用！（在电脑“office-pc”上）\n");
    EXPECT_TRUE(qd::test::Snapshot(home) == before);
}

// Backups named in the future (a clock set back since) do not push the new
// one out: the folder the message names exists and is the newest.
TEST(QdlDbLoss, AutomaticBackupSurvivesItsOwnRotation) {
    const fs::path home = HomeWithCases("qdl_loss_rotation", 3);
    for (int year : {2097, 2098, 2099}) {
        const fs::path b = qd::os::U8Path(qd::os::U8String(home) + "/backups/澜川霁岚术_备份_" +
                                          std::to_string(year) + "年1月1日1时0分0秒");
        fs::create_directories(b / "Quadrelle_f");
        fs::copy_file(home / "dat" / "Quadrelle.db", b / "Quadrelle.db");
        std::ofstream(b / "Quadrelle_f" / "save.txt") << "save\n";
    }
    const auto r = RunQdl(Db(home) + "backup --auto --keep 2");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string prefix = "成功备份，已保存到";
    ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
    const std::string folder = r.out.substr(prefix.size(), r.out.find("目录下") - prefix.size());
    EXPECT_TRUE(qd::IsCompleteBackup(folder)) << folder;
    EXPECT_EQ(qd::os::DisplayPath(qd::NewestAutoBackup(qd::os::U8String(home) + "/")), folder);
}

// A restore takes what a backup's -wal file holds, and none of the backup's
// triggers: one that empties the cases on every insert never reaches the
// live database, so the next import adds every case.
TEST(QdlDbLoss, RestoreTakesWalContentAndNoTrigger) {
    const fs::path good = BackupOf("qdl_loss_wal", 3);
    const fs::path taken = TestRoot() / "qdl_loss_wal_taken";
    fs::remove_all(taken);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open((good / "Quadrelle.db").string().c_str(), &h), SQLITE_OK);
    sqlite3_exec(
        h,
        "pragma journal_mode=wal; pragma wal_autocheckpoint=0;"
        "insert into case_data select id+10,name,sex,className,dateY,dateNum,dateStyle,addrInd,addrName,"
        "addrNum,'w'||remarkFile,tag1,tag2,event,keStyle,otherKe,masterDate,remarkText from case_data;"
        "update case_extra set primaryId=13;"
        "create trigger wipe after insert on case_data begin delete from case_data where id <> new.id; end;",
        nullptr, nullptr, nullptr);
    fs::copy(good, taken, fs::copy_options::recursive);  // as copied while a program held it open
    sqlite3_close(h);
    ASSERT_TRUE(fs::exists(taken / "Quadrelle.db-wal"));

    const fs::path home = HomeWithCases("qdl_loss_wal_home", 2);
    auto r = RunQdl(Db(home) + "restore " + taken.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(CaseCount(home), 6);
    const fs::path source = HomeWithCases("qdl_loss_wal_more", 4) / "dat" / "Quadrelle.db";
    r = RunQdl(Db(home) + "import " + source.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(CaseCount(home), 10);
}

// primaryId below the highest id (an earlier program killed between the
// insert and the id's update) no longer blocks every new case; at the end of
// the ids a new case is refused instead of wrapping round.
TEST(QdlDbLoss, IdsBehindAreRepairedAndTheirEndRefused) {
    const fs::path source = HomeWithCases("qdl_loss_ids_src", 2) / "dat" / "Quadrelle.db";
    const fs::path home = HomeWithCases("qdl_loss_ids", 3);
    const std::string db = (home / "dat" / "Quadrelle.db").string();
    qd::test::RawExec(db, "update case_extra set primaryId=1;");
    auto r = RunQdl(Db(home) + "import " + source.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.err.find("小于最大的案例编号（3），已经修复"), std::string::npos) << r.err;
    EXPECT_EQ(CaseCount(home), 5);

    qd::test::RawExec(db, "update case_extra set primaryId=2147483646;");
    const auto before = qd::test::Snapshot(home);
    // Cases the folder lacks (those imported above would be passed over).
    const fs::path more = HomeWithCases("qdl_loss_ids_more", 2) / "dat" / "Quadrelle.db";
    r = RunQdl(Db(home) + "import " + more.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "案例编号已经用完，无法保存新的案例，请先整理数据！\n");
    EXPECT_TRUE(qd::test::Snapshot(home) == before);
}

// A comment folder or backups folder that is a link to another folder does
// not make restore or rotation remove the user's files there.
TEST(QdlDbLoss, LinksOutOfTheFolderAreNotFollowed) {
#ifdef _WIN32
    GTEST_SKIP() << "links need rights Windows gives few users";
#endif
    const fs::path good = BackupOf("qdl_loss_links", 2);
    const fs::path home = HomeWithCases("qdl_loss_links_home", 3);
    const fs::path docs = TestRoot() / "qdl_loss_links_docs";
    fs::remove_all(docs);
    fs::create_directories(docs);
    for (const auto& e : fs::directory_iterator(home / "Quadrelle_f")) fs::copy(e.path(), docs);
    std::ofstream(docs / "letter.rtf") << "{\\rtf1 mine}";
    fs::remove_all(home / "Quadrelle_f");
    fs::create_directory_symlink(docs, home / "Quadrelle_f");
    const auto mine = qd::test::Snapshot(docs);
    EXPECT_EQ(RunQdl(Db(home) + "restore " + good.string()).status, 1);
    EXPECT_TRUE(qd::test::Snapshot(docs) == mine);

    const fs::path elsewhere = TestRoot() / "qdl_loss_links_backups";
    fs::remove_all(elsewhere);
    for (int year : {2001, 2002}) {
        const fs::path b = qd::os::U8Path(qd::os::U8String(elsewhere) + "/澜川霁岚术_备份_" +
                                          std::to_string(year) + "年1月1日1时0分0秒");
        fs::create_directories(b / "Quadrelle_f");
        std::ofstream(b / "Quadrelle_f" / "save.txt") << "save\n";
    }
    const fs::path other = HomeWithCases("qdl_loss_links_other", 2);
    fs::create_directory_symlink(elsewhere, other / "backups");
    const auto theirs = qd::test::Snapshot(elsewhere);
    RunQdl(Db(other) + "backup --auto --keep 1");
    EXPECT_TRUE(qd::test::Snapshot(elsewhere) == theirs);
}

#ifndef _WIN32
// A FIFO named like a legacy case's comment file does not stop the
// opening (which reads the comment files of the converted cases).
TEST(QdlDbLoss, AFifoIsNeverOpened) {
    const fs::path home = FreshHome("qdl_loss_fifo");
    fs::create_directories(home / "Quadrelle_f");
    std::string rec(152, '\0');
    const std::string name = qd::Utf8ToGbk("张三");
    rec.replace(5, name.size(), name);
    rec.replace(119, 2, "a1");
    std::ofstream(home / "dat" / "Quadrelle.dat", std::ios::binary) << rec;
    ASSERT_EQ(std::system(("mkfifo '" + (home / "Quadrelle_f" / "a1.rtf").string() + "'").c_str()), 0);
    const auto r = RunQdl(Db(home) + "info");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("cases: 1\n"), std::string::npos) << r.out;
}
#endif

// Damage to the metadata page is damage: said in Chinese, with exit 1.
TEST(QdlDbLoss, DamagedMetadataIsReportedAsDamage) {
    const fs::path home = HomeWithCases("qdl_loss_extra", 3);
    qd::test::DamagePages((home / "dat" / "Quadrelle.db").string(), 2, 1);  // case_extra's page
    for (const char* command : {"check", "info"}) {
        const auto r = RunQdl(Db(home) + command);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, std::string(qd::StoreText(qd::TStoreText::Damaged)) + "\n") << command;
    }
}

// Before a restore replaces anything, the present cases are saved in
// backups/, and the message says where.
TEST(QdlDbLoss, RestoreKeepsTheCasesItReplaces) {
    const fs::path good = BackupOf("qdl_loss_safety", 2);
    const fs::path home = HomeWithCases("qdl_loss_safety_home", 5);
    const auto r = RunQdl(Db(home) + "restore " + good.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(CaseCount(home), 2);
    const std::string mark = "原有的案例数据已经保存到";
    const size_t at = r.out.find(mark);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string folder = r.out.substr(at + mark.size(), r.out.find("目录下", at) - at - mark.size());
    EXPECT_EQ(folder.rfind(qd::os::DisplayPath(qd::os::U8String(home) + "/backups/澜川霁岚术_还原前_"), 0),
              0u)
        << folder;
    qd::TCaseStore kept;
    ASSERT_EQ(Records(kept).OpenExisting(folder + "Quadrelle.db", folder, true).status,
              qd::TCommandStatus::Done);
    EXPECT_EQ(Records(kept).CountCases().value, 5);
    EXPECT_EQ(RunQdl(Db(home) + "restore " + folder).status, 0);
    EXPECT_EQ(CaseCount(home), 5);
}

// Each restored row gets a comment file of its own: the blank-named rows
// do not share " .rtf", and a foreign "X.RTF" serves the row "X" as the
// one file "X.rtf" (formatted), never beside a rebuilt plain one.
TEST(QdlDbLoss, RestoredRowsOwnTheirComments) {
    const fs::path good = BackupOf("qdl_loss_names", 3);
    qd::test::RawExec((good / "Quadrelle.db").string(),
                      "update case_data set remarkFile='' where id in (1, 2);"
                      "update case_data set remarkFile='X' where id=3;");
    std::ofstream(good / "Quadrelle_f" / "X.RTF") << qd::PlainTextToRtf("格式评语");
    const fs::path home = HomeWithCases("qdl_loss_names_home", 1);
    const auto r = RunQdl(Db(home) + "restore " + good.string());
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> names = CommentNames(home);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u);
    for (const std::string& n : names)
        EXPECT_TRUE(qd::IsRegularFile(qd::os::U8String(home / "Quadrelle_f") + "/" + n + ".rtf")) << n;
    EXPECT_EQ(qd::RtfToPlainText(Slurp(home / "Quadrelle_f" / "X.rtf")), "格式评语");
    EXPECT_FALSE(fs::exists(home / "Quadrelle_f" / " .rtf"));
}

}  // namespace

TEST(QdlDbLoss, AWriterKilledInsideATransactionLeavesNoUnreadableFolder) {
    // A writer killed between spilling pages and committing leaves a hot
    // journal; a reading qdl db must roll it back, not fail on the file.
    const fs::path home = HomeWithCases("qdl_db_hot_journal", 3);
    const fs::path db = home / "dat" / "Quadrelle.db";
    const fs::path crashed = TestRoot() / "qdl_db_hot_journal_crashed";
    fs::remove_all(crashed);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(qd::os::U8String(db).c_str(), &h), SQLITE_OK);
    // A cache of a few pages spills the transaction's pages into the file.
    sqlite3_exec(h, "pragma cache_size=2; begin; delete from case_data;", nullptr, nullptr, nullptr);
    ASSERT_EQ(sqlite3_exec(h, "create table filler(x); insert into filler values(zeroblob(200000));", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    ASSERT_GT(qd::FileSize(qd::os::U8String(db) + "-journal"), 0);
    // The folder as the killed writer left it.
    fs::copy(home, crashed, fs::copy_options::recursive);
    sqlite3_exec(h, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(h);

    const qd::test::QdlResult r = RunQdl(Db(crashed) + "list");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(Lines(r.out), 3) << r.out;
    EXPECT_FALSE(fs::exists(crashed / "dat" / "Quadrelle.db-journal"));
}
