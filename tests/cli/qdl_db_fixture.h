// SPDX-License-Identifier: GPL-3.0-or-later
// Application folders for the qdl db tests.
#pragma once

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "store/comment_names.h"
#include "store/record_base.h"
#include "store/store_records.h"
#include "tests/store_reads.h"

namespace qd::test::db {

namespace fs = std::filesystem;

// Removes a folder a test made, read-only files included: Windows deletes
// no read-only file, and a test leaves a read-only database behind.
inline void RemoveTree(const fs::path& p) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(p, ec))
        fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(p, ec);
}

// The folder of this test process, made anew under TempDir() with a name no
// other process holds: ctest -j and two test runs at once share TempDir(),
// and fixed names there let one run delete or lock another's folders.
// Removed when the process ends.
inline const fs::path& TestRoot() {
    struct TRoot {
        fs::path path;
        TRoot() {
            std::random_device rd;
            for (;;) {
                path = fs::path(testing::TempDir()) /
                       ("qdl_db_" + std::to_string(getpid()) + "_" + std::to_string(rd() % 1000000));
                std::error_code ec;
                if (fs::create_directory(path, ec)) break;  // false: the name is taken
                if (ec) {
                    ADD_FAILURE() << "no temporary folder: " << ec.message();
                    break;
                }
            }
        }
        ~TRoot() { RemoveTree(path); }
    };
    static const TRoot root;
    return root.path;
}

// An empty application folder with dat/ under this process's folder.
inline fs::path FreshHome(const char* name) {
    const fs::path home = TestRoot() / name;
    RemoveTree(home);
    fs::create_directories(home / "dat");
    return home;
}

inline int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// An application folder holding `n` cases 例0, 例1 … with comment files c0,
// c1 … holding 评语0, 评语1 …
inline fs::path HomeWithCases(const char* name, int n) {
    const fs::path home = FreshHome(name);
    qd::TCaseStore s;
    EXPECT_EQ(Records(s).OpenDatabase((home / "dat" / "Quadrelle.db").string(), home.string()).status,
              qd::TCommandStatus::Done);
    EXPECT_TRUE(Records(s).BeginBatch().Done());
    for (int i = 0; i < n; ++i) {
        qd::TRecordData r = qd::MakeRecordData();
        r.request.filled = 1;
        qd::WriteGbkField(r.request.name, "例" + std::to_string(i));
        r.request.year = 2006;
        r.request.month = 3;
        r.request.day = 7;
        r.commentFile = "c" + std::to_string(i);
        // Each folder's cases its own: an import passes over cases held.
        r.comment = "评语" + std::to_string(i) + " " + name;
        EXPECT_GT(Records(s).AddCaseInBatch(r).value, 0);
    }
    EXPECT_TRUE(Records(s).EndBatch().Done());
    EXPECT_TRUE(Records(s).RebuildCommentFiles().Done());
    return home;
}

inline std::string Db(const fs::path& home) { return "db --home " + home.string() + " "; }

// The cases of a folder's database, or -1.
inline int CaseCount(const fs::path& home) {
    qd::TCaseStore s;
    if (Records(s).OpenExisting((home / "dat" / "Quadrelle.db").string(), home.string(), false).status !=
        qd::TCommandStatus::Done)
        return -1;
    const qd::TStoreValue<int> n = Records(s).CountCases();
    return n.Done() ? n.value : -1;
}

}  // namespace qd::test::db
