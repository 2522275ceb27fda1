// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/castsession.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>

#include "app/coretexts.h"
#include "app/messages.h"

namespace qd {

namespace {

// The context of this file's texts in the translations.
class TTexts {
    Q_DECLARE_TR_FUNCTIONS(qd::TCastSession)
};

}  // namespace

void TellSettingsProblems(TCastSession& s, QWidget* parent) {
    if (!s.engine) return;
    QString lines;
    for (const TSettingsProblem& p : s.engine->SettingsProblems()) {
        // A problem already in toldProblems is skipped and each new one is recorded before it is
        // listed, so each problem appears in only one box for as long as the session lives.
        if (std::find(s.toldProblems.begin(), s.toldProblems.end(), p) != s.toldProblems.end()) continue;
        s.toldProblems.push_back(p);
        lines +=
            QStringLiteral("\n%1=%2").arg(QString::fromStdString(p.key), QString::fromStdString(p.value));
    }
    // When every problem was told before, or there were none, no box is shown.
    if (lines.isEmpty()) return;
    ShowBox(parent,
            TTexts::tr("排盘设置文件dat/set.ini中下面的设置无法使用，已按默认值起课：") + lines +
                TTexts::tr("\n\n请在“选项—排盘设置”中重新设置。"),
            TTexts::tr("注意"), TMsgIcon::Warning);
}

bool CastRecord(TCastSession& s, QWidget* parent, const TCastClock* clock) {
    if (!s.engine) return false;
    const bool cast = s.engine->Cast(s.record.request, clock);
    // Told before the result is checked, so the settings box comes up even when the cast is
    // refused.
    TellSettingsProblems(s, parent);
    if (!cast) {
        // The engine writes its texts in its own script already.
        ShowBox(parent, QString::fromStdString(s.engine->ErrorText()), TTexts::tr("错误"), TMsgIcon::Error);
        return false;
    }
    // Only a successful cast updates castSettings and the shown flag; a refused one leaves both as
    // they were.
    s.record.castSettings = s.engine->CaseSettingsText();
    s.shown = true;
    return true;
}

}  // namespace qd
