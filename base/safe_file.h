// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a file of this system is rewritten: so that a crash or a full
// disk leaves either the old file or the whole new one, never a part.
#pragma once

#include <string>
#include <string_view>

namespace qd {

// What a symbolic link standing at the target means.
enum class TLinkAtTarget {
    Replace,  // the link itself is replaced by the file (nothing outside is written)
    Follow,   // the file the link points to is rewritten, the link stays
};

// Writes `data` as the whole new content of `path`: into "<path>.part~"
// beside it, flushed to the disk, which then replaces `path` in one step,
// and the folder's entry is flushed too. An existing file keeps its
// permissions. False when the file could not be written; `why` then gets
// the system's reason and the old file, if any, is untouched.
bool WriteFileSafely(const std::string& path, std::string_view data,
                     TLinkAtTarget link = TLinkAtTarget::Replace, std::string* why = nullptr);

// The suffix of the temporary file, for the cleaners of leftovers.
constexpr std::string_view kSafeWriteSuffix = ".part~";

}  // namespace qd
