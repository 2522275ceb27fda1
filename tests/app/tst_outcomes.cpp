// SPDX-License-Identifier: GPL-3.0-or-later
// Outcomes in the window: marking cases from the tree and the comment view,
// the marks, showing the cases of one outcome, and the statistics window,
// whose table is the one qdl db stats prints.
#include <QComboBox>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "app/casetree.h"
#include "app/frmstats.h"
#include "app/maintenance.h"
#include "app/outcomes.h"
#include "app/translations.h"
#include "app_fixture.h"
#include "base/encoding.h"
#include "store/store_records.h"
#include "tests/outcome_fixture.h"

using namespace qd;
using namespace qdtest;

// Each test gets, from init, a fresh temporary home holding a case store opened on
// dat/Quadrelle.db and filled with the outcome fixture. A TCaseTree and a TOutcomes built on that
// store, both children of one hidden widget, complete it, and the tree already shows cases 1 to 7.
// cleanup tears this down in reverse order.
class TOutcomesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test slot, so marks made in one test do not carry into the next.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        home_ = dir_->path() + "/";
        QDir(home_).mkpath("dat");
        QDir(home_).mkpath("Quadrelle_f");
        store_ = std::make_unique<TCaseStore>();
        QCOMPARE(Records(*store_)
                     .OpenDatabase((home_ + "dat/Quadrelle.db").toStdString(), home_.toStdString())
                     .status,
                 TCommandStatus::Done);
        // The tests use the fixture cases as ids 1 to 7, fixture entry k being case k + 1.
        QVERIFY(test::FillOutcomeFixture(*store_, false));
        window_ = std::make_unique<QWidget>();
        // Raw pointers owned through Qt parenting by window_, which deletes both when it is reset.
        tree_ = new TCaseTree(store_.get(), window_.get());
        outcomes_ = new TOutcomes(store_.get(), tree_, window_.get());
        tree_->BuildTree({1, 2, 3, 4, 5, 6, 7});
        // BuildTree works asynchronously, so the test polls until the tree is no longer busy.
        QTRY_VERIFY(!tree_->Busy());
    }
    // Widgets go first, since they use the store; the temporary folder goes last, after the store
    // is gone.
    void cleanup() {
        window_.reset();
        store_.reset();
        dir_.reset();
    }

    void marksFiltersAndCounts() {
        TScriptedMessenger msgs;
        // Ctrl+1 … Ctrl+4 on the comment view mark the case on screen; a
        // digit alone is text.
        auto* comment = new QTextEdit(window_.get());
        int onScreen = 1;
        // The callback supplies the id of the case on screen, here always 1.
        outcomes_->BindCommentView(comment, [&onScreen] { return onScreen; });
        window_->show();
        comment->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // A plain digit is typed into the comment and marks nothing.
        QTest::keyClick(comment, Qt::Key_1);
        QCOMPARE(outcomes_->MarkOf(1), TOutcome::None);
        QTest::keyClick(comment, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(outcomes_->MarkOf(1), TOutcome::Fulfilled);
        // The others from the tree's selection.
        for (size_t k = 1; k < std::size(test::kOutcomeFixture); ++k) {
            const TOutcome o = test::kOutcomeFixture[k].outcome;
            if (o == TOutcome::None) continue;
            QVERIFY(tree_->SelectCase(int(k + 1)));
            QVERIFY(outcomes_->MarkSelected(o));
            QCOMPARE(outcomes_->MarkOf(int(k + 1)), o);
        }
        QVERIFY(msgs.log.isEmpty());

        // Only the cases of one outcome, and those without one.
        QVERIFY(outcomes_->FilterTree(TOutcome::Fulfilled));
        QTRY_VERIFY(!tree_->Busy());
        std::vector<int> shown = tree_->ShownIds();
        // Sorted because the tree's order of ids is not the one compared.
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, (std::vector<int>{1, 4, 6}));
        QVERIFY(outcomes_->FilterTree(TOutcome::None));
        QTRY_VERIFY(!tree_->Busy());
        QCOMPARE(tree_->ShownIds(), std::vector<int>{7});

        // The statistics table, computed off the GUI thread, is qdl's.
        TFrmStats* stats = outcomes_->ShowStats();
        QVERIFY(stats);
        stats->SetGrouping({TStatField::Category, TStatField::Strength});
        // The spy is connected before Compute so that a quick computed signal cannot be missed.
        QSignalSpy done(stats, &TFrmStats::computed);
        QVERIFY(stats->Compute());
        QVERIFY(done.wait(30000));
        QCOMPARE(stats->TableCsv(), QString::fromUtf8(test::kOutcomeFixtureCsv));
        auto* table = stats->findChild<QTableWidget*>("TblStats");
        QVERIFY(table);
        // Column 7 is the hit rate, as the Traditional header in the next test shows.
        QCOMPARE(table->rowCount(), 6);
        QCOMPARE(table->item(2, 0)->text(), QStringLiteral("求财"));
        QCOMPARE(table->item(2, 7)->text(), QStringLiteral("0.500"));

        // Runs qdl, at the path QD_QDL names, on the same home with the same grouping; its CSV
        // output must equal the window's table text exactly.
        QProcess qdl;
        qdl.start(QStringLiteral(QD_QDL),
                  {"db", "--home", home_, "stats", "--by", "category,strength", "--format", "csv"});
        QVERIFY(qdl.waitForFinished(60000));
        QCOMPARE(qdl.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(qdl.readAllStandardOutput()), stats->TableCsv());
    }

    // In Traditional the window's fixed texts, the headers, value names and
    // the total follow the script; a category stays as the user named it.
    void statisticsFollowTheScript() {
        // Marks every fixture case that has an outcome straight through MarkCase, without the
        // tree.
        for (size_t k = 0; k < std::size(test::kOutcomeFixture); ++k) {
            if (test::kOutcomeFixture[k].outcome == TOutcome::None) continue;
            QVERIFY(outcomes_->MarkCase(int(k + 1), test::kOutcomeFixture[k].outcome));
        }
        TFrmStats* stats = outcomes_->ShowStats();
        stats->SetGrouping({TStatField::Category, TStatField::Position});
        QSignalSpy done(stats, &TFrmStats::computed);
        QVERIFY(stats->Compute());
        QVERIFY(done.wait(30000));
        const QString simplified = stats->TableCsv();
        auto* table = stats->findChild<QTableWidget*>("TblStats");
        auto* by = stats->findChild<QComboBox*>("CboStatsBy1");
        auto column = [&](int c) {
            QStringList cells;
            for (int r = 0; r < table->rowCount(); ++r) cells << table->item(r, c)->text();
            return cells;
        };
        // Under the Simplified script the position column holds Simplified names.
        QVERIFY(column(1).contains(QStringLiteral("贵神")) || column(1).contains(QStringLiteral("将神")));

        InstallTranslations(*qobject_cast<QApplication*>(QCoreApplication::instance()), TScript::Taiwan);
        // Posted events are flushed twice so that the retranslation has taken effect before the
        // table is read.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        QStringList header;
        for (int c = 0; c < table->columnCount(); ++c) header << table->horizontalHeaderItem(c)->text();
        QCOMPARE(header.join(','), QStringLiteral("類別,用爻,案例,應驗,部分應驗,未應驗,待驗,命中率"));
        const QStringList positions = column(1);
        for (const char* simplifiedOnly : {"贵神", "将神"})
            QVERIFY(!positions.contains(QString::fromUtf8(simplifiedOnly)));
        QVERIFY(positions.contains(QStringLiteral("貴神")) || positions.contains(QStringLiteral("將神")));
        // Category names are user data and stay as stored, while the total row 合計 follows the
        // script.
        QVERIFY(column(0).contains(QStringLiteral("结婚")));
        QCOMPARE(column(0).last(), QStringLiteral("合計"));
        QCOMPARE(by->itemText(1), QStringLiteral("類別"));
        QCOMPARE(stats->windowTitle(), QStringLiteral("統計"));
        QVERIFY(stats->TableCsv().startsWith(header.join(',') + '\n'));
        // The numbers are the same.
        QCOMPARE(stats->TableCsv().count(','), simplified.count(','));
        InstallTranslations(*qobject_cast<QApplication*>(QCoreApplication::instance()), TScript::Simplified);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        // Switching back gives the very same CSV as before.
        QCOMPARE(stats->TableCsv(), simplified);
    }

    // A copy a sync service left is offered, merged and set aside.
    void conflictCopyIsMerged() {
        TScriptedMessenger msgs;
        TScriptedShell shell;
        const std::string copy = (home_ + "dat/Quadrelle (1).db").toStdString();
        // A copy named as a sync service names a conflicting copy, placed beside the main
        // database.
        QVERIFY(Records(*store_).CopyDatabaseTo(copy).Done());
        {
            // The scope closes the second store on the copy before the merge runs.
            TCaseStore other;
            QCOMPARE(Records(other).OpenDatabase(copy, home_.toStdString()).status, TCommandStatus::Done);
            TRecordData r = test::OutcomeFixtureRecord(0);
            // The copy gains one case, so the merged database holds 7 + 1 = 8 cases.
            WriteGbkField(r.request.name, "办公室");
            QVERIFY(Records(other).AddCase(r).value > 0);
        }
        msgs.answers = {true};
        QVERIFY(OfferConflictCopies(TMaintenance{window_.get(), store_.get(), nullptr, nullptr, {}}));
        // EndProgram is called once after the merge.
        QCOMPARE(shell.ended, 1);
        // At least the scripted question and one report follow it.
        QVERIFY(msgs.log.size() >= 2);
        QVERIFY(msgs.log.front().question);
        TCaseStore after;
        QCOMPARE(Records(after)
                     .OpenExisting((home_ + "dat/Quadrelle.db").toStdString(), home_.toStdString(), false)
                     .status,
                 TCommandStatus::Done);
        QCOMPARE(Records(after).CountCases().value, 8);
        // The merged copy is moved to backups/ and no longer lies in dat/.
        QVERIFY(QFile::exists(home_ + "backups/Quadrelle (1).db"));
        QVERIFY(!QFile::exists(home_ + "dat/Quadrelle (1).db"));
        // Nothing left to offer.
        QVERIFY(!OfferConflictCopies(TMaintenance{window_.get(), store_.get(), nullptr, nullptr, {}}));
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString home_;
    std::unique_ptr<TCaseStore> store_;
    std::unique_ptr<QWidget> window_;
    TCaseTree* tree_ = nullptr;
    TOutcomes* outcomes_ = nullptr;
};

QTEST_MAIN(TOutcomesTest)
#include "tst_outcomes.moc"
