// SPDX-License-Identifier: GPL-3.0-or-later
// What the POSIX systems (os_posix.cpp) and the web page (os_wasm.cpp) do
// alike: emscripten answers these POSIX calls as a POSIX system does.

#include "base/os_posix_common.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/os.h"

namespace qd::os {

// Stores strerror's text for err (errno unless given) only when why is non-null, and always
// returns false, so callers can write `ok || Fail(why)`.
bool posix::Fail(std::string* why, int err) {
    if (why) *why = std::strerror(err);
    return false;
}

using posix::Fail;

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool ReplaceFile(const std::string& from, const std::string& to, std::string* why) {
    // rename replaces an existing target in one step; on failure errno still holds rename's error
    // when Fail's default argument reads it.
    return ::rename(from.c_str(), to.c_str()) == 0 || Fail(why);
}

bool CopyFileOver(const std::string& from, const std::string& to, std::string* why) {
    std::error_code ec;
    // overwrite_existing lets an existing target be replaced; this overload reports failure
    // through ec instead of throwing.
    std::filesystem::copy_file(U8Path(from), U8Path(to), std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec && why) *why = ec.message();
    return !ec;
}

bool StatEntry(const std::string& path, TEntryKind& kind, long long& size) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link is reported as Link with its own size, not
    // its target's.
    if (::lstat(path.c_str(), &st) != 0) return false;
    kind = S_ISREG(st.st_mode)   ? TEntryKind::File
           : S_ISDIR(st.st_mode) ? TEntryKind::Folder
           : S_ISLNK(st.st_mode) ? TEntryKind::Link
                                 : TEntryKind::Other;
    size = static_cast<long long>(st.st_size);
    return true;
}

bool EntryModified(const std::string& path, long long& seconds) {
    struct stat st {};
    // lstat again: for a link this is the link's own modification time, in whole seconds since the
    // Unix epoch.
    if (::lstat(path.c_str(), &st) != 0) return false;
    seconds = static_cast<long long>(st.st_mtime);
    return true;
}

bool CopyPermissions(const std::string& from, const std::string& to) {
    struct stat st {};
    // Unlike StatEntry this stat follows links; the mask 07777 keeps the permission, setuid,
    // setgid and sticky bits and drops the file-type bits.
    return ::stat(from.c_str(), &st) == 0 && ::chmod(to.c_str(), st.st_mode & 07777) == 0;
}

// An empty path means the current folder, which is flushed as a file.
bool FlushFolder(const std::string& path) { return FlushFile(path.empty() ? std::string(".") : path); }

// Emscripten takes the zone from the browser.
bool LocalTime(std::time_t t, std::tm& out) { return ::localtime_r(&t, &out) != nullptr; }

// ---- Console --------------------------------------------------------------

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    // argv[0], the program, is left out, and argc of 0 or 1 gives an empty list; the arguments are
    // taken as given, with no conversion.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void SetUpConsole() {}

// The environment is the system's answer.
std::string SystemLocale() { return {}; }

}  // namespace qd::os
