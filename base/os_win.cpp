// SPDX-License-Identifier: GPL-3.0-or-later
// The OS layer on Windows: the wide (UTF-16) Win32 calls, fed from UTF-8.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <iostream>
#include <streambuf>

// windows.h names ReplaceFileW so; here it is os::ReplaceFile.
#undef ReplaceFile

#include "base/os.h"

namespace qd::os {

namespace {

// Converts in two passes: the call with no buffer returns the needed count of wide characters, and
// the second fills a string of exactly that size. Empty input returns early because a zero length
// is an error to MultiByteToWideChar.
std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// The reverse of Wide, with the same size-then-fill passes; the explicit length means no
// terminator is counted or added.
std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                          nullptr);
    return out;
}

// Gives the system's message for a Win32 error code in UTF-8, or "Windows error N" when there is
// none; e.g. an unknown code 12345 gives "Windows error 12345".
std::string ErrorText(DWORD err) {
    wchar_t* text = nullptr;
    // ALLOCATE_BUFFER makes the system allocate the text and store its pointer through &text,
    // hence the cast; it is freed with LocalFree below.
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n > 0 && text ? std::wstring(text, n) : std::wstring();
    if (text) ::LocalFree(text);
    // System messages end in a line break; trailing CR, LF and spaces are trimmed so the text fits
    // inside a sentence.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.pop_back();
    return message.empty() ? "Windows error " + std::to_string(err) : Narrow(message);
}

// The default argument reads GetLastError at the call, so it must be called before any other Win32
// call can overwrite the error.
bool Fail(std::string* why, DWORD err = ::GetLastError()) {
    if (why) *why = ErrorText(err);
    return false;
}

DWORD AttributesOf(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so a missing path is tested
// for first.
bool IsFolderAttr(DWORD attr) { return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY); }

