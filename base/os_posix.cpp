// SPDX-License-Identifier: GPL-3.0-or-later
// The OS layer on Linux, macOS and the other POSIX systems; what the web
// page shares with them is in os_posix_common.cpp.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "base/os.h"
#include "base/os_posix_common.h"

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace qd::os {

namespace {

using posix::Fail;

// Opens read-only for an fsync or a flock: enough on every POSIX system.
int OpenForFlush(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

}  // namespace

bool WriteNewFile(const std::string& path, std::string_view data, std::string* why, TFlush flush) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(why);
    size_t done = 0;
    int err = 0;
    while (done < data.size() && err == 0) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            err = errno;
        else if (n == 0)
            err = EIO;
    }
    if (err == 0 && flush == TFlush::Now && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) ::unlink(path.c_str());
    return err == 0 || Fail(why, err);
}

bool HardLink(const std::string& from, const std::string& to, std::string* why) {
    // linkat without AT_SYMLINK_FOLLOW: a link at `from` is linked itself.
    return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0 || Fail(why);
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
        TEntryKind kind = TEntryKind::Other;
        unsigned char type = e->d_type;
        // Some file systems do not say: asked of the entry itself.
        struct stat st {};
        if (type == DT_UNKNOWN && ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISREG(st.st_mode)   ? DT_REG
                   : S_ISDIR(st.st_mode) ? DT_DIR
                   : S_ISLNK(st.st_mode) ? DT_LNK
                                         : 0;
        if (type == DT_REG) kind = TEntryKind::File;
        if (type == DT_DIR) kind = TEntryKind::Folder;
        if (type == DT_LNK) kind = TEntryKind::Link;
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

bool FlushFile(const std::string& path) {
    const int fd = OpenForFlush(path);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool FlushFileSystemOf(const std::string& path) {
#ifdef __linux__
    const int fd = OpenForFlush(path);
    if (fd >= 0) {
        const bool ok = ::syncfs(fd) == 0;
        ::close(fd);
        if (ok) return true;
    }
#else
    (void)path;
#endif
    ::sync();
    return true;
}

std::string ProgramFile() {
#if defined(__APPLE__)
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string raw(size, '\0');
    if (_NSGetExecutablePath(raw.data(), &size) != 0) return {};
    char resolved[PATH_MAX];
    return ::realpath(raw.c_str(), resolved) ? std::string(resolved) : std::string(raw.c_str());
#else
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
#endif
}

// ---- Locks ----------------------------------------------------------------

// flock belongs to the open file description, so two objects of one
// process conflict as two processes do.
struct CFolderLock::TState {
    int fd = -1;
};

bool CFolderLock::Open(std::string* why) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(why);
    state_ = new TState{fd};
    return true;
}

TLockResult CFolderLock::Take(TLockMode mode, bool wait, std::string* why) {
    int rc;
    do {
        rc = ::flock(state_->fd, (mode == TLockMode::Exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return TLockResult::Taken;
    const int err = errno;
    Fail(why, err);
    return err == EWOULDBLOCK ? TLockResult::Busy : TLockResult::Failed;
}

void CFolderLock::Close() {
    if (state_) ::close(state_->fd);  // closing the description releases its lock
    delete state_;
    state_ = nullptr;
}

// ---- Host and processes ---------------------------------------------------

std::string HostName() {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

long long ProcessId() { return static_cast<long long>(::getpid()); }

TProcessState ProcessState(long long pid) {
    if (pid <= 0 || pid != static_cast<pid_t>(pid)) return TProcessState::Gone;
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return TProcessState::Alive;
    if (errno == ESRCH) return TProcessState::Gone;
    return errno == EPERM ? TProcessState::Alive : TProcessState::Unknown;  // EPERM: it runs as another user
}

std::string ProcessStartMark(long long pid) {
#ifdef __linux__
    // The start in clock ticks after boot (the 22nd field of stat, after
    // the name in parentheses, which may hold anything), and the boot.
    if (pid <= 0 || pid != static_cast<pid_t>(pid)) return {};
    // The files of /proc say size 0: read to their end.
    auto readProc = [](const std::string& path, std::string& out) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        char block[4096];
        ssize_t n;
        while ((n = ::read(fd, block, sizeof block)) > 0 && out.size() < (1u << 20))
            out.append(block, static_cast<size_t>(n));
        ::close(fd);
        return n == 0 && !out.empty();
    };
    std::string stat, boot;
    if (!readProc("/proc/" + std::to_string(pid) + "/stat", stat) || !readProc("/proc/stat", boot)) return {};
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    size_t at = close + 1;
    // Fields 3..21 come before the start time.
    for (int field = 3; field <= 22 && at < stat.size(); ++field) {
        at = stat.find_first_not_of(' ', at);
        if (at == std::string::npos) return {};
        const size_t end = stat.find(' ', at);
        if (field == 22) {
            const size_t b = boot.find("btime ");
            const std::string bootTime =
                b == std::string::npos ? std::string() : boot.substr(b + 6, boot.find('\n', b) - b - 6);
            return bootTime + ":" + stat.substr(at, end - at);
        }
        at = end;
    }
    return {};
#else
    (void)pid;
    return {};
#endif
}

// ---- Reading files that others may have placed -----------------------------

bool ReadRegularFile(const std::string& path, std::string& data, size_t maxBytes, std::string* why) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fail(why);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > maxBytes) {
        const int err = S_ISREG(st.st_mode) ? EFBIG : EINVAL;
        ::close(fd);
        return Fail(why, err);
    }
    std::string out(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    int err = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n == 0) {
            break;  // shrank meanwhile
        } else if (errno != EINTR) {
            err = errno;
            break;
        }
    }
    ::close(fd);
    if (err != 0) return Fail(why, err);
    out.resize(done);
    data = std::move(out);
    return true;
}

}  // namespace qd::os
