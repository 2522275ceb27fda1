// SPDX-License-Identifier: GPL-3.0-or-later
// China's places file as the web module carries it: packed by
// tools/places/pack_dili.py into web/dili_packed.cpp (a quarter smaller
// gzipped) and written back to dat/dili.ini, byte for byte, as the module
// starts (web/dili_file.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qd::web {

// A file packed as pack_dili.py writes it: `numbersSize` bytes of numbers,
// the places' longitudes, then their latitudes, in minutes, each less the
// one before it, zigzagged (2n, or -2n-1 below 0), as unsigned LEB128
// numbers; then the file's text, each place line's "=DDD:MM*DD:MM" and line
// end cut to a byte 1, or to a byte 2 for a place on the last line with no
// line end. The file's length and FNV-1a 64 hash check what comes out.
struct TPackedFile {
    const unsigned char* data;
    size_t size;
    size_t numbersSize;
    size_t fileSize;
    uint64_t fileHash;
};

extern const TPackedFile kPackedPlacesFile;

// The file's bytes into `file`; false, with `file` empty, when the packed
// form is damaged (it does not unpack, or not to the length and hash).
bool UnpackFile(const TPackedFile& packed, std::string& file);

// FNV-1a 64 of the bytes.
uint64_t Fnv1a64(std::string_view data);

}  // namespace qd::web
