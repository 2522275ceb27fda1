// SPDX-License-Identifier: GPL-3.0-or-later
// The stored form of a case, checked against the file with plain sqlite3.
#include <sqlite3.h>

#include <cstring>
#include <vector>

#include "store/case_format.h"
#include "store_helpers.h"

namespace qd::test {

namespace {

// One result cell: the storage class sqlite3 reported for the column (SQLITE_INTEGER, SQLITE_TEXT,
// SQLITE_NULL and so on) and the value as sqlite3 renders it as text, so a check can cover both
// how a value was stored and what it reads as.
struct Cell {
    int type;
    std::string text;
};

// Runs one statement on the database file through its own connection and returns every result row.
// When names is given, it receives the column names once, while the first row is read. A failed
// open or prepare only records a test failure: the loop then sees a null statement and the result
// is empty.
std::vector<std::vector<Cell>> Query(const std::string& db, const std::string& sql,
                                     std::vector<std::string>* names = nullptr) {
    std::vector<std::vector<Cell>> rows;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    // Stepping stops at the first result that is not a row, so an error part way through yields
    // the rows read until then and no further failure.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::vector<Cell> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            if (names && rows.empty()) names->push_back(sqlite3_column_name(st, i));
            // The type is read before the text because asking for text can convert the stored
            // value, after which sqlite3 no longer reports the original type.
            const int type = sqlite3_column_type(st, i);
            const auto* t = sqlite3_column_text(st, i);
            // A NULL value gives a null pointer here and is kept as an empty text, while its type
            // stays SQLITE_NULL.
            row.push_back({type, t ? reinterpret_cast<const char*>(t) : ""});
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows;
}

}  // namespace

using FormatTest = StoreTest;

// Writes one case through the store, then reads its row back with plain sqlite3 and checks each
// column's name, storage class and text.
TEST_F(FormatTest, WorkedExampleRowColumnByColumn) {
    TCaseStore s;
    OpenStore(s);
    // Ids 1 to 11 are taken by earlier cases, so the example gets 12.
    RawExec(DbPath(), "update case_extra set primaryId=11;");
    ASSERT_EQ(Records(s).OpenDatabase(DbPath(), Home()).status, TCommandStatus::Done);
    TRecordData r = Record("张三");
    r.request.noble = 1;
    r.request.earth = 5;
    r.request.province = 3;
    r.request.city = 2;
    // The comment file name is the name, an underscore and year 2006, month 3, day 7, hour 9,
    // minute 5 with two digits each, the same pattern the reader builds for a blank name below.
    r.commentFile = "张三_200603070905";
    ASSERT_EQ(Records(s).AddCase(r).value, 12) << LastText(s);

    std::vector<std::string> names;
    auto rows = Query(DbPath(), "select * from case_data;", &names);
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<std::string> expectNames = {
        "id",        "name",    "sex",      "className", "dateY",      "dateNum",
        "dateStyle", "addrInd", "addrName", "addrNum",   "remarkFile", "tag1",
        "tag2",      "event",   "keStyle",  "otherKe",   "masterDate", "remarkText"};
    EXPECT_EQ(names, expectNames);
    // Expected storage classes and texts in column order. dateNum "3 7 9 5" is month, day, hour
    // and minute. addrInd "3 2" is province and city with no extras after them. keStyle "0 1 5 0"
    // holds direct, noble, earth and general, and the blank tag columns are stored as a single
    // space.
    const Cell expect[] = {
        {SQLITE_INTEGER, "12"},
        {SQLITE_TEXT, "张三"},
        {SQLITE_INTEGER, "1"},
        {SQLITE_TEXT, "求财"},
        {SQLITE_INTEGER, "2006"},
        {SQLITE_TEXT, "3 7 9 5"},
        {SQLITE_TEXT, "0 0"},
        {SQLITE_TEXT, "3 2"},
        {SQLITE_TEXT, "北京北京"},
        {SQLITE_TEXT, "116.400002 39.900002 8"},
        {SQLITE_TEXT, "张三_200603070905"},
        {SQLITE_TEXT, " "},
        {SQLITE_TEXT, " "},
        {SQLITE_TEXT, "问财运"},
        {SQLITE_TEXT, "0 1 5 0"},
        {SQLITE_TEXT, "0 0 0 0"},
        {SQLITE_TEXT, "1978"},
        {SQLITE_TEXT, "好"},
    };
    // 18 is the number of names in expectNames, and each failure names its column.
    for (size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(rows[0][i].type, expect[i].type) << names[i];
        EXPECT_EQ(rows[0][i].text, expect[i].text) << names[i];
    }
    // typeof shows that primaryId is stored as an integer, not as the text "12", after AddCase
    // raised it.
    auto extra = Query(DbPath(), "select primaryId, typeof(primaryId) from case_extra;");
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0][0].text, "12");
    EXPECT_EQ(extra[0][1].text, "integer");
}

