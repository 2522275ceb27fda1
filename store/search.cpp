// SPDX-License-Identifier: GPL-3.0-or-later
// The two whole-store searches: one statement per pass over every row,
// whatever its id, matching on the UTF-8 texts as the case record would hold
// them. Hits come in the order the list shows the cases. Both scripts find
// each other: the texts compared are folded to Simplified on both sides
// (張三 and 张三 alike), the keywords once, a field only when it holds a
// Traditional form of a character looked for.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/encoding.h"
#include "base/fold.h"
#include "engine/ganzhi.h"
#include "store/case_format.h"
#include "store/case_rows.h"
#include "store/command_support.h"
#include "store/record_base.h"
#include "store/search.h"
#include "store/store_records.h"
#include "store/store_tables.h"

namespace qd {

namespace {

// The comment a search reads: the prompt, which an empty comment reads as
// and which earlier editions stored for a comment never written, is none.
std::string_view SearchedComment(const CCaseRow& row) {
    const std::string_view c = row.Comment();
    return c == kDefaultComment ? std::string_view() : c;
}

// Texts are UTF-8, where a byte-wise search never matches half a character.
// The search runs for the piece's last byte: in Chinese text the lead bytes
// repeat at nearly every character, the last bytes far more rarely.
bool Contains(std::string_view text, std::string_view piece) {
    const size_t m = piece.size();
    if (m == 0) return true;
    if (m > text.size()) return false;
    const char* p = text.data() + m - 1;
    const char* const end = text.data() + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, piece.back(), end - p))) != nullptr) {
        if (std::memcmp(p - (m - 1), piece.data(), m - 1) == 0) return true;
        ++p;
    }
    return false;
}

// A field folded to Simplified in a buffer that keeps its capacity from
// row to row. The view lasts until the next Fold().
class CFolder {
public:
    std::string_view Fold(std::string_view text) {
        // Most texts hold no character that folds: they are searched as
        // they are, without a copy. Nothing below U+3400 folds, and every
        // character from there on starts with a byte of 0xE3 or more.
        size_t i = 0;
        while (i < text.size()) {
            if (static_cast<unsigned char>(text[i]) < 0xE3) {
                ++i;
                continue;
            }
            const size_t at = i;
            const uint32_t c = NextCodePoint(text, i);
            if (FoldToSimplified(static_cast<char32_t>(c)) != c) {
                FoldToSimplified(text.substr(at), folded_);
                buffer_.assign(text.substr(0, at));
                buffer_ += folded_;
                return buffer_;
            }
        }
        return text;
    }

private:
    std::string buffer_, folded_;
};

// A text to look for, folded, with the Traditional forms of its characters
// (UTF-8). A text holds it folded where it holds it as it is, and elsewhere
// only at one of those forms: most texts hold none, and are not folded.
class CPiece {
public:
    explicit CPiece(std::string_view typed) : text_(FoldToSimplified(typed)) {
        std::string again;
        for (size_t i = 0; i < text_.size();) {
            const uint32_t c = NextCodePoint(text_, i);
            AppendUtf8(again, c);
            for (const char32_t form : TraditionalFormsOf(static_cast<char32_t>(c))) {
                std::string f;
                AppendUtf8(f, form);
                if (std::find(forms_.begin(), forms_.end(), f) == forms_.end()) forms_.push_back(f);
            }
        }
        // Bytes that are no UTF-8 may match across a folded character:
        // such a piece is looked for in the folded text only.
        valid_ = again == text_;
    }
    const std::string& Text() const { return text_; }
    // Whether the text may hold the piece somewhere only once folded.
    bool NeedsFolding(std::string_view text) const {
        if (!valid_) return true;
        for (const std::string& f : forms_)
            if (Contains(text, f)) return true;
        return false;
    }
    // Whether `text` folded holds the piece; `folded` folds it once.
    template <typename TFolded>
    bool In(std::string_view text, TFolded& folded) const {
        if (valid_ && Contains(text, text_)) return true;
        return NeedsFolding(text) && Contains(folded(), text_);
    }
    // Whether `text` folded is the piece, ignoring Latin case.
    template <typename TFolded>
    bool Is(std::string_view text, TFolded& folded) const {
        return NeedsFolding(text) ? EqualNoCase(folded(), text_) : EqualNoCase(text, text_);
    }

private:
    std::string text_;
    std::vector<std::string> forms_;
    bool valid_ = false;
};

