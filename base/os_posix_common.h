// SPDX-License-Identifier: GPL-3.0-or-later
// The part of the OS layer the POSIX systems and the web page (emscripten's
// POSIX calls) share, in os_posix_common.cpp; included by os_posix.cpp and
// os_wasm.cpp only.
#pragma once

#include <cerrno>
#include <string>

namespace qd::os::posix {

// False, with the system's reason for `err` in `why` when one is asked for.
bool Fail(std::string* why, int err = errno);

}  // namespace qd::os::posix