// A fresh file gets exactly two tables whose SQL text must match character for character, and
// case_extra gets one seeded row. GetLastId is 0 because primaryId starts at 0.
TEST_F(FormatTest, NewDatabaseHasTheTablesOfTheEarlierEdition) {
    TCaseStore s;
    ASSERT_EQ(Records(s).OpenDatabase(DbPath(), Home()).status, TCommandStatus::Done);
    EXPECT_EQ(Records(s).GetLastId(), 0);
    // Ordering by name puts case_data before case_extra, which the indexes below rely on.
    auto schema = Query(DbPath(), "select sql from sqlite_master where type='table' order by name;");
    ASSERT_EQ(schema.size(), 2u);
    EXPECT_EQ(schema[0][0].text,
              "CREATE TABLE case_data(id integer primary key,name char(20),sex integer,"
              "className char(20),dateY integer,dateNum char(30),dateStyle char(5),"
              "addrInd char(30),addrName varchar(150),addrNum char(40),remarkFile char(50),"
              "tag1 varchar(100),tag2 varchar(100),event varchar(150),keStyle varchar(15),"
              "otherKe varchar(30),masterDate varchar(30),remarkText text)");
    EXPECT_EQ(schema[1][0].text, "CREATE TABLE case_extra(PlatformId,verCode,primaryId,className,baseType)");
    auto extra = Query(DbPath(), "select * from case_extra;");
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0][0].text, "0");
    EXPECT_EQ(extra[0][1].text, "1000");
    EXPECT_EQ(extra[0][2].text, "0");
    // The default categories are stored as one text joined by single blanks.
    EXPECT_EQ(extra[0][3].text, "开业 进宅 结婚 阳宅风水 阴宅 求财 催丁 临时保存");
    EXPECT_EQ(extra[0][4].text, "QuadrelleData");
}

