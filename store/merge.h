// SPDX-License-Identifier: GPL-3.0-or-later
// One library on two computers: which cases a store holds already (the
// same moment, place, name, question and comment text), and the copies of
// the database a file-sync service leaves beside it when both computers
// changed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/command_result.h"
#include "store/record_data.h"

namespace qd {

class CCaseRow;
class MRecordBase;
class TCaseStore;

// A 64-bit fingerprint of what makes two cases the same case: the moment,
// place, name, question and comment text. An import passes over a case
// whose key the store holds.
using TCaseKey = uint64_t;
TCaseKey CaseKeyOf(const TRecordData& r);
TCaseKey CaseKeyOf(const CCaseRow& row);
// The same without the comment: two versions of one case whose comments
// differ (changed on one computer) share it.
TCaseKey CaseIdentityOf(const TRecordData& r);
TCaseKey CaseIdentityOf(const CCaseRow& row);

// The fingerprints of a store's cases with their ids: about 24 bytes a
// case, never the cases.
class CCaseKeys {
public:
    TStoreResult Load(MRecordBase& store);
    // True when the key was new; `id` 0 for a case not yet stored.
    bool Insert(TCaseKey key, int id = 0) { return keys_.emplace(key, id).second; }
    bool Contains(TCaseKey key) const { return keys_.count(key) != 0; }
    // The id of the stored case with the key; none when no case has it or
    // the one that has it is not stored.
    std::optional<int> IdOf(TCaseKey key) const {
        const auto it = keys_.find(key);
        if (it == keys_.end() || it->second <= 0) return std::nullopt;
        return it->second;
    }
    // A case with the identity; `id` 0 for one not yet stored.
    void AddIdentity(TCaseKey identity, int id = 0);
    // The stored case that alone has the identity; none when no case,
    // several or one not stored has it.
    std::optional<int> SoleIdOf(TCaseKey identity) const {
        const auto it = identities_.find(identity);
        if (it == identities_.end() || it->second <= 0) return std::nullopt;
        return it->second;
    }
    size_t Size() const { return keys_.size(); }

private:
    std::unordered_map<TCaseKey, int> keys_;
    std::unordered_map<TCaseKey, int> identities_;  // -1: several cases
};

// Which of two versions of one case is kept when they differ only in their
// comment or outcome (ours held by the store, theirs incoming).
enum class TNewer {
    Ours,    // ours changed later, or only ours has a known last change
    Theirs,  // theirs changed later, or only theirs has a known last change
    Unknown  // neither has a known last change, or both the same
};
TNewer NewerOf(const std::string& oursChangedAt, const std::string& theirsChangedAt);

// The conflict copies of the case database in the application folder's
// dat/: Quadrelle.sync-conflict-*.db (Syncthing), "Quadrelle (conflicted
// copy …).db" (Dropbox and its like), "Quadrelle (1).db" (Nextcloud,
// OneDrive, a second download); full paths, sorted.
std::vector<std::string> FindConflictCopies(const std::string& appFolder);
bool IsConflictCopyName(const std::string& name);

namespace command {

// Merges the cases of the conflict copy `file` the store lacks
// (MergeDatabase, store/import.h), then sets the copy aside into backups/
// of the application folder under its own name, so that it is not found
// again. Done also when every case was held already (count 0).
TCommandResult MergeConflictCopy(TCaseStore& handle, const std::string& file,
                                 const TCommandOptions& options = {});

}  // namespace command
}  // namespace qd
