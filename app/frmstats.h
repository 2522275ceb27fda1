// SPDX-License-Identifier: GPL-3.0-or-later
// "统计": how often the cases came true, by one field or two crossed, as a
// table and a bar chart of the hit rates, copied or saved as CSV. Computed
// on a thread over a store of its own (TStoreTask).
#pragma once

#include <QDialog>
#include <memory>

#include "store/outcome_stats.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qd {

class MRecordBase;
class TStoreTask;
class TStatsChart;

class TFrmStats : public QDialog {
    Q_OBJECT
public:
    TFrmStats(MRecordBase* store, QWidget* parent = nullptr);
    ~TFrmStats() override;

    // The grouping (none, one field or two) of the next computation.
    void SetGrouping(const std::vector<TStatField>& by);
    // Computes on a thread; the table follows when it is done. False while
    // a computation runs.
    bool Compute();
    bool Computing() const;
    // The table shown, as CSV (the same text qdl db stats --format csv
    // prints).
    QString TableCsv() const;
    const TStatTable& Table() const { return table_; }

signals:
    void computed();

private:
    void Show(const TStatTable& t, const std::string& note);
    void CopyClick();
    void SaveClick();
    std::vector<TStatField> Grouping() const;

    MRecordBase* store_;
    std::unique_ptr<TStoreTask> task_;
    TStatTable table_;
    QComboBox* CboStatsBy1 = nullptr;
    QComboBox* CboStatsBy2 = nullptr;
    QPushButton* BtnStatsRun = nullptr;
    QPushButton* BtnStatsCopy = nullptr;
    QPushButton* BtnStatsSave = nullptr;
    QTableWidget* TblStats = nullptr;
    TStatsChart* ChartStats = nullptr;
    QLabel* LblStatsNote = nullptr;
};

}  // namespace qd
