// SPDX-License-Identifier: GPL-3.0-or-later
// "导出db文件": chosen categories into a new case database.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "store/command_result.h"

namespace qd {

class TCaseStore;

// <folder>澜川霁岚术_2024年5月1日9时3分7秒.db from the local time `t`.
std::string ExportFileName(const std::string& folder, const std::tm& t);

namespace command {

// Writes the cases of `categories` (every case when `allCategories`) into
// the new database `file` with ids 1, 2, 3 …; the file appears only when
// complete. Refused (TargetExists) when `file` exists. Done with count =
// cases exported, path = the file, text " N 个案例文件已经保存到：FILE".
TCommandResult ExportDatabase(TCaseStore& handle, const std::string& file,
                              const std::vector<std::string>& categories, bool allCategories,
                              const TCommandOptions& options = {});

}  // namespace command
}  // namespace qd