// One field of a row, folded at most once and only when asked.
class CFoldedField {
public:
    CFoldedField(std::string_view text, CFolder& folder) : text_(text), folder_(folder) {}
    std::string_view operator()() {
        if (!done_) folded_ = folder_.Fold(text_);
        done_ = true;
        return folded_;
    }

private:
    std::string_view text_, folded_;
    CFolder& folder_;
    bool done_ = false;
};

// The branch name of an hour: 23 and 0 give 子, 1 and 2 丑, … 21 and 22 亥.
const char* HourBranchName(int hour) {
    int h = hour % 2 != 0 ? hour + 1 : hour;
    if (h == 24) h = 0;
    // Branch numbers count 子 as 1 and 亥 as 0.
    return BranchName(h / 2 + 1);
}

// The columns the given conditions read: each column costs SQLite work
// per row.
TColumnSet CriteriaColumns(const TSearchCriteria& c) {
    TColumnSet columns = 0;
    if (c.nameMode != 0) columns |= ColumnBit(kColName);
    if (c.categoryMode != 0) columns |= ColumnBit(kColClassName);
    if (c.questionGiven) columns |= ColumnBit(kColEvent);
    if (c.commentGiven) columns |= ColumnBit(kColRemarkText);
    if (c.yearsGiven) columns |= ColumnBit(kColDateY);
    if (c.province != -1) columns |= ColumnBit(kColAddrInd);
    return columns;
}

// The criteria's texts, folded.
struct TCriteriaPieces {
    explicit TCriteriaPieces(const TSearchCriteria& c)
        : name(c.name), category(c.category), question(c.question), comment(c.comment) {}
    CPiece name, category, question, comment;
};

bool PassesCriteria(const TSearchCriteria& c, const TCriteriaPieces& p, const CCaseRow& row,
                    CFolder& folder) {
    // The numbers first: they cost least.
    if (c.yearsGiven) {
        const int year = row.Year();
        if (year < c.yearFrom || year > c.yearTo) return false;
    }
    if (c.province != -1 && row.Province() != c.province) return false;
    if (c.nameMode != 0) {
        const std::string_view name = row.Name();
        CFoldedField folded(name, folder);
        if (c.nameMode == 1 ? !p.name.In(name, folded) : !p.name.Is(name, folded)) return false;
    }
    if (c.categoryMode != 0) {
        const std::string_view category = row.Category();
        CFoldedField folded(category, folder);
        if (c.categoryMode == 1 ? !p.category.In(category, folded) : !p.category.Is(category, folded))
            return false;
    }
    if (c.questionGiven) {
        const std::string_view question = row.Question();
        CFoldedField folded(question, folder);
        if (!p.question.In(question, folded)) return false;
    }
    if (c.commentGiven) {
        const std::string_view comment = SearchedComment(row);
        CFoldedField folded(comment, folder);
        if (!p.comment.In(comment, folded)) return false;
    }
    return true;
}

constexpr TColumnSet kKeywordTextColumns = ColumnBit(kColName) | ColumnBit(kColEvent) |
                                           ColumnBit(kColAddrName) | ColumnBit(kColClassName) |
                                           ColumnBit(kColRemarkText);

// The searched fields of a case, in the order they take keywords, each
// made only when a keyword is still left for it; the texts as they are.
class CKeywordFields {
public:
    static constexpr int kCount = 9;
    explicit CKeywordFields(const CCaseRow& row) : row_(row) {}
    // Name, question, place, category and comment: texts that fold.
    static constexpr unsigned kTextFields = 0x10F;

    std::string_view operator[](int k) {
        switch (k) {
            case 0: return row_.Name();
            case 1: return row_.Question();
            case 2: return row_.Place();
            case 3: return row_.Category();
            case 4: return Number(row_.Year(), "年");
            case 5: return Number(Time().month, "月");
            case 6: return Number(Time().day, "日");
            case 7: return Hour();
            default: return SearchedComment(row_);
        }
    }

private:
    const TCaseTime& Time() {
        if (!timeRead_) time_ = row_.Time();
        timeRead_ = true;
        return time_;
    }
    std::string_view Number(int value, const char* unit) {
        char* end = std::to_chars(buffer_, buffer_ + 16, value).ptr;
        const size_t n = std::strlen(unit);
        std::memcpy(end, unit, n);
        return std::string_view(buffer_, end + n - buffer_);
    }
    std::string_view Hour() {
        const char* branch = HourBranchName(Time().hour);
        const size_t n = std::strlen(branch);
        std::memcpy(buffer_, branch, n);
        std::memcpy(buffer_ + n, "时", 3);
        return std::string_view(buffer_, n + 3);
    }

