// SPDX-License-Identifier: GPL-3.0-or-later
// Backups: the automatic backup at every close that changed something,
// rotation by the sequence the program writes, and nothing touched outside
// the application folder.
#include <filesystem>

#include "base/os.h"
#include "base/rtf.h"
#include "base/safe_file.h"
#include "store/commands.h"
#include "store_helpers.h"

namespace qd::test {

namespace fs = std::filesystem;

namespace {

constexpr std::time_t kDay = 24 * 3600;
constexpr std::time_t kMay2024 = 1714521600;  // 2024-05-01 00:00 UTC

std::vector<std::string> Folders(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(os::U8Path(folder)))
        if (e.is_directory()) names.push_back(os::U8String(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class BackupTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        OpenStore(s_);
    }
    std::string Backups() const { return Home() + "backups/"; }
    TCommandResult Auto(std::time_t now, int keep = 3, bool force = false) {
        return command::AutoBackup(s_, keep, now, {}, force);
    }
    TCaseStore s_;
};

// A backup is named in the user's script and known by its marker, not by
// its name.
TEST_F(BackupTest, NamedInTheScriptKnownByTheMarker) {
    FillStore(s_, 2, {"求财"});
    TCommandOptions hk;
    hk.script = TScript::HongKong;
    const TCommandResult r = command::AutoBackup(s_, 3, kMay2024, hk);
    ASSERT_TRUE(r.Done()) << r.text;
    EXPECT_EQ(r.path.rfind(Backups() + "瀾川霽嵐術_備份_", 0), 0u) << r.path;
    EXPECT_EQ(NewestAutoBackup(Home()), r.path);
}

// Every close that changed the cases backs them up; one that changed
// nothing does not, whatever the day.
TEST_F(BackupTest, AtEveryCloseThatChangedSomething) {
    EXPECT_EQ(Auto(kMay2024).error, TCommandError::NotDue);  // no case yet
    FillStore(s_, 2, {"求财"});
    EXPECT_EQ(Auto(kMay2024, 0).error, TCommandError::Off);
    const TCommandResult first = Auto(kMay2024);
    ASSERT_TRUE(first.Done()) << first.text;
    EXPECT_EQ(first.text, FillText(TStoreText::BackedUp, {os::DisplayPath(first.path)}));
    EXPECT_TRUE(IsCompleteBackup(first.path));
    EXPECT_EQ(ListRtfFiles(first.path + "Quadrelle_f").size(), 2u);
    EXPECT_EQ(Auto(kMay2024 + 60).error, TCommandError::NotDue);
    TRecordData r = Record("新");
    ASSERT_TRUE(command::SaveNewCase(s_, r, PlainTextToRtf("新评语")).Done());
    const TCommandResult second = Auto(kMay2024 + 120);
    ASSERT_TRUE(second.Done()) << second.text;
    EXPECT_EQ(NewestAutoBackup(Home()), second.path);

    // The comment files are second names of the live ones where the file
    // system allows; a comment saved later replaces the live name only.
    const std::string live = Comments() + r.commentFile + ".rtf";
    const std::string kept = second.path + "Quadrelle_f/" + r.commentFile + ".rtf";
    EXPECT_TRUE(fs::equivalent(os::U8Path(live), os::U8Path(kept)));
    ASSERT_TRUE(command::UpdateCase(s_, r.id, r, PlainTextToRtf("改过")).Done());
    std::string data;
    ASSERT_TRUE(ReadWholeFile(kept, data));
    EXPECT_EQ(RtfToPlainText(data), "新评语");
}

// Rotation ranks by the sequence the program writes, not by the date in a
// name: with backups made while the clock ran ahead, the new one stays and
// is the newest; folders the program did not write are never removed.
// An automatic backup takes the comment files as second names of the live
// ones, which are only ever replaced, never written over; a backup the
// user chose gets copies, which may be edited or moved.
TEST_F(BackupTest, AutomaticBackupsLinkCommentsManualOnesCopy) {
    FillStore(s_, 1, {"求财"});
    const TCommandResult automatic = Auto(kMay2024);
    ASSERT_TRUE(automatic.Done()) << automatic.text;
    const std::string name = ListRtfFiles(CommentFolder(Records(s_))).at(0);
    const std::string live = CommentFolder(Records(s_)) + name;
    const std::string kept = automatic.path + "Quadrelle_f/" + name;
    EXPECT_TRUE(fs::equivalent(os::U8Path(live), os::U8Path(kept)));
    std::string before, after;
    ASSERT_TRUE(ReadWholeFile(kept, before));
    ASSERT_TRUE(Records(s_).Comments().Write(live, PlainTextToRtf("改过的评语")).Done());
    ASSERT_TRUE(ReadWholeFile(kept, after));
    EXPECT_EQ(after, before);

    const TCommandResult manual = command::BackupIntoFolder(s_, Home() + "manual", kMay2024, {});
    ASSERT_TRUE(manual.Done()) << manual.text;
    EXPECT_FALSE(fs::equivalent(os::U8Path(live), os::U8Path(manual.path + "Quadrelle_f/" + name)));
}

TEST_F(BackupTest, RotationBySequenceKeepsTheOneJustWritten) {
    FillStore(s_, 2, {"求财"});
    const std::time_t ahead = kMay2024 + 3650 * kDay;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Auto(ahead + i, 2, true).Done());
    fs::create_directories(os::U8Path(Backups() + "mine/Quadrelle_f"));
    fs::create_directories(os::U8Path(Backups() + "澜川霁岚术_备份_2024年4月30日1时0分0秒/Quadrelle_f"));
    WriteFile(Backups() + "澜川霁岚术_备份_2024年4月30日1时0分0秒/Quadrelle_f/save.txt", "save\n");
    fs::create_directories(os::U8Path(Backups() + "澜川霁岚术_备份_2099年1月1日1时0分0秒.part~/x"));

