// SPDX-License-Identifier: GPL-3.0-or-later
// "添加db文件": the cases of another case database join the store.
#pragma once

#include <string>

#include "store/command_result.h"

namespace qd {

class TCaseStore;

namespace command {

// Adds the rows of the database `file` the store lacks under new ids, each
// with a comment file written from its plain comment (under a new name when
// its own is taken); the category list gains the categories of the added
// cases. A case the store holds already (the same moment, place, name,
// question and comment text, store/merge.h), and each case the file holds
// twice after its first, is passed over: importing the same file twice adds
// nothing the second time. Where a held case and an incoming one differ
// only in their comment or outcome, the one changed later wins; a held
// version that loses is kept in a "还原前" safety copy (result.safetyCopy)
// made before it is replaced; versions whose last change neither side
// knows are both kept. The adding is all or nothing: a failure adds no case
// and leaves no comment file. The file is read through SQLite with its
// triggers and views switched off and is never changed. Needs the folder
// for writing; refused on a damaged store. Done with count = cases added
// and text "共导入 N 个案例！" with "\n跳过重复 M 个。" when any was passed
// over and a line for the held cases replaced; NothingToDo with
// "跳过重复 M 个。" when every case was held.
TCommandResult ImportDatabase(TCaseStore& handle, const std::string& file,
                              const TCommandOptions& options = {});

// The same, for `qdl db merge` and the conflict copies: its text always
// says how many cases were passed over.
TCommandResult MergeDatabase(TCaseStore& handle, const std::string& file,
                             const TCommandOptions& options = {});

}  // namespace command
}  // namespace qd
