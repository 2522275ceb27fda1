// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built qdl as a process, as a user would, and keeps what it said.
// The arguments go to the process as a list, each as it stands: no shell
// comes between, so a test means the same on Linux and on Windows.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
extern char** environ;
#endif

namespace qd::test {

struct QdlResult {
    int status = -1;
    std::string out;
    std::string err;
};

namespace detail {

inline std::string ErrFile() {
    // ctest runs the tests in parallel processes: one stderr file each.
    static int calls = 0;
#ifdef _WIN32
    const unsigned long pid = ::GetCurrentProcessId();
#else
    const long pid = ::getpid();
#endif
    return testing::TempDir() + "qdl_stderr_" + std::to_string(pid) + "_" + std::to_string(calls++) + ".txt";
}

inline std::string ReadAndRemove(const std::string& file) {
    std::string data;
    if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
        std::fclose(f);
    }
    std::remove(file.c_str());
    return data;
}

#ifdef _WIN32
inline std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// One argument as CommandLineToArgvW reads it back.
inline std::wstring Quoted(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
    std::wstring out = L"\"";
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < a.size() && a[i] == L'\\') {
            ++i;
            ++backslashes;
        }
        if (i == a.size()) {
            out.append(backslashes * 2, L'\\');
            break;
        }
        if (a[i] == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        out.push_back(a[i]);
    }
    out.push_back(L'"');
    return out;
}

// `inFile`, when not empty, is the process's standard input.
inline QdlResult Run(const std::vector<std::string>& args, const std::string& errFile,
                     const std::string& inFile) {
    QdlResult r;
    std::wstring line = Quoted(Wide(std::string(QD_BIN_DIR) + "/qdl.exe"));
    for (const std::string& a : args) line += L" " + Quoted(Wide(a));
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readOut = nullptr, writeOut = nullptr;
    if (!::CreatePipe(&readOut, &writeOut, &inherit, 0)) return r;
    ::SetHandleInformation(readOut, HANDLE_FLAG_INHERIT, 0);
    const HANDLE err = ::CreateFileW(Wide(errFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE in = inFile.empty() ? INVALID_HANDLE_VALUE
                                     : ::CreateFileW(Wide(inFile).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                     &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in != INVALID_HANDLE_VALUE ? in : ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = writeOut;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    // Wine under a heavy load now and then fails to start a process at the
    // first try; a test is about qdl, not about that.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) ::Sleep(500);
        started =
            ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    }
    if (!started) r.err = "qdl did not start: Windows error " + std::to_string(::GetLastError()) + "\n";
    ::CloseHandle(writeOut);
    if (err != INVALID_HANDLE_VALUE) ::CloseHandle(err);
    if (in != INVALID_HANDLE_VALUE) ::CloseHandle(in);
    if (started) {
        char buf[4096];
        DWORD n = 0;
        while (::ReadFile(readOut, buf, sizeof buf, &n, nullptr) && n > 0) r.out.append(buf, n);
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(pi.hProcess, &code)) r.status = static_cast<int>(code);
        ::CloseHandle(pi.hProcess);
        ::CloseHandle(pi.hThread);
    }
    ::CloseHandle(readOut);
    return r;
}
#else
inline QdlResult Run(const std::vector<std::string>& args, const std::string& errFile,
                     const std::string& inFile) {
    QdlResult r;
    const std::string qdl = std::string(QD_BIN_DIR) + "/qdl";
    std::vector<char*> argv{const_cast<char*>(qdl.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (!inFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inFile.c_str(), O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, qdl.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
        int raw = 0;
        if (::waitpid(pid, &raw, 0) == pid) r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    ::close(pipeFds[0]);
    return r;
}
#endif

}  // namespace detail

// Runs qdl with these arguments, and with the file `inFile` as its standard
// input when one is named.
inline QdlResult RunQdl(const std::vector<std::string>& args, const std::string& inFile = {}) {
    const std::string errFile = detail::ErrFile();
    QdlResult r = detail::Run(args, errFile, inFile);
    r.err += detail::ReadAndRemove(errFile);
    return r;
}

// Runs qdl with the words of `line`: split at blanks, where '…' keeps its
// blanks and '' is an empty word. Only a convenience for writing tests;
// nothing else of a shell applies.
inline QdlResult RunQdl(const std::string& line, const std::string& inFile = {}) {
    std::vector<std::string> args;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) args.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) args.push_back(word);
    return RunQdl(args, inFile);
}

}  // namespace qd::test
