// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/safe_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/os.h"

namespace qd {

namespace fs = std::filesystem;
using os::U8Path;
using os::U8String;

// With Follow and a link at path, the link's target is rewritten. If canonical fails, as for a
// dangling link, the link itself is replaced, as with Replace.
bool WriteFileSafely(const std::string& path, std::string_view data, TLinkAtTarget link, std::string* why) {
    std::error_code ec;
    std::string target = path;
    if (link == TLinkAtTarget::Follow && fs::is_symlink(U8Path(path), ec)) {
        const fs::path resolved = fs::canonical(U8Path(path), ec);
        if (!ec) target = U8String(resolved);
    }
    // The temporary file sits in the target's own folder, which the one-step replace needs.
    const std::string part = target + std::string(kSafeWriteSuffix);
    // A leftover of a killed run, or a link someone put there: the new file
    // is created afresh, never written through a link.
    fs::remove(U8Path(part), ec);
    // A failed write leaves no partial temporary file, and `why` holds WriteNewFile's reason.
    if (!os::WriteNewFile(part, data, why)) {
        fs::remove(U8Path(part), ec);
        return false;
    }
    // Only an existing target has permissions to hand on; the result is not checked.
    if (fs::exists(U8Path(target), ec)) os::CopyPermissions(target, part);
    if (!os::ReplaceFile(part, target, why)) {
        fs::remove(U8Path(part), ec);
        return false;
    }
    // The folder's entry is flushed so that the replacement itself reaches the disk. A bare name
    // has an empty parent, so "." is flushed. The result of this flush does not change the return
    // value.
    const fs::path folder = U8Path(target).parent_path();
    os::FlushFolder(folder.empty() ? std::string(".") : U8String(folder));
    return true;
}

// ---- Paths and what stands there ------------------------------------------

std::string WithSlash(const std::string& folder) {
    // An empty string stays empty rather than becoming "/", the root. A trailing backslash also
    // counts.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
    return folder + "/";
}

std::string FolderOf(const std::string& path) {
    // "a/b.txt" gives "a/", and "b.txt" gives "./".
    const fs::path parent = U8Path(path).parent_path();
    return parent.empty() ? std::string("./") : WithSlash(U8String(parent));
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    // Links are followed, so a dangling link counts as absent; an error also gives false.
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

bool EntryExists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow the link, so a dangling link counts.
    return fs::exists(fs::symlink_status(U8Path(path), ec));
}

bool IsLink(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(U8Path(path), ec);
    // An entry of unknown type also counts as a link; an error gives false.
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

long long FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(U8Path(path), ec);
    // -1 on any error: a missing path, or one that is not a regular file.
    return ec ? -1 : static_cast<long long>(size);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // A missing path on either side is an error and gives false.
    return fs::equivalent(U8Path(a), U8Path(b), ec) && !ec;
}

bool LiesInside(const std::string& appFolder, const std::string& path) {
    std::error_code ec;
    // weakly_canonical resolves links in the existing part and keeps the rest as written, so a
    // file not yet created can still be judged. A failure on either side gives false.
    const fs::path root = fs::weakly_canonical(U8Path(appFolder), ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(U8Path(path), ec);
    if (ec) return false;
    // Compared part by part: "/a/bc" does not lie inside "/a/b".
    auto r = root.begin(), t = target.begin();
    for (; r != root.end(); ++r) {
        // For root "/a/b/" the parts are "/", "a", "b" and "". Against target "/a/bc/x", "bc"
        // differs from "b" and the result is false. Target "/a/b" itself gives true.
        if (r->empty()) continue;  // the empty last part of a path ending in a separator
        if (t == target.end() || *t != *r) return false;
        ++t;
    }
    return true;
}

// ---- Folders ----------------------------------------------------------------

bool MakeFolder(const std::string& path) {
    std::error_code ec;
    // The error is ignored and the result comes from IsFolder afterwards. An existing folder gives
    // true; a file standing there gives false.
    fs::create_directories(U8Path(path), ec);
    return IsFolder(path);
}

bool MakeOneFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directory(U8Path(path), ec);
    return IsFolder(path);
}

bool RemoveFolderTree(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(U8Path(folder), ec);  // removes links themselves, never what they point to
    // This is judged without following links, so a link left at `folder` counts as not gone.
    return !fs::exists(fs::symlink_status(U8Path(folder), ec));
}

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
    // A suffix longer than the name never matches; an empty suffix matches every name.
    if (name.size() < suffix.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

bool ForEachFileEndingIn(const std::string& folder, std::string_view suffix,
                         const std::function<bool(std::string_view name)>& visit) {
    // The kind the listing gives: no status call per file.
    bool stopped = false;
    // When the listing fails and was not stopped, the result is still true if nothing stands at
    // `folder`. A folder that exists but cannot be read gives false.
    const bool whole = os::ForEachEntry(folder, [&](std::string_view name, os::TEntryKind kind) {
        // visit sees only regular files with the suffix. stopped becomes true only when visit
        // answers false, and returning false ends the listing.
        stopped = kind == os::TEntryKind::File && EndsWithNoCase(name, suffix) && !visit(name);
        return !stopped;
    });
    // A folder that is not there holds no file.
    return whole || (!stopped && !EntryExists(folder));
}

std::vector<std::string> ListFilesEndingIn(const std::string& folder, std::string_view suffix) {
    std::vector<std::string> names;
    // The result is ignored, so a missing or unreadable folder gives an empty or partial list. The
    // sort makes the byte order independent of the system.
    ForEachFileEndingIn(folder, suffix, [&](std::string_view name) {
        names.emplace_back(name);
        return true;
    });
    std::sort(names.begin(), names.end());
    return names;
}

void ForEachFolderIn(const std::string& parent, const std::function<void(const std::string& name)>& visit) {
    os::ForEachEntry(parent, [&](std::string_view name, os::TEntryKind kind) {
        // visit cannot stop the listing; every folder entry is handed over.
        if (kind == os::TEntryKind::Folder) visit(std::string(name));
        return true;
    });
}

// ---- Files ------------------------------------------------------------------

bool RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(U8Path(path), ec);
    // Also true when nothing was there to begin with.
    return !PathExists(path);
}

bool RenameOver(const std::string& from, const std::string& to) { return os::ReplaceFile(from, to); }

bool CopyFileOver(const std::string& from, const std::string& to) { return os::CopyFileOver(from, to); }

bool CopyFileChecked(const std::string& from, const std::string& to) {
    const long long size = FileSize(from);
    // A missing source (-1) fails before copying. Only the lengths are compared, not the bytes.
    return size >= 0 && CopyFileOver(from, to) && FileSize(to) == size;
}

bool LinkOrCopyFile(const std::string& from, const std::string& to) {
    // The link first, as cp -al makes it: a backup links 100 000 files.
    if (os::HardLink(from, to)) return true;
    // When something stands at `to`, it is removed and the link tried once more. If linking still
    // fails, the file is copied with its length checked.
    if (EntryExists(to)) {
        RemoveFile(to);
        if (os::HardLink(from, to)) return true;
    }
    return CopyFileChecked(from, to);
}

bool CopyPermissions(const std::string& from, const std::string& to) { return os::CopyPermissions(from, to); }

bool ReadWholeFile(const std::string& path, std::string& data) {
    // Block by block: a stream iterator takes the file a character at a time.
    std::FILE* f = os::OpenFile(path, "rb");
    if (!f) return false;
    // data is cleared only after the open succeeds, so a failed open leaves it as it was.
    data.clear();
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) data.append(block, n);
    // ferror tells a read error from the end of the file. After an error, data still holds what
    // was read before it.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool ForEachLine(const std::string& path, const std::function<bool(const std::string& line)>& visit) {
    std::FILE* f = os::OpenFile(path, "rb");
    if (!f) return false;
    std::string line;
    bool ok = true;
    char block[4096];
    // fgets reads up to 4095 bytes, so a longer line arrives in pieces. The file is opened in
    // binary mode, so a '\r' before '\n' stays in the line.
    while (ok && std::fgets(block, sizeof block, f)) {
        line += block;
        if (line.empty() || line.back() != '\n') continue;  // the rest of a long line follows
        line.pop_back();
        ok = visit(line);
        line.clear();
    }
    if (ok && !line.empty()) ok = visit(line);  // a last line without its '\n'
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
    std::FILE* f = os::OpenFile(path, "wb");
    if (!f) return false;
    // The file is written in place, not through a temporary file. fclose counts too, since
    // buffered bytes may fail to write only at close.
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && written;
}

// ---- Flushing ---------------------------------------------------------------

bool SyncPath(const std::string& path) {
    // A folder is flushed through FlushFolder, anything else through FlushFile.
    return IsFolder(path) ? os::FlushFolder(path) : os::FlushFile(path);
}

void SyncFolderFiles(const std::string& folder, int count) {
    // From 257 files on, the whole file system is flushed in one call. When that call answers
    // false, the files are flushed one by one instead.
    if (count > kFlushOneByOne && os::FlushFileSystemOf(folder)) return;
    const std::string path = WithSlash(folder);
    // The empty suffix matches every regular file. The folder itself is flushed last, for its
    // entries.
    ForEachFileEndingIn(folder, "", [&](std::string_view name) {
        SyncPath(path + std::string(name));
        return true;
    });
    SyncPath(folder);
}

}  // namespace qd
