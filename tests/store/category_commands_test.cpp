// SPDX-License-Identifier: GPL-3.0-or-later
// The category commands: the list with its counts, and each change of the
// cases and the list together or not at all.
#include "store/category_commands.h"
#include "store/outcome_commands.h"
#include "store_helpers.h"

namespace qd::test {

// Six cases are saved with a comment each, then 己's className is blanked directly in the file and
// the stored list is set to 婚姻 and 求财 only, so 婚姻 has no cases and four categories in use are not
// listed.
class CategoryCommandsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        OpenStore(s_);
        // Two listed categories (one without cases), three unlisted ones, a
        // case with a blank category (read as the default one).
        const struct {
            const char* name;
            const char* category;
        } cases[] = {{"甲", "求财"}, {"乙", "求财"}, {"丙", "中"}, {"丁", "啊"}, {"戊", "Zz"}, {"己", ""}};
        for (const auto& c : cases) {
            TRecordData r = Record(c.name);
            r.category = c.category;
            ASSERT_TRUE(command::SaveNewCase(s_, r, "{\\rtf1 x}").Done());
        }
        RawExec(DbPath(), "update case_data set className = '' where name = '己'");
        ASSERT_TRUE(Records(s_).SetCategories({"婚姻", "求财"}).Done());
    }

    // Renders each listed entry as name:count, with a trailing * for a category the cases use but
    // the stored list lacks.
    std::vector<std::string> Shown() {
        const TCommandValue<std::vector<TCategory>> list = command::ListCategories(s_);
        EXPECT_TRUE(list.Done());
        std::vector<std::string> out;
        for (const TCategory& c : list.value)
            out.push_back(c.name + ":" + std::to_string(c.cases) + (c.listed ? "" : "*"));
        return out;
    }
    std::vector<std::string> Stored() {
        std::vector<std::string> list;
        EXPECT_TRUE(CategoriesOf(s_, list));
        return list;
    }
    // The raw name:className of every row in id order, read from the file without the store.
    std::vector<std::string> CategoriesOfRows() {
        return RawRows(DbPath(), "select name || ':' || className from case_data order by id");
    }

    TCaseStore s_;
};

// Six entries: the two stored ones in stored order, then Zz, 啊, 临时保存 and 中; Zz is first of those
// because its ASCII bytes sort below every GBK double-byte code, and 临时保存 holds 己, whose blank
// category counts as it.
TEST_F(CategoryCommandsTest, ListsTheStoredOrderThenUnlistedOnesInGbkOrder) {
    const TCommandResult r = command::ListCategories(s_);
    ASSERT_TRUE(r.Done());
    EXPECT_EQ(r.count, 6);
    // GBK puts 啊 (B0A1) before 中 (D6D0) and 临 (C1D9) between them.
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"婚姻:0", "求财:2", "Zz:1*", "啊:1*", "临时保存:1*", "中:1*"}));
}

// 求財 is refused as the traditional form of 求财, and the message names the held spelling 求财, not the
// one typed; Zz is held though only a case uses it.
TEST_F(CategoryCommandsTest, AddRefusesAHeldNameInEitherScriptAndUncleanNames) {
    for (const char* held : {"求财", "求財", "Zz"}) {
        const TCommandResult r = command::AddCategory(s_, held);
        EXPECT_EQ(r.error, TCommandError::TargetExists) << held;
        EXPECT_EQ(r.text, held == std::string("Zz") ? "Zz：这个类别已经存在，请另外起一个名称！"
                                                    : "求财：这个类别已经存在，请另外起一个名称！");
    }
    // The refused names are empty, one with a space, one with a slash, and one of eleven
    // characters.
    for (const char* unclean : {"", "a b", "a/b", "一二三四五六七八九十百"})
        EXPECT_EQ(command::AddCategory(s_, unclean).error, TCommandError::InvalidInput) << unclean;
    EXPECT_EQ(Stored(), (std::vector<std::string>{"婚姻", "求财"}));
    // Letter case makes another name; the list shown is the one stored.
    const TCommandResult added = command::AddCategory(s_, "zz");
    ASSERT_TRUE(added.Done()) << added.text;
    EXPECT_EQ(added.text, "新增完成！");
    // Adding writes the unlisted categories into the stored list in their shown order and appends
    // zz at the end.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"婚姻", "求财", "Zz", "啊", "临时保存", "中", "zz"}));
}

