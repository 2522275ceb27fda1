// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the places file back from its packed form as the module starts:
// before the first command, whichever door the page comes in by, since
// emscripten makes the file system with the embedded rest of dat/ before
// the module's constructors run. The file lives in memory until the page
// closes, so a plain write does (no folder to make, nothing to survive a
// crash). A damaged table writes nothing: the module then has no places
// rather than wrong ones.
#include <cstdio>
#include <string>

#include "base/os.h"
#include "base/safe_file.h"
#include "calendar/places.h"
#include "web/dili_packed.h"

namespace qd::web {

namespace {

bool WritePlacesFile() {
    std::string file;
    if (!UnpackFile(kPackedPlacesFile, file)) {
        std::fputs("qdl: the places file carried by the module is damaged; no places\n", stderr);
        return false;
    }
    if (!WriteWholeFile(os::ProgramFolder() + kPlacesFile, file)) {
        std::fputs("qdl: the places file could not be written; no places\n", stderr);
        return false;
    }
    return true;
}

[[maybe_unused]] const bool kPlacesFileWritten = WritePlacesFile();

}  // namespace

}  // namespace qd::web
