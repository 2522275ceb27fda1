// SPDX-License-Identifier: GPL-3.0-or-later
// The comment folder Quadrelle_f/ of an application folder, and the one
// judge of which paths lie inside it.
//
// Comment file names come from rows, imported databases and legacy records
// that other programs wrote, so a name may try to climb out of the folder
// ("../../x") or name a drive ("C:x"). Every file the store creates,
// renames or deletes for a comment goes through CCommentFolder, which
// refuses any path that IsInsideCommentFolder does not accept; the window's
// own comment-file operations use the same function.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/store_result.h"

namespace qd {

// True when `base` (a comment file name without folder and extension) is a
// plain file name on every system: not empty, at most 200 bytes, none of
// '/' '\\' ':' '*' '?' '"' '<' '>' '|', no ".." (also with the ".rtf" after
// it), no control character (bytes below 0x20 and 0x7F), and no name that
// Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to
// LPT9, with any extension).
bool IsSafeCommentName(std::string_view base);

// The one judge: true when `path` names an entry directly inside
// <appFolder>Quadrelle_f/ (compared as texts, the folder spelled as
// CommentFolderOf gives it) whose name passes IsSafeCommentName.
bool IsInsideCommentFolder(const std::string& appFolder, const std::string& path);

// <appFolder>Quadrelle_f/ (appFolder gets its trailing "/" when missing).
std::string CommentFolderOf(const std::string& appFolder);

// The case name as the first part of a new comment file name: the
// characters a file name cannot hold (path separators, ':', '*', '?', '"',
// '<', '>', '|', control characters) are dropped, runs of dots become one
// dot and a device name gets a '_' before its dot, so that the name made
// from it always passes IsSafeCommentName.
std::string CommentNameStem(std::string_view caseName);

class CCommentFolder {
public:
    explicit CCommentFolder(const std::string& appFolder);

    const std::string& Path() const { return folder_; }
    // False when the folder is a link (or lies behind one) to a place
    // outside the application folder: then nothing is written, copied,
    // renamed or removed through it.
    bool Usable() const;
    bool Contains(const std::string& path) const;
    // Path() + base + ".rtf", or "" when the name is not safe.
    std::string FileOf(std::string_view base) const;

    // Each refuses a path outside the folder, and everything when the
    // folder is not Usable() (Refused with OutsideFolder); a file that
    // cannot be written or copied fails with CommentFile, a rename or
    // removal with Files, each with its text. Writes go to a temporary name
    // in the folder first and replace the target in one rename, so a target
    // is never left half written and a symbolic link there is replaced, not
    // followed. The folder is created when missing.
    //
    // TFile::Staged writes a file under a work name that a rename puts in
    // place later: whatever entry is there is removed and the file created
    // anew (never through a link), without the extra rename, and not
    // flushed: the caller flushes all its files at once before it commits.
    enum class TFile { Durable, Staged };
    TStoreResult Write(const std::string& path, const std::string& data, TFile kind = TFile::Durable) const;
    // A comment file (RTF) holding a plain text.
    TStoreResult WriteComment(const std::string& path, const std::string& plainText,
                              TFile kind = TFile::Durable) const;
    // Copies a file from anywhere into the folder; failed unless the copy
    // has all of the source's bytes.
    TStoreResult CopyIn(const std::string& from, const std::string& to, TFile kind = TFile::Durable) const;
    // A staged file taken from `from` as a second name of the same file (a
    // hard link) where the file system allows it, else copied as CopyIn
    // does. Only a regular file stays linked: a link, FIFO or folder at
    // `from` fails and leaves nothing at `to`. Sound only because no
    // comment file is ever written in place (see the .cpp).
    TStoreResult LinkIn(const std::string& from, const std::string& to) const;
    TStoreResult Rename(const std::string& from, const std::string& to) const;
    // Done when the entry is gone afterwards.
    TStoreResult Remove(const std::string& path) const;

    // True when the file exists and holds at least one byte.
    bool HasContent(const std::string& path) const;
    // Names of the folder's regular files ending in `suffix` (ASCII letter
    // case ignored), sorted.
    std::vector<std::string> List(std::string_view suffix) const;

private:
    TStoreResult Outside(const std::string& path) const;
    TStoreResult Unwritten() const;

    std::string appFolder_;
    std::string folder_;
    mutable int usable_ = -1;    // unknown until asked
    mutable bool made_ = false;  // the folder was made or found by a staged write
};

}  // namespace qd
