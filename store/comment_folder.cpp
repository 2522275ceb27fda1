// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/comment_folder.h"

#include "base/os.h"
#include "base/rtf.h"
#include "base/safe_file.h"
#include "store/case_format.h"
#include "store/store_tables.h"
#include "store/store_texts.h"

namespace qd {

namespace {

constexpr size_t kMaxNameBytes = 200;

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Characters no Windows file name may hold, besides the control characters.
bool IsForbidden(unsigned char c) {
    switch (c) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|': return true;
        default: return IsControl(c);
    }
}

// The names Windows keeps for its devices: "CON" or "con.rtf" opens the
// console, not a file. Judged by the part before the first dot, trailing
// blanks dropped, as Windows does.
bool IsDeviceName(std::string_view name) {
    constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    constexpr std::string_view kNumbered[] = {"COM", "LPT"};
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (std::string_view d : kDevices) {
        if (EqualNoCase(name, d)) return true;
    }
    for (std::string_view d : kNumbered) {
        if (name.size() == 4 && EqualNoCase(name.substr(0, 3), d) && name[3] >= '1' && name[3] <= '9')
            return true;
    }
    return false;
}

// A name of an entry of the comment folder: a comment file, or one of the
// store's temporary files beside it. Names are judged alike on every
// system, so that a folder copied to Windows keeps working there: Windows
// drops trailing dots and blanks, which would make "a.rtf." the file
// "a.rtf".
bool IsSafeEntryName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes + 16) return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (unsigned char c : name) {
        if (IsForbidden(c)) return false;
    }
    if (name.back() == '.' || name.back() == ' ') return false;
    return !IsDeviceName(name);
}

}  // namespace

bool IsSafeCommentName(std::string_view base) {
    // Judged with its extension: "a." would make "a..rtf".
    return !base.empty() && base.size() <= kMaxNameBytes && IsSafeEntryName(std::string(base) + ".rtf");
}

std::string CommentFolderOf(const std::string& appFolder) {
    return WithSlash(appFolder.empty() ? std::string(".") : appFolder) + kCommentFolder + "/";
}

bool IsInsideCommentFolder(const std::string& appFolder, const std::string& path) {
    return CCommentFolder(appFolder).Contains(path);
}

std::string CommentNameStem(std::string_view caseName) {
    std::string out;
    for (unsigned char c : caseName) {
        if (IsForbidden(c) || (c == '.' && !out.empty() && out.back() == '.')) continue;
        out += static_cast<char>(c);
    }
    // The date follows the stem: only a stem with a dot can make a device
    // name ("CON.x" + date), and a mark after the name unmakes it.
    if (out.find('.') != std::string::npos && IsDeviceName(out)) out.insert(out.find('.'), "_");
    return out;
}

CCommentFolder::CCommentFolder(const std::string& appFolder)
    : appFolder_(WithSlash(appFolder.empty() ? std::string(".") : appFolder)),
      folder_(CommentFolderOf(appFolder)) {}

bool CCommentFolder::Usable() const {
    if (usable_ < 0) usable_ = LiesInside(appFolder_, folder_) ? 1 : 0;
    return usable_ == 1;
}

bool CCommentFolder::Contains(const std::string& path) const {
    return path.size() > folder_.size() && path.compare(0, folder_.size(), folder_) == 0 &&
           IsSafeEntryName(std::string_view(path).substr(folder_.size())) && Usable();
}

std::string CCommentFolder::FileOf(std::string_view base) const {
    if (!IsSafeCommentName(base)) return {};
    return folder_ + std::string(base) + ".rtf";
}

TStoreResult CCommentFolder::Outside(const std::string& path) const {
    if (!Usable())
        return TStoreResult::Refused(TCommandError::OutsideFolder,
                                     FillText(TStoreText::CommentFolderOutside, {os::DisplayPath(folder_)}));
    return TStoreResult::Refused(TCommandError::OutsideFolder,
                                 FillText(TStoreText::CommentPathOutside, {os::DisplayPath(path)}));
}

TStoreResult CCommentFolder::Unwritten() const {
    return TStoreResult::Failed(TCommandError::CommentFile, StoreText(TStoreText::CommentWrite));
}

TStoreResult CCommentFolder::Write(const std::string& path, const std::string& data, TFile kind) const {
    if (!Contains(path)) return Outside(path);
    if (kind == TFile::Durable)
        return MakeFolder(folder_) && WriteFileSafely(path, data, TLinkAtTarget::Replace) ? TStoreResult{}
                                                                                          : Unwritten();
    // Staged files come by the thousand: the folder is made once, and the
    // name is cleared only when the file cannot be created.
    if (!made_ && !(made_ = MakeFolder(folder_))) return Unwritten();
    if (os::WriteNewFile(path, data, nullptr, os::TFlush::Later)) return {};
    // A leftover file or link goes; a folder in the way fails the write.
    return !IsPlainFolder(path) && RemoveFile(path) &&
                   os::WriteNewFile(path, data, nullptr, os::TFlush::Later)
               ? TStoreResult{}
               : Unwritten();
}

TStoreResult CCommentFolder::WriteComment(const std::string& path, const std::string& plainText,
                                          TFile kind) const {
    return Write(path, PlainTextToRtf(plainText), kind);
}

TStoreResult CCommentFolder::CopyIn(const std::string& from, const std::string& to, TFile kind) const {
    // Regular files only, never through a link and never waiting on a FIFO.
    std::string data;
    const long long size = FileSize(from);
    if (size < 0 || !os::ReadRegularFile(from, data, kMaxCommentBytes) ||
        data.size() != static_cast<unsigned long long>(size))
        return Unwritten();
    return Write(to, data, kind);
}

TStoreResult CCommentFolder::LinkIn(const std::string& from, const std::string& to) const {
    // One file then has two names, one of them perhaps outside this folder
    // (a backup's). That is safe only because every writer of a comment
    // file makes a new file and renames it over the old name: Write
    // (WriteFileSafely, or WriteNewFile after removing the entry), CopyIn
    // and Rename. None opens an existing comment file for writing, so a
    // change here never reaches the other name, nor the other way round.
    if (!Contains(to)) return Outside(to);
    if (!made_ && !(made_ = MakeFolder(folder_))) return Unwritten();
    bool linked = os::HardLink(from, to);
    // A leftover file or link goes; a folder in the way fails.
    if (!linked && EntryExists(to) && !IsPlainFolder(to) && RemoveFile(to)) linked = os::HardLink(from, to);
    if (!linked) return CopyIn(from, to, TFile::Staged);
    // The link takes whatever entry `from` is at this moment, a symbolic
    // link or FIFO too: only a regular file may stay.
    if (IsPlainFile(to)) return {};
    RemoveFile(to);
    return Unwritten();
}

TStoreResult CCommentFolder::Rename(const std::string& from, const std::string& to) const {
    if (!Contains(from)) return Outside(from);
    if (!Contains(to)) return Outside(to);
    if (RenameOver(from, to)) return {};
    return TStoreResult::Failed(TCommandError::Files, StoreText(TStoreText::CommentRename));
}

TStoreResult CCommentFolder::Remove(const std::string& path) const {
    if (!Contains(path)) return Outside(path);
    if (RemoveFile(path)) return {};
    return TStoreResult::Failed(TCommandError::Files, StoreText(TStoreText::CommentRemove));
}

bool CCommentFolder::HasContent(const std::string& path) const { return FileSize(path) > 0; }

std::vector<std::string> CCommentFolder::List(std::string_view suffix) const {
    return ListFilesEndingIn(folder_, suffix);
}

}  // namespace qd
