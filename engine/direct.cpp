// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/direct.h"

#include "base/localize.h"
#include "engine/ganzhi.h"

namespace qd {

bool IsDirectSeparator(int dayItem) { return Mod(dayItem, 7) == 6; }

int DirectDayCycle(int dayItem) {
    const int g = dayItem / 7;          // stem group
    const int j = Mod(dayItem, 7) % 6;  // day within the group
    const int c = 2 * (g / 2);
    int stem, branch;
    if (g % 2 != 0) {
        stem = (c + 2) % 10;
        branch = (2 * j + 2) % 12;
    } else {
        stem = c + 1;
        branch = 2 * j + 1;
    }
    return Mod(CycleFromStemBranch(static_cast<int16_t>(stem), static_cast<int16_t>(branch)), 60);
}

int DirectDayItem(int dayCycle) {
    const int cycle = Mod(dayCycle, 60);
    for (int k = 0; k < kDirectDayItemCount; ++k) {
        if (!IsDirectSeparator(k) && DirectDayCycle(k) == cycle) return k;
    }
    return 0;  // not reached: every cycle has an item
}

int DirectGeneral(int generalItem) { return Mod(12 - generalItem, 12); }
int DirectGeneralItem(int general) { return Mod(12 - general, 12); }

int DirectHourCycle(int dayCycle, int hourBranch) { return RatCycle(StemOf(dayCycle), BranchOf(hourBranch)); }

std::string DirectGeneralItemText(int item, TScript script) {
    const int g = DirectGeneral(item);
    return std::string(Localized(BranchName(g), script)) + " " +
           Localized(LunarMonthName(Mod(item, 12) + 1), script) + Localized("将", script) +
           Localized(GeneralName(g), script);
}

std::string DirectDayItemText(int item, TScript script) {
    if (IsDirectSeparator(item)) return kDirectSeparator;
    const int cycle = DirectDayCycle(item);
    return std::string(Localized(StemName(StemOf(cycle)), script)) +
           Localized(BranchName(BranchOf(cycle)), script) + Localized("日", script);
}

int DirectBranchOfItem(int item) { return Mod(item + 1, 12); }
int DirectItemOfBranch(int branch) { return Mod(branch + 11, 12); }

std::string DirectHourItemText(int item, TScript script) {
    return std::string(Localized(BranchName(DirectBranchOfItem(item)), script)) + Localized("时", script);
}

std::string DirectEarthItemText(int item, TScript script) {
    const int b = DirectBranchOfItem(item);
    return std::string(Localized(BranchName(b), script)) + "、" + Localized(AnimalName(b), script);
}

bool FillDirectFields(TCastRequest& request, int generalItem, int dayItem, int hourItem, int earthItem,
                      std::string& message) {
    if (IsDirectSeparator(dayItem)) {
        message = kDirectNeedsDay;
        return false;
    }
    request.direct = 1;
    request.directGeneral = static_cast<uint8_t>(generalItem);
    request.directDay = static_cast<uint8_t>(dayItem);
    request.directHour = static_cast<uint8_t>(DirectBranchOfItem(hourItem));
    request.directEarth = static_cast<uint8_t>(DirectBranchOfItem(earthItem));
    return true;
}

void ApplyDirectFields(TCastState& state) {
    const TCastRequest& q = state.request;
    const int day = DirectDayCycle(q.directDay);
    state.pillars[0] = 0;
    state.pillars[1] = 0;
    state.pillars[2] = static_cast<int16_t>(day);
    state.pillars[3] = static_cast<int16_t>(DirectHourCycle(day, q.directHour));
    state.general = static_cast<uint8_t>(DirectGeneral(q.directGeneral));
    state.request.earth = static_cast<uint8_t>(BranchOf(q.directEarth));
    state.zhongQiJd = state.jieJd = state.nextJieJd = 0;
}

}  // namespace qd
