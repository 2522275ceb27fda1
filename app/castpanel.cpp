// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/castpanel.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>

#include "app/castsession.h"
#include "app/coretexts.h"
#include "app/dialogs.h"
#include "app/messages.h"
#include "app/placepicker.h"
#include "app/places.h"
#include "app/translations.h"
#include "app/widgets.h"
#include "base/encoding.h"
#include "base/fold.h"
#include "base/inifile.h"
#include "calendar/julian.h"
#include "calendar/place_zone.h"
#include "calendar/timezone.h"
#include "calendar/typed_date.h"
#include "engine/cast_check.h"
#include "engine/ganzhi.h"

namespace qd {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Hour item h shows the branch of hour h; odd hours begin the next branch.
int BranchOfHour(int h) { return ((h + 1) / 2 + 1) % 12; }

}  // namespace

TCastPanel::TCastPanel(const QString& appFolder, TCastSession& session, QWidget* parent)
    : QWidget(parent), appFolder_(appFolder), session_(session) {
    setObjectName(QStringLiteral("Panel2"));
    BuildControls();
    RetranslateUi();
}

void TCastPanel::BuildControls() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(3, 3, 3, 3);
    v->setSpacing(3);

    // One field that takes a typed date (2025-03-13, 2025年3月13日, 2025 3 13,
    // 农历 or 闰 for a lunar one), checked as typed, with a calendar beside it.
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(2);
    EdtDate = Named(new QLineEdit(this), "EdtDate");
    dateRow->addWidget(EdtDate, 1);
    BtnDateCal = Named(new QToolButton(this), "BtnDateCal");
    BtnDateCal->setArrowType(Qt::DownArrow);
    BtnDateCal->setPopupMode(QToolButton::InstantPopup);
    BtnDateCal->setFocusPolicy(Qt::NoFocus);
    auto* popup = new QMenu(BtnDateCal);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("CalDate"));
    auto* calendarItem = new QWidgetAction(popup);
    calendarItem->setDefaultWidget(calendar);
    popup->addAction(calendarItem);
    BtnDateCal->setMenu(popup);
    dateRow->addWidget(BtnDateCal);
    v->addLayout(dateRow);
    connect(popup, &QMenu::aboutToShow, this, [this, calendar] {
        const TDateTime m = Moment();
        if (!RdoNong->isChecked()) calendar->setSelectedDate(QDate(m.year, m.month, m.day));
    });
    connect(calendar, &QCalendarWidget::clicked, this, [this, popup](QDate d) {
        popup->close();
        if (d.year() < 1900 || d.year() > 2200) return;
        SetPanelMoment(d.year(), d.month(), d.day(), CboH->currentIndex(), CboMinute->currentIndex());
    });
    connect(EdtDate, &QLineEdit::textEdited, this, [this] { MarkTypedDate(TypedDateWorks()); });
    connect(EdtDate, &QLineEdit::editingFinished, this, [this] {
        if (EdtDate->isModified()) ApplyTypedDate();
    });

    auto* yearRow = new QHBoxLayout;
    EdtYear = Named(new QLineEdit(QStringLiteral("2004"), this), "EdtYear");
    EdtYear->setMaxLength(4);
    // The year is the panel's one text without a Chinese character, which
    // the Song faces draw in thin smoothed strokes that look grey, as if
    // disabled, beside the crisp glyphs of the lists; drawn unsmoothed it
    // matches them. Only the strategy is set: the rest follows the window.
    QFont crisp;
    crisp.setStyleStrategy(QFont::NoAntialias);
    EdtYear->setFont(crisp);
    UpYear = Named(new TUpDown(0, 300, this), "UpYear");
    UpYear->SetPosition(104);
    yearRow->setSpacing(2);
    EdtYear->setMinimumWidth(40);
    yearRow->addWidget(EdtYear, 1);
    yearRow->addWidget(UpYear);
    LblYear = new QLabel(this);
    yearRow->addWidget(LblYear);
    v->addLayout(yearRow);
    connect(UpYear, &TUpDown::clicked, this, &TCastPanel::UpYearClick);

    auto combo = [this, v](QComboBox*& c, const char* name) {
        c = Named(new QComboBox(this), name);
        c->setMaxVisibleItems(16);
        // Narrow enough for the panel; the drop-down list shows the full texts.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(3);
        v->addWidget(c);
    };
    combo(CboM, "CboM");
    combo(CboD, "CboD");
    combo(CboH, "CboH");
    combo(CboMinute, "CboMinute");
    for (QComboBox* box : {CboM, CboD, CboH, CboMinute}) TypeNumbersInto(box);
    // The date field shows the panel's date whenever it changes.
    connect(CboM, &QComboBox::currentIndexChanged, this, &TCastPanel::ShowDateText);
    connect(CboD, &QComboBox::currentIndexChanged, this, &TCastPanel::ShowDateText);
    connect(EdtYear, &QLineEdit::textChanged, this, &TCastPanel::ShowDateText);
    // The day list holds the days of the month chosen, no more.
    connect(CboM, &QComboBox::currentIndexChanged, this, &TCastPanel::FitDayList);

    auto* kindRow = new QHBoxLayout;
    RdoGong = Named(new QRadioButton(this), "RdoGong");
    RdoNong = Named(new QRadioButton(this), "RdoNong");
    RdoGong->setChecked(true);
    kindRow->setSpacing(2);
    kindRow->addWidget(RdoGong);
    kindRow->addWidget(RdoNong);
    v->addLayout(kindRow);
    ChkRun = Named(new QCheckBox(this), "ChkRun");
    v->addWidget(ChkRun);
    // A leap month is one of the lunar calendar: under 公历 the box is
    // cleared and cannot be ticked.
    ChkRun->setEnabled(false);
    connect(RdoNong, &QRadioButton::toggled, this, [this](bool lunar) {
        if (!lunar) ChkRun->setChecked(false);
        ChkRun->setEnabled(lunar);
        FitDayList();
        ShowDateText();
    });
    connect(ChkRun, &QCheckBox::toggled, this, [this] {
        FitDayList();
        ShowDateText();
    });

    Place = Named(new TPlacePicker(appFolder_, this), "Place");
    v->addWidget(Place);

    LblName = new QLabel(this);
    v->addWidget(LblName);
    EdtName = Named(new QLineEdit(this), "EdtName");
    // The record fields' byte limits; a character limit would let Chinese
    // text overflow them.
    NameLimit = new TGbkLengthValidator(20, EdtName);
    EdtName->setValidator(NameLimit);
    v->addWidget(EdtName);
    LblEvent = new QLabel(this);
    v->addWidget(LblEvent);
    EdtEvent = Named(new QLineEdit(this), "EdtEvent");
    EventLimit = new TGbkLengthValidator(200, EdtEvent);
    EdtEvent->setValidator(EventLimit);
    v->addWidget(EdtEvent);

    LblGuiShen = new QLabel(this);
    v->addWidget(LblGuiShen);
    combo(CboGuiShen, "CboGuiShen");
    LblDiFen = new QLabel(this);
    v->addWidget(LblDiFen);
    combo(CboDiFen, "CboDiFen");
    CboDiFen->setEditable(true);
    CboDiFen->setInsertPolicy(QComboBox::NoInsert);
    combo(CboSelJiang, "CboSelJiang");

    BtnPai = Named(new QPushButton(this), "BtnPai");
    BtnPai->setDefault(true);
    v->addWidget(BtnPai);
    connect(BtnPai, &QPushButton::clicked, this, &TCastPanel::BtnPaiClick);

    // Save and new-case buttons sit below the cast button.
    auto* saveRow = new QHBoxLayout;
    saveRow->setSpacing(2);
    SbtoSave = Named(new QToolButton(this), "SbtoSave");
    SbtoSave->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BtoNewGua = Named(new QPushButton(this), "BtoNewGua");
    BtoNewGua->setAutoDefault(false);
    saveRow->addWidget(SbtoSave);
    saveRow->addWidget(BtoNewGua);
    v->addLayout(saveRow);
    connect(SbtoSave, &QToolButton::clicked, this, &TCastPanel::saveRequested);
    connect(BtoNewGua, &QPushButton::clicked, this, &TCastPanel::newCaseRequested);

    auto* tools = new QHBoxLayout;
    SbtoNow = Named(new QToolButton(this), "SbtoNow");
    SbtoOther = Named(new QToolButton(this), "SbtoOther");
    for (QToolButton* b : {SbtoNow, SbtoOther}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tools->addWidget(b);
    }
    v->addLayout(tools);
    connect(SbtoNow, &QToolButton::clicked, this, &TCastPanel::SbtoNowClick);
    connect(SbtoOther, &QToolButton::clicked, this, &TCastPanel::SbtoOtherClick);

    auto* topics = new QGridLayout;
    topics->setSpacing(2);
    for (int i = 0; i < kTopicCount; ++i) {
        BtnTopic[i] = new QPushButton(this);
        BtnTopic[i]->setObjectName(QStringLiteral("BtnTopic%1").arg(i));
        BtnTopic[i]->setAutoDefault(false);
        topics->addWidget(BtnTopic[i], i / 2, i % 2);
        connect(BtnTopic[i], &QPushButton::clicked, this, [this, i] { emit topicRequested(i); });
    }
    v->addLayout(topics);
    v->addStretch();
    // Some styles give buttons and lists a minimum width that would overflow
    // the narrow panel; here they share its width instead.
    for (QWidget* c : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The arrows keep their width: ignored, the calendar's was cut to a sliver.
        if (c == UpYear || c == BtnDateCal || qobject_cast<QLabel*>(c)) continue;
        c->setMinimumWidth(1);
        QSizePolicy sp = c->sizePolicy();
        sp.setHorizontalPolicy(QSizePolicy::Ignored);
        c->setSizePolicy(sp);
    }
    for (QWidget* b : {static_cast<QWidget*>(SbtoSave), static_cast<QWidget*>(BtoNewGua)})
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    SetTabOrder();
}

