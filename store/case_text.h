// SPDX-License-Identifier: GPL-3.0-or-later
// One-line texts of a stored case, as the case tree and the hit list show them.
#pragma once

#include <string>
#include <string_view>

#include "base/script.h"

#include "store/record_data.h"

namespace qd {

struct TCaseSummary;

// The name padded with blanks to 8 GBK bytes, " 农" or " 公", "闰" for a leap
// lunar month, "YYYY-MM-DD HH:MM " (years without a year 0) and the question.
std::string CaseNodeText(const TRecordData& r);
std::string CaseNodeText(const TCaseSummary& c);

// A line of CaseNodeText with its calendar mark (农, 公, 闰) in `script`;
// the name and the question stay as typed, even where they hold the mark's
// characters. Other lines are returned as they are.
std::string CaseLineInScript(std::string_view line, TScript script);

// The year as shown, without a year 0: 0 becomes -1, -1 becomes -2.
int DisplayYear(int year);

}  // namespace qd