    const TCommandResult now = Auto(kMay2024, 2, true);  // the clock set back
    ASSERT_TRUE(now.Done()) << now.text;
    EXPECT_TRUE(IsCompleteBackup(now.path));
    EXPECT_EQ(NewestAutoBackup(Home()), now.path);
    const std::vector<std::string> left = Folders(Backups());
    EXPECT_EQ(left.size(), 5u) << ::testing::PrintToString(left);  // 2 kept + 3 of others
    EXPECT_TRUE(PathExists(Backups() + "mine"));
    EXPECT_TRUE(PathExists(Backups() + "澜川霁岚术_备份_2024年4月30日1时0分0秒"));
    EXPECT_TRUE(PathExists(Backups() + "澜川霁岚术_备份_2099年1月1日1时0分0秒.part~"));
}

// Besides the newest `keep`, the newest backup of each of the last eight
// weeks stays.
TEST_F(BackupTest, OnePerWeekForEightWeeks) {
    FillStore(s_, 1, {"求财"});
    const std::time_t start = kMay2024;
    std::vector<std::string> paths(70);
    for (int day = 0; day < 70; day += 3) {
        const TCommandResult r = Auto(start + day * kDay, 2, true);
        ASSERT_TRUE(r.Done()) << r.text;
        paths[day] = r.path;
    }
    // A backup every third day. Weeks are counted from the first day of the
    // clock (a Thursday): days 1–7 of May 2024 form one week, and so on. Day
    // 69 is now: its week and the seven before keep their newest (day 21 in
    // the eighth back), and the newest two stay as well.
    std::vector<std::string> expected;
    for (int day : {21, 27, 33, 42, 48, 54, 63, 66, 69})
        expected.push_back(os::U8String(os::U8Path(paths[day]).parent_path().filename()));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Folders(Backups()), expected);
}

// Neither a comment that is a link to a file elsewhere nor a backups/ that
// is a link to another folder makes the store copy or remove there.
TEST_F(BackupTest, NothingOutsideTheFolderThroughLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "links need rights Windows gives few users";
#endif
    FillStore(s_, 1, {"求财"});
    const std::string outside = Home() + "../" + fs::path(home_).filename().string() + "_outside/";
    fs::remove_all(outside);
    fs::create_directories(outside);
    WriteFile(outside + "secret.rtf", "private");
    fs::create_symlink(outside + "secret.rtf", Comments() + "link.rtf");
    const TCommandResult r = Auto(kMay2024);
    ASSERT_TRUE(r.Done()) << r.text;
    EXPECT_FALSE(PathExists(r.path + "Quadrelle_f/link.rtf"));

    // An automatic backup folder there, as rotation would find it.
    fs::remove_all(Backups());
    fs::create_directories(outside + "backups");
    fs::create_directory_symlink(outside + "backups", Home() + "backups");
    const TCommandResult refused = Auto(kMay2024 + kDay, 1, true);
    EXPECT_EQ(refused.error, TCommandError::OutsideFolder);
    EXPECT_TRUE(fs::is_empty(outside + "backups"));
    fs::remove_all(outside);
}

// A damaged store is not backed up over good backups.
TEST_F(BackupTest, DamagedStoreIsRefused) {
    FillStore(s_, 400, {"求财"});
    ASSERT_TRUE(Auto(kMay2024).Done());
    Records(s_).CloseFile();
    DamagePages(DbPath(), 10, 3);
    TCaseStore damaged;
    OpenStore(damaged);
    const TCommandResult r = command::AutoBackup(damaged, 3, kMay2024 + kDay, {}, true);
    EXPECT_EQ(r.status, TCommandStatus::Failed);
    EXPECT_EQ(r.error, TCommandError::Damaged);
    EXPECT_EQ(Folders(Backups()).size(), 1u);
}

// A backup.info with the highest sequence number there is (written by
// hand) made every later number overflow: the new backups were no longer
// the program's own and the rotation kept them all. The folders are
// numbered anew, in their order, and the new backup comes after them.
TEST_F(BackupTest, TheLastSequenceNumberDoesNotOverflow) {
    FillStore(s_, 2, {"求财"});
    const TCommandResult first = Auto(kMay2024, 2, true);
    ASSERT_TRUE(first.Done()) << first.text;
    std::string info;
    ASSERT_TRUE(ReadWholeFile(first.path + "backup.info", info));
    const size_t at = info.find("seq=1\n");
    ASSERT_NE(at, std::string::npos) << info;
    WriteFile(first.path + "backup.info", info.replace(at, 6, "seq=9223372036854775807\n"));
    std::vector<std::string> made;
    for (int i = 1; i <= 4; ++i) {
        const TCommandResult r = Auto(kMay2024 + i * 3600, 2, true);
        ASSERT_TRUE(r.Done()) << r.text;
        EXPECT_EQ(NewestAutoBackup(Home()), r.path);
        made.push_back(r.path);
    }
    EXPECT_EQ(Folders(Backups()).size(), 2u) << ::testing::PrintToString(Folders(Backups()));
    EXPECT_TRUE(PathExists(made[3]));
    EXPECT_TRUE(PathExists(made[2]));
}

}  // namespace qd::test
