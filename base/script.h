// SPDX-License-Identifier: GPL-3.0-or-later
// The script the program's fixed texts are shown in: Simplified, or
// Traditional in the Taiwan or the Hong Kong form. Texts the user typed are
// never converted; only the program's own texts follow the script
// (base/localize.h).
#pragma once

#include <optional>
#include <string_view>

namespace qd {

// The entries of kScripts (base/script_table.h), in its order; kLast names
// the last so that the table's checks see a new script.
enum class TScript { Simplified, Taiwan, HongKong, kLast = HongKong };

// The table's key: "simplified", "tw" and "hk", as qdl's --script takes them.
std::optional<TScript> ScriptFromName(std::string_view name);
const char* ScriptName(TScript script);

// The script a locale name asks for: Taiwan for Chinese of Taiwan (zh_TW,
// and zh_Hant without a region), Hong Kong for Chinese of Hong Kong and
// Macau (zh_HK, zh_MO), Simplified for anything else and wherever the name
// says Simplified (zh_Hans_HK). Takes POSIX names ("zh_TW.UTF-8",
// "zh_HK@euro") and BCP 47 tags ("zh-Hant-MO") alike.
TScript ScriptOfLocale(std::string_view locale);

}  // namespace qd
