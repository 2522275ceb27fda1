// SPDX-License-Identifier: GPL-3.0-or-later
// China's places file as the web module carries it: packed by
// tools/places/pack_dili.py into web/dili_packed.cpp (a third smaller once
// gzipped) and written back to dat/dili.ini, byte for byte, before anything
// reads it (web/dili_unpack.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qd::web {

// A file packed as pack_dili.py writes it: `textSize` bytes of the file's
// text, each place's coordinates cut to a byte 1, then the places'
// longitudes and then their latitudes in minutes, each less the one before
// it, zigzagged (2n, or -2n-1 below 0), as unsigned LEB128 numbers. The
// file's length and FNV-1a 64 hash check what comes out.
struct TPackedFile {
    const unsigned char* data;
    size_t size;
    size_t textSize;
    size_t fileSize;
    uint64_t fileHash;
};

extern const TPackedFile kPackedPlacesFile;

// The file's bytes into `file`; false, with `file` empty, when the packed
// form is damaged (it does not unpack, or not to the length and hash).
bool UnpackFile(const TPackedFile& packed, std::string& file);

}  // namespace qd::web
