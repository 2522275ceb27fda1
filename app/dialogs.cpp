// SPDX-License-Identifier: GPL-3.0-or-later
// The small dialogs: cast settings, direct cast by day and hour, help. The
// places dialog is in frmdili.cpp.

#include "app/dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/coretexts.h"
#include "app/help_pages.h"
#include "app/messages.h"
#include "app/places.h"
#include "app/translations.h"
#include "app/widgets.h"
#include "app/winconfig.h"
#include "base/script_table.h"
#include "engine/cast_settings.h"
#include "engine/direct.h"
#include "engine/quadrellemp.h"
#include "store/backup.h"

namespace qd {

static QString Q(const std::string& s) { return QString::fromStdString(s); }
static std::string S(const QString& s) { return s.toStdString(); }

static QButtonGroup* RadioGroup(QWidget* owner, QVBoxLayout* into, const TCastSettingInfo& setting) {
    auto* box = new QGroupBox(CoreText(setting.label), owner);
    auto* lay = new QHBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    for (int id = 0; id <= setting.high - setting.low; ++id) {
        auto* r = new QRadioButton(CoreText(setting.choices[id]), box);
        group->addButton(r, id);
        lay->addWidget(r);
    }
    into->addWidget(box);
    return group;
}

QString ScriptTitle(TScript script) { return QString::fromUtf8(ScriptInfo(script).title); }

static void Check(QButtonGroup* g, int id) {
    if (QAbstractButton* b = g->button(id)) b->setChecked(true);
}

// ---------------------------------------------------------------- TFrmSet

TFrmSet::TFrmSet(const QString& appFolder, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("排盘设置"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The settings that change a chart come from their one table; each
    // widget below belongs to one row of it.
    const TCastSettingInfo& basis = CastSettingInfo(TCastSetting::kTimeBasis);
    CboSelDate = new QComboBox(this);
    for (int v = basis.low; v <= basis.high; ++v) CboSelDate->addItem(CoreText(basis.choices[v - basis.low]));
    form->addRow(CoreText(basis.label), CboSelDate);
    const TCastSettingInfo& left = CastSettingInfo(TCastSetting::kLeftPos);
    LedtLeftPos = new QLineEdit(this);
    LedtLeftPos->setMaxLength(int(std::to_string(left.high).size()));
    form->addRow(CoreText(left.label), LedtLeftPos);
    // Each script is named in its own characters, so that a reader of
    // either finds theirs.
    CboScript = Named(new QComboBox(this), "CboScript");
    for (const TScriptInfo& s : kScripts) CboScript->addItem(ScriptTitle(s.script), int(s.script));
    CboScript->setCurrentIndex(CboScript->findData(int(CurrentScript())));
    form->addRow(tr("文字"), CboScript);
    lay->addLayout(form);
    RdoYueJiang = RadioGroup(this, lay, CastSettingInfo(TCastSetting::kMonthGeneral));
    RGrpGui = RadioGroup(this, lay, CastSettingInfo(TCastSetting::kNoble));
    RGrpWang = RadioGroup(this, lay, CastSettingInfo(TCastSetting::kStrength));
    BuildAutoBackupRow(lay, appFolder);
    auto* buttons = new QHBoxLayout;
    BtnSet = new QPushButton(tr("设置"), this);
    BtnCancel = new QPushButton(tr("取消"), this);
    BtnSet->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BtnSet);
    buttons->addWidget(BtnCancel);
    lay->addLayout(buttons);
    connect(BtnSet, &QPushButton::clicked, this, &TFrmSet::BtnSetClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());

    ini_ = std::make_unique<CIniFile>(S(appFolder) + "dat/set.ini");
    // As the engine reads the file: a value out of range shows the default.
    CQuadrellemp engine;
    engine.SetApplicationFolder(S(appFolder));
    const TCastSettings now = engine.ReadSettings();
    LedtLeftPos->setText(QString::number(now.leftpos));
    CboSelDate->setCurrentIndex(now.idate);
    Check(RdoYueJiang, now.iYueJiang);
    Check(RGrpGui, now.iGui);
    Check(RGrpWang, now.iWang);
}

TFrmSet::~TFrmSet() = default;

TScript TFrmSet::Script() const { return TScript(CboScript->currentData().toInt()); }

void TFrmSet::BuildAutoBackupRow(QLayout* into, const QString& appFolder) {
    auto* box = new QGroupBox(tr("自动备份"), this);
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(tr("保留最新的"), box));
    LedtAutoBackup = new QLineEdit(box);
    LedtAutoBackup->setObjectName(QStringLiteral("LedtAutoBackup"));
    LedtAutoBackup->setMaxLength(int(std::to_string(kBackupKeepMax).size()));
    LedtAutoBackup->setFixedWidth(LedtAutoBackup->fontMetrics().horizontalAdvance(QStringLiteral("000")) +
                                  12);
    row->addWidget(LedtAutoBackup);
    row->addWidget(new QLabel(tr("份（0为不备份）"), box));
    row->addStretch();
    box->setToolTip(tr("关闭软件时每天备份一次案例数据，保存在程序文件夹的backups中"));
    into->addWidget(box);
    winIni_ = std::make_unique<CIniFile>(S(appFolder) + "dat/qdlinit.ini");
    LedtAutoBackup->setText(QString::number(ReadAutoBackupKeep(*winIni_)));
}

