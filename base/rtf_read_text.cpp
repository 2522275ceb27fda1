// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF reader's font table and text: font names and their code pages,
// text bytes and \uN decoded into runs of one format, paragraphs ended.
#include "base/encoding.h"
#include "base/rtf_internal.h"
#include "base/rtf_reader.h"

namespace qd::rtf_read {

// ---- font table ----

void CRtfReader::FontTableWord(std::string_view w, bool hasParam, int param) {
    // A new \fN commits the entry still pending when it already has name bytes or characters, so a
    // name missing its closing ';' is kept; without a parameter the index is 0.
    if (w == "f") {
        if (font_.active && (!font_.utf8.empty() || !font_.bytes.empty())) CommitFont();
        font_ = TPendingFont{};
        font_.active = true;
        font_.index = hasParam ? param : 0;
    } else if (w == "fcharset") {
        font_.charset = param;
    } else if (w == "u") {
        if (SkipOne()) return;
        // Bytes gathered before this character are decoded first, so the name keeps its order.
        DecodeFontBytes();
        // A negative parameter is a signed 16-bit unit: -3 becomes 65533; the mask keeps only 16
        // bits.
        int v = param < 0 ? param + 65536 : param;
        if (font_.utf8.size() < kMaxFontNameBytes) AppendUtf8(font_.utf8, static_cast<uint32_t>(v) & 0xFFFF);
        // The next cur_.uc characters are the writer's fallback for this character and are dropped
        // through skipChars_.
        skipChars_ = cur_.uc;
    } else if (w == "uc") {
        cur_.uc = param < 0 ? 0 : (param > kMaxUnicodeSkip ? kMaxUnicodeSkip : param);
    } else if (IsSkippedDestination(w)) {
        // The group switches to Skip, so what it holds never reaches the name.
        cur_.dest = TDest::Skip;
    }
}

void CRtfReader::DecodeFontBytes() {
    if (font_.bytes.empty()) return;
    // Font names are written in the font's own code page; a name in a
    // charset-0 font of a Chinese document is still most likely GBK.
    int cp = font_.charset == 0 && !IsGbkCodePage(codePage_) ? 1252 : CodePageOfCharset(font_.charset);
    font_.utf8 += DecodeRtfBytes(font_.bytes, cp);
    font_.bytes.clear();
}

void CRtfReader::CommitFont() {
    if (!font_.active) return;
    DecodeFontBytes();
    std::string name = CutToChars(font_.utf8, 31);
    while (!name.empty() && (name.back() == ' ' || name.back() == ';')) name.pop_back();
    // Leading spaces go too. A name of only spaces or ';' becomes empty and is still stored.
    size_t first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first);
    // Once kMaxFonts indexes exist, a new index is dropped, but a known index is still
    // overwritten. The pending entry is cleared either way.
    if (fonts_.size() >= kMaxFonts && fonts_.find(font_.index) == fonts_.end()) {
        font_ = TPendingFont{};
        return;
    }
    // operator[] creates the entry. A repeated \fN replaces the earlier name and charset.
    TFont& f = fonts_[font_.index];
    f.name = name;
    f.charset = font_.charset;
    font_ = TPendingFont{};
}

// Turns \fcharset into the code page for decoding: 0 gives 1252, 134 gives 936, and 2 gives the
// symbol marker.
int CRtfReader::CodePageOfCharset(int charset) const {
    switch (charset) {
        case 0: return 1252;
        case 2: return kCpSymbol;
        case 134: return 936;
        default: return codePage_;  // 1 (default charset), not given, or unknown
    }
}

const TFont* CRtfReader::FontAt(int index) const {
    // A negative index (no \f in effect) looks up defaultFont_. An index absent from the table
    // gives null.
    auto it = fonts_.find(index < 0 ? defaultFont_ : index);
    return it == fonts_.end() ? nullptr : &it->second;
}

int CRtfReader::TextCodePage() const {
    // With no font, -1 is passed, so the text falls back to codePage_.
    const TFont* f = FontAt(cur_.chr.font);
    return CodePageOfCharset(f ? f->charset : -1);
}

// ---- text ----

