// SPDX-License-Identifier: GPL-3.0-or-later
// The case store at 100 000 cases, each operation beside the raw SQLite
// statements doing the same reading or writing, run in turn in the same
// iterations. The raw way opens its connections as the store does (no
// mutex per call) and uses one prepared statement per pass in one
// transaction. Counters: raw_ms and raw_cpu_ms the raw way's wall and CPU
// time per iteration, ratio and cpu_ratio the store's wall and CPU time
// over the raw way's (CPU time is the figure to trust on a loaded machine;
// wall time includes waiting for the disk); count the hits of a search.
//
// The bulk paths (Folder*) run on a realistic case folder, made once into
// the build folder's bench-cache/ and reused: QD_BENCH_CASES cases (100 000
// unless set) with a comment file of 1–3 KB RTF each. Their raw ways are
// the plain tools doing the same work: sqlite3 insert-select and cp -r for
// an import, cp -r and one sync for a restore, cp -al for an automatic
// backup (cp -r and a sync for one the user chose), an insert-select (and
// VACUUM INTO, vacuum_ms) for export and compaction. Their ratios are wall
// time (the tools run as processes); peak_mb is how far the process's
// memory rose above where it stood, during the store's way.
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "base/os.h"
#include "store/commands.h"

#include "base/encoding.h"
#include "base/rtf.h"
#include "base/safe_file.h"
#include "store/case_commands.h"
#include "store/case_format.h"
#include "store/case_rows.h"
#include "store/case_text.h"
#include "store/commands.h"
#include "store/merge.h"
#include "store/outcome.h"
#include "store/outcome_stats.h"
#include "store/store_records.h"
#include "store/store_tables.h"

