// SPDX-License-Identifier: GPL-3.0-or-later
// Casting from the input panel: the chart in the result view, the panel's
// checks and messages, stepping, topic readings and the direct cast.
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include "app/dialogs.h"
#include "app/frmmain.h"
#include "app/places.h"
#include "app/richtext_qt.h"
#include "app_fixture.h"
#include "base/encoding.h"
#include "base/inifile.h"
#include "calendar/places_abroad.h"

using namespace qd;
using namespace qdtest;

// Exercises casting from the input panel of a fresh main window for each test function, checking
// the chart text and colours, the messages shown, the stored request and the panel widgets after
// each action.
class TCastTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Application folder made inside dir_ by init; the window reads its data files from here, and
    // tests that rewrite dat/dili.ini must call ReloadPlaces afterwards.
    QString folder_;
    // Records every message box the window would show, so tests can look messages up by text with
    // Find or Has and read their caption and icon; answers holds the replies to give.
    std::unique_ptr<TScriptedMessenger> msgs_;
    // A new main window for each test, created in init and destroyed in cleanup, so no panel state
    // or chart carries over between test functions.
    std::unique_ptr<TFrmMain> w_;
    // Handles to the window's widgets, rebuilt in init for each new window; the old handles point
    // into a destroyed window.
    TMainUi ui_;

    // Every test cast goes through here: it sets the panel's date and time, then presses the cast
    // button, just as a user would. Month and day are 1-based, hour runs from 0 to 23, and the
    // calendar boxes are left as they are.
    void Cast(int y, int m, int d, int h, int min) {
        w_->Panel().SetPanelMoment(y, m, d, h, min);
        w_->Panel().BtnPaiClick();
    }
    // Reads the panel back as "YYYY-MM-DD HH:MM". Month and day items are zero-based, hence the
    // +1, while the hour and minute item indices are the values themselves. For example, month
    // item 5 and hour item 1 give "-06-" and " 01:".
    QString Panel() const {
        return QStringLiteral("%1-%2-%3 %4:%5")
            .arg(ui_.EdtYear->text())
            .arg(ui_.CboM->currentIndex() + 1, 2, 10, QChar('0'))
            .arg(ui_.CboD->currentIndex() + 1, 2, 10, QChar('0'))
            .arg(ui_.CboH->currentIndex(), 2, 10, QChar('0'))
            .arg(ui_.CboMinute->currentIndex(), 2, 10, QChar('0'));
    }
    // A cursor's charFormat reports the character just before the cursor, so placing it at pos + 1
    // reads the colour of the character at pos itself.
    QColor ColorAt(int pos) const {
        QTextCursor c(ui_.RedtVelmark->document());
        c.setPosition(pos + 1);
        return c.charFormat().foreground().color();
    }

