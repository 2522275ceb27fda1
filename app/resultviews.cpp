// SPDX-License-Identifier: GPL-3.0-or-later
// The two views and their menus, the result view's look and the comment
// view's text; the commands on either view are in viewcommands.cpp.

#include "app/resultviews.h"

#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/appfolder.h"
#include "app/docconv.h"
#include "app/messages.h"
#include "app/richtext_qt.h"
#include "app/shell.h"
#include "app/widgets.h"
#include "base/encoding.h"
#include "base/rtf.h"

namespace qd {

// ---------------------------------------------------------------- the views

TResultViews::TResultViews(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    SplitterV = new QSplitter(Qt::Vertical, this);
    SplitterV->setHandleWidth(3);
    SplitterV->setChildrenCollapsible(false);
    RedtVelmark = Named(new QTextEdit(SplitterV), "RedtVelmark");
    RedtVelmark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RedtVelmark->setContextMenuPolicy(Qt::CustomContextMenu);
    RedtVelmark->setAcceptRichText(true);
    RedtPingYu = Named(new QTextEdit(SplitterV), "RedtPingYu");
    RedtPingYu->setMinimumHeight(20);
    RedtPingYu->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RedtPingYu->setContextMenuPolicy(Qt::CustomContextMenu);
    RedtPingYu->setTabChangesFocus(false);
    base_ = QFont(QStringLiteral("宋体"));
    base_.setPointSize(12);
    ResetComment();
    SplitterV->addWidget(RedtVelmark);
    SplitterV->addWidget(RedtPingYu);
    SplitterV->setStretchFactor(0, 1);
    SplitterV->setStretchFactor(1, 0);
    lay->addWidget(SplitterV);
    sink_ = std::make_unique<CQtRichTextSink>(RedtVelmark);
    BuildMenus();
    RetranslateUi();
}

TResultViews::~TResultViews() = default;

void TResultViews::BuildMenus() {
    // The items' texts are set by RetranslateUi from their "source" property.
    auto item = [](QMenu* m, const char* text) {
        QAction* a = m->addAction(QString());
        a->setProperty("source", QByteArray(text));
        return a;
    };
    auto editItems = [&item](QMenu* m, QTextEdit* v, const char* paste) {
        QObject::connect(item(m, QT_TR_NOOP("撤销")), &QAction::triggered, v, &QTextEdit::undo);
        QObject::connect(item(m, QT_TR_NOOP("复制")), &QAction::triggered, v, &QTextEdit::copy);
        QObject::connect(item(m, paste), &QAction::triggered, v, &QTextEdit::paste);
        QObject::connect(item(m, QT_TR_NOOP("剪切")), &QAction::triggered, v, &QTextEdit::cut);
        QObject::connect(item(m, QT_TR_NOOP("删除")), &QAction::triggered, v,
                         [v] { v->textCursor().removeSelectedText(); });
        m->addSeparator();
        QObject::connect(item(m, QT_TR_NOOP("全选")), &QAction::triggered, v, &QTextEdit::selectAll);
        m->addSeparator();
    };
    PopRdtqdl = Named(new QMenu(this), "PopRdtqdl");
    editItems(PopRdtqdl, RedtVelmark, QT_TR_NOOP("粘贴"));
    connect(item(PopRdtqdl, QT_TR_NOOP("设置选中文字")), &QAction::triggered, this,
            [this] { SetSelectionFont(window(), RedtVelmark); });
    PopRdtqdl->addSeparator();
    connect(item(PopRdtqdl, QT_TR_NOOP("导入霁岚术文件")), &QAction::triggered, this,
            &TResultViews::ImportCommand);
    connect(item(PopRdtqdl, QT_TR_NOOP("另存为")), &QAction::triggered, this,
            [this] { SaveAsCommand(RedtVelmark); });
    shareAt_ = PopRdtqdl->addSeparator();
    connect(item(PopRdtqdl, QT_TR_NOOP("打印课例")), &QAction::triggered, this,
            &TResultViews::PrintChartClick);
    connect(item(PopRdtqdl, QT_TR_NOOP("打印预览")), &QAction::triggered, this,
            &TResultViews::PreviewChartClick);

    PopPingYu = Named(new QMenu(this), "PopPingYu");
    editItems(PopPingYu, RedtPingYu, QT_TR_NOOP("粘帖"));
    connect(item(PopPingYu, QT_TR_NOOP("设置选中文本")), &QAction::triggered, this,
            [this] { SetSelectionFont(window(), RedtPingYu); });
    PopPingYu->addSeparator();
    connect(item(PopPingYu, QT_TR_NOOP("另存为")), &QAction::triggered, this,
            [this] { SaveAsCommand(RedtPingYu); });
    connect(item(PopPingYu, QT_TR_NOOP("打印")), &QAction::triggered, this,
            [this] { PrintCommand(RedtPingYu, true); });
    connect(item(PopPingYu, QT_TR_NOOP("打印预览")), &QAction::triggered, this,
            [this] { PreviewCommand(RedtPingYu); });
    // Bold, italic and underline of the comment from the keyboard, with the
    // view's own face (a face without a bold is emboldened as on screen).
    PopPingYu->addSeparator();
    const std::pair<const char*, QKeySequence> styles[] = {{QT_TR_NOOP("粗体"), QKeySequence::Bold},
                                                           {QT_TR_NOOP("斜体"), QKeySequence::Italic},
                                                           {QT_TR_NOOP("下划线"), QKeySequence::Underline}};
    int which = 0;
    for (const auto& [text, keys] : styles) {
        QAction* a = item(PopPingYu, text);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        RedtPingYu->addAction(a);
        const auto style = TTextStyle(which++);
        connect(a, &QAction::triggered, this, [this, style] { ToggleCommentStyle(style); });
    }

    connect(RedtVelmark, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopRdtqdl->popup(RedtVelmark->viewport()->mapToGlobal(p)); });
    connect(RedtPingYu, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopPingYu->popup(RedtPingYu->viewport()->mapToGlobal(p)); });
}

