// SPDX-License-Identifier: GPL-3.0-or-later
// The two whole-store searches: one statement per pass over every row,
// whatever its id, matching on the UTF-8 texts as the case record would hold
// them. Hits come in the order the list shows the cases. Both scripts find
// each other: the texts compared are folded to Simplified on both sides
// (張三 and 张三 alike), the keywords once, each field as it is read.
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

namespace qd {

namespace {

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

// The branch name of an hour: 23 and 0 give 子, 1 and 2 丑, … 21 and 22 亥.
const char* HourBranchName(int hour) {
    int h = hour % 2 != 0 ? hour + 1 : hour;
    if (h == 24) h = 0;
    // Branch numbers count 子 as 1 and 亥 as 0.
    return BranchName(h / 2 + 1);
}

constexpr TColumnSet kCriteriaColumns = ColumnBit(kColName) | ColumnBit(kColClassName) |
                                        ColumnBit(kColEvent) | ColumnBit(kColRemarkText) |
                                        ColumnBit(kColDateY) | ColumnBit(kColAddrInd);

// The criteria's texts folded once; `c` is such a folded copy.
bool PassesCriteria(const TSearchCriteria& c, const CCaseRow& row, CFolder& folder) {
    if (c.nameMode != 0) {
        const std::string_view name = folder.Fold(row.Name());
        if (c.nameMode == 1 ? !Contains(name, c.name) : !EqualNoCase(name, c.name)) return false;
    }
    if (c.categoryMode != 0) {
        const std::string_view category = folder.Fold(row.Category());
        if (c.categoryMode == 1 ? !Contains(category, c.category) : !EqualNoCase(category, c.category))
            return false;
    }
    if (c.questionGiven && !Contains(folder.Fold(row.Question()), c.question)) return false;
    if (c.commentGiven && !Contains(folder.Fold(row.Comment()), c.comment)) return false;
    if (c.yearsGiven) {
        const int year = row.Year();
        if (year < c.yearFrom || year > c.yearTo) return false;
    }
    if (c.province != -1 && row.Province() != c.province) return false;
    return true;
}

constexpr TColumnSet kKeywordColumns = ColumnBit(kColName) | ColumnBit(kColEvent) | ColumnBit(kColAddrName) |
                                       ColumnBit(kColClassName) | ColumnBit(kColDateY) |
                                       ColumnBit(kColDateNum) | ColumnBit(kColRemarkText);

// The searched fields of a case, in the order they take keywords, each
// made (and its text folded) only when a keyword is still left for it.
class CKeywordFields {
public:
    static constexpr int kCount = 9;
    CKeywordFields(const CCaseRow& row, CFolder& folder) : row_(row), folder_(folder) {}

    std::string_view operator[](int k) {
        switch (k) {
            case 0: return folder_.Fold(row_.Name());
            case 1: return folder_.Fold(row_.Question());
            case 2: return folder_.Fold(row_.Place());
            case 3: return folder_.Fold(row_.Category());
            case 4: return Number(row_.Year(), "年");
            case 5: return Number(Time().month, "月");
            case 6: return Number(Time().day, "日");
            case 7: return Hour();
            default: return folder_.Fold(row_.Comment());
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
    CFolder& folder_;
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
            const std::string k = FoldToSimplified(typed);
            unsigned mask = kTextFields;
            if (MayHoldNumber(k, "年")) mask |= 1u << 4;
            if (MayHoldNumber(k, "月")) mask |= 1u << 5;
            if (MayHoldNumber(k, "日")) mask |= 1u << 6;
            for (int hour = 0; hour < 24; hour += 2) {
                if (Contains(std::string(HourBranchName(hour)) + "时", k)) mask |= 1u << 7;
            }
            masks_.push_back(mask);
            keywords_.push_back(k);
        }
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
        CKeywordFields fields(row, folder_);
        for (int f = 0; f < CKeywordFields::kCount && !left_.empty(); ++f) {
            if ((leftMask & 1u << f) == 0) continue;
            const std::string_view field = fields[f];
            for (auto it = left_.begin(); it != left_.end(); ++it) {
                if ((masks_[*it] & 1u << f) != 0 && Contains(field, keywords_[*it])) {
                    left_.erase(it);
                    leftMask = 0;
                    for (size_t k : left_) leftMask |= masks_[k];
                    break;
                }
            }
        }
        return left_.empty();
    }

private:
    // Name, question, place, category and comment.
    static constexpr unsigned kTextFields = 0x10F;

    // Digits and signs, then at most the unit.
    static bool MayHoldNumber(std::string_view k, std::string_view unit) {
        const size_t digits = k.find_first_not_of("0123456789-");
        return digits == std::string_view::npos || k.substr(digits) == unit;
    }

    std::vector<std::string> keywords_;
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

TCommandResult Answer(MRecordBase& store, TReadEnd read, std::vector<int>& ids) {
    // A search that could not read every row says so: "no hit" would be a
    // wrong answer.
    if (read != TReadEnd::kComplete) {
        ids.clear();
        return FailedFrom(store, TCommandError::Database);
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

TCommandResult FindCases(MRecordBase& store, TSearchCriteria& criteria, std::vector<int>& ids,
                         const TCommandOptions& options) {
    ids.clear();
    criteria.sexGiven = 0;
    const CCommandScope scope(store, options, {});
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    TSearchCriteria folded = criteria;
    for (std::string* text : {&folded.name, &folded.category, &folded.question, &folded.comment})
        *text = FoldToSimplified(*text);
    CFolder folder;
    const TReadEnd read = ForEachCaseRow(store, EveryCase(), kCriteriaColumns, [&](const CCaseRow& row) {
        if (PassesCriteria(folded, row, folder)) AddHit(ids, row.Id());
        return true;
    });
    return Answer(store, read, ids);
}

TCommandResult FindCasesByKeywords(MRecordBase& store, const std::vector<std::string>& keywords,
                                   TColumnSet columns, const TRowVisitor& onHit,
                                   const TCommandOptions& options) {
    if (keywords.empty()) return Refused(TCommandError::NothingToDo, StoreText(TStoreText::NoKeywords));
    const CCommandScope scope(store, options, {});
    TCommandResult out;
    if (scope.Refuses(out)) return out;
    CKeywords search(keywords);
    int hits = 0;
    bool any = false;
    int lastId = 0;
    const TReadEnd read =
        ForEachCaseRow(store, EveryCase(), kKeywordColumns | columns, [&](const CCaseRow& row) {
            if (!search.TakesAll(row)) return true;
            // A table another program made may hold two rows with one id.
            if (any && row.Id() == lastId) return true;
            any = true;
            lastId = row.Id();
            ++hits;
            return onHit(row);
        });
    if (read == TReadEnd::kFailed) return FailedFrom(store, TCommandError::Database);
    return Done(hits, hits == 0 ? StoreText(TStoreText::NoHits) : "");
}

TCommandResult FindCasesByKeywords(MRecordBase& store, const std::vector<std::string>& keywords,
                                   std::vector<int>& ids, const TCommandOptions& options) {
    ids.clear();
    const TCommandResult r = FindCasesByKeywords(
        store, keywords, 0,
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
