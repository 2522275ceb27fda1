// SPDX-License-Identifier: GPL-3.0-or-later
// qdl cast --batch: the requests of standard input, one cast each.
#include "cli/cast_batch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace qd::cli {

namespace {

// The words of a request line, split at blanks and tabs; '...' and "..."
// keep their blanks and lose their quotes. False for a quote left open.
bool SplitWords(const std::string& line, Args& words) {
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (const char c : line) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return quote == 0;
}

// An option that belongs to the command line, not to a request.
bool WholeBatchOption(const std::string& word) {
    for (const char* o : {"--home", "--format", "--batch", "--help", "-h"}) {
        const size_t n = std::strlen(o);
        if (word.compare(0, n, o) == 0 && (word.size() == n || word[n] == '=')) return true;
    }
    return false;
}

// What one request wrote on standard error, kept while it runs.
class CErrorCapture {
public:
    CErrorCapture() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CErrorCapture() { std::cerr.rdbuf(old_); }
    CErrorCapture(const CErrorCapture&) = delete;
    CErrorCapture& operator=(const CErrorCapture&) = delete;
    // The messages, each line without the program's "qdl: ".
    std::string Text() const {
        std::istringstream in(text_.str());
        std::string line, out;
        while (std::getline(in, line)) {
            if (line.rfind("qdl: ", 0) == 0) line.erase(0, 5);
            out += (out.empty() ? "" : "\n") + line;
        }
        return out;
    }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

// One cast's JSON on one line, its line number first. Every break in the
// JSON lies between values (strings hold theirs escaped), so dropping each
// break with the indentation after it leaves the same JSON.
std::string JsonLine(const std::string& json, size_t line) {
    std::string out = "{\"line\": " + std::to_string(line) + ", ";
    out.reserve(out.size() + json.size());
    const size_t open = json.find('{');
    // A run between breaks at a time: a character at a time, the copy
    // cost the WebAssembly build a tenth of its cast.
    for (size_t i = open == std::string::npos ? json.size() : open + 1; i < json.size();) {
        const size_t end = std::min(json.find('\n', i), json.size());
        out.append(json, i, end - i);
        i = end < json.size() ? json.find_first_not_of(' ', end + 1) : end;
        if (i == std::string::npos) i = json.size();
    }
    out += '\n';
    return out;
}

}  // namespace

int RunCastBatch(const Args& args, bool json) {
    TCastEngine cast;
    int worst = kOk;
    std::string line;
    for (size_t number = 1; std::getline(std::cin, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;

        int status = kOk;
        std::string out, messages;
        {
            CErrorCapture errors;
            Args words;
            if (!SplitWords(line, words)) {
                status = BadInput("a quote is not closed");
            } else if (const auto whole = std::find_if(words.begin(), words.end(), WholeBatchOption);
                       whole != words.end()) {
                status = BadInput(*whole + " belongs to the command line, not to a request");
            } else {
                Args all = args;
                all.insert(all.end(), words.begin(), words.end());
                status = CastWith(all, cast, out);
            }
            messages = errors.Text();
        }
        worst = std::max(worst, status);

        if (!messages.empty()) {
            std::istringstream in(messages);
            std::string m;
            while (std::getline(in, m)) std::cerr << "qdl: line " << number << ": " << m << '\n';
        }
        if (json)
            out = status == kOk
                      ? JsonLine(out, number)
                      : "{\"line\": " + std::to_string(number) + ", \"status\": " + std::to_string(status) +
                            ", \"error\": " + JsonString(messages) + "}\n";
        else
            out += "\f\n";  // a request's chart ends with a line of one form feed, an empty one too
        // A script may wait for each answer before it writes the next request.
        std::cout << out << std::flush;
    }
    return worst;
}

}  // namespace qd::cli
