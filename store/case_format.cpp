// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/case_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>

#include "base/encoding.h"

namespace qd {

namespace {

TColumnValue Int(long long v) {
    TColumnValue c;
    c.isInteger = true;
    c.integer = v;
    return c;
}

TColumnValue Text(std::string v) {
    TColumnValue c;
    c.text = std::move(v);
    return c;
}

// A list text made in place: numbers joined by single blanks. Every insert
// makes five of them, so no temporary strings.
class CListText {
public:
    CListText& operator<<(long long v) {
        Blank();
        size_ = static_cast<size_t>(std::to_chars(buf_ + size_, buf_ + sizeof buf_, v).ptr - buf_);
        return *this;
    }
    // A float is widened before printing, so 116.4f prints as 116.400002.
    CListText& Fixed6(float v) {
        Blank();
#ifdef __EMSCRIPTEN__
        // Its libc++ has no to_chars of a double; its printf knows no other
        // locale than "C", so it prints the same.
        const int n = std::snprintf(buf_ + size_, sizeof buf_ - size_, "%.6f", static_cast<double>(v));
        size_ += n > 0 ? std::min(static_cast<size_t>(n), sizeof buf_ - size_ - 1) : 0;
#else
        size_ = static_cast<size_t>(std::to_chars(buf_ + size_, buf_ + sizeof buf_, static_cast<double>(v),
                                                  std::chars_format::fixed, 6)
                                        .ptr -
                                    buf_);
#endif
        return *this;
    }
    TColumnValue Value() const { return Text(std::string(buf_, size_)); }
    std::string_view View() const { return std::string_view(buf_, size_); }

private:
    void Blank() {
        if (size_ > 0) buf_[size_++] = ' ';
    }
    // Room for two floats of 47 characters, or seven 32-bit numbers.
    char buf_[128];
    size_t size_ = 0;
};

// A coordinate in degrees; anything else (no number, beyond the globe,
// infinite or not a number) gives the fallback.
float DegreesOr(std::string_view text, double limit, float fallback) {
    const std::optional<double> v = ParseReal(text);
    if (!v || !(*v >= -limit && *v <= limit)) return fallback;
    return static_cast<float>(*v);
}

}  // namespace

TCaseValues RecordToValues(const TRecordData& r, int id) {
    const TCastRequest& q = r.request;
    TCaseValues v;
    v[kColId] = Int(id);
    v[kColName] = Text(ReadGbkField(q.name));
    v[kColSex] = Int(q.filled != 0 ? 1 : 0);
    v[kColClassName] = Text(r.category);
    v[kColDateY] = Int(q.year);
    v[kColDateNum] = (CListText() << q.month << q.day << q.hour << q.minute).Value();
    v[kColDateStyle] = Text(q.lunar ? (q.leap ? "1 1" : "1 0") : (q.leap ? "0 1" : "0 0"));
    CListText addr;
    addr << q.province << q.city;
    for (int32_t e : r.extra) {
        if (e == -1) break;
        addr << e;
    }
    v[kColAddrInd] = addr.Value();
    v[kColAddrName] = Text(ReadGbkField(q.place));
    CListText coordinates;
    coordinates.Fixed6(q.longitude).Fixed6(q.latitude) << 8;
    v[kColAddrNum] = coordinates.Value();
    v[kColRemarkFile] = Text(r.commentFile);
    v[kColTag1] = Text(r.castSettings.empty() ? std::string(" ") : r.castSettings);
    v[kColTag2] = Text(" ");
    v[kColEvent] = Text(ReadGbkField(q.question));
    v[kColKeStyle] = (CListText() << q.direct << q.noble << q.earth << q.general).Value();
    v[kColOtherKe] = (CListText() << q.directGeneral << q.directDay << q.directHour << q.directEarth).Value();
    v[kColMasterDate] = Text(kMasterDate);
    v[kColRemarkText] = Text(r.comment);
    return v;
}

void RecordFromRow(const TCaseRowView& row, TRecordData& r) {
    InitRecordData(r);
    TCastRequest& q = r.request;
    std::string_view items[7];

    r.id = NumberOr<int32_t>(row[kColId], 0);
    WriteGbkField(q.name, row[kColName]);
    q.filled = FlagOf(row[kColSex]);
    r.category = row[kColClassName].empty() ? std::string_view(kDefaultCategory) : row[kColClassName];
    q.year = NumberOr<int16_t>(row[kColDateY], 1900);
    {
        int16_t* parts[4] = {&q.month, &q.day, &q.hour, &q.minute};
        const size_t n = ListItems(row[kColDateNum], items, 4);
        for (size_t i = 0; i < 4; ++i) *parts[i] = i < n ? NumberOr<int16_t>(items[i], 1) : 1;
    }
    {
        const size_t n = ListItems(row[kColDateStyle], items, 2);
        q.lunar = n > 0 ? FlagOf(items[0]) : 0;
        q.leap = n > 1 ? FlagOf(items[1]) : 0;
    }
    {
        const size_t n = ListItems(row[kColAddrInd], items, 7);
        q.province = n > 0 ? NumberOr<int16_t>(items[0], 0) : 0;
        q.city = n > 1 ? NumberOr<int16_t>(items[1], 0) : 0;
        for (size_t i = 0; i < 5; ++i) r.extra[i] = i + 2 < n ? NumberOr<int32_t>(items[i + 2], -1) : -1;
    }
    WriteGbkField(q.place, row[kColAddrName]);
    {
        const size_t n = ListItems(row[kColAddrNum], items, 2);
        q.longitude = n > 0 ? DegreesOr(items[0], 180, 120) : 120;
        q.latitude = n > 1 ? DegreesOr(items[1], 90, 30) : 30;
    }
    // " " (every case the original program wrote) stays " ": what the row
    // holds is written back as it is.
    r.castSettings = row[kColTag1];
    r.commentFile = row[kColRemarkFile].empty() ? std::string_view(" ") : row[kColRemarkFile];
    // The fixed text fields end at a zero byte; a question that ends at
    // once reads as an empty one.
    const std::string_view event = row[kColEvent].substr(0, row[kColEvent].find('\0'));
    WriteGbkField(q.question, event.empty() ? std::string_view(kDefaultQuestion) : event);
    {
        uint8_t* parts[4] = {&q.direct, &q.noble, &q.earth, &q.general};
        const size_t n = ListItems(row[kColKeStyle], items, 4);
        for (size_t i = 0; i < 4; ++i) *parts[i] = i < n ? NumberOr<uint8_t>(items[i], 0) : 0;
    }
    {
        uint8_t* parts[4] = {&q.directGeneral, &q.directDay, &q.directHour, &q.directEarth};
        const size_t n = ListItems(row[kColOtherKe], items, 4);
        for (size_t i = 0; i < 4; ++i) *parts[i] = i < n ? NumberOr<uint8_t>(items[i], 0) : 0;
    }
    r.comment = row[kColRemarkText].empty() ? std::string_view(kDefaultComment) : row[kColRemarkText];
}

// Each case follows its column's lines in RecordFromRow and RecordToValues.
// Reads a list as CListText writes integers: numbers joined by single
// blanks, each as to_chars writes it ("0", or digits not starting with 0
// after an optional '-'), at most `max` of them and of ten digits each.
// False for any other text. For such a list the reader gives back exactly
// these numbers when the fields can hold them, and the writer these texts.
bool ReadWrittenList(std::string_view text, long long* numbers, size_t max, size_t& count) {
    count = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (count > 0 && text[i++] != ' ') return false;
        const bool negative = i < text.size() && text[i] == '-';
        if (negative) ++i;
        const size_t start = i;
        long long v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (i - start == 10) return false;
            v = v * 10 + (text[i++] - '0');
        }
        const size_t digits = i - start;
        if (digits == 0 || (digits > 1 && text[start] == '0') || (negative && v == 0) || count == max)
            return false;
        numbers[count++] = negative ? -v : v;
    }
    return count > 0;
}

