// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's commands over the case database and the comment folder as
// wholes: back up, restore, delete all, compact, import and export. Each is a
// short dialogue on the GUI thread around one store command (store/commands.h),
// which runs on a thread of its own behind the modal progress dialog
// (storework.h) and owns its checks and messages; the dialogue shows what
// it answers.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "app/shell.h"

class QWidget;

namespace qd {

class CCaseFolderLock;
class TCaseStore;
class TBusyMark;

// What a command works on: the window that owns the dialogue, the
// program-wide store (only its paths and state are read: the work opens a
// store of its own), the window's busy mark (none: the command has one of
// its own), and the window's lock on the case folder (none in a program
// that holds no lock), which the work's store carries. A command that ends the program first runs
// `beforeEnd`: the window's settings outlive the data. An import or a
// restore runs `reload` instead where the window gives one: it opens the
// store anew and shows its cases, and the program goes on.
struct TMaintenance {
    QWidget* window = nullptr;
    TCaseStore* store = nullptr;
    TBusyMark* busy = nullptr;
    CCaseFolderLock* lock = nullptr;
    std::function<void()> beforeEnd;
    std::function<void()> reload;
};

// Each answers whether the store operation ran and succeeded. Each refuses
// while the busy mark is set, and a command that ends the program does so
// after the work's thread has ended.
bool BackupCommand(const TMaintenance& m);
bool RestoreCommand(const TMaintenance& m);
bool DeleteAllCommand(const TMaintenance& m);
bool CompactCommand(const TMaintenance& m);
bool ImportCommand(const TMaintenance& m);
// A sync service's conflict copy of the database in dat/ (store/merge.h):
// asks, merges the cases the store lacks, sets the copy aside and, when
// cases came in, ends the program as an import does. False when there is
// none, the user declined or the merge failed.
bool OfferConflictCopies(const TMaintenance& m);
bool ExportCommand(const TMaintenance& m);
// The restore's steps once the user agreed and chose `folder`: a backup
// without save.txt is used only after a second question; a successful
// restore reloads the window's cases (or ends the program without `reload`).
bool RestoreFromFolder(const TMaintenance& m, const QString& folder);
// The database was found damaged: says so (`damage`, the store's text) and,
// when there is an automatic backup, offers to restore the newest one (No
// changes nothing; Yes keeps the present data as a "还原前" copy first).
bool OfferRestoreOfDamaged(const TMaintenance& m, const QString& damage);
// The export's steps after the category choice.
bool ExportChosen(const TMaintenance& m, const QStringList& categories, bool allCategories);

// Four decimal digits for the delete-all confirmation.
QString DrawDeleteCode();

}  // namespace qd
