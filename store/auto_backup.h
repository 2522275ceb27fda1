// SPDX-License-Identifier: GPL-3.0-or-later
// What MRecordBase::AutoBackup answered before the backup command
// (store/backup.h) replaced it; kept until the window calls the command.
#pragma once

#include "store/backup.h"

namespace qd {

enum class TAutoBackupResult {
    Written,  // a new backup in AutoBackupFolderOf()
    NotDue,   // nothing changed since the last one, another run is under way, or the store has no case
    Off,      // keep is 0
    Failed,   // the store's LastError() says why; older backups are untouched
};

}  // namespace qd