// A read-only file refuses to be replaced; its attribute goes first, and
// comes back when the replacing fails.
struct TWritable {
    // A missing target or a folder is left alone: readOnly_ stays false and Restore does nothing.
    explicit TWritable(const std::wstring& path) : path_(path), attr_(AttributesOf(path)) {
        readOnly_ =
            attr_ != INVALID_FILE_ATTRIBUTES && !IsFolderAttr(attr_) && (attr_ & FILE_ATTRIBUTE_READONLY);
        // Clears only the read-only bit, so Restore can put back attr_ exactly as found.
        if (readOnly_) ::SetFileAttributesW(path_.c_str(), attr_ & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    // Used only after a failed replace or copy, so a file that did replace the target keeps its
    // own attributes.
    void Restore() const {
        if (readOnly_) ::SetFileAttributesW(path_.c_str(), attr_);
    }
    std::wstring path_;
    DWORD attr_;
    bool readOnly_ = false;
};

}  // namespace

// Both arguments are widened since _wfopen takes wide strings; the path is read as UTF-8, not the
// ANSI code page.
std::FILE* OpenFile(const std::string& path, const char* mode) {
    return ::_wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

bool WriteNewFile(const std::string& path, std::string_view data, std::string* why, TFlush flush) {
    // CREATE_NEW fails when the file exists, so nothing is ever overwritten; share mode 0 keeps
    // others out until the handle closes.
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Fail(why);
    DWORD err = 0;
    size_t done = 0;
    while (done < data.size() && err == 0) {
        // WriteFile takes a DWORD count, so data goes in pieces of at most 1 GiB; e.g. 2.5 GiB
        // takes writes of 1, 1 and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
        DWORD n = 0;
        // A write that succeeds with zero bytes would loop forever, so it becomes
        // ERROR_WRITE_FAULT.
        if (!::WriteFile(h, data.data() + done, chunk, &n, nullptr))
            err = ::GetLastError();
        else if (n == 0)
            err = ERROR_WRITE_FAULT;
        done += n;
    }
    // Only TFlush::Now waits for the data to reach the disk before the handle closes.
    if (err == 0 && flush == TFlush::Now && !::FlushFileBuffers(h)) err = ::GetLastError();
    if (!::CloseHandle(h) && err == 0) err = ::GetLastError();
    // A failed write leaves no partial file, so the name stays free for another CREATE_NEW.
    if (err != 0) ::DeleteFileW(Wide(path).c_str());
    return err == 0 || Fail(why, err);
}

bool ReplaceFile(const std::string& from, const std::string& to, std::string* why) {
    const std::wstring source = Wide(from), target = Wide(to);
    // A folder moves only to a name that is free.
    const DWORD flags =
        MOVEFILE_WRITE_THROUGH | (IsFolderAttr(AttributesOf(source)) ? 0 : MOVEFILE_REPLACE_EXISTING);
    // Made before the move, since MoveFileExW refuses to replace a read-only target.
    const TWritable writable(target);
    if (::MoveFileExW(source.c_str(), target.c_str(), flags)) return true;
    const DWORD err = ::GetLastError();
    // err is saved first because Restore's SetFileAttributesW may change the last error.
    writable.Restore();
    return Fail(why, err);
}

bool CopyFileOver(const std::string& from, const std::string& to, std::string* why) {
    const std::wstring target = Wide(to);
    const TWritable writable(target);
    // FALSE turns off fail-if-exists, so an existing target is overwritten.
    if (::CopyFileW(Wide(from).c_str(), target.c_str(), FALSE)) return true;
    const DWORD err = ::GetLastError();
    writable.Restore();
    return Fail(why, err);
}

bool HardLink(const std::string& from, const std::string& to, std::string* why) {
    // CreateHardLinkW takes the new name first and the existing file second, the reverse of from
    // and to here.
    return ::CreateHardLinkW(Wide(to).c_str(), Wide(from).c_str(), nullptr) || Fail(why);
}

bool ForEachEntry(const std::string& folder,
                  const std::function<bool(std::string_view name, TEntryKind kind)>& visit,
                  std::string* why) {
    std::wstring pattern = Wide(folder.empty() ? std::string(".") : folder);
    // A separator is added only when missing, so "C:\data" and "C:\data\" both give the pattern
    // "C:\data\*".
    if (pattern.back() != L'/' && pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    // The short 8.3 names are not asked for, and the listing comes in large
    // blocks.
    const HANDLE h = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                        nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) return Fail(why);
    bool whole = true;
    do {
        const std::wstring_view wide = data.cFileName;
        // continue inside a do-while jumps to the FindNextFileW condition, so the listing still
        // advances.
        if (wide == L"." || wide == L"..") continue;
        const DWORD a = data.dwFileAttributes;
        // Order matters: a link to a folder also carries the directory bit and must come out as
        // Link, not Folder.
        const TEntryKind kind = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? TEntryKind::Link
                                : (a & FILE_ATTRIBUTE_DIRECTORY)   ? TEntryKind::Folder
                                : (a & FILE_ATTRIBUTE_DEVICE)      ? TEntryKind::Other
                                                                   : TEntryKind::File;
        // visit returning false stops the listing, and the function returns false without setting
        // why.
        if (!visit(Narrow(wide), kind)) {
            whole = false;
            break;
        }
    } while (::FindNextFileW(h, &data));
    // ERROR_NO_MORE_FILES is the normal end; any other error means the listing is incomplete.
    // After a stop by visit the check is skipped.
    if (whole && ::GetLastError() != ERROR_NO_MORE_FILES) whole = Fail(why);
    ::FindClose(h);
    return whole;
}

bool StatEntry(const std::string& path, TEntryKind& kind, long long& size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return false;
    const DWORD a = data.dwFileAttributes;
    // Same tests in the same order as ForEachEntry, so both report an entry's kind alike.
    kind = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? TEntryKind::Link
           : (a & FILE_ATTRIBUTE_DIRECTORY)   ? TEntryKind::Folder
           : (a & FILE_ATTRIBUTE_DEVICE)      ? TEntryKind::Other
                                              : TEntryKind::File;
    // The size comes in two 32-bit halves; e.g. high 1 and low 5 give 4294967301 bytes.
    size = static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return true;
}

bool EntryModified(const std::string& path, long long& seconds) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return false;
    // 100 ns steps since 1601.
    const unsigned long long t = static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                 data.ftLastWriteTime.dwLowDateTime;
    // Dividing 100 ns steps by 10,000,000 gives seconds, and subtracting the 11644473600 seconds
    // from 1601 to 1970 gives Unix time; e.g. a count of 116444736000000000 gives 0.
    seconds = static_cast<long long>(t / 10000000ULL) - 11644473600LL;
    return true;
}

bool CopyPermissions(const std::string& from, const std::string& to) {
    const DWORD source = AttributesOf(Wide(from));
    const std::wstring target = Wide(to);
    const DWORD attr = AttributesOf(target);
    if (source == INVALID_FILE_ATTRIBUTES || attr == INVALID_FILE_ATTRIBUTES) return false;
    // Read-only is the only attribute carried over: the target takes the source's bit and keeps
    // all its other attributes.
    const DWORD want = (attr & ~DWORD{FILE_ATTRIBUTE_READONLY}) | (source & FILE_ATTRIBUTE_READONLY);
    // When nothing changes no call is made and true is returned.
    return want == attr || ::SetFileAttributesW(target.c_str(), want);
}

bool FlushFile(const std::string& path) {
    // FlushFileBuffers needs a handle that may write.
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // The share flags let the file be flushed while others hold it open; a read-only file refuses
    // write access, and false comes back.
    const bool ok = ::FlushFileBuffers(h);
    ::CloseHandle(h);
    return ok;
}

bool FlushFolder(const std::string&) { return true; }

// Reports that the file system as a whole was not flushed.
bool FlushFileSystemOf(const std::string&) { return false; }

// localtime_s takes the output first and returns 0 on success, the reverse argument order of
// localtime_r.
bool LocalTime(std::time_t t, std::tm& out) { return ::localtime_s(&out, &t) == 0; }

std::string ProgramFile() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        // A path too long for the buffer is cut and n equals the size, so the buffer doubles from
        // MAX_PATH (260) to 520, 1040 and so on until n is smaller.
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        // 0 is failure, and the empty string tells the caller no path is known.
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(buf.size() * 2);
    }
    return U8String(std::filesystem::path(buf));
}

