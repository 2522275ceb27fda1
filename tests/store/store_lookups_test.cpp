// SPDX-License-Identifier: GPL-3.0-or-later
// The small reads of an open store the window and qdl make through the
// commands: where it lives, its last id, the category list, one row, and a
// second connection for a worker thread, the damage the store knows of.
#include "store/store_lookups.h"
#include "store_helpers.h"

namespace qd::test {

// Each test gets a store freshly opened in its own temporary folder; the base SetUp must run first
// because it creates the dat/ folder that OpenStore puts the database in.
class StoreLookupsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        OpenStore(s_);
    }
    TCaseStore s_;
};

TEST_F(StoreLookupsTest, PlaceLastIdAndCategoriesOfTheOpenStore) {
    const TCommandValue<TStorePlace> place = command::LocateStore(s_);
    EXPECT_TRUE(place.Done());
    EXPECT_EQ(place.value.appFolder, Home());
    EXPECT_EQ(place.value.database, DbPath());
    // On a new, empty database the last id is 0, so 0 here means that nothing has been saved yet.
    EXPECT_EQ(command::LastCaseId(s_).id, 0);

    TRecordData r = Record("甲");
    ASSERT_TRUE(command::SaveNewCase(s_, r, "{\\rtf1 x}").Done());
    // SetCategories replaces the whole default list, so the list read back holds exactly these two
    // names, in the order given.
    ASSERT_TRUE(Records(s_).SetCategories({"婚姻", "求财"}).Done());
    // SaveNewCase writes the id it was given into r, and that id is what LastCaseId now reports.
    EXPECT_EQ(command::LastCaseId(s_).id, r.id);
    const TCommandValue<std::vector<std::string>> listed = command::ReadCategoryList(s_);
    EXPECT_TRUE(listed.Done());
    EXPECT_EQ(listed.count, 2);
    EXPECT_EQ(listed.value, (std::vector<std::string>{"婚姻", "求财"}));
}

TEST_F(StoreLookupsTest, ReadCaseTellsAGoneRowFromAReadFailure) {
    TRecordData saved = Record("甲");
    ASSERT_TRUE(command::SaveNewCase(s_, saved, "{\\rtf1 x}").Done());
    const TCommandValue<TRecordData> found = command::ReadCase(s_, saved.id);
    EXPECT_TRUE(found.Done());
    EXPECT_EQ(found.id, saved.id);
    EXPECT_STREQ(found.value.request.name, saved.request.name);

    // Ids only grow past the last one, so saved.id + 1 is never a row; a missing row is Refused
    // with CaseGone rather than Failed.
    const TCommandResult gone = command::ReadCase(s_, saved.id + 1);
    EXPECT_EQ(gone.status, TCommandStatus::Refused);
    EXPECT_EQ(gone.error, TCommandError::CaseGone);
    EXPECT_FALSE(gone.text.empty());

    // Dropping the table under the open store turns the same read into a failure, which must not
    // be mistaken for a gone row.
    RawExec(DbPath(), "drop table case_data");
    const TCommandResult failed = command::ReadCase(s_, saved.id);
    EXPECT_EQ(failed.status, TCommandStatus::Failed);
    EXPECT_NE(failed.error, TCommandError::CaseGone);
    EXPECT_FALSE(failed.text.empty());
}

TEST_F(StoreLookupsTest, KnownDamageIsTheOpeningsFinding) {
    // A healthy store that opened without damage answers Done.
    EXPECT_TRUE(command::KnownDamage(s_).Done());
    FillStore(s_, 3, {"求财"});
    // The file is closed before it is damaged; DamagePages(DbPath(), 2, 1) overwrites page 2, that
    // is bytes 8192 to 12287 at the default 4096-byte page size.
    Records(s_).CloseFile();
    DamagePages(DbPath(), 2, 1);
    TCaseStore s;
    // A new store is opened so that the damage is found by this opening, whose finding KnownDamage
    // then repeats as Failed and Damaged.
    ASSERT_EQ(command::OpenCaseStore(s, Home(), TOpenPurpose::Startup).error, TCommandError::Damaged);
    const TCommandResult known = command::KnownDamage(s);
    EXPECT_EQ(known.status, TCommandStatus::Failed);
    EXPECT_EQ(known.error, TCommandError::Damaged);
    EXPECT_FALSE(known.text.empty());
}

TEST_F(StoreLookupsTest, AReaderOpensTheSameStoreOrSaysWhyNot) {
    TRecordData saved = Record("甲");
    ASSERT_TRUE(command::SaveNewCase(s_, saved, "{\\rtf1 x}").Done());
    const TStorePlace place = command::LocateStore(s_).value;
    TCaseStore reader;
    ASSERT_TRUE(command::OpenReader(reader, place).Done());
    // A reader opened from the place of the open store sees the case just saved as its last id.
    EXPECT_EQ(command::LastCaseId(reader).id, saved.id);

    TCaseStore lost;
    // A place whose folder does not exist fails with a text instead of creating a store there.
    const TCommandResult r = command::OpenReader(lost, {Home() + "none/", Home() + "none/dat/Quadrelle.db"});
    EXPECT_EQ(r.status, TCommandStatus::Failed);
    EXPECT_FALSE(r.text.empty());
}

}  // namespace qd::test
