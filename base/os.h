// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system behind one door: paths, replacing and flushing files,
// local time, the program's own folder, folder locks, the console, and the
// host and process ids. Everything else in the tree calls these instead of
// POSIX or Win32, so that one file per system (os_posix.cpp, os_win.cpp)
// holds what differs.
//
// Paths are UTF-8 texts; '/' separates on every system (Windows accepts it
// and answers with '/' here too). No function throws. A function that can
// fail answers false (or an empty text) and, when `why` is given, puts the
// system's reason there.
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qd::os {

// ---- Paths ----------------------------------------------------------------

// The one conversion between UTF-8 text and a path. A path made from a
// std::string directly takes the bytes in the system's code page on Windows
// and breaks every Chinese name.
std::filesystem::path U8Path(std::string_view utf8);
std::string U8String(const std::filesystem::path& p);

// A path as the user reads it on this system: every separator '\' on
// Windows, '/' elsewhere.
std::string DisplayPath(std::string_view utf8);

// ---- Files ----------------------------------------------------------------

// std::fopen with a UTF-8 name.
std::FILE* OpenFile(const std::string& path, const char* mode);

// When a new file's data reaches the disk: before WriteNewFile returns, or
// later, when the caller flushes many files at once (FlushFileSystemOf).
enum class TFlush { Now, Later };

// Creates the file `path`, which must not exist yet (a link in its place is
// not followed), writes `data`, flushes it to the disk (unless `flush` says
// Later) and closes it. The file is readable by everybody and writable by
// its owner. A file that could not be written whole (a full disk) is
// removed again: it was this call's own.
bool WriteNewFile(const std::string& path, std::string_view data, std::string* why = nullptr,
                  TFlush flush = TFlush::Now);

// Puts the file or folder `from` in the place of `to` in one step, both on
// one volume; an existing file `to` is replaced, even a read-only one. On
// Windows the move is written through to the disk.
bool ReplaceFile(const std::string& from, const std::string& to, std::string* why = nullptr);

// Copies the file `from` over `to`, which may exist (even read-only).
bool CopyFileOver(const std::string& from, const std::string& to, std::string* why = nullptr);

// Makes `to`, which must not exist, a second name of the file `from` (a
// hard link; a link at `from` is not followed). False where the file
// system refuses links (FAT, another volume); the caller copies instead.
bool HardLink(const std::string& from, const std::string& to, std::string* why = nullptr);

// What an entry of a folder is, as the folder's listing tells it (a link
// is a link, never what it points to).
enum class TEntryKind { File, Folder, Link, Other };

// Hands each entry of `folder` (never "." or "..") to `visit` in the
// system's order, as it reads them: a folder of a million files is never
// held whole. `visit` answers false to stop. False when the folder cannot
// be read to its end (or was stopped).
bool ForEachEntry(const std::string& folder,
                  const std::function<bool(std::string_view name, TEntryKind kind)>& visit,
                  std::string* why = nullptr);

// What stands at `path`, a link not followed, and for a file its size, in
// one call; false when nothing stands there.
bool StatEntry(const std::string& path, TEntryKind& kind, long long& size);

// When the entry at `path` (a link not followed) was last modified, in
// seconds since 1970 by the clock of whoever wrote it; false when nothing
// stands there.
bool EntryModified(const std::string& path, long long& seconds);

// True when the volume holding `folder` has no room left for a file.
bool DiskFull(const std::string& folder);

// Gives `to` the permissions of `from`: the mode bits on POSIX, the
// read-only attribute on Windows.
bool CopyPermissions(const std::string& from, const std::string& to);

// Flushes a file's data to the disk.
bool FlushFile(const std::string& path);
// Flushes a folder's entries (the names of files just created or replaced)
// to the disk. Windows journals them itself: always true there.
bool FlushFolder(const std::string& path);
// Flushes the whole file system holding `path` in one call, far quicker
// than many files one by one; false where the system has no such call
// (Windows), and the caller flushes each file instead.
bool FlushFileSystemOf(const std::string& path);

// ---- Time and the program -------------------------------------------------

// The calendar fields of `t` in the local time zone; false when the system
// cannot give them.
bool LocalTime(std::time_t t, std::tm& out);
// The local time now (all fields 0 when unknown).
std::tm LocalNow();

// The running program's file, "" when the system does not say.
std::string ProgramFile();
// The folder of the running program with a trailing '/', "./" when unknown.
std::string ProgramFolder();
// Where the program's shipped data lies: the Contents/Resources/ folder of
// a macOS application bundle the program runs from, else ProgramFolder().
std::string ShippedDataFolder();
// "<bundle>.app/Contents/Resources/" when `programFolder` is the
// Contents/MacOS/ folder of an application bundle, else "".
std::string BundleResourcesOf(const std::string& programFolder);

// ---- Locks ----------------------------------------------------------------

enum class TLockMode { None, Shared, Exclusive };
enum class TLockResult {
    Taken,   // the lock is held in the mode asked for
    Busy,    // another holder is in the way
    Failed,  // the folder or the lock file cannot be locked at all
};

// An advisory lock on a folder, taken without waiting. Any number of holders
// share it, or one holds it exclusively. Two objects conflict like two
// programs, even in one process, and the lock ends with the object or the
// process, so a crashed program never leaves it behind.
//
// POSIX locks the folder itself (flock), which creates nothing and works in
// a folder the user may only read. Windows cannot lock a folder, so it locks
// `lockFile` instead (LockFileEx), created with its folder when missing:
// every holder of one folder must name the same lock file.
class CFolderLock {
public:
    CFolderLock(std::string folder, std::string lockFile);
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Takes the lock in `mode`, or changes the mode held. When a change is
    // refused, the mode held before is taken back (waiting for it, since a
    // change may have let go of it for a moment). TryLock(None) releases.
    TLockResult TryLock(TLockMode mode, std::string* why = nullptr);
    void Unlock() { TryLock(TLockMode::None); }
    TLockMode Mode() const { return mode_; }

private:
    // The system's side (os_posix.cpp, os_win.cpp): opens the folder or the
    // lock file, takes `mode` on it (or changes the mode held, waiting or
    // not) and closes it, which lets go of the lock.
    struct TState;
    bool Open(std::string* why);
    TLockResult Take(TLockMode mode, bool wait, std::string* why);
    void Close();

    std::string folder_;
    std::string lockFile_;
    TLockMode mode_ = TLockMode::None;
    TState* state_ = nullptr;  // the open folder or lock file, system-specific
};

// ---- Console --------------------------------------------------------------

// The program's arguments after the program name, as UTF-8. Windows hands
// main() its arguments in the ANSI code page, which loses every character
// outside it, so they are read again from the wide command line there.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes std::cout and std::cerr write UTF-8 text correctly: on a Windows
// console as wide characters (WriteConsoleW), to pipes and files as the
// UTF-8 bytes with '\n' line breaks. Nothing to do elsewhere. Call once at
// the start of main().
void SetUpConsole();

// The user's language for messages, as a POSIX locale name ("zh_TW.UTF-8",
// "zh_HK"): the first set of LC_ALL, LC_MESSAGES and LANG, and on Windows,
// where those are seldom set, else the user's default locale ("zh_TW").
// "" when none is known.
std::string UserLocale();
// The system's own setting behind UserLocale when the environment names
// none: the user's default locale on Windows ("zh_TW"); "" elsewhere, where
// the environment is the system's answer.
std::string SystemLocale();

// ---- Host and processes ---------------------------------------------------

// This computer's network name, "" when unknown.
std::string HostName();
// This process's id.
long long ProcessId();

enum class TProcessState { Alive, Gone, Unknown };
// Whether a process of this id runs on this computer now.
TProcessState ProcessState(long long pid);
// When the process of this id started, as a text that differs for two
// processes that had the same id one after the other (across a restart of
// the computer too); "" when it is gone or the system does not say.
std::string ProcessStartMark(long long pid);

// ---- Reading files that others may have placed -----------------------------

// Reads the whole of `path` only when it is a regular file, without ever
// waiting: a FIFO, a device, a folder or a symbolic link at `path` is not
// opened (or not read) and answers false with `why` set. Files larger than
// `maxBytes` answer false too.
bool ReadRegularFile(const std::string& path, std::string& data, size_t maxBytes, std::string* why = nullptr);

}  // namespace qd::os
