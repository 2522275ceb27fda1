// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/folderguard.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <ctime>

#include "app/coretexts.h"
#include "app/messages.h"
#include "app/shell.h"
#include "app/storework.h"
#include "app/translations.h"
#include "store/commands.h"
#include "store/folder_lock.h"

namespace qd {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

TCaseFolderGuard::TCaseFolderGuard(const QString& appFolder, TCaseStore* store, QWidget* window,
                                   TBusyMark& busy)
    : QObject(window), appFolder_(appFolder), store_(store), window_(window), busy_(busy) {}

TCaseFolderGuard::~TCaseFolderGuard() {
    WaitForCheck();
    delete check_;
    if (store_ && lock_) command::LeaveCaseFolder(*store_);
}

bool TCaseFolderGuard::TakeFolder() {
    if (!store_ || lock_) return true;
    lock_ = std::make_unique<CCaseFolderLock>(S(appFolder_));
    const TStoreValue<TFolderHold> held = command::TakeCaseFolder(*store_, *lock_);
    if (held.value == TFolderHold::Write) {
        refresh_ = new QTimer(this);
        refresh_->setInterval(int(kLockRefreshSeconds * 1000));
        connect(refresh_, &QTimer::timeout, this, &TCaseFolderGuard::RefreshLock);
        refresh_->start();
        return true;
    }
    // A full disk takes no lock file: the window stays open to read the
    // cases, and says why nothing can be saved.
    if (held.value == TFolderHold::ReadOnly) {
        readOnly_ = true;
        ShowBox(window_, CoreMessage(held.result.text), tr("注意"), TMsgIcon::Warning);
        return true;
    }
    refused_ = true;
    // The text names the other computer when its lock file is in the way.
    const bool inUse = held.result.error == TCommandError::FolderInUse;
    QString text = CoreMessage(held.result.text) + QStringLiteral("\n\n") +
                   QDir::toNativeSeparators(appFolder_) + QStringLiteral("\n\n");
    if (inUse)
        text +=
            tr("这个文件夹的案例已经在另一个澜川霁岚术窗口或qdl命令中打开。"
               "请先关闭它，再重新打开软件。");
    text += tr("软件现在退出。");
    lock_.reset();
    ShowBox(window_, text, tr("错误"), TMsgIcon::Error);
    Shell().EndProgram();
    return false;
}

bool TCaseFolderGuard::RefreshLock() {
    // A command on another thread uses the lock meanwhile: the next tick
    // refreshes it (a holder is stale only after hours).
    if (!lock_ || busy_.IsSet()) return true;
    const TStoreResult verified = lock_->Verify();
    if (verified.Done()) return true;
    // Every writing command refuses from now on; the user hears it once.
    if (!takenOverTold_) {
        takenOverTold_ = true;
        ShowBox(window_, CoreMessage(verified.text), tr("错误"), TMsgIcon::Warning);
    }
    return false;
}

void TCaseFolderGuard::StartIntegrityCheck() {
    if (!store_ || refused_ || checkStarted_) return;
    checkStarted_ = true;
    // The opening found the damage already: no thread needs to look again.
    if (!command::KnownDamage(*store_).Done()) {
        checkFoundDamage_ = true;
        QMetaObject::invokeMethod(
            this, [this] { CheckAnswered(); }, Qt::QueuedConnection);
        return;
    }
    TStorePlace place;
    command::LocateStore(*store_, place);
    // A file that cannot be read at all is no damage found here: the
    // opening at start has reported it.
    check_ = QThread::create([this, place] {
        checkFoundDamage_ = command::FindDamage(place).error == TCommandError::Damaged;
        QMetaObject::invokeMethod(
            this, [this] { CheckAnswered(); }, Qt::QueuedConnection);
    });
    check_->start();
}

void TCaseFolderGuard::WaitForCheck() {
    if (check_) check_->wait();
}

bool TCaseFolderGuard::FinishCheck() {
    if (!checkStarted_) return false;
    WaitForCheck();
    return CheckAnswered() && store_ && !command::KnownDamage(*store_).Done();
}

bool TCaseFolderGuard::CheckAnswered() {
    if (answered_) return false;
    answered_ = true;
    WaitForCheck();
    bool damaged = false;
    // The window's store checks for itself: that marks it damaged, so it
    // refuses every write, and a passing doubt of the thread is no alarm.
    if (checkFoundDamage_ && store_) {
        const TCommandResult r = command::CheckCaseStore(*store_);
        const TCommandResult known = command::KnownDamage(*store_);
        damaged = r.error == TCommandError::Damaged || !known.Done();
        damageText_ = CoreMessage(r.text.empty() ? known.text : r.text);
        if (damageText_.isEmpty()) damageText_ = CoreText(StoreText(TStoreText::Damaged));
    }
    if (damaged) emit damagedFound();
    emit integrityChecked(damaged);
    return true;
}

TCommandResult TCaseFolderGuard::BackupAtClose(int keep) {
    TCommandResult result;
    result.status = TCommandStatus::Refused;
    result.error = TCommandError::Off;
    if (!store_ || refused_ || keep <= 0) return result;
    WaitForCheck();
    // The user has been told; a backup of a damaged file would be refused
    // anyway.
    result.error = TCommandError::Damaged;
    if (checkFoundDamage_ || !command::KnownDamage(*store_).Done()) return result;

    // The command runs on a thread with a store of its own and the window's
    // lock attached; the window's store stays on this thread.
    const TWorkStore work = command::WorkStoreOf(*store_, TWorkOpen::Existing, lock_.get()).value;
    const TScript script = CurrentScript();
    const bool ran = RunStoreWork(busy_, window_, tr("自动备份"), tr("正在自动备份案例数据，请稍候……"),
                                  [&](const TWorkProgress& progress) {
                                      TCommandOptions options;
                                      options.progress = progress;
                                      options.script = script;
                                      result = command::RunOnWorkStore(work, [&](TCaseStore& own) {
                                          return command::AutoBackup(own, keep, std::time(nullptr), options);
                                      });
                                  });
    if (!ran) return result;
    // Nothing changed since the last backup: nothing to say.
    if (!result.Done() && result.error != TCommandError::NotDue && result.error != TCommandError::Off)
        ShowBox(window_, tr("自动备份没有完成：") + CoreMessage(result.text), tr("自动备份"),
                TMsgIcon::Warning);
    return result;
}

void TCaseFolderGuard::OpenBackupFolder() {
    const QString folder = Q(AutoBackupFolderOf(S(appFolder_)));
    const QString shown = QDir::toNativeSeparators(folder);
    if (!QFileInfo(folder).isDir()) {
        ShowBox(window_, tr("还没有自动备份。案例有改动时，关闭软件会自动备份，保存在：\n") + shown,
                tr("自动备份"), TMsgIcon::Information);
        return;
    }
    if (!Shell().OpenFolder(folder))
        ShowBox(window_, tr("无法打开文件夹。自动备份保存在：\n") + shown, tr("自动备份"),
                TMsgIcon::Information);
}

}  // namespace qd
