// SPDX-License-Identifier: GPL-3.0-or-later
// qdl cast --batch: 1 000 requests in one process (text and JSON), beside
// the same casts made through the engine alone in this process (the floor a
// batch can reach: no options read, no output) and beside 1 000 runs of
// qdl cast, one a request (what a script paid without the batch).
//
// The requests are moments spread over 1950 to 2030, so that nearly every
// cast lays out a lunar year of its own. Counters: cpu_ms the CPU time of
// the qdl processes (on a loaded machine the figure to trust), per_cast_us
// the wall time per request.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/encoding.h"
#include "base/richtext_plain.h"
#include "engine/quadrellemp.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRequests = 1000;

struct TMoment {
    int year, month, day, hour, minute, earth;
};

std::vector<TMoment> Moments() {
    std::vector<TMoment> out;
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int k = 0; k < kRequests; ++k)
        out.push_back({1950 + next(81), 1 + next(12), 1 + next(28), next(24), next(60), 1 + next(12)});
    return out;
}

// An application folder without set.ini (the defaults) and the requests as
// lines of qdl cast options.
struct TBatchFiles {
    std::string home, requests;
    TBatchFiles() {
        const fs::path dir = fs::temp_directory_path() / "qd_cast_batch_bench";
        fs::create_directories(dir / "dat");
        home = dir.string() + "/";
        requests = (dir / "requests.txt").string();
        std::ofstream out(requests);
        char line[160];
        for (const TMoment& m : Moments()) {
            std::snprintf(line, sizeof line,
                          "--date %04d-%02d-%02d --time %02d:%02d --earth %d --name 张三 --question 问财运\n",
                          m.year, m.month, m.day, m.hour, m.minute, m.earth);
            out << line;
        }
    }
};

const TBatchFiles& Files() {
    static const TBatchFiles files;
    return files;
}

double ChildrenCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Runs a shell command; false when it did not exit 0.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// `cpu` < 0: no process of its own (the CPU column tells).
void Report(benchmark::State& state, double cpu) {
    if (cpu >= 0) state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["per_cast_us"] =
        benchmark::Counter(double(kRequests) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_QdlBatch(benchmark::State& state, const char* format) {
    const TBatchFiles& f = Files();
    const std::string command = std::string(QD_BIN_DIR "/qdl cast --batch --format ") + format + " --home " +
                                f.home + " < " + f.requests + " > /dev/null";
    double cpu = 0;
    for (auto _ : state) {
        const double before = ChildrenCpuMs();
        if (!Run(command)) state.SkipWithError("qdl cast --batch failed");
        cpu += ChildrenCpuMs() - before;
    }
    Report(state, cpu);
}
BENCHMARK_CAPTURE(BM_QdlBatch, text, "text")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_QdlBatch, json, "json")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The baseline: the same casts through one engine and a plain sink.
void BM_EngineAlone(benchmark::State& state) {
    const std::vector<TMoment> moments = Moments();
    qd::CPlainTextSink view;
    qd::CQuadrellemp engine;
    engine.SetApplicationFolder(Files().home);
    engine.BindResultView(&view);
    for (auto _ : state)
        for (const TMoment& m : moments) {
            qd::TCastRequest r{};
            r.filled = 1;
            qd::WriteGbkField(r.name, "张三");
            qd::WriteGbkField(r.question, "问财运");
            qd::WriteGbkField(r.place, "未知地");
            r.year = int16_t(m.year);
            r.month = int16_t(m.month);
            r.day = int16_t(m.day);
            r.hour = int16_t(m.hour);
            r.minute = int16_t(m.minute);
            r.earth = uint8_t(m.earth % 12);
            r.longitude = 120;
            r.latitude = 30;
            if (!engine.Cast(r)) state.SkipWithError("a cast was refused");
            benchmark::DoNotOptimize(view.TextLength());
        }
    Report(state, -1);
}
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// What a script paid before: one qdl process per request.
void BM_QdlPerRequest(benchmark::State& state) {
    const TBatchFiles& f = Files();
    const std::string command = "while read -r line; do " QD_BIN_DIR "/qdl cast --home " + f.home +
                                " $line > /dev/null || exit 1; done < " + f.requests;
    double cpu = 0;
    for (auto _ : state) {
        const double before = ChildrenCpuMs();
        if (!Run(command)) state.SkipWithError("qdl cast failed");
        cpu += ChildrenCpuMs() - before;
    }
    Report(state, cpu);
}
BENCHMARK(BM_QdlPerRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
