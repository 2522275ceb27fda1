// SPDX-License-Identifier: GPL-3.0-or-later
// Unusable values in dat/set.ini fall back to the defaults and are named.
#include <gtest/gtest.h>

#include "engine/quadrellemp.h"
#include "tests/engine/cast_fixture.h"

namespace qd {
namespace {

using testing_support::AppFolder;
using testing_support::PanelRequest;

TEST(SettingsProblems, UnusableKeysTakeTheirDefaultsAndAreNamed) {
    AppFolder app("settings_problems");
    CQuadrellemp engine;
    engine.SetApplicationFolder(app.Folder());
    app.WriteSettings("idate=300\r\nleftpos=abc\r\niYueJiang=0\r\niGui=256\r\niWang=1\r\n");
    std::vector<TSettingsProblem> problems;
    const TCastSettings s = engine.ReadSettings(&problems);
    EXPECT_EQ(s.idate, 0);  // not 300 mod 256
    EXPECT_EQ(s.leftpos, 0);
    EXPECT_EQ(s.iYueJiang, 0);
    EXPECT_EQ(s.iGui, 0);  // not 256 mod 256 by chance
    EXPECT_EQ(s.iWang, 1);
    EXPECT_EQ(problems,
              (std::vector<TSettingsProblem>{{"leftpos", "abc"}, {"idate", "300"}, {"iGui", "256"}}));

    // A cast keeps them for the window; a good file clears them.
    EXPECT_TRUE(engine.SettingsProblems().empty());
    ASSERT_TRUE(engine.Cast(PanelRequest(2004, 1, 26, 15, 30)));
    EXPECT_EQ(engine.SettingsProblems(), problems);
    app.WriteSettings("leftpos=500\r\n");
    ASSERT_TRUE(engine.Cast(PanelRequest(2004, 1, 26, 15, 30)));
    EXPECT_TRUE(engine.SettingsProblems().empty());
    EXPECT_EQ(engine.State().settings.leftpos, 500);
}

// The text a case keeps: written and read back, and refused whole when it
// is not ours (the original program's blank) or holds a value out of range.
TEST(CaseSettingsText, RoundTripAndRefusals) {
    TCaseSettings s;
    s.settings = {2, 0, 0, 1, 1};
    EXPECT_EQ(FormatCaseSettings(s), "v1 idate=2 yj=0 gui=1 wang=1");
    s.hasClock = true;
    s.clock.zone = "America/Argentina/ComodRivadavia";
    s.clock.local = {1988, 7, 1, 11, 30};
    s.clock.second = true;
    const std::string text = FormatCaseSettings(s);
    EXPECT_EQ(
        text,
        "v1 idate=2 yj=0 gui=1 wang=1 tz=America/Argentina/ComodRivadavia local=1988-07-01T11:30 fold=2");
    EXPECT_LE(text.size(), 100u);  // the column is varchar(100)
    TCaseSettings back;
    ASSERT_TRUE(ParseCaseSettings(text, back));
    EXPECT_EQ(back.settings, s.settings);
    EXPECT_TRUE(back.hasClock);
    EXPECT_EQ(back.clock.zone, s.clock.zone);
    EXPECT_EQ(back.clock.local, s.clock.local);
    EXPECT_TRUE(back.clock.second);
    // A later writer's keys are passed over.
    ASSERT_TRUE(ParseCaseSettings("v1 idate=1 yj=1 gui=0 wang=0 more=x", back));
    EXPECT_FALSE(back.hasClock);
    EXPECT_EQ(back.settings.idate, 1);
    for (const char* bad : {" ", "", "v2 idate=1 yj=1 gui=0 wang=0", "v1 idate=3 yj=1 gui=0 wang=0",
                            "v1 idate=1 yj=1 gui=0", "v1 idate=1 yj=1 gui=0 wang=0 tz=Asia/Shanghai",
                            "v1 idate=1 yj=1 gui=0 wang=0 tz=Asia/Shanghai local=1988-13-01T11:30",
                            "v1 idate=1 yj=1 gui=0 wang=x"})
        EXPECT_FALSE(ParseCaseSettings(bad, back)) << bad;
}

}  // namespace
}  // namespace qd
