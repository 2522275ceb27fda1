// SPDX-License-Identifier: GPL-3.0-or-later
// The cast panel's controls, their texts in the script and the keys, the
// place picker's part and a stored case shown; the moment's lists are in
// castpanel_moment.cpp, the casting in castpanel_cast.cpp.

#include "app/castpanel.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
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

#include "app/coretexts.h"
#include "app/placepicker.h"
#include "app/widgets.h"
#include "base/encoding.h"

namespace qd {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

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

// ---------------------------------------------------------------- a case shown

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

}  // namespace qd
