// SPDX-License-Identifier: GPL-3.0-or-later
// Comment file names are owned by the rows: a new name is unique among the
// names the rows hold and the entries of the comment folder, letter case
// ignored as those disks ignore it (Windows, macOS and exFAT folders fold
// every script's letters, and a folder copied there must not merge two
// cases' comments), and is never blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_data.h"
#include "store/store_result.h"

namespace qd {

class MRecordBase;

// True when `base` can name a comment file of its own: a safe name
// (IsSafeCommentName) that is more than blanks. A blank name (" " is what
// an empty column reads as) names no file of its own.
bool IsOwnCommentName(std::string_view base);

// A name with every letter folded as a disk that ignores letter case folds
// it (base/letter_case.h: every script, the full-width letters): names
// equal after this are one name on such a folder.
std::string FoldName(std::string_view name);
// The longest start of `name` with no letter that has a case beyond ASCII:
// what SQL's LIKE, which folds ASCII letters only, may be asked for.
std::string_view CaselessPrefix(std::string_view name);
// True when `name` holds a letter with a case beyond ASCII.
bool HasCaseBeyondAscii(std::string_view name);

// "<name without the characters a file name cannot hold>_YYYYMMDDHHMM".
std::string CommentNameStemOf(const TRecordData& r);
// The k-th name tried after `stem` itself is taken: "<stem>_<k>" (k from 0).
std::string NumberedCommentName(std::string_view stem, int k);

// <appFolder>Quadrelle_f/ of the store.
std::string CommentFolder(const MRecordBase& store);
// <appFolder>Quadrelle_f/<base>.rtf, or "" when `base` is no safe comment
// file name (comment_folder.h).
std::string CommentFilePath(const MRecordBase& store, std::string_view base);
// A stored comment file name that is blank or would lead out of the comment
// folder is never used: the record gets a name no file of the folder has
// yet (the commands that store it make it unique among the rows too). True
// when `r` got one.
bool GiveSafeCommentName(const std::string& appFolder, TRecordData& r);
// A name for the record's comment file (no folder, no extension) that no
// row holds and no file of the comment folder has, letter case ignored.
TStoreValue<std::string> MakeCommentFileName(MRecordBase& store, const TRecordData& r);

// A set of names kept as 64-bit fingerprints of their folded form: eight
// bytes a name, so that a million names cost megabytes, not hundreds. Two
// names may share a fingerprint (about once in 10^7 folders of a million);
// a name then reads as taken and gets a new one, which is always safe.
class CNameSet {
public:
    // True when the name was not in the set.
    bool Insert(std::string_view name);
    bool Contains(std::string_view name) const;

private:
    static uint64_t Fingerprint(std::string_view name);
    size_t Slot(uint64_t print) const;
    std::vector<uint64_t> slots_;  // 0 is an empty slot
    size_t used_ = 0;
};

class CCommentNames {
public:
    // The names the rows of `store` hold and the entries of its comment
    // folder have; with `prefix`, only those that begin with it (letter case
    // ignored), which is all a single new name needs. Failed when the rows
    // could not be read.
    TStoreResult Load(MRecordBase& store, std::string_view prefix = {});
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

    CNameSet taken_;
    // Asked name by name while set; else the folder's entries are in
    // taken_ or, listed on the way, in listed_.
    mutable std::string folder_;
    mutable CNameSet listed_;
};

}  // namespace qd