template <typename T>
bool Fits(long long v) {
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
}

bool ColumnReadsBack(TCaseColumn column, std::string_view text) {
    std::string scratch;
    std::string_view items[2];
    long long numbers[7];
    size_t n = 0;
    CListText list;
    switch (column) {
        case kColName: return GbkFieldText(text, sizeof(TCastRequest::name), scratch) == text;
        case kColClassName:
        case kColRemarkFile:
        case kColTag1:
        case kColRemarkText: return !text.empty();
        case kColDateNum:
            return ReadWrittenList(text, numbers, 4, n) && n == 4 &&
                   std::all_of(numbers, numbers + n, Fits<int16_t>);
        case kColDateStyle: {
            n = ListItems(text, items, 2);
            const bool lunar = n > 0 && FlagOf(items[0]) != 0;
            const bool leap = n > 1 && FlagOf(items[1]) != 0;
            return text == (lunar ? (leap ? "1 1" : "1 0") : (leap ? "0 1" : "0 0"));
        }
        case kColAddrInd:
            // Province and city, then up to five more numbers that a -1 ends.
            return ReadWrittenList(text, numbers, 7, n) && n >= 2 && Fits<int16_t>(numbers[0]) &&
                   Fits<int16_t>(numbers[1]) && std::all_of(numbers + 2, numbers + n, [](long long v) {
                       return v != -1 && Fits<int32_t>(v);
                   });
        case kColAddrName: return GbkFieldText(text, sizeof(TCastRequest::place), scratch) == text;
        case kColAddrNum: {
            n = ListItems(text, items, 2);
            list.Fixed6(n > 0 ? DegreesOr(items[0], 180, 120) : 120)
                    .Fixed6(n > 1 ? DegreesOr(items[1], 90, 30) : 30)
                << 8;
            return list.View() == text;
        }
        case kColTag2: return text == " ";
        case kColEvent:
            // A question that is empty, or ends at once at a zero byte, reads
            // as the default one.
            return !text.empty() && GbkFieldText(text, sizeof(TCastRequest::question), scratch) == text;
        case kColKeStyle:
        case kColOtherKe:
            return ReadWrittenList(text, numbers, 4, n) && n == 4 &&
                   std::all_of(numbers, numbers + n, Fits<uint8_t>);
        case kColMasterDate: return text == kMasterDate;
        default: return false;
    }
}

