// SPDX-License-Identifier: GPL-3.0-or-later
// The one-time conversion of the earlier fixed-record case file
// dat/Quadrelle.dat into the case database (run by the start-up opening).
#pragma once

#include "store/command_result.h"
#include "store/record_data.h"

namespace qd {

class MRecordBase;

namespace command {

// Converts every live record, completes the category list, writes the
// missing comment files and removes the legacy file (records the database
// refused stay in dat/Quadrelle.dat.unconverted). Done with count = cases
// converted and the report as text ("" when there was no file or nothing
// to convert). Failed, with the file kept for the next start, when the file
// cannot be read or the database's transaction cannot begin.
TCommandResult ConvertLegacyFile(MRecordBase& store);

}  // namespace command

// Cleans place text, category and name of a converted record; true when
// the name changed (the case then gets a new comment file name, carrying
// the old file's text and formatting).
bool CleanLegacyRecord(MRecordBase& store, TRecordData& r);

}  // namespace qd
