// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/legacy.h"

#include <algorithm>
#include <cstring>

#include "base/encoding.h"
#include "base/safe_file.h"
#include "base/textclean.h"
#include "store/case_format.h"
#include "store/record_base.h"
#include "store/store_tables.h"
#include "store/store_texts.h"

namespace qd {

namespace {

// Offsets of the legacy record.
constexpr int kDeletedAt = 4;
// Byte 4 is the deleted flag, so the name's 11-byte span starts right after it; each span below is
// fixed, and a text in it may fill it with no zero.
constexpr int kNameAt = 5, kNameWidth = 11;
constexpr int kCategoryAt = 16, kCategoryWidth = 14;
// The five values take bytes 30 to 39, two bytes each, read in that order by ReadLegacyRecord.
constexpr int kDateAt = 30;  // 5 x int16: year, month, day, hour, minute
constexpr int kLunarAt = 40, kLeapAt = 41;
constexpr int kProvinceAt = 44, kCityAt = 46;
constexpr int kLongitudeAt = 52, kLatitudeAt = 56;
constexpr int kPlaceAt = 68, kPlaceWidth = 51;
constexpr int kFileAt = 119, kFileWidth = 30;
constexpr int kNobleAt = 149, kEarthAt = 150;

// Low byte first, whatever the host's byte order: bytes E8 07 give 0x07E8 = 2024. The cast makes
// values above 0x7FFF negative.
int16_t Int16At(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// The four bytes are put together low byte first, and memcpy moves the bits into a float without
// breaking aliasing rules.
float FloatAt(const uint8_t* p) {
    const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A text ends at its first zero or at the end of its span.
std::string SpanText(const uint8_t* p, int width) {
    const auto* s = reinterpret_cast<const char*>(p);
    // strnlen stops at `width`, so a span with no zero gives all of its bytes and never reads past
    // it.
    return std::string(s, strnlen(s, width));
}

// The whole field is zeroed first, and at most fieldWidth - 1 bytes are copied, so the field
// always ends in a zero. Longer text is cut, and the bytes stay GBK.
void CopySpan(char* field, size_t fieldWidth, const uint8_t* p, int width) {
    const std::string gbk = SpanText(p, width);
    std::memset(field, 0, fieldWidth);
    std::memcpy(field, gbk.data(), std::min(gbk.size(), fieldWidth - 1));
}

}  // namespace

MDataBase::~MDataBase() { Close(); }

void MDataBase::SetFile(const std::string& baseFolder, int index) {
    // Index 0, the product word, is the only legacy file there ever was.
    (void)index;
    // WithSlash lets the path be built by plain concatenation.
    baseFolder_ = WithSlash(baseFolder);
    path_ = baseFolder_ + "dat/" + kProductWord + ".dat";
}

namespace {

TStoreResult Unreadable() {
    return TStoreResult::Failed(TCommandError::Files, StoreText(TStoreText::LegacyUnreadable));
}

}  // namespace

TStoreValue<int> MDataBase::CountRecords() const {
    TStoreValue<int> out;
    const long long size = FileSize(path_);
    if (size < 0)
        out.result = Unreadable();
    else
        out.value = static_cast<int>(size / kLegacyRecordSize);
    return out;
}

TStoreValue<int> MDataBase::OpenForReading() {
    // Closing first drops any earlier handle and count, so a reopen starts clean.
    Close();
    TStoreValue<int> count = CountRecords();
    if (!count.Done()) return count;
    file_ = os::OpenFile(path_, "rb");
    if (!file_) return {0, Unreadable()};
    // count_ is set only once the open succeeds; ReadRecord uses it as its bound.
    count_ = count.value;
    return count;
}

TStoreValue<TLegacyRecord> MDataBase::ReadRecord(int i) {
    TStoreValue<TLegacyRecord> out;
    // Before OpenForReading or after Close, file_ is null and count_ is 0, so every index is
    // refused.
    if (!file_ || i < 0 || i >= count_) {
        out.result = TStoreResult::Refused(TCommandError::InvalidInput, "");
    } else if (std::fseek(file_, static_cast<long>(i) * kLegacyRecordSize, SEEK_SET) != 0 ||
               std::fread(out.value.data(), 1, out.value.size(), file_) != out.value.size()) {
        out.result = Unreadable();
    } else if (out.value[kDeletedAt] != 0) {
        out.result = TStoreResult::Refused(TCommandError::CaseGone, "");
    }
    return out;
}

void MDataBase::Close() {
    // Close resets both members, so calling it twice, or from the destructor after an explicit
    // call, does nothing more.
    if (file_) std::fclose(file_);
    file_ = nullptr;
    count_ = 0;
}

TRecordData ReadLegacyRecord(const TLegacyRecord& record) {
    const uint8_t* rec = record.data();
    TRecordData r = MakeRecordData();
    TCastRequest& q = r.request;
    CopySpan(q.name, sizeof q.name, rec + kNameAt, kNameWidth);
    q.year = Int16At(rec + kDateAt);
    q.month = Int16At(rec + kDateAt + 2);
    q.day = Int16At(rec + kDateAt + 4);
    q.hour = Int16At(rec + kDateAt + 6);
    q.minute = Int16At(rec + kDateAt + 8);
    q.lunar = rec[kLunarAt];
    q.leap = rec[kLeapAt];
    q.province = Int16At(rec + kProvinceAt);
    q.city = Int16At(rec + kCityAt);
    q.longitude = FloatAt(rec + kLongitudeAt);
    q.latitude = FloatAt(rec + kLatitudeAt);
    CopySpan(q.place, sizeof q.place, rec + kPlaceAt, kPlaceWidth);
    q.noble = rec[kNobleAt];
    q.earth = rec[kEarthAt];
    q.filled = 1;
    WriteGbkField(q.question, kDefaultQuestion);
    q.direct = 0;
    q.general = 0;
    r.id = 0;
    // Only the category and the file name become UTF-8; the name and the place stay GBK in their
    // fixed fields.
    r.category = GbkToUtf8(SpanText(rec + kCategoryAt, kCategoryWidth));
    r.commentFile = GbkToUtf8(SpanText(rec + kFileAt, kFileWidth));
    for (int32_t& e : r.extra) e = -1;
    return r;
}

}  // namespace qd