// Renaming to its own name does nothing, a missing source is refused, and 婚姻 cannot take 求財
// because that is 求财 in the other script.
TEST_F(CategoryCommandsTest, RenameChangesTheCasesAndTheList) {
    EXPECT_EQ(command::RenameCategory(s_, "求财", "求财").error, TCommandError::NothingToDo);
    EXPECT_EQ(command::RenameCategory(s_, "没有", "新").error, TCommandError::SourceMissing);
    EXPECT_EQ(command::RenameCategory(s_, "婚姻", "求財").text, "求财：这个类别已经存在，请另外起一个名称！");
    // Its own name in the other script is a rename.
    ASSERT_TRUE(command::RenameCategory(s_, "求财", "求財").Done());
    const TCommandResult r = command::RenameCategory(s_, "临时保存", "其他");
    ASSERT_TRUE(r.Done()) << r.text;
    // One case moves: 己, whose className was blank, now holds 其他, and the list keeps 其他 where 临时保存
    // was shown.
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(CategoriesOfRows(),
              (std::vector<std::string>{"甲:求財", "乙:求財", "丙:中", "丁:啊", "戊:Zz", "己:其他"}));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"婚姻", "求財", "Zz", "啊", "其他", "中"}));
}

// Cases 1 (甲, 求财) and 3 (丙, 中) get outcomes, so deleting 求财 must drop the outcome of case 1 only.
TEST_F(CategoryCommandsTest, DeleteTakesTheCasesWithTheirOutcomesOrMovesThem) {
    TOutcomeEntry e;
    e.outcome = TOutcome::Fulfilled;
    ASSERT_TRUE(command::SetCaseOutcome(s_, 1, e, std::time(nullptr)).Done());
    ASSERT_TRUE(command::SetCaseOutcome(s_, 3, e, std::time(nullptr)).Done());
    const auto files = Snapshot(Comments());

    // Delete removes cases 1 and 2 with their category; the comment files are snapshotted before
    // so the check after shows none is touched.
    const TCommandResult deleted = command::DeleteCategory(s_, "求财", TCategoryCases::Delete);
    ASSERT_TRUE(deleted.Done()) << deleted.text;
    EXPECT_EQ(deleted.count, 2);
    EXPECT_EQ(deleted.text, "删除完成！");
    EXPECT_EQ(RawRows(DbPath(), "select caseId from case_outcome"), std::vector<std::string>{"3"});
    EXPECT_EQ(Snapshot(Comments()), files);  // the comment files stay

    // Moving to a category no case or list holds is refused, and so is moving a category onto
    // itself.
    EXPECT_EQ(command::DeleteCategory(s_, "中", TCategoryCases::MoveTo, "没有").error,
              TCommandError::SourceMissing);
    EXPECT_EQ(command::DeleteCategory(s_, "中", TCategoryCases::MoveTo, "中").error,
              TCommandError::InvalidInput);
    const TCommandResult moved = command::DeleteCategory(s_, "中", TCategoryCases::MoveTo, "婚姻");
    ASSERT_TRUE(moved.Done()) << moved.text;
    EXPECT_EQ(moved.count, 1);
    EXPECT_EQ(CategoriesOfRows(), (std::vector<std::string>{"丙:婚姻", "丁:啊", "戊:Zz", "己:"}));
    EXPECT_EQ(RawRows(DbPath(), "select caseId from case_outcome"), std::vector<std::string>{"3"});
    // 中 and 求财 have left the list, and no entry has a * any more, since the changes wrote every
    // category in use into the stored list.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"婚姻:1", "Zz:1", "啊:1", "临时保存:1"}));
}

