// SPDX-License-Identifier: GPL-3.0-or-later
// What the store's commands share: making their results, the checks every
// one of them runs first, and reporting progress.
#pragma once

#include <string>

#include "store/command_result.h"
#include "store/folder_lock.h"
#include "store/store_texts.h"

namespace qd {

class MRecordBase;

namespace command {

TCommandResult Refused(TCommandError error, std::string text);
TCommandResult Failed(TCommandError error, std::string text);
// A failed step as the command's result: its code (`fallback` when it has
// none) and its text.
TCommandResult FailedFrom(const TStoreResult& step, TCommandError fallback);
// A step's answer as the command's, its status kept (a refusal stays one).
TCommandResult StepResult(const TStoreResult& step);
TCommandResult Done(int count, std::string text);

// What a command needs before it may run.
struct TNeeds {
    TFolderLockMode lock = TFolderLockMode::Read;
    bool undamaged = false;  // it writes into the database
    bool comments = false;   // it touches the comment folder
};

// The checks every command runs first, in this order: the caller's other
// work (busy, or a batch open on the store), the folder lock (raised to
// the mode needed for the command's time, and a writer's lock file
// verified), the comment folder lying inside the application folder, and
// damage. The lock goes back to its mode when the scope ends.
class CCommandScope {
public:
    CCommandScope(MRecordBase& store, const TCommandOptions& options, TNeeds needs);
    ~CCommandScope();
    CCommandScope(const CCommandScope&) = delete;
    CCommandScope& operator=(const CCommandScope&) = delete;

    // Done when the command may run, else the refusal it answers.
    const TCommandResult& Result() const { return result_; }

private:
    CCaseFolderLock* lock_ = nullptr;
    TFolderLockMode before_ = TFolderLockMode::None;
    bool raised_ = false;
    TCommandResult result_;
};

// Reports `percent` with its text, e.g. "导入进度：40％".
void Progress(const TCommandOptions& options, TStoreText text, int percent);

}  // namespace command
}  // namespace qd
