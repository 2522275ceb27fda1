// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's start and its kept state: the show step opens the case
// store and shows its newest cases; the window's lines of dat/qdlinit.ini are
// read then (the geometry fitted to the present screen) and written back at
// the close; the default categories follow the script while the store is
// empty.

#include <QActionGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <cmath>

#include "app/chartshare.h"
#include "app/folderguard.h"
#include "app/frmfenlei.h"
#include "app/frmmain.h"
#include "app/maintenance.h"
#include "app/messages.h"
#include "app/outcomes.h"
#include "app/richtext_qt.h"
#include "app/shell.h"
#include "app/skinmenu.h"
#include "app/translations.h"
#include "app/winconfig.h"
#include "base/inifile.h"
#include "base/localize.h"
#include "base/script_table.h"
#include "store/category_commands.h"
#include "store/open_store.h"
#include "store/store_info.h"
#include "store/store_lookups.h"
#include "store/store_tables.h"

namespace qd {

static QString Q(const std::string& s) { return QString::fromStdString(s); }
static std::string S(const QString& s) { return s.toStdString(); }

// ---------------------------------------------------------------- show step

void TFrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFrmMain::FormShow() {
    panel_->FillLists();
    ReadConfiguration();
    session_.engine = std::make_unique<CQuadrellemp>();
    session_.engine->SetApplicationFolder(S(appFolder_));
    session_.engine->SetScript(CurrentScript());
    // The chart names a city abroad in the script: the place list's table,
    // which lives as long as the window.
    session_.engine->SetAbroadPlaces(&panel_->AbroadPlaces());
    session_.engine->BindResultView(views_->ResultSink());
    OpenCaseStore();
    connect(styleGroup_, &QActionGroup::triggered, this, &TFrmMain::ShowStyleClick);
    connect(sortGroup_, &QActionGroup::triggered, this, &TFrmMain::ShowStyleClick);
    ApplyWindowState(savedState_);
}

void TFrmMain::ApplyWindowState(int state) {
    if (state == kWinMaximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (state == kWinMinimised)
        setWindowState(windowState() | Qt::WindowMinimized);
}

void TFrmMain::OpenCaseStore() {
    if (!store_) return;
    // Another program holds the folder: the store stays closed and the program ends.
    if (!guard_->TakeFolder()) return;
    // The opening finishes killed work, repairs the ids and converts a
    // legacy case file; its notes are read once. Damage is the integrity
    // check's to tell, with the offer of the newest backup.
    const TCommandResult r = command::OpenCaseStore(
        *store_, S(appFolder_), guard_->ReadOnly() ? TOpenPurpose::Read : TOpenPurpose::Startup);
    if (r.error != TCommandError::Damaged) TellResult(this, r);
    if (r.Done()) NameDefaultCategories();
    ShowStoredCases();
    guard_->StartIntegrityCheck();
}

void TFrmMain::ReloadCaseStore() {
    // An import or a restore changed the database underneath: the window
    // opens it anew and shows its cases from the start. A case on screen is
    // no stored case any more (a restore may give its id to another).
    tree_->StopLoading();
    cases_->ForgetStoredCase();
    command::CloseCaseStore(*store_);
    const TCommandResult r = command::OpenCaseStore(*store_, S(appFolder_), TOpenPurpose::Startup);
    if (!r.Done()) TellResult(this, r);
    noteCount_ = 0;
    statusBar()->clearMessage();
    ShowStoredCases();
}

void TFrmMain::ShowStoredCases() {
    const int last = command::LastCaseId(*store_).id;
    shownIds_.clear();
    for (int id = last; id >= 1 && int(shownIds_.size()) < 1000; --id) shownIds_.push_back(id);
    tree_->BuildTree(shownIds_);
    // A note, not part of the comment: in the comment view it would be
    // saved with the next case.
    if (last > 1000) {
        noteCount_ = last;
        statusBar()->showMessage(CountNote());
    }
    outcomes_->Reload();
    // A copy a sync service left when both computers changed the cases.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) OfferConflictCopies(MaintenanceOf());
    });
}

void TFrmMain::NameDefaultCategories() {
    // The program chose them, so they are written as the user reads, in the
    // script of the window, until a case goes into one or the user changes
    // the list: from then on they are the user's categories, kept as stored.
    if (!store_ || busy_.IsSet()) return;
    const TCommandValue<TStoreInfo> info = command::ReadStoreInfo(*store_);
    if (!info.Done() || info.value.cases != 0) return;
    const std::vector<std::string>& categories = info.value.categories;
    auto defaults = [](TScript script) {
        std::vector<std::string> out;
        for (const char* c : kDefaultCategories) out.emplace_back(Localized(c, script));
        return out;
    };
    const std::vector<std::string> wanted = defaults(CurrentScript());
    if (categories == wanted) return;
    for (const TScriptInfo& s : kScripts)
        if (categories == defaults(s.script)) {
            command::SetCategoryOrder(*store_, wanted);
            return;
        }
}

