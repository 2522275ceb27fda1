// SPDX-License-Identifier: GPL-3.0-or-later
// qdl db: the case store of an application folder. Each subcommand runs one
// store command and prints its result: the text on stdout, exit 0 when the
// command is done, 1 when it refused or failed.
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>

#include "base/encoding.h"
#include "base/os.h"
#include "base/safe_file.h"
#include "cli/command.h"
#include "cli/db_merge.h"
#include "cli/db_outcome.h"
#include "engine/direct.h"
#include "store/case_rows.h"
#include "store/case_text.h"
#include "store/commands.h"
#include "store/folder_lock.h"
#include "store/store_tables.h"

namespace qd::cli {

namespace {

constexpr const char* kUsage =
    "usage: qdl db --home DIR info|list|check|export OUT [--category NAME]...|import FILE|compact|"
    "backup PARENT|backup --auto [--keep N]|restore FOLDER [--incomplete]|search KEYWORD...|"
    "outcome ID 应验|部分|未应|待验|清除 [--date D] [--note TEXT]|stats [--by FIELD[,FIELD]] [--format text|csv|json]|"
    "merge OTHER_FOLDER|conflicts";

// Messages may name files: with the separators of this system.
int Refuse(const std::string& message) {
    std::cout << os::DisplayPath(message) << '\n';
    return kRefused;
}

// The one way a command's result is shown.
int Present(const TCommandResult& r) {
    if (!r.Done()) return Refuse(r.text);
    if (!r.text.empty()) std::cout << os::DisplayPath(r.text) << '\n';
    return kOk;
}

// Progress texts go to stderr, each once.
TCommandOptions PrintProgress() {
    TCommandOptions o;
    o.script = OutputScript();
    o.progress = [last = std::string()](int, const std::string& text) mutable {
        if (text == last) return;
        last = text;
        std::cerr << text << '\n';
    };
    return o;
}

int Info(TCaseStore& s) {
    TStoreInfo info;
    const TCommandResult r = command::ReadStoreInfo(s, info);
    if (!r.Done()) return Present(r);
    std::cout << "last id: " << info.lastId << '\n' << "cases: " << info.cases << '\n' << "categories:";
    for (const std::string& c : info.categories) std::cout << ' ' << c;
    std::cout << '\n';
    return kOk;
}

// The summary and the direct-cast fields, which the summary lacks.
constexpr TColumnSet kLineColumns = kSummaryColumns | ColumnBit(kColKeStyle) | ColumnBit(kColOtherKe);

// A case's line as the case tree shows it: a direct cast (日时 cast) has no
// date behind it and shows the day and hour it was cast from.
std::string CaseLine(const CCaseRow& row, TCaseSummary& c, TRecordData& r) {
    FillSummary(row, c);
    row.ToRecord(r);
    const TCastRequest& q = r.request;
    const TScript script = OutputScript();
    if (!q.direct) return CaseLineInScript(CaseNodeText(c), script);
    std::string line = c.name;
    for (size_t n = GbkLength(c.name); n < 8; ++n) line += ' ';
    line += " 日" + Fixed("时") + ' ' + DirectDayItemText(q.directDay, script) + ' ' +
            DirectHourItemText(DirectItemOfBranch(q.directHour), script) + ' ' + c.question;
    return line;
}

// Every row, also those another program wrote with ids outside 1..last id.
int List(TCaseStore& s) {
    TCaseSummary c;
    TRecordData r;
    const TCommandResult read = command::ReadCaseRows(s, EveryCase(), kLineColumns, [&](const CCaseRow& row) {
        const std::string line = CaseLine(row, c, r);
        std::cout << c.id << ' ' << line << '\n';
        return true;
    });
    return read.Done() ? kOk : Present(read);
}

int Export(TCaseStore& s, const Args& a) {
    if (a.empty()) return BadInput(kUsage);
    std::vector<std::string> cats;
    for (size_t i = 1; i < a.size(); ++i) {
        if (a[i] != "--category" || i + 1 >= a.size()) return BadInput(kUsage);
        cats.push_back(a[++i]);
    }
    // A folder gets the time-stamped name; anything else is the file itself.
    std::string out = a[0];
    if (IsFolder(out))
        out = ExportFileName(out, os::LocalNow());
    else if (PathExists(out))
        return BadInput("'" + out + "' exists already");
    return Present(command::ExportDatabase(s, out, cats, cats.empty(), PrintProgress()));
}

int Import(TCaseStore& s, const Args& a) {
    if (a.size() != 1) return BadInput(kUsage);
    return Present(command::ImportDatabase(s, a[0], PrintProgress()));
}

// backup --auto [--keep N]: the automatic backup, for a job at log-out or
// a timer: a new backup only when the cases changed since the last one.
int AutoBackup(TCaseStore& s, const Args& a) {
    int keep = kDefaultBackupKeep;
    if (a.size() == 3 && a[1] == "--keep") {
        const auto n = ParseInt(a[2], 0, kBackupKeepMax);
        if (!n) return BadInput(kUsage);
        keep = static_cast<int>(*n);
    } else if (a.size() != 1) {
        return BadInput(kUsage);
    }
    const TCommandResult r = command::AutoBackup(s, keep, std::time(nullptr), PrintProgress());
    // Nothing to do is no failure for a job.
    if (r.error == TCommandError::NotDue || r.error == TCommandError::Off) {
        std::cout << os::DisplayPath(r.text) << '\n';
        return kOk;
    }
    return Present(r);
}

int Backup(TCaseStore& s, const Args& a) {
    if (!a.empty() && a[0] == "--auto") return AutoBackup(s, a);
    if (a.size() != 1) return BadInput(kUsage);
    if (!IsFolder(a[0])) return BadInput("no folder '" + a[0] + "'");
    return Present(command::BackupToFolder(s, a[0], std::time(nullptr), PrintProgress()));
}

int Restore(TCaseStore& s, const Args& a) {
    // An incomplete backup (no save.txt) only when asked for.
    const bool incomplete = a.size() == 2 && a[1] == "--incomplete";
    if (a.size() != 1 && !incomplete) return BadInput(kUsage);
    return Present(command::RestoreFromBackup(s, a[0], incomplete, std::time(nullptr), PrintProgress()));
}

int Search(TCaseStore& s, const Args& args) {
    std::vector<std::string> keywords;
    for (const std::string& arg : args) {
        for (std::string& k : SplitKeywords(arg)) keywords.push_back(std::move(k));
    }
    // Each hit is written from the row the search stands on, with no second
    // reading by id; printed once the search is complete, so that a search
    // that fails prints no hit. Past a few megabytes the lines wait in a
    // temporary file, not in memory (kept in memory where none can be made).
    constexpr size_t kHeld = 4 << 20;
    TCaseSummary c;
    TRecordData record;
    std::string hits;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> spill(nullptr, &std::fclose);
    bool spilled = true;
    const TCommandResult r =
        command::FindCasesByKeywords(s, keywords, kLineColumns, [&](const CCaseRow& row) {
            const std::string line = CaseLine(row, c, record);
            hits += std::to_string(c.id);
            hits += ' ';
            hits += line;
            hits += '\n';
            if (hits.size() >= kHeld) {
                if (!spill) spill.reset(std::tmpfile());
                if (spill) {
                    spilled = std::fwrite(hits.data(), 1, hits.size(), spill.get()) == hits.size() && spilled;
                    hits.clear();
                }
            }
            return true;
        });
    // No hit is a refusal for a script, as before.
    if (!r.Done() || r.count == 0) return Refuse(r.text);
    if (!spilled) return Refuse("the hits could not be kept for printing");
    if (spill) {
        std::rewind(spill.get());
        char block[1 << 16];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, spill.get())) > 0) std::cout.write(block, n);
    }
    std::cout << hits;
    return kOk;
}

