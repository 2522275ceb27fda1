// SPDX-License-Identifier: GPL-3.0-or-later
// What every store command answers, and what it is given besides the store.
//
// A command (save, update, delete, move, open, search, import, export,
// compaction, backup, restore, delete all, the legacy conversion, the
// opening at start-up) owns its checks, its work and its messages. The
// window and qdl only present the result: they branch on `status` and
// `error`, never on the text, and show `text` as it stands.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "base/script.h"
#include "store/store_result.h"

namespace qd {

// `status`, `error` and `text` (the store's one result, store_result.h),
// with what the command counts and wrote.
struct TCommandResult : TStoreResult {
    // What the command counts: cases saved, found, imported, exported, kept
    // by a compaction, backed up, restored, deleted or converted.
    int count = 0;
    // The file or folder the command wrote: a comment file, the export
    // file, the backup folder. Empty when none.
    std::string path;
    // The "还原前" backup a restore, compaction or delete all made before it changed
    // anything, or "".
    std::string safetyCopy;
    // The case a case command saved, updated, deleted or moved.
    int id = 0;
};

// A command that reads or computes something answers it with its result:
// callers branch on the status as for any command and take `value` only
// when it is done (it holds its default otherwise). A plain result converts
// to it, so a command's refusals and failures are written as anywhere else.
template <class T>
struct TCommandValue : TCommandResult {
    T value{};

    TCommandValue() = default;
    TCommandValue(TCommandResult result, T v = T{})
        : TCommandResult(std::move(result)), value(std::move(v)) {}
};

// Progress of a long command: a percentage 0..100 and the text to show
// ("导入进度：40％"). Called on the command's own thread, which may be a
// worker thread: the callee must hand the values to its GUI thread itself.
using TCommandProgress = std::function<void(int percent, const std::string& text)>;

struct TCommandOptions {
    // True while other work of the caller (the window's loading of all
    // cases, a search) uses the case folder: the command is refused.
    bool busy = false;
    TCommandProgress progress;  // may be empty
    // The script of the names the command gives new folders (a backup's):
    // the user's, as the names are shown. Backups are known by their
    // marker file, never by their names.
    TScript script = TScript::Simplified;
};

}  // namespace qd
