// SPDX-License-Identifier: GPL-3.0-or-later
// The conditional search dialog and the modal runner shared with the hit
// list.
#include "app/frmsearch.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/coretexts.h"
#include "app/messages.h"
#include "app/places.h"
#include "store/case_text.h"
#include "store/commands.h"
#include "store/outcome.h"
#include "store/search.h"
#include "store/store_lookups.h"

namespace qd {

namespace {

// Built on first use and shared by every RunDialog call; it stays an empty function until
// SetDialogRunner gives it one.
TDialogRunner& Runner() {
    static TDialogRunner r;
    return r;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// An empty std::function tests false, so without a set runner the dialog runs its own modal loop;
// otherwise the set function decides the result code.
int RunDialog(QDialog& dlg) { return Runner() ? Runner()(dlg) : dlg.exec(); }
// Replaces the runner for all later dialogs; passing an empty function brings back the dialog's
// own exec.
void SetDialogRunner(TDialogRunner runner) { Runner() = std::move(runner); }

// The criteria record and the store are kept as references, so both must outlive the dialog; the
// controls are filled from the record by FormShow at the end.
TFrmSearch::TFrmSearch(TSearchCriteria& criteria, TCaseStore& store, QWidget* parent)
    : QDialog(parent), criteria_(criteria), store_(store) {
    setWindowTitle(tr("查找案例"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* form = new QFormLayout;

    CboProv = new QComboBox(this);
    CboProv->addItem(tr("全部省份"));
    // Index 0 means all provinces, so province i sits at index i + 1; FormShow and CollectCriteria
    // both rely on this shift of one.
    for (int i = 0; i < kProvinceCount; ++i) CboProv->addItem(CoreText(kProvinces[i]));
    form->addRow(tr("省份"), CboProv);

    auto* sexBox = new QGroupBox(tr("性别"), this);
    auto* sexRow = new QHBoxLayout(sexBox);
    RdoSex = new QButtonGroup(this);
    int n = 0;
    // The ids follow the order of the texts, 0, 1, 2, which FormShow and CollectCriteria map to
    // and from the record's sex fields.
    for (const QString& t : {tr("无"), tr("男"), tr("女")}) {
        auto* b = new QRadioButton(t, sexBox);
        RdoSex->addButton(b, n++);
        sexRow->addWidget(b);
    }
    form->addRow(sexBox);

    auto* years = new QHBoxLayout;
    LedtY1 = new QLineEdit(this);
    LedtY2 = new QLineEdit(this);
    for (QLineEdit* e : {LedtY1, LedtY2}) e->setMaxLength(4);
    years->addWidget(LedtY1);
    years->addWidget(new QLabel(tr("到"), this));
    years->addWidget(LedtY2);
    form->addRow(tr("起课年从"), years);

    LedtComment = new QLineEdit(this);
    LedtComment->setMaxLength(40);
    form->addRow(tr("评语"), LedtComment);
    LedtQuestion = new QLineEdit(this);
    LedtQuestion->setMaxLength(200);
    form->addRow(tr("占问事宜"), LedtQuestion);

    auto* cls = new QHBoxLayout;
    CboClass = new QComboBox(this);
    // Any category can be typed, even one not in the list, and NoInsert keeps typed text out of
    // the list's items.
    CboClass->setEditable(true);
    CboClass->setInsertPolicy(QComboBox::NoInsert);
    CboClass->lineEdit()->setMaxLength(20);
    ChkClass = new QCheckBox(tr("全字匹配"), this);
    cls->addWidget(CboClass, 1);
    cls->addWidget(ChkClass);
    form->addRow(tr("类别"), cls);

    // Whether the case came true, and between which days it was settled.
    CboOutcome = new QComboBox(this);
    // The data -1 marks no restriction; CollectCriteria treats any negative data as no outcome
    // given, and FormShow finds the saved outcome again by this data.
    CboOutcome->addItem(tr("不限"), -1);
    for (TOutcome o : {TOutcome::Fulfilled, TOutcome::Partial, TOutcome::Unfulfilled, TOutcome::Pending})
        CboOutcome->addItem(CoreText(OutcomeName(o)), static_cast<int>(o));
    CboOutcome->addItem(tr("未记录"), static_cast<int>(TOutcome::None));
    form->addRow(tr("应验"), CboOutcome);
    auto* settled = new QHBoxLayout;
    LedtSettled1 = new QLineEdit(this);
    LedtSettled2 = new QLineEdit(this);
    for (QLineEdit* e : {LedtSettled1, LedtSettled2}) {
        e->setMaxLength(10);
        e->setPlaceholderText(QStringLiteral("2024-05-01"));
    }
    settled->addWidget(LedtSettled1);
    settled->addWidget(new QLabel(tr("到"), this));
    settled->addWidget(LedtSettled2);
    form->addRow(tr("应验日期从"), settled);

    auto* name = new QHBoxLayout;
    LedtName = new QLineEdit(this);
    LedtName->setMaxLength(20);
    ChkName = new QCheckBox(tr("全字匹配"), this);
    name->addWidget(LedtName, 1);
    name->addWidget(ChkName);
    form->addRow(tr("姓名"), name);

    AniBusy = new QProgressBar(this);
    AniBusy->setRange(0, 0);  // an endless busy bar
    AniBusy->setTextVisible(false);
    AniBusy->hide();

    auto* buttons = new QHBoxLayout;
    BtoAll = new QPushButton(tr("清空"), this);
    BtnSearch = new QPushButton(tr("查找"), this);
    BtoCancel = new QPushButton(tr("关闭"), this);
    BtoAll->setAutoDefault(false);
    BtoCancel->setAutoDefault(false);
    // Enter starts the search; the other buttons lose auto-default so focus on them does not take
    // Enter away from it.
    BtnSearch->setDefault(true);
    buttons->addWidget(AniBusy, 1);
    buttons->addWidget(BtoAll);
    buttons->addWidget(BtnSearch);
    buttons->addWidget(BtoCancel);

    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    v->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtoAll, &QPushButton::clicked, this, &TFrmSearch::BtoAllClick);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmSearch::BtnSearchClick);
    connect(BtoCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

TFrmSearch::~TFrmSearch() = default;

void TFrmSearch::FormShow() {
    // The store's categories are read at every opening, before setEditText, so that the saved text
    // shows even when it is not in the list.
    for (const std::string& c : command::ReadCategoryList(store_).value) CboClass->addItem(Q(c));
    const TSearchCriteria& c = criteria_;
    // Example: province -1 gives index 0, province 3 gives index 4; a stored value past the list's
    // end also falls back to index 0.
    const int prov = c.province == -1 ? 0 : c.province + 1;
    CboProv->setCurrentIndex(prov >= 0 && prov < CboProv->count() ? prov : 0);
    // Not given checks 无 (id 0); sex 1 checks 男; any other sex checks 女.
    RdoSex->button(c.sexGiven ? (c.sex == 1 ? 1 : 2) : 0)->setChecked(true);
    if (c.yearsGiven) {
        LedtY1->setText(QString::number(DisplayYear(c.yearFrom)));
        LedtY2->setText(QString::number(DisplayYear(c.yearTo)));
    } else {
        LedtY1->clear();
        LedtY2->clear();
    }
    // nameMode and categoryMode: 0 means no text, 1 a text without whole-word match, 2 with it.
    ChkName->setChecked(c.nameMode == 2);
    ChkClass->setChecked(c.categoryMode == 2);
    LedtName->setText(c.nameMode != 0 ? Q(c.name) : QString());
    CboClass->setEditText(c.categoryMode != 0 ? Q(c.category) : QString());
    LedtComment->setText(c.commentGiven ? Q(c.comment) : QString());
    LedtQuestion->setText(c.questionGiven ? Q(c.question) : QString());
    // With no outcome given this looks up -1 and picks 不限; a stored outcome with no item gives -1,
    // and index 0 is used.
    const int outcome = CboOutcome->findData(c.outcomeGiven ? static_cast<int>(c.outcome) : -1);
    CboOutcome->setCurrentIndex(outcome >= 0 ? outcome : 0);
    LedtSettled1->setText(c.settledGiven ? Q(c.settledFrom) : QString());
    LedtSettled2->setText(c.settledGiven ? Q(c.settledTo) : QString());
}

void TFrmSearch::BtoAllClick() {
    // Only the controls are cleared; the criteria record changes only when the next search
    // collects them.
    if (!AskYes(this, tr("这将清除所有输入的条件参数，确定吗？"), tr("提示"), TMsgIcon::Information)) return;
    RdoSex->button(0)->setChecked(true);
    LedtY1->clear();
    LedtY2->clear();
    LedtName->clear();
    CboClass->setEditText(QString());
    LedtComment->clear();
    LedtQuestion->clear();
    ChkName->setChecked(false);
    ChkClass->setChecked(false);
    CboProv->setCurrentIndex(0);
    CboOutcome->setCurrentIndex(0);
    LedtSettled1->clear();
    LedtSettled2->clear();
}

// Fields are written into the shared record as they are read, so when a later check fails, the
// fields already read keep their new values.
bool TFrmSearch::CollectCriteria() {
    TSearchCriteria& c = criteria_;
    c.province = int16_t(CboProv->currentIndex() - 1);
    const int sex = RdoSex->checkedId();
    // Id 0 leaves sex as it was and marks it not given; id 1 stores 1, id 2 stores 0.
    c.sexGiven = sex > 0 ? 1 : 0;
    if (sex > 0) c.sex = sex == 1 ? 1 : 0;

    const QString y1 = LedtY1->text(), y2 = LedtY2->text();
    if (y1.isEmpty() && y2.isEmpty()) {
        c.yearsGiven = 0;
    } else {
        // An empty or unreadable field becomes -1000, which bad() rejects, so a range with one
        // side left blank is refused; example: "" to "2000" gives from = -1000 and the warning.
        const int from = IntOrDefault(y1.toStdString(), -1000), to = IntOrDefault(y2.toStdString(), -1000);
        // Up to the last year a cast takes, so that every case can be found.
        auto bad = [](int y) { return y < -850 || y > 2200 || y == 0; };
        if (bad(from) || bad(to)) {
            ShowBox(
                this,
                tr("年份必须在-850到2200年之间，并且没有公元0年\r\n注意：公元前用负数，比如公元前120年，就输入-120"),
                tr("年份错误"), TMsgIcon::Warning);
            return false;
        }
        // The order is checked in the years as typed; the shift below keeps it, since only
        // negative years move up by one.
        if (to < from) {
            ShowBox(this, tr("结束年必须大于或等于起始年"), tr("年份错误"), TMsgIcon::Warning);
            return false;
        }
        c.yearsGiven = 1;
        // Stored without the missing year 0: 1 BC is year 0.
        c.yearFrom = int16_t(from < 0 ? from + 1 : from);
        c.yearTo = int16_t(to < 0 ? to + 1 : to);
    }

    const QString name = LedtName->text().trimmed();
    // An empty name sets the mode to 0 but leaves the earlier name text in the record.
    c.nameMode = name.isEmpty() ? 0 : (ChkName->isChecked() ? 2 : 1);
    if (!name.isEmpty()) c.name = name.toStdString();
    const QString category = CboClass->currentText().trimmed();
    c.categoryMode = category.isEmpty() ? 0 : (ChkClass->isChecked() ? 2 : 1);
    if (!category.isEmpty()) c.category = category.toStdString();
    c.comment = LedtComment->text().trimmed().toStdString();
    c.commentGiven = c.comment.empty() ? 0 : 1;
    c.question = LedtQuestion->text().trimmed().toStdString();
    c.questionGiven = c.question.empty() ? 0 : 1;

    // Any non-negative item data is an outcome filter, 未记录 included.
    const int outcome = CboOutcome->currentData().toInt();
    c.outcomeGiven = outcome >= 0 ? 1 : 0;
    c.outcome = outcome >= 0 ? static_cast<TOutcome>(outcome) : TOutcome::None;
    const std::string from = LedtSettled1->text().trimmed().toStdString();
    const std::string to = LedtSettled2->text().trimmed().toStdString();
    // An empty side is allowed, which gives a range open at that end.
    if ((!from.empty() && !IsOutcomeDate(from)) || (!to.empty() && !IsOutcomeDate(to))) {
        ShowBox(this, tr("应验日期应写成“年-月-日”，如2024-05-01，年份在1900到2200之间"), tr("日期错误"),
                TMsgIcon::Warning);
        return false;
    }
    // YYYY-MM-DD: the order of the texts is the order of the days.
    if (!from.empty() && !to.empty() && to < from) {
        ShowBox(this, tr("结束日期必须不早于起始日期"), tr("日期错误"), TMsgIcon::Warning);
        return false;
    }
    // Either side alone enables the date filter; the empty side stays an empty string in the
    // record.
    c.settledGiven = from.empty() && to.empty() ? 0 : 1;
    c.settledFrom = from;
    c.settledTo = to;
    return true;
}

// The close button is disabled as well; together with reject() this keeps the dialog open while
// the task runs.
void TFrmSearch::SetButtonsEnabled(bool on) {
    for (QPushButton* b : {BtoAll, BtnSearch, BtoCancel}) b->setEnabled(on);
}

void TFrmSearch::BtnSearchClick() {
    // Guards against a second task starting while one runs, whatever calls this.
    if (Searching() || !CollectCriteria()) return;
    // A last id of 0 means the store holds no case, so no thread is started.
    if (command::LastCaseId(store_).id == 0) {
        Notice(this, tr("没有记录，无从查找。"));
        return;
    }
    SetButtonsEnabled(false);
    AniBusy->show();
    hits_.clear();
    struct TSearch {
        TSearchCriteria criteria;
        std::vector<int> hits;
        std::string error;  // the rows could not be read
    };
    // The worker gets its own copy of the criteria, kept alive by the shared pointer for both
    // callbacks, while the dialog's record may still change.
    auto search = std::make_shared<TSearch>(TSearch{criteria_, {}, {}});
    task_.reset();  // the previous search has ended; release its thread
    task_ = std::make_unique<TStoreTask>(
        store_, this,
        [search](TCaseStore& own, const TStoreTask::TPost&, const std::atomic<bool>&) {
            // Runs on the task's own store handed in as own, not on the dialog's store_.
            TCommandValue<std::vector<int>> r = command::FindCases(own, search->criteria);
            if (r.status == TCommandStatus::Failed) search->error = r.text;
            search->hits = std::move(r.value);
        },
        [this, search](const std::string& error) {
            // An error reported by the task itself takes precedence over the search's own failure
            // text.
            SearchDone(search->criteria, std::move(search->hits), error.empty() ? search->error : error);
        });
}

void TFrmSearch::SearchDone(const TSearchCriteria& used, std::vector<int> hits, const std::string& error) {
    AniBusy->hide();
    SetButtonsEnabled(true);
    criteria_.sexGiven = used.sexGiven;  // the search clears it
    // On an error or with no hits the dialog stays open with its conditions for another try; only
    // a search with hits accepts, after which Hits() holds them.
    if (!error.empty()) {
        ShowBox(this, CoreMessage(error), tr("错误"), TMsgIcon::Error);
        return;
    }
    hits_ = std::move(hits);
    if (hits_.empty()) {
        ShowBox(this, tr("没有找到符合条件的案例。"), tr("信息"), TMsgIcon::Information);
        return;
    }
    accept();
}

// Escape and the title bar's close do nothing while a search runs; SearchDone later re-enables the
// buttons.
void TFrmSearch::reject() {
    if (Searching()) return;
    QDialog::reject();
}

}  // namespace qd
