// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped place names (the provinces and places of dat/dili.ini) in the
// chosen script. The places file stays Simplified, as users' own files and
// other programs read it; tools/opencc/gen_places.py writes the Taiwan and
// Hong Kong form of every shipped name into a table (place_names_table.cpp),
// corrected by hand where OpenCC guesses wrong in proper names (歷城, 范縣,
// 騰衝). A name the table lacks is the user's own and is shown as it is.
#pragma once

#include <string>
#include <string_view>

#include "base/script.h"

namespace qd {

// The form of a shipped province or place name in `script`; any other
// text is returned as it is. The answer points into the table or into
// `name`.
std::string_view PlaceName(std::string_view name, TScript script);
// Whether `name` is a shipped province or place name.
bool IsShippedPlaceName(std::string_view name);

// The place of a case as stored ("福建省福州市": a province and a place of
// the places file run together, or "未知地") in `script`: a shipped
// province at its start and a shipped place after it change, a place of
// the user's own after a shipped province stays as it is, and a text that
// starts with no province (typed with qdl --place) stays as typed. In the
// Traditional scripts a shipped place of 台湾省 reads as people there
// write it, by its county or city: 屏東縣, 屏東縣恆春鎮, 臺北市內湖區.
std::string PlaceText(std::string_view place, TScript script);

}  // namespace qd
