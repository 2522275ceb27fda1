// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on the categories of the cases: the list with each
// category's number of cases, adding, renaming, deleting (with what becomes
// of its cases), moving every case of one category into another, and the
// order of the list. The category editor only presents their results.
//
// A category is the stored list's entry or the category a case names; the
// two may differ in a file of an earlier edition (a case naming a category
// the list lacks). Names are compared byte for byte, but a category is one
// category in both scripts: a second spelling of a held name (求財 beside
// 求财) is refused. Each command that changes cases changes them and the
// list in one transaction: all of them or none. A command that writes the
// list writes it as ListCategories shows it, so a category only cases
// named joins the list then.
#pragma once

#include <string>
#include <vector>

#include "store/command_result.h"

namespace qd {

class TCaseStore;

struct TCategory {
    std::string name;
    int cases = 0;        // rows that name it
    bool listed = false;  // in the stored list
};

// What becomes of the cases of a deleted category.
enum class TCategoryCases {
    Delete,  // the rows go with their outcomes; their comment files stay
    MoveTo,  // they take the category `target`, which must be held
};

namespace command {

// The stored list in its order, then the categories only cases name, in the
// order of their GBK bytes (the order the lists have always used; UTF-8
// bytes break ties). One statement over the rows; result.count is the number
// of cases in all.
TCommandValue<std::vector<TCategory>> ListCategories(TCaseStore& handle);

// Appends `name` to the list. Refused with InvalidInput for a name the
// cleaning of names would change (blank, a space or a mark of
// "*<>?\/|:', more than 10 characters) and TargetExists when it is held in
// either script.
TCommandResult AddCategory(TCaseStore& handle, const std::string& name, const TCommandOptions& options = {});

// `from` becomes `to` in the list and in every case. Refused with
// NothingToDo when the names are equal, SourceMissing when `from` is no
// category, TargetExists when another category is `to` in either script.
TCommandResult RenameCategory(TCaseStore& handle, const std::string& from, const std::string& to,
                              const TCommandOptions& options = {});

// Removes `name` from the list; its cases are deleted or moved as `fate`
// says. result.count is the number of cases deleted or moved.
TCommandResult DeleteCategory(TCaseStore& handle, const std::string& name, TCategoryCases fate,
                              const std::string& target = std::string(), const TCommandOptions& options = {});

// Every case of `from` takes the category `to` (a held category, found in
// either script); `from` stays, empty. Refused with NothingToDo when `from`
// has no case, InvalidInput when `to` is `from`, SourceMissing when `to` is
// no category. result.count is the number of cases moved.
TCommandResult MoveCategoryCases(TCaseStore& handle, const std::string& from, const std::string& to,
                                 const TCommandOptions& options = {});

// Moves `name` by `step` places in the list (−1 up, +1 down). Refused with
// InvalidInput when that leaves the list.
TCommandResult ReorderCategory(TCaseStore& handle, const std::string& name, int step,
                               const TCommandOptions& options = {});

// Stores the whole list in the order given. Refused with InvalidInput when
// a name repeats or a category that cases name is missing.
TCommandResult SetCategoryOrder(TCaseStore& handle, const std::vector<std::string>& order,
                                const TCommandOptions& options = {});

}  // namespace command
}  // namespace qd
