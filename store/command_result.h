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

#include "base/script.h"

namespace qd {

enum class TCommandStatus {
    Done,     // the work is complete; `text` reports it (may be empty)
    Refused,  // a check before any change said no: nothing changed
    Failed,   // the work began and was undone: nothing changed
};

// Why a command was refused or failed; None when it is done. A done command
// may still carry a note (`error` stays None; see `text`).
enum class TCommandError {
    None,
    Busy,              // other work of the caller uses the case folder (the loading)
    FolderInUse,       // the folder lock: another program, here or on another computer
    Damaged,           // the case database is damaged; writes are refused
    NoDatabase,        // the folder has no case database (nothing was created)
    NotCaseDatabase,   // a file that is no case database of this format
    SourceMissing,     // a file or folder the command reads is missing
    TargetExists,      // a file or folder the command would write exists already
    IncompleteBackup,  // a backup folder without save.txt
    NothingToDo,       // no case to export, import or find; too few to compact
    NotDue,            // automatic backup: nothing changed since the last one
    Off,               // automatic backup: switched off (keep 0)
    CaseGone,          // no row has the case's id any more
    IdsExhausted,      // the next case id would pass the largest id
    CommentFile,       // a comment file could not be written or read
    OutsideFolder,     // a link leads out of the application folder
    Files,             // copying, creating, renaming or removing a file failed
    Database,          // SQLite failed; `text` says how in Chinese
    InvalidInput,      // a value the command cannot store (a date, a note too long)
};

struct TCommandResult {
    TCommandStatus status = TCommandStatus::Done;
    TCommandError error = TCommandError::None;
    // What the command counts: cases saved, found, imported, exported, kept
    // by a compaction, backed up, restored, deleted or converted.
    int count = 0;
    // The message for the user (UTF-8), success or failure, with every note
    // (a repaired id, the safety copy's folder) already in it. May be empty
    // for a done command with nothing to say.
    std::string text;
    // The file or folder the command wrote: a comment file, the export
    // file, the backup folder. Empty when none.
    std::string path;
    // The "还原前" backup a restore, compaction or delete all made before it changed
    // anything, or "".
    std::string safetyCopy;
    // The case a case command saved, updated, deleted or moved.
    int id = 0;

    bool Done() const { return status == TCommandStatus::Done; }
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
