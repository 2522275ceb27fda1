// SPDX-License-Identifier: GPL-3.0-or-later
// The GBK and GB18030 code tables (generated into base/gbk_table.cpp by
// tools/gbk/gen_gbk_table.py): CP936 and the GB18030 ranges as glibc's
// iconv converts them. Internal to base/; base/gbk_map.h reads them.
#pragma once

#include <cstdint>

namespace qd::gbk {

// Code point of each two-byte code as read, lead 0x81..0xFE by trail
// 0x40..0xFF: kTwoByteRead[(lead - 0x81) * 192 + trail - 0x40]; 0 when the
// pair is no character.
extern const uint32_t kTwoByteRead[126 * 192];

// The GBK code a BMP code point is written as, in pages of 256 code points:
// kWriteCode[kWritePage[cp >> 8]][cp & 0xFF]; 0 when GBK lacks it, below
// 0x100 one byte (the euro, 0x80), else lead << 8 | trail. Page 0 is empty.
extern const uint8_t kWritePage[256];
extern const uint16_t kWriteCode[][256];

// Four-byte codes of the BMP, by their GB18030 pointer (0 for 0x81308130,
// counting the fourth byte fastest): a run from `pointer` to the next run's
// start reads as `cp`, cp + 1, ...; cp 0: no character.
struct TFourByteRun {
    uint32_t pointer;
    uint32_t cp;
};
extern const TFourByteRun kFourByteRuns[212];

// Code points written as nothing (the language tags).
extern const uint32_t kDroppedFirst;
extern const uint32_t kDroppedLast;

}  // namespace qd::gbk
