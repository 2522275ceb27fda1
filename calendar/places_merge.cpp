// SPDX-License-Identifier: GPL-3.0-or-later

#include "calendar/places_merge.h"

#include "base/inifile.h"
#include "calendar/places.h"

namespace qd {

TPlacesMerge MergeShippedPlaces(const std::string& userFile, const std::string& shippedFile) {
    TPlacesMerge r;
    CIniFile shipped;
    if (!shipped.Open(shippedFile)) {
        r.error = shipped.ErrorText();
        return r;
    }
    if (shipped.Sections().empty()) {
        r.error = "找不到随程序提供的地名文件: " + shippedFile;
        return r;
    }
    CIniFile user;
    user.SetAutoSave(false);
    if (!user.Open(userFile)) {
        r.error = user.ErrorText();
        return r;
    }
    int added = 0;
    for (int i = 0; i < kProvinceCount - 1; ++i) {
        for (const std::string& key : shipped.Keys(kProvinces[i])) {
            if (user.KeyExists(kProvinces[i], key)) continue;
            user.WriteString(kProvinces[i], key, shipped.ReadString(kProvinces[i], key, kDefaultCoordinate));
            ++added;
        }
    }
    if (added > 0 && !user.Save()) {
        r.error = user.ErrorText();
        return r;
    }
    r.ok = true;
    r.added = added;
    return r;
}

}  // namespace qd
