// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/outcomes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTreeView>
#include <ctime>

#include "app/casetree.h"
#include "app/casetreemodel.h"
#include "app/coretexts.h"
#include "app/frmstats.h"
#include "app/messages.h"
#include "app/shell.h"
#include "base/inifile.h"
#include "store/commands.h"
#include "store/outcome_commands.h"
#include "store/store_lookups.h"

namespace qd {

namespace {

// Used when the ini file has no pendingDays value or holds a negative one.
constexpr int kDefaultPendingDays = 90;

// A short mark after a case line per outcome, in its colour.
struct TMark {
    TOutcome outcome;
    const char* mark;
    QRgb colour;
};
// There is no entry for TOutcome::None, so a case without an outcome gets no mark.
constexpr TMark kMarks[] = {
    {TOutcome::Fulfilled, "✔", qRgb(0, 128, 0)},
    {TOutcome::Partial, "◐", qRgb(200, 120, 0)},
    {TOutcome::Unfulfilled, "✘", qRgb(192, 0, 0)},
    {TOutcome::Pending, "？", qRgb(110, 110, 110)},
};

// Draws the tree's rows as they are, then the case's outcome mark at the
// right end of its line.
class TOutcomeMarkDelegate : public QStyledItemDelegate {
public:
    TOutcomeMarkDelegate(const TOutcomes& outcomes, QObject* parent)
        : QStyledItemDelegate(parent), outcomes_(outcomes) {}
    // The row is painted normally first, and the mark is then drawn over its right end, 4 px in
    // from the edge.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, option, index);
        const QVariant id = index.data(TCaseTreeModel::kCaseIdRole);
        // Rows that have no case id, and so have no kCaseIdRole data, get no mark.
        if (!id.isValid()) return;
        const TOutcome o = outcomes_.MarkOf(id.toInt());
        for (const TMark& m : kMarks) {
            if (m.outcome != o) continue;
            // Saving and restoring the painter keeps the mark's pen from carrying over to later
            // painting.
            p->save();
            p->setPen(QColor(m.colour));
            p->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                        QString::fromUtf8(m.mark));
            p->restore();
        }
    }

private:
    // A reference to the owning TOutcomes; MarkOf reads its marks_ map on every paint, so new
    // marks appear as soon as the viewport repaints.
    const TOutcomes& outcomes_;
};

// In the script in use: the names are the core's fixed texts.
QString OutcomeText(TOutcome o) { return CoreText(OutcomeName(o)); }

}  // namespace

// Reads outcome/pendingDays from dat/qdlinit.ini; 0 is kept as it is, while -5 becomes 90.
int PendingDaysSetting(const std::string& appFolder) {
    CIniFile ini(appFolder + "dat/qdlinit.ini");
    const int days = ini.ReadInteger("outcome", "pendingDays", kDefaultPendingDays);
    return days >= 0 ? days : kDefaultPendingDays;
}

// Writes and saves the file at once; no range check is done here, and ShowLongPending only passes
// values of 0 or more.
void SetPendingDaysSetting(const std::string& appFolder, int days) {
    CIniFile ini(appFolder + "dat/qdlinit.ini");
    ini.WriteInteger("outcome", "pendingDays", days);
    ini.Save();
}

// tree_ is dereferenced without a check, so a tree is required; the delegate goes on the first
// QTreeView inside it, and Reload then fills marks_ before the first paint.
TOutcomes::TOutcomes(TCaseStore* store, TCaseTree* tree, QWidget* window)
    : QObject(window), store_(store), tree_(tree), window_(window) {
    if (window_) window_->installEventFilter(this);
    if (auto* view = tree_->findChild<QTreeView*>())
        view->setItemDelegate(new TOutcomeMarkDelegate(*this, view));
    Reload();
}

TOutcomes::~TOutcomes() = default;

void TOutcomes::Reload() {
    // Cleared first so that, without a store, no marks are left from before.
    marks_.clear();
    if (!store_) return;
    command::ReadOutcomes(*store_, [this](const TCaseOutcome& e) {
        // None is never stored, so marks_ holds only the cases that have a mark, the same rule
        // MarkCase keeps.
        if (e.outcome != TOutcome::None) marks_[e.caseId] = e.outcome;
        return true;
    });
    if (auto* view = tree_->findChild<QTreeView*>()) view->viewport()->update();
}

TOutcome TOutcomes::MarkOf(int id) const {
    const auto it = marks_.find(id);
    return it == marks_.end() ? TOutcome::None : it->second;
}

