// SPDX-License-Identifier: GPL-3.0-or-later
// Comment file names are owned by the rows: a new name is unique among the
// names the rows hold and the entries of the comment folder, letter case
// ignored (Windows and macOS folders ignore it, and a folder copied there
// must not merge two cases' comments), and is never blank.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/request.h"

namespace qd {

class MRecordBase;

// True when `base` can name a comment file of its own: a safe name
// (IsSafeCommentName) that is more than blanks. A blank name (" " is what
// an empty column reads as) names no file of its own.
bool IsOwnCommentName(std::string_view base);

// A name with its ASCII letters in lower case: names equal after this are
// one name on a folder that ignores letter case.
std::string FoldName(std::string_view name);

// "<name without the characters a file name cannot hold>_YYYYMMDDHHMM".
std::string CommentNameStemOf(const TRecordData& r);

class CCommentNames {
public:
    // The names the rows of `store` hold and the entries of its comment
    // folder have; with `prefix`, only those that begin with it (letter case
    // ignored), which is all a single new name needs. False when the rows
    // could not be read (the store's last error says why).
    bool Load(MRecordBase& store, std::string_view prefix = {});
    // The entries of a comment folder alone (a restore, whose rows are not
    // in the store yet).
    void LoadFolder(const std::string& folder);

    bool Taken(std::string_view base) const;
    void Claim(std::string_view base);
    // "<stem>", else "<stem>_0", "<stem>_1" … the first not taken; claimed.
    std::string NewName(const TRecordData& r);

private:
    // Whether the folder has an entry of this name in any letter case.
    bool FileTaken(std::string_view base) const;

    std::unordered_set<std::string> taken_;  // folded
    // Asked name by name while set; else the folder's entries are in
    // taken_ or, listed on the way, in listed_.
    mutable std::string folder_;
    mutable std::unordered_set<std::string> listed_;
};

}  // namespace qd
