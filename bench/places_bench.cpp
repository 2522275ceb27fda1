// SPDX-License-Identifier: GPL-3.0-or-later
// The first lookup of a named place, as a cast with --place makes it: the
// places file read and indexed, a name found exactly; the table abroad (the
// desktop's and the web's) read and scanned for a city. Beside them the
// search's index with the cities abroad and one search in it, the cost a
// cast paid before it looked a name up without the index.
#include <benchmark/benchmark.h>

#include "base/inifile.h"
#include "calendar/places_abroad.h"
#include "calendar/places_search.h"

namespace {

using namespace qd;

const char* const kPlaces = QD_SOURCE_DIR "/data/dat/dili.ini";
const char* const kDesktopAbroad = QD_SOURCE_DIR "/data/dat/abroad.txt";
const char* const kWebAbroad = QD_SOURCE_DIR "/data/web/abroad.txt";

void BM_ChinaPlaceReadAndFound(benchmark::State& state) {
    for (auto _ : state) {
        const CIniFile file(kPlaces);
        const CPlaceIndex index(file);
        TPlaceHit hit;
        benchmark::DoNotOptimize(index.FindExact("晋江市", "福建省", hit));
    }
}
BENCHMARK(BM_ChinaPlaceReadAndFound)->Unit(benchmark::kMillisecond);

// The same without the index, as a cast's first place is looked up: the
// name in full first (found nowhere), then after its province.
void BM_ChinaPlaceFoundInTheFile(benchmark::State& state) {
    for (auto _ : state) {
        const CIniFile file(kPlaces);
        TPlaceHit hit;
        benchmark::DoNotOptimize(FindExactInFile(file, "福建省晋江市", "", hit));
        benchmark::DoNotOptimize(FindExactInFile(file, "晋江市", "福建省", hit));
    }
}
BENCHMARK(BM_ChinaPlaceFoundInTheFile)->Unit(benchmark::kMillisecond);

void BM_AbroadTableRead(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        const CAbroadPlaces abroad(path);
        benchmark::DoNotOptimize(abroad.Countries().size());
    }
}
BENCHMARK_CAPTURE(BM_AbroadTableRead, desktop, kDesktopAbroad)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AbroadTableRead, web, kWebAbroad)->Unit(benchmark::kMillisecond);

// 加拿大温哥华 as a cast looks it up: the whole name first, then after its country.
void BM_AbroadCityScanned(benchmark::State& state, const char* path) {
    const CIniFile file(kPlaces);
    const CAbroadPlaces abroad(path);
    for (auto _ : state) {
        TPlaceHit hit;
        benchmark::DoNotOptimize(FindExactAbroad(file, abroad, "加拿大温哥华", {}, hit));
        benchmark::DoNotOptimize(FindExactAbroad(file, abroad, "温哥华", "加拿大", hit));
    }
}
BENCHMARK_CAPTURE(BM_AbroadCityScanned, desktop, kDesktopAbroad)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AbroadCityScanned, web, kWebAbroad)->Unit(benchmark::kMillisecond);

void BM_SearchIndexWithAbroad(benchmark::State& state, const char* path) {
    const CIniFile file(kPlaces);
    const CAbroadPlaces abroad(path);
    for (auto _ : state) {
        const CPlaceIndex index(file, &abroad);
        benchmark::DoNotOptimize(index.Find("温哥华").size());
    }
}
BENCHMARK_CAPTURE(BM_SearchIndexWithAbroad, desktop, kDesktopAbroad)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchIndexWithAbroad, web, kWebAbroad)->Unit(benchmark::kMillisecond);

// A query in Latin letters makes every name's initials at its first search.
void BM_SearchByInitialsFirst(benchmark::State& state) {
    const CIniFile file(kPlaces);
    const CAbroadPlaces abroad(kWebAbroad);
    for (auto _ : state) {
        const CPlaceIndex index(file, &abroad);
        benchmark::DoNotOptimize(index.Find("wgh").size());
    }
}
BENCHMARK(BM_SearchByInitialsFirst)->Unit(benchmark::kMillisecond);

}  // namespace