void TCastPanel::SetTabOrder() {
    // Top to bottom; the year's arrows are for the mouse, the year is typed.
    for (QWidget* arrow : UpYear->findChildren<QWidget*>()) arrow->setFocusPolicy(Qt::NoFocus);
    QWidget* const order[] = {EdtDate,
                              EdtYear,
                              CboM,
                              CboD,
                              CboH,
                              CboMinute,
                              RdoGong,
                              RdoNong,
                              ChkRun,
                              Place->SearchBox(),
                              Place->ProvinceBox(),
                              Place->CityBox(),
                              EdtName,
                              EdtEvent,
                              CboGuiShen,
                              CboDiFen,
                              CboSelJiang,
                              BtnPai,
                              SbtoSave,
                              BtoNewGua,
                              SbtoNow,
                              SbtoOther};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
    QWidget* previous = order[std::size(order) - 1];
    for (QPushButton* topic : BtnTopic) {
        setTabOrder(previous, topic);
        previous = topic;
    }
}

void TCastPanel::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(e);
        return;
    }
    // What the fields leave unhandled comes here; a button is pressed.
    if (auto* b = qobject_cast<QAbstractButton*>(focusWidget());
        b && !qobject_cast<QRadioButton*>(b) && !qobject_cast<QCheckBox*>(b))
        b->click();
    else
        BtnPaiClick();
    e->accept();
}

