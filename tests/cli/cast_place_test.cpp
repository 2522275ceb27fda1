// SPDX-License-Identifier: GPL-3.0-or-later
// The place qdl cast --place names, as the page and qdl cast --batch look it
// up many times in one process: the places file's index is kept, and read
// again when the user's places file changes or another folder is asked.
#include "cli/cast_place.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace {

namespace fs = std::filesystem;

void WritePlaces(const fs::path& home, const std::string& utf8) {
    fs::create_directories(home / "dat");
    std::ofstream(home / "dat" / "dili.ini", std::ios::binary | std::ios::trunc) << qd::Utf8ToGbk(utf8);
}

TEST(CastPlace, TheIndexIsReadAgainWhenThePlacesFileChanges) {
    const fs::path home = fs::path(testing::TempDir()) / "cast_place_home";
    const fs::path other = fs::path(testing::TempDir()) / "cast_place_other";
    fs::remove_all(home);
    fs::remove_all(other);
    WritePlaces(home, "[福建省]\r\n福州市=119:18*26:5\r\n晋江市=118:33*24:47\r\n");
    WritePlaces(other, "[福建省]\r\n晋江市=100:0*20:0\r\n");

    // Coordinates are kept as floats; a minute is 0.0167°.
    qd::cli::TNamedPlace p;
    ASSERT_TRUE(qd::cli::FindNamedPlace(home.string(), "福建省晋江市", p));
    EXPECT_NEAR(p.longitude, 118.55, 1e-4);
    EXPECT_NEAR(p.latitude, 24 + 47 / 60.0, 1e-4);
    EXPECT_EQ(p.zone, "Asia/Shanghai");
    EXPECT_EQ(p.abroad, nullptr);
    // The user moves the place: the file keeps its size.
    WritePlaces(home, "[福建省]\r\n福州市=119:18*26:5\r\n晋江市=118:34*24:47\r\n");
    ASSERT_TRUE(qd::cli::FindNamedPlace(home.string(), "晋江市", p));
    EXPECT_NEAR(p.longitude, 118 + 34 / 60.0, 1e-4);
    ASSERT_TRUE(qd::cli::FindNamedPlace(other.string(), "晋江市", p));
    EXPECT_NEAR(p.longitude, 100, 1e-4);
    ASSERT_TRUE(qd::cli::FindNamedPlace(home.string(), "福州市", p));
    EXPECT_NEAR(p.longitude, 119.3, 1e-4);
    EXPECT_FALSE(qd::cli::NamedPlaceLackedAbroad());
    // A name no place has, and no table abroad in the folder to look in:
    // the page casts it again once its table is there.
    EXPECT_FALSE(qd::cli::FindNamedPlace(home.string(), "厦门市", p));
    EXPECT_EQ(p.abroad, nullptr);
    EXPECT_TRUE(qd::cli::NamedPlaceLackedAbroad());
    ASSERT_TRUE(qd::cli::FindNamedPlace(home.string(), "福州市", p));
    EXPECT_FALSE(qd::cli::NamedPlaceLackedAbroad());
}

// A name found abroad is remembered (a page casts its chart again), and
// forgotten when the table abroad or the user's places file changes.
TEST(CastPlace, ANameAbroadIsLookedUpAgainWhenAFileChanges) {
    const fs::path home = fs::path(testing::TempDir()) / "cast_place_abroad";
    fs::remove_all(home);
    WritePlaces(home, "[福建省]\r\n晋江市=118:33*24:47\r\n");
    const auto writeAbroad = [&](const std::string& longitude) {
        std::ofstream(home / "dat" / "abroad.txt", std::ios::binary | std::ios::trunc)
            << "C\tCA\t加拿大\t\t\t1\tAmerica/Vancouver\n@chinese\n温哥华\n@taiwan\n\n@hongkong\n\n"
               "@name\nVancouver\n@ascii\n\n@zone\n\n@longitude\n"
            << longitude << "\n@latitude\n49250\n";
    };
    writeAbroad("-123100");
    qd::cli::TNamedPlace p;
    ASSERT_TRUE(qd::cli::FindNamedPlace(home.string(), "加拿大温哥华", p));
    EXPECT_NEAR(p.longitude, -123.1, 1e-4);
    EXPECT_EQ(p.zone, "America/Vancouver");
    ASSERT_NE(p.abroad, nullptr);
    ASSERT_TRUE(qd::cli::FindNamedPlace(home.string(), "加拿大温哥华", p));
    EXPECT_NEAR(p.longitude, -123.1, 1e-4);
    writeAbroad("-99500");  // a table replaced whole: another size
    ASSERT_TRUE(qd::cli::FindNamedPlace(home.string(), "加拿大温哥华", p));
    EXPECT_NEAR(p.longitude, -99.5, 1e-4);
    // The user's own place under the country, moved: the file keeps its size.
    WritePlaces(home, "[加拿大]\r\n外婆家=123:0*49:0\r\n");
    ASSERT_TRUE(qd::cli::FindNamedPlace(home.string(), "外婆家", p));
    EXPECT_NEAR(p.longitude, 123, 1e-4);
    WritePlaces(home, "[加拿大]\r\n外婆家=122:0*49:0\r\n");
    ASSERT_TRUE(qd::cli::FindNamedPlace(home.string(), "外婆家", p));
    EXPECT_NEAR(p.longitude, 122, 1e-4);
    EXPECT_FALSE(qd::cli::FindNamedPlace(home.string(), "加拿大多伦多", p));
    EXPECT_NE(p.abroad, nullptr);
    EXPECT_FALSE(qd::cli::NamedPlaceLackedAbroad());
}

}  // namespace
