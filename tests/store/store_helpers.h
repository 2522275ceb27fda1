// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the store tests: a temporary application folder and
// records to store.
#pragma once

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/os.h"
#include "base/rtf.h"
#include "base/safe_file.h"
#include "engine/request.h"
#include "store/commands.h"
#include "store/comment_names.h"
#include "store/open_store.h"
#include "store/record_base.h"
#include "store/record_data.h"
#include "store/store_records.h"
#include "tests/store_reads.h"

namespace qd::test {

// A step that must be done, its text shown when it is not.
inline testing::AssertionResult Succeeded(const TStoreResult& r) {
    if (r.Done()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "error " << static_cast<int>(r.error) << ": " << r.text;
}

// The text the helpers below kept for each store: the text of the last
// command that did not succeed, or a start-up's report.
inline std::map<const MRecordBase*, std::string>& KeptTexts() {
    static std::map<const MRecordBase*, std::string> texts;
    return texts;
}
inline const std::string& LastText(const MRecordBase& s) { return KeptTexts()[&s]; }
inline void KeepText(const MRecordBase& s, std::string text) { KeptTexts()[&s] = std::move(text); }
inline const std::string& LastText(const TCaseStore& s) { return LastText(Records(s)); }
inline void KeepText(const TCaseStore& s, std::string text) { KeepText(Records(s), std::move(text)); }

// An application folder with dat/ and Quadrelle_f/, removed afterwards.
class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        KeptTexts().clear();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        home_ = std::filesystem::temp_directory_path() / ("qd_store_" + std::to_string(os::ProcessId()) +
                                                          "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_ / "dat");
        std::filesystem::create_directories(home_ / "Quadrelle_f");
    }
    void TearDown() override { std::filesystem::remove_all(home_); }

    // UTF-8, '/' between the names on every system, as the store answers.
    std::string Home() const { return os::U8String(home_) + "/"; }
    std::string DbPath() const { return Home() + "dat/Quadrelle.db"; }
    std::string Comments() const { return Home() + "Quadrelle_f/"; }

    // Opens the default database of the folder, failing the test otherwise;
    // with `legacy` as the start-up does (OpenAtStartup).
    void OpenStore(TCaseStore& s, bool legacy = false);

    std::filesystem::path home_;
};

// The commands with the answers these tests were written against (a
// success or a count, 0 on failure, the command's text kept as LastText),
// so that each test keeps asking what it asked.
using TTextProgress = std::function<void(const std::string&)>;

inline TCommandOptions Options(bool busy, const TTextProgress& progress = {}) {
    TCommandOptions o;
    o.busy = busy;
    if (progress) o.progress = [progress](int, const std::string& text) { progress(text); };
    return o;
}

inline bool Kept(TCaseStore& s, const TCommandResult& r) {
    if (!r.Done()) KeepText(s, r.text);
    return r.Done();
}

// What the start-up opening answered.
enum class TStartup { Opened, Failed, Reported, Damaged };

// The start-up opening of <home>dat/Quadrelle.db: Reported with the report
// (a legacy conversion's, a repaired id's) as the last error when there was
// one to read.
inline TStartup OpenAtStartup(TCaseStore& s, const std::string& path, const std::string& home) {
    if (path != CaseDatabaseOf(home)) {
        ADD_FAILURE() << "the start-up opens only the folder's own database";
        return TStartup::Failed;
    }
    const TCommandResult r = command::OpenCaseStore(s, home, TOpenPurpose::Startup);
    if (r.error == TCommandError::Damaged) return TStartup::Damaged;
    if (!Kept(s, r)) return TStartup::Failed;
    if (r.text.empty()) return TStartup::Opened;
    KeepText(s, r.text);
    return TStartup::Reported;
}

inline bool BackupTo(TCaseStore& s, const std::string& folder, bool busy) {
    return Kept(s, command::BackupIntoFolder(s, folder, std::time(nullptr), Options(busy)));
}

inline bool RestoreFrom(TCaseStore& s, const std::string& folder, bool busy, bool allowIncomplete = false) {
    return Kept(s, command::RestoreFromBackup(s, folder, allowIncomplete, std::time(nullptr), Options(busy)));
}

inline bool DeleteAllData(TCaseStore& s, bool busy) {
    return Kept(s, command::DeleteAllCases(s, std::time(nullptr), Options(busy)));
}

inline int ImportDatabase(TCaseStore& s, const std::string& path, const TTextProgress& progress, bool busy) {
    const TCommandResult r = command::ImportDatabase(s, path, Options(busy, progress));
    return Kept(s, r) ? r.count : 0;
}

// A copy of the store's database at `path` whose every comment reads
// otherwise: an import adds each of its cases again (an import passes over
// the cases it holds), where neither side knows a last change.
inline bool OtherVersionOf(TCaseStore& s, const std::string& path, const std::string& mark = "。") {
    std::filesystem::remove(os::U8Path(path));
    if (!Records(s).CopyDatabaseTo(path).Done()) return false;
    sqlite3* h = nullptr;
    const std::string sql = "update case_data set remarkText=coalesce(remarkText, '')||'" + mark +
                            "'; drop table if exists case_outcome;";
    const bool ok = sqlite3_open(path.c_str(), &h) == SQLITE_OK &&
                    sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

inline int ExportDatabase(TCaseStore& s, const std::string& path, const std::vector<std::string>& categories,
                          bool allCategories, const TTextProgress& progress, bool busy) {
    const TCommandResult r =
        command::ExportDatabase(s, path, categories, allCategories, Options(busy, progress));
    return Kept(s, r) ? r.count : 0;
}

inline int CompactDatabase(TCaseStore& s, const TTextProgress& progress, bool busy) {
    const TCommandResult r = command::CompactDatabase(s, Options(busy, progress));
    return Kept(s, r) ? r.count : 0;
}

inline void StoreTest::OpenStore(TCaseStore& s, bool legacy) {
    const bool failed = legacy ? OpenAtStartup(s, DbPath(), Home()) == TStartup::Failed
                               : Records(s).OpenDatabase(DbPath(), Home()).status == TCommandStatus::Failed;
    ASSERT_FALSE(failed) << LastText(s);
}

inline TRecordData Record(const std::string& name, int year = 2006, int month = 3, int day = 7, int hour = 9,
                          int minute = 5) {
    TRecordData r = MakeRecordData();
    r.request.filled = 1;
    WriteGbkField(r.request.name, name);
    r.request.year = static_cast<int16_t>(year);
    r.request.month = static_cast<int16_t>(month);
    r.request.day = static_cast<int16_t>(day);
    r.request.hour = static_cast<int16_t>(hour);
    r.request.minute = static_cast<int16_t>(minute);
    r.request.longitude = 116.4f;
    r.request.latitude = 39.9f;
    WriteGbkField(r.request.place, "北京北京");
    WriteGbkField(r.request.question, "问财运");
    r.category = "求财";
    r.comment = "好";
    r.commentFile = name + "_200603070905";
    return r;
}

// The "*.rtf" files of a folder, sorted.
inline std::vector<std::string> ListRtfFiles(const std::string& folder) {
    return ListFilesEndingIn(folder, ".rtf");
}

// The plain text of an RTF comment file; false when it cannot be read.
inline bool ReadCommentText(const std::string& path, std::string& plainText) {
    std::string data;
    if (!ReadWholeFile(path, data)) return false;
    plainText = RtfToPlainText(data);
    return true;
}

inline void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream(os::U8Path(path), std::ios::binary) << data;
}

// Runs one statement with plain sqlite3 calls.
inline void RawExec(const std::string& db, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "") << " in " << sql;
    sqlite3_free(err);
    sqlite3_close(h);
}

