// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user would, for the crash-consistency test:
//   crash_window HOME OP COUNT
// opens the window offscreen on the application folder HOME (made by
// crash_check make) and runs COUNT steps of OP, answering Yes to every
// question:
//   save    casts 新0, 新1, … and saves each as a new case ("存新")
//   update  opens case 1, 2, … and saves it with the comment "改过 edit<id> …"
//           ("存旧")
//   delete  deletes case 1, 2, …
//   move    moves case 1, 2, … into the other category ("移动到")
//   backup  closes the window, which writes the automatic backup
// It prints "ready" once the window is up, one line per finished step
// ("saved 新0", "updated 1", "deleted 1", "moved 1 求财", "closed") and
// "done"; the test kills it at some point in between.
#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

#include "app/casetree.h"
#include "app/frmfenlei.h"
#include "app/frmmain.h"
#include "app/messages.h"
#include "app/treecontent.h"
#include "store/case_store.h"

namespace {

// Yes to every question, nothing shown.
class TYesMessenger : public qd::IMessenger {
public:
    void Notice(QWidget*, const QString& text) override { Say("notice", text); }
    qd::TMsgAnswer Box(QWidget*, const QString& text, const QString&, qd::TMsgIcon,
                       qd::TMsgButtons buttons) override {
        if (buttons == qd::TMsgButtons::Ok) {
            Say("box", text);
            return qd::TMsgAnswer::Ok;
        }
        return qd::TMsgAnswer::Yes;
    }
    // The first button, the one that does what the question offers.
    int Choose(QWidget*, const QString&, const QString&, qd::TMsgIcon, const QStringList&, int) override {
        return 0;
    }

private:
    static void Say(const char* kind, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", kind, text.toUtf8().constData());
    }
};

void Step(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void Run(qd::TFrmMain& w, const QString& op, int count) {
    qd::TCaseTree& tree = w.CaseTree();
    QTextEdit* comment = w.findChild<QTextEdit*>(QStringLiteral("RedtPingYu"));
    QLineEdit* name = w.findChild<QLineEdit*>(QStringLiteral("EdtName"));
    if (op == "backup") {
        w.close();
        Step(QStringLiteral("closed"));
        return;
    }
    if (op == "move") tree.SetDisplay(qd::kShowClassified, qd::kSortNone);
    for (int k = 0; k < count; ++k) {
        const int id = k + 1;
        if (op == "save") {
            w.Cases().NewCase();
            const QString who = QStringLiteral("新%1").arg(k);
            w.SetPanelMoment(2024, 5, 1, 9, k % 60);
            name->setText(who);
            w.BtnPaiClick();
            comment->setPlainText(QStringLiteral("评语%1 ").arg(who) + QString(300, QLatin1Char('x')));
            w.Cases().SaveCurrentCase();
            if (w.Cases().StoredCase()) Step(QStringLiteral("saved ") + who);
        } else if (op == "update") {
            if (!tree.SelectCase(id)) continue;
            w.Cases().OpenSelectedCase();
            comment->setPlainText(QStringLiteral("改过 edit%1 ").arg(id) + QString(300, QLatin1Char('y')));
            w.Cases().SaveCurrentCase();
            if (!comment->document()->isModified()) Step(QStringLiteral("updated %1").arg(id));
        } else if (op == "delete") {
            if (!tree.SelectCase(id)) continue;
            w.Cases().DeleteSelectedCase();
            if (tree.CaseText(id).isEmpty()) Step(QStringLiteral("deleted %1").arg(id));
        } else if (op == "move") {
            if (!tree.SelectCase(id)) continue;
            const QStringList targets = tree.MoveTargets({}, QString());
            if (targets.isEmpty()) continue;
            w.Cases().MoveSelectedCase(targets.first());
            Step(QStringLiteral("moved %1 ").arg(id) + targets.first());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: crash_window HOME save|update|delete|move|backup COUNT\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qd::TCaseStore store;
    QApplication app(argc, argv);
    const QString home = QString::fromLocal8Bit(argv[1]) + '/';
    const QString op = QString::fromLatin1(argv[2]);
    const int count = QString::fromLatin1(argv[3]).toInt();
    TYesMessenger yes;
    qd::SetMessenger(&yes);
    qd::SetCategoryChooser([](QWidget*, const std::vector<std::string>&, QString& chosen) {
        chosen = QStringLiteral("求财");
        return true;
    });
    qd::TFrmMain w(home, &store);
    w.show();
    QTimer::singleShot(0, &w, [&] {
        Step(QStringLiteral("ready"));
        Run(w, op, count);
        Step(QStringLiteral("done"));
        QApplication::exit(0);
    });
    const int rc = app.exec();
    qd::SetCategoryChooser(nullptr);
    qd::SetMessenger(nullptr);
    return rc;
}
