// SPDX-License-Identifier: GPL-3.0-or-later
// qdl db outcome: whether a case came true; qdl db stats: how often the
// cases came true, grouped by one field or two crossed.
#include <ctime>
#include <iostream>
#include <optional>

#include "base/os.h"
#include "cli/db_outcome.h"
#include "store/commands.h"
#include "store/outcome_commands.h"
#include "store/outcome_stats.h"

namespace qd::cli {

namespace {

constexpr const char* kOutcomeUsage =
    "usage: qdl db --home DIR outcome ID 应验|部分|未应|待验|清除 [--date YYYY-MM-DD] [--note TEXT]";
constexpr const char* kStatsUsage =
    "usage: qdl db --home DIR stats [--by FIELD[,FIELD]] [--format text|csv|json]\n"
    "fields: category topic position strength phase yuejiang gui year month";

int Show(const TCommandResult& r) {
    if (!r.text.empty()) std::cout << os::DisplayPath(r.text) << '\n';
    return r.Done() ? kOk : kRefused;
}

}  // namespace

int DbOutcome(TCaseStore& store, const Args& a) {
    if (a.size() < 2) return BadInput(kOutcomeUsage);
    const auto id = ParseInt(a[0], 1, INT32_MAX);
    if (!id) return BadInput(kOutcomeUsage);
    TOutcomeEntry e;
    if (a[1] != "清除" && a[1] != "none") {
        const std::optional<TOutcome> outcome = OutcomeFromText(a[1]);
        if (!outcome) return BadInput(kOutcomeUsage);
        e.outcome = *outcome;
    }
    for (size_t i = 2; i < a.size(); i += 2) {
        if (i + 1 >= a.size()) return BadInput(kOutcomeUsage);
        if (a[i] == "--date")
            e.settledOn = a[i + 1];
        else if (a[i] == "--note")
            e.note = a[i + 1];
        else
            return BadInput(kOutcomeUsage);
    }
    const TCommandResult r = command::SetCaseOutcome(store, static_cast<int>(*id), e, std::time(nullptr));
    if (r.error == TCommandError::InvalidInput) {
        std::cout << r.text << '\n';
        return kBadInput;
    }
    return Show(r);
}

int DbStats(TCaseStore& store, const Args& a) {
    TStatsRequest request;
    std::string format = "text";
    for (size_t i = 0; i < a.size(); i += 2) {
        if (i + 1 >= a.size()) return BadInput(kStatsUsage);
        if (a[i] == "--format") {
            format = a[i + 1];
            if (format != "text" && format != "csv" && format != "json") return BadInput(kStatsUsage);
        } else if (a[i] == "--by") {
            request.by.clear();
            const std::string& list = a[i + 1];
            for (size_t from = 0; from <= list.size();) {
                size_t comma = list.find(',', from);
                if (comma == std::string::npos) comma = list.size();
                const std::optional<TStatField> f = StatFieldFromKey(list.substr(from, comma - from));
                if (!f) return BadInput(kStatsUsage);
                request.by.push_back(*f);
                from = comma + 1;
            }
            if (request.by.size() > 2) return BadInput(kStatsUsage);
        } else {
            return BadInput(kStatsUsage);
        }
    }
    TStatTable table;
    const TCommandResult r = command::ComputeOutcomeStats(store, request, table);
    if (!r.Done()) return Show(r);
    // Text and CSV in the run's script; JSON keeps the stored names.
    const TStatTable shown = InScript(table, OutputScript());
    std::cout << (format == "csv" ? StatsCsv(shown) : format == "json" ? StatsJson(table) : StatsText(shown));
    if (!r.text.empty()) std::cerr << r.text << '\n';
    return kOk;
}

}  // namespace qd::cli
