// SPDX-License-Identifier: GPL-3.0-or-later
// Outcomes of cases: the command, every maintenance command carrying them,
// and the statistics over a hand-counted fixture.
#include <map>

#include "base/safe_file.h"
#include "store/outcome_commands.h"
#include "store/outcome_stats.h"
#include "store_helpers.h"
#include "tests/outcome_fixture.h"

namespace qd::test {

namespace {

// name → "outcome|settledOn|note|changedAt" of every row whose case
// exists, also those that keep only the case's last change.
std::map<std::string, std::string> OutcomesByName(const std::string& db) {
    std::map<std::string, std::string> out;
    for (const std::string& row :
         RawRows(db,
                 "select d.name, o.outcome, o.settledOn, o.note, o.changedAt from case_outcome o "
                 "join case_data d on d.id=o.caseId")) {
        const size_t bar = row.find('|');
        out[row.substr(0, bar)] = row.substr(bar + 1);
    }
    return out;
}

TCommandResult Mark(TCaseStore& s, int id, TOutcome o, const std::string& date = "",
                    const std::string& note = "") {
    TOutcomeEntry e;
    e.outcome = o;
    e.settledOn = date;
    e.note = note;
    return command::SetCaseOutcome(s, id, e, std::time(nullptr));
}

}  // namespace

class OutcomeTest : public StoreTest {
protected:
    // 520 cases in three categories, every 37th with an outcome, three
    // with only a last change (a comment changed), every fifth deleted
    // (three of those with an outcome) so that a compaction renumbers.
    void Prepare(TCaseStore& s) {
        OpenStore(s);
        FillStore(s, 520, {"求财", "结婚", "阴宅"});
        const TOutcome kinds[] = {TOutcome::Fulfilled, TOutcome::Partial, TOutcome::Unfulfilled,
                                  TOutcome::Pending};
        for (int id = 1; id <= 520; id += 37)
            ASSERT_TRUE(Mark(s, id, kinds[id % 4], "2020-01-0" + std::to_string(1 + id % 9),
                             "说明" + std::to_string(id))
                            .Done());
        for (int id : {3, 4, 5})
            ASSERT_TRUE(
                COutcomeTable::Touch(Records(s), id, "2024-01-0" + std::to_string(id) + "T00:00:00Z").Done());
        // Rows gone behind the commands' back: their outcomes stay behind
        // in the table, and no copy may carry them.
        ASSERT_TRUE(Records(s).BeginBatch().Done());
        for (int id = 2; id <= 520; id += 5) ASSERT_TRUE(Records(s).DeleteCaseInBatch(id).Done());
        ASSERT_TRUE(Records(s).EndBatch().Done());
        before_ = OutcomesByName(DbPath());
        ASSERT_EQ(before_.size(), 15u);
    }
    std::map<std::string, std::string> before_;
};

TEST_F(OutcomeTest, CommandStoresChecksAndClears) {
    TCaseStore s;
    OpenStore(s);
    FillStore(s, 3, {"求财"});
    // The table is made on first use only: a store without outcomes is
    // the file it always was.
    EXPECT_TRUE(RawRows(DbPath(), "select name from sqlite_master where name='case_outcome'").empty());

    const TCommandResult set = Mark(s, 2, TOutcome::Partial, "2024-05-01", "应了一半");
    ASSERT_TRUE(set.Done()) << set.text;
    EXPECT_EQ(set.text, "案例 2 记为“部分应验”。");
    TCommandValue<TCaseOutcome> read;
    const TCaseOutcome& o = read.value;
    ASSERT_EQ((read = command::ReadCaseOutcome(s, 2)).count, 1);
    EXPECT_EQ(o.outcome, TOutcome::Partial);
    EXPECT_EQ(o.settledOn, "2024-05-01");
    EXPECT_EQ(o.note, "应了一半");
    EXPECT_EQ(o.changedAt.size(), 20u);
    EXPECT_EQ(o.changedAt.back(), 'Z');

    // A settled outcome without a date takes today's; 待验 keeps none.
    ASSERT_TRUE(Mark(s, 1, TOutcome::Fulfilled).Done());
    ASSERT_EQ((read = command::ReadCaseOutcome(s, 1)).count, 1);
    EXPECT_TRUE(IsOutcomeDate(o.settledOn)) << o.settledOn;
    ASSERT_TRUE(Mark(s, 1, TOutcome::Pending, "2024-05-01").Done());
    ASSERT_EQ((read = command::ReadCaseOutcome(s, 1)).count, 1);
    EXPECT_EQ(o.settledOn, "");

    struct {
        int id;
        std::string date, note;
        TCommandError error;
    } const refusals[] = {
        {9, "", "", TCommandError::CaseGone},
        {1, "2024-02-30", "", TCommandError::InvalidInput},
        {1, "1899-12-31", "", TCommandError::InvalidInput},
        {1, "2024-5-1", "", TCommandError::InvalidInput},
        {1, "",
         std::string(101, 'x') +
             std::string(
                 "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"),
         TCommandError::InvalidInput},
    };
    for (const auto& r : refusals) {
        const TCommandResult got = Mark(s, r.id, TOutcome::Fulfilled, r.date, r.note);
        EXPECT_EQ(got.status, TCommandStatus::Refused) << r.date;
        EXPECT_EQ(got.error, r.error) << r.date;
    }
    EXPECT_EQ(UtcStamp(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(UtcStamp(1700000000), "2023-11-14T22:13:20Z");

    // Clearing keeps only the case's last change (a merge then knows the
    // clearing is newer); deleting a case removes its row.
    ASSERT_TRUE(Mark(s, 1, TOutcome::None).Done());
    EXPECT_EQ((read = command::ReadCaseOutcome(s, 1)).count, 0);
    EXPECT_TRUE(IsChangeStamp(o.changedAt)) << o.changedAt;
    ASSERT_TRUE(command::DeleteCase(s, 2).Done());
    EXPECT_EQ(RawRows(DbPath(), "select caseId, outcome, settledOn, note from case_outcome"),
              std::vector<std::string>{"1|||"});
    EXPECT_TRUE(command::CheckCaseStore(s).text.empty());

    // The integrity check names rows of cases gone and values no command
    // writes (an outcome, a stamp), and stays done.
    RawExec(DbPath(),
            "insert into case_outcome values (77, '应验', '', '', ''), (3, '大概', '', '', '');"
            "update case_outcome set changedAt='昨天' where caseId=1;");
    const TCommandResult check = command::CheckCaseStore(s);
    EXPECT_TRUE(check.Done());
    EXPECT_NE(check.text.find("有 1 条应验记录的案例已经不存在"), std::string::npos) << check.text;
    EXPECT_NE(check.text.find("有 2 条应验记录无法识别"), std::string::npos) << check.text;

    // Refused on a store opened for reading.
    TCaseStore reader;
    ASSERT_EQ(Records(reader).OpenExisting(DbPath(), Home(), true).status, TCommandStatus::Done);
    EXPECT_FALSE(Mark(reader, 3, TOutcome::Fulfilled).Done());
}

TEST_F(OutcomeTest, ExportAndCompactionCarryThemUnderTheNewIds) {
    TCaseStore s;
    Prepare(s);
    // Both copy paths: inside SQLite, and through the reader once a row
    // needs it (an empty comment reads back as the default text).
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain" : "reader");
        if (!plain) RawExec(DbPath(), "update case_data set remarkText='' where id=4;");
        const std::string all = Home() + (plain ? "all1.db" : "all2.db");
        ASSERT_EQ(ExportDatabase(s, all, {}, true, {}, false), 416) << LastText(s);
        EXPECT_EQ(OutcomesByName(all), before_);
        const std::string some = Home() + (plain ? "some1.db" : "some2.db");
        ASSERT_GT(ExportDatabase(s, some, {"结婚"}, false, {}, false), 0) << LastText(s);
        std::map<std::string, std::string> wanted;
        for (const auto& [name, o] : before_) {
            const int i = std::stoi(name.substr(3));  // 名<i>: case i+1, category i mod 3
            if (i % 3 == 1) wanted[name] = o;
        }
        EXPECT_EQ(OutcomesByName(some), wanted);
    }
    ASSERT_EQ(CompactDatabase(s, {}, false), 416) << LastText(s);
    EXPECT_EQ(OutcomesByName(DbPath()), before_);
    EXPECT_EQ(RawRows(DbPath(), "select count(*) from case_outcome"), std::vector<std::string>{"15"});
}

TEST_F(OutcomeTest, ImportBackupRestoreAndDeleteAll) {
    TCaseStore s;
    Prepare(s);
    const std::string exported = Home() + "e.db";
    ASSERT_EQ(ExportDatabase(s, exported, {}, true, {}, false), 416);

    // A backup holds them; a restore brings them back with their ids.
    ASSERT_TRUE(BackupTo(s, Home() + "bk/", false)) << LastText(s);
    EXPECT_EQ(OutcomesByName(Home() + "bk/Quadrelle.db"), before_);
    ASSERT_TRUE(DeleteAllData(s, false)) << LastText(s);
    {
        TCaseStore fresh;
        OpenStore(fresh);
        EXPECT_TRUE(RawRows(DbPath(), "select name from sqlite_master where name='case_outcome'").empty());
    }
    ASSERT_TRUE(RestoreFrom(s, Home() + "bk/", false)) << LastText(s);
    EXPECT_EQ(OutcomesByName(DbPath()), before_);
    const auto ids = RawRows(DbPath(), "select caseId from case_outcome order by caseId limit 2");
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "3"}));

    // An import adds them under the ids its cases get (another version of
    // each case, undated: both stay).
    RawExec(exported, "update case_data set remarkText=remarkText||'。';");
    ASSERT_EQ(ImportDatabase(s, exported, {}, false), 416) << LastText(s);
    EXPECT_EQ(RawRows(DbPath(), "select count(*) from case_outcome"), std::vector<std::string>{"30"});
    EXPECT_EQ(RawRows(DbPath(),
                      "select count(*) from case_outcome o join case_data d on d.id=o.caseId "
                      "where o.caseId>520"),
              std::vector<std::string>{"15"});
    const auto check = command::CheckCaseStore(s);
    EXPECT_TRUE(check.Done());
    EXPECT_EQ(check.text, "");
}

