// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of the case file of the earlier fixed-record format
// (dat/Quadrelle.dat, 152-byte little-endian records, GBK texts).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "store/record_data.h"
#include "store/store_result.h"

namespace qd {

constexpr int kLegacyRecordSize = 152;
using TLegacyRecord = std::array<uint8_t, kLegacyRecordSize>;

class MDataBase {
public:
    MDataBase() = default;
    virtual ~MDataBase();
    MDataBase(const MDataBase&) = delete;
    MDataBase& operator=(const MDataBase&) = delete;

    // folder + "dat/" + the name of the index + ".dat"; the only index is 0.
    void SetFile(const std::string& baseFolder, int index);
    const std::string& FilePath() const { return path_; }
    // Whole records in the file (a partial one at its end is none); Failed
    // with Files when its size cannot be read (no file, or a folder).
    TStoreValue<int> CountRecords() const;
    // Opens the file and answers its count of records; Failed with Files
    // when it cannot be opened or its size read.
    TStoreValue<int> OpenForReading();
    // Record i, 0-based, of the file opened. Refused with CaseGone when it is
    // marked deleted and with InvalidInput when i is out of range; Failed
    // with Files when the file cannot be read there.
    TStoreValue<TLegacyRecord> ReadRecord(int i);
    void Close();

private:
    std::string baseFolder_;
    std::string path_;
    std::FILE* file_ = nullptr;
    int count_ = 0;
};

// A case record from a live legacy record: its name, category, date, place
// and comment file name; the question 要问的事情。, no comment text yet, no
// extra place indices.
TRecordData ReadLegacyRecord(const TLegacyRecord& record);

}  // namespace qd
