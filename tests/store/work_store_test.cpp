// SPDX-License-Identifier: GPL-3.0-or-later
// The window's hold on its case folder, the work stores that carry its
// lock, the damage check on a store of a thread's own, and the readings of
// many rows the tree and qdl use.
#include "store/work_store.h"
#include "store/case_reading.h"
#include "store/folder_lock.h"
#include "store_helpers.h"

namespace qd::test {

class WorkStoreTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        OpenStore(window_);
        FillStore(window_, 20, {"求财"});
    }

    TCaseStore window_;
};

// The window takes the folder for writing; a second start is refused with
// the lock's text. A work store carries the window's lock: a command that
// needs the folder alone is refused while another program reads it, and
// changes nothing; once the reader is gone it runs, and the window's lock
// is back at its mode either way.
TEST_F(WorkStoreTest, AWorkStoreCarriesTheWindowsLock) {
    CCaseFolderLock lock(Home());
    const TStoreValue<TFolderHold> held = command::TakeCaseFolder(window_, lock);
    ASSERT_TRUE(held.Done()) << held.result.text;
    EXPECT_EQ(held.value, TFolderHold::Write);

    TCaseStore second;
    CCaseFolderLock secondLock(Home());
    const TStoreValue<TFolderHold> refused = command::TakeCaseFolder(second, secondLock);
    EXPECT_EQ(refused.value, TFolderHold::None);
    EXPECT_EQ(refused.result.status, TCommandStatus::Refused);
    EXPECT_EQ(refused.result.error, TCommandError::FolderInUse);
    EXPECT_EQ(refused.result.text, kFolderInUseText);

    CCaseFolderLock reader(Home());
    ASSERT_TRUE(Succeeded(reader.TryLock(TFolderLockMode::Read)));
    const TStoreValue<TWorkStore> work = command::WorkStoreOf(window_, TWorkOpen::Replace, &lock);
    ASSERT_TRUE(work.Done());
    EXPECT_EQ(work.value.place.database, DbPath());
    EXPECT_FALSE(work.value.damaged);
    const auto deleteAll = [](TCaseStore& own) { return command::DeleteAllCases(own, std::time(nullptr)); };
    const auto before = Snapshot(home_);
    const TCommandResult busy = command::RunOnWorkStore(work.value, deleteAll);
    EXPECT_EQ(busy.status, TCommandStatus::Refused);
    EXPECT_EQ(busy.error, TCommandError::FolderInUse);
    EXPECT_EQ(Snapshot(home_), before);
    EXPECT_EQ(lock.Mode(), TFolderLockMode::Write);

    reader.Unlock();
    const TCommandResult done = command::RunOnWorkStore(work.value, deleteAll);
    ASSERT_TRUE(done.Done()) << done.text;
    EXPECT_EQ(done.count, 20);
    EXPECT_EQ(lock.Mode(), TFolderLockMode::Write);
    EXPECT_TRUE(command::LeaveCaseFolder(window_).Done());
}

// A work store that must find a case database refuses anything else, and
// the command does not run.
TEST_F(WorkStoreTest, AnExistingStoreMustBeACaseDatabase) {
    TWorkStore work = command::WorkStoreOf(window_, TWorkOpen::Existing, nullptr).value;
    work.place.database = Home() + "dat/missing.db";
    bool ran = false;
    const TCommandResult r = command::RunOnWorkStore(work, [&](TCaseStore&) {
        ran = true;
        return TCommandResult{};
    });
    EXPECT_EQ(r.status, TCommandStatus::Failed);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(std::filesystem::exists(home_ / "dat" / "missing.db"));
}

// The check on a thread's own store: sound, damaged, and a file that is no
// database at all, which is not reported as damage (the opening has said
// what it is).
TEST_F(WorkStoreTest, TheDamageCheckTellsDamageFromAnUnreadableFile) {
    TStorePlace place;
    command::LocateStore(window_, place);
    EXPECT_TRUE(command::FindDamage(place).Done());

    command::CloseCaseStore(window_);
    DamagePages(DbPath(), 2, 1);  // page 3: case_extra
    const TCommandResult damaged = command::FindDamage(place);
    EXPECT_EQ(damaged.status, TCommandStatus::Failed);
    EXPECT_EQ(damaged.error, TCommandError::Damaged);
    EXPECT_FALSE(damaged.text.empty());

    std::ofstream(home_ / "dat" / "text.db") << "no database";
    place.database = Home() + "dat/text.db";
    const TCommandResult unreadable = command::FindDamage(place);
    EXPECT_EQ(unreadable.status, TCommandStatus::Failed);
    EXPECT_NE(unreadable.error, TCommandError::Damaged);
}

// The rows handed over are counted, also when the visitor stops.
TEST_F(WorkStoreTest, ReadingRowsCountsWhatWasHandedOver) {
    std::vector<int> ids;
    const TCommandResult all =
        command::ReadCaseRows(window_, CaseRange(1, 20), ColumnBit(kColName), [&](const CCaseRow& row) {
            ids.push_back(row.Id());
            return true;
        });
    ASSERT_TRUE(all.Done());
    EXPECT_EQ(all.count, 20);
    EXPECT_EQ(ids.size(), 20u);
    const TCommandResult stopped = command::ReadCaseRows(window_, CaseRange(1, 20), ColumnBit(kColName),
                                                         [&](const CCaseRow& row) { return row.Id() < 3; });
    ASSERT_TRUE(stopped.Done());
    EXPECT_EQ(stopped.count, 3);
}

}  // namespace qd::test
