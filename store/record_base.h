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

#include "store/command_result.h"
#include "store/comment_folder.h"
#include "store/criteria.h"
#include "store/export.h"
#include "store/folder_lock.h"
#include "store/open_store.h"
#include "store/record_data.h"
#include "store/store_texts.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qd {

// The store's functions answer TStoreResult (store_result.h), or the value
// they compute with it: a failure carries its code (Database, Damaged,
// IdsExhausted, CaseGone...) and the user's text as SQLite's failure or
// the step made it.

// How far OpenExisting trusts a file: a file of another program (an
// import, a backup to restore) has its triggers and views switched off.
enum class TFileOrigin { Own, Foreign };

class MRecordBase {
public:
    MRecordBase();
    ~MRecordBase();  // ends an open batch (committing it)
    MRecordBase(const MRecordBase&) = delete;
    MRecordBase& operator=(const MRecordBase&) = delete;

    // ---- Opening -------------------------------------------------------

    // Opens or creates the database at `path` (UTF-8). `appFolder` is the
    // application folder holding dat/ and Quadrelle_f/ (a trailing "/" is
    // added when missing). Failed with Damaged when SQLite finds the file
    // damaged on the way: the store is then open, reads, and refuses every
    // write. The start-up work (finishing killed work, repairing ids, the
    // legacy conversion) is command::OpenCaseStore's.
    TStoreResult OpenDatabase(const std::string& path, const std::string& appFolder);
    // Opens an existing database for reading only: nothing is created or
    // changed. Done when it is a case database of this format (both tables,
    // the type tag, a readable primaryId), and with `quickCheck` also
    // undamaged. Refused with NotCaseDatabase when it lacks the tables or
    // the type tag "QuadrelleData"; Failed with Damaged when SQLite found
    // damage; Failed with Database when it is missing or no SQLite database.
    TStoreResult OpenExisting(const std::string& path, const std::string& appFolder, bool quickCheck,
                              TFileOrigin origin = TFileOrigin::Own);
    // Closes the connection (a batch must not be open): the file may then
    // be copied, replaced or removed.
    void CloseFile();
    // Closes and names the files without opening them (the start-up first
    // finishes what a killed restore left there).
    void Locate(const std::string& path, const std::string& appFolder);

    TStoreValue<bool> TableExists(const std::string& table);
    TStoreValue<bool> IsDatabaseType(const std::string& tag);

    // ---- Ids -----------------------------------------------------------

    // Reads primaryId from the file. Does not change GetLastId().
    TStoreValue<int> ReadLastId();
    int GetLastId() const { return lastId_; }
    // The highest id of any row (0 without rows); ids beyond the 32-bit
    // range answer INT32_MAX.
    TStoreValue<long long> HighestId();
    // Sets primaryId (and the last id) to `id`.
    TStoreResult WriteLastId(int id);
    // Rows of case_data.
    TStoreValue<int> CountCases();
    // Columns of case_data that are none of the store's (another program's
    // table): a copy into a new file leaves their values behind.
    struct TForeignColumns {
        int count = 0;
        std::string first;  // the first of them
    };
    TStoreValue<TForeignColumns> ForeignColumns();

    // ---- Integrity -----------------------------------------------------

    // SQLite's quick check of every table and index (its cost grows with the
    // file: run it off the GUI thread for large stores). Failed with Damaged
    // when the file is damaged, and the store then refuses every write;
    // Failed with Database when the check could not run.
    TStoreResult CheckIntegrity();
    bool IsDamaged() const { return damaged_; }

    // ---- Rows ----------------------------------------------------------

