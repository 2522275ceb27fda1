#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the operating system is reached through the OS layer only:
# no system header (POSIX, Win32, macOS, emscripten) is included outside
# base/os*.cpp, but for the web module's entry web/qd_web.cpp, which
# exports its functions with emscripten's; and the case store reaches files
# through base/os.h and base/safe_file.h, never std::filesystem itself.
#
#   tests/tools/check_os_door.sh [ROOT]   exit 1 naming every line beyond the door
set -uo pipefail

root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$root" || exit 2

system='#[[:space:]]*include[[:space:]]*<(unistd|windows|winbase|shlobj|shellapi|direct|io|dirent|fcntl|pwd|sys/[a-z_]+|mach-o/[a-z_]+|emscripten(/[a-z_]+)?)\.h>'
filesystem='std::filesystem|#[[:space:]]*include[[:space:]]*<filesystem>|\bU8Path\('

bad=()
files=0
for folder in app base calendar cli engine store web; do
  [ -d "$folder" ] || continue
  while IFS= read -r f; do
    files=$((files + 1))
    case "$f" in base/os*.cpp) continue ;; esac
    pattern=$system
    [ "$f" = web/qd_web.cpp ] && pattern='#[[:space:]]*include[[:space:]]*<(unistd|windows|winbase|shlobj|shellapi|direct|io|dirent|fcntl|pwd|sys/[a-z_]+|mach-o/[a-z_]+)\.h>'
    while IFS= read -r hit; do bad+=("$f:$hit (a system header: only base/os*.cpp)"); done < <(grep -nE "$pattern" "$f")
    case "$f" in
      store/*)
        while IFS= read -r hit; do bad+=("$f:$hit (files through base/os.h and base/safe_file.h)"); done < <(grep -nE "$filesystem" "$f")
        ;;
    esac
  done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sed 's|^\./||' | sort)
done

if [ "$files" -eq 0 ]; then
  echo "FAILED: no source files found under $root"
  exit 1
fi
if [ ${#bad[@]} -gt 0 ]; then
  echo "FAILED: ${#bad[@]} lines reach the system beside the OS layer"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "OK: $files source files reach the system through the OS layer"
