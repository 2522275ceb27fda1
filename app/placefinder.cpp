// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/placefinder.h"

#include <algorithm>

#include "app/places.h"
#include "base/inifile.h"
#include "base/pinyin.h"

namespace qd {

QString PlaceHitText(const TPlaceHit& hit) {
    const QString province = hit.province >= 0 && hit.province < kProvinceCount
                                 ? QString::fromUtf8(kProvinces[hit.province])
                                 : QString();
    return province + QStringLiteral(" · ") + hit.place;
}

TPlaceFinder::TPlaceFinder(const std::string& placesFile) : file_(placesFile) { Reload(); }

void TPlaceFinder::Reload() {
    entries_.clear();
    const CIniFile places(file_);
    const ImCode im;
    // 未知地, the last province, is no section of the file.
    for (int p = 0; p < kProvinceCount - 1; ++p)
        for (const std::string& name : places.Keys(kProvinces[p])) {
            // One letter per character, each followed by a blank.
            QString initials = QString::fromStdString(im.ConvertUtf8(name, 0)).remove(QLatin1Char(' '));
            entries_.push_back({TPlaceHit{p, QString::fromStdString(name)}, initials.toLower()});
        }
}

std::vector<TPlaceHit> TPlaceFinder::Find(const QString& typed, size_t limit) const {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return {};
    const QString lower = text.toLower();
    // Rank 0: the whole name; 1: the name begins with the text; 2: the name
    // holds it; 3: the initials begin with it.
    std::vector<std::pair<int, size_t>> ranked;
    for (size_t k = 0; k < entries_.size(); ++k) {
        const TEntry& e = entries_[k];
        int rank = -1;
        if (e.hit.place == text)
            rank = 0;
        else if (e.hit.place.startsWith(text))
            rank = 1;
        else if (e.hit.place.contains(text))
            rank = 2;
        else if (e.initials.startsWith(lower))
            rank = 3;
        if (rank >= 0) ranked.push_back({rank, k});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TPlaceHit> hits;
    for (size_t k = 0; k < ranked.size() && hits.size() < limit; ++k)
        hits.push_back(entries_[ranked[k].second].hit);
    return hits;
}

}  // namespace qd
