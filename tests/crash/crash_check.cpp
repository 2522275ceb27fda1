// SPDX-License-Identifier: GPL-3.0-or-later
// Helper of the crash-consistency test.
//   crash_check make HOME N NAME     an application folder with N cases named
//                                    NAME0, NAME1, … and their comment files
//   crash_check newer HOME N         every Nth case of HOME gets another comment,
//                                    changed later (2030) than any of make's
//   crash_check check HOME           the case folder after a kill: prints
//                                    "cases N sig S" and fails unless the
//                                    database passes SQLite's integrity check
//                                    and every case has a non-empty comment file
//   crash_check check-backup FOLDER  the same for a backup folder
//   crash_check check-db FILE        the same for a database alone (an export)
//   crash_check window OP HOME BASE LOG
//                                    HOME after the window (crash_window) was
//                                    killed during OP, against BASE, the folder
//                                    before, and LOG, the steps the window
//                                    finished: as `check`, and no case lost,
//                                    no finished step undone, no comment file
//                                    named by two cases
// The signature covers what each case holds, its outcome included, but not
// its id, so a compacted store has the signature it had before.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/safe_file.h"
#include "store/case_rows.h"
#include "store/case_text.h"
#include "store/comment_names.h"
#include "store/outcome.h"
#include "store/store_records.h"

