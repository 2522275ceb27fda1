// SPDX-License-Identifier: GPL-3.0-or-later
// The places file: the shipped data/dat/dili.ini, the reading of a
// province's cities, a city's longitude reaching the solar-time correction,
// the search over every place (in either script), the shipped names in
// Traditional script, and merging shipped places into a user's file.
#include "calendar/places.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "base/inifile.h"
#include "base/localize.h"
#include "base/place_names.h"
#include "calendar/places_abroad.h"
#include "calendar/places_merge.h"
#include "calendar/places_search.h"
#include "calendar/yidate.h"
#include "tests/simplified_only.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

const std::string kShipped = QD_SOURCE_DIR "/data/dat/dili.ini";

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sections and their keys in file order, duplicates kept: the INI reader
// folds duplicate keys, so they are counted on the raw text.
std::vector<std::pair<std::string, std::vector<std::string>>> RawSections(const std::string& utf8) {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::istringstream lines(utf8);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[') {
            out.push_back({line.substr(1, line.find(']') - 1), {}});
        } else if (!out.empty()) {
            out.back().second.push_back(line.substr(0, line.find('=')));
        }
    }
    return out;
}

// Rough extent of each province (longitude from/to, latitude from/to), with
// a margin; 海南省 reaches down to the islands of 三沙市.
struct TBox {
    float lon0, lon1, lat0, lat1;
};
const std::map<std::string, TBox> kBoxes = {
    {"福建省", {115.5, 121, 23, 28.5}},     {"北京市", {115.2, 117.7, 39.2, 41.3}},
    {"天津市", {116.5, 118.3, 38.4, 40.4}}, {"河北省", {113.2, 120.2, 36, 42.8}},
    {"山西省", {110, 114.8, 34.4, 40.9}},   {"内蒙古", {97, 126.2, 37.2, 53.5}},
    {"辽宁省", {118.5, 126, 38.5, 43.7}},   {"吉林省", {121.4, 131.5, 40.7, 46.5}},
    {"黑龙江省", {121, 135.2, 43.2, 53.7}}, {"上海市", {120.7, 122.2, 30.5, 32}},
    {"江苏省", {116.2, 122, 30.6, 35.3}},   {"浙江省", {118, 123.2, 26.9, 31.3}},
    {"安徽省", {114.8, 119.8, 29.3, 34.8}}, {"江西省", {113.4, 118.6, 24.4, 30.2}},
    {"山东省", {114.7, 122.8, 34.3, 38.5}}, {"河南省", {110.3, 116.7, 31.3, 36.5}},
    {"湖北省", {108.3, 116.2, 29, 33.4}},   {"湖南省", {108.7, 114.3, 24.6, 30.2}},
    {"广东省", {109.6, 117.5, 20, 25.6}},   {"广西", {104.4, 112.1, 20.8, 26.5}},
    {"海南省", {108.5, 118, 3, 20.3}},      {"四川省", {97.3, 108.6, 26, 34.4}},
    {"重庆市", {105.2, 110.3, 28.1, 32.3}}, {"贵州省", {103.6, 109.6, 24.6, 29.3}},
    {"云南省", {97.5, 106.2, 21.1, 29.3}},  {"西藏", {78.3, 99.2, 26.8, 36.5}},
    {"陕西省", {105.4, 111.3, 31.7, 39.6}}, {"甘肃省", {92, 108.8, 32.5, 43}},
    {"青海省", {89.4, 103.1, 31.5, 39.3}},  {"宁夏", {104.2, 107.7, 35.2, 39.4}},
    {"新疆", {73.4, 96.5, 34.3, 49.2}},     {"台湾省", {118, 122.1, 21.8, 26.5}},
    {"香港", {113.8, 114.5, 22.1, 22.6}},   {"澳门", {113.5, 113.65, 22.1, 22.25}},
};

TEST(ShippedPlaces, SectionsKeysAndValues) {
    const std::string bytes = ReadBytes(kShipped);
    ASSERT_FALSE(bytes.empty()) << kShipped;
    const auto sections = RawSections(GbkToUtf8(bytes));

    // The 34 provinces of the dialog, in the list's order, and nothing else.
    ASSERT_EQ(sections.size(), size_t(kProvinceCount - 1));
    size_t total = 0;
    for (int i = 0; i < kProvinceCount - 1; ++i) {
        const auto& [name, keys] = sections[i];
        EXPECT_EQ(name, kProvinces[i]);
        EXPECT_GE(keys.size(), 1u) << name;
        EXPECT_LE(keys.size(), 300u) << name;
        total += keys.size();
        std::set<std::string> seen;
        for (const std::string& key : keys) {
            EXPECT_TRUE(seen.insert(key).second) << name << ": " << key << " twice";
            EXPECT_LE(CharCount(key), 10u) << key;
            // Nothing the INI format, the dialog or the text cleaning of
            // the place text would take apart.
            EXPECT_EQ(key.find_first_of("\"*<>?\\/|:' =[];\t"), std::string::npos) << key;
        }
    }
    // 497 prefecture-level places and some 2 660 county-level ones (of the
    // mainland's 2 731, 96 % and more).
    EXPECT_GE(total, 3100u);
    EXPECT_LE(total, 3600u);

    const CIniFile file(kShipped);
    for (const auto& [province, box] : kBoxes) {
        std::vector<TPlace> places;
        std::string bad;
        EXPECT_TRUE(ReadProvincePlaces(file, province, places, &bad)) << province << ": " << bad;
        for (const TPlace& p : places) {
            EXPECT_TRUE(p.longitude >= box.lon0 && p.longitude <= box.lon1 && p.latitude >= box.lat0 &&
                        p.latitude <= box.lat1)
                << province << " " << p.name << " " << p.longitude << " " << p.latitude;
        }
    }
}

// Where the shipped coordinates stand against the seats as atlases give
// them: within 0.1° (some 10 km); within 0.03° for the seats once taken
// from a wrong point (曲阜 from 陵城镇 8 km off, 景洪 7 km off, 长汀县 in
// 瑞金市 39 km off, 治多县 2.8° west, 建阳区 in 邵武市).
TEST(ShippedPlaces, KnownCoordinates) {
    const struct {
        const char* province;
        const char* city;
        float longitude, latitude;
        float tolerance = 0.1f;
    } known[] = {
        {"福建省", "福州市", 119.30f, 26.08f},
        {"福建省", "泉州市", 118.59f, 24.91f},
        {"北京市", "东城区", 116.42f, 39.93f},
        {"上海市", "黄浦区", 121.49f, 31.23f},
        {"广东省", "广州市", 113.26f, 23.13f},
        {"四川省", "成都市", 104.07f, 30.66f},
        {"新疆", "乌鲁木齐市", 87.62f, 43.83f},
        {"黑龙江省", "哈尔滨市", 126.63f, 45.75f},
        {"香港", "中西区", 114.15f, 22.28f},
        {"贵州省", "黔西南州", 104.90f, 25.09f},
        // County-level seats.
        {"福建省", "晋江市", 118.55f, 24.78f},
        {"浙江省", "义乌市", 120.07f, 29.31f},
        {"江苏省", "昆山市", 120.98f, 31.38f},
        {"吉林省", "延吉市", 129.51f, 42.89f},
        {"青海省", "格尔木市", 94.90f, 36.40f},
        {"新疆", "喀什市", 75.99f, 39.47f},
        {"贵州省", "凯里市", 107.98f, 26.58f},
        {"台湾省", "板桥区", 121.46f, 25.01f},
        // A name two prefectures share carries its prefecture's in front.
        {"黑龙江省", "鹤岗向阳区", 130.29f, 47.34f},
        {"黑龙江省", "佳木斯向阳区", 130.36f, 46.80f},
        // Once missing, now from the newer GeoNames extract, the area
        // points, or GeoNames townships.
        {"四川省", "都江堰市", 103.62f, 31.00f},
        {"四川省", "简阳市", 104.55f, 30.41f},
        {"四川省", "锦江区", 104.08f, 30.66f},
        {"四川省", "武侯区", 104.04f, 30.64f},
        {"黑龙江省", "漠河市", 122.54f, 52.97f},
        {"福建省", "长乐区", 119.52f, 25.96f},
        {"云南省", "五华区", 102.70f, 25.04f},
        {"广东省", "天河区", 113.36f, 23.12f},
        {"浙江省", "西湖区", 120.13f, 30.26f},
        {"江西省", "西湖区", 115.88f, 28.66f},
        {"山东省", "历下区", 117.08f, 36.67f},
        {"山东省", "泰山区", 117.13f, 36.19f},
        {"安徽省", "黄山区", 118.14f, 30.27f},
        {"湖南省", "韶山市", 112.53f, 27.92f},
        {"山东省", "曲阜市", 116.99f, 35.58f, 0.03f},
        {"云南省", "景洪市", 100.80f, 22.01f, 0.03f},
        {"福建省", "长汀县", 116.35f, 25.83f, 0.03f},
        {"青海省", "治多县", 95.61f, 33.85f, 0.03f},
        {"福建省", "建阳区", 118.12f, 27.33f, 0.03f},
        // Once missing.
        {"福建省", "仙游县", 118.69f, 25.36f},
        {"西藏", "墨竹工卡县", 91.73f, 29.83f},
        {"西藏", "噶尔县", 80.10f, 32.50f},
        // Today's names.
        {"山东省", "莱芜区", 117.68f, 36.21f},
        {"西藏", "那曲市", 92.05f, 31.48f},
        {"重庆市", "梁平区", 107.80f, 30.67f},
        {"重庆市", "武隆区", 107.75f, 29.32f},
    };
    const CIniFile file(kShipped);
    for (const auto& k : known) {
        std::vector<TPlace> places;
        ASSERT_TRUE(ReadProvincePlaces(file, k.province, places));
        const auto it =
            std::find_if(places.begin(), places.end(), [&](const TPlace& p) { return p.name == k.city; });
        ASSERT_NE(it, places.end()) << k.city;
        EXPECT_NEAR(it->longitude, k.longitude, k.tolerance) << k.city;
        EXPECT_NEAR(it->latitude, k.latitude, k.tolerance) << k.city;
    }
}

