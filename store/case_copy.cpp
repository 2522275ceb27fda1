// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/case_copy.h"

#include <algorithm>

#include "store/case_format.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/outcome.h"
#include "store/record_base.h"

namespace qd {

namespace {

// A failed step's answer with a code: Database when it had none.
TStoreResult WithCode(TStoreResult step) {
    if (!step.Done() && step.error == TCommandError::None) step.error = TCommandError::Database;
    return step;
}

}  // namespace

TStoreValue<int> CopyCases(MRecordBase& source, MRecordBase& target, TCaseCopy& copy) {
    // Progress by the ids read against the store's range: counting the rows
    // first would read the whole table once more.
    const long long low = copy.lowestId;
    const long long span = std::max(1LL, static_cast<long long>(source.GetLastId()) - low + 1);
    int added = 0;
    int shown = -1;
    bool stepFailed = false;
    TStoreValue<int> answer;
    // A failed step of the copy; the callbacks' failures the caller names.
    auto fail = [&](TStoreResult why) {
        stepFailed = true;
        answer.result = WithCode(std::move(why));
        return false;
    };
    const TStoreResult callbackFailed = TStoreResult::Failed(TCommandError::Database, "");
    bool keep = copy.keepIds;
    // Each case's outcome goes with it, under its new id.
    COutcomeCarry outcomes;
    if (const TStoreResult begun = outcomes.Begin(source, target); !begun.Done()) {
        answer.result = WithCode(begun);
        return answer;
    }
    const TRecordVisitor step = [&](TRecordData& r) {
        // The id read: adding the case gives `r` its new one.
        const long long readId = r.id;
        if (copy.only && std::find(copy.only->begin(), copy.only->end(), r.category) == copy.only->end())
            return true;
        if (copy.skip && copy.skip(r)) {
            ++copy.skipped;
            return true;
        }
        if (copy.before && !copy.before(r)) return fail(callbackFailed);
        if (const TStoreResult stored = keep ? target.InsertCaseInBatch(r) : target.AddCaseInBatch(r).result;
            !stored.Done())
            return fail(stored);
        const int newId = r.id;
        if (const TStoreResult carried = outcomes.Carry(static_cast<int>(readId), newId); !carried.Done())
            return fail(carried);
        ++added;
        AppendUnique(copy.seen, r.category);
        if (copy.after && !copy.after(r, newId)) return fail(callbackFailed);
        const int percent = static_cast<int>(std::clamp((readId - low + 1) * 100 / span, 0LL, 99LL));
        if (percent % 10 == 0 && percent != shown) {
            shown = percent;
            if (copy.options) command::Progress(*copy.options, copy.progressText, percent);
        }
        return true;
    };
    // Provisional names (a stored name that is blank or unsafe) are judged
    // against every row's name and every file, as a save judges a new name:
    // two such rows of one person and moment never share one file. Loaded
    // at the first such row only; a copy with `before` judges names itself.
    CCommentNames names;
    bool namesLoaded = false;
    const bool judgeNames = !copy.storedNames && !copy.before;
    // Rows without a usable id (NULL, a text) under kept ids: new ids after
    // the others, so that none is dropped and none collides.
    std::vector<TRecordData> unnumbered;
    TRecordData r;
    bool unfit = false;
    TStoreResult namesRead;
    TStoreResult read =
        ForEachCaseRow(source, EveryCase(copy.lowestId), kAllColumns, [&](const CCaseRow& row) {
            if (copy.keepTexts && !row.TextsFit()) {
                unfit = true;
                const std::string name(row.Name());
                answer.result = TStoreResult::Refused(
                    TCommandError::NotCaseDatabase,
                    FillText(TStoreText::CompactTextsUnfit, {std::to_string(row.Id()), name}));
                return false;
            }
            const bool provisional = row.ToRecord(r);
            if (copy.storedNames) r.commentFile = std::string(row.CommentFile());
            if (provisional && judgeNames) {
                if (!namesLoaded && !(namesRead = names.Load(source)).Done()) return false;
                namesLoaded = true;
                r.commentFile = names.NewName(r);
            }
            if (copy.keepIds && r.id <= 0) {
                unnumbered.push_back(r);
                return true;
            }
            return step(r);
        });
    if (!namesRead.Done()) read = namesRead;
    if (read.Done() && !stepFailed && copy.keepIds) {
        // Above every id the source gave, as ids are never reused.
        if (!unnumbered.empty() && target.GetLastId() < source.GetLastId())
            if (const TStoreResult written = target.WriteLastId(source.GetLastId()); !written.Done())
                fail(written);
        for (TRecordData& u : unnumbered) {
            if (stepFailed) break;
            keep = false;
            step(u);
        }
    }
    if (unfit || stepFailed) return answer;
    if (!read.Done()) {
        answer.result = WithCode(read);
        // A reading that stopped without a failure of its own still failed the copy.
        if (answer.result.status == TCommandStatus::Refused) answer.result.status = TCommandStatus::Failed;
        return answer;
    }
    answer.value = added;
    return answer;
}

}  // namespace qd