void TCastPanel::FillLists() {
    // The items' texts come from RetranslateLists; the counts are fixed.
    const std::pair<QComboBox*, int> lists[] = {{CboM, 12},       {CboD, 31},      {CboH, 24},
                                                {CboMinute, 60},  {CboGuiShen, 3}, {CboDiFen, 12},
                                                {CboSelJiang, 13}};
    for (const auto& [box, count] : lists) {
        box->clear();
        for (int i = 0; i < count; ++i) box->addItem(QString());
    }
    RetranslateLists();
    FitDayList();
    Place->FillProvinces();
}

int TCastPanel::DaysInPanelMonth() const {
    bool ok = false;
    const int year = EdtYear->text().trimmed().toInt(&ok);
    const int month = CboM->currentIndex() + 1;
    if (!ok || month < 1) return 31;
    if (!RdoNong->isChecked()) {
        for (int d = 31; d > 28; --d)
            if (IsValidDate(TDateTime{int16_t(year), int16_t(month), int16_t(d), 0, 0})) return d;
        return 28;
    }
    // A lunar month has 29 or 30 days, as the year's layout has it.
    if (!session_.engine || year < 1900 || year > 2200) return 30;
    TDateTime solar;
    std::string message;
    return session_.engine->Calendar().SolarOfLunar(TDateTime{int16_t(year), int16_t(month), 30, 0, 0},
                                                    ChkRun->isChecked(), solar, message)
               ? 30
               : 29;
}

