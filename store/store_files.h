// SPDX-License-Identifier: GPL-3.0-or-later
// File system helpers of the store. Paths are UTF-8 texts; no helper throws.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/os.h"

namespace qd {

using os::U8Path;
using os::U8String;

std::string WithSlash(const std::string& folder);
// The folder of a file path, with a trailing slash ("./" for a bare name).
std::string FolderOf(const std::string& path);

bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
bool IsRegularFile(const std::string& path);
bool MakeFolder(const std::string& path);  // true when it exists afterwards
bool RemoveFile(const std::string& path);  // true when it is gone afterwards
bool CopyFileOver(const std::string& from, const std::string& to);
// CopyFileOver, and true only when the copy is as long as the source.
bool CopyFileChecked(const std::string& from, const std::string& to);
// Size of a regular file, or -1.
long long FileSize(const std::string& path);
// Gives `to` the permission bits of `from`.
bool CopyPermissions(const std::string& from, const std::string& to);
// Flushes a file's or a folder's entries to the disk.
bool SyncPath(const std::string& path);
// Replaces `to` by `from` in one step (both in one folder).
bool RenameOver(const std::string& from, const std::string& to);
// Puts the database file `from` in the place of `to` in one rename and
// flushes the folder. A rollback journal left beside `to` belongs to the
// file being replaced and would damage the new one if played back into it,
// so it goes first.
bool ReplaceDatabaseFile(const std::string& from, const std::string& to);
// Removes a database file with its journal files; true when all are gone.
bool RemoveDatabaseFiles(const std::string& path);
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
// Up to this many new files are flushed one by one; more, with the whole
// file system in one call (FlushFileSystemOf), far quicker for many but
// paying for whatever else waits to be written.
constexpr int kFlushOneByOne = 256;
// Flushes every file of `folder`, `count` of them, and its entries to the
// disk: one by one as the folder lists them when few or where the system
// cannot flush the file system at once.
void SyncFolderFiles(const std::string& folder, int count);
// Names (not paths) of the folder's regular files whose names end in
// `suffix`, ASCII letter case ignored, sorted. A link is no regular file
// here, whatever it points to.
std::vector<std::string> ListFilesEndingIn(const std::string& folder, std::string_view suffix);
// The "*.rtf" files.
std::vector<std::string> ListRtfFiles(const std::string& folder);
// True when anything stands at the path (a dangling link too).
bool EntryExists(const std::string& path);
// True when the entry is a symbolic link (or, on Windows, a junction).
bool IsLink(const std::string& path);
// A regular file that is no link.
bool IsPlainFile(const std::string& path);
// A folder that is no link.
bool IsPlainFolder(const std::string& path);

// The one judge of what lies inside the application folder: true when
// `path`, every link on its way followed, lies inside `appFolder` (itself
// with its links followed). The store deletes, copies and writes only
// there, so that a comment or backup folder that is a link to elsewhere
// never makes it touch the user's other files.
bool LiesInside(const std::string& appFolder, const std::string& path);

// Makes `to` a second name of the file `from` where the file system allows
// (both must stay unchanged in place: files replaced only by rename), else
// copies it; true when `to` has all of `from`'s bytes.
bool LinkOrCopyFile(const std::string& from, const std::string& to);
// Removes a folder with everything in it; links inside are removed, never
// followed. True when it is gone.
bool RemoveFolderTree(const std::string& folder);

bool ReadWholeFile(const std::string& path, std::string& data);
// True when both paths name one file (one inode: the same name, or two
// hard links of it).
bool SameFile(const std::string& a, const std::string& b);
bool WriteWholeFile(const std::string& path, const std::string& data);
// WriteFileSafely: the file is either the old or the whole new one.
bool WriteFileDurably(const std::string& path, const std::string& data);
// The plain text of an RTF comment file; false when it cannot be read.
bool ReadCommentText(const std::string& path, std::string& plainText);

}  // namespace qd