void TResultViews::AddChartActions(const QList<QAction*>& actions) {
    // Before the printing, which shares the chart on paper.
    PopRdtqdl->insertActions(shareAt_, actions);
    PopRdtqdl->insertSeparator(shareAt_);
}

void TResultViews::RetranslateUi() {
    // The faces follow the script: its own Ming face in Traditional.
    QFont pf(QStringLiteral("宋体"));
    pf.setPixelSize(14);
    RedtPingYu->setFont(ScriptFace(pf));
    SetBaseFont(base_);
    for (QMenu* m : {PopRdtqdl, PopPingYu})
        for (QAction* a : m->actions()) {
            const QByteArray source = a->property("source").toByteArray();
            if (!source.isEmpty()) a->setText(tr(source.constData()));
        }
    RedtPingYu->setPlaceholderText(tr("输入自己的评语："));
}

void TResultViews::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) RetranslateUi();
}

void TResultViews::ImportCommand() {
    const QString path = QFileDialog::getOpenFileName(window(), QString(), LastFolder(TFileKind::ImportText),
                                                      QStringLiteral("All.rtf (*.rtf);;All.txt (*.txt)"));
    if (path.isEmpty()) return;
    RememberFolder(TFileKind::ImportText, QFileInfo(path).absolutePath());
    if (!ImportFile(path)) ShowBox(window(), tr("导入文件出错,请重试一次"), tr("重试一次"), TMsgIcon::None);
}

void TResultViews::SaveAsCommand(QTextEdit* view) {
    QFileDialog dlg(window());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = ViewFileFilters();
    dlg.setNameFilters(filters);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
    const QString start = LastFolder(TFileKind::ViewText);
    if (!start.isEmpty()) dlg.setDirectory(start);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    RememberFolder(TFileKind::ViewText, QFileInfo(dlg.selectedFiles().first()).absolutePath());
    const auto type = TViewFile(std::max(0, int(filters.indexOf(dlg.selectedNameFilter()))));
    if (SaveViewAs(window(), view, dlg.selectedFiles().first(), type)) Notice(window(), tr("已保存！"));
}

void TResultViews::PrintChartClick() { PrintCommand(RedtVelmark, false); }
void TResultViews::PreviewChartClick() { PreviewCommand(RedtVelmark); }

void TResultViews::PreviewCommand(QTextEdit* view) {
    // The preview lays the pages out as the printer will; its print button
    // prints them.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dlg(&printer, window());
    dlg.setWindowTitle(tr("打印预览"));
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this, view](QPrinter* p) {
        if (!PrintView(view, p))
            ShowBox(window(), tr("打印错误，请检查打印设备！"), tr("打印错误"), TMsgIcon::Error);
    });
    dlg.exec();
}

void TResultViews::ToggleCommentStyle(TTextStyle style) {
    // On the selection, or on what is typed next; set when the text at the
    // cursor lacks it, else cleared.
    const QTextCharFormat at = RedtPingYu->currentCharFormat();
    QTextCharFormat f;
    switch (style) {
        case TTextStyle::Bold:
            f.setFontWeight(at.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
            break;
        case TTextStyle::Italic: f.setFontItalic(!at.fontItalic()); break;
        case TTextStyle::Underline: f.setFontUnderline(!at.fontUnderline()); break;
    }
    RedtPingYu->mergeCurrentCharFormat(f);
}

void TResultViews::PrintCommand(QTextEdit* view, bool ask) {
    if (ask && !AskYes(window(), tr("准备开始打印吗?"), tr("打印"), TMsgIcon::Information)) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, window());
    if (dlg.exec() != QDialog::Accepted) return;
    if (!PrintView(view, &printer))
        ShowBox(window(), tr("打印错误，请检查打印设备！"), tr("打印错误"), TMsgIcon::Error);
}

