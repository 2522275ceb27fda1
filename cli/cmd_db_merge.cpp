// SPDX-License-Identifier: GPL-3.0-or-later
// qdl db merge: the cases of another folder or database this one lacks;
// qdl db conflicts: the copies a file-sync service left beside it.
#include <iostream>

#include "base/os.h"
#include "base/safe_file.h"
#include "cli/db_merge.h"
#include "store/commands.h"
#include "store/import.h"
#include "store/merge.h"
#include "store/store_lookups.h"
#include "store/store_tables.h"

namespace qd::cli {

namespace {

// Progress texts go to stderr, each once.
TCommandOptions Progress() {
    TCommandOptions o;
    o.progress = [last = std::string()](int, const std::string& text) mutable {
        if (text == last) return;
        last = text;
        std::cerr << text << '\n';
    };
    return o;
}

}  // namespace

int DbMerge(TCaseStore& store, const Args& a) {
    if (a.size() != 1) return BadInput("usage: qdl db --home DIR merge OTHER_FOLDER|FILE.db");
    std::string file = a[0];
    if (IsFolder(file)) file = WithSlash(file) + "dat/" + kDatabaseFile;
    const std::string name = file.substr(file.find_last_of('/') + 1);
    const TStorePlace place = command::LocateStore(store).value;
    const bool conflict = IsConflictCopyName(name) && FolderOf(file) == FolderOf(place.database);
    const TCommandResult r = conflict ? command::MergeConflictCopy(store, file, Progress())
                                      : command::MergeDatabase(store, file, Progress());
    // Nothing new to take is no failure of a merge.
    if (!r.text.empty()) std::cout << os::DisplayPath(r.text) << '\n';
    return r.Done() || r.error == TCommandError::NothingToDo ? kOk : kRefused;
}

int DbConflicts(TCaseStore& store) {
    const TStorePlace place = command::LocateStore(store).value;
    for (const std::string& f : FindConflictCopies(place.appFolder)) std::cout << os::DisplayPath(f) << '\n';
    return kOk;
}

}  // namespace qd::cli
