// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's layout, its commands and its close; its menus are in
// frmmain_menus.cpp, its start and kept state in frmmain_state.cpp.

#include "app/frmmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/chartshare.h"
#include "app/coretexts.h"
#include "app/dialogs.h"
#include "app/folderguard.h"
#include "app/frmeditclass.h"
#include "app/frmwnl.h"
#include "app/maintenance.h"
#include "app/messages.h"
#include "app/shell.h"
#include "app/translations.h"
#include "app/winconfig.h"
#include "base/encoding.h"
#include "base/inifile.h"
#include "base/localize.h"
#include "base/script_table.h"
#include "engine/topics.h"

namespace qd {

static QString Q(const std::string& s) { return QString::fromStdString(s); }

TFrmMain::TFrmMain(const QString& appFolder, TCaseStore* store, QWidget* parent)
    : QMainWindow(parent), appFolder_(appFolder), store_(store) {
    if (!appFolder_.endsWith('/')) appFolder_ += '/';
    guard_ = new TCaseFolderGuard(appFolder_, store_, this, busy_);
    BuildLayout();
    BuildMenus();
    BuildTreeMenu();
    RetranslateUi();
    resize(952, 741);
    views_->ClearResult();
}

TFrmMain::~TFrmMain() {
    ForgetFolders();
    tree_->StopLoading();
    if (FrmText) delete FrmText.data();
    if (session_.engine) session_.engine->BindResultView(nullptr);
}

// ---------------------------------------------------------------- layout

void TFrmMain::BuildLayout() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    SplitterH = new QSplitter(Qt::Horizontal, central);
    SplitterH->setHandleWidth(3);
    SplitterH->setChildrenCollapsible(false);
    tree_ = new TCaseTree(store_, SplitterH, &busy_);

    auto* panel1 = new QWidget(SplitterH);
    auto* col = new QVBoxLayout(panel1);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    ToolBar1 = new QToolBar(panel1);
    ToolBar1->setFixedHeight(30);
    ToolBar1->setMovable(false);
    col->addWidget(ToolBar1);
    views_ = new TResultViews(panel1);
    col->addWidget(views_, 1);
    SplitterH->addWidget(tree_);
    SplitterH->addWidget(panel1);
    SplitterH->setStretchFactor(0, 0);
    SplitterH->setStretchFactor(1, 1);
    row->addWidget(SplitterH, 1);

    panel_ = new TCastPanel(appFolder_, session_, this);
    // The panel scrolls in a low window rather than forcing its height on it.
    auto* panelScroll = new QScrollArea(central);
    panelScroll->setObjectName(QStringLiteral("Panel2Scroll"));
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelScroll->setWidgetResizable(true);
    panelScroll->setFixedWidth(120);
    panelScroll->setWidget(panel_);
    row->addWidget(panelScroll);
    setCentralWidget(central);

    TbtoOne1 = ToolBar1->addAction(QString());
    TbtoOne2 = ToolBar1->addAction(QString());
    TbtoTwo1 = ToolBar1->addAction(QString());
    TbtoTwo2 = ToolBar1->addAction(QString());
    const std::pair<QAction*, TStep> steps[] = {{TbtoOne1, TStep::PreviousDay},
                                                {TbtoOne2, TStep::NextDay},
                                                {TbtoTwo1, TStep::PreviousDoubleHour},
                                                {TbtoTwo2, TStep::NextDoubleHour}};
    for (const auto& [a, step] : steps)
        connect(a, &QAction::triggered, panel_, [this, step] { panel_->StepAndCast(step); });

    connect(panel_, &TCastPanel::castSucceeded, this, &TFrmMain::CloseTextWindow);
    connect(panel_, &TCastPanel::topicRequested, this, &TFrmMain::ShowTopic);

    cases_ = new TCaseCommands(store_, session_, *panel_, *tree_, *views_, this);
    search_ = new TCaseSearch(store_, *tree_, *cases_, this);
    connect(panel_, &TCastPanel::saveRequested, cases_, &TCaseCommands::SaveCurrentCase);
    connect(panel_, &TCastPanel::newCaseRequested, cases_, &TCaseCommands::NewCase);

    // Sharing the chart: from the toolbar and the result view's menu.
    share_ = new TChartShare(session_, *views_, this);
    ToolBar1->addSeparator();
    ToolBar1->addAction(share_->CopyImageAction());
    ToolBar1->addAction(share_->SaveImageAction());
    ToolBar1->addAction(share_->SavePdfAction());
    views_->AddChartActions(share_->Actions());
}

// ---------------------------------------------------------------- script, settings, commands

void TFrmMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::LanguageChange) return;
    RetranslateUi();
    NameDefaultCategories();
    // The chart on screen and its topic reading are cast again in the script.
    if (session_.engine && session_.engine->Script() != CurrentScript()) {
        session_.engine->SetScript(CurrentScript());
        // The panel's first question, left as it was, is the program's text
        // and follows the script like the panel; a saved case keeps its own.
        if (session_.record.id == 0) {
            const std::string question = ReadGbkField(session_.record.request.question);
            for (const TScriptInfo& s : kScripts)
                if (question == Localized("要问的事情。", s.script))
                    WriteGbkField(session_.record.request.question,
                                  Localized("要问的事情。", CurrentScript()));
        }
        if (session_.shown) {
            CastRecord(session_, this);
            if (FrmText && topic_ >= 0) ShowTopic(topic_);
        }
    }
}

void TFrmMain::SettingsClick() {
    TFrmSet dlg(appFolder_, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The dialog writes [backup] and [view] of qdlinit.ini: the window's
    // copy must hold them before the close writes the file back.
    if (ini_) ini_->Reload();
    if (dlg.Script() != CurrentScript())
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
            InstallTranslations(*app, dlg.Script());
}

TMaintenance TFrmMain::MaintenanceOf() {
    return TMaintenance{this,
                        store_,
                        &busy_,
                        guard_->Lock(),
                        [this] { WriteConfiguration(); },
                        [this] { ReloadCaseStore(); }};
}

void TFrmMain::RunCommand(const std::function<void()>& command) {
    const bool outer = !commandRuns_;
    commandRuns_ = true;
    command();
    if (outer) commandRuns_ = false;
}

void TFrmMain::KnowledgeClick() {
    // Without a viewer for the document nothing would appear at all.
    const QString path = appFolder_ + "dat/Quadrelle.html";
    if (!QFileInfo::exists(path) || !Shell().OpenDocument(path))
        ShowBox(this, tr("无法打开相关知识文档：") + QDir::toNativeSeparators(path), tr("相关知识"),
                TMsgIcon::Warning);
}

void TFrmMain::EditClassClick() {
    // A change of the categories or of the cases' categories: the tree shows them anew.
    if (store_ && EditCategories(*store_, busy_.IsSet(), this)) tree_->RefreshTree();
}

// ---------------------------------------------------------------- cast, topics, calendar

void TFrmMain::SetPanelMoment(int year, int month, int day, int hour, int minute) {
    panel_->SetPanelMoment(year, month, day, hour, minute);
}

void TFrmMain::BtnPaiClick() { panel_->BtnPaiClick(); }

void TFrmMain::ShowTopic(int topic) {
    if (!session_.shown || !session_.engine) {
        ShowBox(this, tr("请先排一个正确的盘"), tr("排盘"), TMsgIcon::Information);
        return;
    }
    topic_ = topic;
    ShowTextWindow(CoreText(TopicTitle(topic)), Q(TopicReading(session_.engine->State(), topic)));
}

void TFrmMain::ShowTextWindow(const QString& title, const QString& text) {
    if (!FrmText) FrmText = new TFrmText(this);
    FrmText->SetContent(title, text);
    FrmText->show();
    FrmText->raise();
}

void TFrmMain::CloseTextWindow() {
    if (FrmText) {
        FrmText->close();
        FrmText = nullptr;
    }
}

void TFrmMain::CalendarClick() {
    const TDateTime r = session_.shown && session_.engine ? session_.engine->ClockMoment() : panel_->Moment();
    if (!FrmWnl) FrmWnl = new TFrmWnl(this, this);
    FrmWnl->Open(r);
    FrmWnl->show();
    FrmWnl->raise();
}

TFrmWnl* TFrmMain::CalendarWindow() const { return FrmWnl.data(); }

// ---------------------------------------------------------------- close

bool TFrmMain::FormCloseQuery() {
    // Stop and wait for a loading or a search now, so that saving a changed
    // comment below is not refused as busy; the cases stay in the store.
    tree_->StopLoading();
    // Closing asks only for what would be lost: a changed comment.
    return cases_->OfferToSave(tr("当前评语文本已改变，要保存吗？"));
}

void TFrmMain::closeEvent(QCloseEvent* e) {
    // A refused start opened nothing and has nothing to save.
    if (guard_->Refused()) {
        e->accept();
        return;
    }
    // A command over the whole database is under way (its dialogue or its
    // work): the window waits for it.
    if (commandRuns_) {
        e->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    tree_->StopLoading();
    WriteConfiguration();
    if (ini_) RunCommand([this] { guard_->BackupAtClose(ReadAutoBackupKeep(*ini_)); });
    CloseTextWindow();
    ForgetFolders();
    ini_.reset();
    if (session_.engine) session_.engine->BindResultView(nullptr);
    session_.engine.reset();
    e->accept();
}

}  // namespace qd
