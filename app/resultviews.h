// SPDX-License-Identifier: GPL-3.0-or-later
// TResultViews: the result view RedtVelmark, into which the engine writes
// the chart, above the comment view RedtPingYu, where the user writes the
// comment stored with a case. Their popup menus and file commands, the
// result view's base font and background, and what the case commands do to
// the comment.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>

#include "base/richtext.h"

class QAction;
class QColor;
class QFont;
class QMenu;
class QPrinter;
class QSplitter;
class QTextDocument;
class QTextEdit;

namespace qd {

class CQtRichTextSink;

// File commands on either view.
// The file types of "另存为", in the order of its filters: RTF, plain text
// in GBK (CR LF), plain text in UTF-8 (LF) for editors that assume it.
enum class TViewFile { Rtf, GbkText, Utf8Text };
QStringList ViewFileFilters();
// Writes the view under `name`, with the type's extension appended unless
// the name has it already; a failed write is reported to `parent`.
bool SaveViewAs(QWidget* parent, QTextEdit* view, const QString& name, TViewFile type);
// Prints the whole view as one document with an empty title.
bool PrintView(QTextEdit* view, QPrinter* printer);
// The document as it prints on a printer of `printerDpi` dots per inch: the
// paragraphs' indents and margins, given in pixels of the screen, scaled to
// it, and every run in the face the screen draws it in; bold in a face
// without a bold of its own is drawn outlined, as thick as on screen.
std::unique_ptr<QTextDocument> PrintableDocument(const QTextDocument* doc, int screenDpi, int printerDpi);
// The selection's font from the font and colour dialogs, which open at the
// font and colour of its first character; nothing without a selection.
void SetSelectionFont(QWidget* parent, QTextEdit* view);
QFont SelectionFont(const QTextEdit* view);
// Where the font dialog opens for `current`: an installed family that has
// styles, with one of them, the face the program draws for `current` where
// that family is not installed itself.
QFont FontDialogStart(const QFont& current);
// Qt's font dialog, opened at FontDialogStart(current); false when cancelled.
bool ChooseFont(QWidget* parent, const QFont& current, QFont& chosen);
QColor SelectionColor(const QTextEdit* view);
// The text as the store keeps it: the user's own line breaks as CR LF, no
// apostrophes.
QString CommentPlainText(const QTextEdit* view);

class TResultViews : public QWidget {
    Q_OBJECT
public:
    explicit TResultViews(QWidget* parent = nullptr);
    ~TResultViews() override;

    // What the engine writes its chart into.
    CQtRichTextSink* ResultSink() const { return sink_.get(); }
    // The chart and the comment as shown, and the chart's width on screen.
    const QTextDocument* ChartDocument() const;
    const QTextDocument* CommentDocument() const;
    int ChartWidth() const;
    // Commands on the chart from elsewhere (sharing it) join the result
    // view's menu, before its printing.
    void AddChartActions(const QList<QAction*>& actions);
    void ClearResult();
    // "导入霁岚术文件": RTF as formatted text, anything else as plain text;
    // false when the file cannot be read (the view is cleared already).
    bool ImportFile(const QString& path);

    // The result view's base font and background ([minggao] of the
    // configuration), and the "命稿设置" items.
    QFont BaseFont() const;
    void SetBaseFont(const QFont& font);
    TColor Background() const { return bcolor_; }
    void SetBackground(TColor color);
    void DefaultLookClick();
    void FontClick();
    void ColorClick();
    // Sets the result view's colours again over a skin's.
    void ApplyViewLook();
    // "打印课例" and "打印预览" of the result view.
    void PrintChartClick();
    void PreviewChartClick();
    // Ctrl+B, Ctrl+I, Ctrl+U in the comment view.
    enum class TTextStyle { Bold, Italic, Underline };
    void ToggleCommentStyle(TTextStyle style);

    // The comment of the case on screen.
    QString CommentPlainText() const;
    std::string CommentRtf() const;
    void LoadCommentRtf(const std::string& rtf);
    void SetCommentText(const QString& plain);
    // "输入自己的评语：", unmodified.
    void ResetComment();
    bool CommentModified() const;
    void SetCommentModified(bool modified);

    int CommentHeight() const;
    // The comment view's height within `total` pixels for both views.
    void SetCommentHeight(int height, int total);

protected:
    void changeEvent(QEvent* e) override;

private:
    void BuildMenus();
    // The menus' texts and the comment's opening words in the script.
    void RetranslateUi();
    void ImportCommand();
    void SaveAsCommand(QTextEdit* view);
    void PrintCommand(QTextEdit* view, bool ask);
    void PreviewCommand(QTextEdit* view);

    QSplitter* SplitterV = nullptr;
    QTextEdit* RedtVelmark = nullptr;
    QTextEdit* RedtPingYu = nullptr;
    QMenu *PopRdtqdl = nullptr, *PopPingYu = nullptr;
    QAction* shareAt_ = nullptr;  // the separator the chart's shared commands go before
    std::unique_ptr<CQtRichTextSink> sink_;
    TColor bcolor_ = 0xC0CCD0;
    QFont base_;  // the chart's font as chosen; the view shows ScriptFace of it
};

}  // namespace qd