private slots:
    // The set.ini file is removed, so every test starts without a saved settings file. The ui_
    // handles are taken only after the window exists, and showing it lets focus and key events
    // reach its widgets.
    void init() {
        folder_ = NewAppFolder(dir_);
        QFile::remove(folder_ + "dat/set.ini");
        msgs_ = std::make_unique<TScriptedMessenger>();
        w_ = std::make_unique<TFrmMain>(folder_);
        ui_ = TMainUi(*w_);
        w_->show();
    }
    // Any yes/no question asked while the window closes is answered yes. The window is destroyed
    // before the messenger, so messages raised during teardown still have somewhere to go.
    void cleanup() {
        msgs_->answers = {true};
        w_->close();
        w_.reset();
        msgs_.reset();
    }

    // A plain cast of a Gregorian date shows the chart with no message at all.
    void castShowsTheColouredChart() {
        Cast(2004, 6, 15, 0, 30);
        QVERIFY(msgs_->log.isEmpty());
        QVERIFY(w_->CastShown());
        QTextDocument* doc = ui_.RedtVelmark->document();
        const QString text = doc->toPlainText();
        QVERIFY(text.contains(QStringLiteral("霁岚术课式：")));
        // The pillar line is red and bold, the chart title blue.
        const int pillars = int(text.indexOf(QStringLiteral("干支")));
        // The pillar line must exist and come after the start of the text. Its position is reused
        // below to read its format.
        QVERIFY(pillars > 0);
        QTextCursor c(doc);
        // The position is moved one past the line's start for the same reason as in ColorAt.
        c.setPosition(pillars + 1);
        QCOMPARE(c.charFormat().foreground().color(), QColor(255, 0, 0));
        QVERIFY(c.charFormat().fontWeight() >= QFont::Bold);
        // The chart's title is checked at its first character.
        QCOMPARE(ColorAt(int(text.indexOf(QStringLiteral("霁岚术课式")))), QColor(0, 0, 255));
        // The four labels of the position lines are red against the blue lines.
        const int title = int(text.indexOf(QStringLiteral("霁岚术课式")));
        // The search starts at the chart title, so labels that appear earlier in the text are not
        // matched.
        for (const char* label : {"人元", "贵神", "将神", "地分"}) {
            const int p = int(text.indexOf(QString::fromUtf8(label), title));
            QVERIFY2(p > 0, label);
            QCOMPARE(ColorAt(p), QColor(255, 0, 0));
            // Five characters past a two-character label lands inside the line's own text, which
            // is blue; the label itself is red.
            QCOMPARE(ColorAt(p + 5), QColor(0, 0, 255));
        }
        // The request carries the panel.
        const TCastRequest& r = w_->Record().request;
        // With no place or name entered, the request holds the panel's defaults: 未知地, longitude
        // 120, latitude 30, and the name 某人.
        QCOMPARE(r.year, int16_t(2004));
        QCOMPARE(r.hour, int16_t(0));
        QCOMPARE(ReadGbkField(r.place), std::string("未知地"));
        QCOMPARE(r.longitude, 120.0f);
        QCOMPARE(r.latitude, 30.0f);
        QCOMPARE(ReadGbkField(r.name), std::string("某人"));
    }

    // TextLength counts one position per character plus one for each block's end, and a CRLF
    // counts as one. After "ab", that gives 2 + 1 = 3. Adding "甲乙\r\n丙" adds 2 + 1 + 1 + 1 = 5,
    // making 8. That puts 丙 at 3 + 2 + 1 = 6.
    void sinkCountsLikeTheTextControl() {
        CQtRichTextSink sink(ui_.RedtVelmark);
        sink.Clear();
        QCOMPARE(sink.TextLength(), 0);
        sink.AddBlock("ab");
        QCOMPARE(sink.TextLength(), 3);
        sink.AddBlock("甲乙\r\n丙");
        QCOMPARE(sink.TextLength(), 8);
        QCOMPARE(sink.Find("丙", 0, 8), 6);
        // The end of the range is exclusive: a search that stops at 6 does not see 丙 at position
        // 6.
        QCOMPARE(sink.Find("丙", 0, 6), -1);
        // Only matches that begin at or after the start are found, so "ab" at 0 is missed when the
        // search starts at 1.
        QCOMPARE(sink.Find("ab", 1, 8), -1);
        // Selecting 2 characters from position 3 covers 甲乙. The green read back is the sink's
        // kGreen, expressed as a Qt colour.
        sink.Select(3, 2);
        sink.SetSelectionColor(kGreen);
        QCOMPARE(ColorAt(3), QColor(0, 128, 0));
        // Converting a colour to the Qt form and back must return the same value.
        QCOMPARE(WinOfColor(ColorOfWin(0xC0CCD0)), TColor(0xC0CCD0));
    }

    // A chart is cast first, so the test can show that a refused year leaves it untouched.
    void yearOutOfRangeIsRefusedAndTheChartStays() {
        Cast(2004, 6, 15, 0, 30);
        const QString before = ui_.RedtVelmark->toPlainText();
        // The cases cover both ends of the range, text that is not a number, and an empty field.
        // All four get the same warning.
        for (const char* year : {"1899", "2201", "abc", ""}) {
            msgs_->log.clear();
            ui_.EdtYear->setText(QString::fromUtf8(year));
            w_->Panel().BtnPaiClick();
            const auto* m = msgs_->Find(QStringLiteral("年份最大范围1900 - 2200"));
            QVERIFY2(m, year);
            QCOMPARE(m->caption, QStringLiteral("年份错误"));
            QCOMPARE(m->icon, TMsgIcon::Warning);
            QVERIFY(!w_->CastShown());
            QCOMPARE(ui_.RedtVelmark->toPlainText(), before);
        }
        // The engine's refusal: a leap month the year does not have (the
        // day list offers no civil day that does not exist).
        msgs_->log.clear();
        // With the lunar calendar and the leap box ticked, the request reaches the engine, and the
        // engine refuses it with an error rather than a warning.
        w_->Panel().SetPanelMoment(2005, 3, 1, 12, 0);
        ui_.RdoNong->setChecked(true);
        ui_.ChkRun->setChecked(true);
        w_->Panel().BtnPaiClick();
        const auto* m = msgs_->Find(QStringLiteral("不存在这个农历日期，无法转换到公历！"));
        QVERIFY(m);
        QCOMPARE(m->caption, QStringLiteral("错误"));
        QCOMPARE(m->icon, TMsgIcon::Error);
        QVERIFY(!w_->CastShown());
    }

    void nameAndQuestionAreCleaned() {
        const QString nameMsg =
            QStringLiteral("姓名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！");
        const QString eventMsg =
            QStringLiteral("占问事宜中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！");
        // Each case pairs the name typed with what the field holds after the cast. An empty name
        // becomes 甲, forbidden characters and inner spaces are removed, and a name of twelve
        // characters is cut to ten.
        struct Case {
            const char* name;
            const char* cleaned;
        };
        for (const Case& c : {Case{"", "甲"}, Case{"张*三 ?", "张三"},
                              Case{"一二三四五六七八九十壹贰", "一二三四五六七八九十"}}) {
            msgs_->log.clear();
            ui_.EdtName->setText(QString::fromUtf8(c.name));
            Cast(2004, 6, 15, 12, 0);
            QVERIFY2(msgs_->Has(nameMsg), c.name);
            QCOMPARE(ui_.EdtName->text(), QString::fromUtf8(c.cleaned));
            QVERIFY(w_->CastShown());
            QCOMPARE(ReadGbkField(w_->Record().request.name), std::string(c.cleaned));
        }
        // Spaces around an otherwise good name are trimmed without a message, while a "?" in the
        // question is reported and removed.
        msgs_->log.clear();
        ui_.EdtName->setText(QStringLiteral("  某人  "));
        ui_.EdtEvent->setText(QStringLiteral("能否成功?"));
        Cast(2004, 6, 15, 12, 0);
        QVERIFY(!msgs_->Has(nameMsg));
        QVERIFY(msgs_->Has(eventMsg));
        QCOMPARE(ui_.EdtEvent->text(), QStringLiteral("能否成功"));
    }

    void inputPastTheByteLimitsIsCutAndReportedAtTheCast() {
        // The limits count GBK bytes: a Chinese character takes two. What
        // does not fit is cut, typed or pasted, and the cast says so.
        const QString nameMsg =
            QStringLiteral("姓名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！");
        const QString eventMsg =
            QStringLiteral("占问事宜中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！");
        // 150 Chinese characters make 300 GBK bytes, and 300 Latin letters also make 300 bytes.
        const QString shi(150, QChar(0x4E8B));
        const QString latin(300, QChar('a'));
        struct Case {
            QLineEdit* edit;
            QString input;
            bool paste;
            QString kept;
            QString cast;
        };
        // The cases show the two limits. The edit holds 20 bytes for the name and 200 for the
        // question. The cast then keeps at most 10 or 100 characters. For example,
        // "abcdefghij一二三四五六" is typed as 10 + 12 = 22 bytes, kept as 10 + 10 = 20 bytes, and cast
        // as its first 10 letters.
        for (const Case& c :
             {Case{ui_.EdtName, QStringLiteral("一二三四五六七八九十壹贰"), false,
                   QStringLiteral("一二三四五六七八九十"), QStringLiteral("一二三四五六七八九十")},
              Case{ui_.EdtName, QStringLiteral("abcdefghij一二三四五六"), false,
                   QStringLiteral("abcdefghij一二三四五"), QStringLiteral("abcdefghij")},
              Case{ui_.EdtEvent, shi, true, shi.left(100), shi.left(100)},
              Case{ui_.EdtEvent, shi.left(120), false, shi.left(100), shi.left(100)},
              Case{ui_.EdtEvent, latin, false, latin.left(200), latin.left(100)}}) {
            // Both fields are reset to short, acceptable text, so only the field under test can
            // raise a message.
            ui_.EdtName->setText(QStringLiteral("某人"));
            ui_.EdtEvent->setText(QStringLiteral("要问的事情。"));
            // Selecting everything first makes the typed or pasted text replace the field's
            // content instead of appending to it.
            c.edit->selectAll();
            if (c.paste) {
                c.edit->insert(c.input);
            } else {
                // keyClicks takes Latin-1 only; these are the key events an input method sends.
                for (QChar ch : c.input) {
                    // A key event with key code 0 that carries only text behaves like a character
                    // committed by an input method.
                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(c.edit, &press);
                }
            }
            QCOMPARE(c.edit->text(), c.kept);
            msgs_->log.clear();
            Cast(2004, 6, 15, 12, 0);
            QVERIFY(msgs_->Has(c.edit == ui_.EdtName ? nameMsg : eventMsg));
            // Exactly one message is expected: the one for the field that was cut, and none for
            // the other field.
            QCOMPARE(msgs_->log.size(), 1);
            QCOMPARE(c.edit->text(), c.cast);
            QVERIFY(w_->CastShown());
        }
        // The mark goes with the message: the next cast has nothing to say.
        msgs_->log.clear();
        Cast(2004, 6, 15, 12, 0);
        QVERIFY(msgs_->log.isEmpty());
    }

    void earthNumberIsTypedOrChosen() {
        struct Case {
            QString text;
            int item;
            int earth;
        };
        // A typed number overrides the chosen item and wraps past 12: "12" gives 0 and "13" gives
        // 1. A typed "0" or an empty field falls back to the chosen item, index plus one: item 4
        // gives 5, and item 2 gives 3.
        for (const Case& c :
             {Case{"12", 0, 0}, Case{"1", 5, 1}, Case{"13", 5, 1}, Case{"0", 4, 5}, Case{"", 2, 3}}) {
            // The item is chosen before the text is set, because setting the index also changes an
            // editable box's text.
            ui_.CboDiFen->setCurrentIndex(c.item);
            ui_.CboDiFen->setEditText(c.text);
            Cast(2004, 6, 15, 12, 0);
            QCOMPARE(int(w_->Record().request.earth), c.earth);
        }
    }

    // Stepping before any cast only shows a reminder.
    void steppingByDayAndDoubleHour() {
        // Stepping needs a cast on screen.
        w_->Panel().StepAndCast(TStep::NextDay);
        const auto* m = msgs_->Find(QStringLiteral("请先排一个正确的盘！"));
        QVERIFY(m);
        QCOMPARE(m->caption, QStringLiteral("先排盘"));

        Cast(2004, 6, 15, 23, 10);
        // A double hour is two hours, so 23:10 steps over midnight to 01:10 on the next day and
        // back again.
        w_->Panel().StepAndCast(TStep::NextDoubleHour);
        QCOMPARE(Panel(), QStringLiteral("2004-06-16 01:10"));
        QVERIFY(w_->CastShown());
        w_->Panel().StepAndCast(TStep::PreviousDoubleHour);
        QCOMPARE(Panel(), QStringLiteral("2004-06-15 23:10"));

        Cast(2004, 3, 1, 12, 0);
        // 2004 is a leap year, so the day before March 1 is February 29.
        w_->Panel().StepAndCast(TStep::PreviousDay);
        QCOMPARE(Panel(), QStringLiteral("2004-02-29 12:00"));
        w_->Panel().StepAndCast(TStep::NextDay);
        QCOMPARE(Panel(), QStringLiteral("2004-03-01 12:00"));

        // After a lunar cast the stepped moment is cast as a Gregorian one.
        w_->Panel().SetPanelMoment(2004, 5, 1, 12, 0);
        ui_.RdoNong->setChecked(true);
        w_->Panel().BtnPaiClick();
        QVERIFY(w_->CastShown());
        w_->Panel().StepAndCast(TStep::NextDay);
        QVERIFY(ui_.RdoGong->isChecked());
        QCOMPARE(int(w_->Record().request.lunar), 0);
        // Lunar 2004, fifth month, day 1 falls on 2004-06-18, so the next day is cast as the
        // Gregorian 2004-06-19.
        QCOMPARE(Panel(), QStringLiteral("2004-06-19 12:00"));
    }

    void presentMomentAndUpDown() {
        w_->Panel().SetPanelMoment(1950, 1, 1, 0, 0);
        ui_.RdoNong->setChecked(true);
        ui_.ChkRun->setChecked(true);
        // The leap box is ticked first, to show that going to the present moment also clears it
        // and switches back to the Gregorian calendar.
        w_->Panel().SbtoNowClick();
        QVERIFY(ui_.RdoGong->isChecked());
        QVERIFY(!ui_.ChkRun->isChecked());
        QCOMPARE(ui_.EdtYear->text().toInt(), QDate::currentDate().year());
        QCOMPARE(ui_.CboM->currentIndex() + 1, QDate::currentDate().month());
        // Stepping one up from this position of the year arrows writes 2005 into the year field.
        ui_.UpYear->SetPosition(104);
        ui_.UpYear->Step(1);
        QCOMPARE(ui_.EdtYear->text(), QStringLiteral("2005"));
    }

    void topicsNeedACastAndShareOneWindow() {
        // Before any cast, a topic reading shows an information message and opens no text window.
        w_->ShowTopic(0);
        const auto* m = msgs_->Find(QStringLiteral("请先排一个正确的盘"));
        QVERIFY(m);
        QCOMPARE(m->caption, QStringLiteral("排盘"));
        QCOMPARE(m->icon, TMsgIcon::Information);
        QVERIFY(!w_->TextWindow());

        Cast(2004, 6, 15, 12, 0);
        w_->ShowTopic(0);
        TFrmText* first = w_->TextWindow();
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), QStringLiteral("财运预测"));
        QVERIFY(first->Text().startsWith(QStringLiteral("★预测财运")));
        // A second topic reuses the same window and only changes its title and text.
        w_->ShowTopic(4);
        QCOMPARE(w_->TextWindow(), first);
        QCOMPARE(first->windowTitle(), QStringLiteral("彩票预测"));
        // A new successful cast closes the window; the next reading opens a new one.
        Cast(2004, 6, 16, 12, 0);
        QVERIFY(!w_->TextWindow());
        w_->ShowTopic(1);
        QVERIFY(w_->TextWindow());
        QCOMPARE(w_->TextWindow()->windowTitle(), QStringLiteral("婚姻预测"));
        // A failed cast leaves no cast to read.
        ui_.EdtYear->setText(QStringLiteral("1899"));
        // The failed cast's own warning is cleared from the log, so the check below sees only the
        // topic's reminder.
        w_->Panel().BtnPaiClick();
        msgs_->log.clear();
        w_->ShowTopic(2);
        QVERIFY(msgs_->Has(QStringLiteral("请先排一个正确的盘")));
    }

    void directCastRefusesASeparator() {
        // Only the stored hour and earth are set before the dialog opens. The dialog writes into r
        // itself, and only when OK is accepted.
        TCastRequest r{};
        r.directHour = 1;
        r.directEarth = 1;
        TFrmOtherQi dlg(r);
        // The day list has 70 items, and some of them are separator lines. Item 6 is one; choosing
        // item 13 below is also refused with the same message as a separator.
        QCOMPARE(dlg.CboRi->count(), 70);
        QCOMPARE(dlg.CboRi->itemText(6), QStringLiteral("----------"));
        QCOMPARE(dlg.CboShi->currentIndex(), 0);
        dlg.CboRi->setCurrentIndex(13);
        dlg.BtnOkClick();
        QVERIFY(msgs_->Has(QStringLiteral("请选择一个干支！")));
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // A refused OK leaves the dialog open and not accepted, and the request is not marked as
        // direct.
        QCOMPARE(int(r.direct), 0);
        dlg.CboRi->setCurrentIndex(68);
        dlg.CboYueJiang->setCurrentIndex(11);
        dlg.BtnOkClick();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(int(r.direct), 1);
        // The chosen item index is stored as given: item 68 becomes directDay 68.
        QCOMPARE(int(r.directDay), 68);
        QCOMPARE(int(r.directGeneral), 11);
    }

    // The direct cast takes its day and hour from its own fields: the
    // panel's last minute of the range refuses nothing.
    void directCastIgnoresThePanelsLastMinute() {
        // The panel is set to the very last minute of its allowed range, so any check of the panel
        // time would be at its edge.
        w_->Panel().SetPanelMoment(2200, 12, 31, 23, 59);
        // Record() gives only const access, but the dialog must write into the window's own stored
        // request for ReadPanelAndCast to see the direct mark.
        TCastRequest& r = const_cast<TCastRequest&>(w_->Record().request);
        TFrmOtherQi dlg(r);
        dlg.CboRi->setCurrentIndex(68);
        dlg.BtnOkClick();
        QCOMPARE(int(r.direct), 1);
        msgs_->log.clear();
        // Casting without pressing the button reads the panel, but the stored direct request
        // supplies the day and hour, so no range message appears.
        w_->Panel().ReadPanelAndCast();
        QVERIFY(!msgs_->Has(QStringLiteral("时间越界，年份在1900 - 2200之间")));
        QVERIFY(w_->CastShown());
    }

    void leapMonthBelongsToTheLunarCalendar() {
        // Under 公历 the leap box is cleared and cannot be ticked.
        QVERIFY(ui_.RdoGong->isChecked() && !ui_.ChkRun->isEnabled());
        ui_.RdoNong->setChecked(true);
        QVERIFY(ui_.ChkRun->isEnabled());
        ui_.ChkRun->setChecked(true);
        // Switching back to the Gregorian calendar both unticks the leap box and disables it
        // again.
        ui_.RdoGong->setChecked(true);
        QVERIFY(!ui_.ChkRun->isChecked() && !ui_.ChkRun->isEnabled());
        // A leap lunar date casts with its mark.
        w_->Panel().SetPanelMoment(2023, 2, 1, 12, 0);
        ui_.RdoNong->setChecked(true);
        ui_.ChkRun->setChecked(true);
        w_->Panel().BtnPaiClick();
        QVERIFY(w_->CastShown());
        QVERIFY(w_->Record().request.lunar && w_->Record().request.leap);
        // Contradictory input, however it came about, is refused.
        const QString chart = ui_.RedtVelmark->toPlainText();
        ui_.RdoGong->setChecked(true);
        // The box is ticked programmatically while disabled, a state the user could not reach, and
        // the cast still refuses it, leaving the previous chart on screen.
        ui_.ChkRun->setChecked(true);
        w_->Panel().BtnPaiClick();
        const auto* m = msgs_->Find(QStringLiteral("公历没有闰月，请选择农历或者取消农历闰月！"));
        QVERIFY(m);
        QCOMPARE(m->caption, QStringLiteral("日期错误"));
        QVERIFY(!w_->CastShown());
        QCOMPARE(ui_.RedtVelmark->toPlainText(), chart);
        // A stored Gregorian request with the mark is shown without it.
        TCastRequest q = w_->Record().request;
        q.lunar = 0;
        q.leap = 1;
        // Loading a stored request that claims a Gregorian leap month drops the mark on screen, so
        // the next cast stores leap as 0.
        w_->Panel().ShowRequest(q);
        QVERIFY(ui_.RdoGong->isChecked() && !ui_.ChkRun->isChecked());
        w_->Panel().BtnPaiClick();
        QVERIFY(w_->CastShown());
        QCOMPARE(int(w_->Record().request.leap), 0);
    }

    // Typing a day picks the day typed, not the next item that begins with
    // the digit; the day list holds the month's days only.
    void typedDayIsTheDayCast() {
        // Key clicks go to the focused widget only in the active window.
        QApplication::setActiveWindow(w_.get());
        w_->Panel().SetPanelMoment(2025, 3, 13, 12, 0);
        ui_.CboD->setFocus();
        // Typing "3" and then Return casts day 3 at once, not the first item that begins with 3,
        // which would be day 30 or 31.
        QTest::keyClick(ui_.CboD, Qt::Key_3);
        QTest::keyClick(ui_.CboD, Qt::Key_Return);
        QVERIFY(w_->CastShown());
        QCOMPARE(int(w_->Record().request.day), 3);
        // The wait separates the two numbers typed, so "31" below is read as a new number and not
        // joined onto the earlier "3".
        QTest::qWait(1100);  // a pause ends the number typed
        QTest::keyClick(ui_.CboD, Qt::Key_3);
        QTest::keyClick(ui_.CboD, Qt::Key_1);
        // Item 30 is the 31st of March.
        QCOMPARE(ui_.CboD->currentIndex(), 30);
        QCOMPARE(ui_.CboD->count(), 31);
        w_->Panel().SetPanelMoment(2025, 2, 13, 12, 0);
        QCOMPARE(ui_.CboD->count(), 28);
        // Setting February 29 of the leap year 2024 gives 29 items with the last one selected.
        w_->Panel().SetPanelMoment(2024, 2, 29, 12, 0);
        QCOMPARE(ui_.CboD->count(), 29);
        QCOMPARE(ui_.CboD->currentIndex(), 28);
        // Lunar 2025: the first month has 30 days, the second 29.
        ui_.EdtYear->setText(QStringLiteral("2025"));
        ui_.CboM->setCurrentIndex(0);
        // Switching to the lunar calendar rebuilds the day list for the lunar month that is
        // already selected.
        ui_.RdoNong->setChecked(true);
        QCOMPARE(ui_.CboD->count(), 30);
        ui_.CboM->setCurrentIndex(1);
        QCOMPARE(ui_.CboD->count(), 29);
    }

    // One field takes a typed date, checked as typed; a day that does not
    // exist is refused before the cast; the field follows the panel.
    void typedDateField() {
        QApplication::setActiveWindow(w_.get());
        // The date field is found by object name, because it has no handle in ui_.
        auto* date = Find<QLineEdit>(*w_, "EdtDate");
        w_->Panel().SetPanelMoment(2024, 5, 1, 9, 30);
        QCOMPARE(date->text(), QStringLiteral("2024-05-01"));
        date->setFocus();
        date->selectAll();
        // February 30 does not exist, so the field turns red while the text is still being typed,
        // before any cast.
        QTest::keyClicks(date, "2025-02-30");
        QVERIFY(date->styleSheet().contains(QStringLiteral("red")));
        msgs_->log.clear();
        QTest::keyClick(date, Qt::Key_Return);
        QVERIFY(msgs_->Has(QStringLiteral("不存在这个日期：2025-02-30")));
        QVERIFY(!w_->CastShown());
        date->selectAll();
        // Spaces are accepted as separators. Once the text is a valid date the red style is
        // removed and the field is rewritten as 2025-03-13.
        QTest::keyClicks(date, "2025 3 13");
        QVERIFY(date->styleSheet().isEmpty());
        QTest::keyClick(date, Qt::Key_Return);
        QVERIFY(w_->CastShown());
        const TCastRequest& r = w_->Record().request;
        // r is bound to the stored request and is read again after the later cast, so these checks
        // see each new request through the same reference.
        QCOMPARE(QStringLiteral("%1-%2-%3").arg(r.year).arg(r.month).arg(r.day), QStringLiteral("2025-3-13"));
        QCOMPARE(date->text(), QStringLiteral("2025-03-13"));
        // A lunar date with its leap month, typed in Chinese.
        date->setText(QStringLiteral("农历2025年闰6月1日"));
        // setText clears the modified flag of a QLineEdit, so the flag is set by hand; this makes
        // the cast read the typed date instead of the other panel boxes.
        date->setModified(true);
        w_->Panel().BtnPaiClick();
        QVERIFY(w_->CastShown());
        QCOMPARE(int(r.lunar), 1);
        QCOMPARE(int(r.leap), 1);
        QCOMPARE(int(r.month), 6);
        QCOMPARE(int(r.day), 1);
        // A lunar date typed with its leap month also sets the calendar choice and the leap box on
        // the panel.
        QVERIFY(ui_.RdoNong->isChecked() && ui_.ChkRun->isChecked());
    }

    void enterCastsFromEveryFieldOfThePanel() {
        QApplication::setActiveWindow(w_.get());
        // Successful casts are counted through the signal, so each Return must raise the count by
        // exactly one.
        QSignalSpy casts(&w_->Panel(), &TCastPanel::castSucceeded);
        QWidget* const fields[] = {ui_.EdtYear,    ui_.CboM,     ui_.CboH,       ui_.RdoGong,
                                   ui_.CboProv,    ui_.CboCity,  ui_.EdtName,    ui_.EdtEvent,
                                   ui_.CboGuiShen, ui_.CboDiFen, ui_.CboSelJiang};
        int n = 0;
        for (QWidget* f : fields) {
            f->setFocus();
            // An editable box puts its focus on its inner line edit, so the key is sent there.
            QTest::keyClick(f->focusProxy() ? f->focusProxy() : f, Qt::Key_Return);
            QVERIFY2(casts.count() == ++n, qPrintable(f->objectName()));
        }
        // The keypad Enter key casts as well as Return.
        QTest::keyClick(ui_.EdtName, Qt::Key_Enter);
        QCOMPARE(casts.count(), ++n);
        // On a button Enter presses that button.
        auto* topic = Find<QPushButton>(*w_, "BtnTopic0");
        topic->setFocus();
        QTest::keyClick(topic, Qt::Key_Return);
        // On a topic button, Return presses that button: no new cast is made, and the reading
        // opens because a chart is already on screen.
        QCOMPARE(casts.count(), n);
        QVERIFY(w_->TextWindow());
    }

    void tabFollowsThePanelFromTopToBottom() {
        QApplication::setActiveWindow(w_.get());
        // Tab moves focus only in an active window, so the test waits for the window to become
        // active before pressing it.
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
        ui_.EdtYear->setFocus();
        QStringList order{QApplication::focusWidget()->objectName()};
        // Twenty Tab presses, starting from the year field, give the 21 names compared below.
        for (int k = 0; k < 20; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            // An editable box has the focus in its line edit.
            if (f && !f->objectName().startsWith(QLatin1String("Cbo")) &&
                qobject_cast<QComboBox*>(f->parent()))
                f = f->parentWidget();
            order << (f ? f->objectName() : QString());
        }
        // The year's arrows are for the mouse; the leap box is off under 公历.
        QCOMPARE(order,
                 QStringList({"EdtYear",   "CboM",        "CboD",     "CboH",     "CboMinute", "RdoGong",
                              "EdtPlace",  "CboProv",     "CboCity",  "EdtName",  "EdtEvent",  "CboGuiShen",
                              "CboDiFen",  "CboSelJiang", "BtnPai",   "SbtoSave", "BtoNewGua", "SbtoNow",
                              "SbtoOther", "BtnTopic0",   "BtnTopic1"}));
    }

    void placesAreFoundInEveryProvince() {
        // A small places file: a county of 成都市, one of the far north.
        WriteFileText(folder_ + "dat/dili.ini",
                      QByteArray::fromStdString(
                          Utf8ToGbk("[四川省]\r\n成都市=104:4*30:39\r\n都江堰市=103:37*30:59\r\n"
                                    "[黑龙江省]\r\n哈尔滨市=126:38*45:45\r\n漠河市=122:32*52:58\r\n")));
        // The places file is read when the window is built, so after it is rewritten the places
        // must be reloaded.
        w_->Panel().ReloadPlaces();
        auto* box = Find<QLineEdit>(*w_, "EdtPlace");
        // Types the text into the search box, runs the search that editing would run, and returns
        // the completer's rows in order.
        auto hits = [&](const QString& typed) {
            box->setText(typed);
            w_->Panel().EdtPlaceEdited(typed);
            QStringList out;
            const QAbstractItemModel* m = box->completer()->model();
            for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
            return out;
        };
        // By any part of the name, or by the pinyin initials; best first.
        QCOMPARE(hits(QStringLiteral("都江")), QStringList{QStringLiteral("四川省 · 都江堰市")});
        QCOMPARE(hits(QStringLiteral("DJY")), QStringList{QStringLiteral("四川省 · 都江堰市")});
        // China's places before the cities abroad (胡志明市).
        QCOMPARE(hits(QStringLiteral("市")).mid(0, 5).filter(QStringLiteral("省 · ")).size(), 4);
        QCOMPARE(hits(QStringLiteral("成都")).first(), QStringLiteral("四川省 · 成都市"));
        // Choosing a hit sets the province and the place; the cast takes its longitude.
        hits(QStringLiteral("漠河"));
        // Choosing the first row and emitting activated does what a mouse click on a hit would do.
        box->completer()->setCurrentRow(0);
        emit box->completer()->activated(box->completer()->currentIndex());
        QCOMPARE(ui_.CboProv->currentText(), QStringLiteral("黑龙江省"));
        QCOMPARE(ui_.CboCity->currentText(), QStringLiteral("漠河市"));
        Cast(2004, 6, 15, 12, 0);
        QVERIFY(w_->CastShown());
        // A coordinate entry of "122:32" reads as degrees and minutes: 122 + 32/60.
        QCOMPARE(w_->Record().request.longitude, float(122 + 32 / 60.0));
        QCOMPARE(ReadGbkField(w_->Record().request.place), std::string("黑龙江省漠河市"));

        // Text typed and not chosen is looked up at the cast: the best hit.
        box->setText(QStringLiteral("djy"));
        Cast(2004, 6, 15, 12, 0);
        QCOMPARE(ReadGbkField(w_->Record().request.place), std::string("四川省都江堰市"));
        QCOMPARE(box->text(), QStringLiteral("四川省 · 都江堰市"));

        // A city typed that its province lacks is found in the others, also
        // from 未知地; a name of no place is refused and nothing is cast.
        struct Case {
            int province;
            const char* typed;
            const char* place;
        };
        // Each case starts from a province whose own list lacks the typed city, and the city is
        // found in another province.
        for (const Case& c : {Case{21, "漠河", "黑龙江省漠河市"}, Case{34, "都江堰", "四川省都江堰市"},
                              Case{8, "哈尔", "黑龙江省哈尔滨市"}}) {
            w_->Panel().SelectPlace(c.province, 0);
            ui_.CboCity->setEditText(QString::fromUtf8(c.typed));
            Cast(2004, 6, 15, 12, 0);
            QCOMPARE(ReadGbkField(w_->Record().request.place), std::string(c.place));
        }
        const QString chart = ui_.RedtVelmark->toPlainText();
        // An unknown name is refused whether it was typed in the city box or in the search box,
        // and the previous chart is kept.
        for (QLineEdit* typedIn : {ui_.CboCity->lineEdit(), box}) {
            msgs_->log.clear();
            w_->Panel().SelectPlace(21, 0);
            typedIn->setText(QStringLiteral("火星"));
            Cast(2004, 6, 15, 12, 0);
            const auto* m = msgs_->Find(QStringLiteral("没有找到“火星”这个地名！"));
            QVERIFY(m);
            QCOMPARE(m->caption, QStringLiteral("地名错误"));
            QVERIFY(!w_->CastShown());
            QCOMPARE(ui_.RedtVelmark->toPlainText(), chart);
            // Only text typed in the city box stays there; text typed in the search box never
            // reaches the city box.
            QCOMPARE(ui_.CboCity->currentText() == QStringLiteral("火星"), typedIn != box);
        }
        // 未知地 stays a place to choose.
        w_->Panel().SelectPlace(34, 0);
        Cast(2004, 6, 15, 12, 0);
        QVERIFY(w_->CastShown());
        QCOMPARE(ReadGbkField(w_->Record().request.place), std::string("未知地"));
    }

    void shippedCountiesAreFoundAndCastWithTheirOwnLongitude() {
        // The folder's places file is read here as the source of expected coordinates, so the
        // check does not depend on fixed numbers.
        const CIniFile shipped((folder_ + "dat/dili.ini").toStdString());
        auto* box = Find<QLineEdit>(*w_, "EdtPlace");
        for (const char* county : {"都江堰市", "漠河市", "韶山市", "长乐区", "五华区"}) {
            const QString name = QString::fromUtf8(county);
            box->setText(name);
            w_->Panel().EdtPlaceEdited(name);
            QCompleter* hits = box->completer();
            QVERIFY2(hits->model()->rowCount() > 0, county);
            QVERIFY2(hits->model()->index(0, 0).data().toString().endsWith(QStringLiteral(" · ") + name),
                     county);
            hits->setCurrentRow(0);
            emit hits->activated(hits->currentIndex());
            Cast(2004, 6, 15, 12, 0);
            QVERIFY2(w_->CastShown(), county);
            float lon = 0, lat = 0;
            // The expected longitude comes from the same entry the chosen province and county name
            // point to.
            QVERIFY(ParseCoordinate(shipped.ReadString(ui_.CboProv->currentText().toStdString(), county, ""),
                                    &lon, &lat));
            QCOMPARE(w_->Record().request.longitude, lon);
        }
    }

    // The countries follow 未知地 in the province box (the table beside the
    // program: the test's folder has none); the search box finds their
    // cities by Chinese name, pinyin initials and English name, and a cast
    // there takes the clock time of the city's zone. Vancouver keeps summer
    // time (UTC−7): 10:30 there is 01:30 of the next day on the UTC+8 clock,
    // the same moment qdl casts for that zone.
    void citiesAbroadAreFoundAndCastAtTheirClockTime() {
        // The province box holds more than 200 entries after the first country, and the countries
        // come right after 未知地.
        QVERIFY(ui_.CboProv->count() > kFirstAbroadProvince + 200);
        QCOMPARE(ui_.CboProv->itemText(kUnknownProvince), QStringLiteral("未知地"));
        QCOMPARE(ui_.CboProv->itemText(kFirstAbroadProvince), QStringLiteral("安道尔"));
        auto* box = Find<QLineEdit>(*w_, "EdtPlace");
        struct Case {
            const char *typed, *hit, *place, *clock;
        };
        // Each case gives the text typed, the first hit, the stored place, and the clock note
        // shown after the cast time. Vancouver is found by initials, by Chinese name and by
        // English name.
        for (const Case& c : {Case{"wgh", "加拿大 · 温哥华", "加拿大温哥华", "(当地时间 UTC−7 夏令时)"},
                              Case{"温哥华", "加拿大 · 温哥华", "加拿大温哥华", "(当地时间 UTC−7 夏令时)"},
                              Case{"Vancouver", "加拿大 · 温哥华", "加拿大温哥华", "(当地时间 UTC−7 夏令时)"},
                              Case{"吉隆坡", "马来西亚 · 吉隆坡", "马来西亚吉隆坡", "(当地时间 UTC+8)"},
                              Case{"London", "英国 · 伦敦", "英国伦敦", "(当地时间 UTC+1 夏令时)"},
                              Case{"悉尼", "澳大利亚 · 悉尼", "澳大利亚悉尼", "(当地时间 UTC+10)"}}) {
            const QString typed = QString::fromUtf8(c.typed);
            box->setText(typed);
            w_->Panel().EdtPlaceEdited(typed);
            QCompleter* hits = box->completer();
            QVERIFY2(hits->model()->rowCount() > 0, c.typed);
            QCOMPARE(hits->model()->index(0, 0).data().toString(), QString::fromUtf8(c.hit));
            hits->setCurrentRow(0);
            emit hits->activated(hits->currentIndex());
            QCOMPARE(ui_.CboProv->currentText() + QStringLiteral(" · ") + ui_.CboCity->currentText(),
                     QString::fromUtf8(c.hit));
            // The same local clock time of 10:30 is cast in every zone, so the chart always shows
            // "10时30分" followed by that zone's note.
            Cast(2024, 6, 15, 10, 30);
            QVERIFY2(w_->CastShown(), c.typed);
            QCOMPARE(ReadGbkField(w_->Record().request.place), std::string(c.place));
            QVERIFY2(ui_.RedtVelmark->toPlainText().contains(QStringLiteral("10时30分") +
                                                             QString::fromUtf8(c.clock)),
                     qPrintable(ui_.RedtVelmark->toPlainText().left(160)));
        }

        // Vancouver, west and north, in its zone; the case keeps the clock.
        w_->Panel().SelectPlace(ui_.CboProv->findText(QStringLiteral("加拿大")), 0);
        box->setText(QStringLiteral("Vancouver"));
        // A city typed in English with its country chosen is stored under its Chinese name.
        Cast(2024, 6, 15, 10, 30);
        QCOMPARE(ui_.CboCity->currentText(), QStringLiteral("温哥华"));
        const auto* position = Find<QLabel>(*w_, "LblPosition");
        // A negative longitude is shown as west (西经) and a positive one as east (东经). 123.119° is
        // shown as 123°7′.
        QCOMPARE(position->text(), QStringLiteral("西经123°7′\n北纬49°15′"));
        QCOMPARE(position->toolTip(), QStringLiteral("时区：America/Vancouver"));
        // Choosing 未知地 restores the default position of 120°E, 30°N in the label, while the stored
        // request keeps Vancouver.
        w_->Panel().SelectPlace(kUnknownProvince, 0);
        QCOMPARE(position->text(), QStringLiteral("东经120°0′\n北纬30°0′"));
        const TCastRequest& r = w_->Record().request;
        QCOMPARE(
            QStringLiteral("%1-%2-%3 %4:%5").arg(r.year).arg(r.month).arg(r.day).arg(r.hour).arg(r.minute),
            QStringLiteral("2024-6-16 1:30"));
        // Summer time in Vancouver is UTC−7, so 10:30 local is 17:30 UTC. On the UTC+8 clock that
        // is 01:30 on June 16.
        QCOMPARE(r.longitude, -123.119f);
        QVERIFY2(QString::fromStdString(w_->Record().castSettings)
                     .endsWith(QStringLiteral("tz=America/Vancouver local=2024-06-15T10:30")),
                 w_->Record().castSettings.c_str());
        // The separate qdl program is run for the same zone and moment, and its pillar line must
        // match the window's. It is given up to 60 seconds to finish.
        QProcess qdl;
        qdl.start(QStringLiteral(QD_QDL),
                  {"cast", "--zone", "America/Vancouver", "--date", "2024-06-15", "--time", "10:30",
                   "--longitude", "-123.12", "--latitude", "49.28"});
        QVERIFY(qdl.waitForFinished(60000));
        QCOMPARE(qdl.exitCode(), 0);
        // Returns the trimmed line that begins with "干支:", whether lines end in CR, LF or both, or
        // an empty string if no such line exists.
        const auto pillars = [](const QString& chart) {
            for (const QString& line : chart.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
                if (line.startsWith(QStringLiteral("干支:"))) return line.trimmed();
            return QString();
        };
        const QString expected = pillars(QString::fromUtf8(qdl.readAllStandardOutput()));
        QCOMPARE(expected, QStringLiteral("干支:甲辰年  庚午月  辛亥日  己丑时"));
        QCOMPARE(pillars(ui_.RedtVelmark->toPlainText()), expected);
    }

    // A user's own place casts in the zone it names (the places dialog
    // keeps it in "<section>·时区"): one in 新疆 on Ürümqi's clock (UTC+6),
    // one under a country; an own place abroad that names none takes the
    // zone of the country's nearest shipped city, and a zone the rules do
    // not know is refused rather than cast on another clock.
    void ownPlacesCastInTheirOwnZone() {
        // Zones are kept in a section named after the place's section plus "·时区". 乌鲁木齐市 and 舅舅家
        // name no zone, and 火星站 names one that does not exist.
        WriteFileText(folder_ + "dat/dili.ini",
                      QByteArray::fromStdString(Utf8ToGbk(
                          "[新疆]\r\n自家=87:37*43:49\r\n乌鲁木齐市=87:37*43:49\r\n"
                          "[新疆·时区]\r\n自家=Asia/Urumqi\r\n"
                          "[加拿大]\r\n外婆家=-124:0*49:10\r\n舅舅家=-79:23*43:39\r\n火星站=-79:23*43:39\r\n"
                          "[加拿大·时区]\r\n外婆家=America/Vancouver\r\n火星站=Mars/Olympus_Mons\r\n")));
        w_->Panel().ReloadPlaces();
        struct Case {
            const char *typed, *place, *clock, *utc8;
        };
        for (const Case& c :
             {Case{"自家", "新疆自家", "10时30分(当地时间 UTC+6)", "2024-6-15 12:30"},
              Case{"乌鲁木齐市", "新疆乌鲁木齐市", "10时30分(北京时间)", "2024-6-15 10:30"},
              Case{"外婆家", "加拿大外婆家", "10时30分(当地时间 UTC−7 夏令时)", "2024-6-16 1:30"},
              Case{"舅舅家", "加拿大舅舅家", "10时30分(当地时间 UTC−4 夏令时)", "2024-6-15 22:30"}}) {
            const int country = ui_.CboProv->findText(QStringLiteral("加拿大"));
            // Places under 新疆 are found through their province index, and the others through the
            // country's entry in the province box.
            w_->Panel().SelectPlace(QByteArray(c.place).startsWith("新疆") ? ProvinceIndex("新疆") : country,
                                    0);
            ui_.CboCity->setEditText(QString::fromUtf8(c.typed));
            Cast(2024, 6, 15, 10, 30);
            QVERIFY2(w_->CastShown(), c.typed);
            QCOMPARE(ReadGbkField(w_->Record().request.place), std::string(c.place));
            QVERIFY2(ui_.RedtVelmark->toPlainText().contains(QString::fromUtf8(c.clock)),
                     qPrintable(ui_.RedtVelmark->toPlainText().left(160)));
            const TCastRequest& r = w_->Record().request;
            QCOMPARE(QStringLiteral("%1-%2-%3 %4:%5")
                         .arg(r.year)
                         .arg(r.month)
                         .arg(r.day)
                         .arg(r.hour)
                         .arg(r.minute),
                     QString::fromUtf8(c.utc8));
        }
        msgs_->log.clear();
        // Canada is still chosen from the last case, so the typed own place is found, and its
        // unknown zone is refused with no cast.
        ui_.CboCity->setEditText(QStringLiteral("火星站"));
        Cast(2024, 6, 15, 10, 30);
        QVERIFY(!w_->CastShown());
        const auto* m = msgs_->Find(QStringLiteral("没有这个时区：Mars/Olympus_Mons"));
        QVERIFY(m);
        QCOMPARE(m->caption, QStringLiteral("时区错误"));
    }

    void settingsApplyToTheNextCastOnly() {
        // Choosing province item 1 and running the change handler fills in its first city, whose
        // name ends in 区. The stored place begins with 北京市.
        ui_.CboProv->setCurrentIndex(1);
        w_->Panel().CboProvClick();
        QVERIFY(ui_.CboCity->currentText().endsWith(QStringLiteral("区")));
        Cast(2004, 6, 15, 0, 30);
        const QString clock = ui_.RedtVelmark->toPlainText();
        QCOMPARE(ReadGbkField(w_->Record().request.place).rfind("北京市", 0), size_t(0));
        QVERIFY(w_->Record().request.longitude > 115.5f && w_->Record().request.longitude < 117.5f);
        {
            // The dialog is scoped so that it is gone before the next cast. Choosing date item 1
            // turns on true solar time, and accepting the dialog saves the choice.
            TFrmSet dlg(folder_);
            dlg.CboSelDate->setCurrentIndex(1);
            dlg.BtnSetClick();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        // The chart on screen stays as it was.
        QCOMPARE(ui_.RedtVelmark->toPlainText(), clock);
        Cast(2004, 6, 15, 0, 30);
        const QString solar = ui_.RedtVelmark->toPlainText();
        // Only the next cast uses the new setting, so its chart differs from the one cast before.
        QVERIFY(solar != clock);
        QVERIFY(solar.contains(QStringLiteral("真太阳时")));
        // At ~116.4°E true solar time runs about a quarter of an hour behind.
        const TDateTime t = w_->Engine()->State().castMoment;
        QCOMPARE(t.hour, int16_t(0));
        QVERIFY2(t.minute >= 10 && t.minute <= 20, qPrintable(QString::number(t.minute)));
    }
};

// Provides main: it creates the application object and runs every private slot of the class as a
// test, with init and cleanup around each one.
QTEST_MAIN(TCastTest)
#include "tst_cast.moc"
