// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/folder_lock.h"

#include <filesystem>

#include "store/store_files.h"

namespace qd {

// The folders themselves are locked where the system can (see
// os::CFolderLock); Windows locks a file of dat/ for each instead, since
// folders cannot be locked there.
namespace {
constexpr const char* kFolderLockFile = "dat/folder.lock";
constexpr const char* kWriterLockFile = "dat/writer.lock";
constexpr const char* kBackupLockFile = "folder.lock";
}  // namespace

CCaseFolderLock::CCaseFolderLock(std::string appFolder)
    : appFolder_(WithSlash(appFolder)),
      folder_(appFolder_, appFolder_ + kFolderLockFile),
      writer_(appFolder_ + "dat", appFolder_ + kWriterLockFile) {}

CCaseFolderLock::~CCaseFolderLock() { Unlock(); }

bool CCaseFolderLock::Take(os::CFolderLock& lock, const std::string& path, os::TLockMode mode) {
    std::string why;
    switch (lock.TryLock(mode, &why)) {
        case os::TLockResult::Taken: return true;
        case os::TLockResult::Busy: error_ = kFolderInUseText; return false;
        case os::TLockResult::Failed: break;
    }
    error_ = "无法锁定案例文件夹：" + path + "（" + why + "）";
    return false;
}

bool CCaseFolderLock::TryLock(TFolderLockMode mode) {
    if (mode == mode_) return true;
    if (mode == TFolderLockMode::None) {
        folder_.Unlock();
        writer_.Unlock();
        mode_ = mode;
        return true;
    }
    const bool needWriter = mode >= TFolderLockMode::Write;
    const bool hadWriter = mode_ >= TFolderLockMode::Write;
    if (needWriter && !hadWriter) {
        const std::string dat = appFolder_ + "dat";
        std::error_code ec;
        std::filesystem::create_directory(U8Path(dat), ec);  // a new folder has none yet
        if (!Take(writer_, dat, os::TLockMode::Exclusive)) return false;
    }
    // A refused change of the folder lock's mode takes the old mode back.
    // Nobody can have taken the folder exclusively meanwhile (that needs the
    // writer lock, which is held whenever the mode grows to Exclusive), so
    // that cannot wait long.
    const os::TLockMode folderMode =
        mode == TFolderLockMode::Exclusive ? os::TLockMode::Exclusive : os::TLockMode::Shared;
    if (!Take(folder_, appFolder_, folderMode)) {
        if (needWriter && !hadWriter) writer_.Unlock();
        return false;
    }
    if (!needWriter && hadWriter) writer_.Unlock();
    mode_ = mode;
    return true;
}

CExclusiveFolderLock::CExclusiveFolderLock(const std::string& folder)
    : lock_(folder, WithSlash(folder) + kBackupLockFile) {
    lock_.TryLock(os::TLockMode::Exclusive);
}

}  // namespace qd