void CRtfReader::TextByte(unsigned char b, bool escaped) {
    if (SkipOne()) return;
    switch (cur_.dest) {
        case TDest::Skip: return;
        case TDest::FontTable:
            // Only an unescaped ';' ends an entry; \'3b is a byte of the name.
            if (b == ';' && !escaped) {
                CommitFont();
            } else {
                // Name bytes without a preceding \f start an entry with index 0.
                if (!font_.active) {
                    font_ = TPendingFont{};
                    font_.active = true;
                }
                // Raw and decoded parts share one cap; bytes beyond it are dropped.
                if (font_.bytes.size() + font_.utf8.size() < kMaxFontNameBytes)
                    font_.bytes += static_cast<char>(b);
            }
            return;
        case TDest::ColorTable:
            // Each ';' closes one entry: \red255\green128\blue0; packs to 0x000080FF. The channels
            // and colorSet_ then reset, so an entry with no channel words is the unset one.
            if (b == ';') {
                TColorEntry e;
                e.set = colorSet_;
                e.value = red_ | (green_ << 8) | (blue_ << 16);
                colors_.push_back(e);
                red_ = green_ = blue_ = 0;
                colorSet_ = false;
            }
            return;
        case TDest::Text: break;
    }
    if (cur_.chr.hidden) return;
    // The tab goes through Text, so pending bytes are flushed first and the tab gets the current
    // format.
    if (b == '\t') {
        Text("\t");
        return;
    }
    // Any other control byte, such as CR or LF, is not text.
    if (b < 0x20) return;
    int cp = TextCodePage();
    // Bytes are batched so that a double-byte character given as two \'hh escapes decodes as a
    // whole. A change of code page flushes the batch under the old one.
    if (!bytes_.empty() && cp != bytesCp_) FlushBytes();
    // The format and paragraph settings are captured at the first byte of a batch, and FlushBytes
    // appends the whole batch under them.
    if (bytes_.empty()) TakeFormat();
    bytesCp_ = cp;
    bytes_ += static_cast<char>(b);
}

void CRtfReader::Unicode(uint32_t v) {
    if (cur_.dest != TDest::Text || cur_.chr.hidden) return;
    // Pending bytes go first to keep the text in order.
    FlushBytes();
    // A high half waits for its low half and adds nothing yet.
    if (v >= 0xD800 && v <= 0xDBFF) {
        highSurrogate_ = v;
        return;
    }
    std::string s;
    if (v >= 0xDC00 && v <= 0xDFFF) {
        // A low half with no pending high half becomes U+FFFD.
        if (highSurrogate_ == 0) {
            AppendUtf8(s, 0xFFFD);
        } else {
            // For example, 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(s, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (v - 0xDC00));
        }
        highSurrogate_ = 0;
    } else {
        // A high half followed by anything but a low half becomes U+FFFD before that character.
        if (highSurrogate_ != 0) AppendUtf8(s, 0xFFFD);
        highSurrogate_ = 0;
        if (v == '\t')
            AppendUtf8(s, v);
        else if (v >= 0x20)
            AppendUtf8(s, v);  // other control characters are no text
    }
    // An empty s still refreshes the paragraph settings but adds no run.
    Text(s);
}

// Decodes the pending bytes into the run they were taken for.
void CRtfReader::FlushBytes() {
    if (bytes_.empty()) return;
    // The batch is decoded with the code page and format recorded at its first byte, not the
    // current ones.
    std::string s = DecodeRtfBytes(bytes_, bytesCp_);
    bytes_.clear();
    AppendToRun(bytesFormat_, s);
}

TRtfRun CRtfReader::CurrentFormat() const {
    TRtfRun r;
    if (const TFont* f = FontAt(cur_.chr.font)) r.font = f->name;
    // \fs21 gives 10.5. The default of 0 gives size 0.
    r.size = cur_.chr.halfPoints / 2.0;
    int c = cur_.chr.color;
    // Index 0, an index out of range or an unset entry leaves hasColor false.
    if (c > 0 && static_cast<size_t>(c) < colors_.size() && colors_[c].set) {
        r.hasColor = true;
        r.color = colors_[c].value;
    }
    r.bold = cur_.chr.bold;
    r.italic = cur_.chr.italic;
    r.underline = cur_.chr.underline;
    return r;
}

void CRtfReader::TakeFormat() {
    bytesFormat_ = CurrentFormat();
    TakeParagraph();
}

// The settings are copied whenever text is added and again at the paragraph's end, so those in
// effect at its end win.
void CRtfReader::TakeParagraph() {
    para_.align = cur_.para.align;
    para_.firstIndentTwips = cur_.para.firstIndent;
    para_.leftIndentTwips = cur_.para.leftIndent;
}

void CRtfReader::Text(std::string_view utf8) {
    if (cur_.dest != TDest::Text || cur_.chr.hidden) return;
    FlushBytes();
    TakeParagraph();
    AppendToRun(CurrentFormat(), utf8);
}

void CRtfReader::AppendToRun(const TRtfRun& format, std::string_view utf8) {
    if (utf8.empty()) return;
    // SameRtfFormat decides the merge: adjacent text in one format grows the last run instead of
    // adding a new one.
    if (!para_.runs.empty() && SameRtfFormat(para_.runs.back(), format)) {
        para_.runs.back().text += utf8;
        return;
    }
    TRtfRun r = format;
    r.text = utf8;
    para_.runs.push_back(std::move(r));
}

void CRtfReader::EndParagraph() {
    // The flush puts the last bytes into this paragraph, and an empty paragraph still carries its
    // settings. para_ is reset after the move.
    FlushBytes();
    TakeParagraph();
    doc_.paragraphs.push_back(std::move(para_));
    para_ = TRtfParagraph{};
}

}  // namespace qd::rtf_read
