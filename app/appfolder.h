// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files, and how it presents itself to the
// desktop: the fonts its texts are set in, Qt's own texts in Chinese, the
// icon and the desktop entry.
#pragma once

#include <QCoreApplication>
#include <QFont>
#include <QString>
#include <QStringList>

class QApplication;

namespace qd {

// The marker file the build writes beside the program it builds.
extern const char* const kBuildFolderMarker;
// The marker file an installer puts beside the program it installs with its
// shipped dat/ and skins/ (Windows), so that its folder is not taken for a
// portable copy.
extern const char* const kInstalledMarker;
// The reverse-DNS id of the desktop entry, the metainfo and the icon.
extern const char* const kDesktopId;

// The application folder of a program in `exeFolder`: that folder itself
// when it holds a writable dat/ and neither marker (a portable copy of the
// program folder); otherwise the per-user data folder, seeded from the
// shipped dat/ and skins/ that ShippedFolder finds. An installed program
// therefore never writes beside itself or into share/. Always ends with '/'.
QString ApplicationFolder(const QString& exeFolder);
// The same for the running executable.
QString ApplicationFolder();
// Where the shipped dat/ and skins/ of a program in `exeFolder` lie: beside
// it (a build or a portable copy), in share/quadrelle/ of its prefix, or in
// quadrelle/ of the system data folders. Ends with '/'; empty when none.
QString ShippedFolder(const QString& exeFolder);
// Copies the files of `from` that `to` lacks, recursively.
void SeedFolder(const QString& from, const QString& to);
// Maps the Windows font names of the configuration files to installed CJK
// fonts, so that "宋体" renders.
void InstallFontSubstitutes();
// The Ming faces with the forms of Taiwan and of Hong Kong, each region's
// first; the chart of a Traditional script asks for them in this order.
const QStringList& TaiwanMingFaces();
const QStringList& HongKongMingFaces();
// The AR PL UMing file the Windows program ships beside itself (with its
// licence), since Windows may lack MingLiU and PMingLiU.
extern const char* const kShippedMingFile;
// Loads the shipped AR PL UMing from `folder` (the program's) for the
// program's run when the system has none of `faces`: by default the
// Traditional Ming faces above with PMingLiU and MingLiU_HKSCS. Answers
// whether it was loaded.
bool LoadShippedMingFace(const QString& folder, QStringList faces = {});
// The face a text of the program is drawn in: in a Traditional script the
// Song names (宋体) ask for that region's Ming face, whose glyphs have the
// Traditional forms; other names and the Simplified script are kept. The
// font's own name stays what the configuration stores.
QFont ScriptFace(const QFont& font);
// Loads Qt's Chinese texts, so that message box buttons and the file, font,
// colour and print dialogs speak the program's language whatever the
// system's. Answers whether the translation was found.
bool InstallQtTranslations(QApplication& app);
// The window icon (built into the program) and the desktop entry's id.
void InstallDesktopIdentity(QApplication& app);

// The application title, in the installed translation's script.
inline QString AppTitle() { return QCoreApplication::translate("qd", "澜川霁岚术 1.6"); }

}  // namespace qd
