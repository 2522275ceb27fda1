// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/delete_all.h"

#include <algorithm>
#include <vector>

#include "store/backup.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/record_base.h"
#include "store/store_files.h"

namespace qd::command {

TCommandResult DeleteAllCases(MRecordBase& store, std::time_t now, const TCommandOptions& options) {
    const CCommandScope scope(store, options, {TFolderLockMode::Exclusive, false, true});
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    // Only the comment files the rows name go: the folder may hold the
    // user's other files, and a damaged database that cannot say which are
    // its own leaves every file in place.
    std::vector<std::string> names;
    const int cases = store.IsDamaged() ? 0 : std::max(store.CountCases(), 0);
    if (!store.IsDamaged()) store.ReadCommentNames("", [&](std::string_view n) { names.emplace_back(n); });
    const TCommandResult safety = SaveSafetyCopy(store, now);
    if (!safety.Done()) return Refused(safety.error, safety.text);
    store.CloseFile();
    if (!RemoveDatabaseFiles(store.DatabasePath()))
        return Failed(TCommandError::Files, StoreText(TStoreText::DeleteCase));
    const CCommentFolder comments = store.Comments();
    for (const std::string& n : names) {
        if (IsOwnCommentName(n)) comments.Remove(comments.FileOf(n));
    }
    out = Done(cases, StoreText(TStoreText::DeletedAll));
    out.safetyCopy = safety.path;
    if (!safety.text.empty()) out.text += "\n" + safety.text;
    return out;
}

}  // namespace qd::command
