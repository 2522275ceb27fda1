// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on either text view, free of the window (declared in
// resultviews.h): "另存为" in its three file types, printing at the printer's
// resolution, and the selection's font and colour through Qt's dialogs.

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPen>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>

#include "app/appfolder.h"
#include "app/docconv.h"
#include "app/messages.h"
#include "app/resultviews.h"
#include "app/richtext_qt.h"
#include "base/encoding.h"
#include "base/rtf.h"
#include "base/safe_file.h"

namespace qd {

// ---------------------------------------------------------------- file commands

QStringList ViewFileFilters() {
    return {TResultViews::tr("Rtf格式 (*.rtf)"), TResultViews::tr("Txt格式 (*.txt)"),
            TResultViews::tr("文本文件 (UTF-8) (*.txt)")};
}

bool SaveViewAs(QWidget* parent, QTextEdit* view, const QString& name, TViewFile type) {
    const QString ext = type == TViewFile::Rtf ? QStringLiteral(".rtf") : QStringLiteral(".txt");
    const QString path = name.endsWith(ext, Qt::CaseInsensitive) ? name : name + ext;
    std::string bytes;
    if (type == TViewFile::Rtf) {
        bytes = WriteRtf(DocumentToRtf(view->document()));
    } else if (type == TViewFile::GbkText) {
        QString text = view->toPlainText();
        text.replace('\n', QStringLiteral("\r\n"));
        bytes = Utf8ToGbk(text.toStdString());
    } else {
        bytes = view->toPlainText().toStdString();
    }
    // Written beside and renamed over, never truncated in place: a full disk
    // leaves the old file, and a comment file the user picks here may share
    // its data with a backup's (backups and restore link comment files).
    std::string why;
    if (!WriteFileSafely(path.toStdString(), bytes, TLinkAtTarget::Follow, &why)) {
        ShowBox(parent, QString::fromStdString(why), TResultViews::tr("错误"), TMsgIcon::Error);
        return false;
    }
    return true;
}

namespace {

bool HasBoldFace(const QString& family) {
    for (const QString& style : QFontDatabase::styles(family))
        if (QFontDatabase::weight(family, style) >= QFont::DemiBold) return true;
    return false;
}

}  // namespace

std::unique_ptr<QTextDocument> PrintableDocument(const QTextDocument* doc, int screenDpi, int printerDpi) {
    std::unique_ptr<QTextDocument> out(doc->clone());
    // Printing lays the text out at the printer's resolution but takes
    // paragraph indents and margins as its pixels: the chart's left margin
    // would shrink to a sliver.
    const qreal scale = qreal(printerDpi) / screenDpi;
    QTextCursor c(out.get());
    for (QTextBlock b = out->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        f.setTextIndent(f.textIndent() * scale);
        f.setLeftMargin(f.leftMargin() * scale);
        f.setRightMargin(f.rightMargin() * scale);
        c.setPosition(b.position());
        c.setBlockFormat(f);
    }
    // The chart's columns are padded with blanks: they line up only in one
    // face, the one the screen draws, bold lines included. A face without a
    // bold of its own is emboldened on screen, while on paper its bold is a
    // second print a hair's breadth aside; there the glyphs are drawn with
    // an outline as thick as the screen's emboldening (a 24th of the size).
    struct TRun {
        int from, length;
        QPen outline;
    };
    std::vector<TRun> runs;
    for (QTextBlock b = out->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat format = frag.charFormat();
            const QFont font = format.font().resolve(out->defaultFont());
            if (font.weight() < QFont::DemiBold || HasBoldFace(QFontInfo(font).family())) continue;
            const qreal points =
                font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / screenDpi;
            const QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                                     ? format.foreground().color()
                                     : QColor(Qt::black);
            QPen pen(color, points * printerDpi / 72.0 / 24.0);
            pen.setJoinStyle(Qt::RoundJoin);
            runs.push_back({frag.position(), frag.length(), pen});
        }
    for (const TRun& r : runs) {
        c.setPosition(r.from);
        c.setPosition(r.from + r.length, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontWeight(QFont::Normal);
        f.setTextOutline(r.outline);
        c.mergeCharFormat(f);
    }
    return out;
}

bool PrintView(QTextEdit* view, QPrinter* printer) {
    printer->setDocName(QString());
    PrintableDocument(view->document(), view->logicalDpiX(), printer->logicalDpiX())->print(printer);
    return printer->printerState() != QPrinter::Error;
}

// The format of the selection's first character.
static QTextCharFormat SelectionFormat(const QTextEdit* view) {
    const QTextCursor sel = view->textCursor();
    QTextCursor first(view->document());
    first.setPosition(sel.selectionStart() + (sel.hasSelection() ? 1 : 0));
    return first.charFormat();
}

QFont SelectionFont(const QTextEdit* view) {
    // A format holds only what was set on the text; the rest is the view's.
    QFont f = SelectionFormat(view).font().resolve(view->document()->defaultFont());
    // The font dialog knows sizes in points only.
    if (f.pointSizeF() <= 0 && f.pixelSize() > 0) f.setPointSizeF(f.pixelSize() * 72.0 / view->logicalDpiY());
    return f;
}

QFont FontDialogStart(const QFont& current) {
    // The dialog looks the start up by family and style name; a family the
    // system lists without a style (Windows' "MS Shell Dlg" under wine)
    // crashes it. So it starts at a face that is installed with its styles:
    // the family itself, else the face the program draws for it (宋体 is
    // a substitute), else the first installed family that has styles.
    auto hasStyles = [](const QString& family) {
        return !family.isEmpty() && QFontDatabase::hasFamily(family) &&
               !QFontDatabase::styles(family).isEmpty();
    };
    QString family = current.family();
    if (!hasStyles(family)) family = QFontInfo(ScriptFace(current)).family();
    if (!hasStyles(family)) {
        family.clear();
        const QStringList all = QFontDatabase::families();
        for (const QString& f : all)
            if (hasStyles(f)) {
                family = f;
                break;
            }
        if (family.isEmpty()) return current;
    }
    QFont shown = current;
    shown.setFamilies({family});
    const QStringList styles = QFontDatabase::styles(family);
    QString style = QFontDatabase::styleString(shown);
    if (!styles.contains(style)) {
        // The style nearest the font's weight, upright before italic.
        int best = -1;
        for (const QString& s : styles) {
            const int d = std::abs(QFontDatabase::weight(family, s) - current.weight()) +
                          (QFontDatabase::italic(family, s) != current.italic() ? 1000 : 0);
            if (best < 0 || d < best) {
                best = d;
                style = s;
            }
        }
    }
    shown.setStyleName(style);
    return shown;
}

// The font dialog opened at `current`. It lists installed families only, so
// a name the program maps to another face (宋体) is shown as that face, and
// the font keeps its name when that face is kept.
bool ChooseFont(QWidget* parent, const QFont& current, QFont& chosen) {
    const QFont shown = FontDialogStart(current);
    // Before it turns to `shown`, Qt's dialog selects the application font's
    // family, and looks up a style of it: a family listed without styles
    // (Windows' "MS Shell Dlg" under wine) crashes it. Meanwhile the
    // application font is the one shown.
    const QFont application = QApplication::font();
    const QString appFamily = application.families().value(0, application.family());
    const bool swap = !QFontDatabase::hasFamily(appFamily) || QFontDatabase::styles(appFamily).isEmpty();
    if (swap) {
        QFont f = application;
        f.setFamilies({shown.family()});
        QApplication::setFont(f);
    }
    bool ok = false;
    chosen = QFontDialog::getFont(&ok, shown, parent);
    if (swap) QApplication::setFont(application);
    if (ok && chosen.family() == shown.family()) chosen.setFamilies(current.families());
    // The style name served the dialog only; the weight and slant say it.
    chosen.setStyleName(QString());
    return ok;
}

QColor SelectionColor(const QTextEdit* view) {
    const QTextCharFormat f = SelectionFormat(view);
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color()
                                                       : view->palette().color(QPalette::Text);
}

void SetSelectionFont(QWidget* parent, QTextEdit* view) {
    QTextCursor c = view->textCursor();
    if (!c.hasSelection()) return;
    QFont f;
    if (!ChooseFont(parent, SelectionFont(view), f)) return;
    // Qt's font dialog has no colour box; the colour follows as a second step.
    const QColor col = QColorDialog::getColor(SelectionColor(view), parent);
    QTextCharFormat fmt;
    fmt.setFont(f);
    if (col.isValid()) fmt.setForeground(col);
    c.mergeCharFormat(fmt);
}

QString CommentPlainText(const QTextEdit* view) {
    QString t = view->toPlainText();
    t.replace('\n', QStringLiteral("\r\n"));
    t.remove('\'');
    return t;
}

}  // namespace qd
