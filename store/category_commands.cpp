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

// Reads the column text before its byte count, so the count is that of the text just fetched; a
// NULL column gives an empty string, not a null pointer.
std::string Text(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

// SQLITE_TRANSIENT makes SQLite take its own copy, so `s` may be gone before the statement steps.
void Bind(sqlite3_stmt* st, int i, const std::string& s) {
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Resets the statement and drops its bindings on scope exit, so every return path leaves it ready
// to be bound and stepped again from its first row.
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
    struct TRows {
        std::string stored;                               // the stored list
        std::vector<std::pair<std::string, int>> counts;  // the rows of each category
    };

    // Takes the store for the read with Acquire and hands it back with Release(own) on every path
    // after that, even when the statement fails, in which case the partly filled rows are dropped
    // for FailedValue.
    static TStoreValue<TRows> List(MRecordBase& store) {
        bool own;
        if (!store.Acquire(own)) return store.FailedValue<TRows>();
        TStoreValue<TRows> rows;
        std::string& stored = rows.value.stored;
        std::vector<std::pair<std::string, int>>& counts = rows.value.counts;
        bool ok = false;
        // The first branch yields at most one row, tagged 0, holding case_extra's className as the
        // stored list; the second yields one row per category, tagged 1, with its count. ?1 puts a
        // NULL or blank className under kDefaultCategory. With case_extra empty, stored stays
        // empty.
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
            // Any end other than SQLITE_DONE counts as a failure, even after rows were read.
            ok = rc == SQLITE_DONE;
            if (!ok) store.SetSqliteError();
        }
        if (!ok) rows = store.FailedValue<TRows>();
        store.Release(own);
        return rows;
    }

    // Inside the command's batch: the ids of the category's rows.
    static TStoreValue<std::vector<int>> Ids(MRecordBase& store, const std::string& name) {
        // Binding the default category to ?1 means that asking for kDefaultCategory also finds the
        // rows whose className is NULL or blank.
        sqlite3_stmt* st = store.Prepare("select id from case_data where " QD_ROW_CATEGORY " = ?2;");
        if (!st) return store.FailedValue<std::vector<int>>();
        CReset use{st};
        Bind(st, 1, kDefaultCategory);
        Bind(st, 2, name);
        TStoreValue<std::vector<int>> ids;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) ids.value.push_back(sqlite3_column_int(st, 0));
        if (rc == SQLITE_DONE) return ids;
        store.SetSqliteError();
        return store.FailedValue<std::vector<int>>();
    }

    // Inside the command's batch: every row of `from` takes `to`; the
    // number of rows changed.
    static TStoreValue<int> Recategorize(MRecordBase& store, const std::string& from, const std::string& to) {
        // Checked before preparing, so a store that may not write or whose batch is already lost
        // changes nothing. Rows that counted as the default through a blank className are given
        // `to` outright.
        if (!store.WriteAllowed() || store.BatchLost()) return store.FailedValue<int>();
        sqlite3_stmt* st =
            store.Prepare("update case_data set className = ?2 where " QD_ROW_CATEGORY " = ?3;");
        if (!st) return store.FailedValue<int>();
        CReset use{st};
        Bind(st, 1, kDefaultCategory);
        Bind(st, 2, to);
        Bind(st, 3, from);
        if (sqlite3_step(st) != SQLITE_DONE) {
            store.SetSqliteError();
            return store.FailedValue<int>();
        }
        TStoreValue<int> changed;
        // Read right after the step, so it counts the rows of this update alone: three rows of
        // `from` give 3.
        changed.value = sqlite3_changes(store.db_);
        return changed;
    }

    // Inside the command's batch: deletes the rows of the category.
    static TStoreResult Delete(MRecordBase& store, const std::string& name) {
        // Checked as in Recategorize; the same ?1 rule means deleting kDefaultCategory also
        // deletes the rows with a blank or NULL className.
        if (!store.WriteAllowed() || store.BatchLost()) return store.Failure();
        sqlite3_stmt* st = store.Prepare("delete from case_data where " QD_ROW_CATEGORY " = ?2;");
        if (!st) return store.Failure();
        CReset use{st};
        Bind(st, 1, kDefaultCategory);
        Bind(st, 2, name);
        if (sqlite3_step(st) == SQLITE_DONE) return {};
        store.SetSqliteError();
        return store.Failure();
    }
};

