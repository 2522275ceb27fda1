// SPDX-License-Identifier: GPL-3.0-or-later
// Sharing the chart: "复制为图片" to the clipboard, "保存为图片…" as PNG and
// "保存为PDF…", with the cast's heading and, when chosen, the comment.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QtTest>

#include "app/appfolder.h"
#include "app/chartshare.h"
#include "app/frmmain.h"
#include "app/resultviews.h"
#include "app_fixture.h"

using namespace qd;
using namespace qdtest;

namespace {

// Pixels that are not white, and those of a chart colour (red or blue text).
struct TInk {
    int any = 0, red = 0, blue = 0;
};

TInk InkOf(const QImage& img) {
    TInk ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c == Qt::white) continue;
            ++ink.any;
            if (c.red() > 160 && c.green() < 90 && c.blue() < 90) ++ink.red;
            if (c.blue() > 160 && c.red() < 90 && c.green() < 90) ++ink.blue;
        }
    return ink;
}

// The number of pages of a PDF that QPdfWriter wrote: its page tree's count.
int PdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b[^>]*/Count\\s+(\\d+)"))
            .match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The pages the text of `p` takes set as a printer sets it (as
// QTextDocument::print lays out a document without pages of its own: on
// the printer's pages at its resolution, with margins of 2 cm).
int PagesAsPrinted(const TChartPicture& p, const QString& path) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    const int screenDpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    const std::unique_ptr<QTextDocument> doc =
        PrintableDocument(ChartPictureDocument(p).get(), screenDpi, pdf.resolution());
    doc->documentLayout()->setPaintDevice(&pdf);
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setMargin(int(2 / 2.54 * screenDpi));
    doc->rootFrame()->setFrameFormat(frame);
    doc->setPageSize(QSizeF(pdf.width(), pdf.height()));
    return doc->pageCount();
}

}  // namespace

class TShareTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString folder_;

    QAction* Item(TFrmMain& w, const char* name) { return w.findChild<QAction*>(QLatin1String(name)); }

