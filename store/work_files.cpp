// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/work_files.h"

#include <functional>

#include "base/os.h"
#include "base/safe_file.h"
#include "store/comment_folder.h"
#include "store/record_base.h"
#include "store/store_tables.h"
#include "store/store_texts.h"

namespace qd {

namespace {

constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

TStoreResult Unwritable() {
    return TStoreResult::Failed(TCommandError::Files, StoreText(TStoreText::WriteFolder));
}

}  // namespace

TStoreResult ReplaceDatabaseFile(const std::string& from, const std::string& to) {
    for (const char* suffix : kJournalSuffixes) {
        if (!RemoveFile(to + suffix)) return Unwritable();
    }
    if (!RenameOver(from, to)) return Unwritable();
    SyncPath(FolderOf(to));
    return {};
}

TStoreResult RemoveDatabaseFiles(const std::string& path) {
    bool gone = RemoveFile(path);
    for (const char* suffix : kJournalSuffixes) gone = RemoveFile(path + suffix) && gone;
    return gone ? TStoreResult{} : Unwritable();
}

std::string WorkFileOf(const MRecordBase& store, const char* suffix) { return store.DatabasePath() + suffix; }

TStoreResult MarkWorkPending(MRecordBase& store, const char* kind) {
    if (WriteFileSafely(WorkFileOf(store, kPendingSuffix), kind)) return {};
    return Unwritable();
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
    RemoveFile(WorkFileOf(store, kRestoreListSuffix) + std::string(".part~"));
}

CRestoreListWriter::CRestoreListWriter(const MRecordBase& store)
    : path_(WorkFileOf(store, kRestoreListSuffix)), part_(path_ + ".part~") {
    RemoveFile(part_);
    file_ = os::OpenFile(part_, "wb");
    ok_ = file_ != nullptr;
}

CRestoreListWriter::~CRestoreListWriter() {
    if (file_) std::fclose(file_);
    RemoveFile(part_);
}

TStoreResult CRestoreListWriter::Line(char kind, std::string_view name) {
    if (ok_) {
        ok_ = std::fputc(kind, file_) != EOF &&
              std::fwrite(name.data(), 1, name.size(), file_) == name.size() &&
              std::fputc('\n', file_) != EOF;
    }
    return ok_ ? TStoreResult{} : Unwritable();
}

TStoreResult CRestoreListWriter::Commit() {
    if (file_) {
        ok_ = std::fclose(file_) == 0 && ok_;
        file_ = nullptr;
    }
    if (ok_ && SyncPath(part_) && RenameOver(part_, path_) && SyncPath(FolderOf(path_))) return {};
    return Unwritable();
}

TStoreResult RollRestoreForward(MRecordBase& store) {
    const std::string list = WorkFileOf(store, kRestoreListSuffix);
    if (!PathExists(list)) return {};
    const CCommentFolder comments = store.Comments();
    // Read twice, line by line: every file put in place first, then the
    // old ones removed. An earlier edition's list names only files to
    // install; what it meant to remove ("every other .rtf") is not removed.
    bool ok = ForEachLine(list, [&](const std::string& line) {
        if (line.empty() || line[0] == '-') return true;
        const std::string name = line[0] == '+' ? line.substr(1) : line;
        const std::string staged = comments.Path() + name + kStagedSuffix;
        const std::string live = comments.Path() + name;
        if (!PathExists(staged)) return true;
        // The backup's file linked in is the very file in place (a restore
        // from the folder's own automatic backup of an unchanged case):
        // rename() would keep both names, so the staged one goes.
        if (IsPlainFile(staged) && SameFile(staged, live)) return comments.Remove(staged).Done();
        return comments.Rename(staged, live).Done();
    });
    ok =
        ok && ForEachLine(list, [&](const std::string& line) {
            return line.empty() || line[0] != '-' || comments.Remove(comments.Path() + line.substr(1)).Done();
        });
    const std::string stagedDb = WorkFileOf(store, kStagedSuffix);
    if (ok && PathExists(stagedDb)) ok = ReplaceDatabaseFile(stagedDb, store.DatabasePath()).Done();
    if (!ok) return TStoreResult::Failed(TCommandError::Files, StoreText(TStoreText::RestoreUnfinished));
    SyncPath(comments.Path());
    RemoveFile(list);
    RemoveDatabaseFiles(WorkFileOf(store, kRestoreSourceSuffix));
    EndWorkPending(store);
    SyncPath(FolderOf(store.DatabasePath()));
    return {};
}

void CleanUpInterruptedWork(MRecordBase& store) {
    const std::string marker = WorkFileOf(store, kPendingSuffix);
    if (!PathExists(marker)) return;
    std::string kind;
    ReadWholeFile(marker, kind);
    RemoveStagedFiles(store);
    // A killed import may have committed its cases before their comment
    // files took their names; their plain text makes the same files.
    if (kind != "compact" && !store.RebuildCommentFiles().Done()) return;
    RemoveFile(marker);
}

}  // namespace qd
