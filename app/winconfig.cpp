// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/winconfig.h"

#include <algorithm>

#include "app/places.h"
#include "base/encoding.h"
#include "base/inifile.h"
#include "store/backup.h"

namespace qd {

TWindowConfig ReadWindowConfig(const CIniFile& ini) {
    TWindowConfig c;
    c.skined = ini.ReadBool("window", "skined", c.skined);
    if (c.skined) c.skinname = ini.ReadString("window", "skinname", c.skinname);
    c.left = ini.ReadInteger("winpos", "left", c.left);
    c.top = ini.ReadInteger("winpos", "top", c.top);
    c.width = ini.ReadInteger("winpos", "width", c.width);
    c.height = ini.ReadInteger("winpos", "height", c.height);
    c.scale = std::clamp(ini.ReadInteger("winpos", "scale", 0), 0, 1000);
    c.state = ini.ReadInteger("winpos", "state", c.state);
    c.fname = ini.ReadString("minggao", "fname", c.fname);
    c.fsize = std::max(1, ini.ReadInteger("minggao", "fsize", c.fsize));
    c.bcolor = TColor(ini.ReadInteger("minggao", "bcolor", int(c.bcolor)));
    c.treewid = std::max(30, ini.ReadInteger("winpos", "treewid", c.treewid));
    c.treewidKept = ini.KeyExists("winpos", "treewid");
    c.pinghei = std::max(20, ini.ReadInteger("winpos", "pinghei", c.pinghei));
    // A country abroad follows 未知地 in the list; the panel takes an index
    // beyond its list as 未知地.
    c.sheng = ini.ReadInteger("winpos", "sheng", kUnknownProvince);
    if (c.sheng < 0) c.sheng = kUnknownProvince;
    c.shi = ini.ReadInteger("winpos", "shi", c.shi);
    c.showStyle = ini.ReadInteger("tree", "showStyle", c.showStyle);
    c.sort = ini.ReadInteger("tree", "sort", c.sort);
    if (c.showStyle < 0 || c.showStyle > 1) c.showStyle = 0;
    if (c.sort < 0 || c.sort > 4) c.sort = 0;
    c.shareComment = ini.ReadBool("view", "shareComment", c.shareComment);
    return c;
}

int ReadAutoBackupKeep(const CIniFile& ini) {
    const int keep = ini.ReadInteger("backup", "keep", kDefaultBackupKeep);
    return keep < 0 || keep > kBackupKeepMax ? kDefaultBackupKeep : keep;
}

bool WriteAutoBackupKeep(CIniFile& ini, int keep) { return ini.WriteInteger("backup", "keep", keep); }

void WriteWindowConfig(CIniFile& ini, const TWindowConfig& c) {
    ini.SetAutoSave(false);
    if (c.state == kWinNormal) {
        ini.WriteInteger("winpos", "left", c.left);
        ini.WriteInteger("winpos", "top", c.top);
        ini.WriteInteger("winpos", "width", c.width);
        ini.WriteInteger("winpos", "height", c.height);
        if (c.scale > 0) ini.WriteInteger("winpos", "scale", c.scale);
    }
    ini.WriteInteger("winpos", "state", c.state);
    ini.WriteString("minggao", "fname", c.fname);
    ini.WriteInteger("minggao", "fsize", c.fsize);
    ini.WriteInteger("minggao", "bcolor", int(c.bcolor));
    ini.WriteInteger("winpos", "treewid", c.treewid);
    ini.WriteInteger("winpos", "pinghei", c.pinghei);
    ini.WriteInteger("winpos", "sheng", c.sheng);
    ini.WriteInteger("winpos", "shi", c.shi);
    ini.WriteInteger("tree", "showStyle", c.showStyle);
    ini.WriteInteger("tree", "sort", c.sort);
    ini.WriteBool("view", "shareComment", c.shareComment);
    ini.Save();
    ini.SetAutoSave(true);
}

TScript ReadScript(const CIniFile& ini, TScript fallback) {
    return ScriptFromName(ini.ReadString("view", "script", "")).value_or(fallback);
}

void WriteScript(CIniFile& ini, TScript script) { ini.WriteString("view", "script", ScriptName(script)); }

std::string ReadLastCategory(const CIniFile& ini) { return ini.ReadString("tree", "lastClass", ""); }

void WriteLastCategory(CIniFile& ini, const std::string& category) {
    ini.WriteString("tree", "lastClass", category);
}

void WriteSkinChoice(CIniFile& ini, const std::string& skinname) {
    ini.WriteString("window", "skinname", skinname);
    ini.WriteBool("window", "skined", true);
}

void WriteSkinOff(CIniFile& ini) { ini.WriteBool("window", "skined", false); }

namespace {

const char* FolderKey(TFileKind kind) {
    switch (kind) {
        case TFileKind::ViewText: return "text";
        case TFileKind::ImportText: return "import";
        case TFileKind::CaseDatabase: return "db";
        case TFileKind::Backup: return "backup";
    }
    return "text";
}

}  // namespace

std::string ReadLastFolder(const CIniFile& ini, TFileKind kind) {
    return ini.ReadString("folders", FolderKey(kind), "");
}

void WriteLastFolder(CIniFile& ini, TFileKind kind, const std::string& folder) {
    if (folder.empty() || GbkToUtf8(Utf8ToGbk(folder)) != folder) return;
    ini.WriteString("folders", FolderKey(kind), folder);
}

}  // namespace qd
