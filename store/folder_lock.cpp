// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/folder_lock.h"

#include <ctime>
#include <random>
#include <sstream>

#include "base/safe_file.h"
#include "store/store_texts.h"

namespace qd {

// The folders themselves are locked where the system can (see
// os::CFolderLock); Windows locks a file of dat/ for each instead, since
// folders cannot be locked there.
namespace {
constexpr const char* kFolderLockFile = "dat/folder.lock";
constexpr const char* kWriterLockFile = "dat/writer.lock";
constexpr const char* kBackupLockFile = "folder.lock";
// The lock file that reaches across mounts and computers.
constexpr const char* kOwnerFile = "dat/Quadrelle.lock";

// What a lock file says.
struct TOwner {
    std::string host;
    long long pid = 0;
    std::string token;
    std::string mode;
    long long since = 0;
    long long refreshed = 0;
    std::string started;  // the holder's process start (os::ProcessStartMark), "" when unknown
};

// A lock file is a few lines: anything larger is no lock file.
constexpr size_t kMaxLockFileBytes = 4096;

long long Now() { return static_cast<long long>(std::time(nullptr)); }

const char* ModeName(TFolderLockMode mode) {
    return mode == TFolderLockMode::Exclusive ? "exclusive" : "write";
}

std::string OwnerText(const TOwner& o) {
    std::ostringstream out;
    out << "host=" << o.host << "\npid=" << o.pid << "\ntoken=" << o.token << "\nmode=" << o.mode
        << "\nsince=" << o.since << "\nrefreshed=" << o.refreshed << "\nstarted=" << o.started << "\n";
    return out.str();
}

// False for an empty or garbled file (a holder killed while writing it).
bool ParseOwner(const std::string& text, TOwner& o) {
    std::istringstream in(text);
    std::string line;
    bool pid = false, token = false;
    while (std::getline(in, line)) {
        // A file passed through a Windows editor or share ends its lines in CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        try {
            if (key == "host") o.host = value;
            if (key == "pid") pid = (o.pid = std::stoll(value)) > 0;
            if (key == "token") token = !(o.token = value).empty();
            if (key == "mode") o.mode = value;
            if (key == "since") o.since = std::stoll(value);
            if (key == "refreshed") o.refreshed = std::stoll(value);
            if (key == "started") o.started = value;
        } catch (...) {
            return false;
        }
    }
    return pid && token;
}

std::string NewToken() {
    std::random_device random;
    std::ostringstream out;
    out << std::hex << random() << random() << '-' << os::ProcessId() << '-' << Now();
    return out.str();
}

// Whether another holder's lock file is left over (see the header).
bool Stale(const TOwner& other, const std::string& path) {
    // The age by this computer's clock: a time ahead of it (another
    // computer's clock, or a file written by hand) counts from when the
    // file was last written, as the volume dates it.
    long long age = Now() - other.refreshed;
    // A time far ahead of every clock is no holder's.
    if (age < -kLockStaleSeconds) return true;
    long long modified = 0;
    if (age < 0 && os::EntryModified(path, modified)) age = Now() - modified;
    if (age > kLockStaleSeconds) return true;
    if (other.host != os::HostName()) return false;
    // This computer can tell: a holder whose process is gone left it, and so
    // did one whose process id another process has now (its start differs).
    if (os::ProcessState(other.pid) == os::TProcessState::Gone) return true;
    const std::string started = os::ProcessStartMark(other.pid);
    return !other.started.empty() && !started.empty() && started != other.started;
}

}  // namespace

CCaseFolderLock::CCaseFolderLock(std::string appFolder)
    : appFolder_(WithSlash(appFolder)),
      folder_(appFolder_, appFolder_ + kFolderLockFile),
      writer_(appFolder_ + "dat", appFolder_ + kWriterLockFile),
      token_(NewToken()),
      startMark_(os::ProcessStartMark(os::ProcessId())) {}

CCaseFolderLock::~CCaseFolderLock() { Unlock(); }

TStoreResult CCaseFolderLock::Take(os::CFolderLock& lock, const std::string& path, os::TLockMode mode) {
    std::string why;
    switch (lock.TryLock(mode, &why)) {
        case os::TLockResult::Taken: return {};
        case os::TLockResult::Busy: return Conflict("");
        case os::TLockResult::Failed: break;
    }
    return TStoreResult::Failed(TCommandError::Files, FillText(TStoreText::LockFailed, {path, why}));
}

TStoreResult CCaseFolderLock::Conflict(const std::string& host) {
    return TStoreResult::Refused(
        TCommandError::FolderInUse,
        host.empty() ? std::string(kFolderInUseText) : FillText(TStoreText::FolderInUseHost, {host}));
}