// Each refusal pairs an error with its exact text: 婚姻 has no cases, 求財 is the same category in the
// other script, and 没有 does not exist.
TEST_F(CategoryCommandsTest, MoveTakesEveryCaseIntoAHeldCategory) {
    const struct {
        const char *from, *to;
        TCommandError error;
        const char* text;
    } refused[] = {
        {"婚姻", "求财", TCommandError::NothingToDo, "这个类别没有案例可以移动！"},
        {"求财", "求財", TCommandError::InvalidInput, "同组类别不能移动，请输入已经存在的其他类别名称！"},
        {"求财", "没有", TCommandError::SourceMissing,
         "请输入已经存在的类别名称，如果不存在可以先新建一个。"},
    };
    for (const auto& c : refused) {
        const TCommandResult r = command::MoveCategoryCases(s_, c.from, c.to);
        EXPECT_EQ(r.error, c.error) << c.to;
        EXPECT_EQ(r.text, c.text);
    }
    const TCommandResult r = command::MoveCategoryCases(s_, "求财", "婚姻");
    ASSERT_TRUE(r.Done()) << r.text;
    EXPECT_EQ(r.count, 2);
    // Both cases of 求财 now count under 婚姻, and 求财 stays listed with 0 cases.
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"婚姻:2", "求财:0", "Zz:1*", "啊:1*", "临时保存:1*", "中:1*"}));
}

TEST_F(CategoryCommandsTest, OrderOfTheList) {
    // 婚姻 is first, so a step of -1 leaves the list; 中 is last of the six shown, so +1 and -6 fall
    // outside too.
    EXPECT_EQ(command::ReorderCategory(s_, "婚姻", -1).text, "移动超出列表范围！");
    EXPECT_EQ(command::ReorderCategory(s_, "中", 1).error, TCommandError::InvalidInput);
    EXPECT_EQ(command::ReorderCategory(s_, "中", -6).error, TCommandError::InvalidInput);
    // 婚姻 moves two places down, and the unlisted categories become stored entries in their shown
    // order.
    ASSERT_TRUE(command::ReorderCategory(s_, "婚姻", 2).Done());
    EXPECT_EQ(Stored(), (std::vector<std::string>{"求财", "Zz", "婚姻", "啊", "临时保存", "中"}));
    // The whole list: no name twice, none of the cases' categories left out.
    EXPECT_EQ(command::SetCategoryOrder(s_, {"求财", "求财", "Zz", "啊", "临时保存", "中"}).error,
              TCommandError::InvalidInput);
    EXPECT_EQ(command::SetCategoryOrder(s_, {"求财", "Zz", "啊", "临时保存"}).error,
              TCommandError::InvalidInput);
    // A whole order may drop 婚姻, which no case holds; the earlier one left out 中, which case 丙
    // still holds.
    ASSERT_TRUE(command::SetCategoryOrder(s_, {"中", "求财", "Zz", "啊", "临时保存"}).Done());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"中:1", "求财:2", "Zz:1", "啊:1", "临时保存:1"}));
}

// One row the database refuses to change: the command changes no case and
// not the list, and says which category it could not finish.
TEST_F(CategoryCommandsTest, AFailureChangesNothing) {
    // Both triggers abort any update or delete of row 2, which is 乙 in 求财; each command reaches
    // that row partway through.
    RawExec(
        DbPath(),
        "create trigger no2 before update on case_data when old.id = 2 begin select raise(abort, 'no'); end;"
        "create trigger no3 before delete on case_data when old.id = 2 begin select raise(abort, 'no'); end;");
    const auto rows = CategoriesOfRows();
    const struct {
        std::function<TCommandResult()> run;
        const char* text;
    } runs[] = {
        {[&] { return command::RenameCategory(s_, "求财", "财运"); }, "求财：这个类别的案例没有修改完！\n"},
        {[&] { return command::MoveCategoryCases(s_, "求财", "中"); }, "求财：这个类别的案例没有移动完！\n"},
        {[&] { return command::DeleteCategory(s_, "求财", TCategoryCases::Delete); },
         "求财：这个类别的案例没有删除完！\n"},
    };
    for (const auto& run : runs) {
        const TCommandResult r = run.run();
        EXPECT_EQ(r.status, TCommandStatus::Failed);
        // The text must begin with the category and the step left unfinished; the rows and the
        // stored list must be as they were before the command.
        EXPECT_EQ(r.text.rfind(run.text, 0), 0u) << r.text;
        EXPECT_EQ(CategoriesOfRows(), rows);
        EXPECT_EQ(Stored(), (std::vector<std::string>{"婚姻", "求财"}));
    }
    EXPECT_EQ(command::AddCategory(s_, "新", Options(true)).error, TCommandError::Busy);
}

}  // namespace qd::test