// A row as an earlier edition or another program may have left it: every
// column empty, or short lists, or values that are no numbers.
TEST_F(FormatTest, ReadBackDefaults) {
    TCaseStore s;
    OpenStore(s);
    // Id 1 has only an id, so every other column is NULL. Id 2 has empty texts and non-numbers, id
    // 3 has too many or too few list items, and id 4 has lists that begin with a blank. primaryId
    // is raised to 4, the highest id inserted.
    RawExec(DbPath(),
            "insert into case_data(id) values (1);"
            "insert into case_data values (2, '', 0, '', 'x', '4 x', '1', '3 2 4 7', '', '', '',"
            " ' ', ' ', '', '1', 'a 2', '1978', '');"
            "insert into case_data values (3, '李四', 2, 'a', 1999, '2 3 4 5 6', 'x 1', 'x y z',"
            " '', '121.5 x 8', 'f', ' ', ' ', 'q', '0 2 0 12', '1 2 3 4', '1978', 'c');"
            "insert into case_data values (4, ' 名', NULL, NULL, NULL, ' 5', ' 1', NULL, NULL,"
            " NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
            "update case_extra set primaryId=4;");
    ASSERT_EQ(Records(s).OpenDatabase(DbPath(), Home()).status, TCommandStatus::Done);
    TRecordData r;

    ASSERT_TRUE(ReadInto(s, 1, r));
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(ReadGbkField(r.request.name), "");
    // The sex column maps to the filled flag: empty or NULL reads as 1, while stored 0 and 2 both
    // read as 0 below.
    EXPECT_EQ(r.request.filled, 1);  // empty sex
    EXPECT_EQ(r.category, "临时保存");
    // Date parts that are missing or are no numbers fall back to year 1900 and to 1 for month,
    // day, hour and minute.
    EXPECT_EQ(r.request.year, 1900);
    EXPECT_EQ(r.request.month, 1);
    EXPECT_EQ(r.request.day, 1);
    EXPECT_EQ(r.request.hour, 1);
    EXPECT_EQ(r.request.minute, 1);
    EXPECT_EQ(r.request.lunar, 0);
    EXPECT_EQ(r.request.leap, 0);
    EXPECT_EQ(r.request.province, 0);
    EXPECT_EQ(r.request.city, 0);
    // An extra that is not present reads as -1, the same value that ends the written list in
    // ExtrasAndEarthBranchAsWritten.
    for (int e : r.extra) EXPECT_EQ(e, -1);
    // Without a usable position the longitude defaults to 120 and the latitude to 30.
    EXPECT_FLOAT_EQ(r.request.longitude, 120);
    EXPECT_FLOAT_EQ(r.request.latitude, 30);
    // A blank comment file name names no file of its own: the read gives
    // the case a name as a new case would get.
    EXPECT_EQ(r.commentFile, "_190001010101");
    // An empty question and an empty comment read as the prompt texts shown, not as empty strings.
    EXPECT_EQ(ReadGbkField(r.request.question), "要问的事情。");
    EXPECT_EQ(r.comment, "输入自己的评语：");
    EXPECT_EQ(r.request.direct + r.request.noble + r.request.earth + r.request.general, 0);

    ASSERT_TRUE(ReadInto(s, 2, r));
    EXPECT_EQ(r.request.filled, 0);   // sex 0
    EXPECT_EQ(r.request.year, 1900);  // not a number
    // "4 x" gives month 4, while the non-number "x" leaves day at its default.
    EXPECT_EQ(r.request.month, 4);
    EXPECT_EQ(r.request.day, 1);   // "x"
    EXPECT_EQ(r.request.hour, 1);  // missing
    // dateStyle "1" has one item: lunar is 1, and the missing leap item reads as 0.
    EXPECT_EQ(r.request.lunar, 1);
    EXPECT_EQ(r.request.leap, 0);  // missing item
    EXPECT_EQ(r.request.province, 3);
    EXPECT_EQ(r.request.city, 2);
    // addrInd "3 2 4 7" splits into province 3, city 2 and extras 4 and 7, and the remaining
    // extras stay -1.
    EXPECT_EQ(r.extra[0], 4);
    EXPECT_EQ(r.extra[1], 7);
    EXPECT_EQ(r.extra[2], -1);
    // keStyle "1" sets only direct. Noble, earth and general are missing and stay 0.
    EXPECT_EQ(r.request.direct, 1);
    EXPECT_EQ(r.request.noble, 0);
    // otherKe is read in the order directGeneral, directDay, directHour, directEarth, so "a 2"
    // gives 0 for the non-number and 2 for directDay.
    EXPECT_EQ(r.request.directGeneral, 0);  // "a"
    EXPECT_EQ(r.request.directDay, 2);

    ASSERT_TRUE(ReadInto(s, 3, r));
    EXPECT_EQ(r.request.filled, 0);  // 2 reads as 0
    EXPECT_EQ(r.request.month, 2);
    EXPECT_EQ(r.request.minute, 5);  // fifth item ignored
    // A non-number first item such as "x" still reads as a set lunar flag, unlike the numeric
    // fields, which fall back to defaults.
    EXPECT_EQ(r.request.lunar, 1);   // "x" is set
    EXPECT_EQ(r.request.leap, 1);
    // In "x y z" the province, city and first extra are no numbers, so they take 0, 0 and -1.
    EXPECT_EQ(r.request.province, 0);
    EXPECT_EQ(r.extra[0], -1);  // "z"
    // In "121.5 x 8" the longitude parses, while the non-number latitude keeps its default 30.
    EXPECT_FLOAT_EQ(r.request.longitude, 121.5f);
    EXPECT_FLOAT_EQ(r.request.latitude, 30);
    // keStyle "0 2 0 12" gives noble 2 and general 12, and otherKe "1 2 3 4" gives directGeneral 1
    // and directEarth 4.
    EXPECT_EQ(r.request.noble, 2);
    EXPECT_EQ(r.request.general, 12);
    EXPECT_EQ(r.request.directGeneral, 1);
    EXPECT_EQ(r.request.directEarth, 4);

    // A list that starts with a blank is one item, blank included, and so no number.
    ASSERT_TRUE(ReadInto(s, 4, r));
    EXPECT_EQ(ReadGbkField(r.request.name), " 名");
    // " 5" is a single item with a leading blank, so month takes its default 1, and " 1" likewise
    // still sets lunar.
    EXPECT_EQ(r.request.month, 1);
    EXPECT_EQ(r.request.lunar, 1);
    EXPECT_EQ(r.request.filled, 1);  // NULL reads as empty
}

