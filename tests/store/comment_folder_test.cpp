// SPDX-License-Identifier: GPL-3.0-or-later
// Comment file names from other programs never lead out of Quadrelle_f/.
#include <filesystem>

#include "base/safe_file.h"
#include "store/comment_folder.h"
#include "store_helpers.h"

namespace qd::test {

// Each base name is paired with the verdict IsSafeCommentName must give. Refused are separators,
// colons, control characters, Windows wildcards, a trailing dot, an embedded "..", and reserved
// device names, even with an extension or a trailing blank. Longer look-alikes such as CONSOLE,
// COM10, COM0 and xCON pass.
TEST(CommentFolder, WhatIsASafeName) {
    const struct {
        const char* base;
        bool safe;
    } cases[] = {
        {"张三_200603070905", true},
        {"张三_200603070905_0", true},
        {" ", true},  // what an empty remarkFile reads as
        {"a.b", true},
        {"", false},
        {"../../escaped/deep/evil", false},
        {"..", false},
        {"a..b", false},
        {"a.", false},  // a..rtf
        {"sub/name", false},
        {"sub\\name", false},
        {"C:name", false},
        {"name:stream", false},
        {"tab\there", false},
        {"del\x7f", false},
        // Unsafe on Windows, and so everywhere.
        {"a*b", false},
        {"a?b", false},
        {"a\"b", false},
        {"a<b", false},
        {"a>b", false},
        {"a|b", false},
        {"CON", false},
        {"con", false},
        {"Nul.x", false},
        {"aux ", false},
        {"COM1", false},
        {"lpt9", false},
        {"PRN.备份", false},
        {"CONSOLE", true},
        {"COM10", true},
        {"COM0", true},
        {"xCON", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeCommentName(c.base), c.safe) << c.base;
    // Each single 'a' passes, so 201 of them being refused shows that length alone decides here.
    EXPECT_FALSE(IsSafeCommentName(std::string(201, 'a')));
}

// The app folder counts the same with or without its trailing slash. Only a direct child of
// Quadrelle_f/ whose name Windows would not alter is inside. Parent steps, subfolders, the folder
// itself, a sibling whose name merely starts the same, and reserved device names are all outside.
TEST(CommentFolder, TheOneJudgeOfInside) {
    const std::string app = "/home/u/app/";
    EXPECT_TRUE(IsInsideCommentFolder(app, "/home/u/app/Quadrelle_f/a.rtf"));
    EXPECT_TRUE(IsInsideCommentFolder("/home/u/app", "/home/u/app/Quadrelle_f/a.rtf"));
    EXPECT_FALSE(IsInsideCommentFolder(app, "/home/u/app/Quadrelle_f/../a.rtf"));
    EXPECT_FALSE(IsInsideCommentFolder(app, "/home/u/app/Quadrelle_f/sub/a.rtf"));
    EXPECT_FALSE(IsInsideCommentFolder(app, "/home/u/app/Quadrelle_f/"));
    EXPECT_FALSE(IsInsideCommentFolder(app, "/home/u/app/dat/Quadrelle.db"));
    EXPECT_FALSE(IsInsideCommentFolder(app, "/home/u/app/Quadrelle_fx/a.rtf"));
    // Windows drops trailing dots and blanks: these would be "a.rtf".
    EXPECT_FALSE(IsInsideCommentFolder(app, "/home/u/app/Quadrelle_f/a.rtf."));
    EXPECT_FALSE(IsInsideCommentFolder(app, "/home/u/app/Quadrelle_f/a.rtf "));
    EXPECT_FALSE(IsInsideCommentFolder(app, "/home/u/app/Quadrelle_f/nul.rtf"));
    // The expected stem shows the leading ".." reduced to one dot, and every slash, colon,
    // wildcard, quote, angle bracket, pipe and tab removed.
    EXPECT_EQ(CommentNameStem("../坏/名:*?\"<>|\t"), ".坏名");
    // Each reserved or plain name, once passed through CommentNameStem and given a timestamp
    // suffix, must yield a name IsSafeCommentName accepts.
    for (const char* name : {"CON.x", "lpt1 .备份", "Nul.", "CON", "张三"})
        EXPECT_TRUE(IsSafeCommentName(CommentNameStem(name) + "_200603070905")) << name;
    // A reserved stem with an extension gets an underscore after the reserved part, so "CON.x" no
    // longer begins with a device name.
    EXPECT_EQ(CommentNameStem("CON.x"), "CON_.x");
}

using CommentFolderTest = StoreTest;

// A row written by another program names a comment file outside the folder:
// reading it gives the case a name made as for a new case, and no file
// operation of the folder reaches outside.
TEST_F(CommentFolderTest, RowsNamingFilesOutsideAreReadWithANewName) {
    TCaseStore s;
    OpenStore(s);
    TRecordData r = Record("张三");
    ASSERT_EQ(Records(s).AddCase(r).value, 1);
    // The row is changed directly in the database, bypassing the store, so it names a file one
    // level above the comment folder.
    RawExec(DbPath(), "update case_data set remarkFile='../victim';");
    WriteFile(Home() + "victim.rtf", "{\\rtf1 keep}");
    ASSERT_TRUE(ReadInto(s, 1, r));
    // The unsafe stored name is not used; the case is read with the name a new case of this person
    // and moment would get.
    EXPECT_EQ(r.commentFile, "张三_200603070905");
    // CommentFilePath answers "" for a name that would lead out, not a path.
    EXPECT_EQ(CommentFilePath(Records(s), "../victim"), "");

    const CCommentFolder folder = Records(s).Comments();
    // A path that leaves the folder through ".." is refused by Remove, Write and Rename alike, so
    // the victim file must still exist afterwards.
    EXPECT_FALSE(folder.Remove(Comments() + "../victim.rtf").Done());
    EXPECT_FALSE(folder.Write(Comments() + "../victim.rtf", "x").Done());
    EXPECT_FALSE(folder.Rename(Comments() + "a.rtf", Comments() + "../victim.rtf").Done());
    EXPECT_TRUE(PathExists(Home() + "victim.rtf"));

    // Writes replace a link in the folder instead of writing through it.
    std::error_code ec;
    std::filesystem::create_symlink(os::U8Path(Home() + "victim.rtf"), os::U8Path(Comments() + "link.rtf"),
                                    ec);
    // Some accounts and platforms cannot make symbolic links; the link part is skipped there
    // instead of failing.
    if (ec) GTEST_SKIP() << "no right to make symbolic links here: " << ec.message();
    // WriteComment succeeds, yet the target keeps its old text and the link becomes a regular
    // file. The write replaced the link rather than following it.
    EXPECT_TRUE(folder.WriteComment(Comments() + "link.rtf", "新").Done());
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(Home() + "victim.rtf", kept));
    EXPECT_EQ(kept, "{\\rtf1 keep}");
    EXPECT_FALSE(std::filesystem::is_symlink(os::U8Path(Comments() + "link.rtf")));
}

// Each refusal and failure says why, with the code the commands pass on.
TEST_F(CommentFolderTest, FileStepsAnswerTheirReason) {
    const CCommentFolder folder(Home());
    const std::string inside = Comments() + "a.rtf", outside = Home() + "x.rtf";
    ASSERT_TRUE(folder.Write(inside, "{\\rtf1 a}").Done());
    // The initializers run in array order. LinkIn therefore still finds "inside" before the last
    // case renames it to d.rtf, and moving that rename earlier would change the LinkIn result.
    const struct {
        const char* what;
        TStoreResult got;
        TCommandStatus status;
        TCommandError error;
    } cases[] = {
        {"write outside", folder.Write(outside, "x"), TCommandStatus::Refused, TCommandError::OutsideFolder},
        {"copy from a missing file", folder.CopyIn(Home() + "none.rtf", Comments() + "b.rtf"),
         TCommandStatus::Failed, TCommandError::CommentFile},
        {"link in out of the folder", folder.LinkIn(inside, outside), TCommandStatus::Refused,
         TCommandError::OutsideFolder},
        {"rename a missing file", folder.Rename(Comments() + "none.rtf", Comments() + "c.rtf"),
         TCommandStatus::Failed, TCommandError::Files},
        {"remove outside", folder.Remove(outside), TCommandStatus::Refused, TCommandError::OutsideFolder},
        {"rename", folder.Rename(inside, Comments() + "d.rtf"), TCommandStatus::Done, TCommandError::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.status, c.status) << c.what;
        EXPECT_EQ(c.got.error, c.error) << c.what;
        // The result text is empty exactly when the step is Done; every refusal or failure carries
        // a reason.
        EXPECT_EQ(c.got.text.empty(), c.status == TCommandStatus::Done) << c.what;
    }
    // The refusal names the rejected path in its display form, inside the CommentPathOutside text.
    EXPECT_EQ(folder.Remove(outside).text,
              FillText(TStoreText::CommentPathOutside, {os::DisplayPath(outside)}));
}

}  // namespace qd::test
