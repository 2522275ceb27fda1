// SPDX-License-Identifier: GPL-3.0-or-later
// The case record: a cast request with the fields the case store keeps
// beside it (id, category, comment, comment file name, place indices).
#pragma once

#include <cstdint>
#include <string>

#include "engine/request.h"

namespace qd {

// The main window's current case: the request followed by the case fields.
struct TRecordData {
    TCastRequest request;
    int32_t id;
    std::string category;     // UTF-8
    std::string comment;      // UTF-8 plain text of the comment
    std::string commentFile;  // base name of the comment file
    int32_t extra[5];         // extra place indices
    // How the case was cast (FormatCaseSettings, engine/cast_settings.h), kept
    // in the column the original program fills with one blank; any other
    // text there travels unchanged. Empty: none, written as one blank.
    std::string castSettings;
};

// Zero request, id 0, category 临时保存, comment 自己的评语, file name "n",
// extra indices -1.
void InitRecordData(TRecordData& r);
TRecordData MakeRecordData();

}  // namespace qd