// ---------------------------------------------------------------- result view

void TResultViews::ClearResult() { RedtVelmark->clear(); }

bool TResultViews::ImportFile(const QString& path) {
    QFile f(path);
    RedtVelmark->clear();
    sink_->Clear();
    sink_->SetDefaultAttributes();
    if (!f.open(QIODevice::ReadOnly)) return false;
    const std::string bytes = f.readAll().toStdString();
    const double size = RedtVelmark->font().pointSizeF() > 0 ? RedtVelmark->font().pointSizeF() : 12;
    if (bytes.rfind("{\\rtf", 0) == 0) {
        RtfToDocument(ReadRtf(bytes), RedtVelmark->document(), size);
    } else {
        // Plain text takes the format at the view's cursor, which after a
        // cast is the chart's last colour and weight: black, no style first.
        QTextCharFormat plain;
        plain.setFontPointSize(size);
        plain.setForeground(Qt::black);
        plain.setFontWeight(QFont::Normal);
        plain.setFontItalic(false);
        plain.setFontUnderline(false);
        RedtVelmark->setCurrentCharFormat(plain);
        RedtVelmark->setPlainText(QString::fromStdString(TextOfFileBytes(bytes)));
    }
    return true;
}

const QTextDocument* TResultViews::ChartDocument() const { return RedtVelmark->document(); }
const QTextDocument* TResultViews::CommentDocument() const { return RedtPingYu->document(); }
int TResultViews::ChartWidth() const { return RedtVelmark->viewport()->width(); }

QFont TResultViews::BaseFont() const { return base_; }

void TResultViews::SetBaseFont(const QFont& font) {
    base_ = font;
    const QFont shown = ScriptFace(font);
    RedtVelmark->setFont(shown);
    RedtVelmark->document()->setDefaultFont(shown);
}

void TResultViews::SetBackground(TColor color) {
    bcolor_ = color & 0xFFFFFF;
    ApplyViewLook();
}

void TResultViews::ApplyViewLook() {
    const QColor c = ColorOfWin(bcolor_);
    // The view's own style sheet wins over a skin's.
    RedtVelmark->setStyleSheet(
        QStringLiteral("QTextEdit { background-color: %1; color: black; }").arg(c.name()));
}

void TResultViews::DefaultLookClick() {
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(12);
    SetBaseFont(f);
    SetBackground(0xFFFFFF);
    Notice(window(), tr("设置完成"));
}

void TResultViews::FontClick() {
    QFont f;
    if (!ChooseFont(window(), base_, f)) return;
    QFont base(f.family());
    base.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() : 12);
    SetBaseFont(base);
    Notice(window(), tr("设置完成"));
}

void TResultViews::ColorClick() {
    const QColor c = QColorDialog::getColor(ColorOfWin(bcolor_), window());
    if (!c.isValid()) return;
    SetBackground(WinOfColor(c));
    Notice(window(), tr("设置完成"));
}

// ---------------------------------------------------------------- comment view

QString TResultViews::CommentPlainText() const { return qd::CommentPlainText(RedtPingYu); }

std::string TResultViews::CommentRtf() const { return WriteRtf(DocumentToRtf(RedtPingYu->document())); }

void TResultViews::LoadCommentRtf(const std::string& rtf) {
    RedtPingYu->clear();
    const double size = RedtPingYu->font().pointSizeF() > 0 ? RedtPingYu->font().pointSizeF() : 10.5;
    RtfToDocument(ReadRtf(rtf), RedtPingYu->document(), size);
}

void TResultViews::SetCommentText(const QString& plain) {
    // The view keeps the format at its cursor for text set in; a new text
    // starts from the view's own font, not the last comment's.
    RedtPingYu->clear();
    RedtPingYu->setCurrentCharFormat(QTextCharFormat());
    RedtPingYu->setPlainText(plain);
}

void TResultViews::ResetComment() {
    // The prompt is the view's placeholder, never part of the comment: a
    // case saved without one stores an empty comment.
    SetCommentText(QString());
    RedtPingYu->setPlaceholderText(tr("输入自己的评语："));
    RedtPingYu->document()->setModified(false);
}

bool TResultViews::CommentModified() const { return RedtPingYu->document()->isModified(); }
void TResultViews::SetCommentModified(bool modified) { RedtPingYu->document()->setModified(modified); }

int TResultViews::CommentHeight() const { return SplitterV->sizes().value(1, RedtPingYu->height()); }

void TResultViews::SetCommentHeight(int height, int total) { SplitterV->setSizes({total - height, height}); }

}  // namespace qd