void TCastPanel::FitDayList() {
    if (CboD->count() == 0) return;
    const int days = DaysInPanelMonth();
    const int chosen = CboD->currentIndex();
    while (CboD->count() > days) CboD->removeItem(CboD->count() - 1);
    for (int d = CboD->count() + 1; d <= days; ++d) CboD->addItem(tr("%1日").arg(d));
    if (chosen >= days) CboD->setCurrentIndex(days - 1);
}

bool TCastPanel::TypedDateWorks(TTypedDate* out) const {
    TTypedDate d;
    if (!ParseTypedDate(EdtDate->text().toStdString(), d) || d.year < 1900 || d.year > 2200) return false;
    if (!d.lunar) {
        if (!IsValidDate(TDateTime{int16_t(d.year), int16_t(d.month), int16_t(d.day), 0, 0})) return false;
    } else if (session_.engine) {
        TDateTime solar;
        std::string message;
        if (!session_.engine->Calendar().SolarOfLunar(
                TDateTime{int16_t(d.year), int16_t(d.month), int16_t(d.day), 0, 0}, d.leap, solar, message))
            return false;
    }
    if (out) *out = d;
    return true;
}

void TCastPanel::MarkTypedDate(bool good) {
    EdtDate->setStyleSheet(good || EdtDate->text().trimmed().isEmpty() ? QString()
                                                                       : QStringLiteral("color: red;"));
    EdtDate->setToolTip(good ? QString() : tr("不存在这个日期"));
}

bool TCastPanel::ApplyTypedDate() {
    TTypedDate d;
    if (!TypedDateWorks(&d)) {
        MarkTypedDate(false);
        return false;
    }
    showingDate_ = true;
    (d.lunar ? RdoNong : RdoGong)->setChecked(true);
    ChkRun->setChecked(d.leap);
    UpYear->SetPosition(d.year - 1900);
    EdtYear->setText(QString::number(d.year));
    CboM->setCurrentIndex(d.month - 1);
    FitDayList();
    CboD->setCurrentIndex(d.day - 1);
    showingDate_ = false;
    ShowDateText();
    return true;
}

void TCastPanel::ShowDateText() {
    if (showingDate_ || !EdtDate || CboD->count() == 0) return;
    const TDateTime m = Moment();
    const QString date = RdoNong->isChecked() ? tr("农历%1年%2%3月%4日")
                                                    .arg(m.year)
                                                    .arg(ChkRun->isChecked() ? tr("闰") : QString())
                                                    .arg(m.month)
                                                    .arg(m.day)
                                              : QStringLiteral("%1-%2-%3")
                                                    .arg(m.year, 4, 10, QChar('0'))
                                                    .arg(m.month, 2, 10, QChar('0'))
                                                    .arg(m.day, 2, 10, QChar('0'));
    EdtDate->setText(date);
    MarkTypedDate(true);
}

