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

class TCaseStore;
class TStoreTask;
class TStatsChart;

class TFrmStats : public QDialog {
    Q_OBJECT
public:
    TFrmStats(TCaseStore* store, QWidget* parent = nullptr);
    ~TFrmStats() override;

    // The grouping (none, one field or two) of the next computation.
    void SetGrouping(const std::vector<TStatField>& by);
    // Computes on a thread; the table follows when it is done. False while
    // a computation runs.
    bool Compute();
    bool Computing() const;
    // The table shown, as CSV (the same text qdl db stats --format csv
    // prints in the same script).
    QString TableCsv() const;
    const TStatTable& Table() const { return table_; }

signals:
    void computed();

protected:
    // A change of the script: every text again, the table shown included.
    void changeEvent(QEvent* e) override;

private:
    void RetranslateUi();
    void Show(const TStatTable& t, const std::string& note);
    void ShowTable();
    void CopyClick();
    void SaveClick();
    std::vector<TStatField> Grouping() const;

    TCaseStore* store_;
    std::unique_ptr<TStoreTask> task_;
    TStatTable table_;  // as computed (Simplified); shown in the script in use
    std::string note_;
    QComboBox* CboStatsBy1 = nullptr;
    QComboBox* CboStatsBy2 = nullptr;
    QPushButton* BtnStatsRun = nullptr;
    QPushButton* BtnStatsCopy = nullptr;
    QPushButton* BtnStatsSave = nullptr;
    QTableWidget* TblStats = nullptr;
    TStatsChart* ChartStats = nullptr;
    QLabel* LblStatsNote = nullptr;
    QLabel* LblStatsBy1 = nullptr;
    QLabel* LblStatsBy2 = nullptr;
};

}  // namespace qd
