#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Gathers the cross-built Windows program into one folder with everything it
# needs at run time (Qt's DLLs and plugins, the MinGW runtime, Qt's Chinese
# texts, the shipped dat/ and skins/, the AR PL UMing face), checks that
# every DLL it imports is there or part of Windows, and writes from it
#   BUILD/Quadrelle-VERSION-setup.exe    the NSIS installer
#   BUILD/Quadrelle-VERSION-portable.zip the folder as a portable program
#
#   scripts/windows/package.sh BUILD QT_PREFIX
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
qt=$2
mingw=x86_64-w64-mingw32

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package: no project version in $build/CMakeCache.txt" >&2; exit 1; }
name=Quadrelle-$version
stage=$build/stage/$name
rm -rf "$build/stage"
mkdir -p "$stage"

# The programs, without their debugging sections.
for exe in quadrelle qdl; do
  $mingw-strip -o "$stage/$exe.exe" "$build/bin/$exe.exe"
done
cp -r "$repo/data/dat" "$repo/data/skins" "$stage/"
# The zone rules the program reads (scripts/fetch-zone-rules.sh tzdata).
[ -f "$build/bin/tzdata/version" ] || { echo "package: no $build/bin/tzdata (zone rules)" >&2; exit 1; }
cp -r "$build/bin/tzdata" "$stage/"
cp "$repo/packaging/windows/qt.conf" "$stage/"
# AR PL UMing (Debian's fonts-arphic-uming, Arphic Public License) and its
# licence: the program draws a Traditional chart in it where Windows lacks
# MingLiU and PMingLiU (LoadShippedMingFace, app/appfolder.h).
uming=/usr/share/fonts/truetype/arphic/uming.ttc
[ -f "$uming" ] || { echo "package: no $uming (fonts-arphic-uming)" >&2; exit 1; }
cp "$uming" "$stage/"
sed 's/$/\r/' /usr/share/doc/fonts-arphic-uming/copyright >"$stage/uming-license.txt"

# Qt: the four modules, the Windows platform and its native style, and
# Qt's Chinese texts for the standard dialogs (Simplified and Traditional).
for m in Core Gui Widgets PrintSupport; do
  cp "$qt/bin/Qt6$m.dll" "$stage/"
done
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/translations"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
cp /usr/share/qt6/translations/qtbase_zh_{CN,TW}.qm "$stage/translations/"

# The MinGW runtime the programs and Qt were built against.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
  cp "$($mingw-g++-posix -print-file-name=$dll)" "$stage/"
done
cp "/usr/$mingw/lib/libwinpthread-1.dll" "$stage/"

# The DLLs without their debugging sections too (the MinGW runtime comes
# with them): half the size.
find "$stage" -name '*.dll' -exec $mingw-strip --strip-unneeded {} +

# Every DLL an executable or DLL of the folder imports must be in the
# folder or be one of Windows' own: those in wine's system folder and the
# API sets (api-ms-win-*), which Windows resolves without any file.
system32=${WINEPREFIX:-$HOME/.wine}/drive_c/windows/system32
missing=0
while IFS= read -r -d '' bin; do
  while read -r dll; do
    lower=${dll,,}
    [[ $lower == api-ms-win-* || $lower == ext-ms-* ]] && continue
    [ -e "$stage/$dll" ] || [ -e "$system32/$lower" ] || {
      echo "package: ${bin#"$stage"/} needs $dll, which is not in the folder" >&2
      missing=1
    }
  done < <($mingw-objdump -p "$bin" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$stage" \( -name '*.exe' -o -name '*.dll' \) -print0)
[ "$missing" -eq 0 ] || exit 1

# The portable zip: the folder as it is, its own writable dat/ making it
# its own application folder.
zip=$build/$name-portable.zip
rm -f "$zip"
(cd "$build/stage" && zip -q -r -X -9 "$zip" "$name")

# The installer's file lists: install every staged file, remove exactly
# those (and then each folder, if empty, deepest first).
files=$build/stage/files.nsh
unfiles=$build/stage/unfiles.nsh
: >"$files"
: >"$unfiles"
while IFS= read -r dir; do
  rel=${dir#"$stage"}
  win=${rel//\//\\}
  echo "SetOutPath \"\$INSTDIR$win\"" >>"$files"
  while IFS= read -r f; do
    echo "File \"$f\"" >>"$files"
    echo "Delete \"\$INSTDIR$win\\$(basename "$f")\"" >>"$unfiles"
  done < <(find "$dir" -maxdepth 1 -type f | sort)
done < <(find "$stage" -type d | sort)
find "$stage" -mindepth 1 -type d | sort -r | while IFS= read -r dir; do
  rel=${dir#"$stage"}
  echo "RMDir \"\$INSTDIR${rel//\//\\}\"" >>"$unfiles"
done

setup=$build/$name-setup.exe
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DOUTFILE="$setup" \
  -DICON="$build/packaging/windows/quadrelle.ico" -DLICENSE="$repo/LICENSE" \
  -DFILES="$files" -DUNFILES="$unfiles" \
  "$repo/packaging/windows/quadrelle.nsi"
ls -l "$setup" "$zip"