bool ColumnReadsBack(TCaseColumn column, long long value) {
    switch (column) {
        case kColSex: return value == 0 || value == 1;
        case kColDateY:
            return value >= std::numeric_limits<int16_t>::min() &&
                   value <= std::numeric_limits<int16_t>::max();
        default: return false;
    }
}

void RecordFromRow(const TCaseRow& row, TRecordData& r) {
    TCaseRowView views;
    for (size_t i = 0; i < kCaseColumnCount; ++i) views[i] = row[i];
    RecordFromRow(views, r);
}

size_t ListItems(std::string_view text, std::string_view* items, size_t max) {
    size_t n = 0;
    while (n < max) {
        const size_t at = text.find(' ');
        if (at == std::string_view::npos || at == 0) break;
        items[n++] = text.substr(0, at);
        text.remove_prefix(at + 1);
    }
    if (n < max && !text.empty()) items[n++] = text;
    return n;
}

std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> items;
    for (;;) {
        const size_t at = text.find(' ');
        if (at == std::string_view::npos || at == 0) break;
        items.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    if (!text.empty()) items.emplace_back(text);
    return items;
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ' ';
        out += items[i];
    }
    return out;
}

std::optional<long long> ParseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long out = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return out;
}

std::optional<double> ParseReal(std::string_view text) {
    // Not std::from_chars, which libc++ lacks for double, nor strtod, which
    // reads the decimal point of the locale.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view body = negative ? text.substr(1) : text;
    const size_t point = body.find('.');
    size_t digits = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        if (i == point) continue;
        if (body[i] < '0' || body[i] > '9') return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (digits > 15) {
        std::istringstream in{std::string(text)};
        in.imbue(std::locale::classic());
        double v = 0;
        if (!(in >> v) || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
        return v;
    }
    // At most 15 digits make an exact integer, and 10^k an exact double for
    // k <= 22, so the one division rounds the decimal correctly.
    constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    int64_t whole = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        if (i != point) whole = whole * 10 + (body[i] - '0');
    }
    const size_t decimals = point == std::string_view::npos ? 0 : body.size() - point - 1;
    const double v = static_cast<double>(whole) / kPowers[decimals];
    return negative ? -v : v;
}

uint8_t FlagOf(std::string_view text) {
    if (text.empty()) return 1;
    const std::optional<long long> v = ParseInteger(text);
    return !v || *v == 1 ? 1 : 0;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

void AppendUnique(std::vector<std::string>& list, const std::string& name) {
    for (const std::string& s : list)
        if (EqualNoCase(s, name)) return;
    list.push_back(name);
}

}  // namespace qd