void TFrmSet::BtnSetClick() {
    const TCastSettingInfo& leftInfo = CastSettingInfo(TCastSetting::kLeftPos);
    const int left = IntOrDefault(S(LedtLeftPos->text()), -1);
    if (left < leftInfo.low || left > leftInfo.high) {
        ShowBox(this, CoreText(leftInfo.rangeText), tr("输入错误"), TMsgIcon::Error);
        LedtLeftPos->setFocus();
        return;
    }
    const int keep = IntOrDefault(S(LedtAutoBackup->text()), -1);
    if (keep < 0 || keep > kBackupKeepMax) {
        ShowBox(this, tr("自动备份份数在0-%1之间").arg(kBackupKeepMax), tr("输入错误"), TMsgIcon::Error);
        LedtAutoBackup->setFocus();
        return;
    }
    TCastSettings chosen;
    chosen.leftpos = left;
    chosen.idate = uint8_t(CboSelDate->currentIndex());
    chosen.iYueJiang = uint8_t(std::max(0, RdoYueJiang->checkedId()));
    chosen.iGui = uint8_t(std::max(0, RGrpGui->checkedId()));
    chosen.iWang = uint8_t(std::max(0, RGrpWang->checkedId()));
    for (const TCastSettingInfo& i : CastSettingTable())
        ini_->WriteInteger("set", i.iniKey, SettingValue(chosen, i.which));
    WriteAutoBackupKeep(*winIni_, keep);
    // Kept once chosen; until then the system language chooses at each start.
    if (Script() != CurrentScript()) WriteScript(*winIni_, Script());
    accept();
}

// ---------------------------------------------------------------- TFrmOtherQi

TFrmOtherQi::TFrmOtherQi(TCastRequest& request, QWidget* parent) : QDialog(parent), request_(request) {
    setWindowTitle(tr("日时起课法"));
    auto* lay = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* form = new QFormLayout(page);
    CboYueJiang = new QComboBox(page);
    CboRi = new QComboBox(page);
    CboShi = new QComboBox(page);
    CboDiFen = new QComboBox(page);
    form->addRow(tr("月将"), CboYueJiang);
    form->addRow(tr("占日"), CboRi);
    form->addRow(tr("占时"), CboShi);
    form->addRow(tr("地分"), CboDiFen);
    tabs->addTab(page, tr("日、时起课"));
    lay->addWidget(tabs);
    auto* buttons = new QHBoxLayout;
    BtnOk = new QPushButton(tr("起课"), this);
    BtnCancel = new QPushButton(tr("取消"), this);
    BtnOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    lay->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmOtherQi::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate
    const TScript script = CurrentScript();
    for (int k = 0; k < kDirectGeneralItemCount; ++k)
        CboYueJiang->addItem(Q(DirectGeneralItemText(k, script)));
    for (int k = 0; k < kDirectDayItemCount; ++k) CboRi->addItem(Q(DirectDayItemText(k, script)));
    for (int k = 0; k < 12; ++k) {
        CboShi->addItem(Q(DirectHourItemText(k, script)));
        CboDiFen->addItem(Q(DirectEarthItemText(k, script)));
    }
    CboRi->setMaxVisibleItems(21);
    CboYueJiang->setCurrentIndex(std::clamp(int(request_.directGeneral), 0, kDirectGeneralItemCount - 1));
    CboRi->setCurrentIndex(std::clamp(int(request_.directDay), 0, kDirectDayItemCount - 1));
    CboShi->setCurrentIndex((request_.directHour + 11) % 12);
    CboDiFen->setCurrentIndex((request_.directEarth + 11) % 12);
}

void TFrmOtherQi::BtnOkClick() {
    std::string message;
    if (!FillDirectFields(request_, CboYueJiang->currentIndex(), CboRi->currentIndex(),
                          CboShi->currentIndex(), CboDiFen->currentIndex(), message)) {
        Notice(this, CoreText(message));
        return;
    }
    accept();
}

// ---------------------------------------------------------------- TFrmHelp

TFrmHelp::TFrmHelp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("软件帮助"));
    resize(720, 480);
    auto* lay = new QHBoxLayout(this);
    auto* list = new QListWidget(this);
    auto* page = new QTextBrowser(this);
    list->setFixedWidth(150);
    for (int i = 0; i < kHelpPageCount; ++i) list->addItem(tr(kHelpPages[i].title));
    lay->addWidget(list);
    lay->addWidget(page, 1);
    connect(list, &QListWidget::currentRowChanged, page, [page](int row) {
        if (row >= 0 && row < kHelpPageCount) page->setHtml(tr(kHelpPages[row].html));
    });
    list->setCurrentRow(0);
}

}  // namespace qd
