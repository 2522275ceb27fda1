// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/comment_names.h"

#include <cstdio>
#include <vector>

#include "base/encoding.h"
#include "store/comment_folder.h"
#include "store/record_base.h"
#include "store/store_files.h"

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

std::string FoldName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string CommentNameStemOf(const TRecordData& r) {
    const TCastRequest& q = r.request;
    char date[64];
    std::snprintf(date, sizeof date, "_%04d%02d%02d%02d%02d", q.year, q.month, q.day, q.hour, q.minute);
    return CommentNameStem(ReadGbkField(q.name)) + date;
}

bool CCommentNames::Load(MRecordBase& store, std::string_view prefix) {
    const std::string folded = FoldName(prefix);
    // Files are asked for name by name when only a few names are wanted:
    // listing a folder of 100 000 comments would cost more than the save.
    if (prefix.empty())
        LoadFolder(store.CommentFolder());
    else
        folder_ = store.CommentFolder();
    return store.ReadCommentNames(std::string(prefix), [&](std::string_view name) {
        std::string base = FoldName(name);
        if (StartsWithFolded(base, folded)) taken_.insert(std::move(base));
    });
}

void CCommentNames::LoadFolder(const std::string& folder) {
    for (const std::string& entry : ListEntriesEndingIn(folder, kRtf))
        taken_.insert(FoldName(std::string_view(entry).substr(0, entry.size() - kRtf.size())));
}

bool CCommentNames::Taken(std::string_view base) const {
    const std::string folded = FoldName(base);
    return taken_.count(folded) != 0 || listed_.count(folded) != 0 || (!folder_.empty() && FileTaken(base));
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
    if (letters.size() > kMaxLetters) {
        for (const std::string& entry : ListEntriesEndingIn(folder_, kRtf))
            listed_.insert(FoldName(std::string_view(entry).substr(0, entry.size() - kRtf.size())));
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

void CCommentNames::Claim(std::string_view base) { taken_.insert(FoldName(base)); }

std::string CCommentNames::NewName(const TRecordData& r) {
    const std::string stem = CommentNameStemOf(r);
    std::string base = stem;
    for (int k = 0; Taken(base); ++k) base = stem + "_" + std::to_string(k);
    Claim(base);
    return base;
}

}  // namespace qd
