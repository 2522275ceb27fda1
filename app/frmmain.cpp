// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/frmmain.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "app/appfolder.h"
#include "app/chartshare.h"
#include "app/coretexts.h"
#include "app/dialogs.h"
#include "app/folderguard.h"
#include "app/frmeditclass.h"
#include "app/frmfenlei.h"
#include "app/frmwnl.h"
#include "app/maintenance.h"
#include "app/messages.h"
#include "app/outcomes.h"
#include "app/richtext_qt.h"
#include "app/shell.h"
#include "app/skinmenu.h"
#include "app/translations.h"
#include "app/winconfig.h"
#include "base/encoding.h"
#include "base/inifile.h"
#include "base/localize.h"
#include "engine/topics.h"
#include "store/category_commands.h"
#include "store/commands.h"
#include "store/open_store.h"
#include "store/store_info.h"
#include "store/store_lookups.h"
#include "store/store_tables.h"
#include "store/store_texts.h"

namespace qd {

static QString Q(const std::string& s) { return QString::fromStdString(s); }
static std::string S(const QString& s) { return s.toStdString(); }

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

// ---------------------------------------------------------------- menus

void TFrmMain::BuildMenus() {
    // The keys of the daily work: the menus name them, the panel's buttons
    // and the tree's menu do the same.
    MnuFile = menuBar()->addMenu(QString());
    mnuNew = Named(MnuFile->addAction(QString()), "mnuNew");
    mnuNew->setShortcut(QKeySequence::New);
    connect(mnuNew, &QAction::triggered, cases_, &TCaseCommands::NewCase);
    mnuSave = Named(MnuFile->addAction(QString()), "mnuSave");
    mnuSave->setShortcut(QKeySequence::Save);
    connect(mnuSave, &QAction::triggered, cases_, &TCaseCommands::SaveCurrentCase);
    mnuCast = Named(MnuFile->addAction(QString()), "mnuCast");
    mnuCast->setShortcut(Qt::Key_F5);
    connect(mnuCast, &QAction::triggered, panel_, &TCastPanel::BtnPaiClick);
    MnuFile->addSeparator();
    mnuPrint = Named(MnuFile->addAction(QString()), "mnuPrint");
    mnuPrint->setShortcut(QKeySequence::Print);
    connect(mnuPrint, &QAction::triggered, views_, &TResultViews::PrintChartClick);
    mnuPreview = Named(MnuFile->addAction(QString()), "mnuPreview");
    connect(mnuPreview, &QAction::triggered, views_, &TResultViews::PreviewChartClick);
    MnuFile->addSeparator();
    mnuRestore = Named(MnuFile->addAction(QString()), "mnuRestore");
    mnuBackup = Named(MnuFile->addAction(QString()), "mnuBackup");
    mnuDeleteAll = Named(MnuFile->addAction(QString()), "mnuDeleteAll");
    mnuCompact = Named(MnuFile->addAction(QString()), "mnuCompact");
    MnuIo = MnuFile->addMenu(QString());
    mnuImportDb = Named(MnuIo->addAction(QString()), "mnuImportDb");
    mnuExportDb = Named(MnuIo->addAction(QString()), "mnuExportDb");
    const auto maintenance = [this](bool (*command)(const TMaintenance&)) {
        return [this, command] {
            RunCommand([this, command] {
                // The check's answer comes first (not while other work runs
                // on the file): a damaged database is offered its backup instead.
                if (busy_.Refused(this)) return;
                if (!guard_->FinishCheck()) command(MaintenanceOf());
            });
        };
    };
    connect(mnuRestore, &QAction::triggered, this, maintenance(&qd::RestoreCommand));
    connect(mnuBackup, &QAction::triggered, this, maintenance(&qd::BackupCommand));
    connect(mnuDeleteAll, &QAction::triggered, this, maintenance(&qd::DeleteAllCommand));
    connect(mnuCompact, &QAction::triggered, this, maintenance(&qd::CompactCommand));
    connect(mnuImportDb, &QAction::triggered, this, maintenance(&qd::ImportCommand));
    connect(mnuExportDb, &QAction::triggered, this, maintenance(&qd::ExportCommand));
    mnuAutoBackups = Named(MnuFile->addAction(QString()), "mnuAutoBackups");
    connect(mnuAutoBackups, &QAction::triggered, guard_, &TCaseFolderGuard::OpenBackupFolder);
    connect(guard_, &TCaseFolderGuard::damagedFound, this,
            [this] { RunCommand([this] { OfferRestoreOfDamaged(MaintenanceOf(), guard_->DamageText()); }); });
    MnuFile->addSeparator();
    mnuClose = Named(MnuFile->addAction(QString()), "mnuClose");
    connect(mnuClose, &QAction::triggered, this, &QWidget::close);

    MnuTools = menuBar()->addMenu(QString());
    mnuDiLi = Named(MnuTools->addAction(QString()), "mnuDiLi");
    connect(mnuDiLi, &QAction::triggered, this, [this] {
        TFrmDiLi dlg(appFolder_, this);
        dlg.exec();
        panel_->ReloadPlaces();
    });
    mnuCalendar = Named(MnuTools->addAction(QString()), "mnuCalendar");
    connect(mnuCalendar, &QAction::triggered, this, &TFrmMain::CalendarClick);
    mnuKnowledge = Named(MnuTools->addAction(QString()), "mnuKnowledge");
    connect(mnuKnowledge, &QAction::triggered, this, &TFrmMain::KnowledgeClick);

    MnuOptions = menuBar()->addMenu(QString());
    MnuLook = MnuOptions->addMenu(QString());
    mnuDefault = Named(MnuLook->addAction(QString()), "mnuDefault");
    mnuFont = Named(MnuLook->addAction(QString()), "mnuFont");
    mnuColor = Named(MnuLook->addAction(QString()), "mnuColor");
    connect(mnuDefault, &QAction::triggered, views_, &TResultViews::DefaultLookClick);
    connect(mnuFont, &QAction::triggered, views_, &TResultViews::FontClick);
    connect(mnuColor, &QAction::triggered, views_, &TResultViews::ColorClick);
    mnuSet = Named(MnuOptions->addAction(QString()), "mnuSet");
    connect(mnuSet, &QAction::triggered, this, &TFrmMain::SettingsClick);
    Opt_Skin = Named(MnuOptions->addMenu(QString()), "Opt_Skin");
    skins_ = new TSkinMenu(Opt_Skin, appFolder_, this);
    connect(skins_, &TSkinMenu::skinApplied, views_, &TResultViews::ApplyViewLook);
    connect(skins_, &TSkinMenu::skinApplied, panel_, &TCastPanel::RefreshSaveKind);

    MnuHelp = menuBar()->addMenu(QString());
    mnuHelp = Named(MnuHelp->addAction(QString()), "mnuHelp");
    connect(mnuHelp, &QAction::triggered, this, [this] {
        TFrmHelp dlg(this);
        dlg.exec();
    });
}

namespace {

// The "显示样式" submenu: the display styles (group 0, counted from 0), then
// the sort orders (group 2, counted from 1; "无" is sort order 0).
const char* const kShowStyles[] = {QT_TRANSLATE_NOOP("qd::TFrmMain", "分类显示"),
                                   QT_TRANSLATE_NOOP("qd::TFrmMain", "列表显示")};
const char* const kSortOrders[] = {QT_TRANSLATE_NOOP("qd::TFrmMain", "时间降序（近-远）"),
                                   QT_TRANSLATE_NOOP("qd::TFrmMain", "时间升序（远-近）"),
                                   QT_TRANSLATE_NOOP("qd::TFrmMain", "姓氏升序（a-z）"),
                                   QT_TRANSLATE_NOOP("qd::TFrmMain", "姓氏降序（z-a）"),
                                   QT_TRANSLATE_NOOP("qd::TFrmMain", "无")};

}  // namespace

void TFrmMain::BuildTreeMenu() {
    PopGuaLi = Named(new QMenu(this), "PopGuaLi");
    MnuShowStyle = Named(PopGuaLi->addMenu(QString()), "MnuShowStyle");
    styleGroup_ = new QActionGroup(this);
    sortGroup_ = new QActionGroup(this);
    int n = 0;
    for (const char* t : kShowStyles) {
        QAction* a = MnuShowStyle->addAction(QString());
        a->setCheckable(true);
        a->setData(QPoint(0, n++));
        a->setProperty("source", QByteArray(t));
        styleGroup_->addAction(a);
    }
    MnuShowStyle->addSeparator();
    n = 1;
    for (const char* t : kSortOrders) {
        QAction* a = MnuShowStyle->addAction(QString());
        a->setCheckable(true);
        a->setData(QPoint(2, n++));
        a->setProperty("source", QByteArray(t));
        sortGroup_->addAction(a);
    }
    mnuOpenCase = Named(PopGuaLi->addAction(QString()), "mnuOpenCase");
    MnuMoveTo = Named(PopGuaLi->addMenu(QString()), "MnuMoveTo");
    mnuDeleteCase = Named(PopGuaLi->addAction(QString()), "mnuDeleteCase");
    mnuEditClass = Named(PopGuaLi->addAction(QString()), "mnuEditClass");
    PopGuaLi->addSeparator();
    mnuFuzzySearch = Named(PopGuaLi->addAction(QString()), "mnuFuzzySearch");
    // The tree's menu is shown only on a right click; the key works always.
    mnuFuzzySearch->setShortcut(QKeySequence::Find);
    addAction(mnuFuzzySearch);
    mnuSearch = Named(PopGuaLi->addAction(QString()), "mnuSearch");
    mnuShowAll = Named(PopGuaLi->addAction(QString()), "mnuShowAll");
    PopGuaLi->addSeparator();
    mnuRefresh = Named(PopGuaLi->addAction(QString()), "mnuRefresh");
    PopGuaLi->addSeparator();
    outcomes_ = new TOutcomes(store_, tree_, this);
    outcomes_->AddToMenu(PopGuaLi);
    outcomes_->BindCommentView(findChild<QTextEdit*>("RedtPingYu"), [this] { return session_.record.id; });
    outcomes_->settingsWritten = [this] {
        if (ini_) ini_->Reload();
    };
    connect(tree_, &TCaseTree::loadingFinished, outcomes_, &TOutcomes::Reload);
    PopGuaLi->addSeparator();
    mnuCaseCount = Named(PopGuaLi->addAction(QString()), "mnuCaseCount");

    connect(mnuOpenCase, &QAction::triggered, cases_, &TCaseCommands::OpenSelectedCase);
    connect(mnuDeleteCase, &QAction::triggered, cases_, &TCaseCommands::DeleteSelectedCase);
    connect(MnuMoveTo, &QMenu::triggered, cases_,
            [this](QAction* a) { cases_->MoveSelectedCase(a->text()); });
    connect(mnuEditClass, &QAction::triggered, this, &TFrmMain::EditClassClick);
    connect(mnuFuzzySearch, &QAction::triggered, search_, &TCaseSearch::FuzzySearchClick);
    connect(mnuSearch, &QAction::triggered, search_, &TCaseSearch::SearchClick);
    connect(mnuShowAll, &QAction::triggered, tree_, &TCaseTree::ShowAllCasesClick);
    connect(mnuRefresh, &QAction::triggered, tree_, &TCaseTree::RefreshTree);

    connect(tree_, &TCaseTree::contextMenuRequested, this, [this](const QPoint& at) {
        FillMoveMenu();
        PopGuaLi->popup(at);
    });
    connect(tree_, &TCaseTree::caseActivated, cases_, &TCaseCommands::OpenSelectedCase);
    connect(tree_, &TCaseTree::countChanged, this, [this](int count) {
        caseCount_ = count;
        mnuCaseCount->setText(CountText(count));
    });
    connect(tree_, &TCaseTree::displayChanged, this, &TFrmMain::SyncStyleChecks);
    connect(tree_, &TCaseTree::loadingFinished, this, [this] {
        // The saved window state waits for the first full loading too.
        if (savedState_ == -1) return;
        ApplyWindowState(savedState_);
        savedState_ = -1;
    });
}

void TFrmMain::RetranslateUi() {
    // The window's texts are drawn in the script's own face.
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    setFont(ScriptFace(f));
    // A loading or a search shows its progress in the caption.
    if (!busy_.IsSet()) setWindowTitle(AppTitle());
    TbtoOne1->setText(tr("　上一日　"));
    TbtoOne2->setText(tr("　下一日　"));
    TbtoTwo1->setText(tr("　上一时　"));
    TbtoTwo2->setText(tr("　下一时　"));
    for (QAction* a : {TbtoOne1, TbtoOne2, TbtoTwo1, TbtoTwo2}) a->setToolTip(a->text());

    MnuFile->setTitle(tr("文件(&F)"));
    mnuNew->setText(tr("新建课例(&N)"));
    mnuSave->setText(tr("保存课例(&S)"));
    mnuCast->setText(tr("起课(&Q)"));
    mnuPrint->setText(tr("打印课例(&P)"));
    mnuPreview->setText(tr("打印预览(&V)"));
    mnuRestore->setText(tr("还原案例数据(&R)"));
    mnuBackup->setText(tr("备份案例数据(&B)"));
    mnuDeleteAll->setText(tr("删除案例数据(&D)"));
    mnuCompact->setText(tr("整理数据(&C)"));
    MnuIo->setTitle(tr("导入导出(&I)"));
    mnuImportDb->setText(tr("添加db文件(&A)"));
    mnuExportDb->setText(tr("导出db文件(&E)"));
    mnuAutoBackups->setText(tr("打开自动备份文件夹(&O)"));
    mnuClose->setText(tr("关闭(&X)"));

    MnuTools->setTitle(tr("辅助工具(&T)"));
    mnuDiLi->setText(tr("经纬度设置(&L)"));
    mnuCalendar->setText(tr("万年历(&W)"));
    mnuKnowledge->setText(tr("相关知识(&K)"));

    MnuOptions->setTitle(tr("选项(&O)"));
    MnuLook->setTitle(tr("命稿设置(&M)"));
    mnuDefault->setText(tr("默认(&D)"));
    mnuFont->setText(tr("字体设置(&F)"));
    mnuColor->setText(tr("背景色设置(&C)"));
    mnuSet->setText(tr("排盘设置(&S)"));
    Opt_Skin->setTitle(tr("界面风格(&K)"));
    skins_->RetranslateUi();

    MnuHelp->setTitle(tr("帮助(&H)"));
    mnuHelp->setText(tr("软件帮助(&H)"));

    MnuShowStyle->setTitle(tr("显示样式"));
    for (QAction* a : MnuShowStyle->actions())
        if (!a->isSeparator()) a->setText(tr(a->property("source").toByteArray().constData()));
    mnuOpenCase->setText(tr("查看课例"));
    MnuMoveTo->setTitle(tr("移动到"));
    mnuDeleteCase->setText(tr("删除课例"));
    mnuEditClass->setText(tr("编辑类别"));
    mnuFuzzySearch->setText(tr("模糊查找"));
    mnuSearch->setText(tr("条件查找"));
    mnuShowAll->setText(tr("显示全部课例"));
    mnuRefresh->setText(tr("刷新显示"));
    mnuCaseCount->setText(CountText(caseCount_));
    share_->RetranslateUi();
    if (noteCount_ > 0 && statusBar()->currentMessage() == shownNote_) statusBar()->showMessage(CountNote());
}

QString TFrmMain::CountNote() {
    shownNote_ = tr("案例总数大致：%1个，可以在树表上按鼠标右键，点击“显示全部课例”").arg(noteCount_);
    return shownNote_;
}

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
            for (const TScript s : {TScript::Simplified, TScript::Taiwan, TScript::HongKong})
                if (question == Localized("要问的事情。", s))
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

void TFrmMain::SyncStyleChecks() {
    const int sort = tree_->SortOrder();
    for (QAction* a : MnuShowStyle->actions()) {
        if (a->isSeparator()) continue;
        const QPoint d = a->data().toPoint();
        if (d.x() == 0) a->setChecked(d.y() == tree_->ShowStyle());
        if (d.x() == 2) a->setChecked(d.y() == (sort == kSortNone ? 5 : sort));
    }
}

void TFrmMain::ShowStyleClick(QAction* a) {
    const QPoint d = a->data().toPoint();
    // "无" is item 5 of its group and sort order 0.
    tree_->SetDisplay(d.x() == 0 ? d.y() : tree_->ShowStyle(),
                      d.x() == 2 ? (d.y() == 5 ? kSortNone : d.y()) : tree_->SortOrder());
    // A refusal leaves the checks where the click put them.
    SyncStyleChecks();
}

void TFrmMain::FillMoveMenu() {
    MnuMoveTo->clear();
    // The store's categories, empty ones too, but the case's own.
    QStringList known;
    QString own;
    const int id = tree_->MovableCaseId();
    if (store_ && id != -1) {
        std::vector<std::string> categories;
        command::ReadCategoryList(*store_, categories);
        for (const std::string& c : categories) known << Q(c);
        TRecordData r;
        if (command::ReadCase(*store_, id, r).Done()) own = Q(r.category);
    }
    const QStringList targets = tree_->MoveTargets(known, own);
    for (const QString& c : targets) MnuMoveTo->addAction(c);
    // Greyed rather than an empty submenu: no case chosen, or nowhere to go.
    MnuMoveTo->setEnabled(!targets.isEmpty());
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
    TStoreInfo info;
    if (!command::ReadStoreInfo(*store_, info).Done() || info.cases != 0) return;
    const std::vector<std::string>& categories = info.categories;
    auto defaults = [](TScript script) {
        std::vector<std::string> out;
        for (const char* c : kDefaultCategories) out.emplace_back(Localized(c, script));
        return out;
    };
    const std::vector<std::string> wanted = defaults(CurrentScript());
    if (categories == wanted) return;
    for (const TScript s : {TScript::Simplified, TScript::Taiwan, TScript::HongKong})
        if (categories == defaults(s)) {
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
