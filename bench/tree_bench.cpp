// SPDX-License-Identifier: GPL-3.0-or-later
// The case tree at 100 000 and 1 000 000 cases, offscreen, each path beside
// a baseline measured in the same run.
//
// The cases are a practitioner's: Chinese names (common surnames far more
// often than rare ones, a few compound and Latin ones), questions of 6 to 40
// characters, twenty categories, one case in five lunar-dated, and a comment
// of 100 to 350 characters in every row, as a saved RTF comment of 1 to 3 KB
// leaves. The database of each size is made once into bench-cache/ of the
// build folder and reused (delete the folder to make it again).
//
// BM_TreeFromRows builds the tree of each style and order from prepared
// case summaries: making the rows (node texts and keys), one sort, and
// showing them (model, layout and a paint). Counters, in CPU time (wall
// time on a loaded machine says little): rows_cpu_ms making and sorting,
// show_cpu_ms showing, ns_per_row both per row (the same at both sizes when
// the build is linear), plain_cpu_ms the baseline (the node texts made into
// a vector of strings and sorted by the same keys, nothing else), tree_mb
// the resident memory the shown tree adds.
//
// BM_ShowAllCases is "显示全部课例" of the main window, from the menu to the
// full tree. Counters: raw_read_ms and raw_read_cpu_ms the baseline (the
// same columns of every row read with one SQLite statement, newest first,
// nothing else); cpu_ms and gui_cpu_ms the CPU time of all threads and of
// the GUI thread (the figures that hold on a loaded machine);
// worst_turn_cpu_ms the longest single event the GUI thread handled (one
// turn of its event loop: a batch, a layout, a paint), worst_gui_cpu_ms the
// most CPU time it spent between two ticks of a 5 ms timer and worst_gui_ms
// the worst lateness of that timer (wall time: on a loaded machine it
// includes the time other processes had the core); peak_mb and rss_mb the
// growth of the peak and of the resident memory over the window with its
// start tree.
//
// BM_MergeHits is the same-name list's merge of its hits into the shown
// ids, beside the baseline of copying both lists into one (concat_ms).
// BM_PickAllHits is the whole pick with "全部显示到列表": the hit list of
// 200 000 cases, the merge, the tree rebuilt from the merged ids and the
// picked case opened; raw_read_ms reads the merged ids' rows with one
// statement.
//
// BM_StartUp, BM_ReopenCase, BM_DisplayChange (a change of style and order
// of every case), BM_KeywordSearch and BM_HitList (the list of a search's
// hits, beside reading their rows) time the window's other operations.
#include <malloc.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/casecommands.h"
#include "app/casesearch.h"
#include "app/casetree.h"
#include "app/folderguard.h"
#include "app/frmmain.h"
#include "app/frmsamename.h"
#include "app/frmsearch.h"
#include "app/messages.h"
#include "app/shell.h"
#include "app/treecontent.h"
#include "base/encoding.h"
#include "store/case_rows.h"
#include "store/case_text.h"
#include "store/store_records.h"
#include "store/store_tables.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSmall = 100000;
constexpr int kLarge = 1000000;

// ---------------------------------------------------------------- the cases

