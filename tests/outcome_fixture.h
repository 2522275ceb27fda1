// SPDX-License-Identifier: GPL-3.0-or-later
// Seven cases whose charts were read by hand, six with an outcome: the
// statistics of the store, qdl and the window are checked against the
// counts below.
//
// Earth 子 and set.ini's defaults: the use position is 将神 in each chart,
// 休 on 2006-03-07 09:05 (土 旺), 相 on 2006-08-20 15:30 (土 旺), 旺 on
// 2010-12-01 22:10 (木 旺).
#pragma once

#include <ctime>
#include <string>

#include "base/encoding.h"
#include "store/outcome_commands.h"
#include "store/store_records.h"

namespace qd::test {

struct TOutcomeFixtureCase {
    const char* category;
    int y, m, d, h, min;
    TOutcome outcome;
    const char* question;
};

inline constexpr TOutcomeFixtureCase kOutcomeFixture[] = {
    {"求财", 2006, 3, 7, 9, 5, TOutcome::Fulfilled, "问财运"},
    {"求财", 2006, 8, 20, 15, 30, TOutcome::Partial, "生意如何"},
    {"求财", 2010, 12, 1, 22, 10, TOutcome::Unfulfilled, "投资"},
    {"求财", 2010, 12, 1, 22, 10, TOutcome::Fulfilled, "问财"},
    {"结婚", 2006, 3, 7, 9, 5, TOutcome::Pending, "婚期"},
    {"结婚", 2010, 12, 1, 22, 10, TOutcome::Fulfilled, "感情"},
    {"结婚", 2006, 8, 20, 15, 30, TOutcome::None, "婚期"},
};

// By category and the use position's strength, hand-counted.
inline constexpr const char* kOutcomeFixtureCsv =
    "类别,用爻旺衰,案例,应验,部分应验,未应验,待验,命中率\n"
    "结婚,旺,1,1,0,0,0,1.000\n"
    "结婚,休,1,0,0,0,1,\n"
    "求财,旺,2,1,0,1,0,0.500\n"
    "求财,相,1,0,1,0,0,0.500\n"
    "求财,休,1,1,0,0,0,1.000\n"
    "合计,,6,3,1,1,1,0.700\n";

// The case of row `k` (ids 1 …).
inline TRecordData OutcomeFixtureRecord(size_t k) {
    const TOutcomeFixtureCase& c = kOutcomeFixture[k];
    TRecordData r = MakeRecordData();
    r.request.filled = 1;
    WriteGbkField(r.request.name, "例" + std::to_string(k + 1));
    r.request.year = static_cast<int16_t>(c.y);
    r.request.month = static_cast<int16_t>(c.m);
    r.request.day = static_cast<int16_t>(c.d);
    r.request.hour = static_cast<int16_t>(c.h);
    r.request.minute = static_cast<int16_t>(c.min);
    r.request.earth = 1;
    r.request.longitude = 116.4f;
    r.request.latitude = 39.9f;
    WriteGbkField(r.request.place, "北京北京");
    WriteGbkField(r.request.question, c.question);
    r.category = c.category;
    r.comment = "评语" + std::to_string(k + 1);
    r.commentFile = "f" + std::to_string(k + 1);
    return r;
}

// Adds the cases; with `mark` their outcomes too. False on any failure.
inline bool FillOutcomeFixture(TCaseStore& s, bool mark = true) {
    for (size_t k = 0; k < std::size(kOutcomeFixture); ++k) {
        TRecordData r = OutcomeFixtureRecord(k);
        if (!Records(s).AddCase(r).Done()) return false;
        if (!mark || kOutcomeFixture[k].outcome == TOutcome::None) continue;
        TOutcomeEntry e;
        e.outcome = kOutcomeFixture[k].outcome;
        if (!command::SetCaseOutcome(s, r.id, e, std::time(nullptr)).Done()) return false;
    }
    return true;
}

}  // namespace qd::test
