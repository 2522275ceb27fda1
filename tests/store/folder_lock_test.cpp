// SPDX-License-Identifier: GPL-3.0-or-later
// The case folder lock: which modes share a folder, and changing modes.
#include <ctime>

#include "base/os.h"
#include "store/commands.h"
#include "store/folder_lock.h"
#include "store/store_files.h"
#include "store_helpers.h"

namespace qd::test {

using FolderLockTest = StoreTest;
using M = TFolderLockMode;

TEST_F(FolderLockTest, ModesShareAsDocumented) {
    struct Case {
        M held, wanted;
        bool granted;
    } cases[] = {
        {M::Read, M::Read, true},       {M::Read, M::Write, true},       {M::Read, M::Exclusive, false},
        {M::Write, M::Read, true},      {M::Write, M::Write, false},     {M::Write, M::Exclusive, false},
        {M::Exclusive, M::Read, false}, {M::Exclusive, M::Write, false}, {M::Exclusive, M::Exclusive, false},
    };
    for (const Case& c : cases) {
        CCaseFolderLock holder(Home()), other(Home());
        ASSERT_TRUE(holder.TryLock(c.held));
        EXPECT_EQ(other.TryLock(c.wanted), c.granted) << int(c.held) << " then " << int(c.wanted);
        EXPECT_EQ(other.Mode(), c.granted ? c.wanted : M::None);
        if (!c.granted) {
            EXPECT_EQ(other.ErrorText(), kFolderInUseText);
        }
    }
}

TEST_F(FolderLockTest, ChangingModeKeepsTheOldOneWhenRefused) {
    CCaseFolderLock window(Home()), reader(Home()), other(Home());
    ASSERT_TRUE(window.TryLock(M::Write));
    ASSERT_TRUE(reader.TryLock(M::Read));
    // A compaction started from the window waits for no reader.
    EXPECT_FALSE(window.TryLock(M::Exclusive));
    EXPECT_EQ(window.Mode(), M::Write);
    EXPECT_FALSE(other.TryLock(M::Write));  // still the one writer
    reader.Unlock();
    EXPECT_TRUE(window.TryLock(M::Exclusive));
    EXPECT_FALSE(reader.TryLock(M::Read));
    // Back to writing: readers may come again, writers may not.
    EXPECT_TRUE(window.TryLock(M::Write));
    EXPECT_TRUE(reader.TryLock(M::Read));
    EXPECT_FALSE(other.TryLock(M::Write));
    window.Unlock();
    EXPECT_TRUE(other.TryLock(M::Write));
}

TEST_F(FolderLockTest, AMissingFolderIsNoConflict) {
    CCaseFolderLock lock(Home() + "nowhere/");
    EXPECT_FALSE(lock.TryLock(M::Read));
    EXPECT_NE(lock.ErrorText(), kFolderInUseText);
}

}  // namespace qd::test

namespace qd::test {

// The system's lock does not reach across two mounts of one folder or two
// computers; the lock file in dat/ does. Each case is a second program
// whose flock succeeds (another mount) and that meets the lock file.
class LockFileTest : public StoreTest {
protected:
    std::string LockFile() const { return Home() + "dat/Quadrelle.lock"; }
    // A lock file as another holder writes it.
    void Holder(const std::string& host, long long pid, long long refreshed, const char* mode = "write") {
        WriteFile(LockFile(), "host=" + host + "\npid=" + std::to_string(pid) +
                                  "\ntoken=other\nmode=" + mode + "\nsince=" + std::to_string(refreshed) +
                                  "\nrefreshed=" + std::to_string(refreshed) + "\n");
    }
    static long long Now() { return static_cast<long long>(std::time(nullptr)); }
};

TEST_F(LockFileTest, AnotherComputersHolderRefusesNamingIt) {
    Holder("office-pc", 4242, Now());
    CCaseFolderLock lock(Home());
    EXPECT_FALSE(lock.TryLock(M::Write));
    EXPECT_TRUE(lock.InUse());
    EXPECT_EQ(lock.ErrorText(), FillText(TStoreText::FolderInUseHost, {"office-pc"}));
    EXPECT_EQ(lock.Mode(), M::None);
    // Readers share the folder with a writer, not with a compaction or restore.
    EXPECT_TRUE(lock.TryLock(M::Read));
    lock.Unlock();
    Holder("office-pc", 4242, Now(), "exclusive");
    EXPECT_FALSE(lock.TryLock(M::Read));

    // Left unrefreshed for longer than a holder ever waits: taken over.
    Holder("office-pc", 4242, Now() - kLockStaleSeconds - 60);
    EXPECT_TRUE(lock.TryLock(M::Write));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(LockFile(), text));
    EXPECT_NE(text.find("host=" + os::HostName() + "\n"), std::string::npos) << text;
    lock.Unlock();
    EXPECT_FALSE(PathExists(LockFile()));
}

TEST_F(LockFileTest, ThisComputersHolderIsStaleWhenItsProcessIsGone) {
    Holder(os::HostName(), 2147483000, Now());  // no such process
    CCaseFolderLock lock(Home());
    EXPECT_TRUE(lock.TryLock(M::Write)) << lock.ErrorText();
    lock.Unlock();
    Holder(os::HostName(), os::ProcessId(), Now());  // alive: this very process, another holder
    EXPECT_FALSE(lock.TryLock(M::Write));
    EXPECT_EQ(lock.ErrorText(), kFolderInUseText);
}

// A holder that lost the folder to another computer (which took a lock file
// it believed stale) finds out before its next write, and the store's
// commands refuse; the lock file of the other stays.
TEST_F(LockFileTest, WritingCommandsVerifyTheLockFile) {
    MRecordBase s;
    OpenStore(s);
    CCaseFolderLock lock(Home());
    ASSERT_TRUE(lock.TryLock(M::Write));
    s.UseFolderLock(&lock);
    TRecordData r = Record("甲");
    ASSERT_TRUE(command::SaveNewCase(s, r, "{\\rtf1 x}").Done());
    EXPECT_TRUE(lock.Verify());

    Holder("laptop", 77, Now());
    const TCommandResult refused = command::UpdateCase(s, r.id, r, "{\\rtf1 y}");
    EXPECT_EQ(refused.error, TCommandError::FolderInUse);
    EXPECT_EQ(refused.text, FillText(TStoreText::FolderInUseHost, {"laptop"}));
    EXPECT_EQ(command::CompactDatabase(s).error, TCommandError::FolderInUse);
    lock.Unlock();
    std::string text;
    ASSERT_TRUE(ReadWholeFile(LockFile(), text));
    EXPECT_NE(text.find("host=laptop"), std::string::npos);
}

}  // namespace qd::test
