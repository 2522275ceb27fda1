// SPDX-License-Identifier: GPL-3.0-or-later
// The case store: the only code that talks to SQLite. One instance holds one
// case database file and one connection to it; an instance is used by one
// thread at a time (the background loading opens an instance of its own).
//
// This class is the database alone: opening, batches, rows, categories,
// ids and integrity. What the user asks for (save, delete, move, search,
// import, export, compaction, backup, restore, delete all, the legacy
// conversion) are the commands over it (store/commands.h), each owning its
// checks, its messages and its result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/request.h"
#include "store/command_result.h"
#include "store/comment_folder.h"
#include "store/criteria.h"
#include "store/export.h"
#include "store/folder_lock.h"
#include "store/open_store.h"
#include "store/store_texts.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qd {

// What OpenDatabase answers.
enum class TOpenResult {
    Opened,   // the database is open
    Failed,   // LastError() says why
    Damaged,  // open for reading only: the file is damaged (LastError() says so)
};

// What OpenExisting finds in a file.
enum class TDatabaseCheck {
    Usable,           // a case database of this format, readable throughout
    Unopenable,       // missing, or no SQLite database (LastError() says why)
    NotCaseDatabase,  // lacks the tables or the type tag "QuadrelleData"
    Damaged,          // SQLite's quick check found damage
};

// How far OpenExisting trusts a file: a file of another program (an
// import, a backup to restore) has its triggers and views switched off.
enum class TFileOrigin { Own, Foreign };

// Texts by their older names, which the store's and qdl's tests take (store_texts
// has them all; the window names them by TStoreText).
extern const char* const kLoadingBusyText;
extern const char* const kDamagedText;
extern const char* const kIncompleteBackupText;
extern const char* const kCommentWriteText;

class MRecordBase {
public:
    MRecordBase();
    ~MRecordBase();  // ends an open batch (committing it)
    MRecordBase(const MRecordBase&) = delete;
    MRecordBase& operator=(const MRecordBase&) = delete;

    // ---- Opening -------------------------------------------------------

    // Opens or creates the database at `path` (UTF-8). `appFolder` is the
    // application folder holding dat/ and Quadrelle_f/ (a trailing "/" is
    // added when missing). Damaged when SQLite finds the file damaged on
    // the way (the store then reads but refuses every write). The start-up
    // work (finishing killed work, repairing ids, the legacy conversion) is
    // command::OpenCaseStore's.
    TOpenResult OpenDatabase(const std::string& path, const std::string& appFolder);
    // Opens an existing database for reading only: nothing is created or
    // changed. Usable means a case database of this format (both tables, the
    // type tag, a readable primaryId), and with `quickCheck` also undamaged.
    TDatabaseCheck OpenExisting(const std::string& path, const std::string& appFolder, bool quickCheck,
                                TFileOrigin origin = TFileOrigin::Own);
    // Closes the connection (a batch must not be open): the file may then
    // be copied, replaced or removed.
    void CloseFile();
    // Closes and names the files without opening them (the start-up first
    // finishes what a killed restore left there).
    void Locate(const std::string& path, const std::string& appFolder);

    bool TableExists(const std::string& table);
    bool CreateCaseTable();
    bool CreateExtraTable();
    bool IsDatabaseType(const std::string& tag);

    // ---- Ids -----------------------------------------------------------

    // Reads primaryId from the file; -1 on failure. Does not change GetLastId().
    int ReadLastId();
    int GetLastId() const { return lastId_; }
    // The highest id of any row (0 without rows), or -1 when it cannot be
    // read; ids beyond the 32-bit range answer INT32_MAX.
    long long HighestId();
    // Sets primaryId (and the last id) to `id`; false with the reason kept.
    bool WriteLastId(int id);
    // Rows of case_data, or -1.
    int CountCases();
    // Columns of case_data that are none of the store's (another program's
    // table): a copy into a new file leaves their values behind. Their
    // number, the first in `first`; -1 on a read error.
    int ForeignColumns(std::string& first);

    // ---- Integrity -----------------------------------------------------

