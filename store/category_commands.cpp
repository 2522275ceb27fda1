// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/category_commands.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>

#include "base/encoding.h"
#include "base/fold.h"
#include "base/textclean.h"
#include "store/case_format.h"
#include "store/command_support.h"
#include "store/outcome.h"
#include "store/record_base.h"
#include "store/store_records.h"
#include "store/store_tables.h"

namespace qd {

namespace {

// The category a row names as the row reader reads it: a blank or NULL
// column is the default category.
#define QD_ROW_CATEGORY \
    "(case when className is null or className = '' then ?1 else cast(className as text) end)"

std::string Text(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

void Bind(sqlite3_stmt* st, int i, const std::string& s) {
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

struct CReset {
    sqlite3_stmt* st;
    ~CReset() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

}  // namespace

// The rows' side of the category commands: the store's friend, as the
// other units that talk to SQLite are.
class CCategoryRows {
public:
    // The stored list and the number of rows of each category.
    static bool List(MRecordBase& store, std::string& stored,
                     std::vector<std::pair<std::string, int>>& counts) {
        bool own;
        if (!store.Acquire(own)) return false;
        bool ok = false;
        if (sqlite3_stmt* st =
                store.Prepare("select 0, className, 0 from (select className from case_extra limit 1) "
                              "union all select 1, c, count(*) from (select " QD_ROW_CATEGORY
                              " as c from case_data) group by c;")) {
            CReset use{st};
            Bind(st, 1, kDefaultCategory);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                if (sqlite3_column_int(st, 0) == 0)
                    stored = Text(st, 1);
                else
                    counts.emplace_back(Text(st, 1), sqlite3_column_int(st, 2));
            }
            ok = rc == SQLITE_DONE;
            if (!ok) store.SetSqliteError();
        }
        store.Release(own);
        return ok;
    }

    // Inside the command's batch: the ids of the category's rows.
    static bool Ids(MRecordBase& store, const std::string& name, std::vector<int>& ids) {
        sqlite3_stmt* st = store.Prepare("select id from case_data where " QD_ROW_CATEGORY " = ?2;");
        if (!st) return false;
        CReset use{st};
        Bind(st, 1, kDefaultCategory);
        Bind(st, 2, name);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) ids.push_back(sqlite3_column_int(st, 0));
        if (rc != SQLITE_DONE) store.SetSqliteError();
        return rc == SQLITE_DONE;
    }

    // Inside the command's batch: every row of `from` takes `to`; `changed`
    // counts them.
    static bool Recategorize(MRecordBase& store, const std::string& from, const std::string& to,
                             int& changed) {
        if (!store.WriteAllowed() || store.BatchLost()) return false;
        sqlite3_stmt* st =
            store.Prepare("update case_data set className = ?2 where " QD_ROW_CATEGORY " = ?3;");
        if (!st) return false;
        CReset use{st};
        Bind(st, 1, kDefaultCategory);
        Bind(st, 2, to);
        Bind(st, 3, from);
        if (sqlite3_step(st) != SQLITE_DONE) {
            store.SetSqliteError();
            return false;
        }
        changed = sqlite3_changes(store.db_);
        return true;
    }

    // Inside the command's batch: deletes the rows of the category.
    static bool Delete(MRecordBase& store, const std::string& name) {
        if (!store.WriteAllowed() || store.BatchLost()) return false;
        sqlite3_stmt* st = store.Prepare("delete from case_data where " QD_ROW_CATEGORY " = ?2;");
        if (!st) return false;
        CReset use{st};
        Bind(st, 1, kDefaultCategory);
        Bind(st, 2, name);
        if (sqlite3_step(st) == SQLITE_DONE) return true;
        store.SetSqliteError();
        return false;
    }
};

#undef QD_ROW_CATEGORY

namespace command {

namespace {

constexpr TNeeds kWriteList{TFolderLockMode::Write, true, false};

bool GbkLess(const std::string& a, const std::string& b) {
    const std::string ga = Utf8ToGbk(a), gb = Utf8ToGbk(b);
    return ga != gb ? ga < gb : a < b;
}

// Everything the commands judge by, read in one statement.
struct TState {
    std::vector<TCategory> list;

