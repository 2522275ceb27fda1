// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus: the menu bar and the case tree's menu, built and
// wired to the window's parts, their texts in the script (RetranslateUi),
// and the display-style checks and the "移动到" submenu kept up to date.

#include <QActionGroup>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>

#include "app/appfolder.h"
#include "app/chartshare.h"
#include "app/dialogs.h"
#include "app/folderguard.h"
#include "app/frmmain.h"
#include "app/maintenance.h"
#include "app/outcomes.h"
#include "app/skinmenu.h"
#include "store/category_commands.h"
#include "store/store_lookups.h"

namespace qd {

static QString Q(const std::string& s) { return QString::fromStdString(s); }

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
        for (const std::string& c : command::ReadCategoryList(*store_).value) known << Q(c);
        if (const TCommandValue<TRecordData> r = command::ReadCase(*store_, id); r.Done())
            own = Q(r.value.category);
    }
    const QStringList targets = tree_->MoveTargets(known, own);
    for (const QString& c : targets) MnuMoveTo->addAction(c);
    // Greyed rather than an empty submenu: no case chosen, or nowhere to go.
    MnuMoveTo->setEnabled(!targets.isEmpty());
}

}  // namespace qd
