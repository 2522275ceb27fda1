// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/backup.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "base/localize.h"
#include "base/os.h"
#include "base/safe_file.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/folder_lock.h"
#include "store/record_base.h"
#include "store/store_records.h"
#include "store/store_tables.h"

namespace qd {

namespace {

// The marker of a backup folder this program wrote.
constexpr const char* kInfoFile = "backup.info";
constexpr const char* kPartSuffix = ".part~";
constexpr long long kWeekSeconds = 7LL * 24 * 3600;
// The names of backup folders and of the copies a restore keeps first.
constexpr const char* kBackupName = "澜川霁岚术_备份_";
constexpr const char* kSafetyName = "澜川霁岚术_还原前_";

enum class TBackupKind { Manual, Auto, Safety };

const char* KindName(TBackupKind k) {
    switch (k) {
        case TBackupKind::Manual: return "manual";
        case TBackupKind::Auto: return "auto";
        case TBackupKind::Safety: return "safety";
    }
    return "";
}

// What backup.info says of a backup.
struct TBackupInfo {
    std::string kind;
    long long seq = 0;
    long long time = 0;     // seconds since 1970 when it was made
    std::string signature;  // the store when it was made (StoreSignature)
};

std::string InfoText(const TBackupInfo& i) {
    std::ostringstream out;
    out << "kind=" << i.kind << "\nseq=" << i.seq << "\ntime=" << i.time << "\nsignature=" << i.signature
        << "\n";
    return out.str();
}

bool ReadInfo(const std::string& folder, TBackupInfo& info) {
    std::string text;
    if (!IsPlainFile(folder + kInfoFile) || !ReadWholeFile(folder + kInfoFile, text)) return false;
    std::istringstream in(text);
    std::string line;
    bool seq = false;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        try {
            if (key == "kind") info.kind = value;
            if (key == "seq") seq = (info.seq = std::stoll(value)) > 0;
            if (key == "time") info.time = std::stoll(value);
            if (key == "signature") info.signature = value;
        } catch (...) {
            return false;
        }
    }
    return seq && !info.kind.empty();
}

struct TBackup {
    std::string path;  // with "/"
    std::string name;
    TBackupInfo info;
    bool complete = false;
};

// The folders of `parent` this program wrote (backup.info), links never
// included, highest sequence number first.
std::vector<TBackup> OurBackups(const std::string& parent) {
    std::vector<TBackup> found;
    ForEachFolderIn(parent, [&](const std::string& name) {
        TBackup b;
        b.name = name;
        b.path = WithSlash(parent) + name + "/";
        if (!ReadInfo(b.path, b.info)) return;
        b.complete = IsCompleteBackup(b.path);
        found.push_back(b);
    });
    std::sort(found.begin(), found.end(),
              [](const TBackup& a, const TBackup& b) { return a.info.seq > b.info.seq; });
    return found;
}

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What a backup records of the store, to tell at the next close whether
// anything changed: SQLite's change counter (bytes 24–27 of the file, one
// more after every write transaction), the size and the time of the last
// change of the database file.
std::string StoreSignature(const MRecordBase& store) {
    const std::string path = store.DatabasePath();
    unsigned char header[100] = {};
    size_t got = 0;
    if (std::FILE* f = os::OpenFile(path, "rb")) {
        got = std::fread(header, 1, sizeof header, f);
        std::fclose(f);
    }
    long long written = 0;
    os::EntryModified(path, written);
    std::ostringstream out;
    out << (got >= 28 ? (header[24] << 24 | header[25] << 16 | header[26] << 8 | header[27]) : 0) << ':'
        << FileSize(path) << ':' << written;
    return out.str();
}

std::tm LocalTm(std::time_t t) {
    std::tm out{};
    if (!os::LocalTime(t, out)) out = std::tm{};
    return out;
}

// A free name for a new backup folder in `parent` (without "/"): the
// stamped name, or with the sequence number after it when a folder of that
// second (or a clock set back) has it already.
std::string FreeFolderName(const std::string& parent, const char* prefix, std::time_t now, long long seq,
                           TScript script) {
    std::string target = WithSlash(parent) + Localized(prefix, script) + NameStamp(LocalTm(now), script);
    if (PathExists(target) || PathExists(target + kPartSuffix)) target += "_" + std::to_string(seq);
    return target;
}

// Writes a backup of the store into the new folder `folder` (ending "/"):
// the database through SQLite, the comment files (hard-linked when
// `link`), the marker, then save.txt. Progress counts the files against
// `expected` (the cases). Done, or Failed with the reason.
TCommandResult WriteBackup(MRecordBase& store, const std::string& folder, const TBackupInfo& info, bool link,
                           int expected, const TCommandOptions& options) {
    using command::Failed;
    using command::FailedFrom;
    if (!MakeFolder(folder)) return Failed(TCommandError::Files, StoreText(TStoreText::AutoBackupFolder));
    // The marker first: a killed run's folder is then known as ours.
    TBackupInfo marked = info;
    marked.signature = StoreSignature(store);
    if (!WriteFileSafely(folder + kInfoFile, InfoText(marked)))
        return Failed(TCommandError::Files, StoreText(TStoreText::AutoBackupFolder));
    if (const TStoreResult step = store.CopyDatabaseTo(folder + kDatabaseFile); !step.Done())
        return FailedFrom(step, TCommandError::Files);
    const std::string target = folder + kCommentFolder + "/";
    if (!MakeFolder(target)) return Failed(TCommandError::Files, StoreText(TStoreText::BackupCommentFolder));
    // Regular files only: a link in the comment folder may point anywhere.
    // Taken as the folder lists them, never holding the list: a million
    // names would cost hundreds of megabytes.
    const std::string source = CommentFolder(store);
    int done = 0, failed = 0, shown = -1;
    const long long span = std::max(1, expected);
    const bool listed = ForEachFileEndingIn(source, ".rtf", [&](std::string_view name) {
        const std::string from = source + std::string(name), to = target + std::string(name);
        if (!(link ? LinkOrCopyFile(from, to) : CopyFileChecked(from, to))) ++failed;
        const int percent = static_cast<int>(std::min(99LL, ++done * 100LL / span));
        if (percent % 10 == 0 && percent != shown) {
            shown = percent;
            command::Progress(options, TStoreText::BackupProgress, percent);
        }
        return true;
    });
    // A comment that did not reach the backup makes it incomplete: say so
    // instead of passing it over.
    if (failed > 0 || !listed)
        return Failed(TCommandError::Files,
                      FillText(TStoreText::BackupCommentsMissed, {std::to_string(std::max(failed, 1))}));
    // save.txt marks the backup complete, so everything else is on the disk
    // before it (the database and the marker were flushed as written).
    SyncFolderFiles(target, done);
    SyncPath(folder);
    if (!WriteFileSafely(target + kBackupMarker, "save\n"))
        return Failed(TCommandError::Files, StoreText(TStoreText::BackupCommentFolder));
    command::Progress(options, TStoreText::BackupProgress, 100);
    return command::Done(done, "");
}

// The sequence number after the highest of `ours` (ranked highest first).
// Near the end of the range (a backup.info written by hand) the folders
// are numbered 1, 2 … again in their order, so that the next number is
// still higher than every other and nothing overflows.
long long NextSequence(std::vector<TBackup>& ours) {
    if (ours.empty()) return 1;
    constexpr long long kRenumberFrom = 1LL << 62;
    if (ours.front().info.seq < kRenumberFrom) return ours.front().info.seq + 1;
    const long long n = static_cast<long long>(ours.size());
    for (long long i = 0; i < n; ++i) {
        TBackup& b = ours[static_cast<size_t>(i)];
        b.info.seq = n - i;
        // A folder that keeps its old number ranks first; it cannot be
        // passed, so the new one takes the last number there is.
        if (!WriteFileSafely(b.path + kInfoFile, InfoText(b.info))) return LLONG_MAX;
    }
    return n + 1;
}

long long NextSequence(const std::string& parent) {
    std::vector<TBackup> ours = OurBackups(parent);
    return NextSequence(ours);
}

// Writes a backup into a ".part~" folder and gives it its name when whole;
// a failure removes the part folder (it is ours: just made).
TCommandResult WriteBackupFolder(MRecordBase& store, const std::string& target, const TBackupInfo& info,
                                 bool link, int expected, const TCommandOptions& options) {
    const std::string part = target + kPartSuffix;
    RemoveFolderTree(part);
    TCommandResult out = WriteBackup(store, part + "/", info, link, expected, options);
    if (out.Done() && !RenameOver(part, target))
        out = command::Failed(TCommandError::Files, StoreText(TStoreText::AutoBackupFolder));
    if (!out.Done()) {
        RemoveFolderTree(part);
        return out;
    }
    SyncPath(FolderOf(target));
    out.path = target + "/";
    return out;
}

// Keeps the newest `keep` complete automatic backups, the newest of each of
// the last kAutoBackupWeeks weeks, and `written`; removes the other
// automatic backups and what killed runs left. Only folders with our marker
// are ever removed.
void Rotate(const std::string& parent, int keep, std::time_t now, const std::string& written) {
    const std::vector<TBackup> ours = OurBackups(parent);
    std::vector<const TBackup*> complete;
    for (const TBackup& b : ours) {
        if (b.info.kind == KindName(TBackupKind::Auto) && b.complete && !EndsWith(b.name, kPartSuffix))
            complete.push_back(&b);
    }
    std::vector<const TBackup*> kept;
    for (size_t i = 0; i < complete.size() && i < static_cast<size_t>(keep); ++i) kept.push_back(complete[i]);
    // Weeks counted from the clock's start, not back from now: a week's
    // newest backup stays its newest once the week is over.
    const long long thisWeek = static_cast<long long>(now) / kWeekSeconds;
    std::map<long long, const TBackup*> weekly;  // week -> its newest backup
    for (const TBackup* b : complete) {
        const long long week = b->info.time / kWeekSeconds;
        if (week > thisWeek || week <= thisWeek - kAutoBackupWeeks) continue;
        weekly.try_emplace(week, b);  // highest sequence comes first
    }
    for (const auto& [week, b] : weekly) kept.push_back(b);
    for (const TBackup& b : ours) {
        if (b.path == written || std::find(kept.begin(), kept.end(), &b) != kept.end()) continue;
        const bool autoKind = b.info.kind == KindName(TBackupKind::Auto);
        const bool leftover = EndsWith(b.name, kPartSuffix) || !b.complete;
        // A "还原前" copy stays until the user removes it; a killed one's
        // remains go.
        if (autoKind || (leftover && b.info.kind == KindName(TBackupKind::Safety))) RemoveFolderTree(b.path);
    }
}

}  // namespace

