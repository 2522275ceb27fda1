// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's door into qdl: the page hands qdl's arguments over and
// gets back what qdl printed and its exit status. Every command the page
// runs (cast, places) is the very command qdl runs.
#include <emscripten/emscripten.h>

#include <iostream>
#include <sstream>
#include <string>

#include "cli/command.h"

namespace qd::cli {

// The page keeps its cases in the browser's own database, not in a case
// folder: qdl db has nothing to work on here.
int RunDb(const Args&) {
    std::cerr << "qdl: db is not part of the web edition\n";
    return kRefused;
}

}  // namespace qd::cli

namespace {

std::string gOut, gErr;

// Restores the streams however the command ends.
class CCapture {
public:
    CCapture() : out_(std::cout.rdbuf(outText_.rdbuf())), err_(std::cerr.rdbuf(errText_.rdbuf())) {}
    ~CCapture() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
        gOut = outText_.str();
        gErr = errText_.str();
    }

private:
    std::ostringstream outText_, errText_;
    std::streambuf* out_;
    std::streambuf* err_;
};

}  // namespace

extern "C" {

// Runs qdl with the arguments in `args`: `size` bytes, each argument ended
// by a zero byte. Answers the exit status; qd_output and qd_errors hold what
// it printed on standard output and standard error until the next run.
EMSCRIPTEN_KEEPALIVE int qd_run(const char* args, int size) {
    qd::cli::Args all;
    std::string current;
    for (int i = 0; i < size; ++i) {
        if (args[i] == '\0') {
            all.push_back(current);
            current.clear();
        } else {
            current += args[i];
        }
    }
    if (!current.empty()) all.push_back(current);
    CCapture capture;
    return qd::cli::RunQdl(all);
}

EMSCRIPTEN_KEEPALIVE const char* qd_output() { return gOut.data(); }
EMSCRIPTEN_KEEPALIVE int qd_output_size() { return static_cast<int>(gOut.size()); }
EMSCRIPTEN_KEEPALIVE const char* qd_errors() { return gErr.data(); }
EMSCRIPTEN_KEEPALIVE int qd_errors_size() { return static_cast<int>(gErr.size()); }
}
