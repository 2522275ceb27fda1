// SPDX-License-Identifier: GPL-3.0-or-later
// The OS layer on the system the tests run on (Linux, or Windows under
// wine): the same expectations for both.

#include "base/os.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/safe_file.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using os::U8Path;
using os::U8String;

class OsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = U8String(U8Path(::testing::TempDir()));
        if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
        dir_ += std::string("qd_os_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                "_中文/";
        fs::remove_all(U8Path(dir_));
        fs::create_directories(U8Path(dir_));
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(U8Path(dir_), ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(U8Path(dir_), ec);
    }

    static void Write(const std::string& path, const std::string& data) {
        std::ofstream out(U8Path(path), std::ios::binary);
        out << data;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(U8Path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool ReadOnly(const std::string& path) {
        return (fs::status(U8Path(path)).permissions() & fs::perms::owner_write) == fs::perms::none;
    }
    static void MakeReadOnly(const std::string& path) {
        fs::permissions(U8Path(path),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    size_t Entries() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(U8Path(dir_)), fs::directory_iterator()));
    }

    std::string dir_;  // with a Chinese name and a trailing '/'
};

TEST_F(OsTest, ChineseNamesSurviveTheWayToTheSystemAndBack) {
    const std::string file = dir_ + "案例 文件.txt";
    Write(file, "x");
    ASSERT_EQ(Entries(), 1u);
    const fs::path found = fs::directory_iterator(U8Path(dir_))->path();
    EXPECT_EQ(U8String(found.filename()), "案例 文件.txt");
    EXPECT_EQ(U8String(found), file);  // '/' on every system
    std::FILE* f = os::OpenFile(file, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
#ifdef _WIN32
    EXPECT_EQ(os::DisplayPath("C:/案例/a.rtf"), "C:\\案例\\a.rtf");
#else
    EXPECT_EQ(os::DisplayPath("/案例/a\\b.rtf"), "/案例/a\\b.rtf");
#endif
}

TEST_F(OsTest, ReplaceAndCopyOverwriteEvenAReadOnlyTarget) {
    const std::string a = dir_ + "新.db", b = dir_ + "旧.db", c = dir_ + "副本.db";
    Write(a, "new");
    Write(b, "old");
    Write(c, "old copy");
    MakeReadOnly(b);
    MakeReadOnly(c);

    ASSERT_TRUE(os::CopyFileOver(a, c));
    EXPECT_EQ(Read(c), "new");
    ASSERT_TRUE(os::ReplaceFile(a, b));
    EXPECT_EQ(Read(b), "new");
    EXPECT_FALSE(fs::exists(U8Path(a)));

    std::string why;
    EXPECT_FALSE(os::ReplaceFile(dir_ + "无.db", b, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Read(b), "new");
    EXPECT_FALSE(os::CopyFileOver(dir_ + "无.db", b, &why));

    // A folder moves to a free name (how backups are completed).
    fs::create_directory(U8Path(dir_ + "备份.part~"));
    Write(dir_ + "备份.part~/x", "1");
    ASSERT_TRUE(os::ReplaceFile(dir_ + "备份.part~", dir_ + "备份"));
    EXPECT_EQ(Read(dir_ + "备份/x"), "1");
}

TEST_F(OsTest, PermissionsAndNewFiles) {
    const std::string from = dir_ + "只读", to = dir_ + "目标";
    Write(from, "");
    Write(to, "");
    MakeReadOnly(from);
    ASSERT_TRUE(os::CopyPermissions(from, to));
    EXPECT_TRUE(ReadOnly(to));
    EXPECT_FALSE(os::CopyPermissions(dir_ + "无", to));

    std::string why;
    ASSERT_TRUE(os::WriteNewFile(dir_ + "新文件", "数据", &why)) << why;
    EXPECT_EQ(Read(dir_ + "新文件"), "数据");
    EXPECT_FALSE(ReadOnly(dir_ + "新文件"));
    EXPECT_FALSE(os::WriteNewFile(dir_ + "新文件", "x", &why));  // never over an existing file
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Read(dir_ + "新文件"), "数据");

    EXPECT_TRUE(os::FlushFile(dir_ + "新文件"));
    EXPECT_TRUE(os::FlushFolder(dir_));
    EXPECT_FALSE(os::FlushFile(dir_ + "无"));
}

TEST_F(OsTest, LocalTimeFollowsTheTimeZone) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    // Eight hours east of Greenwich, in the notation of POSIX and of the
    // Windows C library alike.
#ifdef _WIN32
    _putenv_s("TZ", "CST-8");
    _tzset();
#else
    setenv("TZ", "CST-8", 1);
    tzset();
#endif
    std::tm t{};
    ASSERT_TRUE(os::LocalTime(86400 + 3600, t));
    EXPECT_EQ(t.tm_year, 70);
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 2);
    EXPECT_EQ(t.tm_hour, 9);
    EXPECT_GE(os::LocalNow().tm_year, 124);
#ifdef _WIN32
    _putenv_s("TZ", saved.c_str());
    _tzset();
#else
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
#endif
}