// Case k's own random numbers, whatever order the cases are made in.
class TRandom {
public:
    explicit TRandom(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {  // splitmix64
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t Below(size_t n) { return size_t(Next() % n); }
    // Low indices far more often than high ones, as surnames and
    // categories are spread.
    size_t Skewed(size_t n) {
        const double u = double(Next() >> 11) / double(1ull << 53);
        return std::min(n - 1, size_t(double(n) * u * u));
    }
    template <size_t N>
    const char* Of(const char* const (&pool)[N]) {
        return pool[Below(N)];
    }

private:
    uint64_t s_;
};

// The surnames by frequency, a few compound and Latin ones at the end.
const char* const kSurnames[] = {
    "王", "李", "张", "刘", "陈",   "杨",   "黄",   "赵",   "吴",  "周",  "徐", "孙", "马", "朱", "胡", "郭",
    "何", "高", "林", "罗", "郑",   "梁",   "谢",   "宋",   "唐",  "许",  "韩", "冯", "邓", "曹", "彭", "曾",
    "肖", "田", "董", "袁", "潘",   "于",   "蒋",   "蔡",   "余",  "杜",  "叶", "程", "苏", "魏", "吕", "丁",
    "任", "沈", "姚", "卢", "姜",   "崔",   "钟",   "谭",   "陆",  "汪",  "范", "金", "石", "廖", "贾", "夏",
    "韦", "付", "方", "白", "邹",   "孟",   "熊",   "秦",   "邱",  "江",  "尹", "薛", "闫", "段", "雷", "侯",
    "龙", "史", "陶", "黎", "贺",   "顾",   "毛",   "郝",   "龚",  "邵",  "万", "钱", "严", "覃", "武", "戴",
    "莫", "孔", "向", "汤", "欧阳", "司马", "诸葛", "上官", "Lee", "Anna"};
const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳",
                              "杰", "娟", "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华",
                              "玉", "兰", "萍", "红", "建", "文", "辉", "力", "国", "林", "春", "梅",
                              "海", "鹏", "宇", "浩", "晨", "欣", "怡", "子", "涵", "轩", "博", "雅",
                              "婷", "俊", "鑫", "琳", "佳", "颖", "雪", "斌", "飞", "亮", "龙", "云"};
const char* const kAsk[] = {"问", "占", "测", "卜问", "请问", ""};
const char* const kWho[] = {"",     "本人", "其夫", "其妻", "其子", "其女",
                            "母亲", "父亲", "朋友", "同事", "客户"};
const char* const kTopics[] = {"今年财运如何",     "婚姻能否成功", "病情何时好转",   "求职能否录用",
                               "出行是否平安",     "官司胜负",     "失物能否找回",   "考试能否通过",
                               "房屋买卖能否成交", "投资股票吉凶", "合伙做生意可否", "升职有无希望",
                               "感情能否复合",     "孩子学业前程", "手术是否顺利",   "工程款何时能收回",
                               "新店开业选址",     "迁居新宅吉凶", "祖坟风水",       "何时能怀孕"};
const char* const kTails[] = {"",   "，近期有无变化", "，应期何时", "，宜守宜动",
                              "？", "，吉凶如何",     "，可否一试", "，对方心意如何，是否另有他人"};
const char* const kPlaces[] = {"北京北京", "福建福州", "广东广州", "上海上海", "四川成都",
                               "浙江杭州", "湖北武汉", "江苏南京", "陕西西安", "辽宁沈阳"};
const char* const kPhrases[] = {"今日课体三上克下，", "吉凶参半，",       "宜守不宜攻。", "财爻旺相，",
                                "官鬼发动，",         "贵人临门，",       "事有反复，",   "终得大吉。",
                                "需防小人口舌，",     "月将加时，",       "用神空亡，",   "至秋方应。",
                                "后验：果如所断。",   "当事人反馈应验。", "地分克人元，", "将神生贵神，"};
// The stored category list: the shipped ones and a practitioner's own.
const char* const kUserCategories[] = {"求职", "婚恋", "疾病", "官司", "出行", "失物",
                                       "学业", "房产", "股票", "寻人", "天气", "杂占"};

std::vector<std::string> StoreCategories() {
    std::vector<std::string> list(std::begin(qd::kDefaultCategories), std::end(qd::kDefaultCategories));
    list.insert(list.end(), std::begin(kUserCategories), std::end(kUserCategories));
    return list;
}

struct TBenchCase {
    std::string name, question, place, category, comment;
    int16_t year, month, day, hour, minute;
    bool lunar;
    uint8_t filled;
};

TBenchCase BenchCase(int k) {
    TRandom r(uint64_t(k) + 1);
    TBenchCase c;
    c.name = kSurnames[r.Skewed(std::size(kSurnames))];
    c.name += r.Of(kGiven);
    if (r.Below(10) < 7) c.name += r.Of(kGiven);
    c.question = std::string(r.Of(kAsk)) + r.Of(kWho) + r.Of(kTopics) + r.Of(kTails);
    c.place = r.Of(kPlaces);
    static const std::vector<std::string> categories = StoreCategories();
    // A few cases keep a category their store no longer lists.
    c.category = r.Below(5000) == 0 ? std::string("旧分类") : categories[r.Skewed(categories.size())];
    const size_t phrases = 8 + r.Below(20);
    for (size_t p = 0; p < phrases; ++p) c.comment += r.Of(kPhrases);
    c.year = int16_t(1950 + r.Below(75));
    c.month = int16_t(1 + r.Below(12));
    c.day = int16_t(1 + r.Below(28));
    c.hour = int16_t(r.Below(24));
    c.minute = int16_t(r.Below(60));
    c.lunar = r.Below(5) == 0;
    c.filled = uint8_t(r.Below(2));
    return c;
}

qd::TCaseSummary Summary(int k) {
    TBenchCase c = BenchCase(k);
    qd::TCaseSummary s;
    s.id = k + 1;
    s.name = std::move(c.name);
    s.question = std::move(c.question);
    s.category = std::move(c.category);
    s.filled = c.filled;
    s.year = c.year;
    s.time = {c.month, c.day, c.hour, c.minute};
    s.lunar = c.lunar;
    return s;
}

const std::vector<qd::TCaseSummary>& Summaries(size_t n) {
    static std::vector<qd::TCaseSummary> all;
    while (all.size() < n) all.push_back(Summary(int(all.size())));
    return all;
}

// The application folder of `cases` cases: dat/Quadrelle.db and the shipped
// places file, made once into the build folder's cache and reused.
std::string Home(int cases) {
    const std::string home = QD_BENCH_CACHE "/tree-" + std::to_string(cases) + "-v1/";
    if (fs::exists(home + "complete")) return home;
    std::fprintf(stderr, "making %d cases in %s (once)\n", cases, home.c_str());
    const std::string making = home.substr(0, home.size() - 1) + ".making/";
    fs::remove_all(making);
    fs::create_directories(making + "dat");
    fs::copy_file(QD_SOURCE_DIR "/data/dat/dili.ini", making + "dat/dili.ini");
    {
        qd::TCaseStore s;
        Records(s).OpenDatabase(making + "dat/Quadrelle.db", making);
        Records(s).SetCategories(StoreCategories());
        Records(s).BeginBatch();
        for (int k = 0; k < cases; ++k) {
            const TBenchCase c = BenchCase(k);
            qd::TRecordData r = qd::MakeRecordData();
            r.request.filled = c.filled;
            qd::WriteGbkField(r.request.name, c.name);
            qd::WriteGbkField(r.request.question, c.question);
            qd::WriteGbkField(r.request.place, c.place);
            r.request.year = c.year;
            r.request.month = c.month;
            r.request.day = c.day;
            r.request.hour = c.hour;
            r.request.minute = c.minute;
            r.request.lunar = c.lunar;
            r.request.earth = int16_t(1 + k % 12);
            r.category = c.category;
            r.comment = c.comment;
            r.commentFile = "c" + std::to_string(k + 1);
            if (const qd::TStoreValue<int> added = Records(s).AddCaseInBatch(r); !added.Done()) {
                std::fprintf(stderr, "%s\n", added.result.text.c_str());
                std::exit(1);
            }
        }
        if (!Records(s).EndBatch().Done()) std::exit(1);
    }
    fs::remove_all(home);
    fs::rename(making, home);
    std::ofstream(home + "complete") << cases << '\n';
    return home;
}

// ---------------------------------------------------------------- measuring

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Resident and peak resident memory, in MB.
double StatusMb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(f, line))
        if (line.rfind(k, 0) == 0) return std::stod(line.substr(k.size())) / 1024.0;
    return 0;
}
double RssMb() {
    malloc_trim(0);
    return StatusMb("VmRSS");
}
// Starts a new peak at the present resident size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }
// Every thread's, the loading thread's too.
double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }

