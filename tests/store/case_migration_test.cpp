// SPDX-License-Identifier: GPL-3.0-or-later
// The format steps: none runs on a store of today, each runs once on an
// older one, and a failing step leaves the store as it was.
#include "store/case_migration.h"
#include "store_helpers.h"

namespace qd::test {

namespace {

int stepRuns = 0;

// A step the tests can see: it renames the category list.
TStoreResult RenameList(MRecordBase& s) {
    ++stepRuns;
    return s.SetCategories({"迁移"});
}
TStoreResult FailAfterAChange(MRecordBase& s) {
    s.SetCategories({"半途"});
    return TStoreResult::Failed(TCommandError::Database, "no");
}

constexpr TMigrationStep kNext[] = {{1000, nullptr}, {1001, RenameList}};
constexpr TMigrationStep kFailing[] = {{1000, nullptr}, {1001, RenameList}, {1002, FailAfterAChange}};

}  // namespace

class CaseMigrationTest : public StoreTest {
protected:
    std::string Version() { return RawRows(DbPath(), "select verCode from case_extra").at(0); }
    std::vector<std::string> Categories() {
        std::vector<std::string> list;
        EXPECT_TRUE(CategoriesOf(s_, list));
        return list;
    }
    TCaseStore s_;
};

TEST_F(CaseMigrationTest, AStoreOfTodayIsNotWritten) {
    OpenStore(s_);
    Records(s_).CloseFile();
    const auto before = Snapshot(Home() + "dat");
    OpenStore(s_);
    const TCommandResult r = command::MigrateCaseStore(Records(s_));
    ASSERT_TRUE(r.Done()) << r.text;
    EXPECT_EQ(r.count, 0);
    Records(s_).CloseFile();
    EXPECT_EQ(Snapshot(Home() + "dat"), before);
    EXPECT_EQ(Version(), "1000");
}

TEST_F(CaseMigrationTest, EachStepRunsOnceFromTheStoredFormat) {
    OpenStore(s_);
    stepRuns = 0;
    ASSERT_TRUE(command::MigrateCaseStore(Records(s_), kNext).Done());
    EXPECT_EQ(stepRuns, 1);
    EXPECT_EQ(Version(), "1001");
    EXPECT_EQ(Categories(), std::vector<std::string>{"迁移"});
    ASSERT_TRUE(command::MigrateCaseStore(Records(s_), kNext).Done());
    EXPECT_EQ(stepRuns, 1);
    // A verCode that is no number counts as the first format.
    RawExec(DbPath(), "update case_extra set verCode = 'x'");
    const TCommandResult r = command::MigrateCaseStore(Records(s_), kNext);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(stepRuns, 2);
}

TEST_F(CaseMigrationTest, AFailingStepChangesNothing) {
    OpenStore(s_);
    const auto list = Categories();
    stepRuns = 0;
    const TCommandResult r = command::MigrateCaseStore(Records(s_), kFailing);
    EXPECT_EQ(r.status, TCommandStatus::Failed);
    EXPECT_EQ(r.error, TCommandError::Database);
    EXPECT_EQ(Version(), "1000");
    EXPECT_EQ(Categories(), list);
    // A store of a later format than the steps know is left alone.
    RawExec(DbPath(), "update case_extra set verCode = 1005");
    EXPECT_EQ(command::MigrateCaseStore(Records(s_), kFailing).count, 0);
    EXPECT_EQ(Version(), "1005");
}

}  // namespace qd::test
