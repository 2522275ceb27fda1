// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacks the ephemeris series from kSeriesPacked (ephemeris_tables.cpp).
//
// The layout and the reasons for it are in tools/ephemeris/gen_ephemeris.js,
// whose unpack() is this file step for step: the generator checks that its
// unpacking gives the tables bit for bit, so every rounding here must be the
// same IEEE operation in the same order. This file is built with
// -ffp-contract=off (calendar/CMakeLists.txt): a fused multiply-add in the
// argument sums would change last bits.
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "calendar/ephemeris_tables.h"

namespace qd::eph {

namespace {

constexpr double kPi = std::numbers::pi;

// Exact powers of ten for the decimal numbers.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// How a column is written: all decimal, all raw, or a bitmap saying which.
enum class EColumn { Decimal = 0, Raw = 1, Mixed = 2 };

// Kinds of a Moon argument: all from the multipliers, p1 given, all given.
enum class EArgument { Main = 0, Planetary = 1, Whole = 2 };

uint64_t BitsOf(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

double FromBits(uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// A table holds no negative zero.
double Plain(double x) { return x == 0 ? 0.0 : x; }

// Reads the packed bytes; past the end it reads zeros and remembers it.
class TReader {
public:
    TReader(const unsigned char* p, int n) : p_(p), end_(p + n) {}

    uint64_t Uint() {
        uint64_t v = 0;
        unsigned char b;
        int shift = 0;
        do {
            b = Next();
            if (shift < 64) v |= static_cast<uint64_t>(b & 0x7f) << shift;
            shift += 7;
        } while (b & 0x80);
        return v;
    }
    // A count or index, bounded by `limit` (exclusive).
    int Small(int limit) {
        const uint64_t v = Uint();
        if (v >= static_cast<uint64_t>(limit)) {
            bad_ = true;
            return 0;
        }
        return static_cast<int>(v);
    }
    // References into a table built in the order of first use, below
    // `limit`; `step` 2 when they carry a sign bit: 0 for the next new
    // entry, else the reference + 1.
    std::vector<int> Refs(int count, int step, int limit) {
        std::vector<int> refs = Indexes(count, limit + 1);
        int next = 0;
        for (int& ref : refs) {
            ref = ref == 0 ? step * next++ : ref - 1;
            if (ref >= limit) {
                bad_ = true;
                ref = 0;
            }
        }
        return refs;
    }
    // `count` indexes below `limit`: their byte width, then byte planes.
    std::vector<int> Indexes(int count, int limit) {
        const std::vector<uint64_t> words = Planes(count, Small(5));
        std::vector<int> out(count);
        for (int k = 0; k < count; k++) {
            if (words[k] < static_cast<uint64_t>(limit)) {
                out[k] = static_cast<int>(words[k]);
            } else {
                bad_ = true;
                out[k] = 0;
            }
        }
        return out;
    }
    // A set of at most `limit` doubles: its size, those that are n * 10^E
    // as the differences of their ascending n, then the others as a column.
    std::vector<double> SortedColumn(int limit) {
        const int count = Small(limit + 1);
        const int nDec = Small(count + 1);
        const int E = nDec ? Exponent() : 0;
        std::vector<double> out(count);
        uint64_t n = 0;
        for (int k = 0; k < nDec; k++) {
            n = k ? n + Uint() : static_cast<uint64_t>(Int());
            out[k] = Scaled(static_cast<int64_t>(n), E);
        }
        Column(out.data() + nDec, count - nDec, 1);
        return out;
    }
    static int64_t Unzigzag(uint64_t u) {
        return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
    }
    int64_t Int() { return Unzigzag(Uint()); }
    double Raw() {
        uint64_t b = 0;
        for (int i = 0; i < 8; i++) b |= static_cast<uint64_t>(Next()) << (8 * i);
        return FromBits(b);
    }
    // A column of `count` doubles into out[0], out[stride], ...: integers n
    // of n * 10^E and raw bits, each group in byte planes, low bytes first.
    void Column(double* out, int count, int stride) {
        const auto mode = static_cast<EColumn>(Small(3));
        int E = 0, width = 0;
        if (mode != EColumn::Raw) {
            E = Exponent();
            width = Small(9);
        }
        std::vector<unsigned char> isRaw(count, mode == EColumn::Raw);
        if (mode == EColumn::Mixed)
            for (int k = 0; k < count; k += 8) {
                const unsigned char b = Next();
                for (int i = 0; i < 8 && k + i < count; i++) isRaw[k + i] = (b >> i) & 1;
            }
        int nRaw = 0;
        for (unsigned char r : isRaw) nRaw += r;
        const std::vector<uint64_t> dec = Planes(count - nRaw, width), raw = Planes(nRaw, 8);
        for (int k = 0, i = 0, j = 0; k < count; k++) {
            if (isRaw[k]) {
                out[k * stride] = FromBits(raw[j++]);
            } else {
                out[k * stride] = Scaled(Unzigzag(dec[i++]), E);
            }
        }
    }
    bool Done() const { return !bad_ && p_ == end_; }

private:
    // A power of ten that kPow10 holds, else 0 and the table is bad.
    int Exponent() {
        const int64_t e = Int();
        if (e < -22 || e > 22) {
            bad_ = true;
            return 0;
        }
        return static_cast<int>(e);
    }
    // n * 10^E through one correctly rounded operation.
    static double Scaled(int64_t n, int E) {
        const double x = static_cast<double>(n);
        return E < 0 ? x / kPow10[-E] : x * kPow10[E];
    }
    std::vector<uint64_t> Planes(int count, int width) {
        std::vector<uint64_t> words(count, 0);
        for (int p = 0; p < width; p++)
            for (uint64_t& w : words) w |= static_cast<uint64_t>(Next()) << (8 * p);
        return words;
    }
    unsigned char Next() {
        if (p_ == end_) {
            bad_ = true;
            return 0;
        }
        return *p_++;
    }
    const unsigned char* p_;
    const unsigned char* end_;
    bool bad_ = false;
};

// The Moon's D, F, l, l' and mean longitude W1, coefficients of T^0..T^4.
constexpr int kArguments = 5;
using TArguments = double[kArguments][5];

// Sum over D, F, l, l', W1 of m[j] * args[j][p], in that order.
double ArgumentSum(const TArguments& args, const int m[kArguments], int p) {
    double s = 0;
    for (int j = 0; j < kArguments; j++) s += m[j] * args[j][p];
    return s;
}

// Predicted p0 for multipliers m and q quarter turns, in [0, 2pi).
double PredictPhase(const TArguments& args, const int m[kArguments], int q) {
    const double turn = 2 * kPi;
    double x = ArgumentSum(args, m, 0) + q * (kPi / 2);
    if (!(x > -1e4 && x < 1e4)) return 0;  // a damaged table, not a turn count
    while (x >= turn) x -= turn;
    while (x < 0) x += turn;
    return x;
}

struct TMoonArgument {
    EArgument kind;
    int m[kArguments];
    double v[4];  // p1..p4
};

// Term counts of the series as packed.
constexpr int kEarthSeriesCount = 18, kMoonSeriesCount = 12;

}  // namespace

bool UnpackSeries(const unsigned char* bytes, int size, TSeriesTables& out) {
    TReader r(bytes, size);
    int earthCounts[kEarthSeriesCount], moonCounts[kMoonSeriesCount];
    int nEarth = 0, nMoon = 0;
    for (int& n : earthCounts) nEarth += n = r.Small(kEarthSeriesSize);
    for (int& n : moonCounts) nMoon += n = r.Small(kMoonSeriesSize);
    if (20 + 3 * nEarth != kEarthSeriesSize || 6 * nMoon != kMoonSeriesSize) return false;

    // Earth: the header, the distinct frequencies, then amplitudes, phases
    // and frequency indexes, each for all terms.
    double* E = out.earth;
    E[0] = 1e10;
    E[1] = 20;
    for (int k = 0; k < kEarthSeriesCount; k++) E[k + 2] = E[k + 1] + 3 * earthCounts[k];
    const std::vector<double> freqs = r.SortedColumn(nEarth);
    if (freqs.empty()) return false;
    double* terms = E + 20;
    r.Column(terms, nEarth, 3);
    r.Column(terms + 1, nEarth, 3);
    const std::vector<int> freqRefs = r.Indexes(nEarth, static_cast<int>(freqs.size()));
    for (int k = 0; k < nEarth; k++) terms[3 * k + 2] = freqs[freqRefs[k]];

    // Moon: the five arguments, the distinct arguments, then amplitudes,
    // argument references (index * 2 + negated) and phases.
    TArguments args;
    for (auto& a : args)
        for (double& x : a) x = r.Raw();
    const int nArgs = r.Small(nMoon + 1);
    if (nArgs == 0) return false;
    std::vector<TMoonArgument> dict(nArgs);
    for (int k = 0; k < nArgs; k++) {
        TMoonArgument& d = dict[k];
        d.kind = static_cast<EArgument>(r.Small(3));
        for (int& m : d.m) m = static_cast<int>(r.Int());
        for (int p = 0; p < 4; p++) d.v[p] = ArgumentSum(args, d.m, p + 1);
    }
    int nGiven = 0;
    for (const TMoonArgument& d : dict)
        nGiven += d.kind == EArgument::Planetary ? 1 : d.kind == EArgument::Whole ? 4 : 0;
    std::vector<double> given(nGiven);
    r.Column(given.data(), nGiven, 1);
    int g = 0;
    for (TMoonArgument& d : dict) {
        if (d.kind == EArgument::Planetary) d.v[0] = given[g++];
        if (d.kind == EArgument::Whole)
            for (double& x : d.v) x = given[g++];
    }
    double* M = out.moon;
    r.Column(M, nMoon, 6);
    const std::vector<int> refs = r.Refs(nMoon, 2, 2 * nArgs);
    int nPhases = 0;
    for (int ref : refs) nPhases += dict[ref >> 1].kind != EArgument::Main;
    std::vector<double> phases(nPhases);
    r.Column(phases.data(), nPhases, 1);
    for (int k = 0, f = 0; k < nMoon; k++) {
        const TMoonArgument& d = dict[refs[k] >> 1];
        const double sign = (refs[k] & 1) ? -1 : 1;
        double p0;
        if (d.kind != EArgument::Main) {
            p0 = phases[f++];
        } else {
            const uint64_t code = r.Uint();
            int m[kArguments];
            for (int j = 0; j < kArguments; j++) m[j] = (refs[k] & 1) ? -d.m[j] : d.m[j];
            const int64_t delta = TReader::Unzigzag(code >> 2);
            p0 = FromBits(BitsOf(PredictPhase(args, m, static_cast<int>(code & 3))) +
                          static_cast<uint64_t>(delta));
        }
        double phi = p0 - kPi / 2;
        if (phi < 0) phi += 2 * kPi;
        double* t = M + 6 * k;
        t[0] = Plain(t[0]);
        t[1] = Plain(phi);
        t[2] = Plain(sign * d.v[0]);
        t[3] = Plain(sign * d.v[1] * 1e4);
        t[4] = Plain(sign * d.v[2] * 1e8);
        t[5] = Plain(sign * d.v[3] * 1e8);
    }
    int start = 0;
    for (int c = 0; c < 3; c++)
        for (int p = 0; p < 4; p++) {
            out.moonStart[c][p] = start;
            out.moonLength[c][p] = 6 * moonCounts[4 * c + p];
            start += out.moonLength[c][p];
        }
    return r.Done();
}

const TSeriesTables& SeriesTables() {
    // Static storage, filled in place: the tables are too large for a stack.
    static TSeriesTables tables;
    static const bool unpacked = (tables.intact = UnpackSeries(kSeriesPacked, kSeriesPackedSize, tables));
    (void)unpacked;
    return tables;
}

}  // namespace qd::eph