    // The record's id is overwritten with the new id, which is also the
    // answer. AddCase stores the row and the new last id together or not at
    // all; AddCaseInBatch leaves primaryId to the batch's end (EndBatch).
    // Failed with IdsExhausted when the last id is INT32_MAX.
    TStoreValue<int> AddCase(TRecordData& r);
    TStoreValue<int> AddCaseInBatch(TRecordData& r);
    // Inserts the row with the record's own id (a restore keeps the ids);
    // the last id grows to it when lower.
    TStoreResult InsertCaseInBatch(const TRecordData& r);
    // All columns but id from the record; an id without a row is no failure.
    TStoreResult UpdateCase(int id, const TRecordData& r);
    TStoreResult UpdateCaseInBatch(int id, const TRecordData& r);
    TStoreResult DeleteCase(int id);
    TStoreResult DeleteCaseInBatch(int id);
    // Refused with CaseGone when no case has that id.
    TStoreValue<TRecordData> ReadCase(int id);
    TStoreValue<TRecordData> ReadCaseInBatch(int id);
    // ReadCase with `nameGiven`: the stored comment file name was unusable
    // and the record got a provisional one (no file of it exists; not
    // stored).
    struct TCaseRead {
        TRecordData record{};
        bool nameGiven = false;
    };
    TStoreValue<TCaseRead> ReadCaseChecked(int id);
    // Sets the category of one row only.
    TStoreResult SetCaseCategoryInBatch(int id, const std::string& category);
    // How many rows name the comment file `base` (letter case ignored as
    // FoldName ignores it).
    TStoreValue<int> CountCommentUsers(const std::string& base);
    // Hands every stored comment file name that begins with `prefix` (ASCII
    // letter case ignored; "" for all) to `each`.
    TStoreResult ReadCommentNames(const std::string& prefix,
                                  const std::function<void(std::string_view)>& each);

    // A batch keeps the connection open and runs in one transaction that
    // EndBatch commits. Batches nest; the outermost EndBatch commits, after
    // writing primaryId once for all the cases the batch added.
    // BeginBatch fails when the database cannot be opened; EndBatch fails
    // when primaryId could not be written ("无法更新主键id！"), the commit
    // failed or SQLite rolled the transaction back itself (the batch's
    // changes are then gone).
    TStoreResult BeginBatch();
    TStoreResult EndBatch();
    // Ends every open batch by rolling its transaction back.
    void AbortBatch();
    bool InBatch() const { return batchDepth_ > 0; }
    // Inside a batch: a page cache large enough that a copy of the whole
    // store in one transaction never spills pages to the file before its
    // commit. Only the batch's connection: the next one has the default.
    void UseLargeCache();

    // ---- Categories ----------------------------------------------------

    TStoreValue<std::vector<std::string>> GetCategories();
    TStoreResult SetCategories(const std::vector<std::string>& list);

    // ---- Files ---------------------------------------------------------

    // The comment folder of the application folder (comment file names:
    // store/comment_names.h).
    CCommentFolder Comments() const { return CCommentFolder(appFolder_); }
    // Writes a comment file from the comment text for every case whose file
    // is missing or empty; a case whose stored name was no safe file name,
    // or was blank, gets a name of its own stored. Failed with CommentFile
    // when a file could not be written.
    TStoreResult RebuildCommentFiles();

    // A consistent copy of the database into the new file `file`, made
    // through SQLite (a -wal file's content is in it) inside a read
    // transaction, so a writer beside it cannot tear it.
    TStoreResult CopyDatabaseTo(const std::string& file);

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

    bool CreateCaseTable();
    bool CreateExtraTable();
    bool Open();
    void Close();
    // A single operation uses the batch connection when there is one, else
    // opens its own; Release closes only a connection Acquire opened.
    bool Acquire(bool& own);
    void Release(bool own);
    sqlite3_stmt* Prepare(const char* sql);
    bool Exec(const char* sql);

    // The failure of the step under way, kept until the public function
    // answers it (Failure()). SetSqliteError keeps SQLite's failure as a
    // Chinese text; damage marks the store.
    void SetError(std::string text, TCommandError kind);
    void SetSqliteError();
    TStoreResult Failure() const;
    template <class T>
    TStoreValue<T> FailedValue() const {
        TStoreValue<T> v;
        v.result = Failure();
        return v;
    }
    bool BatchLost() const;

    // Fills `r` from the current row of a "select *"; true when the stored
    // comment file name was no safe name and `r` got a new one.
    bool ReadCurrentRow(sqlite3_stmt* st, TRecordData& r) const;
    bool WriteAllowed();
    bool AddCaseOn(TRecordData& r);
    // Inserts the record under its own id.
    bool InsertRow(const TRecordData& r);
    bool UpdateCaseOn(int id, const TRecordData& r);
    bool DeleteCaseOn(int id);
    // Refused with CaseGone when no row has the id.
    TStoreValue<TCaseRead> ReadCaseOn(int id);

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
    TStoreResult failure_;
};

}  // namespace qd
