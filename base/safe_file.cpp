// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/safe_file.h"

#include <filesystem>

#include "base/os.h"

namespace qd {

namespace fs = std::filesystem;

bool WriteFileSafely(const std::string& path, std::string_view data, TLinkAtTarget link, std::string* why) {
    std::error_code ec;
    std::string target = path;
    if (link == TLinkAtTarget::Follow && fs::is_symlink(os::U8Path(path), ec)) {
        const fs::path resolved = fs::canonical(os::U8Path(path), ec);
        if (!ec) target = os::U8String(resolved);
    }
    const std::string part = target + std::string(kSafeWriteSuffix);
    // A leftover of a killed run, or a link someone put there: the new file
    // is created afresh, never written through a link.
    fs::remove(os::U8Path(part), ec);
    if (!os::WriteNewFile(part, data, why)) {
        fs::remove(os::U8Path(part), ec);
        return false;
    }
    if (fs::exists(os::U8Path(target), ec)) os::CopyPermissions(target, part);
    if (!os::ReplaceFile(part, target, why)) {
        fs::remove(os::U8Path(part), ec);
        return false;
    }
    const fs::path folder = os::U8Path(target).parent_path();
    os::FlushFolder(folder.empty() ? std::string(".") : os::U8String(folder));
    return true;
}

}  // namespace qd
