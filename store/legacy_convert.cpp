// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/legacy_convert.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "base/encoding.h"
#include "base/os.h"
#include "base/rtf.h"
#include "base/safe_file.h"
#include "base/textclean.h"
#include "store/case_format.h"
#include "store/command_support.h"
#include "store/comment_names.h"
#include "store/legacy.h"
#include "store/record_base.h"
#include "store/store_tables.h"

namespace qd {

namespace {

void RemoveApostrophes(std::string& s) { s.erase(std::remove(s.begin(), s.end(), '\''), s.end()); }

// The plain text of an RTF comment file; false when it cannot be read. A
// FIFO or device under a comment's name is never opened: it could keep the
// reader waiting for ever.
bool ReadCommentText(const std::string& path, std::string& plainText) {
    std::string data;
    if (!os::ReadRegularFile(path, data, kMaxCommentBytes)) return false;
    plainText = RtfToPlainText(data);
    return true;
}

}  // namespace

bool CleanLegacyRecord(MRecordBase& store, TRecordData& r) {
    TCastRequest& q = r.request;
    std::string place = ReadGbkField(q.place);
    qd::CleanText(place, 150);
    WriteGbkField(q.place, place);

    qd::CleanText(r.category, 10);

    std::string name = ReadGbkField(q.name);
    if (!qd::CleanText(name, 10)) return false;
    WriteGbkField(q.name, name);
    // The old comment file carries the name that is going away. Its text
    // becomes the case's comment, and the file itself is copied to the new
    // name so that its formatting stays as well; the conversion removes the
    // old file once the case is safely stored.
    const std::string oldPath = CommentFilePath(store, r.commentFile);
    std::string text;
    const bool hadFile = IsPlainFile(oldPath);
    if (hadFile && ReadCommentText(oldPath, text)) {
        RemoveApostrophes(text);
        r.comment = text;
    } else {
        r.comment = kDefaultComment;
    }
    r.commentFile = MakeCommentFileName(store, r).value;
    const std::string newPath = CommentFilePath(store, r.commentFile);
    // The new file is written at once so that the name is taken: a later
    // record with the same cleaned name and minute must get another one.
    if (!hadFile || !store.Comments().CopyIn(oldPath, newPath).Done())
        store.Comments().WriteComment(newPath, r.comment);
    return true;
}

namespace command {

TCommandResult ConvertLegacyFile(MRecordBase& store) {
    MDataBase legacy;
    legacy.SetFile(store.AppFolder(), 0);
    if (!PathExists(legacy.FilePath())) return Done(0, "");

    // A file that cannot be read stays as it is for the next start.
    const TStoreValue<int> n = legacy.OpenForReading();
    if (!n.Done()) return FailedFrom(n.result, TCommandError::Files);

    std::vector<std::string> categories;
    store.BeginBatch();
    TStoreResult unread;
    int converted = 0;
    int refused = 0;
    struct TMovedComment {
        std::string from, to;
        bool added;
    };
    std::vector<TMovedComment> moved;
    // A file two records name belongs to the first; the others get a copy.
    std::unordered_set<std::string> owned;
    for (int i = 0; i < n.value; ++i) {
        const TStoreValue<TLegacyRecord> rec = legacy.ReadRecord(i);
        if (rec.result.status == TCommandStatus::Failed) {
            unread = rec.result;
            break;
        }
        if (!rec.Done()) continue;  // a deleted record
        TRecordData r = ReadLegacyRecord(rec.value);
        // A file name that would lead out of the comment folder is neither
        // read nor removed; the case gets a new name.
        if (!IsOwnCommentName(r.commentFile)) r.commentFile = MakeCommentFileName(store, r).value;

        const std::string oldFile = r.commentFile;
        bool renamed = CleanLegacyRecord(store, r);
        if (!renamed) {
            const std::string path = CommentFilePath(store, r.commentFile);
            std::string text;
            if (IsPlainFile(path) && ReadCommentText(path, text)) {
                RemoveApostrophes(text);
                r.comment = text;
            } else {
                r.comment = kDefaultComment;
            }
            if (!owned.insert(FoldName(r.commentFile)).second) {
                const std::string base = MakeCommentFileName(store, r).value;
                const std::string copy = CommentFilePath(store, base);
                if (!IsPlainFile(path) || !store.Comments().CopyIn(path, copy).Done())
                    store.Comments().WriteComment(copy, r.comment);
                r.commentFile = base;
            }
        }
        owned.insert(FoldName(r.commentFile));
        AppendUnique(categories, r.category);
        const bool added = store.AddCaseInBatch(r).Done();
        if (added)
            ++converted;
        else
            ++refused;
        if (renamed)
            moved.push_back({CommentFilePath(store, oldFile), CommentFilePath(store, r.commentFile), added});
    }
    legacy.Close();
    // A record that cannot be read would be lost with the file: nothing is
    // converted, and the next start tries again.
    bool committed = false;
    if (unread.Done())
        committed = store.EndBatch().Done();
    else
        store.AbortBatch();
    // A comment file leaves its old name only when its case is stored; the
    // copy under the new name goes when the case is not, so that a later run
    // finds the old file again.
    for (const TMovedComment& m : moved) {
        if (committed && m.added) {
            if (PathExists(m.to)) store.Comments().Remove(m.from);
        } else {
            store.Comments().Remove(m.to);
        }
    }

    if (!unread.Done()) return FailedFrom(unread, TCommandError::Files);

    for (const char* c : kDefaultCategories) AppendUnique(categories, c);
    store.SetCategories(categories);

    // Nothing reached the database: the file stays for the next start.
    if (!committed) return Done(0, "");
    TCommandResult out = Done(converted, "");
    if (converted > 0) {
        store.RebuildCommentFiles();
        out.text = FillText(TStoreText::LegacyConverted, {std::to_string(converted)});
    }
    // Records the database refused stay readable in a renamed copy instead of
    // vanishing with the file; a renamed file is not converted again.
    if (refused > 0)
        RenameOver(legacy.FilePath(), legacy.FilePath() + ".unconverted");
    else
        RemoveFile(legacy.FilePath());
    return out;
}

}  // namespace command
}  // namespace qd
