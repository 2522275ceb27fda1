// SPDX-License-Identifier: GPL-3.0-or-later
// qdl db outcome and qdl db stats over a real application folder.
#include <string>

#include <gtest/gtest.h>

#include "qdl_db_fixture.h"
#include "run_qdl.h"
#include "tests/outcome_fixture.h"

namespace qd::test::db {

TEST(QdlDbOutcome, MarksCasesAndCountsThem) {
    const fs::path home = FreshHome("outcome");
    {
        // The store lives in its own block, so it is destroyed before any qdl process opens the
        // same folder.
        TCaseStore s;
        ASSERT_EQ(Records(s).OpenDatabase((home / "dat" / "Quadrelle.db").string(), home.string()).status,
                  TCommandStatus::Done);
        ASSERT_TRUE(FillOutcomeFixture(s, false));
    }
    const std::string h = home.string();
    // Both orders of --home and the command; the short forms.
    for (size_t k = 0; k < std::size(kOutcomeFixture); ++k) {
        const TOutcome o = kOutcomeFixture[k].outcome;
        // Cases whose fixture outcome is None stay unmarked; ids are 1-based, so entry k is case k
        // + 1.
        if (o == TOutcome::None) continue;
        const std::string id = std::to_string(k + 1);
        // Odd entries put --home before the command and use the short outcome name; even entries
        // put it after the command, use the full name and add a date and a note.
        const QdlResult r = k % 2 ? RunQdl({"db", "--home", h, "outcome", id, OutcomeShortName(o)})
                                  : RunQdl({"db", "outcome", "--home", h, id, OutcomeName(o), "--date",
                                            "2024-05-01", "--note", "应了"});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        // The confirmation always names the full outcome, even when the short form was typed.
        EXPECT_EQ(r.out, "案例 " + id + " 记为“" + OutcomeName(o) + "”。\n");
    }
    const QdlResult csv =
        RunQdl({"db", "--home", h, "stats", "--by", "category,strength", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, kOutcomeFixtureCsv);

    const QdlResult text = RunQdl({"db", "--home", h, "stats", "--by", "strength"});
    ASSERT_EQ(text.status, 0) << text.err;
    // Partial counts half and pending is left out of the rate: 旺 is 2/(2+1) = 0.667, 相 is 0.5/1 =
    // 0.500, 休 is 1/1 = 1.000, and the total is (3 + 0.5)/(3 + 1 + 1) = 0.700.
    EXPECT_EQ(text.out,
              "用爻旺衰  案例  应验  部分应验  未应验  待验  命中率\n"
              "旺           3     2         0       1     0   0.667\n"
              "相           1     0         1       0     0   0.500\n"
              "休           2     1         0       0     1   1.000\n"
              "合计         6     3         1       1     1   0.700\n");
    // Without --by there are no rows, only the total and the uncast count.
    const QdlResult json = RunQdl({"db", "--home", h, "stats", "--format", "json"});
    EXPECT_EQ(json.out,
              "{\"by\":[],\"rows\":[],\"total\":{\"cases\":6,\"fulfilled\":3,\"partial\":1,\"unfulfilled\":1,"
              "\"pending\":1,\"rate\":0.700},\"uncast\":0}\n");

    // Clearing; bad input is exit 2, a case gone a refusal.
    EXPECT_EQ(RunQdl({"db", "--home", h, "outcome", "1", "清除"}).out, "案例 1 的应验记录已清除。\n");
    // Status 2 is a malformed argument; status 1 is well-formed input that is refused, as with
    // case 99, which does not exist.
    struct {
        std::vector<std::string> args;
        int status;
    } const bad[] = {
        {{"outcome", "1", "大概"}, 2},
        {{"outcome", "x", "应验"}, 2},
        {{"outcome", "1", "应验", "--date", "2024-13-01"}, 2},
        {{"outcome", "1", "应验", "--note"}, 2},
        {{"outcome", "99", "应验"}, 1},
        {{"stats", "--by", "colour"}, 2},
        {{"stats", "--by", "year,month,topic"}, 2},
        {{"stats", "--format", "xml"}, 2},
    };
    for (const auto& b : bad) {
        std::vector<std::string> args = {"db", "--home", h};
        args.insert(args.end(), b.args.begin(), b.args.end());
        // Every entry has at least two arguments, so b.args[1] is in range.
        EXPECT_EQ(RunQdl(args).status, b.status) << b.args[0] << ' ' << b.args[1];
    }
}

}  // namespace qd::test::db