TEST(Os, TheProgramKnowsItsFolder) {
    const std::string file = os::ProgramFile();
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(fs::is_regular_file(U8Path(file)));
    const std::string folder = os::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(file.substr(0, folder.size()), folder);
    EXPECT_EQ(U8String(U8Path(file).filename()).rfind("test_base", 0), 0u);
    EXPECT_EQ(os::ShippedDataFolder(), folder);  // not in a bundle

    const struct {
        const char* folder;
        const char* resources;
    } bundles[] = {
        {"/Applications/澜川霁岚术.app/Contents/MacOS/", "/Applications/澜川霁岚术.app/Contents/Resources/"},
        {"/Applications/Q.app/Contents/MacOS", ""},  // no trailing '/': not a folder as given
        {"/usr/bin/", ""},
        {".app/Contents/MacOS/", ""},
    };
    for (const auto& b : bundles) EXPECT_EQ(os::BundleResourcesOf(b.folder), b.resources) << b.folder;
}

TEST(Os, HostAndProcesses) {
    EXPECT_FALSE(os::HostName().empty());
    EXPECT_GT(os::ProcessId(), 0);
    EXPECT_EQ(os::ProcessState(os::ProcessId()), os::TProcessState::Alive);
    // Larger than any process id Linux or Windows hands out.
    EXPECT_EQ(os::ProcessState(0x7FFFFFF0LL), os::TProcessState::Gone);
    EXPECT_EQ(os::ProcessState(0), os::TProcessState::Gone);
}

using os::TLockMode;
using os::TLockResult;

TEST_F(OsTest, FolderLocksShareOrExclude) {
    const std::string lockFile = dir_ + "dat/folder.lock";
    const struct {
        TLockMode first, second;
        TLockResult result;
    } cases[] = {
        {TLockMode::Shared, TLockMode::Shared, TLockResult::Taken},
        {TLockMode::Shared, TLockMode::Exclusive, TLockResult::Busy},
        {TLockMode::Exclusive, TLockMode::Shared, TLockResult::Busy},
        {TLockMode::Exclusive, TLockMode::Exclusive, TLockResult::Busy},
    };
    for (const auto& c : cases) {
        os::CFolderLock a(dir_, lockFile), b(dir_, lockFile);
        ASSERT_EQ(a.TryLock(c.first), TLockResult::Taken);
        std::string why;
        EXPECT_EQ(b.TryLock(c.second, &why), c.result);
        EXPECT_EQ(b.Mode(), c.result == TLockResult::Taken ? c.second : TLockMode::None);
        if (c.result == TLockResult::Busy) {
            EXPECT_FALSE(why.empty());
        }
        a.Unlock();
        EXPECT_EQ(b.TryLock(c.second), TLockResult::Taken);  // free once the first lets go
    }
}