// Numbers another program wrote that the record's fields cannot hold read as
// the defaults of text that is no number; they must not wrap.
TEST(CaseFormat, OutOfRangeNumbersTakeTheDefaults) {
    // Row indexes follow the column order of expectNames above: 0 id, 4 dateY, 5 dateNum, 7
    // addrInd, 9 addrNum, 14 keStyle, 15 otherKe.
    TCaseRow row;
    row[0] = "9999999999";
    row[4] = "70000";
    row[5] = "13 -40000 99999 7";
    row[7] = "-99999 40000 4 3000000000 5";
    row[9] = "999 -95 8";
    row[14] = "300 2 -1 256";
    row[15] = "1 2 3 1000";
    TRecordData r;
    RecordFromRow(row, r);
    // 9999999999 does not fit the id, so it reads as 0 and not as a wrapped value.
    EXPECT_EQ(r.id, 0);
    // Year 70000 is above 32767 and takes the default 1900.
    EXPECT_EQ(r.request.year, 1900);
    // Month 13 is kept because it fits the field. -40000 and 99999 do not fit, so day and hour
    // fall back to 1.
    EXPECT_EQ(r.request.month, 13);
    EXPECT_EQ(r.request.day, 1);
    EXPECT_EQ(r.request.hour, 1);
    EXPECT_EQ(r.request.minute, 7);
    EXPECT_EQ(r.request.province, 0);
    EXPECT_EQ(r.request.city, 0);
    // Province -99999 and city 40000 fall back to 0. The extras 4 and 5 fit, 3000000000 does not
    // fit an int and becomes -1, and the unused fifth slot stays -1.
    EXPECT_EQ(std::vector<int>(r.extra, r.extra + 5), (std::vector<int>{4, -1, 5, -1, -1}));
    // 999 is beyond the longitude range and -95 beyond the latitude range, so both take their
    // defaults.
    EXPECT_FLOAT_EQ(r.request.longitude, 120);
    EXPECT_FLOAT_EQ(r.request.latitude, 30);
    // keStyle items outside 0 to 255 (300, -1 and 256) take 0, leaving noble 2. In otherKe, 1000
    // is too large for directEarth while directHour 3 fits.
    EXPECT_EQ(r.request.direct, 0);
    EXPECT_EQ(r.request.noble, 2);
    EXPECT_EQ(r.request.earth, 0);
    EXPECT_EQ(r.request.general, 0);
    EXPECT_EQ(r.request.directEarth, 0);
    EXPECT_EQ(r.request.directHour, 3);

    // A question that ends at once reads as an empty one.
    row[13] = std::string("\0x", 2);
    RecordFromRow(row, r);
    EXPECT_EQ(ReadGbkField(r.request.question), "要问的事情。");

    // The limits themselves still fit.
    row[5] = "-32768 32767 0 0";
    row[9] = "-180 90 8";
    row[14] = "255 0 0 0";
    RecordFromRow(row, r);
    EXPECT_EQ(r.request.month, -32768);
    EXPECT_EQ(r.request.day, 32767);
    EXPECT_FLOAT_EQ(r.request.longitude, -180);
    EXPECT_FLOAT_EQ(r.request.latitude, 90);
    EXPECT_EQ(r.request.direct, 255);
}

// ParseReal must read a plain decimal with an optional sign and point to the nearest double,
// whatever the locale. Exponents, commas, surrounding blanks, inf, nan, repeated signs and hex are
// refused.
TEST(CaseFormat, RealsAreReadExactlyWhateverTheLocale) {
    const struct {
        const char* text;
        double value;
    } good[] = {
        {"120", 120},
        {"+121.5", 121.5},
        {"-0.25", -0.25},
        {"116.4667", 116.4667},
        {"39.9", 39.9},
        {"1.", 1},
        {".5", 0.5},
        {"-180", -180},
        {"0.1000000000000000055511151231257827", 0.1},  // longer than the quick way
    };
    for (const auto& c : good) {
        EXPECT_EQ(ParseReal(c.text), c.value) << c.text;
    }
    for (const char* bad :
         {"", "+", "-", ".", "1e5", "1,5", "1.2.3", " 1", "1 ", "inf", "nan", "++1", "--1", "0x10"}) {
        EXPECT_EQ(ParseReal(bad), std::nullopt) << bad;
    }
}

