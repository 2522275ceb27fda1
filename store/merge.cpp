// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/merge.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/os.h"
#include "base/safe_file.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/import.h"
#include "store/record_base.h"
#include "store/store_records.h"

namespace qd {

namespace {

// FNV-1a over the fields, each closed by a byte no UTF-8 text holds.
class CKeyHash {
public:
    // Feeds the eight bytes of `v`, lowest first, then the 0xff closer: a month of 3 gives 03 00
    // 00 00 00 00 00 00 ff, so every number takes the same nine bytes whatever its size.
    void Number(long long v) {
        for (int k = 0; k < 8; ++k) Byte(static_cast<unsigned char>(v >> (8 * k)));
        Byte(0xff);
    }
    // The 0xff closer after each text keeps field boundaries apart: place "ab" with name "c"
    // hashes differently from place "a" with name "bc".
    void Text(std::string_view s) {
        for (unsigned char c : s) Byte(c);
        Byte(0xff);
    }
    TCaseKey Value() const { return h_; }

private:
    // One FNV-1a step: xor the byte in, then multiply by the 64-bit FNV prime, wrapping modulo
    // 2^64 as unsigned arithmetic does.
    void Byte(unsigned char c) { h_ = (h_ ^ c) * 1099511628211ULL; }
    // The standard 64-bit FNV-1a offset basis, so an empty input hashes to this value.
    TCaseKey h_ = 1469598103934665603ULL;
};

// The identity, and with a comment the whole key.
TCaseKey KeyOf(int year, int month, int day, int hour, int minute, bool lunar, bool leap,
               std::string_view place, std::string_view name, std::string_view question,
               const std::string_view* comment) {
    // The order of the fields is fixed and must stay the same for records and rows. A comment,
    // even an empty one, adds its bytes and closer, so a whole key never equals the identity of
    // the same case except by collision.
    CKeyHash h;
    h.Number(year), h.Number(month), h.Number(day), h.Number(hour), h.Number(minute);
    // Flags go in as the numbers 0 and 1, so a record's integer flags and a row's bools feed the
    // same bytes.
    h.Number(lunar ? 1 : 0), h.Number(leap ? 1 : 0);
    h.Text(place), h.Text(name), h.Text(question);
    if (comment) h.Text(*comment);
    return h.Value();
}

// The record's place, name and question pass through ReadGbkField before hashing, while the
// comment is hashed as it stands. A record and a stored row match only when these give the same
// bytes as the row's texts.
TCaseKey KeyOfRecord(const TRecordData& r, bool withComment) {
    const TCastRequest& q = r.request;
    const std::string_view comment = r.comment;
    return KeyOf(q.year, q.month, q.day, q.hour, q.minute, q.lunar != 0, q.leap != 0, ReadGbkField(q.place),
                 ReadGbkField(q.name), ReadGbkField(q.question), withComment ? &comment : nullptr);
}

TCaseKey KeyOfRow(const CCaseRow& row, bool withComment) {
    const TCaseTime t = row.Time();
    const std::string_view comment = row.Comment();
    return KeyOf(row.Year(), t.month, t.day, t.hour, t.minute, row.Lunar(), row.Leap(), row.Place(),
                 row.Name(), row.Question(), withComment ? &comment : nullptr);
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

}  // namespace

TCaseKey CaseKeyOf(const TRecordData& r) { return KeyOfRecord(r, true); }
TCaseKey CaseKeyOf(const CCaseRow& row) { return KeyOfRow(row, true); }
TCaseKey CaseIdentityOf(const TRecordData& r) { return KeyOfRecord(r, false); }
TCaseKey CaseIdentityOf(const CCaseRow& row) { return KeyOfRow(row, false); }

// The first case seen with an identity keeps its id. Any later one marks the entry -1, so SoleIdOf
// answers none. For example, ids 4 and 9 sharing an identity leave -1, and a third case keeps it
// -1.
void CCaseKeys::AddIdentity(TCaseKey identity, int id) {
    const auto [it, added] = identities_.emplace(identity, id);
    if (!added) it->second = -1;
}

// Both maps are emptied first, so a failed load leaves only the rows visited before the failure. A
// count of zero or less skips the reservation.
TStoreResult CCaseKeys::Load(MRecordBase& store) {
    keys_.clear();
    identities_.clear();
    const int count = store.CountCases().value;
    if (count > 0) keys_.reserve(static_cast<size_t>(count)), identities_.reserve(static_cast<size_t>(count));
    // Every column: the fields read as a copy reads them.
    return ForEachCaseRow(store, EveryCase(), kAllColumns, [&](const CCaseRow& row) {
        // emplace keeps the first row's id when two rows share a whole key.
        keys_.emplace(CaseKeyOf(row), row.Id());
        AddIdentity(CaseIdentityOf(row), row.Id());
        return true;
    });
}

// Equal stamps, including two unknown ones, give Unknown. Because "" sorts before any text, a
// known stamp on one side always wins over an unknown one.
TNewer NewerOf(const std::string& ours, const std::string& theirs) {
    // The stamps are UTC in one fixed layout: their order as texts is the
    // order of the times; an unknown one ("") is older than any known.
    if (ours == theirs) return TNewer::Unknown;
    return theirs > ours ? TNewer::Theirs : TNewer::Ours;
}

bool IsConflictCopyName(const std::string& name) {
    if (!EndsWith(name, ".db")) return false;
    // The stem is the name without ".db". The EndsWith check above makes the three-byte cut valid.
    const std::string_view stem(name.data(), name.size() - 3);
    if (StartsWith(stem, "Quadrelle.sync-conflict-")) return true;
    if (StartsWith(stem, "Quadrelle (conflicted copy") && EndsWith(stem, ")")) return true;
    // "Quadrelle (1)", "Quadrelle (12)".
    if (StartsWith(stem, "Quadrelle (") && EndsWith(stem, ")") && stem.size() > 12) {
        const std::string_view digits = stem.substr(11, stem.size() - 12);
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    return false;
}

// Only plain files count. The sort gives the caller a fixed order for merging several copies.
std::vector<std::string> FindConflictCopies(const std::string& appFolder) {
    std::vector<std::string> found;
    const std::string dat = WithSlash(appFolder) + "dat/";
    os::ForEachEntry(dat, [&](std::string_view name, os::TEntryKind kind) {
        if (kind == os::TEntryKind::File && IsConflictCopyName(std::string(name)))
            found.push_back(dat + std::string(name));
        return true;
    });
    std::sort(found.begin(), found.end());
    return found;
}

namespace command {

TCommandResult MergeConflictCopy(TCaseStore& handle, const std::string& file,
                                 const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    TCommandResult out = MergeDatabase(handle, file, options);
    // MergeDatabase's NothingToDo becomes Done with count 0, keeping its text, so the copy is
    // still set aside. Any other failure returns first, leaving the copy in dat/ to be found
    // again.
    if (!out.Done() && out.error != TCommandError::NothingToDo) return out;
    if (!out.Done()) out = Done(0, out.text);
    const std::string aside = WithSlash(store.AppFolder()) + "backups/";
    // With no '/' in `file`, npos + 1 wraps to 0 and the whole text is the name.
    std::string name = file.substr(file.find_last_of('/') + 1);
    std::string target = aside + name;
    // A name already in backups/ is tried as "1-name", then "2-name", and so on until a free path
    // is found.
    for (int k = 1; PathExists(target); ++k) target = aside + std::to_string(k) + "-" + name;
    // When moving the copy fails, the merge above has already happened. The copy is then still in
    // dat/ and would be merged again, passing over the cases it already added.
    if (!MakeFolder(aside) || !RenameOver(file, target))
        return Failed(TCommandError::Files, StoreText(TStoreText::WriteFolder));
    out.text += "\n" + FillText(TStoreText::ConflictCopyMoved, {os::DisplayPath(target)});
    out.path = target;
    return out;
}

}  // namespace command
}  // namespace qd