// ---- Locks ----------------------------------------------------------------

// LockFileEx belongs to the handle: two objects of one process conflict as
// two processes do. The lock covers the file's first byte, which holds
// nothing: the file is only a name to lock.
struct CFolderLock::TState {
    HANDLE file = INVALID_HANDLE_VALUE;
};

namespace {

// Releases the single byte at offset 0 that Take locks; the zeroed OVERLAPPED gives that offset.
void UnlockByte(HANDLE h) {
    OVERLAPPED at{};
    ::UnlockFileEx(h, 0, 1, 0, &at);
}

}  // namespace

bool CFolderLock::Open(std::string* why) {
    const std::filesystem::path file = U8Path(lockFile_);
    std::error_code ec;
    // The error is ignored: the folder may already exist, and a real failure shows up in
    // CreateFileW.
    std::filesystem::create_directory(file.parent_path(), ec);  // dat/ of a new case folder
    // OPEN_ALWAYS creates the file when missing; the wide share flags let every holder open it, so
    // conflicts come only from the byte lock.
    const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Fail(why);
    state_ = new TState{h};
    return true;
}

// Changing between shared and exclusive first unlocks, so for a moment nothing is held and another
// holder may take the byte in between.
TLockResult CFolderLock::Take(TLockMode mode, bool wait, std::string* why) {
    // A held byte cannot change its mode: let go and take it anew.
    if (mode_ != TLockMode::None) UnlockByte(state_->file);
    OVERLAPPED at{};
    // LOCKFILE_FAIL_IMMEDIATELY returns at once when the byte is held; without it the call blocks
    // until it is free. Without EXCLUSIVE the lock is shared and many may hold it.
    const DWORD flags =
        (mode == TLockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (::LockFileEx(state_->file, flags, 0, 1, 0, &at)) return TLockResult::Taken;
    const DWORD err = ::GetLastError();
    Fail(why, err);
    // A byte held by another is Busy, any other error Failed; both leave the system's text in why.
    return err == ERROR_LOCK_VIOLATION || err == ERROR_SHARING_VIOLATION ? TLockResult::Busy
                                                                         : TLockResult::Failed;
}

void CFolderLock::Close() {
    // A second Close finds state_ null and only deletes a null pointer.
    if (state_) ::CloseHandle(state_->file);  // closing the handle releases its lock
    delete state_;
    state_ = nullptr;
}

// ---- Console --------------------------------------------------------------

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    // The C runtime builds argv in the ANSI code page, so the wide command line is split again and
    // each argument turned into UTF-8; argv serves only when that split fails.
    int n = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    if (!wide) return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
    std::vector<std::string> args;
    // Index 0, the program, is skipped as on POSIX.
    for (int i = 1; i < n; ++i) args.push_back(Narrow(wide[i]));
    ::LocalFree(wide);
    return args;
}