// A county follows its prefecture's entry, before the next prefecture's.
TEST(ShippedPlaces, CountiesFollowTheirPrefecture) {
    const struct {
        const char* province;
        const char* prefecture;
        const char* county;
        const char* nextPrefecture;
    } cases[] = {
        {"福建省", "泉州市", "晋江市", "漳州市"},
        {"浙江省", "金华市", "义乌市", "衢州市"},
        {"江苏省", "苏州市", "昆山市", "南通市"},
        {"台湾省", "新北市", "板桥区", "桃园市"},
    };
    const CIniFile file(kShipped);
    for (const auto& c : cases) {
        std::vector<TPlace> places;
        ASSERT_TRUE(ReadProvincePlaces(file, c.province, places));
        auto at = [&](const char* name) {
            return std::find_if(places.begin(), places.end(),
                                [&](const TPlace& p) { return p.name == name; }) -
                   places.begin();
        };
        EXPECT_LT(at(c.prefecture), at(c.county)) << c.county;
        EXPECT_LT(at(c.county), at(c.nextPrefecture)) << c.county;
        EXPECT_LT(at(c.nextPrefecture), std::ptrdiff_t(places.size())) << c.nextPrefecture;
    }
}

// Kilometres between two points (equirectangular, good to a few metres over
// these distances).
double Km(float lon1, float lat1, float lon2, float lat2) {
    const double k = std::cos((lat1 + lat2) / 2 * 3.14159265358979 / 180);
    return 111.2 * std::hypot((lon1 - lon2) * k, lat1 - lat2);
}

const TPlace* FindIn(const std::vector<TPlace>& places, const std::string& name) {
    const auto it =
        std::find_if(places.begin(), places.end(), [&](const TPlace& p) { return p.name == name; });
    return it == places.end() ? nullptr : &*it;
}

// 长汀县 lies within a kilometre of its seat 汀州镇 (25°50′ N, 116°21′ E),
// and a county named after its prefecture is not seated on the
// prefecture's city (承德县 at 下板城, 辽阳县 at 首山, 新乡县 at 小冀).
// The names of divisions gone or renamed are gone from the file.
TEST(ShippedPlaces, SeatsOfTheirOwn) {
    const CIniFile file(kShipped);
    std::vector<TPlace> fujian;
    ASSERT_TRUE(ReadProvincePlaces(file, "福建省", fujian));
    const TPlace* changting = FindIn(fujian, "长汀县");
    ASSERT_NE(changting, nullptr);
    EXPECT_LT(Km(changting->longitude, changting->latitude, 116.35f, 25.8333f), 1.0);

    const struct {
        const char* province;
        const char* prefecture;
        const char* county;
    } namesakes[] = {
        {"河北省", "承德市", "承德县"},           {"辽宁省", "辽阳市", "辽阳县"},
        {"辽宁省", "阜新市", "阜新蒙古族自治县"}, {"辽宁省", "铁岭市", "铁岭县"},
        {"河南省", "安阳市", "安阳县"},           {"河南省", "新乡市", "新乡县"},
    };
    for (const auto& n : namesakes) {
        std::vector<TPlace> places;
        ASSERT_TRUE(ReadProvincePlaces(file, n.province, places));
        const TPlace* city = FindIn(places, n.prefecture);
        const TPlace* county = FindIn(places, n.county);
        ASSERT_TRUE(city && county) << n.county;
        EXPECT_GT(Km(city->longitude, city->latitude, county->longitude, county->latitude), 8.0) << n.county;
    }

    const struct {
        const char* province;
        const char* gone;
    } gone[] = {{"山东省", "莱芜市"}, {"西藏", "那曲地区"}, {"重庆市", "梁平县"}, {"重庆市", "武隆县"}};
    for (const auto& g : gone) EXPECT_FALSE(file.KeyExists(g.province, g.gone)) << g.gone;
}

class PlacesFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (fs::path(::testing::TempDir()) /
                 ("qd_places_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini"))
                    .string();
    }
    void TearDown() override { fs::remove(path_); }
    // The file as the program keeps it: GBK with CRLF.
    void Write(const std::string& utf8) const {
        std::ofstream out(path_, std::ios::binary);
        out << Utf8ToGbk(utf8);
    }
    bool Read(const char* province, std::string* bad = nullptr) {
        return ReadProvincePlaces(CIniFile(path_), province, places_, bad);
    }
    std::string path_;
    std::vector<TPlace> places_;
};

TEST_F(PlacesFile, CitiesInFileOrderAsTheWindowReadsThem) {
    Write("[福建省]\r\n晋江市=118:33*24:47\r\n福州市=119:18*26:5\r\n\r\n[新疆]\r\n西点=-73:58*40:45\r\n");
    ASSERT_TRUE(Read("福建省"));
    ASSERT_EQ(places_.size(), 2u);
    EXPECT_EQ(places_[0].name, "晋江市");
    EXPECT_EQ(places_[0].longitude, float(118 + 33 / 60.0));
    EXPECT_EQ(places_[0].latitude, float(24 + 47 / 60.0));
    EXPECT_EQ(places_[1].name, "福州市");

    // Minutes are added to negative degrees too.
    ASSERT_TRUE(Read("新疆"));
    ASSERT_EQ(places_.size(), 1u);
    EXPECT_NEAR(places_[0].longitude, -72.0333f, 1e-4);

    // A province without a section has no cities.
    EXPECT_TRUE(Read("西藏"));
    EXPECT_TRUE(places_.empty());
}

TEST_F(PlacesFile, ABrokenValueEndsTheProvince) {
    Write("[福建省]\r\n福州市=119:18*26:5\r\n厦门市=118度*24:29\r\n莆田市=119:0*25:26\r\n");
    std::string bad;
    EXPECT_FALSE(Read("福建省", &bad));
    EXPECT_EQ(bad, "118度*24:29");
    ASSERT_EQ(places_.size(), 1u);
    EXPECT_EQ(places_[0].name, "福州市");
}

