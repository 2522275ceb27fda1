// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/localize.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "base/localize_table.h"
#include "base/packed_table.h"

namespace qd {

// A row's two forms as the table writes them, and as they read once made
// from the Simplified text that first looked the row up (a form the same as
// the one before it stays unwritten and answers that one).
struct TLocalizedRow {
    std::string_view taiwanWritten, hongKongWritten;
    std::once_flag made;
    bool fits = false;
    std::string taiwan, hongKong;
};

struct CLocalizedTable::TRows {
    std::vector<TLocalizedRow> rows;
};

CLocalizedTable::CLocalizedTable(const uint64_t* hashes, const char* forms, size_t count)
    : hashes_(hashes), count_(count), rows_(std::make_unique<TRows>()) {
    rows_->rows = std::vector<TLocalizedRow>(count);
    const char* at = forms;
    for (TLocalizedRow& row : rows_->rows) {
        row.taiwanWritten = at;
        at += row.taiwanWritten.size() + 1;
    }
    for (TLocalizedRow& row : rows_->rows) {
        row.hongKongWritten = at;
        at += row.hongKongWritten.size() + 1;
    }
}

CLocalizedTable::~CLocalizedTable() = default;

namespace {

// The row of `text` with its forms made, or null for a text the table does
// not hold (one every script writes alike, or the user's).
const TLocalizedRow* FindRow(const uint64_t* hashes, size_t count, std::vector<TLocalizedRow>& rows,
                             std::string_view text) {
    const uint64_t hash = packed::TextHash(text);
    const uint64_t* at = std::lower_bound(hashes, hashes + count, hash);
    if (at == hashes + count || *at != hash) return nullptr;
    TLocalizedRow& row = rows[size_t(at - hashes)];
    std::call_once(row.made, [&] {
        // A text of another count of characters than the row's is no fixed
        // text that happens to share its hash; the generator made sure no
        // two fixed texts share one.
        row.fits = row.taiwanWritten.empty() || packed::AppendAgainst(row.taiwan, text, row.taiwanWritten);
        const std::string_view taiwan = row.taiwanWritten.empty() ? text : std::string_view(row.taiwan);
        if (row.fits && !row.hongKongWritten.empty())
            row.fits = packed::AppendAgainst(row.hongKong, taiwan, row.hongKongWritten);
    });
    return row.fits ? &row : nullptr;
}

// The form of `text` in a Traditional script, from its row: a made form is a
// std::string, zero-terminated, and one the same as the text is the text.
std::string_view FormOf(const TLocalizedRow& row, std::string_view text, TScript script) {
    const std::string_view taiwan = row.taiwanWritten.empty() ? text : std::string_view(row.taiwan);
    if (script == TScript::Taiwan || row.hongKongWritten.empty()) return taiwan;
    return row.hongKong;
}

const CLocalizedTable& CoreTable() {
    using namespace localize_tables;
    static const CLocalizedTable table(kLocalizedTextHashes, kLocalizedTextForms, kLocalizedTextCount);
    return table;
}

}  // namespace

std::string_view CLocalizedTable::Find(std::string_view text, TScript script) const {
    if (script == TScript::Simplified) return text;
    const TLocalizedRow* row = FindRow(hashes_, count_, rows_->rows, text);
    return row ? FormOf(*row, text, script) : text;
}

const char* CLocalizedTable::Find(const char* text, TScript script) const {
    if (script == TScript::Simplified || text == nullptr) return text;
    const std::string_view whole(text);
    const TLocalizedRow* row = FindRow(hashes_, count_, rows_->rows, whole);
    return row ? FormOf(*row, whole, script).data() : text;
}

// Simplified answers before the table is made: most charts never make it.
std::string_view Localized(std::string_view text, TScript script) {
    return script == TScript::Simplified ? text : CoreTable().Find(text, script);
}

const char* Localized(const char* text, TScript script) {
    return script == TScript::Simplified ? text : CoreTable().Find(text, script);
}

}  // namespace qd
