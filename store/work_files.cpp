// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/work_files.h"

#include "base/safe_file.h"
#include "store/comment_folder.h"
#include "store/record_base.h"
#include "store/store_files.h"
#include "store/store_tables.h"

namespace qd {

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

}  // namespace

std::string WorkFileOf(const MRecordBase& store, const char* suffix) { return store.DatabasePath() + suffix; }

bool MarkWorkPending(MRecordBase& store, const char* kind) {
    if (WriteFileDurably(WorkFileOf(store, kPendingSuffix), kind)) return true;
    store.SetError(StoreText(TStoreText::WriteFolder), TCommandError::Files);
    return false;
}

void EndWorkPending(const MRecordBase& store) { RemoveFile(WorkFileOf(store, kPendingSuffix)); }

void RemoveStagedFiles(const MRecordBase& store) {
    const CCommentFolder comments = store.Comments();
    for (const char* suffix : {kStagedSuffix, kImportedSuffix, ".part~"}) {
        for (const std::string& f : comments.List(suffix)) comments.Remove(comments.Path() + f);
    }
    RemoveDatabaseFiles(WorkFileOf(store, kStagedSuffix));
    RemoveDatabaseFiles(WorkFileOf(store, kRestoreSourceSuffix));
    RemoveDatabaseFiles(FolderOf(store.DatabasePath()) + kCompactFile);
}

bool WriteRestoreList(const MRecordBase& store, const TRestoreList& list) {
    std::string text;
    for (const std::string& n : list.install) text += "+" + n + "\n";
    for (const std::string& n : list.remove) text += "-" + n + "\n";
    return WriteFileDurably(WorkFileOf(store, kRestoreListSuffix), text);
}

bool RollRestoreForward(MRecordBase& store) {
    const std::string list = WorkFileOf(store, kRestoreListSuffix);
    if (!PathExists(list)) return true;
    std::string text;
    bool ok = ReadWholeFile(list, text);
    const CCommentFolder comments = store.Comments();
    std::vector<std::string> remove;
    for (const std::string& line : Lines(text)) {
        if (line.empty()) continue;
        // An earlier edition's list names only files to install; what it
        // meant to remove ("every other .rtf") is not removed.
        const char kind = line[0];
        const std::string name = kind == '+' || kind == '-' ? line.substr(1) : line;
        if (kind == '-') {
            remove.push_back(name);
            continue;
        }
        const std::string staged = comments.Path() + name + kStagedSuffix;
        if (ok && PathExists(staged)) ok = comments.Rename(staged, comments.Path() + name);
    }
    for (const std::string& name : remove) {
        if (ok) ok = comments.Remove(comments.Path() + name);
    }
    const std::string stagedDb = WorkFileOf(store, kStagedSuffix);
    if (ok && PathExists(stagedDb)) ok = ReplaceDatabaseFile(stagedDb, store.DatabasePath());
    if (!ok) {
        store.SetError(StoreText(TStoreText::RestoreUnfinished), TCommandError::Files);
        return false;
    }
    SyncPath(comments.Path());
    RemoveFile(list);
    RemoveDatabaseFiles(WorkFileOf(store, kRestoreSourceSuffix));
    EndWorkPending(store);
    SyncPath(FolderOf(store.DatabasePath()));
    return true;
}

void CleanUpInterruptedWork(MRecordBase& store) {
    const std::string marker = WorkFileOf(store, kPendingSuffix);
    if (!PathExists(marker)) return;
    std::string kind;
    ReadWholeFile(marker, kind);
    RemoveStagedFiles(store);
    // A killed import may have committed its cases before their comment
    // files took their names; their plain text makes the same files.
    if (kind != "compact" && !store.RebuildCommentFiles()) return;
    RemoveFile(marker);
}

}  // namespace qd
