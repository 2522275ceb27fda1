// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion of the fixed-record case file of the earlier edition.
#include <cstring>

#include "base/rtf.h"
#include "base/safe_file.h"
#include "store/legacy.h"
#include "store_helpers.h"

namespace qd::test {

namespace {

// One legacy case as a test describes it. LegacyRecord places each field at its fixed offset and
// leaves every other byte zero.
struct LegacyCase {
    bool deleted;
    const char* name;
    const char* category;
    int16_t date[5];
    const char* place;
    const char* file;
    uint8_t noble, earth;
};

// The text is converted to GBK and at most width bytes are copied. A longer text is cut, and a
// text of exactly width bytes has no terminator inside its field.
void PutText(std::string& rec, size_t at, size_t width, const std::string& utf8) {
    const std::string gbk = Utf8ToGbk(utf8);
    std::memcpy(&rec[at], gbk.data(), std::min(gbk.size(), width));
}

// Stored low byte first, whatever the host's byte order.
void PutInt16(std::string& rec, size_t at, int16_t v) {
    rec[at] = static_cast<char>(v & 0xFF);
    rec[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// The float's bit pattern is copied into an integer and stored low byte first.
void PutFloat(std::string& rec, size_t at, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) rec[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

std::string LegacyRecord(const LegacyCase& c) {
    // Byte 4 is the deleted flag. The name is at 5 for 11 bytes, the category at 16 for 14, and
    // five 16-bit date parts (year, month, day, hour, minute) start at 30.
    std::string rec(kLegacyRecordSize, '\0');
    rec[4] = c.deleted ? 1 : 0;
    PutText(rec, 5, 11, c.name);
    PutText(rec, 16, 14, c.category);
    for (int i = 0; i < 5; ++i) PutInt16(rec, 30 + 2 * i, c.date[i]);
    // Every record has lunar set, province 3 at 44, city 2 at 46, and longitude and latitude at 52
    // and 56, which the first conversion test reads back.
    rec[40] = 1;  // lunar
    PutInt16(rec, 44, 3);
    PutInt16(rec, 46, 2);
    PutFloat(rec, 52, 116.4f);
    PutFloat(rec, 56, 39.9f);
    // The place is at 68 for 51 bytes, the comment file name at 119 for 30, and noble and earth
    // are single bytes at 149 and 150.
    PutText(rec, 68, 51, c.place);
    PutText(rec, 119, 30, c.file);
    rec[149] = static_cast<char>(c.noble);
    rec[150] = static_cast<char>(c.earth);
    return rec;
}

std::string ReadAll(const std::string& path) {
    std::string data;
    // Whether the read succeeded is not checked.
    ReadWholeFile(path, data);
    return data;
}

}  // namespace

using LegacyTest = StoreTest;

// Two cases are added first so they take ids 1 and 2, and the converted cases must follow at 3 and
// 4.
TEST_F(LegacyTest, ConvertsLiveRecordsAndKeepsTheirComments) {
    {
        TCaseStore s;
        OpenStore(s);
        for (int i = 0; i < 2; ++i) {
            TRecordData r = Record("已有");
            ASSERT_GT(Records(s).AddCase(r).value, 0);
        }
    }
    // The deleted record is skipped, and the 50-byte tail, shorter than a record, is ignored, so
    // two cases are converted.
    const LegacyCase cases[] = {
        {false, "张三", "求财", {2006, 3, 7, 9, 5}, "北京北京", "zs_old", 1, 5},
        {true, "删除", "求财", {2001, 1, 1, 1, 1}, "x", "del", 0, 0},
        // An 11-byte name without terminator, holding a "/" and a blank.
        {false, "李/四 abcdef", "占病", {2010, 12, 30, 23, 59}, "上海", "ls_old", 2, 0},
    };
    std::string file;
    for (const auto& c : cases) file += LegacyRecord(c);
    file += std::string(50, 'x');  // a broken tail
    WriteFile(Home() + "dat/Quadrelle.dat", file);
    WriteFile(Comments() + "zs_old.rtf", PlainTextToRtf("张三's 评语"));
    WriteFile(Comments() + "ls_old.rtf", PlainTextToRtf("李四的评语"));

    TCaseStore s;
    // A conversion opens with TStartup::Reported, leaves its count in LastText and removes the
    // legacy file.
    ASSERT_EQ(OpenAtStartup(s, DbPath(), Home()), TStartup::Reported) << LastText(s);
    EXPECT_EQ(LastText(s), "已经把旧版数据库转换到新版，共转换 2 个案例！");
    EXPECT_FALSE(PathExists(Home() + "dat/Quadrelle.dat"));
    EXPECT_EQ(Records(s).GetLastId(), 4);

    TRecordData r;
    ASSERT_TRUE(ReadInto(s, 3, r));
    EXPECT_EQ(ReadGbkField(r.request.name), "张三");
    EXPECT_EQ(r.category, "求财");
    EXPECT_EQ(r.request.year, 2006);
    EXPECT_EQ(r.request.minute, 5);
    EXPECT_EQ(r.request.lunar, 1);
    EXPECT_EQ(r.request.province, 3);
    EXPECT_FLOAT_EQ(r.request.longitude, 116.4f);
    EXPECT_EQ(r.request.noble, 1);
    EXPECT_EQ(r.request.earth, 5);
    EXPECT_EQ(r.request.filled, 1);
    EXPECT_EQ(ReadGbkField(r.request.place), "北京北京");
    EXPECT_EQ(ReadGbkField(r.request.question), "要问的事情。");
    EXPECT_EQ(r.commentFile, "zs_old");
    EXPECT_EQ(r.comment, "张三s 评语");  // apostrophes go, as they always did
    EXPECT_TRUE(PathExists(Comments() + "zs_old.rtf"));

    // The cleaned name gets a new comment file; the old comment moves with it.
    ASSERT_TRUE(ReadInto(s, 4, r));
    // The 11-byte field cuts the 12 GBK bytes of "李/四 abcdef" after "e". Removing the slash and
    // the blank gives 李四abcde, and the comment file becomes that name, an underscore and
    // 201012302359 from the date parts.
    EXPECT_EQ(ReadGbkField(r.request.name), "李四abcde");
    EXPECT_EQ(r.commentFile, "李四abcde_201012302359");
    EXPECT_EQ(r.comment, "李四的评语");
    EXPECT_FALSE(PathExists(Comments() + "ls_old.rtf"));
    std::string rtf;
    ASSERT_TRUE(ReadWholeFile(Comments() + r.commentFile + ".rtf", rtf));
    EXPECT_EQ(RtfToPlainText(rtf), "李四的评语");

    // The converted cases' categories come first, in the order the records give them, followed by
    // the categories already listed that are not among them.
    std::vector<std::string> cats;
    ASSERT_TRUE(CategoriesOf(s, cats));
    EXPECT_EQ(cats, (std::vector<std::string>{"求财", "占病", "开业", "进宅", "结婚", "阳宅风水", "阴宅",
                                              "催丁", "临时保存"}));
}

// A conversion whose batch fails leaves the legacy file and every old comment
// file as they were, so that the next start converts everything.
TEST_F(LegacyTest, FailedConversionLeavesEverythingForTheNextStart) {
    {
        TCaseStore s;
        OpenStore(s);
    }
    // The helper's trigger, dropped below as boom, makes the conversion's batch fail.
    AddRollbackTrigger(DbPath());
    // The third record cleans to the same name and minute as the first, so its comment file needs
    // a different name.
    const LegacyCase cases[] = {
        {false, "李/四", "占病", {2010, 12, 30, 23, 59}, "上海", "ls_old", 2, 0},
        {false, "炸", "占病", {2010, 1, 1, 1, 1}, "上海", "boom", 0, 0},
        // Same cleaned name and minute, without a comment file of its own.
        {false, "李四/", "占病", {2010, 12, 30, 23, 59}, "上海", "ls_gone", 0, 0},
    };
    std::string file;
    for (const auto& c : cases) file += LegacyRecord(c);
    WriteFile(Home() + "dat/Quadrelle.dat", file);
    WriteFile(Comments() + "ls_old.rtf", PlainTextToRtf("李四的评语"));

    {
        TCaseStore s;
        // A failed conversion still opens the store, as TStartup::Opened with no report, but adds
        // no case.
        EXPECT_EQ(OpenAtStartup(s, DbPath(), Home()), TStartup::Opened);
        EXPECT_EQ(Records(s).CountCases().value, 0);
    }
    EXPECT_TRUE(PathExists(Home() + "dat/Quadrelle.dat"));
    EXPECT_EQ(ListRtfFiles(Comments()), std::vector<std::string>{"ls_old.rtf"});

    RawExec(DbPath(), "drop trigger boom;");
    TCaseStore s;
    ASSERT_EQ(OpenAtStartup(s, DbPath(), Home()), TStartup::Reported) << LastText(s);
    TRecordData r;
    ASSERT_TRUE(ReadInto(s, 1, r));
    // Ids follow record order, and the first record takes the moved comment under its new file
    // name.
    EXPECT_EQ(r.commentFile, "李四_201012302359");
    EXPECT_EQ(r.comment, "李四的评语");
    ASSERT_TRUE(ReadInto(s, 3, r));
    // The name clash with id 1 is resolved by appending _0. With no comment file of its own, the
    // case gets the prompt text.
    EXPECT_EQ(r.commentFile, "李四_201012302359_0");
    EXPECT_EQ(r.comment, "输入自己的评语：");
    EXPECT_EQ(RtfToPlainText(ReadAll(Comments() + "李四_201012302359.rtf")), "李四的评语");
    EXPECT_FALSE(PathExists(Comments() + "ls_old.rtf"));
}

TEST_F(LegacyTest, FileWithoutLiveRecords) {
    LegacyCase dead{true, "甲", "求财", {2006, 3, 7, 9, 5}, "", "f", 0, 0};
    WriteFile(Home() + "dat/Quadrelle.dat", LegacyRecord(dead));
    TCaseStore s;
    // With no live record there is nothing to report, so startup gives Opened, yet the file is
    // still removed as converted.
    ASSERT_EQ(OpenAtStartup(s, DbPath(), Home()), TStartup::Opened);
    ASSERT_TRUE(Records(s).SetCategories({"x"}).Done());
    // Converted once: the file is gone, the list holds the defaults.
    EXPECT_FALSE(PathExists(Home() + "dat/Quadrelle.dat"));
    // Writing the file again and reopening converts it a second time. The category list then holds
    // eight entries, and no case id has been used.
    WriteFile(Home() + "dat/Quadrelle.dat", LegacyRecord(dead));
    ASSERT_EQ(OpenAtStartup(s, DbPath(), Home()), TStartup::Opened);
    std::vector<std::string> cats;
    ASSERT_TRUE(CategoriesOf(s, cats));
    EXPECT_EQ(cats.size(), 8u);
    EXPECT_EQ(Records(s).GetLastId(), 0);
}

// A legacy file that cannot be read stays for the next start, which says
// so instead of reporting nothing.
TEST_F(LegacyTest, AnUnreadableFileIsKeptAndReported) {
    // A directory in the file's place cannot be read as a file.
    std::filesystem::create_directories(os::U8Path(Home() + "dat/Quadrelle.dat/inner"));
    TCaseStore s;
    ASSERT_EQ(OpenAtStartup(s, DbPath(), Home()), TStartup::Reported);
    EXPECT_EQ(LastText(s), StoreText(TStoreText::LegacyUnreadable));
    // Nothing inside the directory is removed, and no case is added.
    EXPECT_TRUE(PathExists(Home() + "dat/Quadrelle.dat/inner"));
    EXPECT_EQ(Records(s).CountCases().value, 0);
}

TEST_F(LegacyTest, ReaderBounds) {
    // Two whole records and a 7-byte tail; byte 4 of the second record is its deleted flag.
    std::string file(2 * kLegacyRecordSize + 7, '\0');
    file[kLegacyRecordSize + 4] = 1;
    WriteFile(Home() + "dat/Quadrelle.dat", file);
    MDataBase d;
    d.SetFile(Home(), 0);
    EXPECT_EQ(d.FilePath(), Home() + "dat/Quadrelle.dat");
    // The partial tail is not counted, so counting and opening both give 2.
    EXPECT_EQ(d.CountRecords().value, 2);
    const TStoreValue<int> opened = d.OpenForReading();
    ASSERT_TRUE(opened.Done());
    EXPECT_EQ(opened.value, 2);
    const struct {
        int i;
        TCommandStatus status;
        // Index 2 lies in the partial tail and -1 is negative, so both are refused as invalid
        // input, while the deleted record is refused as gone.
        TCommandError error;
    } reads[] = {
        {0, TCommandStatus::Done, TCommandError::None},
        {1, TCommandStatus::Refused, TCommandError::CaseGone},      // marked deleted
        {2, TCommandStatus::Refused, TCommandError::InvalidInput},  // the partial record at the end
        {-1, TCommandStatus::Refused, TCommandError::InvalidInput},
    };
    for (const auto& r : reads) {
        const TStoreValue<TLegacyRecord> read = d.ReadRecord(r.i);
        EXPECT_EQ(read.result.status, r.status) << r.i;
        EXPECT_EQ(read.result.error, r.error) << r.i;
    }
}

}  // namespace qd::test
