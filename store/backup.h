// SPDX-License-Identifier: GPL-3.0-or-later
// Backups: "备份案例数据" into a folder the user chooses, the automatic
// backups in <application folder>backups/, and the "还原前" safety copy a
// restore or delete all makes first.
//
// A backup folder holds Quadrelle.db (a consistent copy made through
// SQLite, so a -wal file's content is in it), the comment files the rows
// name in Quadrelle_f/, and Quadrelle_f/save.txt, written last. A folder
// this program wrote in backups/ carries the marker file backup.info with
// its kind, its sequence number, the time it was made and what the store
// looked like then; rotation ranks and deletes only such folders, by
// sequence number, never by the date in a name.
#pragma once

#include <ctime>
#include <string>

#include "store/command_result.h"

namespace qd {

class MRecordBase;
class TCaseStore;

// Automatic backups kept when the settings say nothing.
constexpr int kDefaultBackupKeep = 10;
// The most automatic backups a user may ask to keep, in the window and in
// `qdl db backup --auto --keep` alike.
constexpr int kBackupKeepMax = 99;
// Besides the newest `keep`: the newest backup of each of the last
// kAutoBackupWeeks weeks.
constexpr int kAutoBackupWeeks = 8;

// "2024年5月1日9时3分7秒": the local time in backup and export names, in
// `script` (backup names follow the user's script).
std::string NameStamp(const std::tm& t, TScript script = TScript::Simplified);

// <parent>澜川霁岚术_备份_2024年5月1日9时3分7秒/ from the local time `t`
// (瀾川霽嵐術_備份_… in a Traditional script).
std::string BackupFolderName(const std::string& parent, const std::tm& t,
                             TScript script = TScript::Simplified);

// <appFolder>backups/
std::string AutoBackupFolderOf(const std::string& appFolder);

// True when a backup folder holds Quadrelle_f/save.txt, which a backup
// writes last: a folder without it is an incomplete backup.
bool IsCompleteBackup(const std::string& folder);

// The complete automatic backup with the highest sequence number (ending
// with "/"), or "": what the damage offer restores. "还原前" copies are not
// offered.
std::string NewestAutoBackup(const std::string& appFolder);

// Saves the present database and comment files as a "还原前" backup in
// backups/ before a restore or delete all changes them: result.path is the
// folder, or "" when there was nothing to save. A damaged database is
// saved byte for byte. Never removed by the rotation.
TCommandResult SaveSafetyCopy(MRecordBase& store, std::time_t now, TScript script = TScript::Simplified);

namespace command {

// "备份案例数据": a new backup folder named after `now` in `parent`.
// Refused (TargetExists) when that folder exists, and on a damaged store.
// Done with path = the backup folder and text "成功备份，已保存到…目录下".
TCommandResult BackupToFolder(TCaseStore& handle, const std::string& parent, std::time_t now,
                              const TCommandOptions& options = {});

// A backup like BackupToFolder's into `folder` itself, which must not exist
// or be empty (a caller that names the folder itself).
TCommandResult BackupIntoFolder(TCaseStore& handle, const std::string& folder, std::time_t now,
                                const TCommandOptions& options = {});

// The automatic backup at close: a new backup in backups/ when the cases
// changed since the newest automatic backup (or with `force`), comment
// files hard-linked where the file system allows. Keeps the newest `keep`
// and the newest of each of the last eight weeks; never the one just
// written. Refused with NotDue when nothing changed, Off when keep is 0.
// Done with path = the new folder (which exists).
TCommandResult AutoBackup(TCaseStore& handle, int keep, std::time_t now, const TCommandOptions& options = {},
                          bool force = false);

}  // namespace command
}  // namespace qd
