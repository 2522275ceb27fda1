// SPDX-License-Identifier: GPL-3.0-or-later
// TCaseCommands: the link between the case on screen and the case store.
// Saving it as a new case or over the stored case it came from, starting a
// new case, opening a case from the tree (which restores the input panel
// and casts again), deleting a case with its comment file, and moving a
// case to another category. The store's case commands (store/case_commands.h)
// do the work, each with its row and comment file together; this class asks
// the questions and shows what they answer. Every command refuses while
// other work on the store runs (the window's busy mark).
#pragma once

#include <QObject>
#include <QString>

#include "store/record_data.h"

class QWidget;

namespace qd {

class TCaseStore;
class TCaseTree;
class TCastPanel;
class TResultViews;
struct TCastSession;

class TCaseCommands : public QObject {
    Q_OBJECT
public:
    // `store` may be null (no case file); messages go to `window`, which
    // also owns the commands.
    TCaseCommands(TCaseStore* store, TCastSession& session, TCastPanel& panel, TCaseTree& tree,
                  TResultViews& views, QWidget* window);

    // "保存课例", "存新"/"存旧": a new case after the category choice, or an
    // update of the stored case on screen; a stored case cast again at
    // another moment asks which.
    void SaveCurrentCase() { Save(false); }
    // "新建".
    void NewCase();
    // "查看课例" and a double click: the selected case on screen, cast again.
    void OpenSelectedCase();
    // "删除课例".
    void DeleteSelectedCase();
    // A "移动到" item: the tree's movable case into `category`.
    void MoveSelectedCase(const QString& category);
    // Before the comment on screen goes: nothing asked while it is as shown
    // or saved; a changed one with a cast to save it with asks `question`
    // with 保存 (the default), 不保存 and 取消, and saves on 保存; a changed
    // one without a cast only asks whether to drop it, keeping it by
    // default. False when the comment is to stay: cancelled, or not saved.
    bool OfferToSave(const QString& question);

    // The case on screen is no stored case any more: the store it came from
    // was replaced. A save makes a new case.
    void ForgetStoredCase();
    // True while the case on screen is a stored case.
    bool StoredCase() const { return storedCase_; }
    int CurrentCaseId() const { return currentId_; }
    // The RTF comment file of the case on screen.
    const QString& CommentFilePath() const { return commentPath_; }

private:
    // `confirmed`: the user chose to save already (the stored case is
    // updated without asking again).
    void Save(bool confirmed);
    // The two ways of saving the request on screen.
    // `asked`: the user chose to replace the stored case already.
    void UpdateStoredCase(TRecordData& record, bool asked);
    void SaveAsNewCase(TRecordData& record);

    TCaseStore* store_;
    TCastSession& session_;
    TCastPanel& panel_;
    TCaseTree& tree_;
    TResultViews& views_;
    QWidget* window_;
    bool storedCase_ = false;
    int currentId_ = 0;
    QString commentPath_;
    // The case as last read from or written to the store.
    TRecordData storedCopy_;
};

}  // namespace qd
