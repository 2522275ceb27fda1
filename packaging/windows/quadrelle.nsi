# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer, made by scripts/windows/package.sh with makensis:
#   makensis -DVERSION=1.6 -DSTAGE=<program folder> -DOUTFILE=<setup.exe>
#            -DICON=<quadrelle.ico> -DLICENSE=<LICENSE> -DFILES=<files.nsh>
#            -DUNFILES=<unfiles.nsh> quadrelle.nsi
# FILES and UNFILES list the staged program folder's files for installing
# and removing, so that the uninstaller removes exactly what was installed.
# The program keeps the user's cases, places and settings under %APPDATA%,
# seeded at its first start from the dat\ and skins\ installed here; the
# uninstaller never touches them.
# A 64-bit installer for the 64-bit program: it needs no 32-bit layer
# (nor does wine), and writes the 64-bit registry and Program Files.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define PRODUCT "Quadrelle"
!define TITLE "澜川霁岚术"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${TITLE} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
# The installer speaks the system's language: Simplified Chinese, the
# Traditional Chinese of Taiwan and Hong Kong, else English.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "TradChinese"
!insertmacro MUI_LANGUAGE "English"

LangString KEPT ${LANG_SIMPCHINESE} "案例、地理与设置保留在 $APPDATA\quadrelle\quadrelle"
LangString KEPT ${LANG_TRADCHINESE} "案例、地理與設定保留在 $APPDATA\quadrelle\quadrelle"
LangString KEPT ${LANG_ENGLISH} "Cases, places and settings stay in $APPDATA\quadrelle\quadrelle"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT} ${TITLE}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${TITLE} ${VERSION} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "GPL-3.0-or-later"
VIAddVersionKey /LANG=${LANG_TRADCHINESE} "ProductName" "${PRODUCT} 瀾川霽嵐術"
VIAddVersionKey /LANG=${LANG_TRADCHINESE} "FileDescription" "瀾川霽嵐術 ${VERSION} 安裝程式"
VIAddVersionKey /LANG=${LANG_TRADCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_TRADCHINESE} "LegalCopyright" "GPL-3.0-or-later"

Section "Program"
  SetShellVarContext all
  !include "${FILES}"
  # Marks the folder as installed: the program keeps the user's files under
  # %APPDATA% instead of beside itself, as a portable copy would.
  SetOutPath "$INSTDIR"
  FileOpen $0 "$INSTDIR\quadrelle.installed" w
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${TITLE}.lnk" "$INSTDIR\quadrelle.exe" "" "$INSTDIR\quadrelle.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Quadrelle developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quadrelle.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${TITLE}.lnk"
  !include "${UNFILES}"
  Delete "$INSTDIR\quadrelle.installed"
  Delete "$INSTDIR\uninstall.exe"
  # Only an empty folder goes: whatever else the user put there stays.
  # Windows keeps a folder that is a process's working folder, and the
  # uninstaller is started in this one: it leaves it first.
  SetOutPath "$TEMP"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  SetShellVarContext current
  DetailPrint "$(KEPT)"
SectionEnd