TStoreResult CCaseFolderLock::TryLock(TFolderLockMode mode) {
    if (mode == mode_) return {};
    if (mode == TFolderLockMode::None) {
        DropLockFile();
        folder_.Unlock();
        writer_.Unlock();
        mode_ = mode;
        return {};
    }
    const bool needWriter = mode >= TFolderLockMode::Write;
    const bool hadWriter = mode_ >= TFolderLockMode::Write;
    if (needWriter && !hadWriter) {
        const std::string dat = appFolder_ + "dat";
        MakeOneFolder(dat);  // a new folder has none yet
        if (TStoreResult taken = Take(writer_, dat, os::TLockMode::Exclusive); !taken.Done()) return taken;
    }
    // A refused change of the folder lock's mode takes the old mode back.
    // Nobody can have taken the folder exclusively meanwhile (that needs the
    // writer lock, which is held whenever the mode grows to Exclusive), so
    // that cannot wait long.
    const os::TLockMode folderMode =
        mode == TFolderLockMode::Exclusive ? os::TLockMode::Exclusive : os::TLockMode::Shared;
    if (TStoreResult taken = Take(folder_, appFolder_, folderMode); !taken.Done()) {
        if (needWriter && !hadWriter) writer_.Unlock();
        return taken;
    }
    // The system's locks hold here; the lock file speaks for holders the
    // system's locks do not see (another mount, another computer).
    if (TStoreResult claimed = ClaimLockFile(mode); !claimed.Done()) {
        if (mode_ == TFolderLockMode::None) {
            folder_.Unlock();
            writer_.Unlock();
        } else {
            Take(folder_, appFolder_,
                 mode_ == TFolderLockMode::Exclusive ? os::TLockMode::Exclusive : os::TLockMode::Shared);
            if (!hadWriter) writer_.Unlock();
        }
        return claimed;
    }
    if (!needWriter && hadWriter) {
        DropLockFile();
        writer_.Unlock();
    }
    mode_ = mode;
    return {};
}

bool CCaseFolderLock::WriteLockFile(TFolderLockMode mode, bool create) {
    TOwner me;
    me.host = os::HostName();
    me.pid = os::ProcessId();
    me.token = token_;
    me.mode = ModeName(mode);
    me.since = since_ ? since_ : Now();
    me.refreshed = Now();
    me.started = startMark_;
    const std::string path = appFolder_ + kOwnerFile;
    const std::string text = OwnerText(me);
    // Created only where none is, in one step even on a network share, so
    // two computers cannot both believe they made it.
    const bool ok = create ? os::WriteNewFile(path, text) : WriteFileSafely(path, text);
    if (ok) {
        since_ = me.since;
        refreshed_ = me.refreshed;
    }
    return ok;
}

TStoreResult CCaseFolderLock::ClaimLockFile(TFolderLockMode mode) {
    const std::string path = appFolder_ + kOwnerFile;
    const bool writer = mode >= TFolderLockMode::Write;
    if (ownsLockFile_) {
        // Held already, unless another took it over meanwhile; a change
        // between Write and Exclusive is written down.
        if (TStoreResult verified = Verify(); !verified.Done()) return verified;
        if (writer) WriteLockFile(mode, false);
        return {};
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        // What stands there, a link not followed.
        os::TEntryKind kind;
        long long size = 0;
        if (!os::StatEntry(path, kind, size)) {
            if (!writer) return {};
            if (WriteLockFile(mode, true)) {
                ownsLockFile_ = true;
                return {};
            }
            // Another holder made it just now.
            if (os::StatEntry(path, kind, size)) continue;
            // A full disk: the cases can be read, not changed.
            if (os::DiskFull(appFolder_ + "dat"))
                return TStoreResult::Refused(TCommandError::DiskFull, StoreText(TStoreText::LockDiskFull));
            // dat/ cannot be written (a folder the user may only read):
            // nobody can change the cases then.
            return {};
        }
        if (kind == os::TEntryKind::Folder)
            return TStoreResult::Failed(TCommandError::Files,
                                        FillText(TStoreText::LockIsFolder, {os::DisplayPath(path)}));
        // A link, a FIFO or a device in its place is no lock file: never
        // followed or opened, only replaced.
        std::string text;
        TOwner other;
        const bool parsed = kind == os::TEntryKind::File &&
                            os::ReadRegularFile(path, text, kMaxLockFileBytes) && ParseOwner(text, other);
        bool stale = !parsed;
        if (parsed && other.token == token_) {
            ownsLockFile_ = writer;
            if (writer) WriteLockFile(mode, false);
            return {};
        }
        if (parsed) stale = Stale(other, path);
        if (!stale) {
            // Readers share the folder with a writer, not with a holder that
            // replaces or renumbers the cases.
            if (!writer && other.mode != "exclusive") return {};
            return Conflict(other.host == os::HostName() ? std::string() : other.host);
        }
        if (!writer) return {};
        RemoveFile(path);
    }
    return Conflict("");
}

void CCaseFolderLock::DropLockFile() {
    if (!ownsLockFile_) return;
    ownsLockFile_ = false;
    const std::string path = appFolder_ + kOwnerFile;
    std::string text;
    TOwner owner;
    // Only our own: a holder that took over a file it found stale keeps it.
    if (os::ReadRegularFile(path, text, kMaxLockFileBytes) && ParseOwner(text, owner) &&
        owner.token == token_)
        RemoveFile(path);
    since_ = 0;
}

TStoreResult CCaseFolderLock::Verify() {
    if (mode_ < TFolderLockMode::Write || !ownsLockFile_) return {};
    const std::string path = appFolder_ + kOwnerFile;
    std::string text;
    TOwner owner;
    if (!os::ReadRegularFile(path, text, kMaxLockFileBytes)) {
        // Removed by hand: ours again, the system's locks still hold.
        os::TEntryKind kind;
        long long size = 0;
        if (!os::StatEntry(path, kind, size)) WriteLockFile(mode_, true);
        return {};
    }
    if (ParseOwner(text, owner) && owner.token != token_)
        return Conflict(owner.host == os::HostName() ? std::string() : owner.host);
    if (Now() - refreshed_ >= kLockRefreshSeconds) WriteLockFile(mode_, false);
    return {};
}

CExclusiveFolderLock::CExclusiveFolderLock(const std::string& folder)
    : lock_(folder, WithSlash(folder) + kBackupLockFile) {
    lock_.TryLock(os::TLockMode::Exclusive);
}

}  // namespace qd
