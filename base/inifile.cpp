// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/inifile.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "base/encoding.h"
#include "base/os.h"
#include "base/safe_file.h"

namespace qd {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr size_t kNone = static_cast<size_t>(-1);
// No configuration or places file comes near this; a larger one is not read.
constexpr size_t kMaxIniBytes = size_t{64} << 20;

// Returns a view into `s`, not a copy, so the caller's string must outlive the result; Parse keeps
// `text` alive for as long as it uses the trimmed view.
std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    // A carriage return that is not part of a line break counts as a blank.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Folds ASCII letters only; bytes of 0x80 and up pass unchanged, so non-ASCII names compare byte
// for byte.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lengths must match first, so callers trim both names beforehand; "Key " and "key" differ here.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// A name with its ASCII letters in lower case, as SameName compares.
std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

// Removes one pair only, and only when both ends carry the same quote: "abc" in double quotes
// gives abc, a lone quote (size 1) stays, and 'a" stays as it is.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// A name or value must stay on its line.
std::string OneLine(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

// The sign is taken first and the 0x or $ prefix after it. "$FF" gives 255, "-0x10" gives -16, and
// "0xFFFFFFFF" gives -1 through the 32-bit wrap below. "0x" and "$" alone fall through to decimal
// and fail on the leftover letter.
bool ParseInteger(std::string_view s, int& out) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    } else if (s.size() > 1 && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    }
    // from_chars accepts a '-' of its own for signed types, so "--5" would parse as -5 and be
    // negated to 5; a second sign is refused here instead.
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    // Negation comes before the wrap, so "-$FFFFFFFF" gives -4294967295, which lies outside the
    // wrap window and fails the range check.
    if (negative) v = -v;
    // Hexadecimal colours such as $FFFFFFFF are 32-bit patterns.
    if (base == 16 && v > 0x7FFFFFFFLL && v <= 0xFFFFFFFFLL) v -= 0x100000000LL;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

CIniFile::CIniFile(const std::string& path) { Open(path); }

// Encode and Decode follow utf8_, which Parse sets from the byte-order mark before it decodes any
// line.
std::string CIniFile::Encode(std::string_view utf8) const {
    return utf8_ ? std::string(utf8) : Utf8ToGbk(utf8);
}

std::string CIniFile::Decode(std::string_view bytes) const {
    return utf8_ ? std::string(bytes) : GbkToUtf8(bytes);
}

bool CIniFile::Open(const std::string& path) {
    path_ = path;
    return Reload();
}

// Every field is reset before the read, so a file that cannot be read leaves an empty file with
// ErrorText set. A new file gets GBK and CRLF by default.
bool CIniFile::Reload() {
    lines_.clear();
    utf8_ = false;
    crlf_ = true;
    modified_ = false;
    error_.clear();

    indexed_ = false;
    // Asked first, a link not followed: only a regular file is opened, so
    // that a FIFO in its place cannot keep the program waiting and a link
    // cannot lead it elsewhere.
    os::TEntryKind kind;
    long long size = 0;
    // When StatEntry reports nothing, the file counts as missing: no lines, and true.
    if (!os::StatEntry(path_, kind, size)) return true;
    if (kind != os::TEntryKind::File) {
        error_ = "不是普通文件，为了安全不读取也不写入: " + path_;
        return false;
    }
    std::string data, why;
    if (!os::ReadRegularFile(path_, data, kMaxIniBytes, &why)) {
        error_ = "无法读取文件: " + path_ + " (" + why + ")";
        return false;
    }
    Parse(data);
    return true;
}

void CIniFile::Parse(std::string_view data) {
    // The mark is cut off before lines are split, so the first line's raw bytes exclude it; Save
    // adds it back.
    if (data.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        utf8_ = true;
        data.remove_prefix(kUtf8Bom.size());
    }
    // An empty file, or one holding only the mark, keeps crlf_ true and has no lines.
    if (data.empty()) return;
    size_t firstBreak = data.find('\n');
    // Only the first break decides the style of new lines: "a\nb\r\n" gives LF, and a file with no
    // break at all gives CRLF.
    crlf_ = firstBreak == std::string_view::npos || (firstBreak > 0 && data[firstBreak - 1] == '\r');

    size_t pos = 0;
    while (pos < data.size()) {
        // A final line without '\n' keeps an empty eol. A file that ends in '\n' yields no extra
        // empty line, because pos then reaches the end.
        size_t nl = data.find('\n', pos);
        size_t end = nl == std::string_view::npos ? data.size() : nl;
        std::string_view raw = data.substr(pos, end - pos);
        TLine line;
        // Every line keeps its own break, so that untouched lines are
        // written back byte for byte even in a file of mixed breaks.
        if (nl != std::string_view::npos) {
            // A '\r' counts as part of the break only directly before '\n'; at the end of an
            // unterminated last line it stays in raw, and Trim treats it as a blank.
            const bool cr = !raw.empty() && raw.back() == '\r';
            if (cr) raw.remove_suffix(1);
            line.eol = cr ? "\r\n" : "\n";
        }
        pos = nl == std::string_view::npos ? data.size() : nl + 1;
        line.raw = std::string(raw);
        // GBK trail bytes can look like '[' or ']', so parse the decoded text.
        std::string text = Decode(raw);
        std::string_view t = Trim(text);
        if (t.empty()) {
            line.kind = TLineKind::Blank;
        } else if (t[0] == ';') {
            line.kind = TLineKind::Comment;
        } else if (t[0] == '[') {
            // With no ']' the rest of the line is the name, and text after ']' is ignored: "[Main]
            // x" names Main.
            size_t close = t.find(']');
            line.kind = TLineKind::Section;
            line.name = std::string(
                Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        } else if (size_t eq = t.find('='); eq != std::string_view::npos && !Trim(t.substr(0, eq)).empty()) {
            line.kind = TLineKind::Key;
            line.name = std::string(Trim(t.substr(0, eq)));
            // The value keeps its quotes here; Unquote strips them on each read.
            line.value = std::string(Trim(t.substr(eq + 1)));
        } else {
            line.kind = TLineKind::Other;
        }
        lines_.push_back(std::move(line));
    }
}

// Only the first header of a matching name counts, so keys of later sections with the same name
// are invisible to readers and writers; EraseSection loops to reach them.
void CIniFile::SectionRange(std::string_view section, size_t& begin, size_t& end) const {
    begin = kNone;
    end = kNone;
    std::string_view want = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == TLineKind::Section && SameName(lines_[i].name, want)) {
            begin = i + 1;
            end = begin;
            while (end < lines_.size() && lines_[end].kind != TLineKind::Section) ++end;
            return;
        }
    }
}