// SplitList cuts at each single blank. A blank at the start stays inside the first item, and of
// two blanks the second begins the next item. A trailing blank adds no empty item, and an empty
// text gives no items.
TEST(CaseFormat, ListSplitting) {
    const struct {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},
        {"3 7 9 5", {"3", "7", "9", "5"}},
        {"开业 进宅 求财", {"开业", "进宅", "求财"}},
        {" 7", {" 7"}},
        {"3  7", {"3", " 7"}},
        {"3 ", {"3"}},
        {"a", {"a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitList(c.text), c.items) << '"' << c.text << '"';
}

TEST(CaseFormat, ExtrasAndEarthBranchAsWritten) {
    TRecordData r = Record("张三");
    r.request.province = 3;
    r.request.city = 2;
    // Column 7 is addrInd; with no extra set only province and city are written.
    TCaseValues v = RecordToValues(r, 1);
    EXPECT_EQ(v[7].text, "3 2");
    r.extra[0] = 4;
    r.extra[1] = 7;
    // extra[2] is still -1 here, so writing stops after 4 and 7.
    r.extra[3] = 9;  // after the first -1: not written
    // 12 % 12 is 0, so keStyle is written as "0 0 0 0".
    r.request.earth = 12 % 12;
    v = RecordToValues(r, 1);
    EXPECT_EQ(v[7].text, "3 2 4 7");
    EXPECT_EQ(v[14].text, "0 0 0 0");
}

TEST_F(FormatTest, LongTextsAreCutToTheirFieldsOnReading) {
    TCaseStore s;
    OpenStore(s);
    // 11 Chinese characters are 22 GBK bytes; the name field holds 20.
    RawExec(DbPath(),
            "insert into case_data(id, name) values (1, '一二三四五六七八九十百');"
            "update case_extra set primaryId=1;");
    ASSERT_EQ(Records(s).OpenDatabase(DbPath(), Home()).status, TCommandStatus::Done);
    TRecordData r;
    ASSERT_TRUE(ReadInto(s, 1, r));
    // Keeping the first 20 bytes ends here on a whole character, which leaves ten characters.
    EXPECT_EQ(ReadGbkField(r.request.name), "一二三四五六七八九十");
}

namespace {

// The texts of a row that reads back as it is stored.
TCaseRow SoundRow() {
    // The values are written for id 1, then turned into the texts a sqlite3 text read gives, with
    // integers in decimal.
    TRecordData r = MakeRecordData();
    r.commentFile = "c0";
    r.comment = "评语";
    WriteGbkField(r.request.question, "问事");
    const TCaseValues v = RecordToValues(r, 1);
    TCaseRow row;
    for (size_t k = 0; k < kCaseColumnCount; ++k)
        row[k] = v[k].isInteger ? std::to_string(v[k].integer) : v[k].text;
    return row;
}

// Whether `text` in `column` comes back unchanged through the whole row
// reader and writer, the rest of the row sound.
bool RoundTrips(TCaseColumn column, const std::string& text, bool integer) {
    // One column is replaced, and the row is read into a record and written again. An integer
    // column must come back as that integer in decimal form, and a text column as the identical
    // text.
    TCaseRow row = SoundRow();
    row[column] = text;
    TRecordData r;
    RecordFromRow(row, r);
    const TColumnValue v = RecordToValues(r, 1)[column];
    return integer ? v.isInteger && std::to_string(v.integer) == text : !v.isInteger && v.text == text;
}

}  // namespace

// The copies' quick test, column by column, answers what the whole row
// reader and writer do: for every column, on the texts a store writes, on
// odd ones and on many made of the characters its lists are written with.
TEST(CaseFormat, ColumnByColumnTestAgreesWithTheRowReader) {
    const TCaseRow sound = SoundRow();
    // Hand-picked texts around the limits the reader keeps: list lengths, blanks at the ends,
    // leading zeros and signs, 16-bit, byte and int bounds, reals, 19 and 20 byte texts, embedded
    // zeros and a byte that is never valid UTF-8.
    std::vector<std::string> texts = {"",
                                      " ",
                                      "0",
                                      "1",
                                      "2",
                                      "-1",
                                      "0 0",
                                      "0 1",
                                      "1 0",
                                      "1 1",
                                      "1 1 ",
                                      " 1 1",
                                      "1  1",
                                      "+1 1",
                                      "01 1",
                                      "-0 1",
                                      "1 2 3 4",
                                      "1 2 3 4 5",
                                      "1 2 3",
                                      "01 2 3 4",
                                      "1 2 3 4 ",
                                      "32767 1 1 1",
                                      "32768 1 1 1",
                                      "-32768 1 1 1",
                                      "255 0 0 0",
                                      "256 0 0 0",
                                      "-1 0 0 0",
                                      "1 2 -1",
                                      "1 2 3 -1",
                                      "1 2 3 4 5 6 7",
                                      "1 2 3 4 5 6 7 8",
                                      "1 2 2147483647",
                                      "1 2 2147483648",
                                      "1 2 99999999999",
                                      "116.400002 39.900002 8",
                                      "116.400002 39.900002",
                                      "116.4 39.9 8",
                                      "120.000000 30.000000 8",
                                      "181.000000 30.000000 8",
                                      "1e2 3 8",
                                      "1978",
                                      "1979",
                                      "张三",
                                      "欧阳修",
                                      "€",
                                      "a\xff",
                                      std::string("a\0b", 3),
                                      std::string("\0a", 2),
                                      "问财运如何",
                                      std::string(19, 'x'),
                                      std::string(20, 'x'),
                                      "abc",
                                      "c0",
                                      "c0.rtf"};
    // Each column's text from the sound row is also tried in every column.
    for (size_t k = 0; k < kCaseColumnCount; ++k) texts.push_back(sound[k]);
    // Many lists of digits, signs, points and blanks.
    uint32_t seed = 7;
    // A linear congruential step takes the top four bits of the seed for each text's length, 0 to
    // 15. Each character comes from those bits masked to 0 to 7, an index into the pool string.
    // The fixed seed makes every run use the same texts.
    for (int i = 0; i < 3000; ++i) {
        std::string t;
        const size_t length = (seed = seed * 1664525u + 1013904223u) >> 28;
        for (size_t j = 0; j < length; ++j)
            t += "0123 -.9+58"[(seed = seed * 1664525u + 1013904223u) >> 28 & 7];
        texts.push_back(t);
    }
    // k starts at 1 and leaves out the id column, which the last two checks show never reads back.
    for (size_t k = 1; k < kCaseColumnCount; ++k) {
        const auto column = static_cast<TCaseColumn>(k);
        // Integer columns get the integer overload and text columns the text one, matching how
        // RecordToValues returns their values.
        const bool integer = std::string_view(kCaseColumns[k].type) == "integer";
        // The sound row's own value must read back in its column; for an integer column its text
        // is first turned into a number.
        EXPECT_TRUE(integer ? ColumnReadsBack(column, std::stoll(sound[k]))
                            : ColumnReadsBack(column, sound[k]))
            << kCaseColumns[k].name;
        for (const std::string& t : texts) {
            if (integer) {
                const std::optional<long long> v = ParseInteger(t);
                // Only texts that are a canonical decimal are tried on integer columns, since
                // RoundTrips compares against to_string. Texts such as "01 1" and "+1 1" are
                // skipped this way.
                if (!v || std::to_string(*v) != t) continue;
                EXPECT_EQ(ColumnReadsBack(column, *v), RoundTrips(column, t, true))
                    << kCaseColumns[k].name << " " << t;
                // Text given to an integer column must never read back.
                EXPECT_FALSE(ColumnReadsBack(column, t)) << kCaseColumns[k].name;
            } else {
                EXPECT_EQ(ColumnReadsBack(column, t), RoundTrips(column, t, false))
                    << kCaseColumns[k].name << " [" << t << "]";
            }
        }
    }
    EXPECT_FALSE(ColumnReadsBack(kColId, "1"));
    EXPECT_FALSE(ColumnReadsBack(kColId, 1LL));
}

}  // namespace qd::test