// The value read for 晋江市 is what moves the cast moment: 1°27' west of the
// 120° meridian is 5 min 48 s of local mean time, against 2 min 48 s for the
// provincial capital.
TEST_F(PlacesFile, JinjiangCastsOnItsOwnLongitude) {
    Write("[福建省]\r\n福州市=119:18*26:5\r\n晋江市=118:33*24:47\r\n");
    ASSERT_TRUE(Read("福建省"));
    ASSERT_EQ(places_.size(), 2u);
    ASSERT_EQ(places_[1].name, "晋江市");
    auto localNoon = [](float longitude) {
        TDateTime r{2024, 3, 1, 12, 0};
        MYiDateEx().ApplySolarTime(longitude, r, SolarTimeKind::LocalMeanTime);
        return r;
    };
    EXPECT_EQ(localNoon(places_[1].longitude), (TDateTime{2024, 3, 1, 11, 54}));
    EXPECT_EQ(localNoon(places_[0].longitude), (TDateTime{2024, 3, 1, 11, 57}));
}

// Labels of the hits, in order.
std::vector<std::string> Labels(const std::vector<TPlaceHit>& hits) {
    std::vector<std::string> out;
    for (const TPlaceHit& h : hits) out.push_back(PlaceHitLabel(h));
    return out;
}

TEST_F(PlacesFile, FindsByNamePartOrInitialsExactFirst) {
    Write(
        "[福建省]\r\n福州市=119:18*26:5\r\n鼓楼区=119:18*26:5\r\n厦门市=118:5*24:29\r\n\r\n"
        "[黑龙江省]\r\n漠河市=122:32*52:58\r\n\r\n"
        "[江苏省]\r\n南京鼓楼区=118:46*32:4\r\n徐州鼓楼区=117:11*34:16\r\n\r\n"
        "[安徽省]\r\n黄山市=118:19*29:43\r\n黄山区=118:8*30:18\r\n\r\n"
        "[山东省]\r\n泰山区=117:8*36:12\r\n\r\n"
        "[河南省]\r\n鼓楼区=114:20*34:48\r\n\r\n"
        "[湖南省]\r\n韶山市=112:31*27:55\r\n长沙市=112:58*28:12\r\n\r\n"
        "[四川省]\r\n都江堰市=103:37*31:0\r\n\r\n"
        "[新疆]\r\nNewYork=-73:58*40:45\r\n");
    const CIniFile file(path_);
    const struct {
        const char* text;
        std::vector<std::string> labels;
    } cases[] = {
        {"都江", {"四川省 · 都江堰市"}},
        {"djy", {"四川省 · 都江堰市"}},
        {" DJY ", {"四川省 · 都江堰市"}},
        {"djys", {"四川省 · 都江堰市"}},
        // Exact names first, then the rest, each in province order.
        {"鼓楼区", {"福建省 · 鼓楼区", "河南省 · 鼓楼区", "江苏省 · 南京鼓楼区", "江苏省 · 徐州鼓楼区"}},
        {"山", {"安徽省 · 黄山市", "安徽省 · 黄山区", "山东省 · 泰山区", "湖南省 · 韶山市"}},
        // Initials: prefixes (hss, hsq) before a part (mhs).
        {"hs", {"安徽省 · 黄山市", "安徽省 · 黄山区", "黑龙江省 · 漠河市"}},
        // Place names read some characters otherwise than the pinyin table
        // (长 Zhang, 厦 Sha): either initial finds them.
        {"css", {"湖南省 · 长沙市"}},
        {"zss", {"湖南省 · 长沙市"}},
        {"xm", {"福建省 · 厦门市"}},
        // Latin names compare without case.
        {"york", {"新疆 · NewYork"}},
        {"NEWYORK", {"新疆 · NewYork"}},
        {"", {}},
        {"  ", {}},
        {"火星", {}},
        {"d1", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Labels(FindPlaces(file, c.text)), c.labels) << c.text;

    const std::vector<TPlaceHit> hits = FindPlaces(file, "徐州鼓楼区");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].match, TPlaceMatch::Exact);
    EXPECT_EQ(hits[0].province, ProvinceIndex("江苏省"));
    // The index into the province's city list, as the window fills it.
    EXPECT_EQ(hits[0].city, 1);
    EXPECT_EQ(hits[0].place.longitude, float(117 + 11 / 60.0));
    EXPECT_EQ(hits[0].place.latitude, float(34 + 16 / 60.0));
}

// A broken value ends a province's list in the window; the search offers
// the same cities.
TEST_F(PlacesFile, FindStopsAtABrokenValueLikeTheWindow) {
    Write(
        "[福建省]\r\n福州市=119:18*26:5\r\n厦门市=118度*24:29\r\n莆田市=119:0*25:26\r\n"
        "[四川省]\r\n成都市=104:4*30:40\r\n");
    EXPECT_EQ(Labels(FindPlaces(CIniFile(path_), "市")),
              (std::vector<std::string>{"福建省 · 福州市", "四川省 · 成都市"}));
}

// A cast's place looked up in the file, without the index, is the place the
// index finds: the first of its name in province and file order, a seat
// after its province's own places, nothing after a broken value, either
// script, a user's zone; a text of Latin letters (maybe initials) is left
// to the index.
TEST_F(PlacesFile, ExactLookupInTheFileAsTheIndexHasIt) {
    Write(
        "[福建省]\r\n福州市=119:18*26:5\r\n鼓楼区=119:18*26:5\r\n厦门市=118度*24:29\r\n莆田市=119:0*25:26\r\n"
        "[福建省·时区]\r\n鼓楼区=Asia/Taipei\r\n"
        "[北京市]\r\n北京=116:0*40:0\r\n东城区=116:24*39:55\r\n"
        "[上海市]\r\n长宁区=121:25*31:13\r\n"
        "[河南省]\r\n鼓楼区=114:20*34:48\r\n莆田市=1:0*1:0\r\n\r\n"
        "[台湾省]\r\n臺北市=121:30*25:3\r\n"
        "[新疆]\r\nNewYork=-73:58*40:45\r\n");
    const CIniFile file(path_);
    const CPlaceIndex index(file);
    const struct {
        const char* name;
        const char* section;
        const char* label;  // nullptr: none
    } cases[] = {
        {"鼓楼区", "", "福建省 · 鼓楼区"},        // the first province's, with the user's zone
        {"鼓楼区", "河南省", "河南省 · 鼓楼区"},  // within a section
        {"莆田市", "", "河南省 · 莆田市"},        // 福建省's comes after a broken value
        {"厦门市", "", nullptr},                  // the broken value's own
        {"北京", "", "北京市 · 北京"},            // a place before the seat 东城区
        {"北京市", "", "北京市 · 东城区"},        // the seat
        {"上海", "", nullptr},                    // a seat the file lacks
        {"台北市", "", "台湾省 · 臺北市"},        // either script
        {" 臺北市 ", "台湾省", "台湾省 · 臺北市"},
        {"火星", "", nullptr},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        TPlaceHit read, indexed;
        const bool found = FindExactInFile(file, c.name, c.section, read);
        ASSERT_EQ(found, index.FindExact(c.name, c.section, indexed)) << c.name;
        ASSERT_EQ(found, c.label != nullptr) << c.name;
        if (!found) continue;
        EXPECT_EQ(PlaceHitLabel(read), c.label) << c.name;
        EXPECT_EQ(read.province, indexed.province) << c.name;
        EXPECT_EQ(read.city, indexed.city) << c.name;
        EXPECT_EQ(read.zone, indexed.zone) << c.name;
        EXPECT_EQ(read.place.longitude, indexed.place.longitude) << c.name;
    }
    TPlaceHit read;
    EXPECT_EQ(FindExactInFile(file, "fzs", "", read), false);
    EXPECT_TRUE(MayBeInitials(" NewYork "));
    EXPECT_FALSE(MayBeInitials("臺北市"));
    EXPECT_TRUE(index.FindExact("fzs", "", read));
}

