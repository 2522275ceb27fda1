// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped places of 台湾省 with their county or city (administrative
// divisions of Taiwan as of 2014, when 台北县 became 新北市 and 桃园县 桃园市).
#include "base/place_names_taiwan.h"

namespace qd::place_name_tables {

const char* const kTaiwanProvince = "台湾省";

const TTaiwanPlace kTaiwanPlaces[] = {
    {"三峡区", "新北市"}, {"三芝区", "新北市"}, {"丰原区", "台中市"}, {"乌来区", "新北市"},
    {"云林县", ""},       {"八德区", "桃园市"}, {"内湖区", "台北市"}, {"凤山区", "高雄市"},
    {"南投县", ""},       {"南投市", "南投县"}, {"台东县", ""},       {"台中市", ""},
    {"台北市", ""},       {"台南市", ""},       {"员林市", "彰化县"}, {"嘉义县", ""},
    {"嘉义市", ""},       {"坪林区", "新北市"}, {"基隆市", ""},       {"大溪区", "桃园市"},
    {"太保市", "嘉义县"}, {"宜兰县", ""},       {"屏东县", ""},       {"彰化县", ""},
    {"恒春镇", "屏东县"}, {"斗六市", "云林县"}, {"新北市", ""},       {"新店区", "新北市"},
    {"新竹县", ""},       {"新竹市", ""},       {"新营区", "台南市"}, {"板桥区", "新北市"},
    {"树林区", "新北市"}, {"桃园市", ""},       {"永康区", "台南市"}, {"汐止区", "新北市"},
    {"澎湖县", ""},       {"玉井区", "台南市"}, {"石碇区", "新北市"}, {"石门区", "新北市"},
    {"竹北市", "新竹县"}, {"花莲县", ""},       {"苗栗县", ""},       {"莺歌区", "新北市"},
    {"连江县", ""},       {"金门县", ""},       {"雾峰区", "台中市"}, {"马公市", "澎湖县"},
    {"高雄市", ""},
};
const size_t kTaiwanPlaceCount = sizeof kTaiwanPlaces / sizeof kTaiwanPlaces[0];

}  // namespace qd::place_name_tables
