// SPDX-License-Identifier: GPL-3.0-or-later
// The copy loop of import, export, compaction and restore: every row of a
// source store into a target store, both inside a batch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/command_result.h"
#include "store/record_data.h"
#include "store/store_texts.h"

namespace qd {

class MRecordBase;

struct TCaseCopy {
    int lowestId = 1;      // ids below it come after the others (EveryCase)
    bool keepIds = false;  // insert under the source's ids (restore), else the target's next
    // The record keeps its comment file name as stored (a blank or unsafe
    // one too) for `before` to judge, instead of a provisional one.
    bool storedNames = false;
    // A row whose name, question or place would not be kept as stored
    // (TextsFit) fails the copy with a text naming the case: a compaction,
    // which replaces the only copy, changes no case's text.
    bool keepTexts = false;
    TStoreText progressText = TStoreText::ImportProgress;
    const TCommandOptions* options = nullptr;        // progress goes there
    const std::vector<std::string>* only = nullptr;  // categories to copy; all when null
    std::vector<std::string> seen;                   // categories of the copied cases, first use first
    // Called before each case is stored; may change it (its comment file
    // name). False fails the copy; the caller says why.
    std::function<bool(TRecordData&)> before;
    // True for a case the target holds already: it is passed over and
    // counted in `skipped` (a merge).
    std::function<bool(const TRecordData&)> skip;
    int skipped = 0;
    // Called after each case is stored with its new id; false fails the
    // copy, the caller saying why.
    std::function<bool(TRecordData&, int newId)> after;
};

// Both stores are in a batch. Answers the number of cases copied, or why
// not: Refused (NotCaseDatabase) for a text a compaction would change, else
// Failed with a code (the caller ends or aborts the batches).
TStoreValue<int> CopyCases(MRecordBase& source, MRecordBase& target, TCaseCopy& copy);

namespace command {
// Copies the store's cases into a new database at `file` (created) and
// commits it, its category list the categories copied; the number of
// cases, or why not as CopyCases says it. Export and compaction.
TStoreValue<int> CopyStoreInto(MRecordBase& store, const std::string& file, TCaseCopy& copy);
}  // namespace command

}  // namespace qd
