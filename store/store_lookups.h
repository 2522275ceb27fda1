// SPDX-License-Identifier: GPL-3.0-or-later
// The small steps the window and qdl take on an open store beside its
// larger commands: reading where it lives, its last id, the category list
// and one case's row; a second connection for a worker thread; closing it
// before the start-up opening runs again.
#pragma once

#include <string>
#include <vector>

#include "store/command_result.h"
#include "store/record_data.h"

namespace qd {

class TCaseStore;

struct TStorePlace {
    std::string appFolder;  // with its slash
    std::string database;   // the database file
};

namespace command {

// Where the open store lives. Always Done.
TCommandValue<TStorePlace> LocateStore(const TCaseStore& handle);
// The last id handed out, as result.id (0 when the store never held a
// case): as the store knows it since it was opened or last saved a case,
// nothing is read. Always Done.
TCommandResult LastCaseId(const TCaseStore& handle);
// The stored category list in its order, for the choosers of a category
// (ListCategories also counts the cases). Failed when it cannot be read.
TCommandValue<std::vector<std::string>> ReadCategoryList(TCaseStore& handle);
// Failed with Damaged, with the store's text, when the store has found its
// database damaged (at its opening or a check) and refuses every write;
// else Done. Reads nothing.
TCommandResult KnownDamage(const TCaseStore& handle);
// The row of case `id` without its comment file. Refused with CaseGone when
// no row has the id; Failed when it cannot be read.
TCommandValue<TRecordData> ReadCase(TCaseStore& handle, int id);
// Opens `handle` on the store at `place` (LocateStore of the open one), for
// reading on another thread. Done also for a damaged database (it reads);
// Failed with the reason when it cannot be opened.
TCommandResult OpenReader(TCaseStore& handle, const TStorePlace& place);
// Closes the database (unless a batch is open on it), so that its files
// may be replaced before OpenCaseStore opens it anew. Always Done.
TCommandResult CloseCaseStore(TCaseStore& handle);

}  // namespace command

}  // namespace qd