// The longest single event the GUI thread handled (a step of the loading, a
// layout of the view, a paint), in its CPU time: one turn of the event loop.
class TTimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool done = QApplication::notify(receiver, event);
            --depth_;
            return done;
        }
        const double start = ThreadCpuMs();
        const bool done = QApplication::notify(receiver, event);
        --depth_;
        longest = std::max(longest, ThreadCpuMs() - start);
        return done;
    }
    double longest = 0;

private:
    int depth_ = 0;
};

TTimedApplication* App() { return static_cast<TTimedApplication*>(qApp); }

// How long the GUI thread could not answer: the worst lateness of a 5 ms
// timer (wall time) and the most CPU time the GUI thread spent between two
// of its ticks (its own work alone); and the CPU time of the whole run, of
// the process and of the GUI thread.
struct TStall {
    double wall = 0, cpu = 0, event = 0;
    double processCpu = 0, guiCpu = 0;
    void Add(const TStall& o) {
        wall = std::max(wall, o.wall);
        cpu = std::max(cpu, o.cpu);
        event = std::max(event, o.event);
        processCpu += o.processCpu;
        guiCpu += o.guiCpu;
    }
};

// Runs `start`, then the event loop until the tree is no longer busy.
TStall RunUntilIdle(const qd::TCaseTree& tree, const std::function<void()>& start) {
    QEventLoop loop;
    QElapsedTimer since;
    App()->longest = 0;
    const double process = ProcessCpuMs(), gui = ThreadCpuMs();
    double cpuSince = gui;
    TStall worst;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worst.Add({Ms(since) - 5, ThreadCpuMs() - cpuSince});
        since.restart();
        cpuSince = ThreadCpuMs();
        if (!tree.Busy()) loop.quit();
    });
    since.start();
    tick.start();
    start();
    if (tree.Busy()) loop.exec();
    worst.processCpu = ProcessCpuMs() - process;
    worst.guiCpu = ThreadCpuMs() - gui;
    worst.event = App()->longest;
    return worst;
}

