// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/treecontent.h"

#include <QCoreApplication>
#include <algorithm>
#include <cctype>

#include "app/coretexts.h"
#include "app/translations.h"
#include "base/encoding.h"
#include "base/fold.h"
#include "base/localize.h"
#include "calendar/julian.h"
#include "engine/direct.h"
#include "store/case_rows.h"
#include "store/case_text.h"
#include "store/record_base.h"

namespace qd {

// ---------------------------------------------------------------- rows

namespace {

// Text blocks are begun with room for this many bytes.
constexpr size_t kTextBlockBytes = size_t(1) << 20;
constexpr size_t kMaxTextBlocks = UINT16_MAX + size_t(1);

}  // namespace

void TTreeRows::Place(TCusTreeItem& it, std::string_view text) {
    // Node texts are bounded by the record's fields (a name of 20 and a
    // question of 200 GBK bytes), far below the length's limit.
    text = text.substr(0, UINT16_MAX);
    // A full block of at least half the size is left as it is; a smaller one
    // grows.
    if (texts_.empty() || (texts_.back().size() + text.size() > texts_.back().capacity() &&
                           texts_.back().size() >= kTextBlockBytes / 2 && texts_.size() < kMaxTextBlocks)) {
        // The first block grows from nothing (a batch is a fraction of a
        // block); the next ones are begun whole.
        std::string& block = texts_.emplace_back();
        if (texts_.size() > 1) block.reserve(kTextBlockBytes);
    }
    std::string& block = texts_.back();
    it.textBlock = uint16_t(texts_.size() - 1);
    it.textAt = uint32_t(block.size());
    it.textLen = uint16_t(text.size());
    block.append(text);
}

TCusTreeItem& TTreeRows::Add(std::string_view text, std::string_view category) {
    auto [at, fresh] = categoryIndex_.try_emplace(std::string(category), uint32_t(categories.size()));
    if (fresh) categories.emplace_back(category);
    TCusTreeItem& it = items.emplace_back();
    Place(it, text);
    it.category = at->second;
    return it;
}

void TTreeRows::SetText(TCusTreeItem& it, std::string_view text) { Place(it, text); }

void TTreeRows::AddAll(TTreeRows other) {
    std::vector<uint32_t> category(other.categories.size());
    for (size_t c = 0; c < category.size(); ++c) {
        auto [at, fresh] = categoryIndex_.try_emplace(other.categories[c], uint32_t(categories.size()));
        if (fresh) categories.push_back(other.categories[c]);
        category[c] = at->second;
    }
    // Each block of `other` becomes one of ours; past the last block number
    // they are copied onto the end of the last block.
    struct TMoved {
        uint16_t block;
        uint32_t base;
    };
    std::vector<TMoved> moved(other.texts_.size());
    for (size_t b = 0; b < moved.size(); ++b) {
        if (texts_.size() < kMaxTextBlocks) {
            moved[b] = {uint16_t(texts_.size()), 0};
            std::string& block = texts_.emplace_back(std::move(other.texts_[b]));
            // A batch's block has room to spare that the tree would keep.
            if (block.capacity() - block.size() > block.size() / 4) block.shrink_to_fit();
        } else {
            moved[b] = {uint16_t(texts_.size() - 1), uint32_t(texts_.back().size())};
            texts_.back() += other.texts_[b];
        }
    }
    // Rows come in many batches: growing by the batch alone would copy the
    // whole vector each time.
    const size_t needed = items.size() + other.items.size();
    if (needed > items.capacity()) items.reserve(std::max(needed, 2 * items.capacity()));
    for (TCusTreeItem it : other.items) {
        it.textAt += moved[it.textBlock].base;
        it.textBlock = moved[it.textBlock].block;
        it.category = category[it.category];
        items.push_back(it);
    }
}

void TTreeRows::PackTexts() {
    const std::vector<std::string> old = std::move(texts_);
    texts_.clear();
    for (TCusTreeItem& it : items)
        Place(it, std::string_view(old[it.textBlock].data() + it.textAt, it.textLen));
}

// ---------------------------------------------------------------- node texts

namespace {

// " 日时 ": the day and the hour, each as the core writes it, so that the
// window shows the mark in its script (TreeLineText).
const std::string kDirectMark = std::string(" ") + "日" + "时" + " ";

std::string DirectNodeText(std::string_view name, const TDirectDay& d, std::string_view question) {
    std::string text(name);
    for (size_t n = GbkLength(name); n < 8; ++n) text += ' ';
    text += kDirectMark;
    text += DirectDayItemText(d.dayItem);
    text += ' ';
    text += DirectHourItemText(DirectItemOfBranch(d.hourBranch));
    text += ' ';
    text += question;
    return text;
}

}  // namespace

std::string TreeNodeText(const TCaseSummary& c, const TDirectDay& direct) {
    return direct.direct ? DirectNodeText(c.name, direct, c.question) : CaseNodeText(c);
}

std::string TreeNodeText(const TRecordData& r) {
    const TCastRequest& q = r.request;
    if (!q.direct) return CaseNodeText(r);
    return DirectNodeText(ReadGbkField(q.name), TDirectDay{true, q.directDay, q.directHour},
                          ReadGbkField(q.question));
}

QString TreeLineText(const QString& line) {
    const TScript script = CurrentScript();
    if (script == TScript::Simplified) return line;
    // A direct cast's line: the name (which holds no blank), its padding,
    // the mark, the day ("甲子日", the same in every script) and the hour.
    const std::string text = line.toStdString();
    size_t at = text.find(' ');
    if (at != std::string::npos) at = text.find_first_not_of(' ', at);
    if (at == std::string::npos || at == 0 || text.compare(at - 1, kDirectMark.size(), kDirectMark) != 0)
        return CaseLineText(line);
    // The mark, the day and its blank, the hour's branch: each character
    // of them is three bytes in UTF-8.
    constexpr std::string_view hour = "时";
    const size_t markHour = at - 1 + kDirectMark.size() - 1 - hour.size();
    const size_t dayEnd = at - 1 + kDirectMark.size() + 3 * 3;
    const size_t hourAt = dayEnd + 1 + 3;
    if (text.size() < hourAt + hour.size() + 1 || text.compare(markHour, hour.size(), hour) != 0 ||
        text.compare(hourAt, hour.size(), hour) != 0)
        return CaseLineText(line);
    const std::string_view local = Localized(hour, script);
    std::string out = text.substr(0, markHour);
    out += local;
    out += text.substr(markHour + hour.size(), hourAt - markHour - hour.size());
    out += local;
    out += text.substr(hourAt + hour.size());
    return QString::fromStdString(out);
}

TStoreResult ForEachTreeCase(MRecordBase& store, const TCaseSelection& which,
                             const std::function<bool(const TCaseSummary&, const TDirectDay&)>& visit) {
    // The summary holds no direct-cast fields; the record does. The comment
    // file's name is read so that the record keeps the stored one rather
    // than looking for a new one.
    constexpr TColumnSet kColumns =
        kSummaryColumns | ColumnBit(kColKeStyle) | ColumnBit(kColOtherKe) | ColumnBit(kColRemarkFile);
    TCaseSummary s;
    TRecordData r;
    return ForEachCaseRow(store, which, kColumns, [&](const CCaseRow& row) {
        FillSummary(row, s);
        row.ToRecord(r);
        const TCastRequest& q = r.request;
        return visit(s, TDirectDay{q.direct != 0, q.directDay, q.directHour});
    });
}

// ---------------------------------------------------------------- keys

namespace {

// Position (from 1) of each character of the reference surnames; the first
// occurrence counts.
const std::unordered_map<std::string, int>& ReferencePositions() {
    static const std::unordered_map<std::string, int> positions = [] {
        std::unordered_map<std::string, int> m;
        const std::string& ref = SurnameReference();
        size_t i = 0;
        for (int pos = 1; i < ref.size(); ++pos) {
            const size_t start = i;
            NextCodePoint(ref, i);
            m.try_emplace(ref.substr(start, i - start), pos);
        }
        return m;
    }();
    return positions;
}

uint64_t LunarKey(const TCaseSummary& c) {
    return uint64_t(uint16_t(c.year)) << 40 | uint64_t(uint16_t(c.time.month)) << 24 |
           uint64_t(uint16_t(c.time.day)) << 8 | (c.leap ? 1u : 0u);
}

}  // namespace

int32_t SurnameKey(const std::string& nameUtf8, const ImCode& im) {
    if (nameUtf8.empty()) return 0;
    size_t end = 0;
    NextCodePoint(nameUtf8, end);
    // A Traditional surname (陳) takes the place of its Simplified form (陈)
    // in the reference list, which holds those only.
    const std::string ch = FoldToSimplified(nameUtf8.substr(0, end));
    const std::string gbk = Utf8ToGbk(ch);
    std::string code = im.Convert(gbk, 0);
    if (gbk.size() >= 2)
        for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
    const int initial = code.empty() ? 32 : int(static_cast<signed char>(code[0]));
    const auto& positions = ReferencePositions();
    const auto pos = positions.find(ch);
    return initial * 1000 + (pos == positions.end() ? 0 : pos->second);
}

bool ComesBefore(const TCusTreeItem& a, const TCusTreeItem& b, int sort) {
    switch (sort) {
        case kSortTimeDesc:
            if (a.timeKey != b.timeKey) return a.timeKey > b.timeKey;
            return a.surnameKey < b.surnameKey;
        case kSortTimeAsc:
            if (a.timeKey != b.timeKey) return a.timeKey < b.timeKey;
            return a.surnameKey < b.surnameKey;
        case kSortSurnameAsc:
            if (a.surnameKey != b.surnameKey) return a.surnameKey < b.surnameKey;
            return a.timeKey > b.timeKey;
        case kSortSurnameDesc:
            if (a.surnameKey != b.surnameKey) return a.surnameKey > b.surnameKey;
            return a.timeKey > b.timeKey;
        default: return false;
    }
}

void SortRows(TTreeRows& rows, int sort) {
    if (sort == kSortNone) return;
    std::stable_sort(
        rows.items.begin(), rows.items.end(),
        [sort](const TCusTreeItem& a, const TCusTreeItem& b) { return ComesBefore(a, b, sort); });
    // The texts in the new order too: the tree then measures and shows
    // them from one run of memory rather than from all over it.
    rows.PackTexts();
}

// ---------------------------------------------------------------- making rows

const CTreeRowMaker::TLunarYear& CTreeRowMaker::LunarYear(int16_t year) {
    auto [at, fresh] = years_.try_emplace(year);
    if (!fresh) return at->second;
    // From 正月初一 month by month while the year lasts: a conversion walks
    // the calendar day by day, a month's first day and length take one look.
    TDateTime day;
    std::string message;
    if (!cal_.SolarOfLunar(TDateTime{year, 1, 1, 12, 0}, false, day, message)) return at->second;
    for (int n = 0; n < 15; ++n) {
        TDateTime lunar;
        int length = 0;
        const bool leap = cal_.LunarOfSolar(day, lunar, length);
        if (lunar.year != year || lunar.day != 1 || length <= 0) break;
        const auto [month, first] = at->second.try_emplace(lunar.month * 2 + (leap ? 1 : 0), day, length);
        // A month named twice in a year is left to the calendar.
        if (!first) month->second.second = 0;
        day = RecordOfJulianDay(JulianDayOfRecord(day) + length);
    }
    return at->second;
}

bool CTreeRowMaker::SolarDate(const TCaseSummary& c, TDateTime& solar) {
    const TDateTime lunar{c.year, c.time.month, c.time.day, 12, 0};
    const TLunarYear& year = LunarYear(c.year);
    const auto month = year.find(lunar.month * 2 + (c.leap ? 1 : 0));
    if (month != year.end() && lunar.day >= 1 && lunar.day <= month->second.second) {
        solar = RecordOfJulianDay(JulianDayOfRecord(month->second.first) + (lunar.day - 1));
        return true;
    }
    // A date the walk did not reach (a leap month the year lacks, a day the
    // month lacks, a year that does not convert): the calendar's own answer.
    std::string message;
    return cal_.SolarOfLunar(lunar, c.leap != 0, solar, message);
}

bool CTreeRowMaker::TimeKey(const TCaseSummary& c, double& key) {
    TDateTime t{c.year, c.time.month, c.time.day, c.time.hour, c.time.minute};
    if (c.lunar) {
        // The civil date depends on the lunar date and leap flag alone.
        auto [at, fresh] = solar_.try_emplace(LunarKey(c));
        if (fresh) at->second.first = SolarDate(c, at->second.second);
        if (!at->second.first) return false;
        t.year = at->second.second.year;
        t.month = at->second.second.month;
        t.day = at->second.second.day;
    }
    key = JulianDayOfRecord(t);
    return true;
}

int32_t CTreeRowMaker::Surname(const std::string& name) {
    if (name.empty()) return 0;
    size_t end = 0;
    NextCodePoint(name, end);
    std::string first = name.substr(0, end);
    auto [at, fresh] = surnames_.try_emplace(std::move(first), 0);
    if (fresh) at->second = SurnameKey(name, im_);
    return at->second;
}

bool CTreeRowMaker::Add(const TCaseSummary& c, TTreeRows& rows, const TDirectDay& direct) {
    double timeKey = 0;
    int32_t surnameKey = 0;
    if (sort_ != kSortNone) {
        if (!TimeKey(c, timeKey)) return false;
        surnameKey = Surname(c.name);
    }
    TCusTreeItem& it = rows.Add(TreeNodeText(c, direct), c.category);
    it.id = c.id;
    it.flag = c.filled;
    it.timeKey = timeKey;
    it.surnameKey = surnameKey;
    return true;
}

namespace {

// A long list whose ids lie close together is read faster by one pass over
// their range than by looking each id up.
bool WorthScanning(const std::vector<int>& ids, int& low, int& high) {
    if (ids.size() < 1024) return false;
    const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
    low = *lo;
    high = *hi;
    return double(high) - double(low) < 4.0 * double(ids.size());
}

}  // namespace

bool CollectTreeRows(MRecordBase& store, const TCaseSelection& which, int sort, TTreeRows& out,
                     const std::atomic<bool>* stop, const std::function<void(size_t)>& progress) {
    constexpr size_t kProgressRows = 4096;
    out = TTreeRows();
    CTreeRowMaker maker(sort);
    size_t read = 0;
    // Answers whether the case got a row; false from `visit` stops.
    auto make = [&](const TCaseSummary& c, const TDirectDay& d, TTreeRows& rows, bool& made) {
        if (stop && stop->load()) return false;
        made = maker.Add(c, rows, d);
        if (progress && ++read % kProgressRows == 0) progress(read);
        return true;
    };
    int low = 0, high = 0;
    TStoreResult end;
    if (which.ids && WorthScanning(*which.ids, low, high)) {
        // The rows in id order, then arranged as listed (an id listed twice
        // gets two rows, an id without a row none).
        constexpr int32_t kUnlisted = -2, kNoRow = -1;
        std::vector<int32_t> at(size_t(high - low) + 1, kUnlisted);
        for (int id : *which.ids) at[size_t(id - low)] = kNoRow;
        end = ForEachTreeCase(store, CaseRange(low, high), [&](const TCaseSummary& c, const TDirectDay& d) {
            int32_t& slot = at[size_t(c.id - low)];
            if (slot == kUnlisted) return true;
            bool made = false;
            if (!make(c, d, out, made)) return false;
            if (made) slot = int32_t(out.items.size() - 1);
            return true;
        });
        std::vector<TCusTreeItem> byId = std::move(out.items);
        out.items.clear();
        out.items.reserve(which.ids->size());
        for (int id : *which.ids)
            if (at[size_t(id - low)] >= 0) out.items.push_back(byId[size_t(at[size_t(id - low)])]);
        if (sort == kSortNone) out.PackTexts();  // as listed, not as read (a sort packs them too)
    } else {
        end = ForEachTreeCase(store, which, [&](const TCaseSummary& c, const TDirectDay& d) {
            bool made = false;
            return make(c, d, out, made);
        });
    }
    SortRows(out, sort);
    return end.error != TCommandError::Stopped;
}

QString CountText(int count) {
    return QCoreApplication::translate("qd::TCaseTree", "【 %1 条案例】").arg(count);
}

}  // namespace qd
