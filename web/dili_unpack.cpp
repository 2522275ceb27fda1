// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacks a file packed by tools/places/pack_dili.py (web/dili_packed.h).
#include <string>
#include <string_view>
#include <vector>

#include "web/dili_packed.h"

namespace qd::web {

namespace {

constexpr char kPlace = '\x01';      // a place line and its line end
constexpr char kLastPlace = '\x02';  // a place line ending the file

// The zigzagged LEB128 number at `at`, moving `at` past it; false when the
// data ends inside it or it is longer than a coordinate can be.
bool ReadDifference(const unsigned char*& at, const unsigned char* end, int64_t& n) {
    uint64_t z = 0;
    for (int shift = 0; shift < 35 && at < end; shift += 7) {
        const unsigned char b = *at++;
        z |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            n = (z & 1) ? -static_cast<int64_t>((z + 1) / 2) : static_cast<int64_t>(z / 2);
            return true;
        }
    }
    return false;
}

// The digits of `n` at `out`, no leading zeros; past them.
char* PutNumber(char* out, int64_t n) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) *out++ = digits[--count];
    return out;
}

// "=DDD:MM*DD:MM" of whole minutes, then the line end unless the place
// ends the file, at `out`; past them.
char* PutCoordinates(char* out, int64_t longitude, int64_t latitude, bool lineEnd) {
    *out++ = '=';
    out = PutNumber(out, longitude / 60);
    *out++ = ':';
    out = PutNumber(out, longitude % 60);
    *out++ = '*';
    out = PutNumber(out, latitude / 60);
    *out++ = ':';
    out = PutNumber(out, latitude % 60);
    if (lineEnd) {
        *out++ = '\r';
        *out++ = '\n';
    }
    return out;
}

}  // namespace

uint64_t Fnv1a64(std::string_view data) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : data) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return h;
}

bool UnpackFile(const TPackedFile& packed, std::string& file) {
    file.clear();
    if (packed.numbersSize > packed.size) return false;
    const unsigned char* at = packed.data;
    const unsigned char* end = packed.data + packed.numbersSize;
    const std::string_view text(reinterpret_cast<const char*>(end), packed.size - packed.numbersSize);
    size_t count = 0;
    for (const char c : text) count += c == kPlace || c == kLastPlace;
    // Coordinates below zero are none of the file's.
    std::vector<int64_t> longitudes(count), latitudes(count);
    for (std::vector<int64_t>* series : {&longitudes, &latitudes}) {
        int64_t value = 0;
        for (int64_t& v : *series) {
            int64_t d = 0;
            if (!ReadDifference(at, end, d)) return false;
            value += d;
            if (value < 0) return false;
            v = value;
        }
    }
    if (at != end) return false;

    file.reserve(packed.fileSize);
    size_t place = 0;
    for (size_t from = 0; from < text.size();) {
        size_t mark = from;
        while (mark < text.size() && text[mark] != kPlace && text[mark] != kLastPlace) ++mark;
        file.append(text.data() + from, mark - from);
        if (mark == text.size()) break;
        char coordinates[96];
        const char* const to =
            PutCoordinates(coordinates, longitudes[place], latitudes[place], text[mark] == kPlace);
        file.append(coordinates, static_cast<size_t>(to - coordinates));
        from = mark + 1;
        ++place;
    }
    if (file.size() != packed.fileSize || Fnv1a64(file) != packed.fileHash) {
        file.clear();
        return false;
    }
    return true;
}

}  // namespace qd::web