// The CPU times per iteration: on a loaded machine the figures to trust.
void ReportStall(benchmark::State& state, const TStall& worst) {
    state.counters["worst_gui_ms"] = worst.wall;
    state.counters["worst_gui_cpu_ms"] = worst.cpu;
    state.counters["worst_turn_cpu_ms"] = worst.event;
    state.counters["cpu_ms"] = worst.processCpu / double(state.iterations());
    state.counters["gui_cpu_ms"] = worst.guiCpu / double(state.iterations());
}

// Milliseconds of wall and CPU time.
struct TTimes {
    double wall = 0, cpu = 0;
    void Add(const TTimes& o) {
        wall += o.wall;
        cpu += o.cpu;
    }
};

// Reads the tree's columns of every row, newest first, or of the listed ids
// in list order, with one SQLite statement and nothing else.
TTimes RawRead(const std::string& home, const std::vector<int>* ids = nullptr) {
    QElapsedTimer t;
    t.start();
    const double cpu = ThreadCpuMs();
    sqlite3* db = nullptr;
    sqlite3_open_v2((home + "dat/Quadrelle.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    const char* columns = "select name, sex, className, dateY, dateNum, dateStyle, event from case_data ";
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string(columns) + (ids ? "where id = ?1" : "order by id desc");
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    size_t bytes = 0;
    auto take = [&] {
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 7; ++c) bytes += size_t(sqlite3_column_bytes(st, c));
    };
    if (ids) {
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        for (int id : *ids) {
            sqlite3_bind_int(st, 1, id);
            take();
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    } else {
        take();
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    return {Ms(t), ThreadCpuMs() - cpu};
}

void ReportRawRead(benchmark::State& state, const TTimes& read) {
    state.counters["raw_read_ms"] = read.wall / double(state.iterations());
    state.counters["raw_read_cpu_ms"] = read.cpu / double(state.iterations());
}

// ---------------------------------------------------------------- the tree alone

// The baseline of making rows: the node texts into strings and the items
// sorted by the same keys, without packing or a tree.
double PlainRowsCpuMs(const std::vector<qd::TCaseSummary>& all, size_t rows, const qd::TTreeRows& made,
                      int sort) {
    const double t = ThreadCpuMs();
    std::vector<std::string> texts;
    texts.reserve(rows);
    for (size_t k = 0; k < rows; ++k) texts.push_back(qd::CaseNodeText(all[k]));
    std::vector<qd::TCusTreeItem> items = made.items;
    std::stable_sort(
        items.begin(), items.end(),
        [sort](const qd::TCusTreeItem& a, const qd::TCusTreeItem& b) { return qd::ComesBefore(a, b, sort); });
    benchmark::DoNotOptimize(texts.data());
    benchmark::DoNotOptimize(items.data());
    return ThreadCpuMs() - t;
}

void BM_TreeFromRows(benchmark::State& state) {
    const int style = int(state.range(0)), sort = int(state.range(1));
    const size_t rows = size_t(state.range(2));
    const std::vector<std::string> categories = StoreCategories();
    const auto& all = Summaries(rows);
    double make = 0, show = 0, plain = 0, mb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<qd::TCaseTree>(nullptr);
        tree->resize(300, 700);
        tree->show();
        tree->SetOrder(style, sort);
        QCoreApplication::processEvents();
        const double before = RssMb();
        state.ResumeTiming();

        double t = ThreadCpuMs();
        qd::TTreeRows made;
        qd::CTreeRowMaker maker(sort);
        for (size_t k = 0; k < rows; ++k) maker.Add(all[k], made);
        qd::SortRows(made, sort);
        make += ThreadCpuMs() - t;
        state.PauseTiming();
        plain += PlainRowsCpuMs(all, rows, made, sort);
        state.ResumeTiming();
        t = ThreadCpuMs();
        tree->ShowRows(categories, std::move(made));
        QCoreApplication::processEvents();  // layout and paint
        show += ThreadCpuMs() - t;

        state.PauseTiming();
        mb += RssMb() - before;
        tree.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["rows_cpu_ms"] = make / n;
    state.counters["show_cpu_ms"] = show / n;
    state.counters["ns_per_row"] = (make + show) / n * 1e6 / double(rows);
    state.counters["plain_cpu_ms"] = plain / n;
    state.counters["tree_mb"] = mb / n;
}

void TreeArgs(benchmark::internal::Benchmark* b) {
    for (int rows : {kSmall, kLarge})
        for (int style : {qd::kShowClassified, qd::kShowList})
            for (int sort = 0; sort <= 4; ++sort) b->Args({style, sort, rows});
    b->ArgNames({"style", "sort", "rows"})->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_TreeFromRows)->Apply(TreeArgs)->Iterations(3);

// ---------------------------------------------------------------- the window

// Messages are counted, not shown; questions get the answer No.
class TQuietMessenger : public qd::IMessenger {
public:
    void Notice(QWidget*, const QString&) override { ++count; }
    qd::TMsgAnswer Box(QWidget*, const QString&, const QString&, qd::TMsgIcon, qd::TMsgButtons b) override {
        ++count;
        return b == qd::TMsgButtons::Ok ? qd::TMsgAnswer::Ok : qd::TMsgAnswer::No;
    }
    int Choose(QWidget*, const QString&, const QString&, qd::TMsgIcon, const QStringList& buttons,
               int) override {
        ++count;
        return int(buttons.size()) - 1;  // cancels, as No did
    }
    int count = 0;
};

// The main window on the application folder of `cases` cases, shown once
// (its integrity check waited for) and closed before the application ends
// or another size is asked for.
std::unique_ptr<qd::TCaseStore> windowStore;
std::unique_ptr<qd::TFrmMain> window;
int windowCases = 0;

qd::TFrmMain& Window(int cases, qd::TCaseStore*& store) {
    if (!window || windowCases != cases) {
        window.reset();
        windowStore.reset();
        windowStore = std::make_unique<qd::TCaseStore>();
        window = std::make_unique<qd::TFrmMain>(QString::fromStdString(Home(cases)), windowStore.get());
        windowCases = cases;
        window->show();
        QCoreApplication::processEvents();
        window->Guard().WaitForCheck();
        // What the first show leaves for later (the check's answer, a
        // layout, a paint) is done before anything is timed.
        QEventLoop settle;
        QTimer::singleShot(200, &settle, &QEventLoop::quit);
        settle.exec();
    }
    store = windowStore.get();
    return *window;
}

void BM_StartUp(benchmark::State& state) {
    const int cases = int(state.range(0));
    const std::string home = Home(cases);
    for (auto _ : state) {
        auto store = std::make_unique<qd::TCaseStore>();
        auto w = std::make_unique<qd::TFrmMain>(QString::fromStdString(home), store.get());
        w->show();  // reads the configuration, opens the store, builds the start tree
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (w->CaseTree().ShownCount() != 1000) state.SkipWithError("no start tree");
        w->Guard().WaitForCheck();
        w.reset();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ShowAllCases(benchmark::State& state) {
    const int cases = int(state.range(0)), style = int(state.range(1)), sort = int(state.range(2));
    qd::TCaseStore* store;
    qd::TFrmMain& w = Window(cases, store);
    qd::TCaseTree& tree = w.CaseTree();
    QAction* menu = w.findChild<QAction*>(QStringLiteral("mnuShowAll"));
    TStall worst;
    double peak = 0, rss = 0;
    TTimes read;
    for (auto _ : state) {
        state.PauseTiming();
        tree.SetOrder(style, sort);
        tree.BuildTree(w.StartIds());
        QCoreApplication::processEvents();
        const double before = RssMb();
        ResetPeak();
        state.ResumeTiming();

        worst.Add(RunUntilIdle(tree, [menu] { menu->trigger(); }));

        state.PauseTiming();
        if (tree.ShownCount() != cases) state.SkipWithError("the tree is not complete");
        peak = std::max(peak, StatusMb("VmHWM") - before);
        rss = std::max(rss, RssMb() - before);
        read.Add(RawRead(Home(cases)));
        state.ResumeTiming();
    }
    ReportRawRead(state, read);
    ReportStall(state, worst);
    state.counters["peak_mb"] = peak;
    state.counters["rss_mb"] = rss;
}
BENCHMARK(BM_ShowAllCases)
    ->ArgsProduct({{kSmall, kLarge}, {qd::kShowClassified, qd::kShowList}, {0, 1, 2, 3, 4}})
    ->ArgNames({"cases", "style", "sort"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_DisplayChange(benchmark::State& state) {
    const int cases = int(state.range(0));
    qd::TCaseStore* store;
    qd::TFrmMain& w = Window(cases, store);
    qd::TCaseTree& tree = w.CaseTree();
    tree.SetOrder(qd::kShowList, qd::kSortNone);
    RunUntilIdle(tree, [&] { tree.ShowAllCasesClick(); });
    int sort = 0;
    TTimes read;
    TStall worst;
    for (auto _ : state) {
        state.PauseTiming();
        read.Add(RawRead(Home(cases)));
        state.ResumeTiming();
        sort = sort % 4 + 1;
        worst.Add(RunUntilIdle(
            tree, [&] { tree.SetDisplay(sort % 2 ? qd::kShowClassified : qd::kShowList, sort); }));
    }
    if (tree.ShownCount() != cases) state.SkipWithError("cases lost");
    ReportRawRead(state, read);
    ReportStall(state, worst);
}
BENCHMARK(BM_DisplayChange)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(4);

void BM_ReopenCase(benchmark::State& state) {
    qd::TCaseStore* store;
    qd::TFrmMain& w = Window(kSmall, store);
    w.CaseTree().SetOrder(qd::kShowList, qd::kSortNone);
    w.CaseTree().BuildTree(w.StartIds());
    int k = 0;
    for (auto _ : state) {
        w.CaseTree().SelectCase(kSmall - 1 - k++ % 500);
        w.Cases().OpenSelectedCase();
        if (!w.CastShown()) state.SkipWithError("the case did not cast");
    }
}
BENCHMARK(BM_ReopenCase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The keyword prompt answers "张 问婚姻"; the hit list is declined.
class TBenchShell : public qd::IShellServices {
public:
    QString ChooseFolder(QWidget*, const QString&) override { return {}; }
    QString ChooseOpenFile(QWidget*, const QString&) override { return {}; }
    bool InputQuery(QWidget*, const QString&, const QString&, QString& value) override {
        value = QStringLiteral("张 婚姻");
        return true;
    }
    bool OpenFolder(const QString&) override { return true; }
    void EndProgram() override {}
};

void BM_KeywordSearch(benchmark::State& state) {
    qd::TCaseStore* store;
    qd::TFrmMain& w = Window(kSmall, store);
    TBenchShell shell;
    qd::SetShell(&shell);
    int lists = 0;
    qd::SetDialogRunner([&](QDialog&) {
        ++lists;
        return int(QDialog::Rejected);
    });
    TStall worst;
    for (auto _ : state) worst.Add(RunUntilIdle(w.CaseTree(), [&] { w.Search().FuzzySearchClick(); }));
    qd::SetDialogRunner(nullptr);
    qd::SetShell(nullptr);
    if (lists != int(state.iterations())) state.SkipWithError("no hit list");
    ReportStall(state, worst);
}
BENCHMARK(BM_KeywordSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The hit list of a search: every case of the store, or every fifth of the
// million (ascending, as the searches find them); raw_read_ms reads the
// hits' rows with one SQLite statement.
void BM_HitList(benchmark::State& state) {
    const int cases = int(state.range(0)), step = int(state.range(1));
    qd::TCaseStore* store;
    Window(cases, store);
    std::vector<int> hits;
    for (int id = step; id <= cases; id += step) hits.push_back(id);
    TTimes read;
    double cpu = 0;
    for (auto _ : state) {
        const double t = ThreadCpuMs();
        qd::TFrmSameName list(*store, hits);
        cpu += ThreadCpuMs() - t;
        state.PauseTiming();
        if (list.LstRecord->count() != int(hits.size())) state.SkipWithError("lines lost");
        read.Add(RawRead(Home(cases), &hits));
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    ReportRawRead(state, read);
}
BENCHMARK(BM_HitList)
    ->Args({kSmall, 1})
    ->Args({kLarge, 5})
    ->ArgNames({"cases", "step"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// ---------------------------------------------------------------- the same-name list

// 200 000 hits: every fifth case of the million, ascending as the searches
// find them; the tree shows `shown` cases, the newest, of which the hits
// hold every fifth.
std::vector<int> Hits() {
    std::vector<int> hits;
    for (int id = 5; id <= kLarge; id += 5) hits.push_back(id);
    return hits;
}

void BM_MergeHits(benchmark::State& state) {
    const std::vector<int> hits = Hits();
    std::vector<int> shown;
    for (int id = kLarge; id > kLarge - int(state.range(0)); --id) shown.push_back(id);
    double concat = 0;
    size_t merged = 0;
    for (auto _ : state) {
        merged = qd::MergeHits(shown, hits).size();
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        std::vector<int> both;
        both.reserve(shown.size() + hits.size());
        both.insert(both.end(), shown.begin(), shown.end());
        both.insert(both.end(), hits.begin(), hits.end());
        benchmark::DoNotOptimize(both.data());
        concat += Ms(t);
        state.ResumeTiming();
    }
    if (merged != shown.size() + hits.size() - shown.size() / 5) state.SkipWithError("wrong merge");
    state.counters["concat_ms"] = concat / double(state.iterations());
}
BENCHMARK(BM_MergeHits)
    ->ArgName("shown")
    ->Arg(1000)
    ->Arg(kSmall)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_PickAllHits(benchmark::State& state) {
    qd::TCaseStore* store;
    qd::TFrmMain& w = Window(kLarge, store);
    qd::TCaseTree& tree = w.CaseTree();
    const std::vector<int> hits = Hits();
    const int picked = hits[hits.size() / 2];
    // The list shows every hit in the tree, the middle one picked.
    qd::SetDialogRunner([&](QDialog& d) {
        auto& list = static_cast<qd::TFrmSameName&>(d);
        list.ChkShow->setChecked(true);
        list.LstRecord->setCurrentRow(int(hits.size() / 2));
        return int(QDialog::Accepted);
    });
    TTimes read;
    TStall worst;
    for (auto _ : state) {
        state.PauseTiming();
        tree.SetOrder(qd::kShowClassified, qd::kSortTimeDesc);
        tree.BuildTree(w.StartIds());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        worst.Add(RunUntilIdle(tree, [&] { w.Search().ShowHits(hits); }));
        state.PauseTiming();
        if (tree.SelectedCaseId() != picked || !w.CastShown()) state.SkipWithError("the pick is not open");
        const std::vector<int> merged = qd::MergeHits(w.StartIds(), hits);
        if (tree.ShownCount() != int(merged.size())) state.SkipWithError("cases lost");
        read.Add(RawRead(Home(kLarge), &merged));
        state.ResumeTiming();
    }
    qd::SetDialogRunner(nullptr);
    ReportRawRead(state, read);
    ReportStall(state, worst);
}
BENCHMARK(BM_PickAllHits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TTimedApplication app(argc, argv);
    TQuietMessenger quiet;
    qd::SetMessenger(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    windowStore.reset();
    return 0;
}
