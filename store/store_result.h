// SPDX-License-Identifier: GPL-3.0-or-later
// The one answer of the store's functions below the commands' face: whether
// the step worked, why not, and the text that says so. A command's answer
// (command_result.h) is this with what the command counts and wrote.
//
// A function that computes something answers the value with it
// (`TStoreValue<int>` for a count, `TStoreValue<TRecordData>` for a read):
// callers branch on `status` and `error`, never on the text, and never on a
// sentinel value such as -1.
#pragma once

#include <string>
#include <utility>

namespace qd {

enum class TCommandStatus {
    Done,     // the work is complete; `text` reports it (may be empty)
    Refused,  // a check before any change said no: nothing changed
    Failed,   // the work began and was undone: nothing changed
};

// Why a step or a command was refused or failed; None when it is done. A
// done command may still carry a note (`error` stays None; see `text`).
enum class TCommandError {
    None,
    Busy,              // other work of the caller uses the case folder (the loading)
    FolderInUse,       // the folder lock: another program, here or on another computer
    DiskFull,          // the folder lock: its lock file cannot be written on a full disk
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
    Stopped,           // a reader's visitor stopped it (Refused, no text): nothing failed
    NotPlain,          // a copy inside SQLite cannot take these rows (Refused): nothing was written
};

struct TStoreResult {
    TCommandStatus status = TCommandStatus::Done;
    TCommandError error = TCommandError::None;
    // The message for the user (UTF-8), kept as the step wrote it; may be
    // empty for a done step with nothing to say.
    std::string text;

    bool Done() const { return status == TCommandStatus::Done; }

    static TStoreResult Failed(TCommandError why, std::string text) {
        return {TCommandStatus::Failed, why, std::move(text)};
    }
    static TStoreResult Refused(TCommandError why, std::string text) {
        return {TCommandStatus::Refused, why, std::move(text)};
    }
};

// A computed value with the answer of the step that computed it; `value`
// holds its default when the step did not succeed.
template <class T>
struct TStoreValue {
    T value{};
    TStoreResult result;

    bool Done() const { return result.Done(); }
};

}  // namespace qd
