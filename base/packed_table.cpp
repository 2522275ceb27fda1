// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/packed_table.h"

#include <algorithm>
#include <cstring>

namespace qd::packed {

namespace {

// In a written form, kSame stands for the whole UTF-8 character at the matching place of the base
// form.
constexpr char kSame = '\x01';   // the character at the same place of the base form
// A written form starting with kWhole is the form itself after that byte, with no kSame marks.
constexpr char kWhole = '\x02';  // ahead of a form written out whole

// The byte count of a UTF-8 sequence from its lead byte; a continuation byte counts as 1.
size_t SequenceLength(char lead) {
    const unsigned char b = static_cast<unsigned char>(lead);
    return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

}  // namespace

// Walks written and base one character each: kSame copies base's character, any other copies
// written's own. True only when both run out together; e.g. base "ABC" and written kSame, "X",
// kSame give "AXC", true.
bool AppendAgainst(std::string& out, std::string_view base, std::string_view written) {
    if (!written.empty() && written[0] == kWhole) {
        out.append(written.substr(1));
        return true;
    }
    size_t b = 0;
    bool fits = true;
    for (size_t w = 0; w < written.size();) {
        // Once base is used up the result is false, and kSame copies nothing.
        if (b >= base.size()) fits = false;
        const size_t baseLength = b < base.size() ? SequenceLength(base[b]) : 0;
        if (written[w] == kSame) {
            out.append(base.substr(b, baseLength));
            ++w;
        } else {
            const size_t length = SequenceLength(written[w]);
            out.append(written.substr(w, length));
            w += length;
        }
        b += baseLength;
    }
    // A written form shorter than its base is false too; out keeps what was appended either way.
    return fits && b == base.size();
}

namespace {

// The Taiwan and Hong Kong forms of a row after its Simplified one, which
// is at row[0] in `text`; `taiwan` is a buffer.
void AppendTraditional(std::string& text, std::string_view simplified, std::string_view taiwanWritten,
                       std::string_view hongKongWritten, std::string& taiwan, TFormOffsets& row) {
    // Each form defaults to the one before: an empty Taiwan entry reuses the Simplified offset, an
    // empty Hong Kong entry Taiwan's, adding no text.
    taiwan = simplified;
    row[1] = row[0];
    if (!taiwanWritten.empty()) {
        taiwan.clear();
        AppendAgainst(taiwan, simplified, taiwanWritten);
        row[1] = uint32_t(text.size());
        text.append(taiwan).push_back('\0');
    }
    row[2] = row[1];
    if (!hongKongWritten.empty()) {
        row[2] = uint32_t(text.size());
        // Hong Kong is written against the Taiwan form, not the Simplified one.
        AppendAgainst(text, taiwan, hongKongWritten);
        text.push_back('\0');
    }
}

// The first `count` entries of `packed`, each ended by a NUL.
std::vector<std::string_view> Entries(const char* packed, size_t count) {
    // The views point into packed and live only as long as it does.
    std::vector<std::string_view> entries;
    entries.reserve(count);
    // Each entry starts one byte past the previous entry's NUL; packed must hold count NUL-ended
    // entries.
    for (const char* at = packed; entries.size() < count; at += entries.back().size() + 1)
        entries.emplace_back(at);
    return entries;
}

}  // namespace

// Little-endian base 128: 7 bits per byte, a set high bit means more follow, at most 5 bytes. E.g.
// 0xAC 0x02 gives 44 + (2 << 7) = 300, and at ends past them.
uint32_t ReadNumber(const unsigned char*& at, const unsigned char* end) {
    uint32_t n = 0;
    for (int shift = 0; at < end && shift < 32; shift += 7) {
        const unsigned char b = *at++;
        n |= uint32_t(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    return n;
}

// 64-bit FNV-1a over the bytes of text.
uint64_t TextHash(std::string_view text) {
    uint64_t h = 0xCBF29CE484222325u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
    return h;
}

std::vector<TFormOffsets> UnpackForms(const char* packed, size_t rows, std::string& text) {
    // Three blocks of rows entries: Simplified heads, then Taiwan written forms, then Hong Kong
    // ones.
    const std::vector<std::string_view> entries = Entries(packed, 3 * rows);

    std::vector<TFormOffsets> out(rows);
    text.clear();
    std::string simplified, taiwan;
    for (size_t i = 0; i < rows; ++i) {
        const std::string_view head = entries[i];
        // The head's first byte is one more than the bytes kept from the previous Simplified form,
        // the rest its new ending; e.g. previous "ABC" and first byte 3 with "D" give "ABD". An
        // empty head gives an empty form.
        const size_t shared = head.empty() ? 0 : static_cast<unsigned char>(head[0]) - 1;
        // min keeps a shared count larger than the previous form from growing it.
        simplified.resize(std::min(shared, simplified.size()));
        if (!head.empty()) simplified.append(head.substr(1));
        TFormOffsets& row = out[i];
        row[0] = uint32_t(text.size());
        text.append(simplified).push_back('\0');
        AppendTraditional(text, simplified, entries[rows + i], entries[2 * rows + i], taiwan, row);
    }
    return out;
}

std::vector<TFormOffsets> UnpackTraditionalForms(const char* packed,
                                                 const std::vector<std::string>& simplified,
                                                 std::string& text) {
    // Like UnpackForms, but the Simplified forms come whole, so packed holds only the Taiwan and
    // Hong Kong blocks.
    const size_t rows = simplified.size();
    const std::vector<std::string_view> entries = Entries(packed, 2 * rows);
    std::vector<TFormOffsets> out(rows);
    text.clear();
    std::string taiwan;
    for (size_t i = 0; i < rows; ++i) {
        out[i][0] = uint32_t(text.size());
        text.append(simplified[i]).push_back('\0');
        AppendTraditional(text, simplified[i], entries[i], entries[rows + i], taiwan, out[i]);
    }
    return out;
}

}  // namespace qd::packed