// Parsed names never contain '\n', since lines are split on it, so the separator cannot make two
// different section and key pairs collide.
std::string CIniFile::IndexKey(std::string_view section, std::string_view key) {
    return Folded(Trim(section)) + '\n' + Folded(Trim(key));
}

const CIniFile::TLine* CIniFile::FindKey(std::string_view section, std::string_view key) const {
    // One pass builds the index of every key (the first of the first
    // section of its name), so that reading all keys of a section of
    // 40 000 places costs one pass, not one per key.
    if (!indexed_) {
        index_.clear();
        std::unordered_set<std::string> sections;
        bool first = false;
        std::string current;
        for (size_t i = 0; i < lines_.size(); ++i) {
            const TLine& line = lines_[i];
            if (line.kind == TLineKind::Section) {
                current = line.name;
                first = sections.insert(Folded(Trim(current))).second;
            } else if (line.kind == TLineKind::Key && first) {
                index_.emplace(IndexKey(current, line.name), i);
            }
        }
        indexed_ = true;
    }
    const auto it = index_.find(IndexKey(section, key));
    return it == index_.end() ? nullptr : &lines_[it->second];
}

std::string CIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const TLine* line = FindKey(section, key);
    if (line == nullptr) return std::string(def);
    return std::string(Unquote(line->value));
}

int CIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    const TLine* line = FindKey(section, key);
    int v = 0;
    // ParseInteger trims the value itself, so blanks inside the quotes are accepted.
    if (line == nullptr || !ParseInteger(Unquote(line->value), v)) return def;
    return v;
}

bool CIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    const TLine* line = FindKey(section, key);
    if (line == nullptr) return def;
    // Trim runs after Unquote so that " yes " in quotes reads as yes. Integers are tried first:
    // "0" is false and "2" is true.
    std::string_view v = Trim(Unquote(line->value));
    int n = 0;
    if (ParseInteger(v, n)) return n != 0;
    if (SameName(v, "true") || SameName(v, "yes") || SameName(v, "on")) return true;
    if (SameName(v, "false") || SameName(v, "no") || SameName(v, "off")) return false;
    return def;
}

bool CIniFile::SectionExists(std::string_view section) const {
    size_t begin, end;
    SectionRange(section, begin, end);
    return begin != kNone;
}

bool CIniFile::KeyExists(std::string_view section, std::string_view key) const {
    return FindKey(section, key) != nullptr;
}

// Duplicates collapse by folded name, keeping the first spelling.
std::vector<std::string> CIniFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    size_t begin, end;
    SectionRange(section, begin, end);
    if (begin == kNone) return keys;
    std::unordered_set<std::string> seen;
    for (size_t i = begin; i < end; ++i) {
        if (lines_[i].kind == TLineKind::Key && seen.insert(Folded(lines_[i].name)).second)
            keys.push_back(lines_[i].name);
    }
    return keys;
}

// Built from SectionRange directly, so index_ is neither built nor used.
std::vector<std::pair<std::string, std::string>> CIniFile::Entries(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    size_t begin, end;
    SectionRange(section, begin, end);
    if (begin == kNone) return entries;
    std::unordered_set<std::string> seen;
    for (size_t i = begin; i < end; ++i) {
        const TLine& line = lines_[i];
        if (line.kind == TLineKind::Key && seen.insert(Folded(line.name)).second)
            entries.emplace_back(line.name, Unquote(line.value));
    }
    return entries;
}

std::vector<std::string> CIniFile::Sections() const {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const TLine& line : lines_) {
        if (line.kind == TLineKind::Section && seen.insert(Folded(line.name)).second)
            names.push_back(line.name);
    }
    return names;
}

// The value's blanks reach disk, since raw is built from the untrimmed val, while the comparison
// and line.value use the trimmed one. A change of surrounding blanks alone therefore writes
// nothing.
bool CIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string sec = OneLine(Trim(section));
    std::string name = OneLine(Trim(key));
    std::string val = OneLine(value);
    if (sec.empty() || name.empty()) {
        error_ = "INI 节名或键名为空";
        return false;
    }

    size_t begin, end;
    SectionRange(sec, begin, end);
    if (begin != kNone) {
        size_t lastKey = kNone;
        for (size_t i = begin; i < end; ++i) {
            if (lines_[i].kind != TLineKind::Key) continue;
            if (SameName(lines_[i].name, name)) {
                // Returns before Changed, so modified_ stays as it was and nothing is saved.
                if (lines_[i].value == Trim(val)) return true;  // nothing to write
                TLine& line = lines_[i];
                line.value = std::string(Trim(val));
                // The name keeps its bytes as written ('=' is never part of
                // a GBK character), so that a name the code page cannot
                // carry is not renamed by the rewrite.
                line.raw = line.raw.substr(0, line.raw.find('=') + 1) + Encode(val);
                // No line moved, so the key index is still valid and is not cleared.
                return Changed();
            }
            // A match returns above, so this ends as the section's last key. A new key goes after
            // it, ahead of trailing comments and blank lines; when the section has no keys, it
            // goes right after the header.
            lastKey = i;
        }
        TLine line;
        line.kind = TLineKind::Key;
        line.name = name;
        line.value = std::string(Trim(val));
        line.raw = Encode(name + "=" + val);
        size_t at = lastKey == kNone ? begin : lastKey + 1;
        InsertLine(at, std::move(line));
        return Changed();
    }

    // A blank line separates the new section from the rest, unless the file is empty or already
    // ends with a blank line.
    if (!lines_.empty() && lines_.back().kind != TLineKind::Blank) {
        TLine blank;
        blank.kind = TLineKind::Blank;
        InsertLine(lines_.size(), std::move(blank));
    }
    TLine header;
    header.kind = TLineKind::Section;
    header.name = sec;
    header.raw = Encode("[" + sec + "]");
    InsertLine(lines_.size(), std::move(header));
    TLine line;
    line.kind = TLineKind::Key;
    line.name = name;
    line.value = std::string(Trim(val));
    line.raw = Encode(name + "=" + val);
    InsertLine(lines_.size(), std::move(line));
    return Changed();
}