#undef QD_ROW_CATEGORY

namespace command {

namespace {

// Every write command in this unit opens its scope with these needs, so each takes the folder lock
// in Write mode.
constexpr TNeeds kWriteList{TFolderLockMode::Write, true, false};

// Orders by the GBK bytes first; two different names whose GBK forms are equal fall back to their
// UTF-8 bytes, so the order stays strict for distinct names.
bool GbkLess(const std::string& a, const std::string& b) {
    const std::string ga = Utf8ToGbk(a), gb = Utf8ToGbk(b);
    return ga != gb ? ga < gb : a < b;
}

// Everything the commands judge by, read in one statement.
struct TState {
    std::vector<TCategory> list;
    int total = 0;  // the rows of every category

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

// Builds the list as ListCategories shows it: the stored names in their order, each counted from
// the rows or 0, a repeated stored name kept once; then the names only rows hold, sorted by
// GbkLess. Stored A, B with rows B 3 and C 2 gives A 0 listed, B 3 listed, C 2 unlisted, total 5.
// On a failed read the result alone is passed on.
TStoreValue<TState> ReadState(MRecordBase& store) {
    const TStoreValue<CCategoryRows::TRows> rows = CCategoryRows::List(store);
    if (!rows.Done()) return {{}, rows.result};
    const std::string& stored = rows.value.stored;
    const std::vector<std::pair<std::string, int>>& counts = rows.value.counts;
    TStoreValue<TState> read;
    TState& state = read.value;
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
    // Sums every counted category, unlisted ones included, so it is the number of all rows.
    for (const auto& [name, n] : counts) state.total += n;
    return read;
}

// A name the category editor's cleaning leaves as it is.
bool CleanName(const std::string& name) {
    std::string cleaned = name;
    return !CleanText(cleaned, 10);
}

// Ends the command's transaction unfinished after the step that failed.
TCommandResult Undo(MRecordBase& store, const TStoreResult& step, TStoreText text, const std::string& name) {
    store.AbortBatch();
    TCommandResult out = FailedFrom(step, TCommandError::Database);
    const std::string reason = out.text;
    out.text = FillText(text, {name});
    if (!reason.empty()) out.text += "\n" + reason;
    return out;
}

// Begins the command's transaction and reads the state in it.
TStoreValue<TState> Begin(MRecordBase& store) {
    TStoreValue<TState> state;
    state.result = store.BeginBatch();
    if (state.Done()) state = ReadState(store);
    if (!state.Done()) store.AbortBatch();
    return state;
}

TCommandResult Finish(MRecordBase& store, TStoreText done, TStoreText failed, const std::string& name,
                      int count) {
    // A failed commit goes through Undo, so it is reported with the `failed` message and the batch
    // is aborted.
    if (const TStoreResult step = store.EndBatch(); !step.Done()) return Undo(store, step, failed, name);
    return Done(count, StoreText(done));
}

}  // namespace

// Takes no command scope and no batch: the one List statement acquires the store for itself.
TCommandResult ListCategories(TCaseStore& handle, std::vector<TCategory>& out) {
    MRecordBase& store = Records(handle);
    TStoreValue<TState> state = ReadState(store);
    if (!state.Done()) return FailedFrom(state.result, TCommandError::Database);
    out = std::move(state.value.list);
    return Done(state.value.total, "");
}

// The name is judged before any transaction begins, so a refused name opens none. The list written
// is the whole shown list, so categories only rows named are stored as listed from now on.
TCommandResult AddCategory(TCaseStore& handle, const std::string& name, const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    if (!scope.Result().Done()) return scope.Result();
    if (!CleanName(name)) return Refused(TCommandError::InvalidInput, StoreText(TStoreText::CategoryName));
    TStoreValue<TState> begun = Begin(store);
    if (!begun.Done()) return FailedFrom(begun.result, TCommandError::Database);
    const TState& state = begun.value;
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

// Both refusals that need no state come before the batch. In the block, a default TCommandResult
// counts as done, so `refusal` fails only when a check set it. The rows are renamed before the
// list, and a failure in either step aborts both.
TCommandResult RenameCategory(TCaseStore& handle, const std::string& from, const std::string& to,
                              const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    if (!scope.Result().Done()) return scope.Result();
    if (from == to) return Refused(TCommandError::NothingToDo, StoreText(TStoreText::CategoryUnchanged));
    if (!CleanName(to)) return Refused(TCommandError::InvalidInput, StoreText(TStoreText::CategoryName));
    TStoreValue<TState> begun = Begin(store);
    if (!begun.Done()) return FailedFrom(begun.result, TCommandError::Database);
    const TState& state = begun.value;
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
    const TStoreValue<int> changed = CCategoryRows::Recategorize(store, from, to);
    TStoreResult step = changed.result;
    if (step.Done()) step = store.SetCategories(list);
    if (!step.Done()) return Undo(store, step, TStoreText::CategoryNotRenamed, from);
    return Finish(store, TStoreText::CategoryRenamed, TStoreText::CategoryNotRenamed, from, changed.value);
}

// The target is looked up in either script and only for MoveTo; a target given with Delete is
// never read. The checks run in order: source missing, target missing, target the same category.
TCommandResult DeleteCategory(TCaseStore& handle, const std::string& name, TCategoryCases fate,
                              const std::string& target, const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    if (!scope.Result().Done()) return scope.Result();
    TStoreValue<TState> begun = Begin(store);
    if (!begun.Done()) return FailedFrom(begun.result, TCommandError::Database);
    const TState& state = begun.value;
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
    TStoreResult step;
    if (to) {
        const TStoreValue<int> moved = CCategoryRows::Recategorize(store, name, to->name);
        step = moved.result;
        count = moved.value;
    } else {
        // A deleted case takes its outcome with it, as a single delete does.
        const TStoreValue<std::vector<int>> ids = CCategoryRows::Ids(store, name);
        step = ids.result;
        for (size_t i = 0; step.Done() && i < ids.value.size(); ++i)
            step = COutcomeTable::Remove(store, ids.value[i]);
        if (step.Done()) step = CCategoryRows::Delete(store, name);
        count = static_cast<int>(ids.value.size());
    }
    // Reached with a failed step as well; it is skipped, and Undo aborts every change made so far
    // in the batch.
    if (step.Done()) step = store.SetCategories(list);
    if (!step.Done()) return Undo(store, step, TStoreText::CategoryNotDeleted, name);
    return Finish(store, TStoreText::CategoryDeleted, TStoreText::CategoryNotDeleted, name, count);
}

// The rows take the target's held spelling, not the one typed. The list is not written, so `from`
// keeps its place when listed; when it was only named by rows, it no longer appears once they are
// moved.
TCommandResult MoveCategoryCases(TCaseStore& handle, const std::string& from, const std::string& to,
                                 const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    if (!scope.Result().Done()) return scope.Result();
    TStoreValue<TState> begun = Begin(store);
    if (!begun.Done()) return FailedFrom(begun.result, TCommandError::Database);
    const TState& state = begun.value;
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
    // `target` is non-null here, since a missing target set the refusal above.
    const TStoreValue<int> changed = CCategoryRows::Recategorize(store, from, target->name);
    if (!changed.Done()) return Undo(store, changed.result, TStoreText::CategoryNotMoved, from);
    return Finish(store, TStoreText::CategoryMoved, TStoreText::CategoryNotMoved, from, changed.value);
}

// The list includes the unlisted categories, so any reorder stores them too. For A, B, C, moving C
// by −1 gives from 2 and to 1; erasing and then inserting at `to` gives A, C, B. A step of 0
// rewrites the same list.
TCommandResult ReorderCategory(TCaseStore& handle, const std::string& name, int step,
                               const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    if (!scope.Result().Done()) return scope.Result();
    TStoreValue<TState> begun = Begin(store);
    if (!begun.Done()) return FailedFrom(begun.result, TCommandError::Database);
    const TState& state = begun.value;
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

// A sorted copy finds repeats next to each other and serves the binary searches. Only categories
// with cases must appear: a listed empty category left out is dropped, and a name no category
// holds is stored as given. With no cases at all, an empty order is accepted.
TCommandResult SetCategoryOrder(TCaseStore& handle, const std::vector<std::string>& order,
                                const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, kWriteList);
    if (!scope.Result().Done()) return scope.Result();
    TStoreValue<TState> begun = Begin(store);
    if (!begun.Done()) return FailedFrom(begun.result, TCommandError::Database);
    const TState& state = begun.value;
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
