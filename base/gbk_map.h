// SPDX-License-Identifier: GPL-3.0-or-later
// The GBK code map behind the conversions of base/encoding: lookups in
// tables unfolded once from the generated ones of base/gbk_table.h, which
// convert exactly as glibc's iconv did (writing GBK, reading GB18030) on
// every system. Internal to base/.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/gbk_table.h"

namespace qd::gbk {

// What writing a code point in GBK gives.
enum class TWrite : uint8_t {
    kMissing,  // GBK lacks it: written as '?'
    kDropped,  // written as nothing (the converter drops language tags)
    kOneByte,  // one byte (the euro, 0x80)
    kTwoBytes,
};

class CGbkMap {
public:
    // The process-wide map, unfolded at its first use (well under a
    // millisecond), then only read: safe from any thread.
    static const CGbkMap& Get();

    // Code point of the two-byte code lead, trail (lead 0x81..0xFE); 0 when
    // the pair is no character of the reading codec.
    uint32_t Read(unsigned char lead, unsigned char trail) const {
        if (lead < 0x81 || lead == 0xFF || trail < 0x40) return 0;
        return read_[(lead - 0x81) * 192 + (trail - 0x40)];
    }

    // Code point of the four-byte GB18030 code at the start of `seq` (at
    // least four bytes); 0 when it is none.
    uint32_t ReadFour(std::string_view seq) const;

    // How a code point from 0x80 up is written; `code` receives the byte
    // (kOneByte) or the two bytes, lead first (kTwoBytes).
    TWrite Write(uint32_t cp, uint16_t& code) const {
        if (cp >= 0x10000)
            return cp >= kDroppedFirst && cp <= kDroppedLast ? TWrite::kDropped : TWrite::kMissing;
        code = writeCode_[writePage_[cp >> 8]][cp & 0xFF];
        if (code == 0) return TWrite::kMissing;
        return code < 0x100 ? TWrite::kOneByte : TWrite::kTwoBytes;
    }

    // The GBK bytes of `cp` when writing it in GBK and reading it back gives
    // `cp` again (1 or 2), else 0. Read back as encoding.cpp reads: a lone
    // 0x80 is the euro; NUL would end a field.
    int RoundTripWidth(uint32_t cp) const {
        if (cp < 0x80) return cp == 0 ? 0 : 1;
        uint16_t code = 0;
        switch (Write(cp, code)) {
            case TWrite::kOneByte: return code == 0x80 && cp == 0x20AC ? 1 : 0;
            case TWrite::kTwoBytes:
                return Read(static_cast<unsigned char>(code >> 8), code & 0xFF) == cp ? 2 : 0;
            default: return 0;
        }
    }

private:
    CGbkMap();

    // Code point of each two-byte code, by the index of base/gbk_table.h.
    std::array<uint32_t, 126 * 192> read_{};
    // The GBK code a BMP code point is written as, in pages of 256 code
    // points: writeCode_[writePage_[cp >> 8]][cp & 0xFF]; 0 when GBK lacks
    // it, below 0x100 one byte (the euro, 0x80), else lead << 8 | trail.
    // Page 0 is empty.
    std::array<uint16_t, 256> writePage_{};
    std::vector<std::array<uint16_t, 256>> writeCode_;
};

}  // namespace qd::gbk
