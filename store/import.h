// SPDX-License-Identifier: GPL-3.0-or-later
// "添加db文件": the cases of another case database join the store.
#pragma once

#include <string>

#include "store/command_result.h"

namespace qd {

class MRecordBase;

namespace command {

// Adds every row of the database `file` under new ids, each with a comment
// file written from its plain comment (under a new name when its own is
// taken); the category list gains the categories of the added cases. All
// or nothing: a failure adds no case and leaves no comment file. The file
// is read through SQLite with its triggers and views switched off and is
// never changed. Needs the folder for writing; refused on a damaged store.
// Done with count = cases added and text "共导入 N 个案例！".
TCommandResult ImportDatabase(MRecordBase& store, const std::string& file,
                              const TCommandOptions& options = {});

// The same, passing over every case the store holds already (same moment,
// place, name, question and comment text, store/merge.h), and each case
// the file holds twice after its first: merging the same file twice adds
// nothing the second time. Done with count = cases added and the text
// "共导入 N 个案例！\n跳过重复 M 个。"; NothingToDo when every case was held.
TCommandResult MergeDatabase(MRecordBase& store, const std::string& file,
                             const TCommandOptions& options = {});

}  // namespace command
}  // namespace qd
