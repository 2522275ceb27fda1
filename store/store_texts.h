// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the store's commands give the user, by name. The texts
// themselves are one table (store_texts.cpp); the window and qdl take them
// from the command results or, for the few they word themselves around a
// result (a question before a command, the restart note), from here.
//
// "%1", "%2" stand for the arguments of FillText.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qd {

enum class TStoreText {
    // Refusals every command may give.
    LoadingBusy,      // 请等待案例加载完毕！
    FolderInUse,      // 案例文件夹正被另一个程序使用！
    FolderInUseHost,  // … naming the other computer (%1)
    LockFailed,       // 无法锁定案例文件夹：%1（%2）
    LockDiskFull,     // the lock file cannot be written on a full disk
    LockIsFolder,     // %1 the lock file's path
    Damaged,          // 案例数据库已损坏，不能再写入，请用备份还原！
    NoDatabase,
    CommentFolderOutside,  // %1: the folder
    BackupFolderOutside,   // %1: the folder
    WriteFolder,

    // The database and its two tables.
    CreateOrOpen,
    CreateCaseTable,
    CreateExtraTable,
    FillExtraTable,
    ReadPrimaryId,
    SaveCase,
    RecordId,
    UpdateCase,
    DeleteCase,
    SetCategories,
    IdsExhausted,
    IdsRepaired,  // %1 the stored last id, %2 the highest case id

    // SQLite's failures, as the user meets them.
    SqlNotDatabase,
    SqlFull,
    SqlReadOnly,
    SqlBusy,
    SqlIo,
    SqlCantOpen,
    SqlNoMemory,
    SqlConstraint,
    SqlOther,  // %1 SQLite's result code

    // The case commands.
    CommentWrite,
    CommentPathOutside,  // %1: the path
    CommentRename,
    CommentRemove,
    CaseUpdated,  // 已保存编辑后的案例。
    CaseGone,

    // The categories.
    CategoryName,        // a name the cleaning of names would change
    CategoryExists,      // %1 the category held
    CategoryUnchanged,   // the new name is the old one
    CategoryMissing,     // %1 the category
    CategoryMoveSame,    // the cases' own category as the target
    CategoryMoveTarget,  // a target that is no category
    CategoryMoveEmpty,   // a category without cases to move
    CategoryOutOfRange,  // a line moved out of the list
    CategoryOrder,       // a list that repeats or lacks a category
    CategoryAdded,
    CategoryRenamed,
    CategoryDeleted,
    CategoryMoved,
    CategoryNotDeleted,  // %1 the category
    CategoryNotRenamed,  // %1 the category
    CategoryNotMoved,    // %1 the category

    // Search.
    NoKeywords,
    NoHits,

    // Import.
    ImportMissing,
    ImportUnopenable,
    ImportWrongType,
    ImportDamaged,
    ImportEmpty,
    Imported,  // %1 cases
    RestartPlease,
    ImportProgress,  // %1 percent

    // Export.
    ExportExists,
    ExportNone,
    ExportFailed,
    ExportSaved,          // %1 cases, %2 file
    ExportAskOpenFolder,  // %1 cases, %2 file
    ExportProgress,       // %1 percent

    // Compaction.
    CompactTooFew,
    CompactAsk,
    CompactOldFile,
    CompactRename,
    CompactForeignColumn,  // %1 the column
    CompactTextsUnfit,     // %1 the case's id, %2 its name as the record keeps it
    Compacted,             // %1 cases
    CompactProgress,       // %1 percent

    // Backup.
    BackupExists,
    BackedUp,  // %1 folder
    BackupCopyDatabase,
    BackupCommentFolder,
    BackupNoComments,
    BackupCommentsMissed,  // %1 files
    BackupProgress,        // %1 percent
    AutoBackupFolder,
    AutoBackupNotDue,
    AutoBackupOff,

    // Restore and delete all.
    RestoreNoDatabase,  // the chosen folder lacks Quadrelle.db
    RestoreNoCommentFolder,
    RestoreSourceNoComments,
    RestoreIncomplete,     // 这个备份不完整（没有save.txt），无法还原！
    RestoreAskIncomplete,  // the window's question before an incomplete backup
    RestoreCopyComments,
    RestoreBackupDamaged,
    RestoreWrongType,
    RestoreUnfinished,
    RestoreProgress,     // %1 percent
    SafetyCopyProgress,  // the step after the copy: the present data saved first
    Restored,
    SafetyCopyAt,      // %1 folder
    SafetyCopyFailed,  // %1 the reason
    DeletedAll,

    // The legacy case file.
    LegacyConverted,   // %1 cases
    LegacyUnreadable,  // the file is kept for the next start

    // Outcomes and their statistics.
    OutcomeSet,      // %1 case id, %2 outcome
    OutcomeCleared,  // %1 case id
    OutcomeNoteTooLong,
    OutcomeBadDate,
    OutcomeOrphans,     // %1 rows
    OutcomeInvalid,     // %1 rows
    StatsProgress,      // %1 percent
    StatsUncast,        // %1 cases
    MergeSkipped,       // %1 cases
    ConflictCopyFound,  // %1 file
    ConflictCopyMoved,  // %1 file
    MergeOutcomes,      // %1 cases
    MergeComments,      // %1 cases

    kCount
};

// The text as it stands in the table.
const char* StoreText(TStoreText t);
// The text with "%1", "%2" … replaced by the arguments in order.
std::string FillText(TStoreText t, std::initializer_list<std::string_view> args);

}  // namespace qd
