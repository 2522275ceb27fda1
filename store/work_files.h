// SPDX-License-Identifier: GPL-3.0-or-later
// The files beside the database while an import, restore or compaction
// runs, and finishing or undoing one that was killed half-way.
//
// <database>.pending holds the kind of the work under way. A restore
// stages everything first: its rebuilt database as <database>.restore~ and
// each comment file as Quadrelle_f/<name>.restore~. Only when all is
// staged and checked does it write <database>.restore (in one rename: the
// commit point), listing "+name" for each comment file to put in place and
// "-name" for each to remove. Rolling forward acts on that list alone; a
// start-up that finds the list does the same, so a killed restore ends with
// exactly the old or exactly the new data.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_result.h"

namespace qd {

class MRecordBase;

// Suffix of a comment file an import has written but not yet put in place.
constexpr const char* kImportedSuffix = ".import~";
// The copy of a database a restore (the backup's, with its -wal) or an
// import of the store into itself reads.
constexpr const char* kRestoreSourceSuffix = ".source~";

// Puts the database file `from` in the place of `to` in one rename and
// flushes the folder. A rollback journal left beside `to` belongs to the
// file being replaced and would damage the new one if played back into it,
// so it goes first. Failed with Files when a journal cannot be removed or
// the rename fails.
TStoreResult ReplaceDatabaseFile(const std::string& from, const std::string& to);
// Removes a database file with its journal files; Done when all are gone,
// else Failed with Files.
TStoreResult RemoveDatabaseFiles(const std::string& path);

std::string WorkFileOf(const MRecordBase& store, const char* suffix);

// Writes the marker; Failed with Files when it cannot.
TStoreResult MarkWorkPending(MRecordBase& store, const char* kind);
void EndWorkPending(const MRecordBase& store);

// Removes every staged file of the three kinds of work.
void RemoveStagedFiles(const MRecordBase& store);

// Writes a restore's commit list line by line beside the database (a list
// of a million names is never held whole) and puts it in place in one
// rename: the commit point. A list not committed is removed.
class CRestoreListWriter {
public:
    explicit CRestoreListWriter(const MRecordBase& store);
    ~CRestoreListWriter();
    CRestoreListWriter(const CRestoreListWriter&) = delete;
    CRestoreListWriter& operator=(const CRestoreListWriter&) = delete;

    // A comment file (with ".rtf") staged under <name>.restore~. A line
    // that cannot be written fails with Files, and so does every later one
    // and the commit.
    TStoreResult Install(std::string_view name) { return Line('+', name); }
    // A comment file to remove.
    TStoreResult Remove(std::string_view name) { return Line('-', name); }
    // Flushes the list and gives it its name; Failed with Files when any
    // line or the commit failed.
    TStoreResult Commit();

private:
    TStoreResult Line(char kind, std::string_view name);
    std::string path_, part_;
    std::FILE* file_ = nullptr;
    bool ok_ = true;
};

// Finishes a committed restore; Done also when there was none. The store
// must be closed. Failed with Files (RestoreUnfinished) when a file could
// not be put in place or removed.
TStoreResult RollRestoreForward(MRecordBase& store);

// Removes what a killed import or compaction left and rebuilds the comment
// files a killed import committed without (the start-up opening).
void CleanUpInterruptedWork(MRecordBase& store);

}  // namespace qd
