// SPDX-License-Identifier: GPL-3.0-or-later
// The window's one busy state, and work on the case database behind a
// modal progress dialog.
//
// The File menu's commands over the case database and the automatic backup
// at close run on a thread of their own, through a store of their own on
// the same database file (the window's store stays on the GUI thread),
// while the GUI thread waits in its event loop: user input reaches no
// window but the progress dialog, and every command that touches the store
// refuses because the busy mark is set. No event is let in any other way,
// and the comment view is never a progress display.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;

namespace qd {

// Set while work on the case database runs besides the GUI thread's own
// short calls: the tree's full loading, a long rebuild or the keyword
// search (TCaseTree), a File menu command or the automatic backup
// (RunStoreWork). Every command that reads or writes the store asks first.
class TBusyMark {
public:
    bool IsSet() const { return set_; }
    void Set(bool set) { set_ = set; }
    // While set: shows "请等待案例加载完毕！" and answers true.
    bool Refused(QWidget* parent) const;

private:
    bool set_ = false;
};

// Hands the progress to the dialog: a percentage (-1: not known) and its
// text ("导入进度：40％"); called on the work's thread.
using TWorkProgress = std::function<void(int percent, const std::string& text)>;
using TWorkBody = std::function<void(const TWorkProgress& progress)>;

// The progress dialog: a text over a bar, endless until a percentage is
// known. The user cannot close it; Finish does once the work has ended.
class TFrmProgress : public QDialog {
    Q_OBJECT
public:
    TFrmProgress(const QString& title, const QString& text, QWidget* parent = nullptr);
    void SetProgress(int percent, const QString& text);
    QString Text() const;
    void Finish();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* LblProgress = nullptr;
    QProgressBar* AniBusy = nullptr;
    bool finished_ = false;
};

// Runs `body` on a thread of its own with `busy` set, and answers once the
// thread has ended. Meanwhile the GUI thread runs its event loop: for a
// moment without user input, so that short work ends without a dialog
// flashing by, then with the modal dialog captioned `title`, showing `text`
// and then each progress text. Refused (false, with the busy text) while
// `busy` is set already.
bool RunStoreWork(TBusyMark& busy, QWidget* parent, const QString& title, const QString& text,
                  const TWorkBody& body);

// For the tests: runs on the work's thread as the work starts (with an
// empty text) and after each progress text, so that a test can hold the
// work there while it clicks in the window. nullptr removes it.
void SetStoreWorkHook(std::function<void(const std::string& text)> hook);

}  // namespace qd