    const CCaseRow& row_;
    TCaseTime time_;
    bool timeRead_ = false;
    char buffer_[32];
};

// The keywords of one search, folded, with the fields each could be held
// by: a number field ("1990年") holds only digits and its unit, the hour
// field only a piece of one of the twelve hour texts. A field that no
// keyword left could be held by is not made at all.
class CKeywords {
public:
    explicit CKeywords(const std::vector<std::string>& keywords) {
        for (const std::string& typed : keywords) {
            CPiece k(typed);
            unsigned mask = CKeywordFields::kTextFields;
            if (MayHoldNumber(k.Text(), "年")) mask |= 1u << 4;
            if (MayHoldNumber(k.Text(), "月")) mask |= 1u << 5;
            if (MayHoldNumber(k.Text(), "日")) mask |= 1u << 6;
            for (int hour = 0; hour < 24; hour += 2) {
                if (Contains(std::string(HourBranchName(hour)) + "时", k.Text())) mask |= 1u << 7;
            }
            masks_.push_back(mask);
            keywords_.push_back(std::move(k));
        }
    }

    // The columns the keywords can be found in: the date's only for a
    // keyword that may be a piece of a number or hour field.
    TColumnSet Columns() const {
        unsigned all = 0;
        for (unsigned m : masks_) all |= m;
        TColumnSet columns = kKeywordTextColumns;
        if (all & 1u << 4) columns |= ColumnBit(kColDateY);
        if (all & (1u << 5 | 1u << 6 | 1u << 7)) columns |= ColumnBit(kColDateNum);
        return columns;
    }

    // Each field takes the first keyword left (in typed order) that it
    // holds; a hit leaves none.
    bool TakesAll(const CCaseRow& row) {
        left_.clear();
        unsigned leftMask = 0;
        for (size_t k = 0; k < keywords_.size(); ++k) {
            left_.push_back(k);
            leftMask |= masks_[k];
        }
        CKeywordFields fields(row);
        for (int f = 0; f < CKeywordFields::kCount && !left_.empty(); ++f) {
            if ((leftMask & 1u << f) == 0) continue;
            const std::string_view field = fields[f];
            const bool folds = (CKeywordFields::kTextFields & 1u << f) != 0;
            CFoldedField folded(field, folder_);
            for (auto it = left_.begin(); it != left_.end(); ++it) {
                if ((masks_[*it] & 1u << f) == 0) continue;
                const CPiece& k = keywords_[*it];
                if (folds ? k.In(field, folded) : Contains(field, k.Text())) {
                    left_.erase(it);
                    leftMask = 0;
                    for (size_t l : left_) leftMask |= masks_[l];
                    break;
                }
            }
        }
        return left_.empty();
    }

private:
    // Digits and signs, then at most the unit.
    static bool MayHoldNumber(std::string_view k, std::string_view unit) {
        const size_t digits = k.find_first_not_of("0123456789-");
        return digits == std::string_view::npos || k.substr(digits) == unit;
    }

    std::vector<CPiece> keywords_;
    std::vector<unsigned> masks_;
    CFolder folder_;
    std::vector<size_t> left_;
};

// A hit list names each case once, though a table another program made may
// hold two rows with one id.
void AddHit(std::vector<int>& ids, int id) {
    if (ids.empty() || ids.back() != id) ids.push_back(id);
}

using command::Done;
using command::FailedFrom;
using command::Refused;

TCommandResult Answer(const TStoreResult& read, std::vector<int>& ids) {
    // A search that could not read every row says so: "no hit" would be a
    // wrong answer.
    if (!read.Done()) {
        ids.clear();
        return FailedFrom(read, TCommandError::Database);
    }
    return Done(static_cast<int>(ids.size()), ids.empty() ? StoreText(TStoreText::NoHits) : "");
}

}  // namespace

