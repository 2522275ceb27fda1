// SPDX-License-Identifier: GPL-3.0-or-later
// Letter case as the disks that ignore it fold names (NTFS, exFAT, APFS):
// Unicode's simple case folding, which takes in every script with letter
// case (Latin, Greek, Cyrillic, …) and the full-width Latin letters. Two
// file names that fold alike are one name on such a disk. A folding that
// takes in a little more than some disk does only makes names count as
// taken more often, which is safe.
#pragma once

#include <string>
#include <string_view>

namespace qd {

// The folded code point (the lower case for most letters); any other code
// point is returned as it is.
char32_t FoldLetterCase(char32_t c);
// A UTF-8 text with every character folded. Bytes that start no valid UTF-8
// sequence are kept as they are.
std::string FoldLetterCase(std::string_view utf8);
// True when the character has a letter case: it folds to another, or
// another folds to it. Characters without one (the Chinese characters,
// digits, punctuation) compare alike in any spelling.
bool HasLetterCase(char32_t c);

}  // namespace qd