TEST_F(OsTest, ARefusedChangeKeepsTheModeHeld) {
    const std::string lockFile = dir_ + "dat/folder.lock";
    os::CFolderLock a(dir_, lockFile), b(dir_, lockFile), c(dir_, lockFile);
    ASSERT_EQ(a.TryLock(TLockMode::Shared), TLockResult::Taken);
    ASSERT_EQ(b.TryLock(TLockMode::Shared), TLockResult::Taken);
    EXPECT_EQ(a.TryLock(TLockMode::Exclusive), TLockResult::Busy);
    EXPECT_EQ(a.Mode(), TLockMode::Shared);
    b.Unlock();
    // a still shares: an exclusive holder is refused, a sharer is not.
    EXPECT_EQ(c.TryLock(TLockMode::Exclusive), TLockResult::Busy);
    EXPECT_EQ(c.TryLock(TLockMode::Shared), TLockResult::Taken);
    c.Unlock();
    EXPECT_EQ(a.TryLock(TLockMode::Exclusive), TLockResult::Taken);
    EXPECT_EQ(a.TryLock(TLockMode::Shared), TLockResult::Taken);  // and back down
    EXPECT_EQ(c.TryLock(TLockMode::Shared), TLockResult::Taken);
}

TEST_F(OsTest, AMissingFolderCannotBeLocked) {
    os::CFolderLock lock(dir_ + "无/sub/", dir_ + "无/sub/dat/folder.lock");
    std::string why;
    EXPECT_EQ(lock.TryLock(TLockMode::Shared, &why), TLockResult::Failed);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(lock.Mode(), TLockMode::None);
}

// ---- The safe-file writer --------------------------------------------------

TEST_F(OsTest, SafeWritesReplaceWholeAndKeepPermissions) {
    const std::string file = dir_ + "set.ini";
    ASSERT_TRUE(WriteFileSafely(file, "一"));
    EXPECT_EQ(Read(file), "一");
    MakeReadOnly(file);
    ASSERT_TRUE(WriteFileSafely(file, "二"));
    EXPECT_EQ(Read(file), "二");
    EXPECT_TRUE(ReadOnly(file));
    EXPECT_EQ(Entries(), 1u);  // no temporary file stays

    // A leftover of a killed run does not matter.
    Write(file + std::string(kSafeWriteSuffix), "half");
    ASSERT_TRUE(WriteFileSafely(file, "三"));
    EXPECT_EQ(Read(file), "三");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(OsTest, AFailedSafeWriteLeavesTheOldFile) {
    std::string why;
    EXPECT_FALSE(WriteFileSafely(dir_ + "无/set.ini", "x", TLinkAtTarget::Replace, &why));
    EXPECT_FALSE(why.empty());

    // The target is a folder: nothing can replace it.
    fs::create_directory(U8Path(dir_ + "目录"));
    Write(dir_ + "目录/a", "keep");
    EXPECT_FALSE(WriteFileSafely(dir_ + "目录", "x", TLinkAtTarget::Replace, &why));
    EXPECT_EQ(Read(dir_ + "目录/a"), "keep");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(OsTest, SafeWritesFollowOrReplaceALink) {
    const std::string real = dir_ + "real.ini", link = dir_ + "link.ini";
    Write(real, "old");
    std::error_code ec;
    fs::create_symlink(U8Path(real), U8Path(link), ec);
    if (ec) GTEST_SKIP() << "no right to make symbolic links here: " << ec.message();

    ASSERT_TRUE(WriteFileSafely(link, "followed", TLinkAtTarget::Follow));
    EXPECT_TRUE(fs::is_symlink(U8Path(link)));
    EXPECT_EQ(Read(real), "followed");

    ASSERT_TRUE(WriteFileSafely(link, "replaced", TLinkAtTarget::Replace));
    EXPECT_FALSE(fs::is_symlink(U8Path(link)));
    EXPECT_EQ(Read(link), "replaced");
    EXPECT_EQ(Read(real), "followed");
}

}  // namespace
}  // namespace qd