void TCastPanel::RetranslateLists() {
    // Each item keeps its place, so that a change of script keeps what is chosen.
    auto set = [](QComboBox* box, int i, const QString& text) {
        if (i < box->count()) box->setItemText(i, text);
    };
    for (int m = 1; m <= 12; ++m) set(CboM, m - 1, tr("%1月").arg(m));
    for (int d = 1; d <= 31; ++d) set(CboD, d - 1, tr("%1日").arg(d));
    for (int h = 0; h < 24; ++h) set(CboH, h, tr("%1时").arg(h) + CoreText(BranchName(BranchOfHour(h))));
    for (int m = 0; m < 60; ++m) set(CboMinute, m, tr("%1分").arg(m));
    const QString nobles[3] = {tr("按卯酉时分"), tr("起白天贵神"), tr("起夜晚贵神")};
    for (int i = 0; i < 3; ++i) set(CboGuiShen, i, nobles[i]);
    for (int i = 0; i < 12; ++i) {
        const int b = (i + 1) % 12;
        set(CboDiFen, i, CoreText(BranchName(b)) + QStringLiteral("、") + CoreText(AnimalName(b)));
    }
    set(CboSelJiang, 0, tr("月将"));
    for (int i = 0; i < 12; ++i) set(CboSelJiang, i + 1, tr("%1将").arg(CoreText(BranchName((i + 1) % 12))));
}

void TCastPanel::RetranslateUi() {
    LblYear->setText(tr("年"));
    RdoGong->setText(tr("公历 "));
    RdoNong->setText(tr("农历 "));
    ChkRun->setText(tr("农历闰月 "));
    LblName->setText(tr("姓名"));
    LblEvent->setText(tr("占问事宜"));
    LblGuiShen->setText(tr("起贵神方式"));
    LblDiFen->setText(tr("起课数(地分) "));
    BtnPai->setText(tr("起课"));
    BtnPai->setToolTip(tr("起课 (F5)"));
    SbtoSave->setToolTip(tr("保存卦例 (Ctrl+S)"));
    BtoNewGua->setText(tr("新建"));
    BtoNewGua->setToolTip(tr("新建 (Ctrl+N)"));
    SbtoNow->setText(tr("现在"));
    SbtoNow->setToolTip(tr("现在时间"));
    SbtoOther->setText(tr("日时"));
    SbtoOther->setToolTip(tr("日时起课"));
    for (int i = 0; i < kTopicCount; ++i) BtnTopic[i]->setText(CoreText(kTopics[i].button));
    RefreshSaveKind();
    RetranslateLists();
    // The fields' first texts are the program's, until the user types over them.
    const QString name = tr("某人"), event = tr("要问的事情。");
    if (EdtName->text() == shownName_) EdtName->setText(name);
    if (EdtEvent->text() == shownEvent_) EdtEvent->setText(event);
    shownName_ = name;
    shownEvent_ = event;
}

void TCastPanel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) RetranslateUi();
}

void TCastPanel::ResetSelections() {
    CboSelJiang->setCurrentIndex(0);
    SbtoNowClick();
    CboGuiShen->setCurrentIndex(0);
    CboDiFen->setCurrentIndex(0);
    Place->ResetCoordinates();
}

// ---------------------------------------------------------------- places

void TCastPanel::CboProvClick() { Place->CboProvClick(); }
void TCastPanel::CityTyped() { Place->CityTyped(); }
void TCastPanel::EdtPlaceEdited(const QString& text) { Place->EdtPlaceEdited(text); }
void TCastPanel::SelectPlaceHit(const TPlaceHit& hit) { Place->SelectPlaceHit(hit); }
void TCastPanel::ReloadPlaces() { Place->ReloadPlaces(); }
float TCastPanel::Longitude(int city) const { return Place->Longitude(city); }
float TCastPanel::Latitude(int city) const { return Place->Latitude(city); }

const CAbroadPlaces& TCastPanel::AbroadPlaces() const { return Place->Abroad(); }
int TCastPanel::Province() const { return Place->Province(); }
int TCastPanel::City() const { return Place->City(); }
void TCastPanel::SelectPlace(int province, int city) { Place->SelectPlace(province, city); }

// ---------------------------------------------------------------- moment

void TCastPanel::UpYearClick() { EdtYear->setText(QString::number(UpYear->Position() + 1900)); }

