// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the OS layer that are the same on every system; the rest is
// in os_posix.cpp or os_win.cpp.

#include "base/os.h"

#include <cstdlib>
#include <utility>

namespace qd::os {

namespace fs = std::filesystem;

fs::path U8Path(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string U8String(const fs::path& p) {
    const std::u8string s = p.generic_u8string();
    return std::string(s.begin(), s.end());
}

std::string DisplayPath(std::string_view utf8) {
    std::string out(utf8);
#ifdef _WIN32
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
#endif
    return out;
}

bool DiskFull(const std::string& folder) {
    std::error_code ec;
    const fs::space_info space = fs::space(U8Path(folder), ec);
    // Less than a block: not even a small file fits.
    return !ec && space.available < 4096;
}

std::tm LocalNow() {
    std::tm t{};
    if (!LocalTime(std::time(nullptr), t)) t = std::tm{};
    return t;
}

std::string UserLocale() {
    // The order in which POSIX consults them for messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return SystemLocale();
}

std::string ProgramFolder() {
    const std::string file = ProgramFile();
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
}

std::string BundleResourcesOf(const std::string& programFolder) {
    constexpr std::string_view kMacOs = ".app/Contents/MacOS/";
    if (programFolder.size() <= kMacOs.size() ||
        programFolder.compare(programFolder.size() - kMacOs.size(), kMacOs.size(), kMacOs) != 0)
        return {};
    return programFolder.substr(0, programFolder.size() - std::string_view("MacOS/").size()) + "Resources/";
}

CFolderLock::CFolderLock(std::string folder, std::string lockFile)
    : folder_(std::move(folder)), lockFile_(std::move(lockFile)) {}

CFolderLock::~CFolderLock() { Unlock(); }

TLockResult CFolderLock::TryLock(TLockMode mode, std::string* why) {
    if (mode == mode_) return TLockResult::Taken;
    if (mode == TLockMode::None) {
        Close();
        mode_ = mode;
        return TLockResult::Taken;
    }
    const bool opened = state_ == nullptr;
    if (opened && !Open(why)) return TLockResult::Failed;
    const TLockResult result = Take(mode, false, why);
    if (result == TLockResult::Taken) {
        mode_ = mode;
    } else if (opened) {
        Close();
    } else {
        // A change of mode may have let go of the old one for a moment.
        Take(mode_, true, nullptr);
    }
    return result;
}

std::string ShippedDataFolder() {
    const std::string folder = ProgramFolder();
    const std::string resources = BundleResourcesOf(folder);
    return resources.empty() ? folder : resources;
}

}  // namespace qd::os
