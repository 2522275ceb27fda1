// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/chartshare.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMainWindow>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <algorithm>

#include "app/appfolder.h"
#include "app/castsession.h"
#include "app/messages.h"
#include "app/resultviews.h"
#include "app/shell.h"
#include "app/translations.h"
#include "base/encoding.h"
#include "base/place_names.h"
#include "engine/direct.h"

namespace qd {

namespace {

// The room around the text, in the screen's pixels.
constexpr int kMargin = 16;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::unique_ptr<QTextDocument> ChartPictureDocument(const TChartPicture& p) {
    auto doc = std::make_unique<QTextDocument>();
    const QFont base = p.chart ? p.chart->defaultFont() : QFont();
    doc->setDefaultFont(base);
    doc->setDocumentMargin(kMargin);
    QTextCursor c(doc.get());

    const qreal size = base.pointSizeF() > 0 ? base.pointSizeF() : 12;
    QTextCharFormat heading;
    heading.setFontPointSize(size * 1.25);
    heading.setFontWeight(QFont::Bold);
    heading.setForeground(Qt::black);
    c.setCharFormat(heading);
    c.insertText(p.heading);
    QTextCharFormat sub;
    sub.setFontPointSize(size);
    sub.setForeground(QColor(0x55, 0x55, 0x55));
    QTextBlockFormat after;
    after.setBottomMargin(size);
    c.insertBlock(after, sub);
    c.insertText(p.subheading);

    // The chart keeps its colours, weights and paragraph indents.
    if (p.chart) {
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        c.insertFragment(QTextDocumentFragment(p.chart));
    }
    if (p.comment && !p.comment->isEmpty()) {
        QTextBlockFormat rule;
        rule.setTopMargin(size);
        c.insertBlock(rule, QTextCharFormat());
        c.insertHtml(QStringLiteral("<hr/>"));
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        c.insertFragment(QTextDocumentFragment(p.comment));
    }
    doc->setTextWidth(p.width + 2 * kMargin);
    return doc;
}

QImage RenderChartPicture(const TChartPicture& p, qreal scale) {
    // Set as the PDF is set (at the screen's resolution, so nothing is
    // scaled): a bold run in a face without a bold of its own is drawn with
    // an outline, as thick as the screen's emboldening, which a picture's
    // painter would leave out.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenDpi = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
    const std::unique_ptr<QTextDocument> doc =
        PrintableDocument(ChartPictureDocument(p).get(), screenDpi, screenDpi);
    const QSizeF size = doc->size();
    QImage img(QSize(qCeil(size.width() * scale), qCeil(size.height() * scale)), QImage::Format_RGB32);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::TextAntialiasing);
    doc->drawContents(&painter);
    painter.end();
    return img;
}

namespace {

// The smallest size at which a chart that overflows its page by a little
// is set on one page instead.
constexpr qreal kOnePageScale = 0.8;

// The document set on one page (`page`, the writer's printable area in the
// screen's pixels) with the printer's 2 cm margins, at the screen's
// resolution; when it does not fit at its size it is made smaller, down to
// kOnePageScale. Null when it needs more than one page even so.
std::unique_ptr<QTextDocument> OnePageDocument(const QTextDocument* doc, QSizeF page, int screenDpi) {
    const qreal margin = 2 / 2.54 * screenDpi;
    for (qreal scale = 1; scale >= kOnePageScale - 0.001; scale -= 0.05) {
        std::unique_ptr<QTextDocument> out = PrintableDocument(doc, screenDpi, screenDpi);
        QTextFrameFormat frame = out->rootFrame()->frameFormat();
        frame.setMargin(margin / scale);
        out->rootFrame()->setFrameFormat(frame);
        // A page larger by 1/scale, drawn onto the paper's page: the text
        // comes out `scale` times its size.
        out->setPageSize(page / scale);
        if (out->pageCount() == 1) return out;
    }
    return nullptr;
}

}  // namespace

bool WriteChartPdf(const TChartPicture& p, const QString& path, const QString& title) {
    const std::unique_ptr<QTextDocument> doc = ChartPictureDocument(p);
    QPdfWriter pdf(path);
    if (!pdf.setPageSize(QPageSize(QPageSize::A4))) return false;
    pdf.setResolution(300);
    pdf.setTitle(title);
    pdf.setCreator(AppTitle());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenDpi = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
    // A chart nearly fills a page: a short comment after it would stand
    // alone on a second one. Whatever fits on one page a little smaller is
    // set so; a longer text runs on over pages, set as the printer sets it:
    // one face for every run, the indents (in the screen's pixels) scaled.
    // The page is drawn onto the printable area as a whole, scaled alike
    // both ways only when it has the area's proportions.
    const QSizeF page = QSizeF(pdf.width(), pdf.height()) * (qreal(screenDpi) / pdf.resolution());
    if (const std::unique_ptr<QTextDocument> one = OnePageDocument(doc.get(), page, screenDpi))
        one->print(&pdf);
    else
        PrintableDocument(doc.get(), screenDpi, pdf.resolution())->print(&pdf);
    // QPdfWriter reports no failure of its own: the file tells.
    QFile written(path);
    return written.open(QIODevice::ReadOnly) && written.read(4) == "%PDF";
}

// ---------------------------------------------------------------- commands

TChartShare::TChartShare(const TCastSession& session, TResultViews& views, QWidget* window)
    : QObject(window), session_(session), views_(views), window_(window) {
    copy_ = new QAction(this);
    copy_->setObjectName(QStringLiteral("mnuCopyImage"));
    copy_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    savePng_ = new QAction(this);
    savePng_->setObjectName(QStringLiteral("mnuSaveImage"));
    savePdf_ = new QAction(this);
    savePdf_->setObjectName(QStringLiteral("mnuSavePdf"));
    withComment_ = new QAction(this);
    withComment_->setObjectName(QStringLiteral("mnuImageComment"));
    withComment_->setCheckable(true);
    connect(copy_, &QAction::triggered, this, &TChartShare::CopyImageClick);
    connect(savePng_, &QAction::triggered, this, &TChartShare::SaveImageClick);
    connect(savePdf_, &QAction::triggered, this, &TChartShare::SavePdfClick);
    // The key works wherever the window has the focus.
    window->addAction(copy_);
    RetranslateUi();
}

QList<QAction*> TChartShare::Actions() const { return {copy_, savePng_, savePdf_, withComment_}; }

bool TChartShare::WithComment() const { return withComment_->isChecked(); }
void TChartShare::SetWithComment(bool on) { withComment_->setChecked(on); }

void TChartShare::RetranslateUi() {
    copy_->setText(tr("复制为图片"));
    copy_->setToolTip(tr("把课盘复制为图片，可以粘贴到聊天或文档中 (Ctrl+Shift+C)"));
    savePng_->setText(tr("保存为图片…"));
    savePng_->setToolTip(tr("把课盘保存为PNG图片"));
    savePdf_->setText(tr("保存为PDF…"));
    withComment_->setText(tr("图片附带评语"));
}

bool TChartShare::Picture(TChartPicture& p) const {
    if (!session_.shown || !session_.engine) {
        ShowBox(window_, tr("请先排一个正确的盘！"), tr("先排盘"), TMsgIcon::Information);
        return false;
    }
    const TCastRequest& q = session_.record.request;
    const TScript script = CurrentScript();
    p.heading = Q(ReadGbkField(q.question));
    QString moment;
    if (q.direct) {
        moment = Q(DirectDayItemText(q.directDay, script)) + QLatin1Char(' ') +
                 Q(DirectHourItemText((q.directHour + 11) % 12, script));
    } else {
        const TDateTime t = session_.engine->ClockMoment();
        moment = tr("%1年%2月%3日 %4:%5")
                     .arg(t.year)
                     .arg(t.month)
                     .arg(t.day)
                     .arg(t.hour, 2, 10, QLatin1Char('0'))
                     .arg(t.minute, 2, 10, QLatin1Char('0'));
    }
    // The place as the chart prints it, a city abroad in the script's forms.
    const TCastState& cast = session_.engine->State();
    const std::string place = ReadGbkField(q.place);
    p.subheading =
        Q(!cast.place.empty() && ReadGbkField(cast.request.place) == place ? cast.place
                                                                           : PlaceText(place, script)) +
        QStringLiteral("　") + moment;
    p.chart = views_.ChartDocument();
    p.comment = WithComment() ? views_.CommentDocument() : nullptr;
    // As wide as the chart on screen, within what a chat shows well.
    p.width = std::clamp(views_.ChartWidth(), 480, 900);
    return true;
}

QString TChartShare::FileName(const QString& extension) const {
    QString name = tr("课盘");
    if (session_.engine && !session_.record.request.direct) {
        const TDateTime t = session_.engine->ClockMoment();
        name += QStringLiteral("-%1%2%3-%4%5")
                    .arg(t.year, 4, 10, QLatin1Char('0'))
                    .arg(t.month, 2, 10, QLatin1Char('0'))
                    .arg(t.day, 2, 10, QLatin1Char('0'))
                    .arg(t.hour, 2, 10, QLatin1Char('0'))
                    .arg(t.minute, 2, 10, QLatin1Char('0'));
    }
    return name + extension;
}

void TChartShare::CopyImageClick() {
    TChartPicture p;
    if (!Picture(p)) return;
    QApplication::clipboard()->setImage(RenderChartPicture(p));
    if (auto* main = qobject_cast<QMainWindow*>(window_))
        main->statusBar()->showMessage(tr("课盘图片已复制，可以粘贴到聊天或文档中。"), 5000);
}

void TChartShare::SaveImageClick() {
    SaveAs(
        tr("保存为图片"), QStringLiteral(".png"), tr("PNG图片 (*.png)"),
        [](const TChartPicture& p, const QString& path) { return RenderChartPicture(p).save(path, "PNG"); });
}

void TChartShare::SavePdfClick() {
    SaveAs(tr("保存为PDF"), QStringLiteral(".pdf"), tr("PDF文件 (*.pdf)"),
           [](const TChartPicture& p, const QString& path) { return WriteChartPdf(p, path, p.heading); });
}

void TChartShare::SaveAs(const QString& caption, const QString& extension, const QString& filter,
                         const std::function<bool(const TChartPicture&, const QString&)>& write) {
    TChartPicture p;
    if (!Picture(p)) return;
    QString path = ChooseSaveFile(TFileKind::ViewText, window_, caption, FileName(extension), filter);
    if (path.isEmpty()) return;
    if (!path.endsWith(extension, Qt::CaseInsensitive)) path += extension;
    if (!write(p, path)) ShowBox(window_, tr("无法保存文件：") + path, tr("错误"), TMsgIcon::Error);
}

}  // namespace qd