// For each kind, a marking action and a filter action are added and recorded in named_ for
// renaming later; key runs from 1 to 4, so Partial, the second kind, gets Ctrl+2, mnuOutcome2 and
// mnuOutcomeFilter2.
void TOutcomes::AddToMenu(QMenu* popup) {
    QMenu* menu = popup->addMenu(tr("应验"));
    menu->setObjectName("MnuOutcome");
    QMenu* filter = new QMenu(tr("只显示"), menu);
    filter->setObjectName("MnuOutcomeFilter");
    const TOutcome kinds[] = {TOutcome::Fulfilled, TOutcome::Partial, TOutcome::Unfulfilled,
                              TOutcome::Pending};
    int key = 1;
    for (TOutcome o : kinds) {
        QAction* mark = menu->addAction(OutcomeText(o));
        named_.push_back({mark, o});
        mark->setObjectName(QString("mnuOutcome%1").arg(key));
        mark->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + key)));
        mark->setShortcutVisibleInContextMenu(true);
        // The same keys on the tree itself mark the selected case.
        mark->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to the tree is what makes its shortcut work there, outside the context
        // menu.
        tree_->addAction(mark);
        connect(mark, &QAction::triggered, this, [this, o] { MarkSelected(o); });
        QAction* only = filter->addAction(OutcomeText(o));
        named_.push_back({only, o});
        only->setObjectName(QString("mnuOutcomeFilter%1").arg(key));
        connect(only, &QAction::triggered, this, [this, o] { FilterTree(o); });
        ++key;
    }
    QAction* clear = menu->addAction(tr("清除应验记录"));
    clear->setObjectName("mnuOutcomeClear");
    connect(clear, &QAction::triggered, this, [this] { MarkSelected(TOutcome::None); });
    QAction* none = filter->addAction(tr("未记录应验的案例"));
    none->setObjectName("mnuOutcomeFilterNone");
    connect(none, &QAction::triggered, this, [this] { FilterTree(TOutcome::None); });
    menu->addSeparator();
    menu->addMenu(filter);
    QAction* pending = menu->addAction(tr("久未应验的待验案例…"));
    pending->setObjectName("mnuOutcomePending");
    connect(pending, &QAction::triggered, this, [this] { ShowLongPending(); });
    QAction* stats = menu->addAction(tr("统计…"));
    stats->setObjectName("mnuOutcomeStats");
    connect(stats, &QAction::triggered, this, [this] { ShowStats(); });
}

// The event is passed on to the base class and never consumed, so the window still handles its own
// language change.
bool TOutcomes::eventFilter(QObject* watched, QEvent* e) {
    // The outcome names follow a change of the script as the window's texts do.
    if (e->type() == QEvent::LanguageChange)
        for (const auto& [action, o] : named_)
            if (action) action->setText(OutcomeText(o));
    return QObject::eventFilter(watched, e);
}

// Uses the same Ctrl+1 to Ctrl+4 keys as the menu, but as WidgetShortcut they fire only while the
// view itself has focus; `current` supplies the case id.
void TOutcomes::BindCommentView(QTextEdit* view, std::function<int()> current) {
    const TOutcome kinds[] = {TOutcome::Fulfilled, TOutcome::Partial, TOutcome::Unfulfilled,
                              TOutcome::Pending};
    int key = 1;
    for (TOutcome o : kinds) {
        auto* shortcut =
            new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + key++)), view);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, o, current] {
            const int id = current ? current() : 0;
            // A missing callback or an id of 0 or less marks nothing.
            if (id > 0) MarkCase(id, o);
        });
    }
}

// On failure the result is reported and marks_ stays as it was; only a stored outcome changes the
// in-memory mark.
bool TOutcomes::MarkCase(int id, TOutcome o) {
    if (!store_ || tree_->RefusedWhileBusy()) return false;
    TOutcomeEntry e;
    e.outcome = o;
    const TCommandResult r = command::SetCaseOutcome(*store_, id, e, std::time(nullptr));
    if (!r.Done()) {
        TellResult(window_, r);
        return false;
    }
    if (o == TOutcome::None)
        marks_.erase(id);
    else
        marks_[id] = o;
    if (auto* view = tree_->findChild<QTreeView*>()) view->viewport()->update();
    return true;
}

bool TOutcomes::MarkSelected(TOutcome o) {
    const int id = tree_->SelectedCaseId();
    // The && stops MarkCase from running when nothing is selected.
    return id > 0 && MarkCase(id, o);
}

bool TOutcomes::FilterTree(TOutcome o) {
    if (!store_ || tree_->RefusedWhileBusy()) return false;
    TCommandValue<std::vector<int>> r = command::FindCasesWithOutcome(*store_, o);
    if (!r.Done()) {
        TellResult(window_, r);
        return false;
    }
    // The tree is rebuilt from the matching ids alone.
    tree_->RebuildTree(std::move(r.value));
    return true;
}

bool TOutcomes::ShowLongPending() {
    if (!store_ || tree_->RefusedWhileBusy()) return false;
    const std::string folder = command::LocateStore(*store_).value.appFolder;
    QString days = QString::number(PendingDaysSetting(folder));
    if (!Shell().InputQuery(window_, tr("久未应验的待验案例"), tr("起课已超过多少天："), days)) return false;
    bool ok = false;
    // Input is trimmed first, so " 30 " reads as 30; text that is not a number, or a negative
    // value, ends the command quietly with false.
    const int n = days.trimmed().toInt(&ok);
    if (!ok || n < 0) return false;
    // The setting is written, and settingsWritten called, only when the value changed from the
    // stored one.
    if (n != PendingDaysSetting(folder)) {
        SetPendingDaysSetting(folder, n);
        if (settingsWritten) settingsWritten();
    }
    TCommandValue<std::vector<int>> r = command::FindPendingCases(*store_, n, std::time(nullptr));
    if (!r.Done()) {
        TellResult(window_, r);
        return false;
    }
    tree_->RebuildTree(std::move(r.value));
    return true;
}

TFrmStats* TOutcomes::ShowStats() {
    if (!store_) return nullptr;
    // The statistics window is created once, owned by the main window; later calls show and raise
    // the same one.
    if (!stats_) stats_ = new TFrmStats(store_, window_);
    stats_->show();
    stats_->raise();
    return stats_;
}

}  // namespace qd
