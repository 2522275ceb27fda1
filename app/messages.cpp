// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/messages.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/appfolder.h"
#include "app/coretexts.h"
#include "store/command_result.h"

namespace qd {
namespace {

// The default messenger, built on QMessageBox; g_messenger points at it until SetMessenger puts
// another in its place.
class CBoxMessenger : public IMessenger {
public:
    void Notice(QWidget* parent, const QString& text) override {
        // A notice always takes the application's title as its caption, shows no icon and has only
        // an OK button.
        QMessageBox box(QMessageBox::NoIcon, AppTitle(), text, QMessageBox::Ok, parent);
        box.exec();
    }
    TMsgAnswer Box(QWidget* parent, const QString& text, const QString& caption, TMsgIcon icon,
                   TMsgButtons buttons) override {
        const QMessageBox::Icon qi = IconOf(icon);
        // An OK-only box answers Ok however it is closed, so callers of ShowBox never see another
        // answer.
        if (buttons == TMsgButtons::Ok) {
            QMessageBox box(qi, caption, text, QMessageBox::Ok, parent);
            box.exec();
            return TMsgAnswer::Ok;
        }
        const bool cancel = buttons == TMsgButtons::YesNoCancel;
        QMessageBox box(
            qi, caption, text,
            QMessageBox::Yes | QMessageBox::No | (cancel ? QMessageBox::Cancel : QMessageBox::NoButton),
            parent);
        // No is the default for Enter; Esc gives Cancel when there is a Cancel button and No
        // otherwise.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(cancel ? QMessageBox::Cancel : QMessageBox::No);
        const int r = box.exec();
        // Any result that is not Yes or Cancel counts as No.
        return r == QMessageBox::Yes      ? TMsgAnswer::Yes
               : r == QMessageBox::Cancel ? TMsgAnswer::Cancel
                                          : TMsgAnswer::No;
    }
    int Choose(QWidget* parent, const QString& text, const QString& caption, TMsgIcon icon,
               const QStringList& buttons, int safe) override {
        QMessageBox box(IconOf(icon), caption, text, QMessageBox::NoButton, parent);
        QList<QPushButton*> shown;
        // Only the last button gets RejectRole; with three labels, indexes 0 and 1 accept and
        // index 2 cancels.
        for (qsizetype i = 0; i < buttons.size(); ++i)
            shown << box.addButton(
                buttons[i], i + 1 == buttons.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        // An empty button list shows no box and answers -1.
        if (shown.isEmpty()) return -1;
        // A `safe` index outside the list falls back to the last button, the one that cancels.
        box.setDefaultButton(shown.value(safe, shown.last()));
        box.setEscapeButton(shown.last());
        box.exec();
        // If the clicked button is not one of those added, for example none was clicked, the
        // answer is the last index.
        const qsizetype chosen = shown.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
        return chosen < 0 ? int(shown.size() - 1) : int(chosen);
    }

private:
    static QMessageBox::Icon IconOf(TMsgIcon icon) {
        return icon == TMsgIcon::Information ? QMessageBox::Information
               : icon == TMsgIcon::Warning   ? QMessageBox::Warning
               : icon == TMsgIcon::Error     ? QMessageBox::Critical
                                             : QMessageBox::NoIcon;
    }
};

// The context of this file's texts in the translations.
class TTexts {
    Q_DECLARE_TR_FUNCTIONS(qd::TMessages)
};

CBoxMessenger g_boxes;
IMessenger* g_messenger = &g_boxes;

}  // namespace

IMessenger& Messenger() { return *g_messenger; }
// Passing nullptr puts the QMessageBox messenger back.
void SetMessenger(IMessenger* m) { g_messenger = m ? m : &g_boxes; }

void TellResult(QWidget* parent, const TCommandResult& result) {
    // A result with no text shows nothing, even when it carries an error.
    if (result.text.empty()) return;
    const QString text = CoreMessage(result.text);
    // Only a comment-file error gets an error box; every other result, failed or not, is a plain
    // notice.
    if (result.error == TCommandError::CommentFile)
        ShowBox(parent, text, TTexts::tr("错误"), TMsgIcon::Error);
    else
        Notice(parent, text);
}

}  // namespace qd
