// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on one case: "存新", "存旧", delete, "移动到", and opening a
// case with its comment file. The window and qdl only present the result.
//
// A case is its row and its comment file together: a new case whose comment
// cannot be written stores no row; a deleted case takes the file its row
// names with it, and no other. Comment file names are owned by the rows:
// a new one is unique among the names the rows hold and the files of the
// comment folder, compared without letter case (as Windows and macOS
// folders compare), and never blank.
#pragma once

#include <string>

#include "store/command_result.h"
#include "store/record_data.h"

namespace qd {

class TCaseStore;

// What OpenCase reads.
struct TOpenedCase {
    TRecordData record;
    // The comment file's bytes, or empty when there is no such regular file
    // (a FIFO, a device or a link is never opened: the stored plain comment
    // is shown instead).
    std::string commentRtf;
};

namespace command {

// "存新": gives the record a new comment file name, stores the row and
// writes `commentRtf` as the comment file, both or neither. On success
// `r.id` and `r.commentFile` are set, result.id is the new id and
// result.path the comment file. Refused while busy, without the folder for
// writing, on a damaged store, or when the ids are used up.
TCommandResult SaveNewCase(TCaseStore& handle, TRecordData& r, const std::string& commentRtf,
                           const TCommandOptions& options = {});

// "存旧": the row `id` takes every field of `r` but the category (which
// only "移动到" and the category editor change) and the comment file name
// (which stays the row's), and its comment file takes `commentRtf`, both or
// neither. `r` gets the row's category and comment file name. CaseGone when
// no row has the id any more (the window then offers a new save).
TCommandResult UpdateCase(TCaseStore& handle, int id, TRecordData& r, const std::string& commentRtf,
                          const TCommandOptions& options = {});

// Deletes the row, then the comment file it names (only that file).
// CaseGone when no row has the id.
TCommandResult DeleteCase(TCaseStore& handle, int id, const TCommandOptions& options = {});

// "移动到": the case's category becomes `category`.
TCommandResult MoveCase(TCaseStore& handle, int id, const std::string& category,
                        const TCommandOptions& options = {});

// Reads the case and its comment file. result.path is the comment file's
// path. CaseGone when no row has the id.
TCommandValue<TOpenedCase> OpenCase(TCaseStore& handle, int id);

}  // namespace command
}  // namespace qd
