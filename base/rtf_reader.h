// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF reader's state and its one class; not part of the interface. Its
// groups and control words are read in rtf.cpp, its font table and text in
// rtf_read_text.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/rtf.h"

namespace qd::rtf_read {

// Groups deeper than this share the state of the deepest kept one; real
// documents nest a dozen levels at most.
constexpr size_t kMaxGroupDepth = 256;
// A control word has at most 32 letters; longer runs of letters are read
// but never match a known word.
constexpr size_t kMaxWordLength = 32;
// \ucN: a writer asking to skip more than this is broken.
constexpr int kMaxUnicodeSkip = 16;
// Font names are copied into every run; Windows allows 31 characters.
constexpr size_t kMaxFontNameBytes = 128;
// Entries of a font table beyond this are dropped.
constexpr size_t kMaxFonts = 4096;

enum class TDest : uint8_t { Text, Skip, FontTable, ColorTable };

// Code page markers for decoding text bytes.
constexpr int kCpSymbol = 2;  // symbol fonts: bytes are taken as Latin-1

struct TCharState {
    int font = -1;       // -1: the document's default font
    int halfPoints = 0;  // 0: default size
    int color = 0;       // colour table index, 0 = automatic
    bool bold = false, italic = false, underline = false, hidden = false;
};

struct TParaState {
    int align = 0, firstIndent = 0, leftIndent = 0;
};

struct TGroupState {
    TCharState chr;
    TParaState para;
    int uc = 1;
    TDest dest = TDest::Text;
};

struct TFont {
    std::string name;  // UTF-8
    int charset = -1;  // -1: not given
};

struct TColorEntry {
    uint32_t value = 0;  // 0x00BBGGRR
    bool set = false;    // false: the "automatic" entry
};

// Destinations whose content is never text (rtf.cpp).
bool IsSkippedDestination(std::string_view w);

class CRtfReader {
public:
    explicit CRtfReader(std::string_view data) : data_(data) {}

    TRtfDocument Read();

private:
    // ---- groups ----
    void PushGroup();
    void PopGroup();

    // ---- control words and symbols ----
    void ReadControl();
    // A control counts as one character of the fallback after \uN.
    bool SkipOne();
    void Word(std::string_view w, bool hasParam, int param);
    void SetFlag(bool& flag, bool hasParam, int param);

    static uint32_t Channel(int v) { return v < 0 ? 0u : (v > 255 ? 255u : uint32_t(v)); }

    // ---- font table ----
    struct TPendingFont {
        bool active = false;
        int index = 0;
        int charset = -1;
        std::string utf8;   // decoded part of the name
        std::string bytes;  // bytes not yet decoded
    };

    void FontTableWord(std::string_view w, bool hasParam, int param);
    void DecodeFontBytes();
    void CommitFont();
    int CodePageOfCharset(int charset) const;

    static bool IsGbkCodePage(int cp) { return cp == 936 || cp == 54936 || cp == 20936; }

    const TFont* FontAt(int index) const;
    int TextCodePage() const;

    // ---- text ----
    void TextByte(unsigned char b, bool escaped);
    void Unicode(uint32_t v);
    // Decodes the pending bytes into the run they were taken for.
    void FlushBytes();
    TRtfRun CurrentFormat() const;
    void TakeFormat();
    void TakeParagraph();
    void Text(std::string_view utf8);
    void AppendToRun(const TRtfRun& format, std::string_view utf8);
    void EndParagraph();

    std::string_view data_;
    size_t pos_ = 0;
    bool done_ = false;
    bool star_ = false;

    std::vector<TGroupState> stack_;
    size_t extraDepth_ = 0;
    TGroupState cur_;

    int codePage_ = 936;  // files of this program are GBK unless they say otherwise
    int defaultFont_ = 0;
    std::map<int, TFont> fonts_;
    TPendingFont font_;

    std::vector<TColorEntry> colors_;
    uint32_t red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;

    int skipChars_ = 0;
    uint32_t highSurrogate_ = 0;

    std::string bytes_;
    int bytesCp_ = 0;
    TRtfRun bytesFormat_;

    TRtfParagraph para_;
    TRtfDocument doc_;
};

}  // namespace qd::rtf_read