void TFrmMain::ReadConfiguration() {
    panel_->ResetSelections();

    ini_ = std::make_unique<CIniFile>(S(appFolder_) + "dat/qdlinit.ini");
    SetFolderMemory(ini_.get());
    SetCategoryMemory(ini_.get());
    const TWindowConfig c = ReadWindowConfig(*ini_);
    skins_->Build(*ini_, c.skined, Q(c.skinname));

    savedState_ = c.state;
    QRect kept(c.left, c.top, c.width, c.height);
    // Kept at another scale factor (a start with QT_SCALE_FACTOR=2): the
    // same size on screen is another size in the window's pixels.
    if (const QScreen* s =
            QGuiApplication::screenAt(kept.center()) ? QGuiApplication::screenAt(kept.center()) : screen();
        s && c.scale > 0) {
        const double f = c.scale / (100.0 * s->devicePixelRatio());
        if (std::abs(f - 1) > 0.01)
            kept = QRect(int(kept.left() * f), int(kept.top() * f), int(kept.width() * f),
                         int(kept.height() * f));
    }
    const QRect g = FitOnScreen(kept);
    setGeometry(g);

    QFont base(Q(c.fname));
    base.setPointSize(c.fsize);
    views_->SetBaseFont(base);
    views_->SetBackground(c.bcolor);

    // Without a width of its own the tree shows a case line's name and
    // moment, as far as the window leaves the chart its 100 pixels.
    const int treewid =
        c.treewidKept ? c.treewid : std::max(c.treewid, std::min(FirstTreeWidth(), g.width() - 123 - 100));
    SplitterH->setSizes({treewid, std::max(100, g.width() - treewid - 123)});
    views_->SetCommentHeight(c.pinghei, std::max(g.height() - 30 - 3, c.pinghei + 50));

    panel_->SelectPlace(c.sheng, c.shi);

    tree_->SetOrder(c.showStyle, c.sort);
    SyncStyleChecks();
    share_->SetWithComment(c.shareComment);
}

QRect TFrmMain::FitOnScreen(QRect g) const {
    // The geometry was kept on another screen or at another scale factor:
    // on this one it may reach past the edges, with "起课" out of sight.
    const QScreen* s = QGuiApplication::screenAt(g.center());
    if (!s) s = screen();
    if (!s) return g;
    const QRect room = s->availableGeometry();
    // The frame's widths, once a window manager has framed the window.
    const QRect f = frameGeometry(), c = geometry();
    const int l = std::max(0, c.left() - f.left());
    // Not framed yet (at the start): the title bar is still to come above
    // the client area, and must not open above the screen's top.
    const int t = f == c ? std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                                    2 * fontMetrics().height())
                         : std::max(0, c.top() - f.top());
    const int r = std::max(0, f.right() - c.right()), b = std::max(0, f.bottom() - c.bottom());
    // Never smaller than the panel's buttons need.
    g.setSize(g.size().expandedTo(minimumSizeHint()));
    g.setWidth(std::min(g.width(), room.width() - l - r));
    g.setHeight(std::min(g.height(), room.height() - t - b));
    g.moveLeft(std::clamp(g.left(), room.left() + l, room.right() + 1 - r - g.width()));
    g.moveTop(std::clamp(g.top(), room.top() + t, room.bottom() + 1 - b - g.height()));
    return g;
}

int TFrmMain::FirstTreeWidth() const {
    // A case line's padded name and its moment, after the icon and the two
    // indents of classified display; the question scrolls, and a tip shows
    // the whole line.
    return QFontMetrics(tree_->font()).horizontalAdvance(QStringLiteral("欧阳明月 农闰2004-05-01 09:30")) +
           72;
}

void TFrmMain::ForgetFolders() {
    if (ini_ && FolderMemory() == ini_.get()) SetFolderMemory(nullptr);
    SetCategoryMemory(nullptr);
}

int TFrmMain::TreeWidth() const { return SplitterH->sizes().value(0, tree_->width()); }
int TFrmMain::CommentHeight() const { return views_->CommentHeight(); }

void TFrmMain::WriteConfiguration() {
    if (!ini_) return;
    TWindowConfig c;
    const Qt::WindowStates st = windowState();
    c.state = (st & Qt::WindowMinimized)   ? kWinMinimised
              : (st & Qt::WindowMaximized) ? kWinMaximised
                                           : kWinNormal;
    const QRect g = geometry();
    c.left = g.x();
    c.top = g.y();
    c.width = g.width();
    c.height = g.height();
    if (const QScreen* s = screen()) c.scale = int(std::lround(s->devicePixelRatio() * 100));
    const QFont f = views_->BaseFont();
    c.fname = S(f.family());
    c.fsize = f.pointSize() > 0 ? f.pointSize() : 12;
    c.bcolor = views_->Background();
    c.treewid = TreeWidth();
    c.pinghei = CommentHeight();
    c.sheng = panel_->Province();
    c.shi = panel_->City();
    c.showStyle = tree_->ShowStyle();
    c.sort = tree_->SortOrder();
    c.shareComment = share_->WithComment();
    WriteWindowConfig(*ini_, c);
}

}  // namespace qd