void TCastPanel::SetPanelMoment(int year, int month, int day, int hour, int minute) {
    // The calendar and the month first: they decide the days listed.
    RdoGong->setChecked(true);
    ChkRun->setChecked(false);
    EdtYear->setText(QString::number(year));
    UpYear->SetPosition(year - 1900);
    CboM->setCurrentIndex(month - 1);
    FitDayList();
    CboD->setCurrentIndex(day - 1);
    CboH->setCurrentIndex(hour);
    CboMinute->setCurrentIndex(minute);
}

void TCastPanel::SbtoNowClick() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    RdoGong->setChecked(true);
    ChkRun->setChecked(false);
    UpYear->SetPosition(d.year() > 2200 ? 300 : d.year() - 1900);
    EdtYear->setText(QString::number(UpYear->Position() + 1900));
    CboM->setCurrentIndex(d.month() - 1);
    FitDayList();
    CboD->setCurrentIndex(d.day() - 1);
    CboH->setCurrentIndex(t.hour());
    CboMinute->setCurrentIndex(t.minute());
}

void TCastPanel::CastCalendarMoment(const QString& yearText, int monthItem, int dayItem, int hour,
                                    int minute) {
    // The calendar first: it decides the days listed.
    RdoGong->setChecked(true);
    ChkRun->setChecked(false);
    EdtYear->setText(yearText);
    // The spinner follows the year even when the cast refuses it, so that
    // its next step goes on from the year shown (as near as it can).
    bool ok = false;
    const int year = yearText.trimmed().toInt(&ok);
    if (ok) UpYear->SetPosition(year - 1900);
    CboM->setCurrentIndex(monthItem);
    FitDayList();
    CboD->setCurrentIndex(dayItem);
    CboH->setCurrentIndex(hour);
    CboMinute->setCurrentIndex(minute);
    RdoGong->setChecked(true);
    RdoNong->setChecked(false);
    ChkRun->setChecked(false);
    BtnPaiClick();
}

TDateTime TCastPanel::Moment() const {
    bool ok = false;
    int year = EdtYear->text().trimmed().toInt(&ok);
    if (!ok) year = 0;
    if (year <= 0) --year;
    return TDateTime{int16_t(year), int16_t(CboM->currentIndex() + 1), int16_t(CboD->currentIndex() + 1),
                     int16_t(CboH->currentIndex()), int16_t(CboMinute->currentIndex())};
}

void TCastPanel::SelectAutomaticGeneral() { CboSelJiang->setCurrentIndex(0); }

void TCastPanel::ShowRequest(const TCastRequest& q) {
    EdtName->setText(Q(ReadGbkField(q.name)));
    EdtEvent->setText(Q(ReadGbkField(q.question)));
    // The calendar first: it decides the days listed. A stored Gregorian
    // case may carry a leap mark: it means nothing there.
    (q.lunar ? RdoNong : RdoGong)->setChecked(true);
    ChkRun->setChecked(q.lunar && q.leap);
    UpYear->SetPosition(q.year - 1900);
    EdtYear->setText(QString::number(UpYear->Position() + 1900));
    CboM->setCurrentIndex(q.month - 1);
    FitDayList();
    CboD->setCurrentIndex(q.day - 1);
    CboH->setCurrentIndex(q.hour);
    CboMinute->setCurrentIndex(q.minute);
    CboGuiShen->setCurrentIndex(q.noble);
    CboSelJiang->setCurrentIndex(q.general);
    CboDiFen->setCurrentIndex(q.earth == 0 ? 11 : q.earth - 1);
    Place->SelectPlace(q.province, q.city);
}

void TCastPanel::ShowSaveKind(bool stored) {
    SbtoSave->setText(stored ? tr("存旧") : tr("存新"));
    // Only the text colour is the button's own; a skin that left its colours
    // in the button's palette loses them here.
    QPalette p;
    p.setColor(QPalette::ButtonText, stored ? QColor(0, 0, 255) : QColor(Qt::black));
    SbtoSave->setPalette(p);
    // A skin overrides the palette; it colours the button by this property
    // instead (a style sheet of the button's own would change its box).
    SbtoSave->setProperty("stored", stored);
    SbtoSave->style()->unpolish(SbtoSave);
    SbtoSave->style()->polish(SbtoSave);
}

