// SPDX-License-Identifier: GPL-3.0-or-later
// The OS layer in a web page (WebAssembly built with emscripten). The
// module's file system lives in its own memory, seen by nobody else: the
// page's tab is the only "computer" and the only "process". Emscripten
// answers POSIX calls for the files, but it pretends: flock always succeeds,
// every browser is host "emscripten" and process 42. So the locks here are
// kept in a table of this module, which sees every holder there can be, and
// there are no host or process ids to tell. What it shares with the POSIX
// systems is in os_posix_common.cpp.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "base/os.h"
#include "base/os_posix_common.h"

namespace qd::os {

namespace {

using posix::Fail;

// The folder the page's shipped data is put in (the build's --preload-file
// and the tests' file system agree on it).
constexpr const char* kProgramFile = "/qdl/qdl";

}  // namespace

bool WriteNewFile(const std::string& path, std::string_view data, std::string* why, TFlush) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return Fail(why);
    size_t done = 0;
    int err = 0;
    while (done < data.size() && err == 0) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else
            err = n < 0 ? errno : EIO;
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    return err == 0 || Fail(why, err);
}

bool HardLink(const std::string& from, const std::string& to, std::string* why) {
    return ::link(from.c_str(), to.c_str()) == 0 || Fail(why);
}

bool ForEachEntry(const std::string& folder,
                  const std::function<bool(std::string_view name, TEntryKind kind)>& visit,
                  std::string* why) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return Fail(why);
    bool whole = true;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        // The listing's kinds are not trusted here: asked of the entry.
        TEntryKind kind = TEntryKind::Other;
        long long size = 0;
        StatEntry((folder.empty() ? std::string(".") : folder) + "/" + e->d_name, kind, size);
        if (!visit(name, kind)) {
            whole = false;
            break;
        }
        errno = 0;
    }
    if (whole && errno != 0) whole = Fail(why);
    ::closedir(dir);
    return whole;
}

// The files are in memory: there is no disk to reach.
bool FlushFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool FlushFileSystemOf(const std::string&) { return true; }

std::string ProgramFile() { return kProgramFile; }

// ---- Locks ----------------------------------------------------------------

// Every holder there can be lives in this module: a table of the folders
// held, one entry per folder, decides. Two objects conflict as two
// programs would.
namespace {
struct THeld {
    int shared = 0;
    bool exclusive = false;
};
std::map<std::string, THeld>& HeldFolders() {
    static std::map<std::string, THeld> held;
    return held;
}
}  // namespace

struct CFolderLock::TState {
    std::string key;
    TLockMode held = TLockMode::None;
};

bool CFolderLock::Open(std::string* why) {
    struct stat st {};
    if (::stat(folder_.c_str(), &st) != 0) return Fail(why);
    if (!S_ISDIR(st.st_mode)) return Fail(why, ENOTDIR);
    char resolved[4096];
    state_ = new TState{::realpath(folder_.c_str(), resolved) ? std::string(resolved) : folder_};
    return true;
}

TLockResult CFolderLock::Take(TLockMode mode, bool, std::string* why) {
    THeld& h = HeldFolders()[state_->key];
    // What this object holds counts as nobody's while its mode changes.
    if (state_->held == TLockMode::Shared) --h.shared;
    if (state_->held == TLockMode::Exclusive) h.exclusive = false;
    const bool free = mode == TLockMode::Exclusive ? !h.exclusive && h.shared == 0 : !h.exclusive;
    // Nobody else can let go while this runs: a refused change of mode takes
    // back what was held, so waiting never waits.
    const TLockMode now = free ? mode : state_->held;
    if (now == TLockMode::Shared) ++h.shared;
    if (now == TLockMode::Exclusive) h.exclusive = true;
    state_->held = now;
    if (free) return TLockResult::Taken;
    Fail(why, EWOULDBLOCK);
    return TLockResult::Busy;
}

void CFolderLock::Close() {
    if (state_) {
        auto it = HeldFolders().find(state_->key);
        if (it != HeldFolders().end()) {
            if (state_->held == TLockMode::Shared) --it->second.shared;
            if (state_->held == TLockMode::Exclusive) it->second.exclusive = false;
            if (it->second.shared == 0 && !it->second.exclusive) HeldFolders().erase(it);
        }
    }
    delete state_;
    state_ = nullptr;
}

// ---- Host and processes ---------------------------------------------------

// A page has no host name and no process id of its own.
std::string HostName() { return {}; }

long long ProcessId() { return 0; }

// The only process there is, is this one: whoever wrote an id here is alive.
TProcessState ProcessState(long long) { return TProcessState::Alive; }

// ---- Reading files that others may have placed -----------------------------

bool ReadRegularFile(const std::string& path, std::string& data, size_t maxBytes, std::string* why) {
    TEntryKind kind;
    long long size = 0;
    if (!StatEntry(path, kind, size)) return Fail(why);
    if (kind != TEntryKind::File) return Fail(why, EINVAL);
    if (static_cast<unsigned long long>(size) > maxBytes) return Fail(why, EFBIG);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail(why);
    std::string out(static_cast<size_t>(size), '\0');
    const size_t done = std::fread(out.data(), 1, out.size(), f);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return Fail(why, EIO);
    out.resize(done);
    data = std::move(out);
    return true;
}

}  // namespace qd::os
