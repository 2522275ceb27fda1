// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/frmstats.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/coretexts.h"
#include "app/messages.h"
#include "app/shell.h"
#include "app/storetask.h"
#include "app/translations.h"
#include "store/commands.h"

namespace qd {

// The hit rate of each row as a bar, drawn with QPainter: Qt Charts is
// not part of the Qt the Windows program is built with (qtbase only).
class TStatsChart : public QWidget {
public:
    explicit TStatsChart(QWidget* parent) : QWidget(parent) { setMinimumHeight(160); }
    void SetTable(const TStatTable& t) {
        table_ = t;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        if (table_.rows.empty()) return;
        const auto& rows = table_.rows;
        const QFontMetrics fm(font());
        const int labelWidth = [&] {
            int w = 0;
            for (const TStatRow& r : rows) w = std::max(w, fm.horizontalAdvance(Label(r)));
            return std::min(w, width() / 3);
        }();
        const int barLeft = labelWidth + 12, barRight = width() - 60;
        const int line = std::max(fm.height() + 4, std::min(28, (height() - 8) / int(rows.size())));
        int y = 4;
        for (const TStatRow& r : rows) {
            p.setPen(palette().text().color());
            p.drawText(QRect(4, y, labelWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(Label(r), Qt::ElideRight, labelWidth));
            if (const std::optional<double> rate = r.counts.Rate()) {
                const int w = static_cast<int>((barRight - barLeft) * *rate);
                p.fillRect(QRect(barLeft, y + 3, std::max(1, w), line - 6), QColor(70, 130, 180));
                p.drawText(QRect(barLeft + w + 4, y, 56, line), Qt::AlignLeft | Qt::AlignVCenter,
                           QString::number(*rate * 100, 'f', 1) + "%");
            } else {
                p.drawText(QRect(barLeft, y, 56, line), Qt::AlignLeft | Qt::AlignVCenter, "-");
            }
            y += line;
            if (y > height()) break;
        }
    }

private:
    static QString Label(const TStatRow& r) {
        QStringList keys;
        for (const std::string& k : r.keys) keys << QString::fromStdString(k);
        return keys.join(QStringLiteral(" · "));
    }
    TStatTable table_;  // in the script shown
};

namespace {

void FillFields(QComboBox* box) {
    box->addItem(QString(), -1);
    for (int k = 0; k < kStatFieldCount; ++k) box->addItem(QString(), k);
}

// The items keep their places (and the choice) when the script changes.
void NameFields(QComboBox* box) {
    box->setItemText(0, TFrmStats::tr("（不分组）"));
    for (int k = 0; k < kStatFieldCount; ++k)
        box->setItemText(k + 1, CoreText(StatFieldInfo(static_cast<TStatField>(k)).title));
}

}  // namespace

TFrmStats::TFrmStats(TCaseStore* store, QWidget* parent) : QDialog(parent), store_(store) {
    setObjectName("TFrmStats");
    resize(720, 560);
    CboStatsBy1 = new QComboBox(this);
    CboStatsBy1->setObjectName("CboStatsBy1");
    CboStatsBy2 = new QComboBox(this);
    CboStatsBy2->setObjectName("CboStatsBy2");
    FillFields(CboStatsBy1);
    FillFields(CboStatsBy2);
    CboStatsBy1->setCurrentIndex(1);
    BtnStatsRun = new QPushButton(this);
    BtnStatsRun->setObjectName("BtnStatsRun");
    BtnStatsCopy = new QPushButton(this);
    BtnStatsCopy->setObjectName("BtnStatsCopy");
    BtnStatsSave = new QPushButton(this);
    BtnStatsSave->setObjectName("BtnStatsSave");
    TblStats = new QTableWidget(this);
    TblStats->setObjectName("TblStats");
    TblStats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblStats->verticalHeader()->hide();
    ChartStats = new TStatsChart(this);
    ChartStats->setObjectName("ChartStats");
    LblStatsNote = new QLabel(this);
    LblStatsNote->setObjectName("LblStatsNote");

    auto* top = new QHBoxLayout;
    LblStatsBy1 = new QLabel(this);
    LblStatsBy2 = new QLabel(this);
    top->addWidget(LblStatsBy1);
    top->addWidget(CboStatsBy1);
    top->addWidget(LblStatsBy2);
    top->addWidget(CboStatsBy2);
    top->addWidget(BtnStatsRun);
    top->addStretch();
    top->addWidget(BtnStatsCopy);
    top->addWidget(BtnStatsSave);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(TblStats);
    split->addWidget(ChartStats);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(split, 1);
    all->addWidget(LblStatsNote);

    connect(BtnStatsRun, &QPushButton::clicked, this, [this] { Compute(); });
    connect(BtnStatsCopy, &QPushButton::clicked, this, [this] { CopyClick(); });
    connect(BtnStatsSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    RetranslateUi();
}

void TFrmStats::RetranslateUi() {
    setWindowTitle(tr("统计"));
    NameFields(CboStatsBy1);
    NameFields(CboStatsBy2);
    BtnStatsRun->setText(tr("统计"));
    BtnStatsCopy->setText(tr("复制"));
    BtnStatsSave->setText(tr("存为CSV…"));
    LblStatsBy1->setText(tr("分组："));
    LblStatsBy2->setText(tr("交叉："));
}

void TFrmStats::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange) {
        RetranslateUi();
        if (Computing())
            LblStatsNote->setText(tr("正在统计…"));
        else
            ShowTable();
    }
    QDialog::changeEvent(e);
}

TFrmStats::~TFrmStats() {
    if (task_) task_->Stop();
}

void TFrmStats::SetGrouping(const std::vector<TStatField>& by) {
    CboStatsBy1->setCurrentIndex(by.empty() ? 0 : CboStatsBy1->findData(static_cast<int>(by[0])));
    CboStatsBy2->setCurrentIndex(by.size() < 2 ? 0 : CboStatsBy2->findData(static_cast<int>(by[1])));
}

std::vector<TStatField> TFrmStats::Grouping() const {
    std::vector<TStatField> by;
    for (QComboBox* box : {CboStatsBy1, CboStatsBy2}) {
        const int f = box->currentData().toInt();
        if (f >= 0 && (by.empty() || by[0] != static_cast<TStatField>(f)))
            by.push_back(static_cast<TStatField>(f));
    }
    return by;
}

bool TFrmStats::Computing() const { return task_ && task_->Running(); }

bool TFrmStats::Compute() {
    if (!store_ || Computing()) return false;
    BtnStatsRun->setEnabled(false);
    LblStatsNote->setText(tr("正在统计…"));
    TStatsRequest request;
    request.by = Grouping();
    task_ = std::make_unique<TStoreTask>(
        *store_, this,
        [this, request](TCaseStore& own, const TStoreTask::TPost& post,
                        const std::atomic<bool>& stop) mutable {
            request.stopped = [&stop] { return stop.load(); };
            auto table = std::make_shared<TStatTable>();
            const TCommandResult r = command::ComputeOutcomeStats(own, request, *table);
            // A step runs on the GUI thread, and only while this window is.
            post([this, table, r] {
                if (r.Done())
                    Show(*table, r.text);
                else
                    LblStatsNote->setText(CoreMessage(r.text));
            });
        },
        [this](const std::string& error) {
            BtnStatsRun->setEnabled(true);
            if (!error.empty()) LblStatsNote->setText(CoreMessage(error));
            emit computed();
        });
    return true;
}

void TFrmStats::Show(const TStatTable& t, const std::string& note) {
    table_ = t;
    note_ = note;
    ShowTable();
}

void TFrmStats::ShowTable() {
    // Titles, value names and "合计" in the script in use; categories as
    // the user named them.
    const TStatTable t = InScript(table_, CurrentScript());
    const std::vector<std::string> titles = StatsTitles(t);
    std::vector<TStatRow> rows = t.rows;
    rows.push_back(StatsTotalRow(t));
    TblStats->clear();
    TblStats->setColumnCount(static_cast<int>(titles.size()));
    TblStats->setRowCount(static_cast<int>(rows.size()));
    QStringList header;
    for (const std::string& s : titles) header << QString::fromStdString(s);
    TblStats->setHorizontalHeaderLabels(header);
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string> cells = StatsCells(rows[r]);
        for (size_t c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[c]));
            if (c >= t.by.size()) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            TblStats->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    TblStats->resizeColumnsToContents();
    ChartStats->SetTable(t);
    LblStatsNote->setText(CoreMessage(note_));
}

QString TFrmStats::TableCsv() const {
    return QString::fromStdString(StatsCsv(InScript(table_, CurrentScript())));
}

void TFrmStats::CopyClick() { QApplication::clipboard()->setText(TableCsv()); }

void TFrmStats::SaveClick() {
    const QString file = Shell().ChooseSaveFile(this, tr("存为CSV"), tr("统计.csv"), tr("CSV 文件 (*.csv)"));
    if (file.isEmpty()) return;
    QFile out(file);
    // With a byte-order mark: spreadsheet programs then read the UTF-8.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write("\xEF\xBB\xBF") < 0 ||
        out.write(TableCsv().toUtf8()) < 0)
        Messenger().Box(this, tr("无法写入文件！"), tr("统计"), TMsgIcon::Warning, TMsgButtons::Ok);
}

}  // namespace qd
