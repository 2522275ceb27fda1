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

// "DDD:MM" of whole minutes.
void AppendDegrees(std::string& out, int64_t minutes) {
    out += std::to_string(minutes / 60);
    out += ':';
    out += std::to_string(minutes % 60);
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
    for (const char c : text) {
        if (c != kPlace && c != kLastPlace) {
            file += c;
            continue;
        }
        file += '=';
        AppendDegrees(file, longitudes[place]);
        file += '*';
        AppendDegrees(file, latitudes[place]);
        if (c == kPlace) file += "\r\n";
        ++place;
    }
    if (file.size() != packed.fileSize || Fnv1a64(file) != packed.fileHash) {
        file.clear();
        return false;
    }
    return true;
}

}  // namespace qd::web