std::vector<std::string> SplitKeywords(const std::string& typed) {
    std::vector<std::string> keywords;
    size_t at = 0;
    while (at < typed.size()) {
        const size_t end = std::min(typed.find(' ', at), typed.size());
        if (end > at) keywords.push_back(typed.substr(at, end - at));
        at = end + 1;
    }
    return keywords;
}

namespace command {

TCommandResult FindCases(TCaseStore& handle, TSearchCriteria& criteria, std::vector<int>& ids,
                         const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    ids.clear();
    criteria.sexGiven = 0;
    const CCommandScope scope(store, options, {});
    if (!scope.Result().Done()) return scope.Result();
    const TCriteriaPieces pieces(criteria);
    CFolder folder;
    TCaseSelection every = EveryCase();
    every.yearsGiven = criteria.yearsGiven != 0;
    every.yearFrom = criteria.yearFrom;
    every.yearTo = criteria.yearTo;
    // The outcomes first, in id order: only the cases that have one.
    const bool byOutcome = criteria.outcomeGiven || criteria.settledGiven;
    std::vector<std::pair<int, TCaseOutcome>> outcomes;
    if (byOutcome) {
        const TStoreResult read = COutcomeTable::ForEach(store, [&](const TCaseOutcome& o) {
            if (o.outcome != TOutcome::None) outcomes.emplace_back(o.caseId, o);
            return true;
        });
        if (!read.Done()) return FailedFrom(read, TCommandError::Database);
    }
    auto passesOutcome = [&](int id) {
        const auto it = std::lower_bound(outcomes.begin(), outcomes.end(), id,
                                         [](const auto& e, int k) { return e.first < k; });
        const TCaseOutcome* o = it != outcomes.end() && it->first == id ? &it->second : nullptr;
        if (criteria.outcomeGiven && (o ? o->outcome : TOutcome::None) != criteria.outcome) return false;
        if (criteria.settledGiven) {
            if (!o || o->settledOn.empty()) return false;
            // YYYY-MM-DD: the order of the texts is the order of the days.
            if (!criteria.settledFrom.empty() && o->settledOn < criteria.settledFrom) return false;
            if (!criteria.settledTo.empty() && o->settledOn > criteria.settledTo) return false;
        }
        return true;
    };
    const TStoreResult read =
        ForEachCaseRow(store, every, CriteriaColumns(criteria), [&](const CCaseRow& row) {
            if (byOutcome && !passesOutcome(row.Id())) return true;
            if (PassesCriteria(criteria, pieces, row, folder)) AddHit(ids, row.Id());
            return true;
        });
    return Answer(read, ids);
}

TCommandResult FindCasesByKeywords(TCaseStore& handle, const std::vector<std::string>& keywords,
                                   TColumnSet columns, const TRowVisitor& onHit,
                                   const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    if (keywords.empty()) return Refused(TCommandError::NothingToDo, StoreText(TStoreText::NoKeywords));
    const CCommandScope scope(store, options, {});
    if (!scope.Result().Done()) return scope.Result();
    CKeywords search(keywords);
    int hits = 0;
    bool any = false;
    int lastId = 0;
    const TStoreResult read =
        ForEachCaseRow(store, EveryCase(), search.Columns() | columns, [&](const CCaseRow& row) {
            if (!search.TakesAll(row)) return true;
            // A table another program made may hold two rows with one id.
            if (any && row.Id() == lastId) return true;
            any = true;
            lastId = row.Id();
            ++hits;
            return onHit(row);
        });
    if (read.status == TCommandStatus::Failed) return FailedFrom(read, TCommandError::Database);
    return Done(hits, hits == 0 ? StoreText(TStoreText::NoHits) : "");
}

TCommandResult FindCasesByKeywords(TCaseStore& handle, const std::vector<std::string>& keywords,
                                   std::vector<int>& ids, const TCommandOptions& options) {
    ids.clear();
    const TCommandResult r = FindCasesByKeywords(
        handle, keywords, 0,
        [&](const CCaseRow& row) {
            ids.push_back(row.Id());
            return true;
        },
        options);
    // A search that could not read every row says so: "no hit" would be a
    // wrong answer.
    if (!r.Done()) ids.clear();
    return r;
}

}  // namespace command
}  // namespace qd