    // SQLite's quick check of every table and index (its cost grows with the
    // file: run it off the GUI thread for large stores). False when the file
    // is damaged, and the store then refuses every write with kDamagedText,
    // or when it cannot be read; LastError() says which.
    bool CheckIntegrity();
    bool IsDamaged() const { return damaged_; }
    // What the last failure was, for the commands' error codes: Damaged,
    // Database (another SQLite failure), or None.
    TCommandError LastErrorKind() const { return lastErrorKind_; }

    // ---- Rows ----------------------------------------------------------

    // The record's id is overwritten with the new id. Answers it, or -1.
    // AddCase stores the row and the new last id together or not at all;
    // AddCaseInBatch leaves primaryId to the batch's end (EndBatch). Refused
    // when the last id is INT32_MAX (the ids are used up).
    int AddCase(TRecordData& r);
    int AddCaseInBatch(TRecordData& r);
    // Inserts the row with the record's own id (a restore keeps the ids);
    // the last id grows to it when lower.
    bool InsertCaseInBatch(const TRecordData& r);
    // All columns but id from the record; an id without a row is no failure.
    bool UpdateCase(int id, const TRecordData& r);
    bool UpdateCaseInBatch(int id, const TRecordData& r);
    bool DeleteCase(int id);
    bool DeleteCaseInBatch(int id);
    // False also when no case has that id (the last error is then untouched).
    bool ReadCase(int id, TRecordData& r);
    bool ReadCaseInBatch(int id, TRecordData& r);
    // 1 read, 0 no such case, -1 a read error (in LastError()).
    // `nameGiven` tells that the stored comment file name was unusable and
    // `r` got a provisional one (no file of it exists; not stored).
    int ReadCaseChecked(int id, TRecordData& r, bool* nameGiven = nullptr);
    // Sets the category of one row only.
    bool SetCaseCategoryInBatch(int id, const std::string& category);
    // How many rows name the comment file `base` (letter case ignored as
    // FoldName ignores it), or -1.
    int CountCommentUsers(const std::string& base);
    // Hands every stored comment file name that begins with `prefix` (ASCII
    // letter case ignored; "" for all) to `each`; false on a read error.
    bool ReadCommentNames(const std::string& prefix, const std::function<void(std::string_view)>& each);

    // A batch keeps the connection open and runs in one transaction that
    // EndBatch commits. Batches nest; the outermost EndBatch commits, after
    // writing primaryId once for all the cases the batch added.
    // BeginBatch answers false when the database cannot be opened; EndBatch
    // answers false when primaryId could not be written ("无法更新主键id！"),
    // the commit failed or SQLite rolled the transaction back itself (the
    // batch's changes are then gone).
    bool BeginBatch();
    bool EndBatch();
    // Ends every open batch by rolling its transaction back.
    void AbortBatch();
    bool InBatch() const { return batchDepth_ > 0; }
    // Inside a batch: a page cache large enough that a copy of the whole
    // store in one transaction never spills pages to the file before its
    // commit. Only the batch's connection: the next one has the default.
    void UseLargeCache();

    // ---- Categories ----------------------------------------------------

    bool GetCategories(std::vector<std::string>& list);
    bool SetCategories(const std::vector<std::string>& list);

    // ---- Files ---------------------------------------------------------

    static bool CleanText(std::string& text, size_t maxChars);
    // Full path of a comment file for the record: a name no row holds and no
    // file of the comment folder has, letter case ignored; `base` receives
    // it without folder and extension.
    std::string MakeCommentFileName(const TRecordData& r, std::string& base);
    // appFolder/Quadrelle_f/ and appFolder/Quadrelle_f/<base>.rtf; the path
    // is empty when `base` is no safe comment file name (comment_folder.h).
    std::string CommentFolder() const;
    std::string CommentFilePath(const std::string& base) const;
    CCommentFolder Comments() const { return CCommentFolder(appFolder_); }
    // Writes a comment file from the comment text for every case whose file
    // is missing or empty; a case whose stored name was no safe file name,
    // or was blank, gets a name of its own stored. False when a file could
    // not be written.
    bool RebuildCommentFiles();

