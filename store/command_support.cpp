// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/command_support.h"

#include "base/os.h"
#include "store/comment_names.h"
#include "store/record_base.h"

namespace qd {

namespace command {

// Fills only status, error and text; count, path, safetyCopy and id stay at their defaults.
TCommandResult Refused(TCommandError error, std::string text) {
    TCommandResult r;
    r.status = TCommandStatus::Refused;
    r.error = error;
    r.text = std::move(text);
    return r;
}

TCommandResult Failed(TCommandError error, std::string text) {
    TCommandResult r;
    r.status = TCommandStatus::Failed;
    r.error = error;
    r.text = std::move(text);
    return r;
}

// The step's text is kept as it is; only a step without its own code takes `fallback`. For
// example, error None with fallback Files fails with Files.
TCommandResult FailedFrom(const TStoreResult& step, TCommandError fallback) {
    return Failed(step.error == TCommandError::None ? fallback : step.error, step.text);
}

// Copies just the TStoreResult part, so a Done step stays Done and its count and path stay 0 and
// "".
TCommandResult StepResult(const TStoreResult& step) {
    TCommandResult r;
    static_cast<TStoreResult&>(r) = step;
    return r;
}

// The status is left at the TStoreResult default.
TCommandResult Done(int count, std::string text) {
    TCommandResult r;
    r.count = count;
    r.text = std::move(text);
    return r;
}

// Each check returns at its first refusal, so the later checks never run. A refusal from Verify
// can follow a raised lock: raised_ is already true then, so the destructor still lowers it.
CCommandScope::CCommandScope(MRecordBase& store, const TCommandOptions& options, TNeeds needs) {
    auto refuse = [this](TCommandError e, std::string text) { result_ = Refused(e, std::move(text)); };
    // A batch still open on the store means a loop over it is running: the
    // files must not change underneath.
    if (options.busy || store.InBatch()) {
        refuse(TCommandError::Busy, StoreText(TStoreText::LoadingBusy));
        return;
    }
    lock_ = store.FolderLock();
    if (lock_) {
        before_ = lock_->Mode();
        // Modes compare by their order, and a lock already at or above the need is left alone.
        // raised_ then stays false and the destructor does not touch it.
        if (before_ < needs.lock) {
            TStoreResult taken = lock_->TryLock(needs.lock);
            if (!taken.Done()) {
                refuse(taken.error, std::move(taken.text));
                return;
            }
            raised_ = true;
        }
        // Another mount or computer may have taken the folder over since the
        // lock was taken: its lock file says so.
        if (needs.lock >= TFolderLockMode::Write) {
            TStoreResult verified = lock_->Verify();
            if (!verified.Done()) {
                refuse(verified.error, std::move(verified.text));
                return;
            }
        }
    } else if (const CCaseFolderLock* checked = store.CheckedLock();
               checked && checked->Mode() < needs.lock) {
        refuse(TCommandError::FolderInUse, StoreText(TStoreText::FolderInUse));
        return;
    }
    if (needs.comments && !store.Comments().Usable()) {
        refuse(TCommandError::OutsideFolder,
               FillText(TStoreText::CommentFolderOutside, {os::DisplayPath(CommentFolder(store))}));
        return;
    }
    if (needs.undamaged && store.IsDamaged()) refuse(TCommandError::Damaged, StoreText(TStoreText::Damaged));
}

CCommandScope::~CCommandScope() {
    // The answer of lowering back is not looked at.
    if (raised_) lock_->TryLock(before_);
}

void Progress(const TCommandOptions& options, TStoreText text, int percent) {
    // The percent is also the text's only fill-in; an empty callback reports nothing.
    if (options.progress) options.progress(percent, FillText(text, {std::to_string(percent)}));
}

}  // namespace command
}  // namespace qd
