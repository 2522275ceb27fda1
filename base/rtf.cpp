// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF reader: one pass over the bytes, no recursion, so that any input
// ends in time linear in its length and with bounded stack use. Here: the
// reader's groups and control words, and the reading functions; its font
// table and text are in rtf_read_text.cpp.
#include "base/rtf.h"

#include <cstring>
#include <unordered_set>

#include "base/encoding.h"
#include "base/rtf_internal.h"
#include "base/rtf_reader.h"

namespace qd {

namespace rtf_read {

// Destinations whose content is never text.
bool IsSkippedDestination(std::string_view w) {
    // clang-format off
    static const std::unordered_set<std::string_view> kNames = {
        "stylesheet", "info", "pict", "object", "objdata", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation",
        "atnid", "atnauthor", "atntime", "atnref", "atrfstart", "atrfend", "xe", "tc",
        "txe", "rxe", "fldinst", "themedata", "colorschememapping", "latentstyles",
        "listtable", "listoverridetable", "rsidtbl", "revtbl", "filetbl", "generator",
        "datastore", "xmlnstbl", "mmathPr", "userprops", "docvar", "template", "pgdsctbl",
        "nonshppict", "shp", "shpinst", "shppict", "sp", "sn", "sv", "bkmkstart",
        "bkmkend", "pn", "pntxta", "pntxtb", "fontemb", "fontfile", "falt", "panose",
        "passwordhash", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "blipuid", "do",
        "picprop", "private", "wgrffmtfilter", "listpicture", "background", "protusertbl",
        "author", "operator", "title", "subject", "keywords", "comment", "doccomm",
        "company", "category", "manager", "hlinkbase", "leveltext", "levelnumbers",
        "htmltag", "mhtmltag", "factoidname", "oldcprops", "oldpprops", "oldsprops",
        "oldtprops", "xform", "ud",
    };
    // clang-format on
    return kNames.count(w) != 0;
}

namespace {

bool IsUnderlineOn(std::string_view w) {
    static const std::unordered_set<std::string_view> kNames = {
        "ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
        "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
        "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave",
    };
    return w.size() >= 2 && w[0] == 'u' && w[1] == 'l' && kNames.count(w) != 0;
}

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

TRtfDocument CRtfReader::Read() {
    // Nothing before the document's opening brace belongs to it.
    pos_ = data_.find('{');
    if (pos_ == std::string_view::npos) return std::move(doc_);
    const size_t n = data_.size();
    while (pos_ < n && !done_) {
        const unsigned char c = static_cast<unsigned char>(data_[pos_]);
        switch (c) {
            case '{':
                ++pos_;
                PushGroup();
                break;
            case '}':
                ++pos_;
                PopGroup();
                break;
            case '\\': ReadControl(); break;
            case '\r':
            case '\n':
            case '\0': ++pos_; break;
            default:
                ++pos_;
                TextByte(c, false);
                break;
        }
    }
    FlushBytes();
    if (!para_.runs.empty()) doc_.paragraphs.push_back(std::move(para_));
    return std::move(doc_);
}

// ---- groups ----

void CRtfReader::PushGroup() {
    FlushBytes();
    skipChars_ = 0;
    star_ = false;
    if (stack_.size() < kMaxGroupDepth)
        stack_.push_back(cur_);
    else
        ++extraDepth_;
}

void CRtfReader::PopGroup() {
    FlushBytes();
    skipChars_ = 0;
    star_ = false;
    if (extraDepth_ > 0) {
        --extraDepth_;
        return;
    }
    if (stack_.empty()) return;  // unbalanced: ignore
    if (cur_.dest == TDest::FontTable) CommitFont();
    cur_ = stack_.back();
    stack_.pop_back();
    if (stack_.empty()) done_ = true;  // the document's group is closed
}

// ---- control words and symbols ----

void CRtfReader::ReadControl() {
    const size_t n = data_.size();
    if (pos_ + 1 >= n) {
        pos_ = n;
        return;
    }
    const unsigned char c = static_cast<unsigned char>(data_[pos_ + 1]);
    if (IsLetter(c)) {
        size_t start = pos_ + 1, end = start;
        while (end < n && IsLetter(static_cast<unsigned char>(data_[end]))) ++end;
        std::string_view word = data_.substr(start, end - start);
        if (word.size() > kMaxWordLength) word = std::string_view();
        pos_ = end;
        bool hasParam = false;
        bool negative = false;
        long long value = 0;
        if (pos_ < n && data_[pos_] == '-' && pos_ + 1 < n &&
            IsDigit(static_cast<unsigned char>(data_[pos_ + 1]))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < n && IsDigit(static_cast<unsigned char>(data_[pos_]))) {
            hasParam = true;
            if (value < 100000000000LL) value = value * 10 + (data_[pos_] - '0');
            ++pos_;
        }
        if (value > 2147483647LL) value = 2147483647LL;
        if (negative) value = -value;
        if (pos_ < n && data_[pos_] == ' ') ++pos_;
        Word(word, hasParam, static_cast<int>(value));
        return;
    }
    pos_ += 2;
    switch (c) {
        case '\'': {
            int hi = pos_ < n ? HexValue(static_cast<unsigned char>(data_[pos_])) : -1;
            int lo = pos_ + 1 < n ? HexValue(static_cast<unsigned char>(data_[pos_ + 1])) : -1;
            if (hi < 0 || lo < 0) return;  // a broken escape is dropped
            pos_ += 2;
            TextByte(static_cast<unsigned char>(hi * 16 + lo), true);
            return;
        }
        case '*': star_ = true; return;
        case '\\':
        case '{':
        case '}': TextByte(c, true); return;
        default: break;
    }
    if (SkipOne()) return;
    switch (c) {
        case '~': Text("\xC2\xA0"); break;
        case '_': Text("-"); break;
        case '\r':
        case '\n':
            if (cur_.dest == TDest::Text) EndParagraph();
            break;
        case '\t': Text("\t"); break;
        default: break;  // \- \: \| and unknown symbols
    }
}

// A control counts as one character of the fallback after \uN.
bool CRtfReader::SkipOne() {
    if (skipChars_ <= 0) return false;
    --skipChars_;
    return true;
}

void CRtfReader::Word(std::string_view w, bool hasParam, int param) {
    const bool star = star_;
    star_ = false;
    if (w == "bin") {
        // Binary data: its bytes are not RTF and may hold anything.
        size_t len = hasParam && param > 0 ? static_cast<size_t>(param) : 0;
        size_t left = data_.size() - pos_;
        pos_ += len < left ? len : left;
        return;
    }
    if (cur_.dest == TDest::Skip) return;
    if (star) {
        // Optional destinations we know nothing of, and those we know to
        // hold no text.
        FlushBytes();
        cur_.dest = TDest::Skip;
        return;
    }
    if (cur_.dest == TDest::FontTable) {
        FontTableWord(w, hasParam, param);
        return;
    }
    if (cur_.dest == TDest::ColorTable) {
        if (w == "red")
            red_ = Channel(param), colorSet_ = true;
        else if (w == "green")
            green_ = Channel(param), colorSet_ = true;
        else if (w == "blue")
            blue_ = Channel(param), colorSet_ = true;
        return;
    }
    if (IsSkippedDestination(w)) {
        FlushBytes();
        cur_.dest = TDest::Skip;
        return;
    }
    if (w == "fonttbl") {
        FlushBytes();
        cur_.dest = TDest::FontTable;
        font_ = TPendingFont{};
        return;
    }
    if (w == "colortbl") {
        FlushBytes();
        cur_.dest = TDest::ColorTable;
        colors_.clear();
        red_ = green_ = blue_ = 0;
        colorSet_ = false;
        return;
    }
    if (w == "u") {
        if (SkipOne()) return;
        int v = param;
        if (v < 0) v += 65536;
        Unicode(static_cast<uint32_t>(v) & 0xFFFF);
        skipChars_ = cur_.uc;
        return;
    }
    if (SkipOne()) return;
    if (w == "ansicpg") {
        if (hasParam) codePage_ = param;
    } else if (w == "deff") {
        if (hasParam) defaultFont_ = param;
    } else if (w == "uc") {
        cur_.uc = param < 0 ? 0 : (param > kMaxUnicodeSkip ? kMaxUnicodeSkip : param);
    } else if (w == "par" || w == "sect" || w == "page" || w == "row") {
        EndParagraph();
    } else if (w == "line") {
        Text("\n");
    } else if (w == "tab" || w == "cell" || w == "nestcell") {
        Text("\t");
    } else if (w == "pard") {
        FlushBytes();
        cur_.para = TParaState{};
    } else if (w == "plain") {
        FlushBytes();
        cur_.chr = TCharState{};
    } else if (w == "b") {
        SetFlag(cur_.chr.bold, hasParam, param);
    } else if (w == "i") {
        SetFlag(cur_.chr.italic, hasParam, param);
    } else if (w == "ulnone") {
        FlushBytes();
        cur_.chr.underline = false;
    } else if (IsUnderlineOn(w)) {
        SetFlag(cur_.chr.underline, hasParam, param);
    } else if (w == "v") {
        SetFlag(cur_.chr.hidden, hasParam, param);
    } else if (w == "fs") {
        FlushBytes();
        cur_.chr.halfPoints = param > 0 ? (param > 3276 ? 3276 : param) : 0;
    } else if (w == "cf") {
        FlushBytes();
        cur_.chr.color = param > 0 ? param : 0;
    } else if (w == "f") {
        FlushBytes();
        cur_.chr.font = hasParam ? param : -1;
    } else if (w == "ql") {
        cur_.para.align = 0;
    } else if (w == "qc") {
        cur_.para.align = 1;
    } else if (w == "qr") {
        cur_.para.align = 2;
    } else if (w == "qj" || w == "qd") {
        cur_.para.align = 3;
    } else if (w == "fi") {
        cur_.para.firstIndent = param;
    } else if (w == "li") {
        cur_.para.leftIndent = param;
    } else if (w == "emdash") {
        Text("\xE2\x80\x94");
    } else if (w == "endash") {
        Text("\xE2\x80\x93");
    } else if (w == "bullet") {
        Text("\xE2\x80\xA2");
    } else if (w == "lquote") {
        Text("\xE2\x80\x98");
    } else if (w == "rquote") {
        Text("\xE2\x80\x99");
    } else if (w == "ldblquote") {
        Text("\xE2\x80\x9C");
    } else if (w == "rdblquote") {
        Text("\xE2\x80\x9D");
    } else if (w == "emspace") {
        Text("\xE2\x80\x83");
    } else if (w == "enspace") {
        Text("\xE2\x80\x82");
    }
    // Every other word is formatting this reader does not keep.
}

void CRtfReader::SetFlag(bool& flag, bool hasParam, int param) {
    FlushBytes();
    flag = !hasParam || param != 0;
}

}  // namespace rtf_read

std::string DecodeRtfBytes(std::string_view bytes, int codePage) {
    if (codePage == 936 || codePage == 54936 || codePage == 20936) return GbkToUtf8(bytes);
    return codePage == rtf_read::kCpSymbol ? Latin1ToUtf8(bytes) : Cp1252ToUtf8(bytes);
}

bool SameRtfFormat(const TRtfRun& a, const TRtfRun& b) {
    return a.font == b.font && a.size == b.size && a.hasColor == b.hasColor &&
           (!a.hasColor || a.color == b.color) && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline;
}

TRtfDocument ReadRtf(std::string_view data) { return rtf_read::CRtfReader(data).Read(); }

bool LooksLikeRtf(std::string_view data) {
    if (data.size() >= 3 && data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    size_t i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
    return data.substr(i, 5) == "{\\rtf";
}

std::string RtfPlainText(const TRtfDocument& doc) {
    std::string out;
    for (size_t p = 0; p < doc.paragraphs.size(); ++p) {
        if (p > 0) out += '\n';
        for (const TRtfRun& r : doc.paragraphs[p].runs) out += r.text;
    }
    return out;
}

std::string RtfToPlainText(std::string_view data) { return RtfPlainText(ReadRtf(data)); }

}  // namespace qd