    // A consistent copy of the database into the new file `file`, made
    // through SQLite (a -wal file's content is in it) inside a read
    // transaction, so a writer beside it cannot tear it.
    bool CopyDatabaseTo(const std::string& file);

    // ---- The folder lock -----------------------------------------------

    // The lock the caller holds on this store's case folder; the commands
    // check and, when they need more, raise its mode. Not owned; nullptr
    // detaches.
    void UseFolderLock(CCaseFolderLock* lock) { lock_ = lock, checkedLock_ = lock; }
    void UseFolderLock(std::nullptr_t) { lock_ = nullptr, checkedLock_ = nullptr; }
    // A lock the commands only check, never raise or refresh: a caller that
    // raises it itself around the command.
    void UseFolderLock(const CCaseFolderLock* lock) { lock_ = nullptr, checkedLock_ = lock; }
    CCaseFolderLock* FolderLock() const { return lock_; }
    const CCaseFolderLock* CheckedLock() const { return checkedLock_; }

    const std::string& LastError() const { return lastError_; }
    void SetError(const std::string& text, TCommandError kind = TCommandError::None) {
        lastError_ = text;
        lastErrorKind_ = kind;
    }
    const std::string& DatabasePath() const { return path_; }
    const std::string& AppFolder() const { return appFolder_; }

private:
    friend class CCaseReader;    // store/case_rows.cpp reads through the connection
    friend class CCaseRow;       // and names comment files as ReadCase does
    friend class CSqlCopy;       // store/sql_copy.cpp copies inside SQLite
    friend class COutcomeTable;  // store/outcome.cpp: the outcomes of the cases
    friend class COutcomeCarry;
    friend class CCategoryRows;   // store/category_commands.cpp: the categories of the rows
    friend class CCaseMigration;  // store/case_migration.cpp: the format number

    // How the outermost batch ended.
    enum class TBatchEnd { kCommitted, kIdNotRecorded, kNotCommitted };
    TBatchEnd FinishBatch();
    bool RecordLastId();

    bool Open();
    void Close();
    // A single operation uses the batch connection when there is one, else
    // opens its own; Release closes only a connection Acquire opened.
    bool Acquire(bool& own);
    void Release(bool own);
    sqlite3_stmt* Prepare(const char* sql);
    bool Exec(const char* sql);
    // Keeps SQLite's failure as a Chinese text; damage marks the store.
    void SetSqliteError();
    bool BatchLost() const;

    // Fills `r` from the current row of a "select *"; true when the stored
    // comment file name was no safe name and `r` got a new one.
    bool ReadCurrentRow(sqlite3_stmt* st, TRecordData& r) const;
    // A stored comment file name that is blank or would lead out of the
    // comment folder is never used: the record gets a name no file has yet
    // (the commands that store it make it unique among the rows too). True
    // when `r` got one.
    bool GiveSafeCommentName(TRecordData& r) const;
    // 1 undamaged, 0 damaged, -1 the check could not run.
    int QuickCheck();
    bool WriteAllowed();
    int AddCaseOn(TRecordData& r);
    // Inserts the record under its own id.
    bool InsertRow(const TRecordData& r);
    bool UpdateCaseOn(int id, const TRecordData& r);
    bool DeleteCaseOn(int id);
    int ReadCaseOn(int id, TRecordData& r, bool* nameGiven);

    std::string appFolder_;
    std::string path_;
    int lastId_ = 0;
    sqlite3* db_ = nullptr;
    int batchDepth_ = 0;
    bool inTransaction_ = false;  // the outermost batch's "begin" succeeded
    bool idPending_ = false;      // the batch added cases; primaryId is behind
    int batchStartId_ = 0;        // the last id when the outermost batch began
    bool readOnly_ = false;       // opened by OpenExisting
    bool foreign_ = false;        // triggers and views off (TFileOrigin::Foreign)
    bool damaged_ = false;        // SQLite found damage
    CCaseFolderLock* lock_ = nullptr;
    const CCaseFolderLock* checkedLock_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;  // by SQL text
    std::string lastError_;
    TCommandError lastErrorKind_ = TCommandError::None;
};

}  // namespace qd
