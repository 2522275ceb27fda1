// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/gbk_map.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace qd::gbk {

namespace {

// GB18030 pointers (the code's place counting the fourth byte fastest):
// the BMP's four-byte codes number 39420 from 0x81308130; the code points
// from U+10000 on follow in order from 0x90308130 (pointer 189000).
constexpr uint32_t kBmpPointers = 39420;
constexpr uint32_t kSupplementaryPointer = 189000;

}  // namespace

CGbkMap::CGbkMap() : writeCode_(1) {
    // The reading direction in its two passes (base/gbk_table.h).
    const auto inGb2312 = [](size_t i) {
        return i / 192 >= 0xA1 - 0x81 && i % 192 >= 0xA1 - 0x40 && i % 192 < 0xFF - 0x40;
    };
    std::vector<uint8_t> used(0x10000);
    size_t at = 0;
    const auto next = [&at] {
        const uint32_t n = kTwoByteRead[at] | uint32_t(kTwoByteRead[kTwoByteCodes + at]) << 8;
        ++at;
        return n;
    };
    uint32_t cp = 0;
    for (size_t i = 0; i < read_.size(); ++i) {
        if (!inGb2312(i)) continue;
        if (const uint32_t delta = next()) {
            cp = (cp + delta) & 0xFFFF;
            read_[i] = cp;
            used[cp] = 1;
        }
    }
    cp = 0;
    const TWideRead* jump = std::begin(kReadJumps);
    for (size_t i = 0; i < read_.size(); ++i) {
        if (inGb2312(i)) continue;
        uint32_t rank = next();
        if (jump != std::end(kReadJumps) && jump->index == i) {
            cp = (jump++)->cp;
        } else if (rank != 0) {
            while (rank != 0 && cp < 0xFFFF) rank -= used[++cp] ? 0 : 1;
        } else {
            continue;
        }
        read_[i] = cp;
        used[cp] = 1;
    }
    for (const TWideRead& w : kWideReads) read_[w.index] = w.cp;

    const auto set = [this](uint32_t c, uint16_t code, bool replace) {
        uint16_t& page = writePage_[c >> 8];
        if (page == 0) {
            if (code == 0) return;
            page = static_cast<uint16_t>(writeCode_.size());
            writeCode_.emplace_back();
        }
        uint16_t& slot = writeCode_[page][c & 0xFF];
        if (replace || slot == 0) slot = code;
    };
    // The first code that reads as a code point writes it ...
    for (size_t i = 0; i < read_.size(); ++i) {
        if (read_[i] == 0 || read_[i] >= 0x10000) continue;
        set(read_[i], static_cast<uint16_t>((0x81 + i / 192) << 8 | (0x40 + i % 192)), false);
    }
    // ... but where the converter writes otherwise.
    for (const TWriteRun& r : kWriteRuns)
        for (uint32_t c = r.first; c <= r.last; ++c)
            set(c, r.code == 0 ? 0 : static_cast<uint16_t>(r.code + (c - r.first)), true);
}

const CGbkMap& CGbkMap::Get() {
    static const CGbkMap map;
    return map;
}

uint32_t CGbkMap::ReadFour(std::string_view seq) const {
    if (seq.size() < 4) return 0;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(seq[i]); };
    if (b(0) < 0x81 || b(0) > 0xFE || b(1) < 0x30 || b(1) > 0x39 || b(2) < 0x81 || b(2) > 0xFE ||
        b(3) < 0x30 || b(3) > 0x39)
        return 0;
    const uint32_t pointer =
        ((b(0) - 0x81u) * 10 + (b(1) - 0x30u)) * 1260 + (b(2) - 0x81u) * 10 + (b(3) - 0x30u);
    if (pointer >= kSupplementaryPointer) {
        const uint32_t cp = 0x10000 + (pointer - kSupplementaryPointer);
        return cp <= 0x10FFFF ? cp : 0;
    }
    if (pointer >= kBmpPointers) return 0;
    // The last run starting at or before the pointer.
    const TFourByteRun* run =
        std::upper_bound(std::begin(kFourByteRuns), std::end(kFourByteRuns), pointer,
                         [](uint32_t p, const TFourByteRun& r) { return p < r.pointer; }) -
        1;
    return run->cp == 0 ? 0 : run->cp + (pointer - run->pointer);
}

}  // namespace qd::gbk