private slots:
    void initTestCase() {
        InstallFontSubstitutes();
        folder_ = NewAppFolder(dir_);
    }

    void withoutACastNothingIsShared() {
        TScriptedMessenger msgs;
        TScriptedShell shell;
        TFrmMain w(folder_);
        w.show();
        QApplication::clipboard()->clear();
        shell.saves = {folder_ + "none.png"};
        for (const char* item : {"mnuCopyImage", "mnuSaveImage", "mnuSavePdf"}) Item(w, item)->trigger();
        QCOMPARE(msgs.log.size(), 3);
        QCOMPARE(msgs.log.first().text, QStringLiteral("请先排一个正确的盘！"));
        QVERIFY(QApplication::clipboard()->image().isNull());
        QVERIFY(shell.captions.isEmpty());  // no file asked for
        QVERIFY(!QFile::exists(folder_ + "none.png"));
        msgs.answers = {true};
        QVERIFY(w.close());
    }

    void thePictureKeepsTheBoldTheScreenShows() {
        // The chart's face (UMing has no bold of its own): a bold line of the
        // picture carries clearly more ink than the same line in normal weight.
        QFont face(QStringLiteral("宋体"));
        face.setPointSize(12);
        auto picture = [&](bool bold) {
            QTextDocument chart;
            chart.setDefaultFont(face);
            QTextCursor c(&chart);
            QTextCharFormat f;
            f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
            c.setCharFormat(f);
            c.insertText(QStringLiteral("贵神: 丁亥(天后)  + 旺 用爻"));
            return RenderChartPicture(TChartPicture{QString(), QString(), &chart, nullptr, 400}, 1);
        };
        const int normal = InkOf(picture(false)).any, bold = InkOf(picture(true)).any;
        QVERIFY2(bold > normal * 23 / 20, qPrintable(QStringLiteral("%1 %2").arg(bold).arg(normal)));
    }

    void theChartGoesOutAsPictureAndPdf() {
        TScriptedMessenger msgs;
        TScriptedShell shell;
        TFrmMain w(folder_);
        const TMainUi ui(w);
        w.show();
        w.SetPanelMoment(2024, 5, 1, 9, 30);
        w.BtnPaiClick();
        QVERIFY(w.CastShown());

        // The heading: the question, the place and the moment, above the chart.
        TChartPicture p;
        QVERIFY(w.findChild<TChartShare*>()->Picture(p));
        QCOMPARE(p.heading, QStringLiteral("要问的事情。"));
        QCOMPARE(p.subheading, QStringLiteral("未知地　2024年5月1日 09:30"));
        const std::unique_ptr<QTextDocument> doc = ChartPictureDocument(p);
        QVERIFY(doc->toPlainText().startsWith(p.heading + '\n' + p.subheading));
        QVERIFY(doc->toPlainText().contains(ui.RedtVelmark->toPlainText()));

        // The clipboard: the picture at twice its pixels, at least as wide
        // as a chat shows well, in the chart's colours on white.
        QApplication::clipboard()->clear();
        Item(w, "mnuCopyImage")->trigger();
        const QImage copied = QApplication::clipboard()->image();
        // (Set as the picture sets it: a bold run without a bold face in
        // normal weight with an outline, whose lines may wrap elsewhere than
        // the emboldened ones of the document.)
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
        const QSizeF drawn = PrintableDocument(doc.get(), dpi, dpi)->size();
        QVERIFY(qAbs(copied.width() - 2 * drawn.width()) <= 1);
        QVERIFY(qAbs(copied.height() - 2 * drawn.height()) <= 1);
        QVERIFY2(copied.width() >= 2 * 480 && copied.height() >= 2 * 600,
                 qPrintable(QStringLiteral("%1x%2").arg(copied.width()).arg(copied.height())));
        const TInk ink = InkOf(copied);
        QVERIFY(copied.pixelColor(1, 1) == Qt::white);
        QVERIFY(ink.any > copied.width() * copied.height() / 100);
        QVERIFY(ink.red > 100 && ink.blue > 100);

        // The PNG, proposed under the cast's moment; it opens and is not blank.
        const QString png = folder_ + "chart";  // the extension is added
        shell.saves = {png};
        Item(w, "mnuSaveImage")->trigger();
        QVERIFY(shell.starts.last().endsWith(QStringLiteral("课盘-20240501-0930.png")));
        QImage saved(png + ".png");
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), copied.size());
        QVERIFY(InkOf(saved).red > 100);

        // With the comment, the picture grows by it.
        ui.RedtPingYu->setPlainText(QStringLiteral("评语一行\n评语二行\n评语三行"));
        Item(w, "mnuImageComment")->setChecked(true);
        Item(w, "mnuCopyImage")->trigger();
        QVERIFY(QApplication::clipboard()->image().height() > copied.height());
        QVERIFY(
            ChartPictureDocument(TChartPicture{p.heading, p.subheading, p.chart, ui.RedtPingYu->document()})
                ->toPlainText()
                .endsWith(QStringLiteral("评语三行")));

        // The PDF, written without the print dialog.
        const QString pdf = folder_ + "chart.pdf";
        shell.saves = {pdf};
        Item(w, "mnuSavePdf")->trigger();
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.size() > 2000);
        QCOMPARE(f.read(5), QByteArray("%PDF-"));
        // A file that cannot be written is told.
        shell.saves = {folder_ + "missing/chart.pdf"};
        Item(w, "mnuSavePdf")->trigger();
        QVERIFY(msgs.log.last().text.startsWith(QStringLiteral("无法保存文件：")));
        QVERIFY(msgs.log.size() == 1);

        msgs.answers = {true};
        QVERIFY(w.close());
    }

    void aChartWithAShortCommentIsOnePage() {
        // A chart that nearly fills a page of A4 (at the printer's 2 cm
        // margins), then a comment of one line: one page, not the comment's
        // line alone on a second one. A long comment runs on over pages.
        QFont face(QStringLiteral("宋体"));
        face.setPointSize(12);
        QTextDocument chart, comment;
        chart.setDefaultFont(face);
        comment.setDefaultFont(face);
        TChartPicture p{QStringLiteral("要问的事情。"), QStringLiteral("未知地　2024年5月1日 09:30"), &chart,
                        nullptr, 480};
        QString lines;
        for (;;) {
            const QString more = lines + QStringLiteral("贵神：丁亥（天后）　用　木 + 休  驿马\n");
            chart.setPlainText(more);
            if (PagesAsPrinted(p, folder_ + "measure.pdf") > 1) break;
            lines = more;
        }
        chart.setPlainText(lines);
        auto pages = [&](const QString& text) {
            comment.setPlainText(text);
            p.comment = text.isEmpty() ? nullptr : &comment;
            const QString pdf = folder_ + "pages.pdf";
            QFile::remove(pdf);
            return WriteChartPdf(p, pdf, p.heading) ? PdfPages(pdf) : -1;
        };
        QCOMPARE(pages(QString()), 1);
        QCOMPARE(pages(QStringLiteral("评语一行")), 1);
        QVERIFY(pages(QStringLiteral("评语\n").repeated(60)) >= 2);
    }
};

QTEST_MAIN(TShareTest)
#include "tst_share.moc"