void TCastPanel::RefreshSaveKind() { ShowSaveKind(SbtoSave->property("stored").toBool()); }

// ---------------------------------------------------------------- casting

void TCastPanel::BtnPaiClick() {
    session_.record.request.direct = 0;
    ReadPanelAndCast();
}

void TCastPanel::ReadPanelAndCast() {
    QWidget* const w = window();
    session_.shown = false;
    // A date typed and not yet taken is taken now, or the cast refused.
    if (EdtDate->isModified() && !ApplyTypedDate()) {
        ShowBox(w, tr("不存在这个日期：%1").arg(EdtDate->text().trimmed()), tr("日期错误"),
                TMsgIcon::Warning);
        EdtDate->setFocus();
        return;
    }
    // The engine cleans the name and the question and checks the date, as
    // for qdl; the panel shows what it found.
    TCastInput input;
    input.name = S(EdtName->text());
    input.question = S(EdtEvent->text());
    // Text the field had to cut on input was too long as well.
    input.nameCut = NameLimit->TakeCut();
    input.questionCut = EventLimit->TakeCut();
    bool ok = false;
    input.year = EdtYear->text().trimmed().toInt(&ok);
    if (!ok) input.year = 0;
    input.lunar = RdoNong->isChecked();
    input.leap = ChkRun->isChecked();
    const TCastInputCheck check = CheckCastInput(input);
    for (const std::string& note : check.notes) Notice(w, CoreText(note));
    if (check.nameCleaned) EdtName->setText(Q(input.name));
    if (check.questionCleaned) EdtEvent->setText(Q(input.question));
    switch (check.error) {
        case TCastInputError::None: break;
        case TCastInputError::YearOutOfRange:
            // The panel's own wording of the range, as it always read.
            ShowBox(w, tr("年份最大范围1900 - 2200"), tr("年份错误"), TMsgIcon::Warning);
            EdtYear->setFocus();
            return;
        case TCastInputError::LeapOnGregorian:
            ShowBox(w, CoreText(check.errorText), tr("日期错误"), TMsgIcon::Warning);
            return;
    }
    const int year = input.year;
    const std::string& name = input.name;
    const std::string& question = input.question;
    TCastRequest& r = session_.record.request;
    r.year = int16_t(year);
    UpYear->SetPosition(year - 1900);
    r.month = int16_t(CboM->currentIndex() + 1);
    r.day = int16_t(CboD->currentIndex() + 1);
    r.hour = int16_t(CboH->currentIndex());
    r.minute = int16_t(CboMinute->currentIndex());
    r.lunar = RdoNong->isChecked() ? 1 : 0;
    r.leap = ChkRun->isChecked() ? 1 : 0;
    r.noble = uint8_t(std::max(0, CboGuiShen->currentIndex()));
    r.general = uint8_t(std::max(0, CboSelJiang->currentIndex()));

    const int n = CboDiFen->currentText().trimmed().toInt(&ok);
    const int e = (ok && n > 0) ? n - 1 : std::max(0, CboDiFen->currentIndex());
    r.earth = uint8_t((e + 1) % 12);

    // A place typed that names none is refused: casting for the place
    // chosen before would move the moment by many minutes unseen.
    if (!Place->SettlePlace(true)) return;
    r.province = int16_t(Place->Province());
    r.city = int16_t(Place->City());
    // A province without cities has no selection: the request takes the
    // default place, 120° east and 30° north.
    r.longitude = Place->Longitude(r.city);
    r.latitude = Place->Latitude(r.city);

    WriteGbkField(r.name, name);
    WriteGbkField(r.question, question);
    r.filled = 1;
    // The place is stored as the places file names it, whatever the script.
    WriteGbkField(r.place, Place->PlaceText());

    TCastClock clock;
    if (!ClockOfPlace(r, Place->Zone(r.city), clock)) return;
    if (CastRecord(session_, w, clock.zone.empty() ? nullptr : &clock)) emit castSucceeded();
}