// A table made before cases kept their last change gets the column at the
// start-up, its rows kept; readers then find every row undated.
TEST_F(OutcomeTest, StartUpBringsAnEarlierTableUpToDate) {
    {
        TCaseStore s;
        OpenStore(s);
        FillStore(s, 2, {"求财"});
    }
    RawExec(DbPath(),
            "create table case_outcome(caseId integer primary key, outcome text not null, "
            "settledOn text not null default '', note text not null default '');"
            "insert into case_outcome values (1, '应验', '2020-01-02', '');");
    TCaseStore s;
    ASSERT_NE(OpenAtStartup(s, DbPath(), Home()), TStartup::Failed) << LastText(s);
    const TStoreValue<TCaseOutcome> read = COutcomeTable::Read(Records(s), 1);
    ASSERT_TRUE(read.Done()) << read.result.text;
    const TCaseOutcome& o = read.value;
    ASSERT_EQ(o.outcome, TOutcome::Fulfilled);
    EXPECT_EQ(o.settledOn, "2020-01-02");
    EXPECT_EQ(o.changedAt, "");
    ASSERT_TRUE(command::SetCaseOutcome(s, 2, {TOutcome::Pending, "", ""}, 0).Done());
    EXPECT_EQ(RawRows(DbPath(), "select caseId, changedAt from case_outcome order by caseId"),
              (std::vector<std::string>{"1|", "2|1970-01-01T00:00:00Z"}));
    EXPECT_TRUE(command::CheckCaseStore(s).text.empty());
}

