// SPDX-License-Identifier: GPL-3.0-or-later
// The format of a case store by its number (`case_extra.verCode`), and the
// steps that bring an older store up to the present one.
//
// Every store written so far has the format 1000, the original program's:
// the table of steps holds that one entry and nothing runs. A format that
// adds to a case (a column of case_data) is a new entry: its number, one
// above the last, and the function that changes an older store, which runs
// once, at the start-up opening, inside one transaction with the new
// number. kFormatVersion (store_tables.h) is the last entry's number. A
// store of a later format than this program's is left as it is.
#pragma once

#include <iterator>
#include <span>

#include "store/command_result.h"
#include "store/store_tables.h"

namespace qd {

class MRecordBase;

struct TMigrationStep {
    int toVersion;
    // Changes a store of the entry before into this format, inside the
    // migration's transaction; Failed with the reason.
    // Null for the first format.
    TStoreResult (*run)(MRecordBase& store);
};

// clang-format off
inline constexpr TMigrationStep kMigrationSteps[] = {
    {1000, nullptr},  // the original program's format, and every store of today
};
// clang-format on

namespace migration_check {
constexpr bool Ascending() {
    for (size_t i = 1; i < std::size(kMigrationSteps); ++i)
        if (kMigrationSteps[i].toVersion != kMigrationSteps[i - 1].toVersion + 1 || !kMigrationSteps[i].run)
            return false;
    return !kMigrationSteps[0].run;
}
}  // namespace migration_check

static_assert(migration_check::Ascending(),
              "each step one format after the one before, each with its change");
static_assert(std::size(kMigrationSteps) > 0 &&
                  kMigrationSteps[std::size(kMigrationSteps) - 1].toVersion == kFormatVersion,
              "the last step's format is the one this program writes");

namespace command {

// Runs every step after the store's format, in order and in one
// transaction, and records the last step's format with them. Done with
// count the number of steps run (0, and nothing written, for a store of
// today's format, of a later one, or when `steps` has nothing after it).
// A store whose verCode is missing or no number counts as the first format.
TCommandResult MigrateCaseStore(MRecordBase& store, std::span<const TMigrationStep> steps = kMigrationSteps);

}  // namespace command
}  // namespace qd
