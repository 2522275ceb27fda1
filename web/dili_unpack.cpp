// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the places file back from its packed form as the module starts.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/os.h"
#include "base/safe_file.h"
#include "calendar/places.h"
#include "web/dili_packed.h"

namespace qd::web {

namespace {

constexpr char kPlace = '\x01';

uint64_t Fnv1a64(std::string_view data) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : data) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return h;
}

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

// "DDD:MM" of whole minutes, which the file never has below zero.
void AppendDegrees(std::string& out, int64_t minutes) {
    out += std::to_string(minutes / 60);
    out += ':';
    out += std::to_string(minutes % 60);
}

// Before the first command, whichever door the page comes in by:
// emscripten makes the file system with the embedded rest of dat/ before
// the module's constructors run. The file lives in memory until the page
// closes, so a plain write does (no folder to make, nothing to survive a
// crash). A damaged table writes nothing: the module then has no places
// rather than wrong ones.
bool WritePlacesFile() {
    std::string file;
    if (!UnpackFile(kPackedPlacesFile, file)) {
        std::fputs("qdl: the places file carried by the module is damaged; no places\n", stderr);
        return false;
    }
    if (!WriteWholeFile(os::ProgramFolder() + kPlacesFile, file)) {
        std::fputs("qdl: the places file could not be written; no places\n", stderr);
        return false;
    }
    return true;
}

[[maybe_unused]] const bool kPlacesFileWritten = WritePlacesFile();

}  // namespace

bool UnpackFile(const TPackedFile& packed, std::string& file) {
    file.clear();
    if (packed.textSize > packed.size) return false;
    const std::string_view text(reinterpret_cast<const char*>(packed.data), packed.textSize);
    size_t count = 0;
    for (const char c : text) count += c == kPlace;
    const unsigned char* at = packed.data + packed.textSize;
    const unsigned char* end = packed.data + packed.size;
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
        if (c != kPlace) {
            file += c;
            continue;
        }
        file += '=';
        AppendDegrees(file, longitudes[place]);
        file += '*';
        AppendDegrees(file, latitudes[place]);
        ++place;
    }
    if (file.size() != packed.fileSize || Fnv1a64(file) != packed.fileHash) {
        file.clear();
        return false;
    }
    return true;
}

}  // namespace qd::web
