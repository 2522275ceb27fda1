// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts of the system, as the program meets them: "字体设置" opens at an
// installed family and one of its styles, and the chart's four position
// lines start their columns at one place in the face the program draws and
// in every Chinese face at hand; the AR PL UMing the Windows program ships
// is loaded only where no Traditional Ming face is installed.
//
// On Windows (and under wine) this test asks the system's own font database
// (GDI, through the minimal platform), where families such as "MS Shell Dlg"
// are listed without a style; the other window tests read a folder of fonts
// of their own (offscreen).
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include "app/appfolder.h"
#include "app/frmmain.h"
#include "app/resultviews.h"
#include "app_fixture.h"

using namespace qd;
using namespace qdtest;

namespace {

// A family the dialog can open at: installed, with that style.
bool Openable(const QFont& f) {
    return QFontDatabase::hasFamily(f.family()) && QFontDatabase::styles(f.family()).contains(f.styleName());
}

// The position lines of the chart: the label's block, and where its column
// starts (the phase after the label's padding).
struct TPositionLine {
    QTextBlock block;
    int column = -1;
};

std::vector<TPositionLine> PositionLines(const QTextDocument& doc) {
    static const QStringList labels{QStringLiteral("人元："), QStringLiteral("贵神："),
                                    QStringLiteral("将神："), QStringLiteral("地分：")};
    static const QString phases = QStringLiteral("木火土金水");
    std::vector<TPositionLine> lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        if (lines.size() >= size_t(labels.size()) || !text.startsWith(labels[int(lines.size())])) continue;
        TPositionLine line{b, -1};
        for (int i = 3; i < text.size() && line.column < 0; ++i)
            if (phases.contains(text[i])) line.column = i;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

class TFontsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString folder_;

private slots:
    void initTestCase() {
        InstallFontSubstitutes();
        folder_ = NewAppFolder(dir_);
    }

    void theFontDialogOpensAtAnInstalledFamilyWithAStyle() {
        // The view's base font, as the configuration names it (宋体), and a
        // family a system lists without styles: the dialog the menu opens
        // shows an installed family at one of its styles, and cancelling it
        // changes nothing. Under wine the application's own font is such a
        // family (MS Shell Dlg), which the dialog looked up first and
        // crashed on.
        TScriptedMessenger msgs;
        TScriptedShell shell;
        TFrmMain w(folder_);
        const TMainUi ui(w);
        w.show();
        for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("MS Shell Dlg")}) {
            QFont start(name);
            start.setPointSize(12);
            QVERIFY2(Openable(FontDialogStart(start)), qPrintable(name));
        }
        QFont shown;
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            opened = true;
            shown = dlg->currentFont();
            dlg->reject();
        });
        const QFont before = ui.RedtVelmark->font();
        const QFont application = QApplication::font();
        w.findChild<QAction*>(QStringLiteral("mnuFont"))->trigger();
        QVERIFY(opened);
        QCOMPARE(QApplication::font(), application);
        QVERIFY2(QFontDatabase::hasFamily(shown.family()), qPrintable(shown.family()));
        QVERIFY2(!QFontDatabase::styles(shown.family()).isEmpty(), qPrintable(shown.family()));
        // At the face the view is drawn in, where the system lists it so.
        const QString drawn = QFontInfo(ScriptFace(before)).family();
        if (!QFontDatabase::styles(drawn).isEmpty()) QCOMPARE(QFontInfo(shown).family(), drawn);
        QCOMPARE(ui.RedtVelmark->font(), before);
        QVERIFY(msgs.log.isEmpty());  // no "设置完成" after a cancel
        msgs.answers = {true};
        QVERIFY(w.close());
    }

    void theShippedMingFaceIsLoadedOnlyWhereNoneIsInstalled() {
        // The Windows program ships AR PL UMing beside itself for systems
        // without MingLiU and PMingLiU.
        const QString system = QStringLiteral("/usr/share/fonts/truetype/arphic/uming.ttc");
        if (!QFileInfo::exists(system)) QSKIP("fonts-arphic-uming not installed");
        QTemporaryDir program;
        QVERIFY(!LoadShippedMingFace(program.path(), {QStringLiteral("No Such Ming")}));  // no file
        QVERIFY(QFile::copy(system, program.filePath(QLatin1String(kShippedMingFile))));
        // A face with styles is installed; a name without styles is none.
        QString installed;
        for (const QString& f : QFontDatabase::families())
            if (installed.isEmpty() && !QFontDatabase::styles(f).isEmpty()) installed = f;
        QVERIFY(!LoadShippedMingFace(program.path(), {installed}));
        QVERIFY(LoadShippedMingFace(program.path(), {QStringLiteral("No Such Ming")}));
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("AR PL UMing TW")));
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("AR PL UMing HK")));
        // Where the system has a Traditional Ming face, the shipped one
        // is left alone.
        bool any = false;
        for (const QString& f : TaiwanMingFaces() + HongKongMingFaces())
            any = any || (QFontDatabase::hasFamily(f) && !QFontDatabase::styles(f).isEmpty());
        if (any) QVERIFY(!LoadShippedMingFace(program.path()));
    }

    void theChartsColumnsLineUp() {
        // The worked cast: 贵神 the use position, 将神 with a general's name,
        // so the four labels differ in length and in the signs they hold.
        TScriptedMessenger msgs;
        TScriptedShell shell;
        TFrmMain w(folder_);
        const TMainUi ui(w);
        w.show();
        w.SetPanelMoment(2004, 1, 26, 15, 30);
        w.BtnPaiClick();
        QVERIFY(w.CastShown());
        const QTextDocument& doc = *ui.RedtVelmark->document();
        const std::vector<TPositionLine> lines = PositionLines(doc);
        QCOMPARE(int(lines.size()), 4);
        for (const TPositionLine& l : lines) QVERIFY2(l.column > 0, qPrintable(l.block.text()));

        // As drawn: the column's x in each laid-out line (unwrapped, so that
        // each line is one).
        ui.RedtVelmark->setLineWrapMode(QTextEdit::NoWrap);
        QCoreApplication::processEvents();
        doc.size();  // lays the whole text out
        auto spread = [](const std::vector<qreal>& xs) {
            return *std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end());
        };
        std::vector<qreal> drawn;
        for (const TPositionLine& l : lines) {
            const QTextLayout* layout = l.block.layout();
            QVERIFY(layout && layout->lineCount() == 1);
            drawn.push_back(layout->lineForTextPosition(l.column).cursorToX(l.column));
        }
        QVERIFY2(spread(drawn) < 0.5,
                 qPrintable(
                     QStringLiteral("%1 %2 %3 %4").arg(drawn[0]).arg(drawn[1]).arg(drawn[2]).arg(drawn[3])));

        // Measured: in the face the program picks, and in each Chinese face
        // of the system a user may choose, bold as the lines are.
        const QFont chart = lines[0].block.charFormat().font().resolve(doc.defaultFont());
        QStringList faces{QFontInfo(chart).family()};
        for (const char* f :
             {"SimSun", "NSimSun", "MingLiU", "PMingLiU", "Microsoft YaHei", "Microsoft JhengHei",
              "AR PL UMing CN", "AR PL UMing TW", "Noto Sans CJK SC", "Noto Serif CJK SC"})
            if (QFontDatabase::hasFamily(QString::fromLatin1(f))) faces << QString::fromLatin1(f);
        for (const QString& family : faces) {
            QFont face = chart;
            face.setFamilies({family});
            face.setBold(true);
            const QFontMetricsF m(face);
            std::vector<qreal> xs;
            for (const TPositionLine& l : lines)
                xs.push_back(m.horizontalAdvance(l.block.text().left(l.column)));
            QVERIFY2(spread(xs) < 0.5,
                     qPrintable(family +
                                QStringLiteral(": %1 %2 %3 %4").arg(xs[0]).arg(xs[1]).arg(xs[2]).arg(xs[3])));
        }
        msgs.answers = {true};
        QVERIFY(w.close());
    }
};

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    // The system's font database, not a folder of fonts.
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
#endif
    QApplication app(argc, argv);
    TFontsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts.moc"
