// SPDX-License-Identifier: GPL-3.0-or-later
// TCaseTree: the case tree on the left of the main window. It shows the
// stored cases of a list of case ids, grouped under their categories or as
// one list, in one of five orders; it is always built from an explicit id
// list, and case nodes are known to the rest of the window only by their
// case ids. It sets the window's busy mark while its full loading of all
// cases, a long rebuild or a search runs off the GUI thread, and refuses
// its commands while the mark is set by any work on the store.
#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/storetask.h"
#include "app/treecontent.h"

class QPoint;
class QTreeView;

namespace qd {

class TCaseStore;
class TBusyMark;
class TCaseTreeModel;

class TCaseTree : public QWidget {
    Q_OBJECT
public:
    // `store` is the program-wide case store (may be null: no case file);
    // `busy` the window's busy mark (none: the tree keeps one of its own).
    explicit TCaseTree(TCaseStore* store, QWidget* parent = nullptr, TBusyMark* busy = nullptr);
    // Stops a running loading or search.
    ~TCaseTree() override;

    // Display style (kShowClassified, kShowList) and sort order (TSortOrder).
    int ShowStyle() const { return showStyle_; }
    int SortOrder() const { return sort_; }
    // Takes both for the next build.
    void SetOrder(int showStyle, int sort);
    // The "显示样式" submenu: the shown cases again in the new style and
    // order (RebuildTree). Refused (false) while busy.
    bool SetDisplay(int showStyle, int sort);

    // Reads the listed cases from the store with one statement and shows them.
    void BuildTree(const std::vector<int>& ids);
    // Shows rows already made, in their order, with the store's category
    // list (UTF-8): what a build does after reading.
    void ShowRows(std::vector<std::string> storeCategories, TTreeRows rows);
    // Builds like BuildTree, a long list on a thread as the full loading
    // does; `then` runs once the tree is complete (not when it is stopped).
    void RebuildTree(std::vector<int> ids, std::function<void()> then = {});
    // "刷新显示": the shown cases built again.
    void RefreshTree();
    // "显示全部课例": every case, newest first, read on a thread through a
    // store of its own and shown batch by batch; busy until the tree is
    // complete.
    void ShowAllCasesClick();
    // Runs `work` off the GUI thread through a store of its own while the
    // busy mark is set; then clears the mark and calls `done` with the work's
    // error (empty on success), or `stopped` instead when StopLoading ended
    // it. Refused (false) while busy.
    bool RunWhileBusy(TStoreTask::TWork work, TStoreTask::TDone done, std::function<void()> stopped = {});
    // Sets the stop request of a running loading or search and waits for
    // its end.
    void StopLoading();

    // The busy mark: set while a loading, a long rebuild, a search or other
    // work on the store runs.
    bool Busy() const;
    // A full loading or a build on a thread runs.
    bool Loading() const { return loading_; }
    // While busy shows "请等待案例加载完毕！" and answers true.
    bool RefusedWhileBusy();

    // Ids of the case nodes in node order, and how many cases are shown.
    std::vector<int> ShownIds() const;
    int ShownCount() const { return shownCount_; }
    // Names of the category nodes in tree order; none in list display.
    QStringList CategoryNames() const;
    // The node text of a shown case; empty when it is not shown.
    QString CaseText(int id) const;
    // The selected case, -1 when no case node is selected.
    int SelectedCaseId() const;
    QString SelectedCaseText() const;
    // Makes a shown case the selected one; false when it is not shown.
    bool SelectCase(int id);
    // The case "移动到" moves: the current case node in either display; -1
    // without one.
    int MovableCaseId() const;
    // Categories it can be moved to: the category nodes in tree order, then
    // the store's categories `known` that no node shows (empty ones), but
    // the case's own category `own` (empty: its category node's).
    QStringList MoveTargets(const QStringList& known, const QString& own) const;

    // The tree follows what the case commands did to the store.
    // A new case node under its category (found without regard to letter
    // case, appended when missing); the count rises by one.
    void AddCase(int id, const QString& text, int flag, const QString& category);
    // A changed case's node text and picture; false when it is not shown.
    bool UpdateCase(int id, const QString& text, int flag);
    // The selected case node goes; the count falls by one.
    void RemoveSelectedCase();
    // The movable case node goes under another category node, with its
    // text and picture (classified display; a list line stays).
    void MoveSelectedCase(const QString& category);

signals:
    // A double click on a node.
    void caseActivated();
    // A right click, at a global position.
    void contextMenuRequested(const QPoint& at);
    void countChanged(int count);
    // The display style or sort order changed.
    void displayChanged();
    // A full loading has filled the tree.
    void loadingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void SetCount(int count);
    // A rebuild of the shown cases (display change, refresh).
    void RebuildKeepingSelection(std::vector<int> ids);
    // Empties the tree for a build in the present style.
    void ResetContent(std::vector<std::string> storeCategories);
    // Sizes the column to the widest node text from row `from` on (of the
    // rows in the order they were added), so that whole lines show, with a
    // horizontal scroll bar when they are wider than the tree.
    void FitColumn(size_t from);
    void MeasureRows(size_t from);
    void ApplyColumnWidth();
    void FinishBuild();
    // Reads every case (no list) or the listed ones on a thread and shows
    // them batch by batch; busy until the tree is complete, then `then`.
    void Load(std::optional<std::vector<int>> listed, std::function<void()> then);

    TCaseStore* store_;
    TCaseTreeModel* model_ = nullptr;
    QTreeView* view_ = nullptr;
    int showStyle_ = kShowList;
    int sort_ = kSortNone;
    std::unique_ptr<TBusyMark> ownBusy_;
    TBusyMark* busy_;
    bool loading_ = false;
    int shownCount_ = 0;
    int widestCase_ = 0;      // the widest case node text, in pixels
    QSet<QString> expanded_;  // names of the category nodes the user opened
    std::unique_ptr<struct TTextWidths> widths_;
    std::unique_ptr<TStoreTask> task_;
    std::function<void()> stopped_;  // what a stop of the running task undoes
};

}  // namespace qd
