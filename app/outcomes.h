// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a case came true, in the window: the "应验" submenu of the case
// tree's popup (mark the selected case, show only the cases of one outcome,
// list the cases waiting too long, the statistics window), Ctrl+1 … Ctrl+4
// on the comment view for the case on screen, and a mark per outcome after
// each case line of the tree.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <unordered_map>
#include <vector>

#include "store/outcome.h"

class QAction;
class QMenu;
class QTextEdit;
class QWidget;

namespace qd {

class TCaseStore;
class TCaseTree;
class TFrmStats;

class TOutcomes : public QObject {
    Q_OBJECT
public:
    // `store` the window's store (may be null), `tree` its case tree, whose
    // view gets the outcome marks; `window` the parent of its dialogs.
    TOutcomes(TCaseStore* store, TCaseTree* tree, QWidget* window);
    // Called after the pending days setting was written to qdlinit.ini (the
    // window reloads its copy of the file).
    std::function<void()> settingsWritten;
    ~TOutcomes() override;

    // Appends the "应验" submenu to the tree's popup.
    void AddToMenu(QMenu* popup);
    // Ctrl+1 应验 … Ctrl+4 待验 on the comment view mark the case on screen
    // (the id `current` answers; 0 for none): a digit alone is typed text.
    void BindCommentView(QTextEdit* view, std::function<int()> current);

    // Sets the outcome of a case (None clears it); a refusal is shown.
    bool MarkCase(int id, TOutcome o);
    bool MarkSelected(TOutcome o);
    // The tree shows only the cases with outcome `o` (None: those without).
    bool FilterTree(TOutcome o);
    // The tree shows the 待验 cases older than the setting's days
    // (`[outcome] pendingDays` of dat/qdlinit.ini, 90 unless set), after
    // asking for the days; false when cancelled or busy.
    bool ShowLongPending();
    // The statistics window (made once, kept).
    TFrmStats* ShowStats();

    // The outcome the tree marks for a case.
    TOutcome MarkOf(int id) const;
    // Reads every case's outcome again (after a maintenance command).
    void Reload();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::vector<std::pair<QPointer<QAction>, TOutcome>> named_;
    TCaseStore* store_;
    TCaseTree* tree_;
    QWidget* window_;
    std::unordered_map<int, TOutcome> marks_;
    QPointer<TFrmStats> stats_;
};

// The days `[outcome] pendingDays` of the application folder's
// dat/qdlinit.ini says (90 unless set), and writing them.
int PendingDaysSetting(const std::string& appFolder);
void SetPendingDaysSetting(const std::string& appFolder, int days);

}  // namespace qd
