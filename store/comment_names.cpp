// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/comment_names.h"

#include <cstdio>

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
    for (const std::string& entry : ListEntriesEndingIn(store.CommentFolder(), kRtf)) {
        const std::string base = FoldName(std::string_view(entry).substr(0, entry.size() - kRtf.size()));
        if (StartsWithFolded(base, folded)) taken_.insert(base);
    }
    return store.ReadCommentNames(std::string(prefix), [&](std::string_view name) {
        std::string base = FoldName(name);
        if (StartsWithFolded(base, folded)) taken_.insert(std::move(base));
    });
}

void CCommentNames::LoadFolder(const std::string& folder) {
    for (const std::string& entry : ListEntriesEndingIn(folder, kRtf))
        taken_.insert(FoldName(std::string_view(entry).substr(0, entry.size() - kRtf.size())));
}

bool CCommentNames::Taken(std::string_view base) const { return taken_.count(FoldName(base)) != 0; }

void CCommentNames::Claim(std::string_view base) { taken_.insert(FoldName(base)); }

std::string CCommentNames::NewName(const TRecordData& r) {
    const std::string stem = CommentNameStemOf(r);
    std::string base = stem;
    for (int k = 0; Taken(base); ++k) base = stem + "_" + std::to_string(k);
    Claim(base);
    return base;
}

}  // namespace qd
