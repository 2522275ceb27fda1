// SPDX-License-Identifier: GPL-3.0-or-later
// The advisory lock that keeps two programs from changing one case folder
// (an application folder with dat/Quadrelle.db and Quadrelle_f/) at once.
//
// Three modes, from weakest to strongest:
// - Read: reads the cases (list, export, backup). Any number of readers may
//   share the folder with each other and with one writer.
// - Write: adds, changes and deletes cases (the desktop program for its
//   whole run, an import). One writer at a time.
// - Exclusive: replaces the database file or renumbers the cases
//   (compaction, restore, delete all). Nobody else may use the folder.
//
// The lock is advisory: it binds only programs that take it. Every program
// of this system takes it before it opens the case database of a folder.
// A lock is held by one CCaseFolderLock object; two objects conflict even in
// one process, like two programs. It ends with the object or the process, so
// a crashed program never leaves the folder locked.
//
// The system's lock (flock) does not reach across two mounts of one folder
// (a FUSE mount, a network share opened by two computers). So a writer
// (Write, Exclusive) also keeps the lock file dat/Quadrelle.lock naming its
// computer, process, mode and start, created only when no live holder's is
// there, refreshed while held (Verify) and removed at the end, the way
// office suites guard a document on a share. Another computer's lock file
// refuses the folder (naming that computer) until its holder removes it or
// leaves it unrefreshed for kLockStaleSeconds (by this computer's clock:
// a time ahead of it counts from the file's date); one of this computer
// whose process is gone, or whose process id now belongs to a process
// started at another time, is stale at once and taken over. Whatever else
// stands at the lock file's path (a link, a FIFO) is replaced, never
// followed or opened; a folder there is reported.
#pragma once

#include <string>

#include "base/os.h"
#include "store/store_result.h"

namespace qd {

enum class TFolderLockMode { None, Read, Write, Exclusive };

// What a refused command or a second program start says (store_texts).
extern const char* const kFolderInUseText;

// A lock file left unrefreshed this long by another computer's holder is
// stale. Holders refresh it at least every kLockRefreshSeconds (Verify).
constexpr long kLockStaleSeconds = 6 * 3600;
constexpr long kLockRefreshSeconds = 60;

class CCaseFolderLock {
public:
    // `appFolder` is the application folder (a trailing "/" is optional).
    explicit CCaseFolderLock(std::string appFolder);
    ~CCaseFolderLock();
    CCaseFolderLock(const CCaseFolderLock&) = delete;
    CCaseFolderLock& operator=(const CCaseFolderLock&) = delete;

    // Takes the lock in `mode` without waiting, or changes the mode held
    // (stronger or weaker); the mode held before stays held when it cannot.
    // Refused with FolderInUse when another holder is in the way (its text
    // kFolderInUseText, or naming the other computer when its lock file was
    // in the way); Refused with DiskFull when the lock file cannot be
    // written on a full disk (the cases can still be read in Read mode, not
    // changed); Failed with Files when the folder cannot be locked, with
    // the system's reason. TryLock(None) releases.
    TStoreResult TryLock(TFolderLockMode mode);
    void Unlock() { TryLock(TFolderLockMode::None); }
    TFolderLockMode Mode() const { return mode_; }
    const std::string& AppFolder() const { return appFolder_; }

    // While Write or Exclusive is held: Done when the lock file still names
    // this holder, refreshing its time when older than kLockRefreshSeconds.
    // Refused with FolderInUse (its text says who has the folder) when
    // another program took the folder over meanwhile; every writing command
    // checks this first. Always Done in Read mode or without a lock file (a
    // read-only folder).
    TStoreResult Verify();

private:
    // Two locks make three modes out of shared and exclusive: every user
    // holds the folder lock (shared, or exclusive for Exclusive); writers
    // and Exclusive hold the writer lock too (always exclusive).
    TStoreResult Take(os::CFolderLock& lock, const std::string& path, os::TLockMode mode);

    // The lock file: claimed when Write is first taken, dropped with it.
    TStoreResult ClaimLockFile(TFolderLockMode mode);
    void DropLockFile();
    bool WriteLockFile(TFolderLockMode mode, bool create);
    // Another holder in the way; `host` names its computer when not this one.
    static TStoreResult Conflict(const std::string& host);

    std::string appFolder_;
    TFolderLockMode mode_ = TFolderLockMode::None;
    os::CFolderLock folder_;     // the application folder
    os::CFolderLock writer_;     // its dat/ folder
    bool ownsLockFile_ = false;  // the lock file is ours (absent when the folder is read-only)
    std::string token_;          // tells this holder's lock file from any other
    std::string startMark_;      // this process's start (os::ProcessStartMark)
    long long since_ = 0;        // when the lock file was claimed (seconds since 1970)
    long long refreshed_ = 0;    // when it was last written
};

// An exclusive lock on one folder for the life of the object, taken
// without waiting (the automatic backups keep two runs apart with it).
class CExclusiveFolderLock {
public:
    explicit CExclusiveFolderLock(const std::string& folder);
    bool Held() const { return lock_.Mode() == os::TLockMode::Exclusive; }

private:
    os::CFolderLock lock_;
};

}  // namespace qd
