// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/places.h"
#include "calendar/places_search.h"

namespace qd {

const char* const kProvinces[kProvinceCount] = {
    "福建省", "北京市", "天津市", "河北省", "山西省", "内蒙古", "辽宁省", "吉林省", "黑龙江省",
    "上海市", "江苏省", "浙江省", "安徽省", "江西省", "山东省", "河南省", "湖北省", "湖南省",
    "广东省", "广西",   "海南省", "四川省", "重庆市", "贵州省", "云南省", "西藏",   "陕西省",
    "甘肃省", "青海省", "宁夏",   "新疆",   "台湾省", "香港",   "澳门",   "未知地",
};

namespace {
const TPlaceReading kPlaceReadingTable[] = {
    {"长", 'c'},  // 长沙, 长春, 长乐
    {"藏", 'z'},  // 藏族: 阿坝藏族羌族自治州
    {"厦", 'x'},  // 厦门
    {"埔", 'p'},  // 黄埔, 大埔
    {"坻", 'd'},  // 宝坻
    {"泊", 'b'},  // 泊头
    {"调", 't'},  // 调兵山
    {"茄", 'q'},  // 茄子河
    {"枞", 'z'},  // 枞阳
    {"铅", 'y'},  // 铅山
    {"阿", 'e'},  // 东阿
    {"番", 'p'},  // 番禺
    {"圩", 'x'},  // 龙圩
    {"犍", 'q'},  // 犍为
    {"荥", 'y'},  // 荥经
    {"峒", 't'},  // 崆峒
};

// The seat of government of each municipality (上海, 天津, 重庆: the
// municipal government's district; 北京: the city's centre, where the
// central government sits), Hong Kong's government at Central, the Macau
// peninsula, and 台北 for 台湾.
const TProvinceSeat kProvinceSeatTable[] = {
    {"北京市", "北京市", "东城区"}, {"北京市", "北京", "东城区"},   {"天津市", "天津市", "和平区"},
    {"天津市", "天津", "和平区"},   {"上海市", "上海市", "黄浦区"}, {"上海市", "上海", "黄浦区"},
    {"重庆市", "重庆市", "渝中区"}, {"重庆市", "重庆", "渝中区"},   {"香港", "香港", "中西区"},
    {"澳门", "澳门", "花王堂区"},   {"台湾省", "台湾省", "台北市"}, {"台湾省", "台湾", "台北市"},
};
}  // namespace

const std::span<const TPlaceReading> kPlaceReadings = kPlaceReadingTable;
const std::span<const TProvinceSeat> kProvinceSeats = kProvinceSeatTable;

}  // namespace qd