std::string NameStamp(const std::tm& t, TScript script) {
    char buf[128];
    std::snprintf(buf, sizeof buf, Localized("%d年%d月%d日%d时%d分%d秒", script), t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string BackupFolderName(const std::string& parent, const std::tm& t, TScript script) {
    return WithSlash(parent) + Localized(kBackupName, script) + NameStamp(t, script) + "/";
}

std::string AutoBackupFolderOf(const std::string& appFolder) { return WithSlash(appFolder) + "backups/"; }

bool IsCompleteBackup(const std::string& folder) {
    return PathExists(WithSlash(folder) + kCommentFolder + "/" + kBackupMarker);
}

std::string NewestAutoBackup(const std::string& appFolder) {
    const std::string parent = AutoBackupFolderOf(appFolder);
    if (!LiesInside(appFolder, parent)) return {};
    for (const TBackup& b : OurBackups(parent)) {
        if (b.info.kind == KindName(TBackupKind::Auto) && b.complete && !EndsWith(b.name, kPartSuffix))
            return b.path;
    }
    // Backups an earlier edition wrote carry no marker: the newest by the
    // time in its name, when no marked one is there.
    std::string newest;
    std::tm best{};
    bool any = false;
    const std::string format = std::string(kBackupName) + "%d年%d月%d日%d时%d分%d秒%n";
    ForEachFolderIn(parent, [&](const std::string& name) {
        std::tm t{};
        int n = -1;
        if (std::sscanf(name.c_str(), format.c_str(), &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                        &t.tm_min, &t.tm_sec, &n) != 6 ||
            n != static_cast<int>(name.size()))
            return;
        const std::string path = WithSlash(parent) + name + "/";
        if (!IsCompleteBackup(path)) return;
        const auto key = std::tie(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        if (!any ||
            key > std::tie(best.tm_year, best.tm_mon, best.tm_mday, best.tm_hour, best.tm_min, best.tm_sec)) {
            best = t;
            newest = path;
            any = true;
        }
    });
    return newest;
}

TCommandResult SaveSafetyCopy(MRecordBase& store, std::time_t now, TScript script) {
    const std::string db = store.DatabasePath();
    if (!PathExists(db)) return command::Done(0, "");
    const std::string parent = AutoBackupFolderOf(store.AppFolder());
    auto fail = [](const std::string& why) {
        return command::Failed(TCommandError::Files, FillText(TStoreText::SafetyCopyFailed, {why}));
    };
    if (!MakeFolder(parent) || !LiesInside(store.AppFolder(), parent))
        return fail(FillText(TStoreText::BackupFolderOutside, {os::DisplayPath(parent)}));
    TBackupInfo info;
    info.kind = KindName(TBackupKind::Safety);
    info.seq = NextSequence(parent);
    info.time = static_cast<long long>(now);
    const std::string target = FreeFolderName(parent, kSafetyName, now, info.seq, script);
    TCommandResult out = WriteBackupFolder(store, target, info, true, store.GetLastId(), {});
    if (!out.Done() && !store.IsDamaged()) return fail(out.text);
    if (!out.Done()) {
        // A damaged database cannot be read through SQLite: its bytes are
        // kept as they are, with its journal files, for whatever can be
        // saved from them later.
        const std::string part = target + kPartSuffix + "/";
        RemoveFolderTree(part);
        bool ok = MakeFolder(part + kCommentFolder) && WriteFileSafely(part + kInfoFile, InfoText(info));
        store.CloseFile();
        for (const char* suffix : {"", "-journal", "-wal"}) {
            if (ok && PathExists(db + suffix))
                ok = CopyFileChecked(db + suffix, part + kDatabaseFile + suffix);
        }
        const std::string from = CommentFolder(store), to = part + kCommentFolder + "/";
        ok = ok && ForEachFileEndingIn(from, ".rtf", [&](std::string_view f) {
                 return LinkOrCopyFile(from + std::string(f), to + std::string(f));
             });
        ok = ok && WriteFileSafely(part + kCommentFolder + "/" + kBackupMarker, "save\n") &&
             RenameOver(target + kPartSuffix, target);
        if (!ok) {
            RemoveFolderTree(part);
            return fail(StoreText(TStoreText::BackupCopyDatabase));
        }
        out = command::Done(0, "");
        out.path = target + "/";
    }
    out.text = FillText(TStoreText::SafetyCopyAt, {os::DisplayPath(out.path)});
    return out;
}

namespace command {

TCommandResult BackupToFolder(TCaseStore& handle, const std::string& parent, std::time_t now,
                              const TCommandOptions& options) {
    const std::string target = BackupFolderName(parent, LocalTm(now), options.script);
    if (PathExists(target)) return Refused(TCommandError::TargetExists, StoreText(TStoreText::BackupExists));
    return BackupIntoFolder(handle, target, now, options);
}

TCommandResult BackupIntoFolder(TCaseStore& handle, const std::string& folder, std::time_t now,
                                const TCommandOptions& options) {
    MRecordBase& store = Records(handle);
    const CCommandScope scope(store, options, {TFolderLockMode::Read, true, true});
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    std::string target = WithSlash(folder);
    target.pop_back();
    // An empty folder made for the backup takes the backup's place.
    if (IsPlainFolder(target)) RemoveFile(target);
    if (PathExists(target)) return Refused(TCommandError::TargetExists, StoreText(TStoreText::BackupExists));
    // A damaged database would replace a good backup with a bad one.
    if (const TStoreResult step = store.CheckIntegrity(); !step.Done())
        return FailedFrom(step, TCommandError::Database);
    // A backup without a comment file could not be restored.
    bool anyComment = false;
    ForEachFileEndingIn(CommentFolder(store), ".rtf", [&](std::string_view) { return !(anyComment = true); });
    if (!anyComment) return Refused(TCommandError::NothingToDo, StoreText(TStoreText::BackupNoComments));
    TBackupInfo info;
    info.kind = KindName(TBackupKind::Manual);
    info.seq = 1;
    info.time = static_cast<long long>(now);
    const int cases = store.CountCases().value;
    // Copies, not links: a backup the user chose may be edited or moved.
    out = WriteBackupFolder(store, target, info, false, cases, options);
    if (!out.Done()) return out;
    out.count = cases;
    out.text = FillText(TStoreText::BackedUp, {os::DisplayPath(out.path)});
    return out;
}

TCommandResult AutoBackup(TCaseStore& handle, int keep, std::time_t now, const TCommandOptions& options,
                          bool force) {
    MRecordBase& store = Records(handle);
    if (keep <= 0) return Refused(TCommandError::Off, StoreText(TStoreText::AutoBackupOff));
    const CCommandScope scope(store, options, {TFolderLockMode::Read, true, true});
    if (!scope.Result().Done()) return scope.Result();
    TCommandResult out;
    const std::string parent = AutoBackupFolderOf(store.AppFolder());
    if (!MakeFolder(parent)) return Failed(TCommandError::Files, StoreText(TStoreText::AutoBackupFolder));
    // backups/ a link to elsewhere: rotation would remove folders there.
    if (!LiesInside(store.AppFolder(), parent))
        return Refused(TCommandError::OutsideFolder,
                       FillText(TStoreText::BackupFolderOutside, {os::DisplayPath(parent)}));
    // Two programs closing at once: the second has nothing to add.
    const CExclusiveFolderLock runLock(parent);
    if (!runLock.Held()) return Refused(TCommandError::NotDue, StoreText(TStoreText::AutoBackupNotDue));
    const TStoreValue<int> counted = store.CountCases();
    if (!counted.Done()) return FailedFrom(counted.result, TCommandError::Database);
    const int cases = counted.value;
    std::vector<TBackup> ours = OurBackups(parent);
    const TBackup* newest = nullptr;
    for (const TBackup& b : ours) {
        if (b.info.kind == KindName(TBackupKind::Auto) && b.complete && !EndsWith(b.name, kPartSuffix)) {
            newest = &b;
            break;
        }
    }
    if (!force && (cases == 0 || (newest && newest->info.signature == StoreSignature(store))))
        return Refused(TCommandError::NotDue, StoreText(TStoreText::AutoBackupNotDue));
    if (const TStoreResult step = store.CheckIntegrity(); !step.Done())
        return FailedFrom(step, TCommandError::Database);
    TBackupInfo info;
    info.kind = KindName(TBackupKind::Auto);
    info.seq = NextSequence(ours);
    info.time = static_cast<long long>(now);
    const std::string target = FreeFolderName(parent, kBackupName, now, info.seq, options.script);
    out = WriteBackupFolder(store, target, info, true, cases, options);
    if (!out.Done()) return out;
    Rotate(parent, keep, now, out.path);
    out.count = cases;
    out.text = FillText(TStoreText::BackedUp, {os::DisplayPath(out.path)});
    return out;
}

}  // namespace command
}  // namespace qd
