// SPDX-License-Identifier: GPL-3.0-or-later
// Every message box of the program goes through one messenger, so that the
// tests can read the messages and answer the questions.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qd {

struct TCommandResult;

enum class TMsgIcon { None, Information, Warning, Error };
enum class TMsgButtons { Ok, YesNo, YesNoCancel };
enum class TMsgAnswer { Ok, Yes, No, Cancel };

class IMessenger {
public:
    virtual ~IMessenger() = default;
    // A plain notice under the application title.
    virtual void Notice(QWidget* parent, const QString& text) = 0;
    // A message box; a Yes/No or Yes/No/Cancel question defaults to No.
    virtual TMsgAnswer Box(QWidget* parent, const QString& text, const QString& caption, TMsgIcon icon,
                           TMsgButtons buttons) = 0;
    // A question whose buttons say what they do, left to right; the last
    // one cancels (Esc and closing the box choose it). Answers the index
    // of the button chosen; `safe`, the one that keeps the user's work,
    // is the default that Enter chooses.
    virtual int Choose(QWidget* parent, const QString& text, const QString& caption, TMsgIcon icon,
                       const QStringList& buttons, int safe) = 0;
};

// The messenger in use (QMessageBox unless replaced); nullptr restores it.
IMessenger& Messenger();
void SetMessenger(IMessenger* m);

inline void Notice(QWidget* parent, const QString& text) { Messenger().Notice(parent, text); }
inline void ShowBox(QWidget* parent, const QString& text, const QString& caption, TMsgIcon icon) {
    Messenger().Box(parent, text, caption, icon, TMsgButtons::Ok);
}
inline bool AskYes(QWidget* parent, const QString& text, const QString& caption, TMsgIcon icon) {
    return Messenger().Box(parent, text, caption, icon, TMsgButtons::YesNo) == TMsgAnswer::Yes;
}

// What a store command answered, as the window tells it: its text in the
// script in use (CoreMessage), nothing when it has none. A comment file
// that could not be written is an error box, anything else a notice.
void TellResult(QWidget* parent, const TCommandResult& result);

}  // namespace qd
