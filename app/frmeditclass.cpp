// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/frmeditclass.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/appfolder.h"
#include "app/coretexts.h"
#include "app/messages.h"
#include "app/shell.h"
#include "base/encoding.h"
#include "base/textclean.h"
#include "store/category_commands.h"
#include "store/store_texts.h"

namespace qd {

namespace {

// Shorthand for converting between the store's std::string names and Qt text, using the UTF-8
// conversions of QString.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Marked with QT_TRANSLATE_NOOP under the dialog's context, so tr(kCleanedText) later finds its
// translation; it is shown when AskName's cleaning changed the typed name.
const char* const kCleanedText = QT_TRANSLATE_NOOP(
    "qd::TFrmEditClass", "类别名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。，已经处理为合适的文本！");
const char* const kNamePrompt = QT_TRANSLATE_NOOP("qd::TFrmEditClass", "请输入新的类别名称：        ");

}  // namespace

// ---------------------------------------------------------------- TFrmEditClass

TFrmEditClass::TFrmEditClass(TCaseStore& store, QWidget* parent) : QDialog(parent), store_(store) {
    setWindowTitle(tr("编辑类别（全部案例）"));
    setSizeGripEnabled(true);
    resize(513, 575);
    auto* lay = new QVBoxLayout(this);
    LstClass = new QListWidget(this);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(16);
    LstClass->setFont(ScriptFace(f));
    lay->addWidget(LstClass, 1);
    auto* row = new QHBoxLayout;
    // Each button is made non-default, so Enter in the list does not press it, and is wired to its
    // handler and added to the row in order.
    auto button = [&](const QString& text, void (TFrmEditClass::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        row->addWidget(b);
        return b;
    };
    BtoUp = button(QStringLiteral("▲"), &TFrmEditClass::BtoUpClick);
    BtoUp->setToolTip(tr("上移"));
    BtoDown = button(QStringLiteral("▼"), &TFrmEditClass::BtoDownClick);
    BtoDown->setToolTip(tr("下移"));
    BtoAdd = button(tr("增加"), &TFrmEditClass::BtoAddClick);
    BtoDel = button(tr("删除"), &TFrmEditClass::BtoDelClick);
    BtoRename = button(tr("改名"), &TFrmEditClass::BtoRenameClick);
    BtoMove = button(tr("移动"), &TFrmEditClass::BtoMoveClick);
    // Return accepts, and accepting goes through done(), which stores the order when it changed.
    BtoReturn = new QPushButton(tr("返回"), this);
    BtoReturn->setAutoDefault(false);
    connect(BtoReturn, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(BtoReturn);
    lay->addLayout(row);

    // The total in the title is summed from counts_, so it is 0 when FillList could not read the
    // categories.
    FillList();
    int total = 0;
    for (const auto& [name, n] : counts_) total += n;
    setWindowTitle(tr("编辑类别（全部案例，共%1个）").arg(total));
}

bool TFrmEditClass::FillList(const std::string& select) {
    const TCommandValue<std::vector<TCategory>> read = command::ListCategories(store_);
    // On a failed read the old lines and counts are kept, and the result is shown to the user.
    if (!read.Done()) {
        TellResult(this, read);
        return false;
    }
    // counts_ is rebuilt before the lines because SetLine reads each line's count from it.
    counts_.clear();
    LstClass->clear();
    for (const TCategory& c : read.value) {
        counts_[c.name] = c.cases;
        LstClass->addItem(QString());
        SetLine(LstClass->count() - 1, c.name);
        // Only the line whose name equals `select` is selected; with the default empty `select` no
        // line is selected unless a category has an empty name.
        if (c.name == select) LstClass->setCurrentRow(LstClass->count() - 1);
        // The stored list lacks a category its cases name: closing writes it.
        if (!c.listed) changed_ = true;
    }
    return true;
}

void TFrmEditClass::SetLine(int row, const std::string& name) {
    QListWidgetItem* item = LstClass->item(row);
    std::string text = name;
    while (GbkLength(text) < 12) text += ' ';
    item->setText(Q(text) + tr("  %1 案例").arg(Count(Q(name))));
    item->setSizeHint(QSize(0, LstClass->font().pixelSize() * 3 / 2));
}

// section(' ', 0, 0) is the text before the first space, or the whole line when there is none.
QString TFrmEditClass::LineName(const QString& line) { return line.section(' ', 0, 0); }

QStringList TFrmEditClass::Names() const {
    QStringList out;
    for (int i = 0; i < LstClass->count(); ++i) out << LineName(LstClass->item(i)->text());
    return out;
}

int TFrmEditClass::Count(const QString& name) const {
    const auto it = counts_.find(S(name));
    return it == counts_.end() ? 0 : it->second;
}

std::string TFrmEditClass::SelectedName() const {
    const int row = LstClass->currentRow();
    // currentRow can stay set after the selection is cleared, so the item's own selected state is
    // checked as well.
    if (row < 0 || !LstClass->item(row)->isSelected()) return std::string();
    return S(LineName(LstClass->item(row)->text()));
}

bool TFrmEditClass::AskName(const QString& caption, const QString& prompt, std::string& name) {
    QString value = Q(name);
    // On cancel the name passed in is left as it was and false is answered.
    if (!Shell().InputQuery(this, caption, prompt, value)) return false;
    name = S(value);
    // CleanText reports whether it changed the name, and only then is the user told; the cleaned
    // name is still used.
    if (CleanText(name, 10)) Notice(this, tr(kCleanedText));
    return true;
}

void TFrmEditClass::MoveLine(int step) {
    const std::string name = SelectedName();
    if (name.empty()) {
        Notice(this, tr("请先点击选择一个类别！"));
        LstClass->setFocus();
        return;
    }
    // A step of -1 moves the line up and +1 moves it down. On success the list is refilled with
    // the same name selected, so repeated clicks keep moving that category.
    const TCommandResult moved = command::ReorderCategory(store_, name, step);
    TellResult(this, moved);
    if (moved.Done()) {
        FillList(name);
        changed_ = true;
    }
    LstClass->setFocus();
}

void TFrmEditClass::BtoAddClick() {
    std::string name;
    if (!AskName(tr("新类别"), tr(kNamePrompt), name)) return;
    const TCommandResult added = command::AddCategory(store_, name);
    if (added.Done()) {
        FillList(name);
        changed_ = true;
    }
    TellResult(this, added);
}

void TFrmEditClass::BtoDelClick() {
    const std::string name = SelectedName();
    if (name.empty()) {
        Notice(this, tr("没有选择的类别可以删除！"));
        return;
    }
    if (!AskYes(this, tr("确定要删除“%1”这个类别吗？").arg(Q(name)), tr("注意"), TMsgIcon::Warning)) return;
    BtoDel->setEnabled(false);
    // The button stays disabled while the delete command runs and is enabled again whatever the
    // result.
    const TCommandResult deleted = command::DeleteCategory(store_, name, TCategoryCases::Delete);
    if (deleted.Done()) {
        FillList();
        changed_ = true;
        // The title's total no longer holds after a deletion, so the title drops the count.
        setWindowTitle(tr("编辑类别（全部案例）"));
    }
    TellResult(this, deleted);
    BtoDel->setEnabled(true);
}

void TFrmEditClass::BtoRenameClick() {
    const std::string old = SelectedName();
    if (old.empty()) {
        Notice(this, tr("没有选择的类别可以修改！"));
        return;
    }
    if (!AskYes(this, tr("确定要修改“%1”这个类别吗？").arg(Q(old)), tr("注意"), TMsgIcon::Warning)) return;
    // The input box starts with the old name, so the user edits it rather than retyping it.
    std::string name = old;
    if (!AskName(tr("新类别"), tr(kNamePrompt), name)) return;
    const TCommandResult renamed = command::RenameCategory(store_, old, name);
    if (renamed.Done()) {
        FillList(name);
        changed_ = true;
    }
    TellResult(this, renamed);
}

void TFrmEditClass::BtoMoveClick() {
    const std::string source = SelectedName();
    if (source.empty()) {
        Notice(this, tr("没有选择的类别可以移动！"));
        return;
    }
    // Asked before the questions: the command would refuse it only after them.
    if (Count(Q(source)) == 0) {
        Notice(this, CoreText(StoreText(TStoreText::CategoryMoveEmpty)));
        return;
    }
    if (!AskYes(this, tr("确定要移动“%1”这个类别吗？").arg(Q(source)), tr("注意"), TMsgIcon::Warning)) return;
    std::string target;
    // The target starts empty, so nothing is suggested for it.
    if (!AskName(tr("目的类别"), tr("请输入要移动到目的类别名称：        "), target)) return;
    BtoMove->setEnabled(false);
    const TCommandResult moved = command::MoveCategoryCases(store_, source, target);
    if (moved.Done()) {
        FillList(source);
        changed_ = true;
    }
    TellResult(this, moved);
    BtoMove->setEnabled(true);
}

void TFrmEditClass::done(int r) {
    // written_ makes the write happen once even if done() is called again. The list is stored in
    // line order, and the dialog closes even when the write fails; the failure is only shown.
    if (changed_ && !written_) {
        written_ = true;
        std::vector<std::string> list;
        for (const QString& n : Names()) list.push_back(S(n));
        TellResult(this, command::SetCategoryOrder(store_, list));
    }
    QDialog::done(r);
}

// Answers false without opening the dialog while loading runs; otherwise answers whether any
// command changed the categories.
bool EditCategories(TCaseStore& store, bool loadingRuns, QWidget* parent) {
    if (loadingRuns) {
        Notice(parent, CoreText(StoreText(TStoreText::LoadingBusy)));
        return false;
    }
    TFrmEditClass dlg(store, parent);
    dlg.exec();
    return dlg.Changed();
}

// ---------------------------------------------------------------- TFrmExportClass

TFrmExportClass::TFrmExportClass(const QStringList& categories, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("选择导出类别："));
    auto* lay = new QVBoxLayout(this);
    LstClass = new QListWidget(this);
    for (const QString& c : categories) {
        auto* item = new QListWidgetItem(c, LstClass);
        // Every category starts ticked, matching the checked "全部 " box.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    lay->addWidget(LstClass, 1);
    auto* row = new QHBoxLayout;
    ChkAll = new QCheckBox(tr("全部 "), this);
    ChkAll->setChecked(true);
    connect(ChkAll, &QCheckBox::clicked, this, &TFrmExportClass::ChkAllClick);
    row->addWidget(ChkAll);
    row->addStretch(1);
    BtnOk = new QPushButton(tr("确定导出"), this);
    BtnCancel = new QPushButton(tr("返回"), this);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmExportClass::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(BtnOk);
    row->addWidget(BtnCancel);
    lay->addLayout(row);
}

// The box's new state is copied to every line. Ticking single lines does not update the box.
void TFrmExportClass::ChkAllClick() {
    const Qt::CheckState s = ChkAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < LstClass->count(); ++i) LstClass->item(i)->setCheckState(s);
}

QStringList TFrmExportClass::Chosen() const {
    QStringList out;
    for (int i = 0; i < LstClass->count(); ++i)
        if (LstClass->item(i)->checkState() == Qt::Checked) out << LstClass->item(i)->text();
    return out;
}

// Counts all lines, ticked or not.
int TFrmExportClass::Count() const { return LstClass->count(); }

void TFrmExportClass::BtnOkClick() {
    // With nothing ticked, the dialog stays open after the notice.
    if (Chosen().isEmpty()) {
        Notice(this, tr("没有选择要导出的类别！"));
        return;
    }
    accept();
}

}  // namespace qd
