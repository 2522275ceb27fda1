// SPDX-License-Identifier: GPL-3.0-or-later
// The hit list of both searches.
#include "app/frmsamename.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

#include "app/messages.h"
#include "app/treecontent.h"
#include "store/case_rows.h"
#include "store/commands.h"

namespace qd {

std::string SameNameLine(const TCaseSummary& c, const TDirectDay& direct) {
    std::string line = TreeNodeText(c, direct);
    line.resize(line.size() - c.question.size());  // ends with the blank after the time
    return line + c.category + ' ' + c.question;
}

std::vector<int> MergeHits(const std::vector<int>& base, const std::vector<int>& hits) {
    std::vector<int> out = base;
    out.reserve(base.size() + hits.size());
    // One look-up per hit: a search over the list would make 200 000 hits
    // cost seconds.
    std::unordered_set<int> listed(base.begin(), base.end());
    listed.reserve(base.size() + hits.size());
    for (int id : hits)
        if (listed.insert(id).second) out.push_back(id);
    return out;
}

TFrmSameName::TFrmSameName(TCaseStore& store, const std::vector<int>& hits, QWidget* parent)
    : QDialog(parent), hits_(hits) {
    LstRecord = new QListWidget(this);
    ChkShow = new QCheckBox(tr("全部显示到列表"), this);
    ChkClear = new QCheckBox(tr("清空现有列表 "), this);
    BtnSee = new QPushButton(tr("查看案例"), this);
    BtnReturn = new QPushButton(tr("返回"), this);
    BtnSee->setDefault(true);
    BtnReturn->setAutoDefault(false);

    auto* v = new QVBoxLayout(this);
    v->addWidget(LstRecord, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(ChkShow);
    checks->addWidget(ChkClear);
    v->addLayout(checks);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnSee);
    buttons->addWidget(BtnReturn);
    v->addLayout(buttons);

    // A line for every hit, so that a row stays its hit's position: the
    // reading passes over ids without a row.
    QStringList lines;
    lines.reserve(qsizetype(hits_.size()));
    auto line = [&](const TCaseSummary& c, const TDirectDay& direct) {
        while (size_t(lines.size()) < hits_.size() && hits_[size_t(lines.size())] != c.id) lines << QString();
        if (size_t(lines.size()) < hits_.size())
            lines << TreeLineText(QString::fromStdString(SameNameLine(c, direct)));
        return true;
    };
    // The searches find ids in ascending order: one pass over the range of
    // many close ids reads them faster than looking each one up.
    if (hits_.size() >= 1024 && std::is_sorted(hits_.begin(), hits_.end()) &&
        std::adjacent_find(hits_.begin(), hits_.end()) == hits_.end() &&
        double(hits_.back()) - double(hits_.front()) < 4.0 * double(hits_.size())) {
        ForEachTreeCase(store, CaseRange(hits_.front(), hits_.back()),
                        [&](const TCaseSummary& c, const TDirectDay& direct) {
                            return std::binary_search(hits_.begin(), hits_.end(), c.id) ? line(c, direct)
                                                                                        : true;
                        });
    } else {
        ForEachTreeCase(store, ListedCases(hits_), line);
    }
    while (size_t(lines.size()) < hits_.size()) lines << QString();
    LstRecord->setUniformItemSizes(true);
    LstRecord->addItems(lines);
    setWindowTitle(tr("%1个案例").arg(LstRecord->count()));
    if (LstRecord->count() > 0) {
        LstRecord->setCurrentRow(0);
        LstRecord->setFocus();
    }

    connect(BtnSee, &QPushButton::clicked, this, &TFrmSameName::BtnSeeClick);
    connect(LstRecord, &QListWidget::itemDoubleClicked, this, [this] { BtnSeeClick(); });
    connect(BtnReturn, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmSameName::PickedId() const {
    const int row = LstRecord->currentRow();
    if (row < 0 || row >= int(hits_.size()) || !LstRecord->item(row)->isSelected()) return -1;
    return hits_[size_t(row)];
}

void TFrmSameName::BtnSeeClick() {
    if (PickedId() == -1) {
        Notice(this, tr("请点击选择要查看的案例！"));
        return;
    }
    accept();
}

}  // namespace qd
