// SPDX-License-Identifier: GPL-3.0-or-later
// Export and compaction inside SQLite: every row of the store copied into a
// new case database by one insert-select, as fast as the raw statement,
// where the rows need no change on the way.
#pragma once

#include <string>

#include "store/store_result.h"

namespace qd {

class MRecordBase;
struct TCaseCopy;

// Copies the rows the copy wants (copy.only) from `source` into the case
// database of `target`, which the store made and which holds no case yet, under
// new ids 1, 2 … in id order, and collects their categories in copy.seen.
// Only when the table holds rows under ids copy.lowestId … the last id
// alone, in the store's own columns, and each row reads back as the
// values it holds (texts within their fields, a safe comment file name,
// no empty column that reads as a default); otherwise Refused with
// NotPlain (nothing was written) and the caller copies through the row
// reader. Neither store may be in a batch. Done with the number of rows
// copied and committed; Failed when a read or write failed.
TStoreValue<int> CopyPlainRows(MRecordBase& source, MRecordBase& target, TCaseCopy& copy);

}  // namespace qd