namespace {

// Writes UTF-8 text to a console as wide characters. A character split
// between two writes waits for its last bytes.
class CConsoleBuf : public std::streambuf {
public:
    // No put area is set, so every character reaches overflow or xsputn and is handled at once.
    explicit CConsoleBuf(HANDLE console) : console_(console) {}

protected:
    int_type overflow(int_type c) override {
        // An EOF asks for no output and is answered with success.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        xsputn(&ch, 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // Bytes wait in pending_ until they form whole UTF-8 characters; n is always reported as
        // taken.
        pending_.append(s, static_cast<size_t>(n));
        Emit();
        return n;
    }

private:
    // The length of the longest prefix of pending_ that ends at a
    // character's end.
    size_t Complete() const {
        // Looks back at most 3 bytes for a lead byte; when the character it starts needs more
        // bytes than follow it, the prefix ends before it. E.g. an ASCII byte, then a three-byte
        // lead and one continuation byte: the lead at back 2 needs 3, so end is 1.
        size_t end = pending_.size();
        for (size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
            const unsigned char c = static_cast<unsigned char>(pending_[pending_.size() - back]);
            if ((c & 0xC0) == 0x80) continue;  // a continuation byte
            // The lead byte's high bits give the length: from 0xF0 four bytes, from 0xE0 three,
            // from 0xC0 two, else one.
            const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (need > back) end = pending_.size() - back;
            break;
        }
        return end;
    }
    void Emit() {
        const size_t end = Complete();
        // Nothing whole yet: the bytes wait for the next write.
        if (end == 0) return;
        const std::wstring wide = Wide(std::string_view(pending_).substr(0, end));
        DWORD written = 0;
        ::WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        // Only the written prefix is dropped; a cut-off character stays in front for the next
        // write.
        pending_.erase(0, end);
    }

    HANDLE console_;
    std::string pending_;
};

// GetConsoleMode succeeds only on a console, so a redirected pipe or file is left to the C
// runtime.
bool IsConsole(HANDLE h) {
    DWORD mode = 0;
    return h != INVALID_HANDLE_VALUE && h != nullptr && ::GetConsoleMode(h, &mode);
}

}  // namespace

void SetUpConsole() {
    // Pipes and files get the bytes as written: no "\r\n" for '\n'.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(out)) {
        // static, because std::cout keeps only a pointer and the buffer must outlive it.
        static CConsoleBuf buf(out);
        // Flushed first so text still in cout's old buffer goes out before the swap.
        std::cout.flush();
        std::cout.rdbuf(&buf);
    }
    if (IsConsole(err)) {
        static CConsoleBuf buf(err);
        std::cerr.rdbuf(&buf);
    }
}

