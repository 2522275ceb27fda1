// SPDX-License-Identifier: GPL-3.0-or-later
// "合并新地名": adding the places a newer program ships.
//
// Computes: the places of the shipped file that a user's places file lacks,
//   added to it. The user's own places and coordinates are never changed or
//   removed, and the user's file is otherwise never replaced.
// Given:    the user's and the shipped places file.
// Returned: the number of places added, or a failure with its reason.
#pragma once

#include <string>

namespace qd {

struct TPlacesMerge {
    bool ok = false;
    int added = 0;      // places added, 0 when the user's file lacked none
    std::string error;  // why, when !ok: the user's file is then unchanged
};

// Adds to the places file at `userFile` every key of the 34 province
// sections of `shippedFile` that its section lacks, with the shipped value,
// after the province's last place (a missing section at the end of the
// file); every other line stays as it is. The file is written once,
// through a temporary file renamed over it, and only when something was
// added. A shipped file that is missing or holds no province fails. A
// CIniFile holding the user's file open (the places dialog) must Reload()
// afterwards, or its next write would drop the added places.
TPlacesMerge MergeShippedPlaces(const std::string& userFile, const std::string& shippedFile);

}  // namespace qd