// The places the issue named can be found from the one box in the shipped
// file, each with its own longitude rather than its prefecture's.
TEST(ShippedPlaces, FoundByNameAndInitials) {
    const CIniFile file(kShipped);
    const struct {
        const char* text;
        const char* label;
        const char* prefecture;
    } cases[] = {
        {"都江堰市", "四川省 · 都江堰市", "成都市"}, {"漠河市", "黑龙江省 · 漠河市", "大兴安岭地区"},
        {"韶山市", "湖南省 · 韶山市", "湘潭市"},     {"长乐区", "福建省 · 长乐区", "福州市"},
        {"长汀县", "福建省 · 长汀县", "龙岩市"},     {"简阳市", "四川省 · 简阳市", "成都市"},
    };
    for (const auto& c : cases) {
        const std::vector<TPlaceHit> hits = FindPlaces(file, c.text);
        ASSERT_FALSE(hits.empty()) << c.text;
        EXPECT_EQ(PlaceHitLabel(hits[0]), c.label);
        EXPECT_EQ(hits[0].match, TPlaceMatch::Exact) << c.text;
        std::vector<TPlace> places;
        ASSERT_TRUE(ReadProvincePlaces(file, kProvinces[hits[0].province], places));
        ASSERT_LT(size_t(hits[0].city), places.size());
        EXPECT_EQ(places[hits[0].city].name, hits[0].place.name);
        const auto prefecture = std::find_if(places.begin(), places.end(),
                                             [&](const TPlace& p) { return p.name == c.prefecture; });
        ASSERT_NE(prefecture, places.end()) << c.prefecture;
        EXPECT_GT(std::abs(prefecture->longitude - hits[0].place.longitude), 0.05f) << c.text;
    }
    EXPECT_EQ(PlaceHitLabel(FindPlaces(file, "都江")[0]), "四川省 · 都江堰市");
    const std::vector<std::string> djy = Labels(FindPlaces(file, "djy"));
    EXPECT_NE(std::find(djy.begin(), djy.end(), "四川省 · 都江堰市"), djy.end());
}

// A province-level name, in either script or by its initials, finds the
// seat of its section first, once; the seat's own name finds it as before.
TEST(ShippedPlaces, ProvinceLevelNamesFindTheirSeat) {
    const CIniFile file(kShipped);
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"北京", "北京市 · 东城区"},   {"北京市", "北京市 · 东城区"}, {"bj", "北京市 · 东城区"},
        {"上海", "上海市 · 黄浦区"},   {"天津", "天津市 · 和平区"},   {"重慶", "重庆市 · 渝中区"},
        {"重庆市", "重庆市 · 渝中区"}, {"香港", "香港 · 中西区"},     {"xg", "香港 · 中西区"},
        {"澳門", "澳门 · 花王堂区"},   {"澳门", "澳门 · 花王堂区"},   {"台灣", "台湾省 · 台北市"},
        {"臺灣", "台湾省 · 台北市"},   {"台湾", "台湾省 · 台北市"},   {"中西區", "香港 · 中西区"},
    };
    for (const auto& c : cases) {
        const std::vector<TPlaceHit> hits = FindPlaces(file, c.text);
        ASSERT_FALSE(hits.empty()) << c.text;
        EXPECT_EQ(PlaceHitLabel(hits[0]), c.label) << c.text;
        EXPECT_EQ(hits[0].match, TPlaceMatch::Exact) << c.text;
        std::vector<TPlace> places;
        ASSERT_TRUE(ReadProvincePlaces(file, kProvinces[hits[0].province], places));
        EXPECT_EQ(places[hits[0].city].name, hits[0].place.name) << c.text;
        const std::vector<std::string> labels = Labels(hits);
        EXPECT_EQ(std::count(labels.begin(), labels.end(), c.label), 1) << c.text;
    }
}

// A user's file without the seat's key offers nothing for the province's
// name, and never another place in its stead.
TEST_F(PlacesFile, AProvinceNameNeedsItsSeat) {
    Write("[北京市]\r\n朝阳区=116:26*39:55\r\n\r\n[香港]\r\n中西区=114:9*22:17\r\n");
    const CIniFile file(path_);
    EXPECT_EQ(Labels(FindPlaces(file, "北京")), std::vector<std::string>{});
    EXPECT_EQ(Labels(FindPlaces(file, "香港")), std::vector<std::string>{"香港 · 中西区"});
}

// Typed in Traditional characters, a place is found as in Simplified, and
// a user's own name kept in Traditional is found by the Simplified one.
TEST_F(PlacesFile, FindsAcrossScripts) {
    Write(
        "[云南省]\r\n腾冲市=98:29*25:1\r\n\r\n"
        "[台湾省]\r\n屏东县=120:29*22:40\r\n臺中港=120:31*24:17\r\n");
    const CIniFile file(path_);
    const struct {
        const char* text;
        std::vector<std::string> labels;
    } cases[] = {
        {"騰衝", {"云南省 · 腾冲市"}}, {"屏東縣", {"台湾省 · 屏东县"}}, {"屏東", {"台湾省 · 屏东县"}},
        {"台中", {"台湾省 · 臺中港"}}, {"臺中港", {"台湾省 · 臺中港"}}, {"tzg", {"台湾省 · 臺中港"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Labels(FindPlaces(file, c.text)), c.labels) << c.text;
}

// Every shipped province and place has its Traditional forms in the table,
// and none keeps a character its script never writes.
TEST(ShippedPlaces, EveryNameHasItsTraditionalForms) {
    const std::string gbk = ReadBytes(kShipped);
    ASSERT_FALSE(gbk.empty());
    const std::string utf8 = GbkToUtf8(gbk);
    ASSERT_FALSE(test::ForbiddenIn("tw").empty()) << "the fixture tests/fixtures/simplified_only.txt";
    size_t names = 0;
    for (const auto& [province, keys] : RawSections(utf8)) {
        std::vector<std::string> all = keys;
        all.push_back(province);
        for (const std::string& name : all) {
            ++names;
            EXPECT_TRUE(IsShippedPlaceName(name)) << name;
            EXPECT_EQ(PlaceName(name, TScript::Simplified), name);
            for (const auto& [script, form] : {std::pair{TScript::Taiwan, "tw"}, {TScript::HongKong, "hk"}})
                EXPECT_EQ(test::Strays(PlaceName(name, script), form), "") << name << " " << form;
        }
    }
    EXPECT_GT(names, 3000u);
    // The provinces read as the fixed texts' table writes them, which the
    // search dialog's province list shows.
    for (int p = 0; p < kProvinceCount - 1; ++p)
        for (TScript script : {TScript::Taiwan, TScript::HongKong})
            EXPECT_EQ(PlaceName(kProvinces[p], script), Localized(kProvinces[p], script)) << kProvinces[p];
}

// The proper names OpenCC gets wrong, as the corrections decide them, and
// the place of a case as the chart prints it.
TEST(ShippedPlaces, TraditionalNamesAndPlaceLines) {
    const struct {
        const char* simplified;
        const char* taiwan;
        const char* hongKong;
    } names[] = {
        {"历下区", "歷下區", "歷下區"}, {"范县", "范縣", "范縣"},       {"云城区", "雲城區", "雲城區"},
        {"腾冲市", "騰衝市", "騰衝市"}, {"台州市", "台州市", "台州市"}, {"台北市", "臺北市", "台北市"},
        {"沈阳市", "瀋陽市", "瀋陽市"}, {"沈丘县", "沈丘縣", "沈丘縣"}, {"台湾省", "臺灣省", "台灣省"},
        {"屏东县", "屏東縣", "屏東縣"}, {"海淀区", "海淀區", "海淀區"}, {"火星", "火星", "火星"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(PlaceName(n.simplified, TScript::Taiwan), n.taiwan);
        EXPECT_EQ(PlaceName(n.simplified, TScript::HongKong), n.hongKong);
    }
    EXPECT_FALSE(IsShippedPlaceName("火星"));

    const struct {
        const char* stored;
        const char* taiwan;
    } lines[] = {
        // Taiwan's places by their county or city, as written there.
        {"台湾省屏东县", "屏東縣"},
        {"台湾省恒春镇", "屏東縣恆春鎮"},
        {"台湾省内湖区", "臺北市內湖區"},
        {"台湾省台北市", "臺北市"},
        {"台湾省我家村", "臺灣省我家村"},
        {"台湾省", "臺灣省"},
        {"云南省腾冲市", "雲南省騰衝市"},
        // A place of the user's own file after a shipped province.
        {"广东省我家村", "廣東省我家村"},
        {"广东省", "廣東省"},
        // Typed with qdl --place: no province, stays as typed.
        {"腾冲市", "腾冲市"},
        {"未知地", "未知地"},
        {"", ""},
    };
    for (const auto& l : lines) {
        EXPECT_EQ(PlaceText(l.stored, TScript::Taiwan), l.taiwan) << l.stored;
        EXPECT_EQ(PlaceText(l.stored, TScript::Simplified), l.stored);
    }
    EXPECT_EQ(PlaceText("台湾省屏东县", TScript::HongKong), "屏東縣");
    EXPECT_EQ(PlaceText("台湾省板桥区", TScript::HongKong), "新北市板橋區");

    // Every shipped place of 台湾省 has its county, which is a place of the
    // province itself.
    std::vector<TPlace> taiwan;
    ASSERT_TRUE(ReadProvincePlaces(CIniFile(kShipped), "台湾省", taiwan));
    ASSERT_GT(taiwan.size(), 40u);
    for (const TPlace& p : taiwan) {
        const std::string shown = PlaceText("台湾省" + p.name, TScript::Taiwan);
        EXPECT_EQ(shown.find("臺灣省"), std::string::npos) << p.name;
        EXPECT_NE(shown.find(PlaceName(p.name, TScript::Taiwan)), std::string::npos) << p.name;
        const std::string county = shown.substr(0, shown.size() - PlaceName(p.name, TScript::Taiwan).size());
        if (!county.empty()) {
            EXPECT_TRUE(std::any_of(taiwan.begin(), taiwan.end(), [&](const TPlace& q) {
                return PlaceName(q.name, TScript::Taiwan) == county;
            })) << p.name;
        }
    }
}

class PlacesMerge : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("qd_merge_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        user_ = (dir_ / "user.ini").string();
        shipped_ = (dir_ / "shipped.ini").string();
        std::ofstream(shipped_, std::ios::binary) << Utf8ToGbk(
            "[福建省]\r\n福州市=119:18*26:5\r\n长乐区=119:31*25:58\r\n\r\n"
            "[四川省]\r\n成都市=104:4*30:40\r\n都江堰市=103:37*31:0\r\n");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    std::string user_, shipped_;
};

TEST_F(PlacesMerge, AddsWhatTheUserLacksAndKeepsTheUsersOwn) {
    // The user moved 福州市, added a place of their own and a comment, and
    // has no 四川省.
    const std::string mine = "; 我的地名\r\n[福建省]\r\n福州市=119:0*26:0\r\n我家=118:0*25:0\r\n";
    std::ofstream(user_, std::ios::binary) << Utf8ToGbk(mine);

    const TPlacesMerge r = MergeShippedPlaces(user_, shipped_);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.added, 3);
    EXPECT_EQ(GbkToUtf8(ReadBytes(user_)), mine +
                                               "长乐区=119:31*25:58\r\n\r\n[四川省]\r\n成都市=104:4*30:40\r\n"
                                               "都江堰市=103:37*31:0\r\n");

    // Nothing left to add: nothing is written.
    const auto written = fs::last_write_time(user_);
    fs::last_write_time(user_, written - std::chrono::hours(1));
    const TPlacesMerge again = MergeShippedPlaces(user_, shipped_);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(fs::last_write_time(user_), written - std::chrono::hours(1));
}

TEST_F(PlacesMerge, AMissingUserFileGetsEveryShippedPlace) {
    const TPlacesMerge r = MergeShippedPlaces(user_, shipped_);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.added, 4);
    std::vector<TPlace> places;
    ASSERT_TRUE(ReadProvincePlaces(CIniFile(user_), "四川省", places));
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1].name, "都江堰市");
}