    const TCategory* Find(const std::string& name) const {
        for (const TCategory& c : list)
            if (c.name == name) return &c;
        return nullptr;
    }
    // The category that is `name` in either script, other than `except`.
    const TCategory* Same(const std::string& name, const std::string& except = std::string()) const {
        const std::string folded = FoldToSimplified(name);
        for (const TCategory& c : list)
            if (c.name != except && FoldToSimplified(c.name) == folded) return &c;
        return nullptr;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const TCategory& c : list) out.push_back(c.name);
        return out;
    }
};

bool ReadState(MRecordBase& store, TState& state, int* total = nullptr) {
    std::string stored;
    std::vector<std::pair<std::string, int>> counts;
    if (!CCategoryRows::List(store, stored, counts)) return false;
    std::map<std::string, int> byName(counts.begin(), counts.end());
    for (const std::string& n : SplitList(stored)) {
        if (state.Find(n)) continue;
        const auto it = byName.find(n);
        state.list.push_back({n, it == byName.end() ? 0 : it->second, true});
    }
    std::vector<TCategory> unlisted;
    for (const auto& [name, n] : byName)
        if (!state.Find(name)) unlisted.push_back({name, n, false});
    std::sort(unlisted.begin(), unlisted.end(),
              [](const TCategory& a, const TCategory& b) { return GbkLess(a.name, b.name); });
    state.list.insert(state.list.end(), unlisted.begin(), unlisted.end());
    if (total) {
        *total = 0;
        for (const auto& [name, n] : counts) *total += n;
    }
    return true;
}

// A name the category editor's cleaning leaves as it is.
bool CleanName(const std::string& name) {
    std::string cleaned = name;
    return !CleanText(cleaned, 10);
}

TCommandResult Undo(MRecordBase& store, TStoreText text, const std::string& name) {
    store.AbortBatch();
    TCommandResult out = FailedFrom(store, TCommandError::Database);
    const std::string reason = out.text;
    out.text = FillText(text, {name});
    if (!reason.empty()) out.text += "\n" + reason;
    return out;
}

// Reads the state at the command's start; false with `out` set on failure.
bool Begin(MRecordBase& store, TState& state, TCommandResult& out) {
    if (!store.BeginBatch().Done() || !ReadState(store, state)) {
        store.AbortBatch();
        out = FailedFrom(store, TCommandError::Database);
        return false;
    }
    return true;
}

TCommandResult Finish(MRecordBase& store, TStoreText done, TStoreText failed, const std::string& name,
                      int count) {
    if (!store.EndBatch().Done()) return Undo(store, failed, name);
    return Done(count, StoreText(done));
}

}  // namespace

TCommandResult ListCategories(TCaseStore& handle, std::vector<TCategory>& out) {
    MRecordBase& store = Records(handle);
    TState state;
    int total = 0;
    if (!ReadState(store, state, &total)) return FailedFrom(store, TCommandError::Database);
    out = std::move(state.list);
    return Done(total, "");
}

TCommandResult AddCategory(TCaseStore& handle, const std::string& name, const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    if (!CleanName(name)) return Refused(TCommandError::InvalidInput, StoreText(TStoreText::CategoryName));
    TState state;
    if (!Begin(store, state, out)) return out;
    if (const TCategory* same = state.Same(name)) {
        store.AbortBatch();
        return Refused(TCommandError::TargetExists, FillText(TStoreText::CategoryExists, {same->name}));
    }
    std::vector<std::string> list = state.Names();
    list.push_back(name);
    if (const TStoreResult step = store.SetCategories(list); !step.Done()) {
        store.AbortBatch();
        return FailedFrom(step, TCommandError::Database);
    }
    if (const TStoreResult step = store.EndBatch(); !step.Done())
        return FailedFrom(step, TCommandError::Database);
    return Done(0, StoreText(TStoreText::CategoryAdded));
}

TCommandResult RenameCategory(TCaseStore& handle, const std::string& from, const std::string& to,
                              const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    if (from == to) return Refused(TCommandError::NothingToDo, StoreText(TStoreText::CategoryUnchanged));
    if (!CleanName(to)) return Refused(TCommandError::InvalidInput, StoreText(TStoreText::CategoryName));
    TState state;
    if (!Begin(store, state, out)) return out;
    TCommandResult refusal;
    if (!state.Find(from))
        refusal = Refused(TCommandError::SourceMissing, FillText(TStoreText::CategoryMissing, {from}));
    else if (const TCategory* same = state.Same(to, from))
        refusal = Refused(TCommandError::TargetExists, FillText(TStoreText::CategoryExists, {same->name}));
    if (!refusal.Done()) {
        store.AbortBatch();
        return refusal;
    }
    std::vector<std::string> list = state.Names();
    std::replace(list.begin(), list.end(), from, to);
    int changed = 0;
    if (!CCategoryRows::Recategorize(store, from, to, changed) || !store.SetCategories(list).Done())
        return Undo(store, TStoreText::CategoryNotRenamed, from);
    return Finish(store, TStoreText::CategoryRenamed, TStoreText::CategoryNotRenamed, from, changed);
}

TCommandResult DeleteCategory(TCaseStore& handle, const std::string& name, TCategoryCases fate,
                              const std::string& target, const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    TState state;
    if (!Begin(store, state, out)) return out;
    const TCategory* to = fate == TCategoryCases::MoveTo ? state.Same(target) : nullptr;
    TCommandResult refusal;
    if (!state.Find(name))
        refusal = Refused(TCommandError::SourceMissing, FillText(TStoreText::CategoryMissing, {name}));
    else if (fate == TCategoryCases::MoveTo && !to)
        refusal = Refused(TCommandError::SourceMissing, StoreText(TStoreText::CategoryMoveTarget));
    else if (to && to->name == name)
        refusal = Refused(TCommandError::InvalidInput, StoreText(TStoreText::CategoryMoveSame));
    if (!refusal.Done()) {
        store.AbortBatch();
        return refusal;
    }
    std::vector<std::string> list = state.Names();
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
    int count = 0;
    bool ok;
    if (to) {
        ok = CCategoryRows::Recategorize(store, name, to->name, count);
    } else {
        // A deleted case takes its outcome with it, as a single delete does.
        std::vector<int> ids;
        ok = CCategoryRows::Ids(store, name, ids);
        for (size_t i = 0; ok && i < ids.size(); ++i) ok = COutcomeTable::Remove(store, ids[i]).Done();
        ok = ok && CCategoryRows::Delete(store, name);
        count = static_cast<int>(ids.size());
    }
    if (!ok || !store.SetCategories(list).Done()) return Undo(store, TStoreText::CategoryNotDeleted, name);
    return Finish(store, TStoreText::CategoryDeleted, TStoreText::CategoryNotDeleted, name, count);
}

TCommandResult MoveCategoryCases(TCaseStore& handle, const std::string& from, const std::string& to,
                                 const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    TState state;
    if (!Begin(store, state, out)) return out;
    const TCategory* source = state.Find(from);
    const TCategory* target = state.Same(to);
    TCommandResult refusal;
    if (!source)
        refusal = Refused(TCommandError::SourceMissing, FillText(TStoreText::CategoryMissing, {from}));
    else if (source->cases == 0)
        refusal = Refused(TCommandError::NothingToDo, StoreText(TStoreText::CategoryMoveEmpty));
    else if (target && target->name == from)
        refusal = Refused(TCommandError::InvalidInput, StoreText(TStoreText::CategoryMoveSame));
    else if (!target)
        refusal = Refused(TCommandError::SourceMissing, StoreText(TStoreText::CategoryMoveTarget));
    if (!refusal.Done()) {
        store.AbortBatch();
        return refusal;
    }
    int changed = 0;
    if (!CCategoryRows::Recategorize(store, from, target->name, changed))
        return Undo(store, TStoreText::CategoryNotMoved, from);
    return Finish(store, TStoreText::CategoryMoved, TStoreText::CategoryNotMoved, from, changed);
}

TCommandResult ReorderCategory(TCaseStore& handle, const std::string& name, int step,
                               const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    TState state;
    if (!Begin(store, state, out)) return out;
    std::vector<std::string> list = state.Names();
    const auto at = std::find(list.begin(), list.end(), name);
    const long from = at - list.begin();
    const long to = from + step;
    TCommandResult refusal;
    if (at == list.end())
        refusal = Refused(TCommandError::SourceMissing, FillText(TStoreText::CategoryMissing, {name}));
    else if (to < 0 || to >= static_cast<long>(list.size()))
        refusal = Refused(TCommandError::InvalidInput, StoreText(TStoreText::CategoryOutOfRange));
    if (!refusal.Done()) {
        store.AbortBatch();
        return refusal;
    }
    std::string moved = list[static_cast<size_t>(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
    if (const TStoreResult step = store.SetCategories(list); !step.Done()) {
        store.AbortBatch();
        return FailedFrom(step, TCommandError::Database);
    }
    if (const TStoreResult step = store.EndBatch(); !step.Done())
        return FailedFrom(step, TCommandError::Database);
    return Done(0, "");
}

TCommandResult SetCategoryOrder(TCaseStore& handle, const std::vector<std::string>& order,
                                const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    TState state;
    if (!Begin(store, state, out)) return out;
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    bool sound = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    for (const TCategory& c : state.list)
        if (c.cases > 0 && !std::binary_search(sorted.begin(), sorted.end(), c.name)) sound = false;
    if (!sound) {
        store.AbortBatch();
        return Refused(TCommandError::InvalidInput, StoreText(TStoreText::CategoryOrder));
    }
    if (const TStoreResult step = store.SetCategories(order); !step.Done()) {
        store.AbortBatch();
        return FailedFrom(step, TCommandError::Database);
    }
    if (const TStoreResult step = store.EndBatch(); !step.Done())
        return FailedFrom(step, TCommandError::Database);
    return Done(0, "");
}

}  // namespace command
}  // namespace qd