bool CIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool CIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool CIniFile::DeleteKey(std::string_view section, std::string_view key) {
    size_t begin, end;
    SectionRange(section, begin, end);
    // A missing section counts as success without any change.
    if (begin == kNone) return true;
    std::string_view want = Trim(key);
    bool removed = false;
    // Walking backwards, each erase shifts only lines already visited, so the remaining indices
    // stay valid. Duplicates are removed from the first matching section only.
    for (size_t i = end; i-- > begin;) {
        if (lines_[i].kind == TLineKind::Key && SameName(lines_[i].name, want)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            indexed_ = false;
            removed = true;
        }
    }
    return removed ? Changed() : true;
}

// After each erase the next header of that name becomes the first one, so the loop removes every
// copy. begin - 1 is the header itself, and each pass removes at least that line, so the loop
// ends.
bool CIniFile::EraseSection(std::string_view section) {
    bool removed = false;
    for (;;) {
        size_t begin, end;
        SectionRange(section, begin, end);
        if (begin == kNone) break;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(begin - 1),
                     lines_.begin() + static_cast<std::ptrdiff_t>(end));
        indexed_ = false;
        removed = true;
    }
    return removed ? Changed() : true;
}

// New lines take the file's style whatever their neighbours use.
void CIniFile::InsertLine(size_t at, TLine line) {
    const char* eol = crlf_ ? "\r\n" : "\n";
    line.eol = eol;
    indexed_ = false;
    // The last line of a file without a final break needs one now.
    if (at > 0 && lines_[at - 1].eol.empty()) lines_[at - 1].eol = eol;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

// With autoSave_ on, the result is that of the save; otherwise the change only waits for Save.
bool CIniFile::Changed() {
    modified_ = true;
    return autoSave_ ? Save() : true;
}

// modified_ is cleared only after a successful write, so a failed save can be retried. With
// nothing changed, Save returns true even when no path is set.
bool CIniFile::Save() {
    if (!modified_) return true;
    if (path_.empty()) {
        error_ = "INI 文件路径为空";
        return false;
    }

    std::string data;
    if (utf8_) data = kUtf8Bom;
    for (const TLine& line : lines_) {
        data += line.raw;
        data += line.eol;
    }
    // Only a regular file (or none) is written: a link in its place (a
    // folder unpacked from someone else's archive) would lead the write
    // out of the application folder, to a file of the user's.
    os::TEntryKind kind;
    long long size = 0;
    // When StatEntry reports nothing, the file is missing and the write goes on to create it.
    if (os::StatEntry(path_, kind, size) && kind != os::TEntryKind::File) {
        error_ = "不是普通文件，为了安全不读取也不写入: " + path_;
        return false;
    }
    std::string why;
    if (!WriteFileSafely(path_, data, TLinkAtTarget::Replace, &why)) {
        error_ = "无法写入文件: " + path_ + " (" + why + ")";
        return false;
    }
    modified_ = false;
    return true;
}

}  // namespace qd