// How much of the case folder each command needs (see store/folder_lock.h).
TFolderLockMode LockModeOf(const std::string& command) {
    if (command == "import" || command == "outcome" || command == "merge") return TFolderLockMode::Write;
    if (command == "compact" || command == "restore") return TFolderLockMode::Exclusive;
    return TFolderLockMode::Read;
}

// The commands that make a case database where there is none: what they
// bring is the first cases of the folder.
bool MakesDatabase(const std::string& command) {
    return command == "import" || command == "restore" || command == "merge";
}

}  // namespace

int RunDb(const Args& given) {
    // "qdl db outcome --home DIR …" reads as "qdl db --home DIR outcome …".
    Args args = given;
    if (args.size() >= 3 && args[0] != "--home" && args[1] == "--home")
        std::swap(args[0], args[1]), std::swap(args[1], args[2]);
    // Help before anything is checked or locked: "qdl db --help" and
    // "qdl db --home DIR --help" alike.
    const auto help = [](const std::string& a) { return a == "--help" || a == "-h"; };
    if ((!args.empty() && help(args[0])) || (args.size() == 3 && args[0] == "--home" && help(args[2]))) {
        std::cout << kUsage << '\n';
        return kOk;
    }
    if (args.size() < 3 || args[0] != "--home") return BadInput(kUsage);
    const std::string home = WithSlash(args[1]);
    if (!IsFolder(home)) return BadInput("no folder '" + args[1] + "'");
    const std::string command = args[2];
    const Args rest(args.begin() + 3, args.end());
    const bool known = command == "info" || command == "list" || command == "check" || command == "export" ||
                       command == "import" || command == "compact" || command == "backup" ||
                       command == "restore" || command == "search" || command == "outcome" ||
                       command == "stats" || command == "merge" || command == "conflicts";
    if (!known) return BadInput("unknown db command '" + command + "'");
    const bool noArgs = command == "info" || command == "list" || command == "check" ||
                        command == "compact" || command == "conflicts";
    if (noArgs && !rest.empty()) return BadInput(kUsage);
    if (command == "search" && rest.empty()) return BadInput(kUsage);

    // Nothing is made in a folder without cases, not even dat/ or a lock.
    const bool legacy = PathExists(home + "dat/" + kProductWord + ".dat");
    if (!PathExists(CaseDatabaseOf(home)) && !legacy && !MakesDatabase(command))
        return Refuse(StoreText(TStoreText::NoDatabase));

    // The lock comes before anything is opened or created, so that a refused
    // command changes nothing.
    CCaseFolderLock lock(home);
    if (const TStoreResult taken = lock.TryLock(LockModeOf(command)); !taken.Done())
        return Refuse(taken.text);
    // Opened as at start-up, so a legacy case file is converted and a killed
    // import or restore finished first. That writes: a reading command does
    // it only when it can have the folder for writing, else it just reads.
    bool startup = lock.Mode() >= TFolderLockMode::Write;
    if (!startup && StartupWorkPending(home)) startup = lock.TryLock(TFolderLockMode::Write).Done();

    TCaseStore store;
    const TCommandResult opened =
        command::OpenCaseStore(store, home, startup ? TOpenPurpose::Startup : TOpenPurpose::Read, lock);
    // A damaged store is still read by check, list, search and export (its
    // readable rows) and restored over; the rest refuse as the commands say.
    if (!opened.Done() && opened.error != TCommandError::Damaged) return Refuse(opened.text);
    if (!opened.text.empty()) std::cerr << os::DisplayPath(opened.text) << '\n';

    if (command == "check") {
        const TCommandResult r = command::CheckCaseStore(store);
        if (r.Done()) std::cout << "ok\n";
        return Present(r);
    }
    if (command == "info") return Info(store);
    if (command == "list") return List(store);
    if (command == "export") return Export(store, rest);
    if (command == "import") return Import(store, rest);
    if (command == "compact") return Present(command::CompactDatabase(store, PrintProgress()));
    if (command == "backup") return Backup(store, rest);
    if (command == "search") return Search(store, rest);
    if (command == "outcome") return DbOutcome(store, rest);
    if (command == "stats") return DbStats(store, rest);
    if (command == "merge") return DbMerge(store, rest);
    if (command == "conflicts") return DbConflicts(store);
    return Restore(store, rest);
}

}  // namespace qd::cli
