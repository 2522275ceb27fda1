// SPDX-License-Identifier: GPL-3.0-or-later
// Files by UTF-8 path for the layers above the OS door (base/os.h): the one
// way a file of this system is rewritten, so that a crash or a full disk
// leaves either the old file or the whole new one, never a part, and the
// helpers the store finds, lists, copies, links and removes files with.
// No helper throws; '/' separates on every system.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// What a symbolic link standing at the target means.
enum class TLinkAtTarget {
    Replace,  // the link itself is replaced by the file (nothing outside is written)
    Follow,   // the file the link points to is rewritten, the link stays
};

// Writes `data` as the whole new content of `path`: into "<path>.part~"
// beside it, flushed to the disk, which then replaces `path` in one step,
// and the folder's entry is flushed too. An existing file keeps its
// permissions. False when the file could not be written; `why` then gets
// the system's reason and the old file, if any, is untouched.
bool WriteFileSafely(const std::string& path, std::string_view data,
                     TLinkAtTarget link = TLinkAtTarget::Replace, std::string* why = nullptr);

// The suffix of the temporary file, for the cleaners of leftovers.
constexpr std::string_view kSafeWriteSuffix = ".part~";

// ---- Paths and what stands there ------------------------------------------

std::string WithSlash(const std::string& folder);
// The folder of a file path, with a trailing slash ("./" for a bare name).
std::string FolderOf(const std::string& path);

bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
bool IsRegularFile(const std::string& path);
// True when anything stands at the path (a dangling link too).
bool EntryExists(const std::string& path);
// True when the entry is a symbolic link (or, on Windows, a junction).
bool IsLink(const std::string& path);
// A regular file that is no link.
bool IsPlainFile(const std::string& path);
// A folder that is no link.
bool IsPlainFolder(const std::string& path);
// Size of a regular file, or -1.
long long FileSize(const std::string& path);
// True when both paths name one file (one inode: the same name, or two
// hard links of it).
bool SameFile(const std::string& a, const std::string& b);

// The one judge of what lies inside the application folder: true when
// `path`, every link on its way followed, lies inside `appFolder` (itself
// with its links followed). The store deletes, copies and writes only
// there, so that a comment or backup folder that is a link to elsewhere
// never makes it touch the user's other files.
bool LiesInside(const std::string& appFolder, const std::string& path);

// ---- Folders ----------------------------------------------------------------

// Makes the folder and those above it; true when it exists afterwards.
bool MakeFolder(const std::string& path);
// Makes the folder alone, whose parent must exist; true when it exists
// afterwards.
bool MakeOneFolder(const std::string& path);
// Removes a folder with everything in it; links inside are removed, never
// followed. True when it is gone.
bool RemoveFolderTree(const std::string& folder);

// True when `name` ends in `suffix`, ASCII letter case ignored.
bool EndsWithNoCase(std::string_view name, std::string_view suffix);
// Hands the name (not the path) of each regular file of `folder` whose
// name ends in `suffix` (ASCII letter case ignored) to `visit`, in the
// system's order, without listing the folder first; `visit` answers false
// to stop. A link is no regular file here, whatever it points to. False
// when the folder could not be read to its end or was stopped; a folder
// that does not exist has no file (true).
bool ForEachFileEndingIn(const std::string& folder, std::string_view suffix,
                         const std::function<bool(std::string_view name)>& visit);
// Names (not paths) of the folder's regular files whose names end in
// `suffix`, ASCII letter case ignored, sorted. A link is no regular file
// here, whatever it points to.
std::vector<std::string> ListFilesEndingIn(const std::string& folder, std::string_view suffix);
// Hands the name (not the path) of each folder of `parent` that is no link
// to `visit`, in the system's order.
void ForEachFolderIn(const std::string& parent, const std::function<void(const std::string& name)>& visit);

// ---- Files ------------------------------------------------------------------

bool RemoveFile(const std::string& path);  // true when it is gone afterwards
// Replaces `to` by `from` in one step (both in one folder).
bool RenameOver(const std::string& from, const std::string& to);
bool CopyFileOver(const std::string& from, const std::string& to);
// CopyFileOver, and true only when the copy is as long as the source.
bool CopyFileChecked(const std::string& from, const std::string& to);
// Makes `to` a second name of the file `from` where the file system allows
// (both must stay unchanged in place: files replaced only by rename), else
// copies it; true when `to` has all of `from`'s bytes.
bool LinkOrCopyFile(const std::string& from, const std::string& to);
// Gives `to` the permission bits of `from`.
bool CopyPermissions(const std::string& from, const std::string& to);

bool ReadWholeFile(const std::string& path, std::string& data);
// Hands each line of a text file, without its '\n', to `visit`, which
// answers false to stop; false when the file cannot be read or was stopped.
bool ForEachLine(const std::string& path, const std::function<bool(const std::string& line)>& visit);
bool WriteWholeFile(const std::string& path, const std::string& data);

// ---- Flushing ---------------------------------------------------------------

// Flushes a file's or a folder's entries to the disk.
bool SyncPath(const std::string& path);
// Up to this many new files are flushed one by one; more, with the whole
// file system in one call (os::FlushFileSystemOf), far quicker for many
// but paying for whatever else waits to be written.
constexpr int kFlushOneByOne = 256;
// Flushes every file of `folder`, `count` of them, and its entries to the
// disk: one by one as the folder lists them when few or where the system
// cannot flush the file system at once.
void SyncFolderFiles(const std::string& folder, int count);

}  // namespace qd
