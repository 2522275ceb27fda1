// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/comment_names.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/encoding.h"
#include "base/letter_case.h"
#include "base/os.h"
#include "base/safe_file.h"
#include "store/comment_folder.h"
#include "store/record_base.h"

namespace qd {

namespace {

constexpr std::string_view kRtf = ".rtf";

bool StartsWithFolded(std::string_view folded, std::string_view prefix) {
    return folded.size() >= prefix.size() && folded.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool IsOwnCommentName(std::string_view base) {
    return IsSafeCommentName(base) && base.find_first_not_of(" \t") != std::string_view::npos;
}

std::string FoldName(std::string_view name) { return FoldLetterCase(name); }

std::string_view CaselessPrefix(std::string_view name) {
    size_t i = 0;
    while (i < name.size()) {
        if (static_cast<unsigned char>(name[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t start = i;
        if (HasLetterCase(char32_t(NextCodePoint(name, i)))) return name.substr(0, start);
    }
    return name;
}

bool HasCaseBeyondAscii(std::string_view name) { return CaselessPrefix(name).size() < name.size(); }

std::string CommentNameStemOf(const TRecordData& r) {
    const TCastRequest& q = r.request;
    char date[64];
    std::snprintf(date, sizeof date, "_%04d%02d%02d%02d%02d", q.year, q.month, q.day, q.hour, q.minute);
    return CommentNameStem(ReadGbkField(q.name)) + date;
}

uint64_t CNameSet::Fingerprint(std::string_view name) {
    // FNV-1a over the folded bytes, then mixed (splitmix64's finaliser) so
    // that the low bits choose slots evenly.
    uint64_t h = 1469598103934665603ULL;
    for (char c : FoldName(name)) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h == 0 ? 1 : h;
}

size_t CNameSet::Slot(uint64_t print) const {
    const size_t mask = slots_.size() - 1;
    size_t at = static_cast<size_t>(print) & mask;
    while (slots_[at] != 0 && slots_[at] != print) at = (at + 1) & mask;
    return at;
}

bool CNameSet::Insert(std::string_view name) {
    // At most half full: probes stay short.
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<uint64_t> old(std::max<size_t>(64, slots_.size() * 2), 0);
        old.swap(slots_);
        for (uint64_t print : old) {
            if (print != 0) slots_[Slot(print)] = print;
        }
    }
    const uint64_t print = Fingerprint(name);
    uint64_t& slot = slots_[Slot(print)];
    if (slot == print) return false;
    slot = print;
    ++used_;
    return true;
}

bool CNameSet::Contains(std::string_view name) const {
    return !slots_.empty() && slots_[Slot(Fingerprint(name))] != 0;
}

TStoreResult CCommentNames::Load(MRecordBase& store, std::string_view prefix) {
    const std::string folded = FoldName(prefix);
    // Files are asked for name by name when only a few names are wanted:
    // listing a folder of 100 000 comments would cost more than the save.
    if (prefix.empty())
        LoadFolder(CommentFolder(store));
    else
        folder_ = CommentFolder(store);
    // SQL's LIKE folds ASCII letters only: the rows are asked for by the
    // part before the first other letter with a case, and judged here.
    return store.ReadCommentNames(std::string(CaselessPrefix(prefix)), [&](std::string_view name) {
        if (StartsWithFolded(FoldName(name), folded)) taken_.Insert(name);
    });
}

void CCommentNames::LoadFolder(const std::string& folder) {
    // Every entry, not only files: a folder or link of that name is in the
    // way too.
    os::ForEachEntry(folder, [&](std::string_view entry, os::TEntryKind) {
        if (EndsWithNoCase(entry, kRtf)) taken_.Insert(entry.substr(0, entry.size() - kRtf.size()));
        return true;
    });
}

bool CCommentNames::Taken(std::string_view base) const {
    return taken_.Contains(base) || listed_.Contains(base) || (!folder_.empty() && FileTaken(base));
}

bool CCommentNames::FileTaken(std::string_view base) const {
    // Every spelling of the file name in upper and lower case: on a folder
    // that tells them apart, each could be there.
    const std::string name = std::string(base) + std::string(kRtf);
    std::vector<size_t> letters;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters.push_back(i);
    }
    // A name of many Latin letters has too many spellings: the folder is
    // listed once instead.
    constexpr size_t kMaxLetters = 8;
    // Letters with a case beyond ASCII (王Ａ, Greek, Cyrillic) have spellings
    // the disk may or may not fold: the folder is listed and compared folded.
    if (letters.size() > kMaxLetters || HasCaseBeyondAscii(base)) {
        os::ForEachEntry(folder_, [&](std::string_view entry, os::TEntryKind) {
            if (EndsWithNoCase(entry, kRtf)) listed_.Insert(entry.substr(0, entry.size() - kRtf.size()));
            return true;
        });
        folder_.clear();
        return Taken(base);
    }
    std::string spelling = name;
    for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
        for (size_t k = 0; k < letters.size(); ++k) {
            const char c = name[letters[k]];
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            spelling[letters[k]] = (mask >> k & 1u) ? static_cast<char>(lower - 'a' + 'A') : lower;
        }
        if (EntryExists(folder_ + spelling)) return true;
    }
    return false;
}

void CCommentNames::Claim(std::string_view base) { taken_.Insert(base); }

std::string CCommentNames::NewName(const TRecordData& r) {
    const std::string stem = CommentNameStemOf(r);
    std::string base = stem;
    for (int k = 0; Taken(base); ++k) base = NumberedCommentName(stem, k);
    Claim(base);
    return base;
}

std::string NumberedCommentName(std::string_view stem, int k) {
    return std::string(stem) + "_" + std::to_string(k);
}

std::string CommentFolder(const MRecordBase& store) { return CommentFolderOf(store.AppFolder()); }

std::string CommentFilePath(const MRecordBase& store, std::string_view base) {
    return CCommentFolder(store.AppFolder()).FileOf(base);
}

bool GiveSafeCommentName(const std::string& appFolder, TRecordData& r) {
    if (IsOwnCommentName(r.commentFile)) return false;
    // Cheap, for every read: a name no file has. A command that stores the
    // name makes it unique among the rows as well.
    const CCommentFolder folder(appFolder);
    const std::string stem = CommentNameStemOf(r);
    std::string base = stem;
    for (int k = 0; PathExists(folder.FileOf(base)); ++k) base = NumberedCommentName(stem, k);
    r.commentFile = base;
    return true;
}

TStoreValue<std::string> MakeCommentFileName(MRecordBase& store, const TRecordData& r) {
    CCommentNames names;
    TStoreValue<std::string> made;
    made.result = names.Load(store, CommentNameStemOf(r));
    // A name also when the rows could not be read: the folder's entries
    // are still judged, and the caller decides by the result.
    made.value = names.NewName(r);
    return made;
}

}  // namespace qd
