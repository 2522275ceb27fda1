// SPDX-License-Identifier: GPL-3.0-or-later
// The GBK and GB18030 code tables (generated into base/gbk_table.cpp by
// tools/gbk/gen_gbk_table.py): CP936 and the GB18030 ranges as glibc's
// iconv converts them, in a compact form that base/gbk_map.cpp unfolds
// once. Internal to base/.
#pragma once

#include <cstdint>

namespace qd::gbk {

// Each two-byte code as read, lead 0x81..0xFE by trail 0x40..0xFF, index
// (lead - 0x81) * 192 + trail - 0x40, as a 16-bit number (0: the pair is no
// character or is listed below), its low bytes first, then its high bytes.
// The numbers come in two passes: first the codes of GB2312's block (lead
// and trail 0xA1..0xFE), each the code point less the last one read before
// it (modulo 0x10000); then every other code, each the code point's rank
// among those above the last one read in this pass that no code read
// before it (GBK's extensions list the ideographs in order, skipping
// GB2312's: nearly all 1), but for the jumps, listed apart.
constexpr int kTwoByteCodes = 126 * 192;
extern const uint8_t kTwoByteRead[2 * kTwoByteCodes];

// The two-byte codes read as code points beyond the BMP, by that index.
struct TWideRead {
    uint16_t index;
    uint32_t cp;
};
extern const TWideRead kWideReads[6];
// The codes of the second pass that read as a code point its rank cannot
// reach (below the last one, or read before) or only far (a rank above 64,
// which unfolding would walk), by index.
extern const TWideRead kReadJumps[82];

// A BMP code point is written as the first two-byte code that reads as it
// but for these runs: from `first` to `last` as `code`, code + 1, ...
// (below 0x100 one byte: the euro, 0x80); code 0: GBK lacks them.
struct TWriteRun {
    uint16_t first;
    uint16_t last;
    uint16_t code;
};
extern const TWriteRun kWriteRuns[62];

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