namespace {

namespace fs = std::filesystem;

int Make(const std::string& home, int n, const std::string& name) {
    fs::create_directories(home + "/dat");
    qd::TCaseStore s;
    if (Records(s).OpenDatabase(home + "/dat/Quadrelle.db", home).status != qd::TCommandStatus::Done)
        return 1;
    if (!Records(s).BeginBatch().Done()) return 1;
    for (int i = 0; i < n; ++i) {
        qd::TRecordData r = qd::MakeRecordData();
        r.request.filled = 1;
        qd::WriteGbkField(r.request.name, name + std::to_string(i));
        r.request.year = static_cast<int16_t>(1950 + i % 200);
        r.request.month = static_cast<int16_t>(1 + i % 12);
        r.request.day = static_cast<int16_t>(1 + i % 28);
        qd::WriteGbkField(r.request.question, "问题" + std::to_string(i));
        r.category = i % 3 ? "求财" : "结婚";
        r.commentFile = name + "_" + std::to_string(i);
        r.comment = "评语" + name + std::to_string(i) + std::string(200, 'x');
        if (!Records(s).AddCaseInBatch(r).Done()) return 1;
        // Every third case with an outcome, which every command must carry.
        if (i % 3 == 0) {
            qd::TCaseOutcome o;
            o.caseId = r.id;
            o.outcome = static_cast<qd::TOutcome>(1 + i % 4);
            o.settledOn = "2020-01-02";
            o.note = name + std::to_string(i);
            o.changedAt = "2020-01-02T03:04:05Z";
            if (!qd::COutcomeTable::Write(Records(s), o).Done()) return 1;
        }
    }
    if (!Records(s).EndBatch().Done()) return 1;
    return Records(s).RebuildCommentFiles().Done() ? 0 : 1;
}

// Another version of every nth case, changed later: a merge takes it.
int Newer(const std::string& home, int n) {
    qd::TCaseStore s;
    if (Records(s).OpenDatabase(home + "/dat/Quadrelle.db", home).status != qd::TCommandStatus::Done)
        return 1;
    if (!Records(s).BeginBatch().Done()) return 1;
    for (int id = 1; id <= Records(s).GetLastId(); id += n) {
        qd::TStoreValue<qd::TRecordData> read = Records(s).ReadCaseInBatch(id);
        if (!read.Done()) return 1;
        qd::TRecordData& r = read.value;
        r.comment = "后改的" + r.comment;
        if (!Records(s).UpdateCaseInBatch(id, r).Done() ||
            !qd::COutcomeTable::Touch(Records(s), id, "2030-01-02T03:04:05Z").Done())
            return 1;
    }
    return Records(s).EndBatch().Done() ? 0 : 1;
}

bool IntegrityOk(const std::string& db) {
    sqlite3* h = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "pragma integrity_check;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            ok = t && std::string(reinterpret_cast<const char*>(t)) == "ok";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    if (!ok) std::printf("integrity check failed: %s\n", db.c_str());
    return ok;
}

int Check(const std::string& db, const std::string& home, bool comments) {
    if (!IntegrityOk(db)) return 1;
    qd::TCaseStore s;
    if (const qd::TStoreResult opened = Records(s).OpenExisting(db, home, false); !opened.Done()) {
        std::printf("not a usable case database: %s\n", opened.text.c_str());
        return 1;
    }
    std::vector<std::string> lines;
    int missing = 0;
    const qd::TStoreResult read = qd::ForEachCaseRecord(Records(s), qd::EveryCase(), [&](qd::TRecordData& r) {
        const qd::TCaseOutcome o = qd::COutcomeTable::Read(Records(s), r.id).value;
        lines.push_back(qd::CaseNodeText(r) + "|" + r.category + "|" + r.comment + "|" +
                        qd::OutcomeName(o.outcome) + "|" + o.settledOn + "|" + o.note);
        if (comments && qd::FileSize(qd::CommentFilePath(Records(s), r.commentFile)) <= 0) {
            if (++missing <= 3) std::printf("no comment file for %s\n", r.commentFile.c_str());
        }
        return true;
    });
    if (!read.Done()) {
        std::printf("read error: %s\n", read.text.c_str());
        return 1;
    }
    std::sort(lines.begin(), lines.end());
    unsigned long long hash = 1469598103934665603ULL;  // FNV-1a
    for (const std::string& l : lines) {
        for (unsigned char c : l + "\n") hash = (hash ^ c) * 1099511628211ULL;
    }
    std::printf("cases %zu sig %016llx\n", lines.size(), hash);
    return missing == 0 ? 0 : 1;
}

// The cases of a folder by id; false when they cannot be read.
bool ReadCases(const std::string& home, std::map<int, qd::TRecordData>& out) {
    qd::TCaseStore s;
    if (Records(s).OpenExisting(home + "/dat/Quadrelle.db", home, false).status != qd::TCommandStatus::Done)
        return false;
    return qd::ForEachCaseRecord(Records(s), qd::EveryCase(),
                                 [&](qd::TRecordData& r) {
                                     out[r.id] = r;
                                     return true;
                                 })
        .Done();
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int Window(const std::string& op, const std::string& home, const std::string& base, const std::string& log) {
    if (Check(home + "/dat/Quadrelle.db", home, true) != 0) return 1;
    std::map<int, qd::TRecordData> before, now;
    if (!ReadCases(base, before) || !ReadCases(home, now)) {
        std::printf("cases unreadable\n");
        return 1;
    }
    // The steps the window finished, and the one it was in when killed.
    std::set<std::string> done;
    int steps = 0;
    {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            if (line == "ready" || line == "done") continue;
            done.insert(line);
            ++steps;
        }
    }
    const auto finished = [&](const std::string& what) { return done.count(what) > 0; };
    int failures = 0;
    const auto fail = [&](const std::string& why) {
        if (++failures <= 5) std::printf("%s\n", why.c_str());
    };

    std::set<std::string> names;
    for (const auto& [id, r] : now) {
        if (!names.insert(Lower(r.commentFile)).second) fail("comment file shared: " + r.commentFile);
    }
    const int inFlight = steps + 1;  // the id or number of the step under way
    for (const auto& [id, old] : before) {
        const std::string ids = std::to_string(id);
        const auto it = now.find(id);
        if (it == now.end()) {
            if (op != "delete" || (!finished("deleted " + ids) && id != inFlight)) fail("case lost: " + ids);
            continue;
        }
        if (op == "delete" && finished("deleted " + ids)) fail("deleted case still there: " + ids);
        const qd::TRecordData& r = it->second;
        if (qd::CaseNodeText(r) != qd::CaseNodeText(old)) fail("case changed: " + ids);
        const bool moved = op == "move" && r.category != old.category;
        if (r.category != old.category &&
            !(moved && (finished("moved " + ids + " " + r.category) || id == inFlight)))
            fail("category changed: " + ids);
        if (op == "move" && !moved &&
            finished("moved " + ids + " " + std::string(r.category == "求财" ? "结婚" : "求财")))
            fail("finished move undone: " + ids);
        const std::string marker = "edit" + ids + " ";
        const bool edited = r.comment.find(marker) != std::string::npos;
        if (r.comment != old.comment && !(op == "update" && edited)) fail("comment changed: " + ids);
        if (op == "update" && finished("updated " + ids)) {
            std::string file;
            if (!edited || !qd::ReadWholeFile(home + "/Quadrelle_f/" + r.commentFile + ".rtf", file) ||
                file.find(marker) == std::string::npos)
                fail("finished update undone: " + ids);
        }
    }
    // New cases: only saves make them, each finished one is there, and at
    // most the one under way besides.
    int unfinished = 0;
    std::set<std::string> saved;
    for (const auto& [id, r] : now) {
        if (before.count(id)) continue;
        const std::string name = qd::ReadGbkField(r.request.name);
        if (op != "save") fail("a case appeared: " + name);
        if (!finished("saved " + name) && ++unfinished > 1) fail("more than one unfinished save: " + name);
        saved.insert(name);
    }
    for (const std::string& step : done) {
        if (step.rfind("saved ", 0) == 0 && !saved.count(step.substr(6))) fail("finished save lost: " + step);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 4 && a[0] == "make") return Make(a[1], std::stoi(a[2]), a[3]);
    if (a.size() == 3 && a[0] == "newer") return Newer(a[1], std::stoi(a[2]));
    if (a.size() == 2 && a[0] == "check") return Check(a[1] + "/dat/Quadrelle.db", a[1], true);
    if (a.size() == 2 && a[0] == "check-backup") return Check(a[1] + "/Quadrelle.db", a[1], true);
    if (a.size() == 2 && a[0] == "check-db") return Check(a[1], fs::path(a[1]).parent_path().string(), false);
    if (a.size() == 5 && a[0] == "window") return Window(a[1], a[2], a[3], a[4]);
    std::fprintf(stderr, "usage: crash_check make HOME N NAME | check HOME | check-db FILE\n");
    return 2;
}
