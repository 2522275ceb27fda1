// SPDX-License-Identifier: GPL-3.0-or-later
// The members the window called before the commands existed: each runs its
// command and keeps the command's text as the last error. They go when the
// window calls the commands itself.

#include "store/commands.h"
#include "store/record_base.h"
#include "store/store_files.h"

namespace qd {

namespace {

TCommandOptions Options(bool busy, const TProgress& progress) {
    TCommandOptions o;
    o.busy = busy;
    if (progress) o.progress = [progress](int, const std::string& text) { progress(text); };
    return o;
}

}  // namespace

TOpenResult MRecordBase::OpenDatabase(const std::string& path, const std::string& appFolder,
                                      bool convertLegacy) {
    if (!convertLegacy || path != CaseDatabaseOf(appFolder)) {
        const TOpenResult r = OpenDatabase(path, appFolder);
        return r;
    }
    const TCommandResult r = command::OpenCaseStore(*this, appFolder, TOpenPurpose::Startup);
    if (r.error == TCommandError::Damaged) return TOpenResult::Damaged;
    if (!r.Done()) {
        SetError(r.text, r.error);
        return TOpenResult::Failed;
    }
    if (r.text.empty()) return TOpenResult::Opened;
    SetError(r.text);
    return TOpenResult::ConvertedLegacy;
}

bool MRecordBase::BackupTo(const std::string& folder, bool loadingRuns) {
    // The folder was chosen and named by the caller: the backup goes into it.
    const TCommandResult r =
        command::BackupIntoFolder(*this, folder, std::time(nullptr), Options(loadingRuns, {}));
    if (!r.Done()) SetError(r.text, r.error);
    return r.Done();
}

bool MRecordBase::RestoreFrom(const std::string& folder, bool loadingRuns, bool allowIncomplete) {
    const TCommandResult r = command::RestoreFromBackup(*this, folder, allowIncomplete, std::time(nullptr),
                                                        Options(loadingRuns, {}));
    SetError(r.text, r.error);
    return r.Done();
}

bool MRecordBase::DeleteAllData(bool loadingRuns) {
    const TCommandResult r = command::DeleteAllCases(*this, std::time(nullptr), Options(loadingRuns, {}));
    SetError(r.text, r.error);
    return r.Done();
}

int MRecordBase::ImportDatabase(const std::string& path, const TProgress& progress, bool loadingRuns) {
    const TCommandResult r = command::ImportDatabase(*this, path, Options(loadingRuns, progress));
    if (!r.Done()) SetError(r.text, r.error);
    return r.Done() ? r.count : 0;
}

int MRecordBase::ExportDatabase(const std::string& path, const std::vector<std::string>& categories,
                                bool allCategories, const TProgress& progress, bool loadingRuns) {
    const TCommandResult r =
        command::ExportDatabase(*this, path, categories, allCategories, Options(loadingRuns, progress));
    if (!r.Done()) SetError(r.text, r.error);
    return r.Done() ? r.count : 0;
}

int MRecordBase::CompactDatabase(const TProgress& progress, bool loadingRuns) {
    const TCommandResult r = command::CompactDatabase(*this, Options(loadingRuns, progress));
    if (!r.Done()) SetError(r.text, r.error);
    return r.Done() ? r.count : 0;
}

TAutoBackupResult MRecordBase::AutoBackup(int keep, const std::tm& now, bool force, std::string* written) {
    std::tm t = now;
    const TCommandResult r = command::AutoBackup(*this, keep, std::mktime(&t), {}, force);
    if (r.Done()) {
        if (written) *written = r.path;
        return TAutoBackupResult::Written;
    }
    SetError(r.text, r.error);
    if (r.error == TCommandError::Off) return TAutoBackupResult::Off;
    if (r.error == TCommandError::NotDue) return TAutoBackupResult::NotDue;
    return TAutoBackupResult::Failed;
}

void MRecordBase::FindCases(TSearchCriteria& criteria, std::vector<int>& ids) {
    command::FindCases(*this, criteria, ids);
}

void MRecordBase::FindCasesByKeywords(const std::vector<std::string>& keywords, std::vector<int>& ids) {
    command::FindCasesByKeywords(*this, keywords, ids);
}

}  // namespace qd