namespace {

namespace fs = std::filesystem;
constexpr int kCases = 100000;

// ---------------------------------------------------------------- the cases

template <size_t N>
const char* Pick(const char* const (&pool)[N], size_t k) {
    return pool[k % N];
}

// Varied cases about as large as those of the 52 MB database the figures
// were first taken on; about one in 1000 names starts with 欧阳.
qd::TRecordData BenchRecord(int i) {
    static const char* const kSurnames[] = {"张", "李", "王", "赵", "陈", "刘", "杨", "黄", "周", "吴"};
    static const char* const kGiven[] = {"三", "四", "伟", "芳", "娜", "敏",
                                         "静", "强", "磊", "军", "洋", "勇"};
    static const char* const kPlaces[] = {"北京北京", "福建福州", "广东广州",
                                          "上海上海", "四川成都", "浙江杭州"};
    static const char* const kQuestions[] = {"问财运如何，今年能否有所收获",
                                             "问婚姻",
                                             "问病何时能好",
                                             "问求职能否成功",
                                             "问出行平安否",
                                             "问官司胜负"};
    static const char* const kPhrases[] = {"今日课体三上克下，", "吉凶参半，", "宜守不宜攻。", "财爻旺相，",
                                           "官鬼发动，",         "贵人临门，", "事有反复，",   "终得大吉。",
                                           "需防小人口舌，",     "月将加时，", "用神空亡，",   "至秋方应。"};
    uint32_t seed = static_cast<uint32_t>(i) * 2654435761u + 1;
    auto rng = [&seed] {  // a cheap generator: setting up a mersenne twister per case costs more
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    qd::TRecordData r = qd::MakeRecordData();
    r.request.filled = 1;
    const std::string name = i % 1000 == 7 ? std::string("欧阳") + Pick(kGiven, i)
                                           : std::string(Pick(kSurnames, i)) + Pick(kGiven, i / 10);
    qd::WriteGbkField(r.request.name, name);
    r.request.year = static_cast<int16_t>(1950 + i % 70);
    r.request.month = static_cast<int16_t>(1 + i % 12);
    r.request.day = static_cast<int16_t>(1 + i / 12 % 28);
    r.request.hour = static_cast<int16_t>(i % 24);
    r.request.minute = static_cast<int16_t>(i % 60);
    r.request.lunar = i % 5 == 0;
    r.request.province = static_cast<int16_t>(i % 34);
    r.request.longitude = 116.4f;
    r.request.latitude = 39.9f;
    qd::WriteGbkField(r.request.place, Pick(kPlaces, i / 7));
    qd::WriteGbkField(r.request.question, Pick(kQuestions, i / 3));
    r.category = Pick(qd::kDefaultCategories, i);
    const int phrases = 4 + static_cast<int>(rng() % 30);
    r.comment = "评语：第" + std::to_string(i) + "例。";
    for (int k = 0; k < phrases; ++k) r.comment += Pick(kPhrases, rng());
    r.commentFile = name + "_" + std::to_string(i);
    return r;
}

class CSqlite {
public:
    explicit CSqlite(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
    }
    ~CSqlite() { sqlite3_close(db_); }
    CSqlite(const CSqlite&) = delete;
    CSqlite& operator=(const CSqlite&) = delete;
    sqlite3* operator*() const { return db_; }
    void Exec(const char* sql) const { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

constexpr const char* kInsertSql =
    "insert into case_data values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

void BindValues(sqlite3_stmt* st, const qd::TCaseValues& v) {
    for (int k = 0; k < static_cast<int>(qd::kCaseColumnCount); ++k) {
        if (v[k].isInteger)
            sqlite3_bind_int64(st, k + 1, v[k].integer);
        else
            sqlite3_bind_text(st, k + 1, v[k].text.data(), static_cast<int>(v[k].text.size()), SQLITE_STATIC);
    }
}

// Rows 0..count-1 through one prepared insert with SQLITE_STATIC texts, in
// one transaction, primaryId written once.
void InsertRows(const std::string& db, int count, const std::function<const qd::TCaseValues&(int)>& row) {
    CSqlite c(db);
    c.Exec("begin;");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(*c, kInsertSql, -1, &st, nullptr);
    for (int k = 0; k < count; ++k) {
        BindValues(st, row(k));
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    c.Exec(("update case_extra set primaryId=" + std::to_string(count) + ";").c_str());
    c.Exec("commit;");
}

// An empty case database at `path`, made by the store.
void MakeEmptyDatabase(const std::string& path, const std::string& home) {
    fs::remove(path);
    qd::TCaseStore s;
    Records(s).OpenDatabase(path, home);
}

// A folder with dat/Quadrelle.db of `cases` cases (kCases unless told),
// made once per process and size through one prepared insert.
struct BenchHome {
    std::string home;
    std::string db;
    std::vector<qd::TCaseValues> values;
    explicit BenchHome(int cases = kCases) {
        home = (fs::temp_directory_path() /
                ("qd_store_bench_" + std::to_string(getpid()) + "_" + std::to_string(cases)))
                   .string() +
               "/";
        fs::create_directories(home + "dat");
        fs::create_directories(home + "Quadrelle_f");
        db = home + "dat/Quadrelle.db";
        values.reserve(cases);
        for (int i = 0; i < cases; ++i) values.push_back(qd::RecordToValues(BenchRecord(i), i + 1));
        MakeEmptyDatabase(db, home);
        InsertRows(db, cases, [this](int k) -> const qd::TCaseValues& { return values[k]; });
    }
    ~BenchHome() { fs::remove_all(home); }
};

BenchHome& Home() {
    static BenchHome h;
    return h;
}

// The bench home of another size, made when first asked for.
BenchHome& HomeOf(int cases) {
    if (cases == kCases) return Home();
    static std::map<int, std::unique_ptr<BenchHome>> homes;
    std::unique_ptr<BenchHome>& h = homes[cases];
    if (!h) h = std::make_unique<BenchHome>(cases);
    return *h;
}

// ---------------------------------------------------------------- pairing

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

struct TSpan {
    double wall = 0, cpu = 0;
};

TSpan Measure(const std::function<void()>& work) {
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count(), CpuSeconds() - c0};
}

// Each iteration: prepare, the store's way (the timed part), prepare again,
// the raw way (untimed). Interleaving keeps the ratio honest on a machine
// whose load changes.
void Paired(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& store,
            const std::function<void()>& raw) {
    TSpan s, r;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const TSpan one = Measure(store);
        state.PauseTiming();
        prepare();
        const TSpan other = Measure(raw);
        state.ResumeTiming();
        s.wall += one.wall, s.cpu += one.cpu;
        r.wall += other.wall, r.cpu += other.cpu;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = r.wall / n * 1e3;
    state.counters["raw_cpu_ms"] = r.cpu / n * 1e3;
    state.counters["ratio"] = s.wall / r.wall;
    state.counters["cpu_ratio"] = s.cpu / r.cpu;
}

void Nothing() {}

// Steps a select over every row, fetching each column's text or number.
void RawScan(const std::string& db, const char* sql) {
    CSqlite c(db);
    c.Exec("begin;");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(*c, sql, -1, &st, nullptr);
    size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int k = 0; k < n; ++k) {
            if (sqlite3_column_type(st, k) == SQLITE_INTEGER) {
                bytes += static_cast<size_t>(sqlite3_column_int64(st, k));
            } else {
                benchmark::DoNotOptimize(sqlite3_column_text(st, k));
                bytes += static_cast<size_t>(sqlite3_column_bytes(st, k));
            }
        }
    }
    sqlite3_finalize(st);
    c.Exec("commit;");
    benchmark::DoNotOptimize(bytes);
}

// A reading of the bench store beside a raw scan; `read` answers a count,
// which keeps its work from being optimised away.
void ReadBeside(benchmark::State& state, const char* rawSql,
                const std::function<size_t(qd::TCaseStore&)>& read) {
    BenchHome& h = Home();
    qd::TCaseStore s;
    Records(s).OpenDatabase(h.db, h.home);
    size_t count = 0;
    Paired(
        state, Nothing, [&] { count = read(s); }, [&] { RawScan(h.db, rawSql); });
    state.counters["count"] = static_cast<double>(count);
}

// Runs a shell command line of the plain tools.
void Shell(const std::string& line) {
    if (std::system(line.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", line.c_str());
}

// A path for a shell command line.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A line "Vm…:" of the process's status in MB (Linux).
double StatusMb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
    return 0;
}

// Resets the peak to the memory now and answers the memory now.
double ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusMb("VmRSS:");
}
// The growth of the peak memory over `base`.
double PeakGrowthMb(double base) { return StatusMb("VmHWM:") - base; }

// One transaction on one connection: every row of the case database
// `from` inserted into the case database `to` by the plain insert-select a
// user would write. The id is left out: case_data's `id integer primary
// key` makes SQLite number the rows 1, 2 … in the order the select gives
// them, the id order of the source's table.
void RawInsertSelect(const std::string& from, const std::string& to) {
    CSqlite c(to);
    std::string columns;
    for (size_t k = 1; k < qd::kCaseColumnCount; ++k)
        columns += std::string(k > 1 ? ", " : "") + qd::kCaseColumns[k].name;
    c.Exec(("attach database '" + from + "' as src;").c_str());
    c.Exec("begin;");
    c.Exec(
        ("insert into main.case_data(" + columns + ") select " + columns + " from src.case_data;").c_str());
    c.Exec("update case_extra set primaryId=(select max(id) from case_data);");
    c.Exec("commit;");
    c.Exec("detach database src;");
}

// ---------------------------------------------------------------- the realistic folder

struct TFolder {
    int cases = kCases;
    std::string home, db, comments;
    std::string backup;  // a backup of the folder, for the restores
    std::string work;    // this process's scratch folder beside it
};

const TFolder& Realistic() {
    static const TFolder f = [] {
        TFolder f;
        if (const char* n = std::getenv("QD_BENCH_CASES")) f.cases = std::atoi(n);
        const std::string cache = QD_BENCH_CACHE "/store-" + std::to_string(f.cases) + "-v1/";
        f.home = cache + "home/";
        f.db = f.home + "dat/Quadrelle.db";
        f.comments = f.home + "Quadrelle_f/";
        f.backup = cache + "backup/";
        f.work = std::string(QD_BENCH_CACHE) + "/work-" + std::to_string(getpid()) + "/";
        if (!fs::exists(cache + "ready")) {
            fs::remove_all(cache);
            fs::create_directories(f.home + "dat");
            fs::create_directories(f.comments);
            MakeEmptyDatabase(f.db, f.home);
            qd::TCaseValues values;
            InsertRows(f.db, f.cases, [&values](int k) -> const qd::TCaseValues& {
                values = qd::RecordToValues(BenchRecord(k), k + 1);
                return values;
            });
            for (int i = 0; i < f.cases; ++i) {
                const qd::TRecordData r = BenchRecord(i);
                std::ofstream(qd::os::U8Path(f.comments + r.commentFile + ".rtf"), std::ios::binary)
                    << qd::PlainTextToRtf(r.comment);
            }
            qd::TCaseStore s;
            Records(s).OpenDatabase(f.db, f.home);
            qd::command::BackupIntoFolder(s, f.backup, std::time(nullptr), {});
            std::ofstream(cache + "ready") << "v1\n";
        }
        fs::create_directories(f.work);
        return f;
    }();
    return f;
}

// Removes the scratch folder when the process ends.
struct TWorkCleanup {
    ~TWorkCleanup() {
        std::error_code ec;
        fs::remove_all(std::string(QD_BENCH_CACHE) + "/work-" + std::to_string(getpid()), ec);
    }
} workCleanup;

// An empty application folder in the scratch folder.
std::string EmptyHome(const char* name) {
    const std::string home = Realistic().work + name + "/";
    fs::remove_all(home);
    fs::create_directories(home + "dat");
    fs::create_directories(home + "Quadrelle_f");
    MakeEmptyDatabase(home + "dat/Quadrelle.db", home);
    return home;
}

// Pairs a bulk path with its raw way, by wall time; peak_mb for the path.
void Bulk(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& store,
          const std::function<void()>& raw) {
    double peak = 0;
    Paired(
        state, prepare,
        [&] {
            const double base = ResetPeakMemory();
            store();
            peak = std::max(peak, PeakGrowthMb(base));
        },
        raw);
    state.counters["peak_mb"] = peak;
    state.counters["cases"] = Realistic().cases;
}

void BM_FolderImport(benchmark::State& state) {
    const TFolder& f = Realistic();
    std::string home;
    Bulk(
        state, [&] { home = EmptyHome("import"); },
        [&] {
            qd::TCaseStore s;
            Records(s).OpenDatabase(home + "dat/Quadrelle.db", home);
            const qd::TCommandResult r = qd::command::ImportDatabase(s, f.db);
            if (r.count != f.cases) state.SkipWithError(r.text.c_str());
        },
        [&] {
            RawInsertSelect(f.db, home + "dat/Quadrelle.db");
            Shell("cp -r " + Quoted(f.comments) + ". " + Quoted(home + "Quadrelle_f/") + " && sync -f " +
                  Quoted(home));
        });
}
BENCHMARK(BM_FolderImport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FolderRestore(benchmark::State& state) {
    const TFolder& f = Realistic();
    std::string home;
    Bulk(
        state, [&] { home = EmptyHome("restore"); },
        [&] {
            qd::TCaseStore s;
            Records(s).OpenDatabase(home + "dat/Quadrelle.db", home);
            const qd::TCommandResult r =
                qd::command::RestoreFromBackup(s, f.backup, false, std::time(nullptr));
            if (!r.Done()) state.SkipWithError(r.text.c_str());
        },
        [&] {
            Shell("cp -r " + Quoted(f.backup + "Quadrelle.db") + " " + Quoted(home + "dat/") + " && cp -r " +
                  Quoted(f.backup + "Quadrelle_f/") + ". " + Quoted(home + "Quadrelle_f/") + " && sync -f " +
                  Quoted(home));
        });
}
BENCHMARK(BM_FolderRestore)->Unit(benchmark::kMillisecond)->Iterations(2);

// A backup beside the database copied and the comment files copied with
// `cpFlags` ("-al" links them), then one sync. `backup` makes the store's.
void FolderBackup(benchmark::State& state, const char* cpFlags,
                  const std::function<bool(qd::TCaseStore&, const std::string& target)>& backup) {
    const TFolder& f = Realistic();
    const std::string target = f.work + "backup/", raw = f.work + "raw_backup/";
    auto clear = [&] {
        for (const std::string& p : {f.home + "backups", target, raw}) fs::remove_all(p);
    };
    Bulk(
        state, clear,
        [&] {
            qd::TCaseStore s;
            Records(s).OpenDatabase(f.db, f.home);
            if (!backup(s, target)) state.SkipWithError("the backup failed");
        },
        [&] {
            fs::create_directories(raw);
            Shell("cp " + Quoted(f.db) + " " + Quoted(raw) + " && cp " + cpFlags + " " + Quoted(f.comments) +
                  " " + Quoted(raw) + " && sync -f " + Quoted(raw));
        });
    clear();
}

// The automatic backup at a close: comment files linked.
void BM_FolderAutoBackup(benchmark::State& state) {
    FolderBackup(state, "-al", [](qd::TCaseStore& s, const std::string&) {
        return qd::command::AutoBackup(s, 1, std::time(nullptr), {}, true).Done();
    });
}
BENCHMARK(BM_FolderAutoBackup)->Unit(benchmark::kMillisecond)->Iterations(2);

// A backup the user chose: comment files copied.
void BM_FolderBackup(benchmark::State& state) {
    FolderBackup(state, "-r", [](qd::TCaseStore& s, const std::string& target) {
        return qd::command::BackupIntoFolder(s, target, std::time(nullptr), {}).Done();
    });
}
BENCHMARK(BM_FolderBackup)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FolderExport(benchmark::State& state) {
    const TFolder& f = Realistic();
    const std::string out = f.work + "export.db", raw = f.work + "raw_export.db",
                      vacuum = f.work + "vacuum.db";
    Bulk(
        state,
        [&] {
            fs::remove(out);
            fs::remove(raw);
        },
        [&] {
            qd::TCaseStore s;
            Records(s).OpenDatabase(f.db, f.home);
            if (const qd::TCommandResult r = qd::command::ExportDatabase(s, out, {}, true);
                r.count != f.cases)
                state.SkipWithError(r.text.c_str());
        },
        // The new file with the store's tables, as the export makes it.
        [&] {
            MakeEmptyDatabase(raw, f.home);
            RawInsertSelect(f.db, raw);
        });
    // VACUUM INTO, which copies pages and so numbers nothing, once and
    // apart: not the plain tool of the ratio.
    state.counters["vacuum_ms"] = Measure([&] {
                                      CSqlite c(f.db);
                                      c.Exec(("vacuum into '" + vacuum + "';").c_str());
                                  }).wall *
                                  1e3;
    for (const std::string& p : {out, raw, vacuum}) fs::remove(p);
}
BENCHMARK(BM_FolderExport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FolderCompact(benchmark::State& state) {
    const TFolder& f = Realistic();
    const std::string home = EmptyHome("compact");
    const std::string db = home + "dat/Quadrelle.db", raw = home + "dat/raw.db";
    Bulk(
        state,
        [&] {
            fs::copy_file(f.db, db, fs::copy_options::overwrite_existing);
            MakeEmptyDatabase(raw, home);
        },
        [&] {
            qd::TCaseStore s;
            Records(s).OpenDatabase(db, home);
            if (const qd::TCommandResult r = qd::command::CompactDatabase(s); r.count != f.cases)
                state.SkipWithError(r.text.c_str());
        },
        [&] {
            RawInsertSelect(db, raw);
            fs::rename(raw, db);
        });
}
BENCHMARK(BM_FolderCompact)->Unit(benchmark::kMillisecond)->Iterations(3);

// The searches beside a like scan of the same fields.
void FolderSearch(benchmark::State& state, const std::function<size_t(qd::TCaseStore&)>& search,
                  const char* likeSql, const char* piece) {
    const TFolder& f = Realistic();
    qd::TCaseStore s;
    Records(s).OpenDatabase(f.db, f.home);
    size_t count = 0, rawCount = 0;
    Bulk(
        state, Nothing, [&] { count = search(s); },
        [&] {
            CSqlite c(f.db);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(*c, likeSql, -1, &st, nullptr);
            const std::string pattern = std::string("%") + piece + "%";
            sqlite3_bind_text(st, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
            rawCount = 0;
            while (sqlite3_step(st) == SQLITE_ROW) ++rawCount;
            sqlite3_finalize(st);
        });
    state.counters["count"] = static_cast<double>(count);
    state.counters["raw_count"] = static_cast<double>(rawCount);
}

void BM_FolderKeywordSearchBroad(benchmark::State& state) {
    FolderSearch(
        state,
        [](qd::TCaseStore& s) {
            std::vector<int> ids;
            qd::command::FindCasesByKeywords(s, {"吉"}, ids);
            return ids.size();
        },
        "select id from case_data where name like ?1 or event like ?1 or addrName like ?1 or "
        "className like ?1 or remarkText like ?1;",
        "吉");
}
BENCHMARK(BM_FolderKeywordSearchBroad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The conditional search both search benchmarks time: names holding 张,
// cast 1990-2010, whose comment holds 大吉.
qd::TSearchCriteria ZhangWithDaJi() {
    qd::TSearchCriteria c;
    c.province = -1;
    c.nameMode = 1;
    c.name = "张";
    c.yearsGiven = 1;
    c.yearFrom = 1990;
    c.yearTo = 2010;
    c.commentGiven = 1;
    c.comment = "大吉";
    return c;
}

void BM_FolderConditionalSearch(benchmark::State& state) {
    qd::TSearchCriteria c = ZhangWithDaJi();
    FolderSearch(
        state,
        [&](qd::TCaseStore& s) {
            std::vector<int> ids;
            qd::command::FindCases(s, c, ids);
            return ids.size();
        },
        "select id from case_data where name like '%张%' and dateY between 1990 and 2010 and "
        "remarkText like ?1;",
        "大吉");
}
BENCHMARK(BM_FolderConditionalSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- searches

constexpr const char* kKeywordScan =
    "select id, name, event, addrName, className, dateY, dateNum, remarkText from case_data "
    "where id between 1 and 100000 order by id;";

// Counts: the hits.
void KeywordSearch(benchmark::State& state, const std::vector<std::string>& keywords) {
    ReadBeside(state, kKeywordScan, [&](qd::TCaseStore& s) {
        std::vector<int> ids;
        qd::command::FindCasesByKeywords(s, keywords, ids);
        return ids.size();
    });
    state.counters["db_mb"] = static_cast<double>(fs::file_size(Home().db)) / 1e6;
}

// A name few cases have, and a character most comments hold.
void BM_KeywordSearchNarrow(benchmark::State& state) { KeywordSearch(state, {"欧阳"}); }
BENCHMARK(BM_KeywordSearchNarrow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_KeywordSearchBroad(benchmark::State& state) { KeywordSearch(state, {"吉"}); }
BENCHMARK(BM_KeywordSearchBroad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConditionalSearch(benchmark::State& state) {
    qd::TSearchCriteria c = ZhangWithDaJi();
    ReadBeside(state,
               "select id, name, className, event, remarkText, dateY, addrInd from case_data "
               "where id between 1 and 100000 order by id;",
               [&](qd::TCaseStore& s) {
                   std::vector<int> ids;
                   qd::command::FindCases(s, c, ids);
                   return ids.size();
               });
}
BENCHMARK(BM_ConditionalSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- lists

constexpr const char* kListScan =
    "select id, name, sex, className, dateY, dateNum, dateStyle, event from case_data "
    "where id between 1 and 100000 order by id;";

// What qdl db list does: every case in the reader's light form, then the
// node text.
void BM_List(benchmark::State& state) {
    ReadBeside(state, kListScan, [](qd::TCaseStore& s) {
        size_t bytes = 0;
        qd::ForEachCaseSummary(Records(s), qd::EveryCase(), [&](const qd::TCaseSummary& c) {
            bytes += qd::CaseNodeText(c).size();
            return true;
        });
        return bytes;
    });
}
BENCHMARK(BM_List)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reader's record form, what the maintenance copies read: every case
// as ReadCase gives it, beside a raw scan of every column.
void BM_ReadAllRecords(benchmark::State& state) {
    ReadBeside(state, "select * from case_data where id between 1 and 100000 order by id;",
               [](qd::TCaseStore& s) {
                   size_t bytes = 0;
                   qd::ForEachCaseRecord(Records(s), qd::EveryCase(), [&](qd::TRecordData& r) {
                       bytes += r.comment.size();
                       return true;
                   });
                   return bytes;
               });
}
BENCHMARK(BM_ReadAllRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- copies

// Export beside the plain insert-select at 50 000 and 100 000 cases: each
// makes a new case database and fills it.
void BM_Export(benchmark::State& state) {
    BenchHome& h = HomeOf(static_cast<int>(state.range(0)));
    qd::TCaseStore s;
    Records(s).OpenDatabase(h.db, h.home);
    const std::string out = h.home + "export.db";
    Paired(
        state,
        [&] {
            fs::remove(out);
            fs::remove(h.home + "raw.db");
        },
        [&] {
            if (const qd::TCommandResult r = qd::command::ExportDatabase(s, out, {}, true);
                r.count != state.range(0))
                state.SkipWithError(r.text.c_str());
        },
        [&] {
            MakeEmptyDatabase(h.home + "raw.db", h.home);
            RawInsertSelect(h.db, h.home + "raw.db");
        });
    fs::remove(out);
    fs::remove(h.home + "raw.db");
    state.counters["cases"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Export)->Arg(50000)->Arg(kCases)->Unit(benchmark::kMillisecond)->Iterations(5);

// Compaction beside the plain tool a user reaches for: SQLite's own VACUUM
// INTO a new file, put in the database's place by a rename, as the
// compaction puts its new file there. The store's way includes what the
// command adds: opening the store, the integrity check and the "还原前"
// safety copy.
// False when SQLite refused: a baseline that did nothing would make the
// ratio meaningless.
bool RawVacuumInto(const std::string& db, const std::string& into) {
    CSqlite c(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(*c, "vacuum into ?;", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, into.c_str(), -1, SQLITE_STATIC);
    const bool done = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return done;
}

void BM_Compact(benchmark::State& state) {
    BenchHome& h = HomeOf(static_cast<int>(state.range(0)));
    const std::string copy = h.home + "dat/compact.db";
    const std::string back = h.home + "dat/raw_back.db";
    fs::remove(back);
    Paired(
        state, [&] { fs::copy_file(h.db, copy, fs::copy_options::overwrite_existing); },
        [&] {
            qd::TCaseStore s;
            Records(s).OpenDatabase(copy, h.home);
            if (const qd::TCommandResult r = qd::command::CompactDatabase(s); r.count != state.range(0))
                state.SkipWithError(r.text.c_str());
        },
        [&] {
            if (!RawVacuumInto(copy, back)) state.SkipWithError("VACUUM INTO failed");
            fs::rename(back, copy);
        });
    fs::remove(copy);
    state.counters["cases"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Compact)->Arg(50000)->Arg(kCases)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- inserts

// The raw way: the rows' values made beforehand.
void RawInsert(const std::string& db) {
    InsertRows(db, kCases, [](int k) -> const qd::TCaseValues& { return Home().values[k]; });
}

std::vector<qd::TRecordData>& Records();

void Inserts(benchmark::State& state, const std::function<void(const std::string&)>& insert) {
    BenchHome& h = Home();
    Records();  // made before the timing
    const std::string db = h.home + "dat/insert.db";
    Paired(
        state, [&] { MakeEmptyDatabase(db, h.home); }, [&] { insert(db); }, [&] { RawInsert(db); });
    fs::remove(db);
}

std::vector<qd::TRecordData>& Records() {
    static std::vector<qd::TRecordData> records = [] {
        std::vector<qd::TRecordData> r;
        r.reserve(kCases);
        for (int i = 0; i < kCases; ++i) r.push_back(BenchRecord(i));
        return r;
    }();
    return records;
}

// The store's insert path: every case through AddCaseInBatch in one batch.
void BM_Insert(benchmark::State& state) {
    Inserts(state, [](const std::string& db) {
        qd::TCaseStore s;
        Records(s).OpenDatabase(db, Home().home);
        Records(s).BeginBatch();
        // By reference: the record's id is the only field the store changes.
        for (qd::TRecordData& r : Records()) Records(s).AddCaseInBatch(r);
        Records(s).EndBatch();
    });
}
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- one save

// "存新" at 100 000 cases with a comment file each: the store names the file
// (a name no row and no file has, letter case ignored: one scan of the
// names that begin like it and one listing of the folder), stores the row
// and writes the file in one transaction. The raw way inserts the row and
// writes the file without choosing the name.
void BM_SaveNewCase(benchmark::State& state) {
    BenchHome& h = Home();
    static const bool filled = [&h] {
        for (int i = 0; i < kCases; ++i)
            std::ofstream(h.home + "Quadrelle_f/" + Records()[i].commentFile + ".rtf") << "{\\rtf1 x}";
        return true;
    }();
    (void)filled;
    const std::string rtf = qd::PlainTextToRtf("一段评语");
    qd::TCaseStore s;
    Records(s).OpenDatabase(h.db, h.home);
    int k = 0;
    Paired(
        state, Nothing,
        [&] {
            qd::TRecordData r = Records()[k++ % kCases];
            benchmark::DoNotOptimize(qd::command::SaveNewCase(s, r, rtf));
        },
        [&] {
            CSqlite c(h.db);
            c.Exec("begin;");
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(*c, kInsertSql, -1, &st, nullptr);
            const int id = kCases * 2 + k;
            const qd::TCaseValues values = qd::RecordToValues(Records()[k % kCases], id);
            BindValues(st, values);
            sqlite3_step(st);
            sqlite3_finalize(st);
            c.Exec(("update case_extra set primaryId=" + std::to_string(id) + ";").c_str());
            c.Exec("commit;");
            qd::WriteFileSafely(h.home + "Quadrelle_f/raw_" + std::to_string(k) + ".rtf", rtf);
        });
}
BENCHMARK(BM_SaveNewCase)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---------------------------------------------------------------- statistics

// A case database of QD_BENCH_CASES cases (100 000 unless set), every case
// with an outcome, made once into bench-cache/ and reused.
const std::string& StatsDatabase() {
    static const std::string db = [] {
        int cases = kCases;
        if (const char* n = std::getenv("QD_BENCH_CASES")) cases = std::atoi(n);
        const std::string home = QD_BENCH_CACHE "/stats-" + std::to_string(cases) + "-v1/";
        const std::string path = home + "dat/Quadrelle.db";
        if (!fs::exists(home + "ready")) {
            fs::remove_all(home);
            fs::create_directories(home + "dat");
            MakeEmptyDatabase(path, home);
            qd::TCaseValues values;
            InsertRows(path, cases, [&values](int k) -> const qd::TCaseValues& {
                values = qd::RecordToValues(BenchRecord(k), k + 1);
                return values;
            });
            qd::TCaseStore s;
            Records(s).OpenDatabase(path, home);
            qd::COutcomeTable::Ensure(Records(s));
            Records(s).CloseFile();
            CSqlite c(path);
            c.Exec(
                "insert into case_outcome select id, case id % 7 when 0 then '部分应验' when 1 then '未应验' "
                "when 2 then '待验' else '应验' end, '2020-01-01', '', '2020-01-01T00:00:00Z' from case_data;");
            std::ofstream(home + "ready") << "v1\n";
        }
        return path;
    }();
    return db;
}

// The statistics by category and the use position's strength, every case
// cast again, beside the raw counting of outcomes by category (no cast).
void BM_Stats(benchmark::State& state) {
    const std::string& db = StatsDatabase();
    const std::string home = db.substr(0, db.size() - std::string("dat/Quadrelle.db").size());
    qd::TCaseStore s;
    Records(s).OpenExisting(db, home, false);
    qd::TStatsRequest request;
    request.by = {qd::TStatField::Category, qd::TStatField::Strength};
    int counted = 0;
    const double base = ResetPeakMemory();
    Paired(
        state, Nothing,
        [&] {
            qd::TStatTable t;
            counted = qd::command::ComputeOutcomeStats(s, request, t).count;
        },
        [&] {
            CSqlite c(db);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(*c,
                               "select d.className, o.outcome, count(*) from case_outcome o "
                               "join case_data d on d.id=o.caseId group by 1, 2;",
                               -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(st, 2));
            sqlite3_finalize(st);
        });
    state.counters["peak_mb"] = PeakGrowthMb(base);
    state.counters["cases"] = counted;
}
BENCHMARK(BM_Stats)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- merge

// Two case databases of 100 000 cases sharing 80 000 (cases 0 … 99 999 and
// 20 000 … 119 999), made once into bench-cache/.
struct TMergePair {
    std::string a, b;
};
const TMergePair& MergePair() {
    static const TMergePair pair = [] {
        const std::string dir = QD_BENCH_CACHE "/merge-100000-v1/";
        TMergePair p{dir + "a.db", dir + "b.db"};
        if (!fs::exists(dir + "ready")) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            qd::TCaseValues values;
            for (const auto& [db, from] : {std::make_pair(p.a, 0), std::make_pair(p.b, 20000)}) {
                MakeEmptyDatabase(db, dir);
                InsertRows(db, kCases, [&values, from = from](int k) -> const qd::TCaseValues& {
                    values = qd::RecordToValues(BenchRecord(from + k), k + 1);
                    return values;
                });
            }
            std::ofstream(dir + "ready") << "v1\n";
        }
        return p;
    }();
    return pair;
}

// qdl db merge of the second into the first (20 000 cases added with their
// comment files, 80 000 passed over), beside a plain insert … where not
// exists over the same fields, with the index that makes it possible.
void BM_Merge(benchmark::State& state) {
    const TMergePair& p = MergePair();
    const std::string home = Realistic().work + "merge/";
    const std::string db = home + "dat/Quadrelle.db";
    int added = 0;
    Bulk(
        state,
        [&] {
            fs::remove_all(home);
            fs::create_directories(home + "dat");
            fs::create_directories(home + "Quadrelle_f");
            fs::copy_file(p.a, db);
        },
        [&] {
            qd::TCaseStore s;
            Records(s).OpenDatabase(db, home);
            added = qd::command::MergeDatabase(s, p.b).count;
        },
        [&] {
            CSqlite c(db);
            c.Exec(("attach database '" + p.b + "' as other;").c_str());
            c.Exec("begin;");
            c.Exec("create index qd_key on case_data(dateY, dateNum, name);");
            c.Exec(
                "insert into case_data select o.id + 100000, o.name, o.sex, o.className, o.dateY, o.dateNum, "
                "o.dateStyle, o.addrInd, o.addrName, o.addrNum, o.remarkFile, o.tag1, o.tag2, o.event, "
                "o.keStyle, o.otherKe, o.masterDate, o.remarkText from other.case_data o where not exists "
                "(select 1 from main.case_data m where m.dateY=o.dateY and m.dateNum=o.dateNum and "
                "m.name=o.name and m.dateStyle=o.dateStyle and m.addrName=o.addrName and m.event=o.event "
                "and m.remarkText=o.remarkText);");
            c.Exec("drop index qd_key;");
            c.Exec("commit;");
        });
    state.counters["added"] = added;
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