// The rows of a query with plain sqlite3 calls, each its columns' texts
// joined by '|'.
inline std::vector<std::string> RawRows(const std::string& db, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* t = sqlite3_column_text(st, i);
            row += (i > 0 ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows;
}

// A trigger that makes SQLite roll back the whole transaction when a case
// named 炸 is inserted, as a full disk or an I/O error does.
inline void AddRollbackTrigger(const std::string& db) {
    RawExec(db,
            "create trigger boom before insert on case_data when new.name='炸' "
            "begin select raise(rollback, 'boom'); end;");
}

// Cases 1..n with categories cycling through `cats`, comment files c0.rtf,
// c1.rtf, … holding 评语0, 评语1, …
inline void FillStore(TCaseStore& s, int n, const std::vector<std::string>& cats) {
    ASSERT_TRUE(Records(s).BeginBatch().Done());
    for (int i = 0; i < n; ++i) {
        TRecordData r = Record("名" + std::to_string(i));
        r.category = cats[i % cats.size()];
        r.commentFile = "c" + std::to_string(i);
        r.comment = "评语" + std::to_string(i);
        ASSERT_GT(Records(s).AddCaseInBatch(r).value, 0);
    }
    ASSERT_TRUE(Records(s).EndBatch().Done());
    ASSERT_TRUE(Records(s).RebuildCommentFiles().Done());
}

// Every file under a folder with its content, to see that nothing changed.
// Lock files are no data: Windows locks a case folder through files in
// dat/ (POSIX locks the folders themselves).
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file() || e.path().extension() == ".lock") continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[os::U8String(std::filesystem::relative(e.path(), folder))] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}
inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
    return Snapshot(os::U8Path(folder));
}

// Overwrites `count` pages of an SQLite file from page `first` (counted
// from 0) with a pattern, as a failing disk would.
inline void DamagePages(const std::string& db, int first, int count, int pageSize = 4096) {
    std::fstream f(os::U8Path(db), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(first) * pageSize);
    const std::string junk(static_cast<size_t>(count) * pageSize, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

}  // namespace qd::test