TEST_F(PlacesMerge, FailuresLeaveTheUsersFileAsItWas) {
    const std::string mine = Utf8ToGbk("[福建省]\r\n福州市=119:0*26:0\r\n");
    std::ofstream(user_, std::ios::binary) << mine;

    // No shipped file.
    TPlacesMerge r = MergeShippedPlaces(user_, (dir_ / "none.ini").string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("none.ini"), std::string::npos) << r.error;
    EXPECT_EQ(ReadBytes(user_), mine);

    // A user file that cannot be read.
    r = MergeShippedPlaces(dir_.string(), shipped_);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());

    // A user file that cannot be written: its folder is gone.
    r = MergeShippedPlaces((dir_ / "gone" / "dili.ini").string(), shipped_);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.added, 0);
    EXPECT_NE(r.error.find("dili.ini"), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

// The shipped cities abroad are found by Chinese name (either script),
// initials, English and local name, each with its time zone; west and
// south are negative and shown as such.
TEST(AbroadPlaces, ShippedCitiesWithTheirZones) {
    const CAbroadPlaces abroad(QD_SOURCE_DIR "/data/dat/abroad.txt");
    ASSERT_EQ(abroad.Error(), "");
    ASSERT_GE(abroad.Countries().size(), 200u);
    // Countries stand after 未知地 in the order of countries.txt, which only
    // grows at its end.
    EXPECT_EQ(kFirstAbroadProvince, 35);
    ASSERT_NE(abroad.Country(kFirstAbroadProvince), nullptr);
    EXPECT_EQ(abroad.Country(kFirstAbroadProvince)->code, "AD");
    EXPECT_EQ(abroad.Country(kFirstAbroadProvince - 1), nullptr);

    const CIniFile file(kShipped);
    const CPlaceIndex index(file, &abroad);
    const struct {
        const char* text;
        const char* label;
        const char* zone;
    } cases[] = {
        {"Vancouver", "加拿大 · 温哥华", "America/Vancouver"},
        {"温哥华", "加拿大 · 温哥华", "America/Vancouver"},
        {"溫哥華", "加拿大 · 温哥华", "America/Vancouver"},
        {"wgh", "加拿大 · 温哥华", "America/Vancouver"},
        {"吉隆坡", "马来西亚 · 吉隆坡", "Asia/Kuala_Lumpur"},
        {"kuala lumpur", "马来西亚 · 吉隆坡", "Asia/Kuala_Lumpur"},
        {"London", "英国 · 伦敦", "Europe/London"},
        {"悉尼", "澳大利亚 · 悉尼", "Australia/Sydney"},
        {"Kraków", "波兰 · Kraków", "Europe/Warsaw"},
        {"雪梨", "澳大利亚 · 悉尼", "Australia/Sydney"},
        {"krakow", "波兰 · Kraków", "Europe/Warsaw"},
    };
    for (const auto& c : cases) {
        const std::vector<TPlaceHit> hits = index.Find(c.text);
        ASSERT_FALSE(hits.empty()) << c.text;
        EXPECT_EQ(PlaceHitLabel(hits[0]), c.label) << c.text;
        EXPECT_EQ(hits[0].zone, c.zone) << c.text;
        EXPECT_EQ(abroad.ZoneOf(hits[0].province, hits[0].city), c.zone) << c.text;
    }
    const TPlaceHit vancouver = index.Find("温哥华")[0];
    EXPECT_NEAR(vancouver.place.longitude, -123.12f, 0.01f);
    EXPECT_EQ(CoordinateLabel(vancouver.place.longitude, vancouver.place.latitude), "西经123°7′ 北纬49°15′");
    const TPlaceHit sydney = index.Find("悉尼")[0];
    EXPECT_EQ(CoordinateLabel(sydney.place.longitude, sydney.place.latitude), "东经151°12′ 南纬33°52′");
    EXPECT_EQ(CoordinateLabel(120.0f, 30.0f), "东经120°0′ 北纬30°0′");
    EXPECT_EQ(CoordinateLabel(vancouver.place.longitude, vancouver.place.latitude, TScript::Taiwan),
              "西經123°7′ 北緯49°15′");
    // Names in the three scripts: Taiwan's and Hong Kong's own where they
    // differ (雪梨, 羣島).
    const TAbroadCity& sydneyCity = abroad.Country(sydney.province)->cities[sydney.city];
    EXPECT_EQ(sydneyCity.Label(TScript::Taiwan), "雪梨");
    EXPECT_EQ(sydneyCity.Label(TScript::HongKong), "悉尼");
    const TAbroadCountry* faroe = abroad.CountryNamed("FO");
    ASSERT_NE(faroe, nullptr);
    EXPECT_EQ(faroe->Name(TScript::Simplified), "法罗群岛");
    EXPECT_EQ(faroe->Name(TScript::Taiwan), "法羅群島");
    EXPECT_EQ(faroe->Name(TScript::HongKong), "法羅羣島");

    // The zone of a shipped place abroad by names, as the cast asks for it.
    EXPECT_EQ(abroad.ZoneOf("加拿大", "温哥华"), "America/Vancouver");
    EXPECT_EQ(abroad.ZoneOf("加拿大", "Vancouver"), "America/Vancouver");
    EXPECT_EQ(abroad.ZoneOf("馬來西亞", "吉隆坡"), "Asia/Kuala_Lumpur");
    EXPECT_EQ(abroad.ZoneOf("AU", "Sydney"), "Australia/Sydney");
    EXPECT_EQ(abroad.ZoneOf("福建省", "福州市"), "");
    EXPECT_EQ(abroad.ZoneOf("加拿大", "火星"), "");
    // China's places carry no zone of the table; without the table the
    // search finds China's places alone.
    EXPECT_EQ(index.Find("北京")[0].zone, "");
    EXPECT_TRUE(CPlaceIndex(file).Find("温哥华").empty());
}

// The web edition's lighter table keeps what stored cases and charts rely
// on: every country at its place (a case keeps its province index), every
// city with a Chinese name, every zone a country's cities keep, and each
// city it lists as the full table has it.
TEST(AbroadPlaces, TheWebTableKeepsCountriesZonesAndNamedCities) {
    const CAbroadPlaces full(QD_SOURCE_DIR "/data/dat/abroad.txt");
    const CAbroadPlaces web(QD_SOURCE_DIR "/data/web/abroad.txt");
    ASSERT_FALSE(full.Countries().empty()) << full.Error();
    ASSERT_EQ(web.Countries().size(), full.Countries().size()) << web.Error();
    size_t cities = 0;
    for (size_t i = 0; i < full.Countries().size(); ++i) {
        const TAbroadCountry& f = full.Countries()[i];
        const TAbroadCountry& w = web.Countries()[i];
        ASSERT_EQ(w.code, f.code);
        EXPECT_EQ(w.chinese, f.chinese);
        std::map<std::string, const TAbroadCity*> byName;  // GeoNames' name and zone
        std::set<std::string> zones;
        for (const TAbroadCity& c : w.cities) {
            byName[c.name + '\t' + c.zone] = &c;
            zones.insert(c.zone);
        }
        for (const TAbroadCity& c : f.cities) {
            EXPECT_TRUE(zones.count(c.zone)) << f.code << " loses " << c.zone;
            const auto kept = byName.find(c.name + '\t' + c.zone);
            if (!c.chinese.empty()) {
                EXPECT_NE(kept, byName.end()) << c.chinese;
            }
            if (kept == byName.end() || kept->second->longitude != c.longitude) continue;
            EXPECT_EQ(kept->second->chinese, c.chinese);
            EXPECT_EQ(kept->second->latitude, c.latitude);
            ++cities;
        }
    }
    EXPECT_GT(cities, 4000u);
    // The page's place search finds the cities a user abroad types first.
    const CPlaceIndex index(CIniFile(), &web);
    for (const char* name : {"温哥华", "悉尼", "吉隆坡", "London"})
        EXPECT_FALSE(index.Find(name).empty()) << name;
}

// A case's place abroad in the script: as the window stores it (country and
// city) and as typed with qdl (the city alone); China's places and the
// user's own as before.
TEST(AbroadPlaces, PlaceTextInTheScript) {
    const CAbroadPlaces abroad(QD_SOURCE_DIR "/data/dat/abroad.txt");
    ASSERT_FALSE(abroad.Countries().empty()) << abroad.Error();
    const struct {
        const char* stored;
        TScript script;
        const char* shown;
    } cases[] = {
        {"澳大利亚悉尼", TScript::Taiwan, "澳洲雪梨"},
        {"澳大利亚悉尼", TScript::HongKong, "澳洲悉尼"},
        {"澳大利亚悉尼", TScript::Simplified, "澳大利亚悉尼"},
        {"悉尼", TScript::Taiwan, "雪梨"},
        {"加拿大温哥华", TScript::HongKong, "加拿大温哥華"},
        // The longest country name: 几内亚比绍, not 几内亚 and a city 比绍比绍.
        {"几内亚比绍比绍", TScript::Taiwan, "幾內亞比索比紹"},
        {"澳大利亚我家", TScript::Taiwan, "澳洲我家"},
        {"台湾省屏东县", TScript::Taiwan, "屏東縣"},
        {"未知地", TScript::Taiwan, "未知地"},
        {"火星基地", TScript::Taiwan, "火星基地"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceText(abroad, c.stored, c.script), c.shown) << c.stored;
}

// The table's form: the countries, then the cities by columns, each a head
// line and a line for every city; a country's zones by their place in its
// list; the coordinates in thousandths of a degree, a country's first
// city's as they are and each other's as the difference from the one
// before. A damaged table is refused whole, naming the first line out of
// place; a missing one is empty.
TEST(AbroadPlaces, TheTablesFormAndADamagedTable) {
    const fs::path path = fs::path(::testing::TempDir()) / "qd_abroad_form.txt";
    // Line numbers: the country at 2, then the heads at 3, 7, ... 31, each
    // followed by Vancouver, Montréal and Toronto.
    const std::vector<std::string> canada = {
        "# comment",  "C\tCA\t加拿大\t\t\t3\tAmerica/Toronto America/Vancouver",
        "@chinese",   "温哥华",
        "",           "",
        "@taiwan",    "溫哥華",
        "",           "",
        "@hongkong",  "",
        "",           "",
        "@name",      "Vancouver",
        "Montréal",   "Toronto",
        "@ascii",     "",
        "Montreal",   "",
        "@zone",      "1",
        "",           "0",
        "@longitude", "-123119",
        "49552",      "-5816",
        "@latitude",  "49250",
        "-3742",      "-1855",
    };
    const auto join = [](const std::vector<std::string>& lines, const char* end = "\n") {
        std::string text;
        for (const std::string& line : lines) text += line + end;
        return text;
    };
    const auto read = [&](const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return CAbroadPlaces(path.string());
    };
    for (const std::string& text : {join(canada), join(canada, "\r\n"), join(canada) + "\n\n"}) {
        const CAbroadPlaces good = read(text);
        ASSERT_EQ(good.Error(), "");
        ASSERT_EQ(good.Countries().size(), 1u);
        const std::vector<TAbroadCity>& cities = good.Countries()[0].cities;
        ASSERT_EQ(cities.size(), 3u);
        // Exactly the floats of the decimals, as the cast and native charts have them.
        EXPECT_EQ(cities[0].longitude, float(std::strtod("-123.119", nullptr)));
        EXPECT_EQ(cities[0].latitude, 49.25f);
        EXPECT_EQ(cities[0].chinese, "温哥华");
        EXPECT_EQ(cities[0].tw, "溫哥華");
        EXPECT_EQ(cities[0].hk, "溫哥華");
        EXPECT_EQ(cities[0].name, "Vancouver");
        EXPECT_EQ(cities[0].zone, "America/Vancouver");
        EXPECT_EQ(cities[1].longitude, float(std::strtod("-73.567", nullptr)));
        EXPECT_EQ(cities[1].latitude, float(std::strtod("45.508", nullptr)));
        EXPECT_EQ(cities[1].tw, "");
        EXPECT_EQ(cities[1].ascii, "Montreal");
        EXPECT_EQ(cities[1].zone, "America/Toronto");
        EXPECT_EQ(cities[2].longitude, float(std::strtod("-79.383", nullptr)));
        EXPECT_EQ(cities[2].latitude, float(std::strtod("43.653", nullptr)));
        EXPECT_EQ(cities[2].ascii, "");
        EXPECT_EQ(cities[2].zone, "America/Toronto");
    }

    // Each damage: lines from `line` on (1 the first) replaced by `with`,
    // `count` of them (0 inserts).
    const struct {
        const char* what;
        size_t line, count;
        std::vector<std::string> with;
        int error;  // the line the error names
    } bad[] = {
        {"not a number", 30, 1, {"west"}, 30},
        {"not whole thousandths", 30, 1, {"-5.816"}, 30},
        {"beyond any degree", 34, 1, {"99999999999"}, 34},
        {"no third zone", 26, 1, {"2"}, 26},
        {"a zone not a number", 24, 1, {"one"}, 24},
        {"a city without its name", 17, 1, {""}, 17},
        {"a country without zones", 2, 1, {"C\tCA\t加拿大\t\t\t3\t"}, 2},
        {"an empty zone name", 2, 1, {"C\tCA\t加拿大\t\t\t3\tAmerica/Toronto  America/Vancouver"}, 2},
        {"nor a count", 2, 1, {"C\tCA\t加拿大\t\t\t\tAmerica/Toronto"}, 2},
        {"a count not a number", 2, 1, {"C\tCA\t加拿大\t\t\tthree\tAmerica/Toronto"}, 2},
        {"a count beyond what the file holds", 2, 1, {"C\tCA\t加拿大\t\t\t99\tAmerica/Toronto"}, 2},
        {"a count larger than the cities",
         2,
         1,
         {"C\tCA\t加拿大\t\t\t4\tAmerica/Toronto America/Vancouver"},
         7},
        {"a count smaller than the cities",
         2,
         1,
         {"C\tCA\t加拿大\t\t\t2\tAmerica/Toronto America/Vancouver"},
         6},
        {"a column shorter than the count", 26, 1, {}, 26},
        {"the first column short", 6, 1, {}, 6},
        {"a column longer than the count", 19, 0, {"Ottawa"}, 19},
        {"a missing block", 19, 4, {}, 19},
        {"a missing head", 11, 1, {}, 11},
        {"two columns swapped",
         27,
         8,
         {"@latitude", "49250", "-3742", "-1855", "@longitude", "-123119", "49552", "-5816"},
         27},
        {"the last column cut short", 34, 1, {}, 33},
        {"the table cut short", 21, 14, {}, 20},
        {"cut before the columns", 3, 32, {}, 2},
        {"a line after the last column", 35, 0, {"Ottawa"}, 35},
        {"a country among the columns", 15, 0, {"C\tUS\t美国\t\t\t0\tAmerica/New_York"}, 15},
        {"a city as the earlier layout had it",
         3,
         0,
         {"温哥华\t溫哥華\t\tVancouver\t\t-123119\t49250\t1"},
         3},
    };
    for (const auto& b : bad) {
        std::vector<std::string> lines = canada;
        lines.erase(lines.begin() + std::ptrdiff_t(b.line - 1),
                    lines.begin() + std::ptrdiff_t(b.line - 1 + b.count));
        lines.insert(lines.begin() + std::ptrdiff_t(b.line - 1), b.with.begin(), b.with.end());
        const CAbroadPlaces table = read(join(lines));
        EXPECT_TRUE(table.Countries().empty()) << b.what;
        EXPECT_NE(table.Error().find("第" + std::to_string(b.error) + "行"), std::string::npos)
            << b.what << ": " << table.Error();
    }
    fs::remove(path);
    const CAbroadPlaces missing((fs::path(::testing::TempDir()) / "qd_abroad_none.txt").string());
    EXPECT_TRUE(missing.Countries().empty());
    EXPECT_FALSE(missing.Error().empty());
}

// A city's ASCII name left out of its column is its name with the letters
// spelt as the table's L line says (one in sixteen differs from it and
// stay written); a malformed L line refuses the table.
TEST(AbroadPlaces, AsciiNamesSpeltByTheLettersLine) {
    const fs::path path = fs::path(::testing::TempDir()) / "qd_abroad_letters.txt";
    const auto table = [&](const std::string& letters, const std::string& montreal,
                           const std::string& quebec) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << "# comment\n"
            << letters << "C\tCA\t加拿大\t\t\t3\tAmerica/Toronto\n"
            << "@chinese\n\n\n\n@taiwan\n\n\n\n@hongkong\n\n\n\n"
            << "@name\nToronto\nMontréal\nQuébec\n@ascii\n\n"
            << montreal << "\n"
            << quebec << "\n"
            << "@zone\n\n\n\n@longitude\n-79383\n5816\n2359\n@latitude\n43653\n1855\n1305\n";
        return CAbroadPlaces(path.string());
    };
    const auto asciiNames = [](const CAbroadPlaces& t) {
        std::vector<std::string> out;
        for (const TAbroadCity& c : t.Countries().at(0).cities) out.push_back(c.ascii);
        return out;
    };
    using Names = std::vector<std::string>;
    // Spelt, written, and written the same as the name (kept empty).
    EXPECT_EQ(asciiNames(table("L\tè=e\té=e\n", "", "Quebec City")), (Names{"", "Montreal", "Quebec City"}));
    EXPECT_EQ(asciiNames(table("L\té=e\n", "Montréal", "")), (Names{"", "", "Quebec"}));
    // Without the line a name is its own ASCII name, as tables had it.
    EXPECT_EQ(asciiNames(table("", "", "Quebec")), (Names{"", "", "Quebec"}));
    // A letter the line does not spell stays.
    EXPECT_EQ(asciiNames(table("L\tè=e\n", "", "")), (Names{"", "", ""}));

    for (const char* letters : {"L\te=e\n", "L\té=\n", "L\t=e\n", "L\té=e e\n", "L\téé=e\n", "L\té=e\té=f\n",
                                "L\té=e\tè=e\n", "L\té=e\nL\tè=e\n", "L\t\n"}) {
        const CAbroadPlaces bad = table(letters, "", "");
        EXPECT_TRUE(bad.Countries().empty()) << letters;
        EXPECT_NE(bad.Error().find("行格式不对"), std::string::npos) << letters;
    }
    fs::remove(path);
}

// A user's own place names its zone in a section of its own, which the
// province's list passes over and merging the shipped places keeps.
TEST_F(PlacesMerge, AUsersZoneStaysApartAndSurvivesTheMerge) {
    {
        CIniFile user(user_);
        user.WriteString("新疆", "NewYork", "-74:2*40:43");
        EXPECT_TRUE(WritePlaceZone(user, "新疆", "NewYork", "America/New_York"));
        EXPECT_FALSE(WritePlaceZone(user, "新疆", "NewYork", "New York"));
        EXPECT_TRUE(WritePlaceZone(user, "福建省", "老家", "Asia/Shanghai"));
        EXPECT_TRUE(WritePlaceZone(user, "福建省", "老家", ""));
    }
    ASSERT_TRUE(MergeShippedPlaces(user_, shipped_).ok);
    const CIniFile user(user_);
    EXPECT_EQ(ReadPlaceZone(user, "新疆", "NewYork"), "America/New_York");
    EXPECT_EQ(ReadPlaceZone(user, "福建省", "老家"), "");
    EXPECT_FALSE(user.KeyExists(ZoneSection("福建省"), "老家"));
    std::vector<TPlace> places;
    ASSERT_TRUE(ReadProvincePlaces(user, "新疆", places));
    EXPECT_TRUE(
        std::any_of(places.begin(), places.end(), [](const TPlace& p) { return p.name == "NewYork"; }));
    EXPECT_EQ(user.ReadString("新疆·时区", "NewYork", ""), "America/New_York");
}

TEST(Provinces, ZoneNames) {
    for (const char* good : {"America/Vancouver", "Asia/Kuala_Lumpur", "America/Argentina/Buenos_Aires",
                             "UTC", "Etc/GMT+8", "America/Port-au-Prince"})
        EXPECT_TRUE(IsZoneName(good)) << good;
    for (const char* bad : {"", "Vancouver", "america/vancouver", "Asia/", "/Asia", "Asia//Tokyo",
                            "Asia/Kuala Lumpur", "亚洲/上海", "A/B/C/D"})
        EXPECT_FALSE(IsZoneName(bad)) << bad;
}

// A country lists its shipped cities, then the user's own places of the
// section named after it.
TEST_F(PlacesFile, ACountryListsShippedCitiesThenTheUsersOwn) {
    Write("[加拿大]\r\n外婆家=-124:0*49:0\r\n");
    const CAbroadPlaces abroad(QD_SOURCE_DIR "/data/dat/abroad.txt");
    const TAbroadCountry* canada = abroad.CountryNamed("加拿大");
    ASSERT_NE(canada, nullptr);
    const int province = kFirstAbroadProvince + int(canada - abroad.Countries().data());
    std::vector<TPlace> places;
    ASSERT_TRUE(ReadCountryPlaces(abroad, CIniFile(path_), province, places));
    ASSERT_EQ(places.size(), canada->cities.size() + 1);
    EXPECT_EQ(places.back().name, "外婆家");
    EXPECT_FALSE(ReadCountryPlaces(abroad, CIniFile(path_), 3, places));
}

// A user's own place keeps the zone it names, under a province or a
// country; one abroad that names none keeps the clock of the country's
// nearest shipped city. The search finds the own places abroad too, with
// the index the country's list gives them.
TEST_F(PlacesFile, OwnPlacesCarryTheirZones) {
    Write(
        "[新疆]\r\n自家=87:37*43:49\r\n乌鲁木齐市=87:37*43:49\r\n[新疆·时区]\r\n自家=Asia/Urumqi\r\n"
        "[加拿大]\r\n外婆家=-124:0*49:0\r\n舅舅家=-79:23*43:39\r\n[加拿大·时区]\r\n外婆家=America/Vancouver\r\n");
    const CAbroadPlaces abroad(QD_SOURCE_DIR "/data/dat/abroad.txt");
    const TAbroadCountry* canada = abroad.CountryNamed("CA");
    ASSERT_NE(canada, nullptr);
    const int province = kFirstAbroadProvince + int(canada - abroad.Countries().data());
    const CIniFile file(path_);
    const struct {
        int province;
        const char* name;
        const char* zone;
    } cases[] = {
        {ProvinceIndex("新疆"), "自家", "Asia/Urumqi"},
        {ProvinceIndex("新疆"), "乌鲁木齐市", "Asia/Shanghai"},
        {ProvinceIndex("香港"), "自家", "Asia/Hong_Kong"},
        {province, "外婆家", "America/Vancouver"},
        {province, "舅舅家", "America/Toronto"},
        {kUnknownProvince, "未知地", "Asia/Shanghai"},
    };
    const CPlaceIndex index(file, &abroad);
    for (const auto& c : cases) {
        TPlace place{c.name};
        ParseCoordinate(
            file.ReadString(province == c.province ? "加拿大" : "新疆", c.name, kDefaultCoordinate),
            &place.longitude, &place.latitude);
        EXPECT_EQ(OwnPlaceZone(abroad, file, c.province, place), c.zone) << c.name;
    }
    for (const char* own : {"外婆家", "舅舅家", "自家"}) {
        const std::vector<TPlaceHit> hits = index.Find(own);
        ASSERT_FALSE(hits.empty()) << own;
        EXPECT_EQ(hits[0].place.name, own);
        if (hits[0].province != province) continue;
        EXPECT_EQ(hits[0].section, "加拿大");
        EXPECT_EQ(hits[0].city, int(canada->cities.size()) + (std::string(own) == "舅舅家"));
    }
    for (const char* own : {"外婆家", "舅舅家", "wpj", "JJJ"}) {
        TPlaceHit indexed, scanned;
        ASSERT_TRUE(index.FindExact(own, "加拿大", indexed)) << own;
        ASSERT_TRUE(FindExactAbroad(file, abroad, own, "加拿大", scanned)) << own;
        EXPECT_EQ(scanned.city, indexed.city) << own;
        EXPECT_EQ(scanned.zone, indexed.zone) << own;
    }
    EXPECT_EQ(index.Find("wpj").at(0).zone, "America/Vancouver");
    EXPECT_EQ(index.Find("舅舅家").at(0).zone, "America/Toronto");
    EXPECT_EQ(index.Find("自家").at(0).zone, "Asia/Urumqi");
    EXPECT_EQ(index.Find("乌鲁木齐").at(0).zone, "");  // its province's
}

// A cast naming its place takes the first exact match without ranking the
// search (and without the initials, unless it is typed in Latin letters): it
// must find what the search lists first for every shipped name in either
// script, alone and after its province or country, with each table abroad.
TEST(ShippedPlaces, ExactLookupFindsWhatTheSearchListsFirst) {
    const CIniFile file(kShipped);
    const CAbroadPlaces desktop(QD_SOURCE_DIR "/data/dat/abroad.txt");
    const CAbroadPlaces web(QD_SOURCE_DIR "/data/web/abroad.txt");
    ASSERT_EQ(desktop.Error(), "");
    ASSERT_EQ(web.Error(), "");
    const struct {
        const char* label;
        const CAbroadPlaces* abroad;
        size_t stride;  // every n-th place: a search over them all with the cities abroad is slow
    } tables[] = {{"China", nullptr, 1}, {"web", &web, 7}, {"desktop", &desktop, 149}};
    for (const auto& t : tables) {
        const CPlaceIndex index(file, t.abroad);
        // (section, name): a section names the province or country the name follows.
        std::vector<std::pair<std::string, std::string>> names;
        std::vector<TPlace> places;
        for (int p = 0; p < kUnknownProvince; ++p) {
            ReadProvincePlaces(file, kProvinces[p], places);
            for (size_t i = 0; i < places.size(); i += t.stride)
                for (const TScript script : {TScript::Simplified, TScript::Taiwan, TScript::HongKong}) {
                    names.push_back({"", PlaceText(places[i].name, script)});
                    names.push_back({kProvinces[p], PlaceText(places[i].name, script)});
                }
        }
        for (const TProvinceSeat& seat : kProvinceSeats) names.push_back({"", seat.name});
        for (const char* latin :
             {"bj", "djys", "XM", "wgh", "London", "kuala lumpur", "Kraków", "qq", "zzzz"})
            names.push_back({"", latin});
        if (t.abroad) {
            for (const TAbroadCountry& c : t.abroad->Countries())
                for (size_t i = 0; i < c.cities.size(); i += t.stride) {
                    const TAbroadCity& x = c.cities[i];
                    for (const std::string* name : {&x.chinese, &x.tw, &x.hk, &x.name, &x.ascii}) {
                        if (name->empty()) continue;
                        names.push_back({"", *name});
                        names.push_back({c.chinese, *name});
                    }
                }
        }
        for (const auto& [section, name] : names) {
            const TPlaceHit* expected = nullptr;
            const std::vector<TPlaceHit> hits = index.Find(name);
            for (const TPlaceHit& h : hits) {
                if (h.match != TPlaceMatch::Exact) break;
                if (section.empty() || h.section == section) {
                    expected = &h;
                    break;
                }
            }
            TPlaceHit found;
            const bool any = index.FindExact(name, section, found);
            ASSERT_EQ(any, expected != nullptr) << t.label << " " << section << " " << name;
            // Without the index, a name of China's places in full.
            if (!t.abroad && !MayBeInitials(name)) {
                TPlaceHit read;
                ASSERT_EQ(FindExactInFile(file, name, section, read), any) << section << " " << name;
                if (any) {
                    EXPECT_EQ(PlaceHitLabel(read), PlaceHitLabel(found)) << name;
                    EXPECT_EQ(read.city, found.city) << name;
                }
            }
            if (!any) {
                TPlaceHit none;
                if (t.abroad) {
                    EXPECT_FALSE(FindExactAbroad(file, *t.abroad, name, section, none)) << name;
                }
                continue;
            }
            EXPECT_EQ(found.province, expected->province) << t.label << " " << section << " " << name;
            EXPECT_EQ(found.city, expected->city) << t.label << " " << section << " " << name;
            EXPECT_EQ(found.section, expected->section) << name;
            EXPECT_EQ(found.zone, expected->zone) << name;
            EXPECT_EQ(found.place.name, expected->place.name) << name;
            // Without the index, a name China's places do not have.
            if (!t.abroad || expected->province < kFirstAbroadProvince) continue;
            TPlaceHit scanned;
            ASSERT_TRUE(FindExactAbroad(file, *t.abroad, name, section, scanned)) << t.label << " " << name;
            EXPECT_EQ(scanned.province, expected->province) << t.label << " " << section << " " << name;
            EXPECT_EQ(scanned.city, expected->city) << t.label << " " << section << " " << name;
            EXPECT_EQ(scanned.section, expected->section) << name;
            EXPECT_EQ(scanned.zone, expected->zone) << name;
            EXPECT_EQ(scanned.place.name, expected->place.name) << name;
        }
    }
}

TEST(Provinces, IndexOfAName) {
    EXPECT_EQ(ProvinceIndex("福建省"), 0);
    EXPECT_EQ(ProvinceIndex("澳门"), 33);
    EXPECT_EQ(ProvinceIndex("未知地"), kProvinceCount - 1);
    EXPECT_EQ(ProvinceIndex("福建"), -1);
    EXPECT_EQ(ProvinceIndex(""), -1);
}

}  // namespace
}  // namespace qd
