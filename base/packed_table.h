// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacking of the generated tables written compactly by tools/packing.py
// (smaller once gzipped, for the web edition's download). Each reader
// unpacks its table once, at its first look-up. Internal to base/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qd::packed {

// The unsigned LEB128 number at `at`, moving `at` past it (never beyond `end`).
uint32_t ReadNumber(const unsigned char*& at, const unsigned char* end);

// Code-point pairs sorted by the first: per pair the first less the one
// before it, then the second less the first, zigzagged (2n, or -2n-1 below
// 0), each a LEB128 number. TPair is {char32_t, char32_t}.
template <class TPair>
std::vector<TPair> UnpackPairs(const unsigned char* data, size_t size) {
    std::vector<TPair> out;
    const unsigned char* at = data;
    const unsigned char* end = data + size;
    uint32_t first = 0;
    while (at < end) {
        first += ReadNumber(at, end);
        const uint32_t z = ReadNumber(at, end);
        const uint32_t second = (z & 1) ? first - (z >> 1) - 1 : first + (z >> 1);
        out.push_back(TPair{char32_t(first), char32_t(second)});
    }
    return out;
}

// The rows of a table of texts in three forms (Simplified, Taiwan, Hong
// Kong), written by column: `rows` Simplified forms, each opening with one
// byte (1 + the bytes it shares with the form before it), then the Taiwan
// forms written against the Simplified ones, then the Hong Kong forms
// written against the Taiwan ones (empty: the same; byte 1: this character
// as there; byte 2 ahead: the form whole); every entry ended by a NUL.
// The forms go into `text`, each ended by a NUL; a row gives their offsets
// there (a form the same as the one before it shares its offset).
using TFormOffsets = std::array<uint32_t, 3>;
std::vector<TFormOffsets> UnpackForms(const char* packed, size_t rows, std::string& text);

// The same rows when the reader has the Simplified forms (`simplified`, in
// the table's order, none holding a NUL): `packed` holds only the Taiwan
// forms, then the Hong Kong forms, written as above. The three forms go
// into `text` as UnpackForms puts them.
std::vector<TFormOffsets> UnpackTraditionalForms(const char* packed,
                                                 const std::vector<std::string>& simplified,
                                                 std::string& text);

// The form `written` (an entry as above, not empty) against `base`,
// appended to `out`. False when it does not fit: a form written character by
// character for a base with another count of characters.
bool AppendAgainst(std::string& out, std::string_view base, std::string_view written);

// The 64-bit FNV-1a hash of a text's bytes, by which a table of texts the
// caller holds finds them (tools/packing.py's text_hash).
uint64_t TextHash(std::string_view text);

}  // namespace qd::packed
