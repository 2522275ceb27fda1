// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/store_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "base/os.h"
#include "base/rtf.h"
#include "base/safe_file.h"
#include "store/case_format.h"
#include "store/store_tables.h"

namespace qd {

namespace fs = std::filesystem;

// An empty folder text stays empty, and one ending in '/' or '\\' is kept as it is; otherwise a
// '/' is added, so "data" becomes "data/" and "c:\\x\\" is unchanged.
std::string WithSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
    return folder + "/";
}

// "a/b.db" has the parent "a" and gives "a/"; "b.db" has an empty parent and gives "./".
std::string FolderOf(const std::string& path) {
    const fs::path parent = U8Path(path).parent_path();
    return parent.empty() ? std::string("./") : WithSlash(U8String(parent));
}

// The error_code overload makes a failure answer false instead of throwing; fs::exists follows
// links, so a dangling link answers false here, unlike EntryExists.
bool PathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(U8Path(path), ec);
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(U8Path(path), ec);
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(U8Path(path), ec);
}

bool MakeFolder(const std::string& path) {
    // The result of create_directories is not used: success means a folder stands there
    // afterwards, so a folder that already existed also counts.
    std::error_code ec;
    fs::create_directories(U8Path(path), ec);
    return IsFolder(path);
}

bool RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(U8Path(path), ec);
    return !PathExists(path);
}

bool CopyFileOver(const std::string& from, const std::string& to) { return os::CopyFileOver(from, to); }

bool CopyFileChecked(const std::string& from, const std::string& to) {
    // The size is taken before the copy; -1 (missing or unreadable) fails without copying.
    const long long size = FileSize(from);
    return size >= 0 && CopyFileOver(from, to) && FileSize(to) == size;
}

long long FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(U8Path(path), ec);
    // Any error, a folder's for instance, gives -1 instead of throwing.
    return ec ? -1 : static_cast<long long>(size);
}

bool CopyPermissions(const std::string& from, const std::string& to) { return os::CopyPermissions(from, to); }

bool SyncPath(const std::string& path) {
    return IsFolder(path) ? os::FlushFolder(path) : os::FlushFile(path);
}

bool RenameOver(const std::string& from, const std::string& to) { return os::ReplaceFile(from, to); }

namespace {
// The files SQLite keeps beside a database: the rollback journal, the write-ahead log and its
// shared-memory index.
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};
}  // namespace

bool ReplaceDatabaseFile(const std::string& from, const std::string& to) {
    // If any journal cannot be removed, nothing is renamed and `to` stays as it was.
    for (const char* suffix : kJournalSuffixes) {
        if (!RemoveFile(to + suffix)) return false;
    }
    if (!RenameOver(from, to)) return false;
    // The answer of the folder flush does not change the result: the rename has already taken
    // place.
    SyncPath(FolderOf(to));
    return true;
}

bool RemoveDatabaseFiles(const std::string& path) {
    bool gone = RemoveFile(path);
    // The removal comes before `&& gone`, so every file is tried even after one has failed.
    for (const char* suffix : kJournalSuffixes) gone = RemoveFile(path + suffix) && gone;
    return gone;
}

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
    // With name "a.RTF" and suffix ".rtf", the last 4 characters ".RTF" match; an empty suffix
    // matches every name.
    return name.size() >= suffix.size() && EqualNoCase(name.substr(name.size() - suffix.size()), suffix);
}

bool ForEachFileEndingIn(const std::string& folder, std::string_view suffix,
                         const std::function<bool(std::string_view name)>& visit) {
    // The kind the listing gives: no status call per file.
    bool stopped = false;
    const bool whole = os::ForEachEntry(folder, [&](std::string_view name, os::TEntryKind kind) {
        // `stopped` is true only when `visit` answered false, and returning !stopped ends the
        // listing there.
        stopped = kind == os::TEntryKind::File && EndsWithNoCase(name, suffix) && !visit(name);
        return !stopped;
    });
    // A folder that is not there holds no file.
    return whole || (!stopped && !EntryExists(folder));
}

