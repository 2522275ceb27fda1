// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/casecommands.h"

#include <QMainWindow>
#include <QStatusBar>

#include "app/casetree.h"
#include "app/castpanel.h"
#include "app/castsession.h"
#include "app/coretexts.h"
#include "app/frmfenlei.h"
#include "app/messages.h"
#include "app/resultviews.h"
#include "base/encoding.h"
#include "calendar/timezone.h"
#include "engine/cast_settings.h"
#include "store/case_commands.h"
#include "store/case_text.h"
#include "store/commands.h"
#include "store/store_lookups.h"

namespace qd {

static QString Q(const std::string& s) { return QString::fromStdString(s); }

TCaseCommands::TCaseCommands(TCaseStore* store, TCastSession& session, TCastPanel& panel, TCaseTree& tree,
                             TResultViews& views, QWidget* window)
    : QObject(window),
      store_(store),
      session_(session),
      panel_(panel),
      tree_(tree),
      views_(views),
      window_(window) {
    InitRecordData(storedCopy_);
}

bool TCaseCommands::OfferToSave(const QString& question) {
    if (!views_.CommentModified()) return true;
    if (!session_.shown || !store_) {
        // Nothing to save it with: dropping it is asked, keeping it the default.
        return Messenger().Choose(window_, tr("当前评语文本已改变，没有课盘无法保存，要放弃它吗？"),
                                  tr("提示"), TMsgIcon::Warning, {tr("放弃评语"), tr("取消")}, 1) == 0;
    }
    const int a = Messenger().Choose(window_, question, tr("提示"), TMsgIcon::Warning,
                                     {tr("保存"), tr("不保存"), tr("取消")}, 0);
    if (a == 1) return true;
    if (a != 0) return false;
    Save(true);
    // A save cancelled or refused keeps the comment on screen.
    return !views_.CommentModified();
}

namespace {

// Whether two requests are cast at the same moment: the same date and time
// in the same calendar, or the same day and hour of a direct cast.
bool SameMoment(const TCastRequest& a, const TCastRequest& b) {
    if (a.direct != b.direct) return false;
    if (a.direct) return a.directDay == b.directDay && a.directHour == b.directHour;
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.lunar == b.lunar && a.leap == b.leap;
}

}  // namespace

void TCaseCommands::Save(bool confirmed) {
    if (tree_.RefusedWhileBusy()) return;
    if (!session_.shown) {
        ShowBox(window_, tr("请先排一个正确的盘后再保存"), tr("提示"), TMsgIcon::Information);
        return;
    }
    if (!store_) return;
    TRecordData& record = session_.record;
    // A row gone since the case was opened (the category editor deleted
    // it) is no case to ask about: the case is saved as a new one.
    if (storedCase_ && command::ReadCase(*store_, currentId_).error == TCommandError::CaseGone) {
        storedCase_ = false;
        panel_.ShowSaveKind(false);
    }
    bool asked = confirmed;
    if (storedCase_ && !SameMoment(record.request, storedCopy_.request)) {
        // A cast at another moment over a stored case: a new case keeps
        // the stored one and is the default; replacing it is a choice.
        const int a =
            Messenger().Choose(window_, tr("要用新的起课时间覆盖原案例吗？"), tr("提示"), TMsgIcon::Warning,
                               {tr("覆盖原案例"), tr("另存为新案例"), tr("取消")}, 1);
        if (a == 2) return;
        if (a == 1) {
            SaveAsNewCase(record);
            return;
        }
        asked = true;
    }
    if (storedCase_)
        UpdateStoredCase(record, asked);
    else
        SaveAsNewCase(record);
}

void TCaseCommands::UpdateStoredCase(TRecordData& record, bool asked) {
    const QString name = Q(ReadGbkField(storedCopy_.request.name));
    // Saving is what Ctrl+S asked for: it is the default.
    if (!asked && Messenger().Choose(window_, tr("要修改“%1”这条案例吗？").arg(name), tr("提示"),
                                     TMsgIcon::Information, {tr("保存修改"), tr("取消")}, 0) != 0)
        return;
    record.comment = views_.CommentPlainText().toStdString();
    // The row keeps its category and comment file name; the record takes them.
    const TCommandResult r = command::UpdateCase(*store_, currentId_, record, views_.CommentRtf());
    if (r.error == TCommandError::CaseGone) {
        storedCase_ = false;
        panel_.ShowSaveKind(false);
        SaveAsNewCase(record);
        return;
    }
    if (!r.Done()) {
        TellResult(window_, r);
        return;
    }
    views_.SetCommentModified(false);
    commentPath_ = Q(r.path);
    // The stored copy is the case as stored now, its moment included, so
    // that the next save does not ask about the moment again.
    storedCopy_.request = record.request;
    if (tree_.UpdateCase(currentId_, Q(TreeNodeText(record)), record.request.filled ? 1 : 0))
        TellResult(window_, r);
}

void TCaseCommands::SaveAsNewCase(TRecordData& record) {
    const std::vector<std::string> categories = command::ReadCategoryList(*store_).value;
    QString chosen;
    if (!ChooseCategory(window_, categories, chosen)) return;
    record.category = chosen.toStdString();
    record.comment = views_.CommentPlainText().toStdString();
    // The row and its comment file, both or neither: a comment that cannot
    // be written saves nothing, and the view keeps its modified mark.
    const TCommandResult r = command::SaveNewCase(*store_, record, views_.CommentRtf());
    if (!r.Done()) {
        TellResult(window_, r);
        return;
    }
    tree_.AddCase(r.id, Q(TreeNodeText(record)), record.request.filled ? 1 : 0, chosen);
    commentPath_ = Q(r.path);
    currentId_ = r.id;
    storedCase_ = true;
    views_.SetCommentModified(false);
    panel_.ShowSaveKind(true);
    storedCopy_ = record;
}

void TCaseCommands::NewCase() {
    // The question's save would be refused, and the comment lost with the reset.
    if (tree_.RefusedWhileBusy()) return;
    // An untouched comment is lost by nothing: only a changed one asks.
    if (!OfferToSave(tr("当前评语文本已改变，要保存吗？"))) return;
    storedCase_ = false;
    views_.ClearResult();
    views_.ResetComment();
    session_.shown = false;
    panel_.ShowSaveKind(false);
    for (int32_t& x : session_.record.extra) x = -1;
    panel_.SelectAutomaticGeneral();
}

void TCaseCommands::OpenSelectedCase() {
    if (tree_.RefusedWhileBusy()) return;
    const int id = tree_.SelectedCaseId();
    if (id == -1 || !store_) return;
    // Only a regular comment file is read, never a FIFO or a link.
    TCommandValue<TOpenedCase> read = command::OpenCase(*store_, id);
    if (!read.Done()) {
        TellResult(window_, read);
        return;
    }
    TRecordData& r = read.value.record;
    const std::string& rtf = read.value.commentRtf;
    // A Gregorian date has no leap month; an older row may carry the mark.
    if (!r.request.lunar) r.request.leap = 0;
    // The save still saves the case that was on screen.
    if (!OfferToSave(tr("当前记录文本已改变，要保存吗？"))) return;
    session_.record = r;
    storedCopy_ = r;
    panel_.ShowRequest(r.request);

    session_.shown = false;
    storedCase_ = true;
    currentId_ = id;
    commentPath_ = Q(read.path);
    if (!rtf.empty())
        views_.LoadCommentRtf(rtf);
    else
        views_.SetCommentText(Q(r.comment));
    panel_.ShowSaveKind(true);
    // The record is cast as stored, direct-cast fields included, not as
    // the restored panel would give it, and under the settings it was saved
    // with; a case saved before they were kept takes today's.
    if (!session_.engine) return;
    TCaseSettings kept;
    const bool hasKept = ParseCaseSettings(r.castSettings, kept);
    const TCastSettings today = session_.engine->ReadSettings();
    // The panel shows the clock time at the place, as it was entered.
    if (hasKept && kept.hasClock) {
        const TDateTime& l = kept.clock.local;
        panel_.SetPanelMoment(l.year, l.month, l.day, l.hour, l.minute);
        // The offset and summer time the chart names, by the zone's rules;
        // the row's moment stays as stored.
        TZoneTime at;
        if (LocalToUtc8(kept.clock.zone, l, kept.clock.second, at) == TZoneResult::kOk) {
            kept.clock.offsetMinutes = at.offsetMinutes;
            kept.clock.summer = at.summer;
            kept.clock.ambiguous = at.ambiguous;
        }
    }
    if (hasKept) {
        TCastSettings use = kept.settings;
        use.leftpos = today.leftpos;  // the margin is a view setting
        session_.engine->OverrideSettings(&use);
    }
    const bool cast = CastRecord(session_, window_, hasKept && kept.hasClock ? &kept.clock : nullptr);
    session_.engine->OverrideSettings(nullptr);
    if (!cast) return;
    views_.SetCommentModified(false);
    if (hasKept && ChartSettingsDiffer(kept.settings, today)) {
        if (auto* main = qobject_cast<QMainWindow*>(window_))
            main->statusBar()->showMessage(tr("已按此案例保存时的排盘设置起课（与当前排盘设置不同）"));
    }
}

void TCaseCommands::DeleteSelectedCase() {
    if (tree_.RefusedWhileBusy()) return;
    const int id = tree_.SelectedCaseId();
    if (id == -1) {
        Notice(window_, tr("请先选择一个案例！"));
        return;
    }
    if (!store_) return;
    // The node text begins with the name, padded with blanks.
    const QString name = tree_.SelectedCaseText().section(' ', 0, 0);
    if (!AskYes(window_, tr("确定要删除“%1”这个案例吗？").arg(name), tr("注意"), TMsgIcon::Warning)) return;
    const bool onScreen = storedCase_ && id == currentId_;
    if (onScreen && !AskYes(window_, tr("确定要删除当前正在查看的案例吗？"), tr("提示"), TMsgIcon::Warning))
        return;
    // The row goes first, then only the comment file it names: a refused
    // deletion keeps the formatted comment. A row gone already leaves its
    // node to go.
    const TCommandResult r = command::DeleteCase(*store_, id);
    if (!r.Done() && r.error != TCommandError::CaseGone) {
        TellResult(window_, r);
        return;
    }
    if (onScreen) {
        views_.ClearResult();
        session_.shown = false;
    }
    tree_.RemoveSelectedCase();
}

void TCaseCommands::MoveSelectedCase(const QString& category) {
    if (tree_.RefusedWhileBusy()) return;
    const int id = tree_.MovableCaseId();
    if (!store_ || id == -1) return;
    const TCommandResult r = command::MoveCase(*store_, id, category.toStdString());
    if (!r.Done()) {
        TellResult(window_, r);
        return;
    }
    if (id == currentId_ && storedCase_) storedCopy_.category = category.toStdString();
    tree_.MoveSelectedCase(category);
}

void TCaseCommands::ForgetStoredCase() {
    storedCase_ = false;
    currentId_ = 0;
    panel_.ShowSaveKind(false);
}

}  // namespace qd
