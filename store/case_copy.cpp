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

int CopyCases(MRecordBase& source, MRecordBase& target, TCaseCopy& copy, TCommandResult& error) {
    // Progress by the ids read against the store's range: counting the rows
    // first would read the whole table once more.
    const long long low = copy.lowestId;
    const long long span = std::max(1LL, static_cast<long long>(source.GetLastId()) - low + 1);
    int added = 0;
    int shown = -1;
    bool stepFailed = false;
    bool keep = copy.keepIds;
    // Each case's outcome goes with it, under its new id.
    COutcomeCarry outcomes;
    if (!outcomes.Begin(source, target)) {
        error = command::FailedFrom(command::KeepsFailure(target) ? target : source, TCommandError::Database);
        return -1;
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
        if (copy.before && !copy.before(r)) {
            stepFailed = true;
            return false;
        }
        const int newId =
            (keep ? target.InsertCaseInBatch(r).Done() : target.AddCaseInBatch(r).Done()) ? r.id : -1;
        if (newId < 0) {
            stepFailed = true;
            return false;
        }
        if (!outcomes.Carry(static_cast<int>(readId), newId)) {
            stepFailed = true;
            return false;
        }
        ++added;
        AppendUnique(copy.seen, r.category);
        if (copy.after && !copy.after(r, newId)) {
            stepFailed = true;
            return false;
        }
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
    bool read = ForEachCaseRow(source, EveryCase(copy.lowestId), kAllColumns, [&](const CCaseRow& row) {
                    if (copy.keepTexts && !row.TextsFit()) {
                        unfit = true;
                        const std::string name(row.Name());
                        error = command::Refused(
                            TCommandError::NotCaseDatabase,
                            FillText(TStoreText::CompactTextsUnfit, {std::to_string(row.Id()), name}));
                        return false;
                    }
                    const bool provisional = row.ToRecord(r);
                    if (copy.storedNames) r.commentFile = std::string(row.CommentFile());
                    if (provisional && judgeNames) {
                        if (!namesLoaded && !names.Load(source).Done()) return false;
                        namesLoaded = true;
                        r.commentFile = names.NewName(r);
                    }
                    if (copy.keepIds && r.id <= 0) {
                        unnumbered.push_back(r);
                        return true;
                    }
                    return step(r);
                }).Done();
    if (read && !stepFailed && copy.keepIds) {
        // Above every id the source gave, as ids are never reused.
        if (!unnumbered.empty() && target.GetLastId() < source.GetLastId() &&
            !target.WriteLastId(source.GetLastId()).Done())
            stepFailed = true;
        for (TRecordData& u : unnumbered) {
            if (stepFailed) break;
            keep = false;
            if (!step(u)) stepFailed = true;
        }
    }
    if (unfit) return -1;
    if (stepFailed) {
        error = command::FailedFrom(target, TCommandError::Database);
        return -1;
    }
    if (!read) {
        error = command::FailedFrom(source, TCommandError::Database);
        return -1;
    }
    return added;
}

}  // namespace qd