// ---- Host and processes ---------------------------------------------------

std::string SystemLocale() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0) return {};
    std::string out = Narrow(name);
    // Windows separates locale parts with a hyphen; e.g. "en-US" becomes "en_US".
    std::replace(out.begin(), out.end(), '-', '_');  // "zh-TW" as POSIX writes it
    return out;
}

std::string HostName() {
    wchar_t buf[256];
    DWORD n = 256;
    // n goes in as the buffer size and comes back as the name's length without its terminator; on
    // failure the name is empty.
    if (!::GetComputerNameExW(ComputerNameDnsHostname, buf, &n)) return {};
    return Narrow(std::wstring_view(buf, n));
}

long long ProcessId() { return static_cast<long long>(::GetCurrentProcessId()); }

TProcessState ProcessState(long long pid) {
    // A Windows process id is a DWORD, so ids outside 1 to 0xFFFFFFFF name no process.
    if (pid <= 0 || pid > 0xFFFFFFFFLL) return TProcessState::Gone;
    const HANDLE h =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!h) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_INVALID_PARAMETER) return TProcessState::Gone;  // no such process
        // Access denied means the process exists but may not be queried, so it counts as alive;
        // other errors leave the answer Unknown.
        return err == ERROR_ACCESS_DENIED ? TProcessState::Alive : TProcessState::Unknown;
    }
    // A process that ended while someone keeps a handle to it is gone too.
    const DWORD wait = ::WaitForSingleObject(h, 0);
    ::CloseHandle(h);
    // A zero timeout asks without blocking: WAIT_TIMEOUT means it still runs, WAIT_OBJECT_0 that
    // it ended.
    return wait == WAIT_TIMEOUT    ? TProcessState::Alive
           : wait == WAIT_OBJECT_0 ? TProcessState::Gone
                                   : TProcessState::Unknown;
}

// The creation time as a decimal count of 100 ns steps since 1601, empty when it cannot be read;
// two processes that held one id at different times get different marks.
std::string ProcessStartMark(long long pid) {
    if (pid <= 0 || pid > 0xFFFFFFFFLL) return {};
    const HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h) return {};
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool ok = ::GetProcessTimes(h, &created, &exited, &kernel, &user);
    ::CloseHandle(h);
    if (!ok) return {};
    return std::to_string(static_cast<unsigned long long>(created.dwHighDateTime) << 32 |
                          created.dwLowDateTime);
}

// ---- Reading files that others may have placed -----------------------------

bool ReadRegularFile(const std::string& path, std::string& data, size_t maxBytes, std::string* why) {
    // FILE_FLAG_OPEN_REPARSE_POINT: a link is opened as itself, never followed;
    // a pipe or device answers to GetFileType and is not read.
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return Fail(why);
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    // Passes only a disk file that is neither a folder nor a reparse point and no larger than
    // maxBytes; each test runs only when those before it succeeded.
    const bool regular =
        ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        ::GetFileSizeEx(h, &size) && static_cast<unsigned long long>(size.QuadPart) <= maxBytes;
    if (!regular) {
        ::CloseHandle(h);
        return Fail(why, ERROR_INVALID_FUNCTION);
    }
    // Sized from the size read above; a file that shrinks ends the loop on a zero read, and one
    // that grows is read only up to this size.
    std::string out(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    DWORD err = 0;
    while (done < out.size()) {
        DWORD n = 0;
        // ReadFile takes a DWORD count too, so reads go in pieces of at most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(out.size() - done, 1u << 30));
        if (!::ReadFile(h, out.data() + done, chunk, &n, nullptr)) {
            err = ::GetLastError();
            break;
        }
        if (n == 0) break;
        done += n;
    }
    ::CloseHandle(h);
    if (err != 0) return Fail(why, err);
    // Trims to the bytes actually read.
    out.resize(done);
    data = std::move(out);
    return true;
}

}  // namespace qd::os
