// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/export.h"

#include <cstdio>

#include "base/os.h"
#include "base/safe_file.h"
#include "store/backup.h"
#include "store/case_copy.h"
#include "store/command_support.h"
#include "store/outcome.h"
#include "store/record_base.h"
#include "store/sql_copy.h"
#include "store/store_records.h"
#include "store/work_files.h"

namespace qd {

std::string ExportFileName(const std::string& folder, const std::tm& t) {
    return WithSlash(folder) + "澜川霁岚术_" + NameStamp(t) + ".db";
}

namespace command {

TStoreValue<int> CopyStoreInto(MRecordBase& store, const std::string& file, TCaseCopy& copy) {
    TStoreValue<int> answer;
    auto fail = [&](const TStoreResult& step, TCommandError fallback) {
        answer.value = 0;
        answer.result = FailedFrom(step, fallback);
        return answer;
    };
    MRecordBase target;
    if (const TStoreResult opened = target.OpenDatabase(file, store.AppFolder()); !opened.Done())
        return fail(opened, TCommandError::Files);
    // Inside SQLite where the rows need no change, else through the reader.
    const TStoreValue<int> plain = CopyPlainRows(store, target, copy);
    if (plain.Done()) {
        // The outcomes follow the numbering the copy gave.
        TStoreResult step = COutcomeTable::CopyByRank(store, target, copy.lowestId, copy.only);
        if (!step.Done()) return fail(step, TCommandError::Database);
        step = target.BeginBatch();
        if (step.Done()) step = target.SetCategories(copy.seen);
        if (step.Done()) step = target.WriteLastId(plain.value);
        if (step.Done()) step = target.EndBatch();
        if (step.Done()) return plain;
        target.AbortBatch();
        return fail(step, TCommandError::Database);
    }
    if (plain.result.error != TCommandError::NotPlain) return fail(plain.result, TCommandError::Database);
    if (const TStoreResult step = store.BeginBatch(); !step.Done()) {
        store.AbortBatch();
        return fail(step, TCommandError::Database);
    }
    if (const TStoreResult step = target.BeginBatch(); step.Done()) {
        store.UseLargeCache();
        target.UseLargeCache();
        answer = CopyCases(store, target, copy);
    } else {
        fail(step, TCommandError::Database);
    }
    store.EndBatch();
    // The category list becomes the categories in use.
    if (answer.Done()) {
        TStoreResult step = target.SetCategories(copy.seen);
        if (step.Done()) step = target.EndBatch();
        if (!step.Done()) fail(step, TCommandError::Database);
    }
    target.AbortBatch();
    return answer;
}

TCommandResult ExportDatabase(TCaseStore& handle, const std::string& file,
                              const std::vector<std::string>& categories, bool allCategories,
                              const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, {TFolderLockMode::Read, false, false});
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    // An export never adds to an existing database.
    if (PathExists(file)) return Refused(TCommandError::TargetExists, StoreText(TStoreText::ExportExists));
    // No quick check first: the database stays as it is, and a reading that
    // meets damage fails the export, which then leaves no file.
    // Written under a temporary name, so that a failed or killed export
    // leaves no file that looks like an export.
    const std::string part = file + ".part~";
    RemoveDatabaseFiles(part);
    TCaseCopy copy;
    copy.lowestId = 0;
    copy.progressText = TStoreText::ExportProgress;
    copy.options = &options;
    copy.only = allCategories ? nullptr : &categories;
    const TStoreValue<int> copied = CopyStoreInto(store, part, copy);
    const int added = copied.value;
    if (!copied.Done()) {
        out = StepResult(copied.result);
        out.text = std::string(StoreText(TStoreText::ExportFailed)) + "\n" + out.text;
    } else if (added == 0) {
        out = Refused(TCommandError::NothingToDo, StoreText(TStoreText::ExportNone));
    }
    bool ok = copied.Done() && added > 0;
    if (ok && (PathExists(file) || !RenameOver(part, file))) {
        out = Failed(TCommandError::Files, StoreText(TStoreText::ExportFailed));
        ok = false;
    }
    if (!ok) {
        RemoveDatabaseFiles(part);
        return out;
    }
    Progress(options, TStoreText::ExportProgress, 100);
    out = Done(added, FillText(TStoreText::ExportSaved, {std::to_string(added), os::DisplayPath(file)}));
    out.path = file;
    return out;
}

}  // namespace command
}  // namespace qd