bool TCastPanel::ClockOfPlace(TCastRequest& r, const std::string& zone, TCastClock& clock) {
    QWidget* const w = window();
    if (!session_.engine || r.direct != 0) return true;
    MYiDateEx& calendar = session_.engine->Calendar();
    // The panel's moment is clock time at the place; a lunar date there is
    // first its civil date.
    TDateTime local{r.year, r.month, r.day, r.hour, r.minute};
    if (r.lunar) {
        TDateTime solar;
        std::string message;
        // The engine refuses a lunar date that does not exist in its own words.
        if (!calendar.SolarOfLunar(local, r.leap != 0, solar, message)) return true;
        local = TDateTime{solar.year, solar.month, solar.day, r.hour, r.minute};
    } else if (!IsValidDate(local)) {
        return true;  // refused by the engine
    }
    TZoneTime at;
    TZoneResult result = LocalToUtc8(zone, local, false, at);
    if (result == TZoneResult::kOk && at.ambiguous &&
        !AskYes(w, tr("这个时刻在当地出现了两次（时钟拨回）。取前一次吗？\n选“否”取后一次。"), tr("提示"),
                TMsgIcon::Warning))
        result = LocalToUtc8(zone, local, true, at);
    // Without zone rules a place of China's clocks stays on the UTC+8 clock,
    // as it always was; a place abroad, or a zone its own place names that
    // does not exist, would be cast hours off unseen and is refused.
    const bool refused = result == TZoneResult::kSkipped || result == TZoneResult::kUnknownZone ||
                         (result == TZoneResult::kNoDatabase && ZoneClockName(zone).empty());
    if (refused) {
        // Built in the script piece by piece: the numbers run into the pieces.
        ShowBox(w, QString::fromStdString(ZoneRefusalText(result, zone, local, at, CurrentScript())),
                result == TZoneResult::kSkipped ? tr("日期错误") : tr("时区错误"), TMsgIcon::Warning);
        return false;
    }
    if (result != TZoneResult::kOk) return true;
    if (!(at.utc8 == local)) {
        if (r.lunar) {
            // Kept as the UTC+8 lunar date, as every reader of the row casts it.
            TDateTime lunar;
            const bool leap = calendar.LunarOfSolar(at.utc8, lunar);
            r.year = lunar.year;
            r.month = lunar.month;
            r.day = lunar.day;
            r.leap = leap ? 1 : 0;
        } else {
            r.year = at.utc8.year;
            r.month = at.utc8.month;
            r.day = at.utc8.day;
        }
        r.hour = at.utc8.hour;
        r.minute = at.utc8.minute;
    }
    clock = TCastClock{zone, local, at.second, at.offsetMinutes, at.summer, at.ambiguous};
    return true;
}

void TCastPanel::StepAndCast(TStep step) {
    if (!session_.shown || !session_.engine) {
        ShowBox(window(), tr("请先排一个正确的盘！"), tr("先排盘"), TMsgIcon::Information);
        return;
    }
    double jd = 0;
    session_.engine->ClockMoment(&jd);
    // The panel shows clock time at the place: steps go on from it.
    const TCastClock& clock = session_.engine->State().clock;
    if (!clock.zone.empty()) jd = session_.engine->Calendar().JulianDayOfRecord(clock.local);
    const bool back = step == TStep::PreviousDay || step == TStep::PreviousDoubleHour;
    const bool byDay = step == TStep::PreviousDay || step == TStep::NextDay;
    jd += (back ? -1.0 : 1.0) / (byDay ? 1.0 : 12.0);
    // Five seconds on, so that rounding back to the minute keeps the minute.
    jd += 0.00005787037037037037;
    const TDateTime t = session_.engine->RecordOfJulianDay(jd);
    SetPanelMoment(t.year, t.month, t.day, t.hour, t.minute);
    RdoNong->setChecked(false);
    BtnPaiClick();
}

void TCastPanel::SbtoOtherClick() {
    TFrmOtherQi dlg(session_.record.request, window());
    if (dlg.exec() != QDialog::Accepted) return;
    CboSelJiang->setCurrentIndex(0);
    ReadPanelAndCast();
}

}  // namespace qd