void SyncFolderFiles(const std::string& folder, int count) {
    // For more than kFlushOneByOne files, one flush of the whole file system is tried; if it
    // fails, the files are flushed one by one.
    if (count > kFlushOneByOne && os::FlushFileSystemOf(folder)) return;
    const std::string path = WithSlash(folder);
    // The empty suffix matches every regular file; the folder is flushed last so that its entries
    // reach the disk as well.
    ForEachFileEndingIn(folder, "", [&](std::string_view name) {
        SyncPath(path + std::string(name));
        return true;
    });
    SyncPath(folder);
}

std::vector<std::string> ListFilesEndingIn(const std::string& folder, std::string_view suffix) {
    std::vector<std::string> names;
    ForEachFileEndingIn(folder, suffix, [&](std::string_view name) {
        names.emplace_back(name);
        return true;
    });
    // Sorted by bytes, so the order does not depend on how the system lists the folder.
    std::sort(names.begin(), names.end());
    return names;
}

bool EntryExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(U8Path(path), ec));
}

bool IsLink(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(U8Path(path), ec);
    // An entry of unknown type counts as a link too; an error answers false.
    return !ec && (fs::is_symlink(st) || st.type() == fs::file_type::unknown);
}

bool IsPlainFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(U8Path(path), ec));
}

bool IsPlainFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(U8Path(path), ec));
}

bool LiesInside(const std::string& appFolder, const std::string& path) {
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and keeps the rest as
    // written; any error answers false.
    const fs::path root = fs::weakly_canonical(U8Path(appFolder), ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(U8Path(path), ec);
    if (ec) return false;
    // Compared part by part: "/a/bc" does not lie inside "/a/b".
    auto r = root.begin(), t = target.begin();
    // Every non-empty part of the root must equal the target's part at the same place; "/a/bc"
    // against "/a/b" fails at "bc" != "b", and a path equal to the root counts as inside.
    for (; r != root.end(); ++r) {
        if (r->empty()) continue;  // the empty last part of a path ending in a separator
        if (t == target.end() || *t != *r) return false;
        ++t;
    }
    return true;
}

bool LinkOrCopyFile(const std::string& from, const std::string& to) {
    // The link first, as cp -al makes it: a backup links 100 000 files.
    if (os::HardLink(from, to)) return true;
    std::error_code ec;
    // Whatever stands at `to`, a dangling link too, is removed and the link tried once more;
    // failing that, the copy is checked by size as in CopyFileChecked.
    if (fs::exists(fs::symlink_status(U8Path(to), ec))) {
        fs::remove(U8Path(to), ec);
        if (os::HardLink(from, to)) return true;
    }
    const long long size = FileSize(from);
    return size >= 0 && CopyFileOver(from, to) && FileSize(to) == size;
}

bool RemoveFolderTree(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(U8Path(folder), ec);  // removes links themselves, never what they point to
    // True only when nothing stands at the path, a dangling link included.
    return !fs::exists(fs::symlink_status(U8Path(folder), ec));
}

std::vector<std::string> ListRtfFiles(const std::string& folder) { return ListFilesEndingIn(folder, ".rtf"); }

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // An error answers false, even where equivalent would otherwise return true.
    return fs::equivalent(U8Path(a), U8Path(b), ec) && !ec;
}

bool ReadWholeFile(const std::string& path, std::string& data) {
    // Block by block: a stream iterator takes the file a character at a time.
    std::FILE* f = os::OpenFile(path, "rb");
    if (!f) return false;
    // `data` is cleared only once the file is open; after a read error it holds the bytes read so
    // far.
    data.clear();
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) data.append(block, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
    // An existing file is emptied first; closing before the check makes a failed final flush count
    // as failure.
    std::ofstream out(U8Path(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    return !out.fail();
}

bool WriteFileDurably(const std::string& path, const std::string& data) {
    return WriteFileSafely(path, data);
}

bool ReadCommentText(const std::string& path, std::string& plainText) {
    // A FIFO or device under a comment's name is never opened: it could
    // keep the reader waiting for ever.
    std::string data;
    // Reads at most kMaxCommentBytes; on failure `plainText` is left unchanged.
    if (!os::ReadRegularFile(path, data, kMaxCommentBytes)) return false;
    plainText = RtfToPlainText(data);
    return true;
}

}  // namespace qd