TEST_F(OutcomeTest, StatisticsMatchAHandCountedFixture) {
    TCaseStore s;
    OpenStore(s);
    ASSERT_TRUE(FillOutcomeFixture(s));
    auto table = [&](std::vector<TStatField> by) {
        TStatsRequest request;
        request.by = std::move(by);
        const TCommandValue<TStatTable> t = command::ComputeOutcomeStats(s, request);
        EXPECT_TRUE(t.Done());
        return StatsCsv(t.value);
    };
    EXPECT_EQ(table({}), "案例,应验,部分应验,未应验,待验,命中率\n6,3,1,1,1,0.700\n");
    EXPECT_EQ(table({TStatField::Category}),
              "类别,案例,应验,部分应验,未应验,待验,命中率\n"
              "结婚,2,1,0,0,1,1.000\n"
              "求财,4,2,1,1,0,0.625\n"
              "合计,6,3,1,1,1,0.700\n");
    EXPECT_EQ(table({TStatField::Strength}),
              "用爻旺衰,案例,应验,部分应验,未应验,待验,命中率\n"
              "旺,3,2,0,1,0,0.667\n"
              "相,1,0,1,0,0,0.500\n"
              "休,2,1,0,0,1,1.000\n"
              "合计,6,3,1,1,1,0.700\n");
    EXPECT_EQ(table({TStatField::Category, TStatField::Strength}), kOutcomeFixtureCsv);
    EXPECT_EQ(table({TStatField::Topic, TStatField::Year}),
              "所问,年,案例,应验,部分应验,未应验,待验,命中率\n"
              "求财,2006,2,1,1,0,0,0.750\n"
              "求财,2010,2,1,0,1,0,0.500\n"
              "婚恋,2006,1,0,0,0,1,\n"
              "婚恋,2010,1,1,0,0,0,1.000\n"
              "合计,,6,3,1,1,1,0.700\n");
    EXPECT_EQ(table({TStatField::Position, TStatField::Phase}),
              "用爻,旺行,案例,应验,部分应验,未应验,待验,命中率\n"
              "将神,木,3,2,0,1,0,0.667\n"
              "将神,土,3,1,1,0,1,0.750\n"
              "合计,,6,3,1,1,1,0.700\n");
    TStatsRequest request;
    request.by = {TStatField::Month};
    const TCommandValue<TStatTable> stats = command::ComputeOutcomeStats(s, request);
    ASSERT_TRUE(stats.Done());
    const TStatTable& t = stats.value;
    EXPECT_NE(
        StatsJson(t).find("{\"month\":\"3\",\"cases\":2,\"fulfilled\":1,\"partial\":0,\"unfulfilled\":0,"
                          "\"pending\":1,\"rate\":1.000}"),
        std::string::npos)
        << StatsJson(t);
}

}  // namespace qd::test
