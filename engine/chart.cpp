// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/chart.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "base/encoding.h"
#include "base/localize.h"
#include "base/place_names.h"
#include "calendar/eras.h"
#include "calendar/place_zone.h"
#include "calendar/timezone.h"
#include "engine/ganzhi.h"
#include "engine/spirits.h"

namespace qd {

namespace {

// Localized before it is written; the CRLF ends the title line.
constexpr const char* kChartTitle = "霁岚术课式：\r\n";
// The four labels in position order 0..3, searched for in that order by EmphasiseLabels.
constexpr const char* kLabels[4] = {"人元", "贵神", "将神", "地分"};

// Output is limited to 255 bytes by the fixed buffer and cut there; an encoding error gives an
// empty string.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buf[256];
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    if (n < 0) return {};
    return std::string(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}

// Stem and branch are localized separately and joined, stem first.
std::string CycleNames(int cycle, TScript script) {
    return std::string(Localized(StemName(StemOf(cycle)), script)) +
           Localized(BranchName(BranchOf(cycle)), script);
}

// Branch of a clock hour: odd hours belong to the next double-hour, so 23
// and 0 are both 子.
int HourBranch(int hour) {
    // Odd hours are rounded up to the next even hour, which is then halved. Hours 23 and 0 both
    // give branch number 1, and hours 1 and 2 both give 2.
    int h = hour;
    if (h % 2 != 0) h = (h + 1) % 24;
    return (h / 2 + 1) % 12;
}

}  // namespace

// A zone with a known clock name uses that name; otherwise "当地时间" and the UTC offset text are
// used. Summer time and a repeated clock time each add a suffix.
std::string ClockLabel(const TCastClock& clock, TScript script) {
    const std::string_view name = ZoneClockName(clock.zone);
    std::string label =
        !name.empty() ? std::string(Localized(name, script))
                      : std::string(Localized("当地时间", script)) + " " + UtcOffsetText(clock.offsetMinutes);
    if (clock.summer) label += Localized(" 夏令时", script);
    if (clock.ambiguous)
        label += Localized(clock.second ? "，重复时刻的后一次" : "，重复时刻的前一次", script);
    return label;
}

std::string GregorianLine(const TDateTime& r, std::string_view basis, TScript script) {
    // `basis` goes inside the parentheses opened here and closed below, e.g. "…11时30分(北京时间)。".
    std::string line = Format(Localized("起课公历：%d年%d月%d日%d时%d分(", script), r.year, r.month, r.day,
                              r.hour, r.minute);
    // Taiwan counts 民國 years beside the Gregorian: "2025年(民國114年)3月".
    if (const std::string minguo = MinguoYear(r.year, script); !minguo.empty()) {
        const std::string year = std::to_string(r.year) + Localized("年", script);
        const size_t at = line.find(year);
        // The 民國 year is inserted right after the first "<year>年" found in the line; if that text
        // is not found, the line stays as it is.
        if (at != std::string::npos) line.insert(at + year.size(), "(" + minguo + ")");
    }
    line += basis;
    line += ")。\r\n";
    return line;
}

std::string LunarLine(const TDateTime& lunar, bool leap, int monthLength, TScript script) {
    // The numerals (二○○四, 初十, 廿一) are the same in every script.
    std::string line = Localized("起课农历：", script);
    line += NumeralText(lunar.year) + Localized("年", script);
    std::string month =
        lunar.month == 1 ? Localized("正月 ", script) : NumeralText(lunar.month) + Localized("月 ", script);
    // A leap month is marked " 闰"; otherwise a plain blank keeps the spacing.
    line += (leap ? Localized(" 闰", script) : " ") + month;
    // Days 1 to 10 take the 初 prefix, so day 10 reads 初十 and day 21 reads without it.
    if (lunar.day >= 1 && lunar.day <= 10) line += Localized("初", script);
    line += NumeralText(lunar.day) + Localized("日", script);
    line += " ";
    line += Localized(BranchName(HourBranch(lunar.hour)), script);
    line += Localized("时", script);
    // A month of 30 or more days is 大月, any shorter one 小月.
    line += Localized(monthLength >= 30 ? "（大月）" : "（小月）", script);
    return line;
}

std::string HeaderText(const TCastState& s) {
    const TCastRequest& q = s.request;
    const TScript t = s.script;
    std::string h = Localized("求测人:", t) + ReadGbkField(q.name) + Localized("。事宜:", t) +
                    ReadGbkField(q.question) + "\r\n";
    // The stored place stays Simplified; a shipped one prints in the script.
    h += Localized("预测地:", t) + (s.place.empty() ? PlaceText(ReadGbkField(q.place), t) : s.place);
    // A direct request stops after the place: no dates and no lunar line.
    if (q.direct != 0) return h;
    const std::string beijing = Localized("北京时间", t);
    // An empty zone is the calendar's own UTC+8 clock. With idate 0 only the cast moment is shown;
    // otherwise the coordinates, the clock moment and the corrected moment follow.
    if (s.clock.zone.empty()) {
        if (s.settings.idate == 0) {
            h += "\r\n" + GregorianLine(s.castMoment, beijing, t);
        } else {
            h += Format(Localized("(经度:%0.1f,纬度:%0.1f)\r\n", t), static_cast<double>(q.longitude),
                        static_cast<double>(q.latitude));
            h += GregorianLine(s.clockMoment, beijing, t);
            h += GregorianLine(s.castMoment, Localized(s.settings.idate == 1 ? "真太阳时" : "地方时", t), t);
        }
    } else {
        // The clock time as entered, named as the place names its clock,
        // then the calendar's UTC+8 moment when the two differ.
        h += s.settings.idate == 0
                 ? std::string("\r\n")
                 : Format(Localized("(经度:%0.1f,纬度:%0.1f)\r\n", t), static_cast<double>(q.longitude),
                          static_cast<double>(q.latitude));
        h += GregorianLine(s.clock.local, ClockLabel(s.clock, t), t);
        // The UTC+8 line appears only when the zone's offset differs from 480 minutes, so a clock
        // already at UTC+8 is not repeated.
        if (s.clock.offsetMinutes != 480) h += GregorianLine(s.clockMoment, "UTC+8", t);
        if (s.settings.idate != 0)
            h += GregorianLine(s.castMoment, Localized(s.settings.idate == 1 ? "真太阳时" : "地方时", t), t);
    }
    // Reached by every request that is not direct, whether or not a zone was given.
    h += LunarLine(s.lunar, q.leap != 0, s.lunarMonthLength, t);
    return h;
}

std::string PillarLine(const TCastState& s) {
    const TScript t = s.script;
    std::string line = Localized("干支:", t);
    // A direct request has no year or month pillar, so a full-width blank takes their place; the
    // day and hour pillars are always shown.
    if (s.request.direct != 0) {
        line += "　";
    } else {
        line += CycleNames(s.pillars[0], t) + Localized("年", t);
        line += "  " + CycleNames(s.pillars[1], t) + Localized("月", t);
    }
    line += "  " + CycleNames(s.pillars[2], t) + Localized("日", t);
    line += "  " + CycleNames(s.pillars[3], t) + Localized("时", t);
    return line;
}

std::string GeneralVoidLine(const TCastState& s) {
    const TScript t = s.script;
    // The voids are derived from the day pillar alone.
    const TDayVoids v = DayVoids(s.pillars[2]);
    std::string line = Localized("月将:", t);
    line += Localized(BranchName(s.general), t);
    line += Localized("  日空(", t);
    line += Localized(BranchName(v.first), t);
    line += "-";
    line += Localized(BranchName(v.second), t);
    // Gives the two void branches, the head cycle of the day's decade, and the label of the four
    // great voids.
    line += "、" + CycleNames(v.head, t) + Localized("旬)  四大空亡", t);
    line += Localized(v.label, t);
    line += "\r\n";
    return line;
}

std::string PositionLabel(const TCastState& s, int position) {
    const TPositions& p = s.positions;
    const TScript t = s.script;
    std::string label = std::string(Localized(PositionName(position), t)) + "：";
    // Any position other than 0, 1 or 2 is treated as the earth position.
    switch (position) {
        case kPosRenYuan: label += Localized(StemName(p.renYuan), t); break;
        case kPosGuiShen:
            label += CycleNames(p.guiShen, t) + "（" +
                     Localized(GodName(GodOfBranch(BranchOf(p.guiShen))), t) + "）";
            break;
        case kPosJiangShen:
            label +=
                CycleNames(p.jiangShen, t) + "（" + Localized(GeneralName(BranchOf(p.jiangShen)), t) + "）";
            break;
        default: label += Localized(BranchName(p.diFen), t); break;
    }
    // Marks the position chosen as the one in use.
    if (s.usePosition == position) label += Localized("　用", t);
    return label;
}

std::string PadToGbkBytes(std::string text, size_t width) {
    static constexpr std::string_view kFullWidthBlank = "　";
    // Width is counted in GBK bytes: full-width blanks add 2 bytes while they fit and one ASCII
    // space fills an odd gap. Length 7 with width 10 gains one blank (9) and a space (10); a text
    // already at or past the width is unchanged.
    size_t length = GbkLength(text);
    for (; length + 2 <= width; length += 2) text += kFullWidthBlank;
    if (length < width) text += ' ';
    return text;
}

std::string PositionLines(const TCastState& s) {
    const bool direct = s.request.direct != 0;
    std::string lines;
    for (int i = 0; i < 4; ++i) {
        lines += PadToGbkBytes(PositionLabel(s, i), kPositionLabelWidth);
        // A direct request uses DirectPositionText, which is given no pillars.
        lines += direct ? DirectPositionText(i, s.positions, s.prosperous, s.script)
                        : PositionText(i, s.positions, s.prosperous, TPillarSpan(s.pillars), s.script);
        lines += "\r\n";
    }
    return lines;
}

void WriteChart(const TCastState& s, IRichTextSink& view) {
    // The view is cleared and reset before writing. Attributes set before an AddBlock also carry
    // into later blocks, so the call order decides each block's color and weight.
    view.Clear();
    view.SetDefaultAttributes();
    view.SetParagraph(TAlign::Left, s.settings.leftpos);
    view.AddBlock(HeaderText(s));

    // Red and bold cover both the pillar line and the general and voids line.
    view.SetColor(kRed);
    view.SetBold(true);
    view.AddBlock(PillarLine(s));
    view.AddBlock(GeneralVoidLine(s));

    // Still bold from here on.
    view.SetColor(kBlue);
    view.AddBlock(Localized(kChartTitle, s.script));
    view.AddBlock(PositionLines(s));
}

void EmphasiseLabels(IRichTextSink& view, TScript script) {
    // Searches the view's current text, so it has to follow the writing of the chart.
    const int length = view.TextLength();
    int start = kEmphasisStart;
    for (const char* simplified : kLabels) {
        const char* label = Localized(simplified, script);
        // Each search starts at the previous hit, so the labels must appear in order; the first
        // label not found ends the emphasis.
        const int p = view.Find(label, start, length);
        if (p < 0) break;
        start = p;
        // The label and its full-width colon.
        view.Select(p, static_cast<int>(CharCount(label)) + 1);
        view.SetSelectionColor(kRed);
    }
    // Clears the selection and scrolls back to the top once the labels are colored.
    view.Select(0, 0);
    view.FocusAndScrollToTop();
}

}  // namespace qd
