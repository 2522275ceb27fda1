// SPDX-License-Identifier: GPL-3.0-or-later
// TChartShare: the chart on screen as a picture or a PDF, to pass it on in a
// chat or a mail: "复制为图片" (to the clipboard), "保存为图片…" (PNG) and
// "保存为PDF…" (without the print dialog). The picture is drawn at twice the
// screen's pixels, for sharp text, on white with the chart's colours, under
// a heading of the cast's question, place and moment; the comment follows
// the chart when "图片附带评语" is checked.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QTextDocument;
class QWidget;

namespace qd {

struct TCastSession;
class TResultViews;

// What a shared chart shows. The documents are the views' own; they are
// copied, never changed.
struct TChartPicture {
    QString heading;     // the question
    QString subheading;  // the place and the moment
    const QTextDocument* chart = nullptr;
    const QTextDocument* comment = nullptr;  // null: without the comment
    int width = 640;                         // of the text, in the screen's pixels
};

// The picture's text as one document: the heading, the chart, the comment.
std::unique_ptr<QTextDocument> ChartPictureDocument(const TChartPicture& p);
// The picture at `scale` times the screen's pixels, on white.
QImage RenderChartPicture(const TChartPicture& p, qreal scale = 2);
// The PDF of the picture's text on A4: on one page when it fits there at
// no less than four fifths of its size, otherwise in pages set as the
// printer sets them (PrintableDocument, app/resultviews.h); false when the
// file cannot be written.
bool WriteChartPdf(const TChartPicture& p, const QString& path, const QString& title);

class TChartShare : public QObject {
    Q_OBJECT
public:
    TChartShare(const TCastSession& session, TResultViews& views, QWidget* window);

    QAction* CopyImageAction() const { return copy_; }
    QAction* SaveImageAction() const { return savePng_; }
    QAction* SavePdfAction() const { return savePdf_; }
    // The commands and the comment's check, for the result view's menu.
    QList<QAction*> Actions() const;
    bool WithComment() const;
    void SetWithComment(bool on);
    void RetranslateUi();

    void CopyImageClick();
    void SaveImageClick();
    void SavePdfClick();
    // The chart on screen as the commands share it; false (after telling the
    // user) without a cast on screen.
    bool Picture(TChartPicture& p) const;

private:
    // The file name proposed: the chart and its moment.
    QString FileName(const QString& extension) const;
    // Asks where to write the picture and writes it with `write`.
    void SaveAs(const QString& caption, const QString& extension, const QString& filter,
                const std::function<bool(const TChartPicture&, const QString&)>& write);

    const TCastSession& session_;
    TResultViews& views_;
    QWidget* window_;
    QAction *copy_ = nullptr, *savePng_ = nullptr, *savePdf_ = nullptr, *withComment_ = nullptr;
};

}  // namespace qd
