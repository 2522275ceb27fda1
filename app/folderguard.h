// SPDX-License-Identifier: GPL-3.0-or-later
// TCaseFolderGuard: what keeps the window's case folder from losing a case.
//
// - It holds the folder for writing for the whole run (store/folder_lock.h)
//   and attaches that lock to the program-wide store. A second start on the
//   same folder is refused before it opens the store, and another program's
//   compaction or restore is refused while the window runs: either would
//   renumber or replace the cases under the window's tree.
//   The lock file it keeps in dat/ (host, process, start) is refreshed
//   every kLockRefreshSeconds while the window runs, so that a program on
//   another mount or computer sees a live holder.
// - After the window shows, a thread runs the store's integrity check
//   (command::CheckCaseStore) with a store of its own (60-80 ms at 100 000
//   cases, too long for the start-up). A damaged file is checked again on
//   the window's store, which from then on refuses every write, and
//   `damagedFound` is emitted; so it is when the opening found the damage.
// - At close it runs the automatic backup command (when cases changed since
//   the last one) on a thread behind the progress dialog (storework.h).
//
// The other readers of this process (the full loading, the searches) open
// stores of their own and take no lock: the folder lock is per open file
// description, so a second CCaseFolderLock in this process would conflict
// with the window's like another program's. Reading needs none, as the
// window's lock covers the folder for the whole process.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "store/command_result.h"

class QThread;
class QTimer;
class QWidget;

namespace qd {

class CCaseFolderLock;
class TCaseStore;
class TBusyMark;

class TCaseFolderGuard : public QObject {
    Q_OBJECT
public:
    // `appFolder` ends with '/'; `store` may be null (no case file: nothing
    // to guard). Messages go to `window`, which owns the guard and `busy`,
    // its busy mark.
    TCaseFolderGuard(const QString& appFolder, TCaseStore* store, QWidget* window, TBusyMark& busy);
    // Waits for a running check and detaches the lock from the store.
    ~TCaseFolderGuard() override;

    // Takes the case folder for writing before the store is opened. When
    // another program holds it: says so, ends the program and answers false;
    // the store must then not be opened.
    bool TakeFolder();
    // True after TakeFolder was refused: the window closes without asking
    // and writes nothing.
    bool Refused() const { return refused_; }
    // True when TakeFolder found the disk full: the folder is held for
    // reading only, the store is to be opened for reading, and every
    // command that writes is refused with the disk's reason.
    bool ReadOnly() const { return readOnly_; }
    // The window's lock; null without a store or after a refusal.
    CCaseFolderLock* Lock() const { return lock_.get(); }

    // Starts the integrity check of the opened database on its own thread;
    // a store the opening found damaged is answered without one.
    void StartIntegrityCheck();
    // The store's text for the damage found, in the script in use.
    const QString& DamageText() const { return damageText_; }
    // Refreshes the lock file now (the timer's work); false, with a
    // warning, when another program has taken the folder over. Skipped
    // (true) while work on another thread uses the lock.
    bool RefreshLock();
    // Waits for a running check (the close).
    void WaitForCheck();
    // Waits for a running check and delivers its answer now, before a
    // command over the whole database runs; true when it found damage
    // (`damagedFound` has then been emitted).
    bool FinishCheck();

    // The automatic backup at close into backups/ of the application folder,
    // keeping the newest `keep` (0: off) and one a week. A failure is shown;
    // a damaged database is never backed up.
    TCommandResult BackupAtClose(int keep);
    // "打开自动备份文件夹": the folder in the system's file browser, or a
    // message naming it when there is none yet or no viewer opened it.
    void OpenBackupFolder();

signals:
    // The window's store found its database damaged.
    void damagedFound();
    // The check has ended (after `damagedFound`, when it was emitted).
    void integrityChecked(bool damaged);

private:
    // Delivers the check's answer once; false when it was delivered before.
    bool CheckAnswered();

    QString appFolder_;
    TCaseStore* store_;
    QWidget* window_;
    bool readOnly_ = false;
    std::unique_ptr<CCaseFolderLock> lock_;
    bool refused_ = false;
    TBusyMark& busy_;
    QThread* check_ = nullptr;
    bool checkStarted_ = false;
    bool answered_ = false;
    QString damageText_;
    QTimer* refresh_ = nullptr;
    bool takenOverTold_ = false;
    std::atomic<bool> checkFoundDamage_{false};
};

}  // namespace qd
