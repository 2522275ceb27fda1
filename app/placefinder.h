// SPDX-License-Identifier: GPL-3.0-or-later
// TPlaceFinder: the places of every province that a typed text names, for
// the input panel's one search box and for a city typed that the chosen
// province lacks.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace qd {

// A place of the places file: its province (index into kProvinces) and name.
struct TPlaceHit {
    int province = -1;
    QString place;
};

// "四川省 · 都江堰市", as the search box lists a hit.
QString PlaceHitText(const TPlaceHit& hit);

class TPlaceFinder {
public:
    // Reads the places file (dat/dili.ini of the application folder).
    explicit TPlaceFinder(const std::string& placesFile);
    // Reads it again, after the places dialog changed it.
    void Reload();
    // The places whose name holds the text, or whose pinyin initials begin
    // with it (djy: 都江堰市), best first: the whole name, then names that
    // begin with it, then the rest, each in file order. At most `limit`.
    std::vector<TPlaceHit> Find(const QString& text, size_t limit = 50) const;

private:
    struct TEntry {
        TPlaceHit hit;
        QString initials;  // lower-case pinyin initials of the name
    };
    std::string file_;
    std::vector<TEntry> entries_;
};

}  // namespace qd
