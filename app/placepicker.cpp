// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/placepicker.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/appfolder.h"
#include "app/coretexts.h"
#include "app/messages.h"
#include "app/places.h"
#include "app/translations.h"
#include "app/widgets.h"
#include "base/encoding.h"
#include "base/inifile.h"
#include "calendar/place_zone.h"
#include "calendar/places_abroad.h"

namespace qd {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A city abroad as a stored place names it: the Chinese name where there
// is one, else GeoNames' name where GBK holds it (Kraków), else its ASCII
// form (Łódź is Lodz).
std::string StoredName(const TAbroadCity& x) {
    if (!x.chinese.empty()) return x.chinese;
    if (x.ascii.empty() || GbkToUtf8(Utf8ToGbk(x.name)) == x.name) return x.name;
    return x.ascii;
}

}  // namespace

QString AbroadPlacesFile(const QString& appFolder) {
    const QString own = appFolder + QString::fromUtf8(kAbroadFile);
    if (QFileInfo::exists(own)) return own;
    // The table is shipped only: a folder seeded before it was shipped
    // reads it beside the program.
    const QString shipped = ShippedFolder(QCoreApplication::applicationDirPath());
    if (!shipped.isEmpty() && QFileInfo::exists(shipped + QString::fromUtf8(kAbroadFile)))
        return shipped + QString::fromUtf8(kAbroadFile);
    return QString();
}

TPlacePicker::TPlacePicker(const QString& appFolder, QWidget* parent)
    : QWidget(parent), appFolder_(appFolder) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);

    // One box over the places of every province and abroad: part of a
    // name (都江, 温哥), its pinyin initials (djy) or a name abroad (London).
    EdtPlace = Named(new QLineEdit(this), "EdtPlace");
    EdtPlace->setClearButtonEnabled(true);
    hitList_ = new QStringListModel(this);
    auto* hits = new QCompleter(hitList_, EdtPlace);
    hits->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    hits->setMaxVisibleItems(16);
    EdtPlace->setCompleter(hits);
    connect(EdtPlace, &QLineEdit::textEdited, this, &TPlacePicker::EdtPlaceEdited);
    connect(hits, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& i) {
        if (i.row() >= 0 && size_t(i.row()) < hits_.size()) SelectPlaceHit(hits_[size_t(i.row())]);
        // The completer puts the cursor at the end after this: the province
        // first, in the narrow box.
        QTimer::singleShot(0, EdtPlace, [this] { EdtPlace->setCursorPosition(0); });
    });
    v->addWidget(EdtPlace);

    for (QComboBox** box : {&CboProv, &CboCity}) {
        *box = Named(new QComboBox(this), box == &CboProv ? "CboProv" : "CboCity");
        (*box)->setMaxVisibleItems(16);
        // Narrow enough for the panel; the drop-down list shows the full texts.
        (*box)->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        (*box)->setMinimumContentsLength(3);
        v->addWidget(*box);
    }
    CboCity->addItem(tr("未知地"));
    // A province has up to some hundred places: typing part of a name
    // offers the places that contain it. What is typed only picks a place.
    CboCity->setEditable(true);
    CboCity->setInsertPolicy(QComboBox::NoInsert);
    auto* finder = new QCompleter(CboCity->model(), CboCity);
    finder->setFilterMode(Qt::MatchContains);
    finder->setCaseSensitivity(Qt::CaseInsensitive);
    finder->setCompletionMode(QCompleter::PopupCompletion);
    finder->setMaxVisibleItems(16);
    CboCity->setCompleter(finder);
    connect(CboCity->lineEdit(), &QLineEdit::editingFinished, this, &TPlacePicker::CityTyped);
    connect(CboProv, &QComboBox::activated, this, [this] {
        EdtPlace->clear();
        CboProvClick();
    });
    connect(CboCity, &QComboBox::activated, EdtPlace, &QLineEdit::clear);
    connect(CboCity, &QComboBox::currentIndexChanged, this, &TPlacePicker::ShowPosition);

    LblPosition = Named(new QLabel(this), "LblPosition");
    v->addWidget(LblPosition);

    // The narrow panel gives each its width; the hits are longer.
    for (QWidget* c :
         {static_cast<QWidget*>(EdtPlace), static_cast<QWidget*>(CboProv), static_cast<QWidget*>(CboCity)}) {
        c->setMinimumWidth(1);
        QSizePolicy sp = c->sizePolicy();
        sp.setHorizontalPolicy(QSizePolicy::Ignored);
        c->setSizePolicy(sp);
    }
    hits->popup()->setMinimumWidth(220);
    setTabOrder(EdtPlace, CboProv);
    setTabOrder(CboProv, CboCity);
    Retranslate();
}

TPlacePicker::~TPlacePicker() = default;

const CAbroadPlaces& TPlacePicker::Abroad() {
    if (!abroad_) {
        const QString path = AbroadPlacesFile(appFolder_);
        abroad_ = std::make_unique<CAbroadPlaces>(path.isEmpty() ? std::string() : S(path));
    }
    return *abroad_;
}

void TPlacePicker::FillProvinces() {
    CboProv->clear();
    for (int i = 0; i < kProvinceCount; ++i) CboProv->addItem(QString());
    // The countries keep their places in the list: a stored case names its
    // country by its index.
    for (size_t i = 0; i < Abroad().Countries().size(); ++i) CboProv->addItem(QString());
    RetranslateLists();
}

void TPlacePicker::ResetCoordinates() {
    lon_.assign(1, 120.0f);
    lat_.assign(1, 30.0f);
    zones_.assign(1, kCalendarZone);
    ShowPosition();
}

void TPlacePicker::CboProvClick() {
    const int p = CboProv->currentIndex();
    if (p < 0) return;
    lon_.clear();
    lat_.clear();
    zones_.clear();
    CboCity->clear();
    if (p == kUnknownProvince) {
        CboCity->addItem(tr("未知地"));
        lon_.push_back(120.0f);
        lat_.push_back(30.0f);
        zones_.push_back(kCalendarZone);
        CboCity->setCurrentIndex(0);
        ShowPosition();
        return;
    }
    const CIniFile file(S(appFolder_) + kPlacesFile);
    std::vector<TPlace> places;
    std::string bad;
    const TAbroadCountry* country = Abroad().Country(p);
    const std::string section = country ? country->chinese : kProvinces[p];
    const bool whole = country ? ReadCountryPlaces(Abroad(), file, p, places, &bad)
                               : ReadProvincePlaces(file, section, places, &bad);
    const size_t shipped = country ? country->cities.size() : 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const TPlace& c = places[i];
        lon_.push_back(c.longitude);
        lat_.push_back(c.latitude);
        if (i < shipped) {
            // The item's data is the name a stored place gives it.
            const TAbroadCity& x = country->cities[i];
            CboCity->addItem(Q(x.Label(CurrentScript())), Q(StoredName(x)));
            zones_.push_back(x.zone);
            continue;
        }
        CboCity->addItem(PlaceNameText(c.name), Q(c.name));
        zones_.push_back(OwnPlaceZone(Abroad(), file, p, c));
    }
    // A broken value ends the reading of this province, as a failed
    // conversion does: the cities read so far stay, and the broken one is
    // listed without coordinates (it casts at 120° east, 30° north).
    if (!whole && !bad.empty()) {
        const std::vector<std::string> keys = file.Keys(section);
        if (const size_t at = places.size() - shipped; at < keys.size()) {
            CboCity->addItem(PlaceNameText(keys[at]), Q(keys[at]));
            zones_.push_back(OwnPlaceZone(Abroad(), file, p, TPlace{keys[at]}));
        }
        ShowBox(window(), tr("'%1' 不是有效的整数值").arg(Q(bad)), tr("错误"), TMsgIcon::Error);
    }
    if (CboCity->count() > 0) CboCity->setCurrentIndex(0);
    ShowPosition();
}

void TPlacePicker::ShowPosition() {
    const int city = CboCity->currentIndex();
    if (city < 0 || city >= int(lon_.size())) {
        LblPosition->clear();
        LblPosition->setToolTip(QString());
        return;
    }
    // Longitude over latitude: the panel is too narrow for both on a line.
    LblPosition->setText(
        Q(CoordinateLabel(lon_[size_t(city)], lat_[size_t(city)], CurrentScript())).replace(' ', '\n'));
    LblPosition->setToolTip(tr("时区：%1").arg(Q(Zone(city))));
}

void TPlacePicker::CityTyped() { SettleCity(false); }

bool TPlacePicker::SettleCity(bool tell) {
    // A place's full name picks it; else part of a name picks the first place
    // holding it, the one the completion list offers first (Enter after
    // "晋江" means 晋江市). A place of another province is looked for over
    // all of them; a name of none stays as typed, never becoming the place
    // chosen before.
    const QString text = CboCity->currentText().trimmed();
    const QString chosen = CboCity->itemText(CboCity->currentIndex());
    if (text == chosen) return true;
    const int typed = text.isEmpty() ? CboCity->currentIndex() : FindPlaceItem(*CboCity, text);
    if (typed >= 0) {
        CboCity->setCurrentIndex(typed);
        CboCity->setEditText(CboCity->itemText(typed));
        EdtPlace->clear();
        return true;
    }
    const std::vector<TPlaceHit> found = FindPlaces(text);
    if (!found.empty()) {
        SelectPlaceHit(found.front());
        return true;
    }
    if (tell) TellUnknownPlace(text);
    return false;
}

bool TPlacePicker::SettlePlace(bool tell) {
    const QString text = EdtPlace->text().trimmed();
    // Empty, or the hit chosen and still shown: the boxes below hold the place.
    if (text.isEmpty() || text == EdtPlace->property("chosen").toString()) return SettleCity(tell);
    const std::vector<TPlaceHit> found = FindPlaces(text);
    if (found.empty()) {
        if (tell) TellUnknownPlace(text);
        return false;
    }
    SelectPlaceHit(found.front());
    return true;
}

void TPlacePicker::TellUnknownPlace(const QString& text) {
    ShowBox(window(), tr("没有找到“%1”这个地名！").arg(text), tr("地名错误"), TMsgIcon::Warning);
    // The box holding the text is where it is mended.
    (EdtPlace->text().trimmed().isEmpty() ? static_cast<QWidget*>(CboCity) : EdtPlace)->setFocus();
}

void TPlacePicker::EdtPlaceEdited(const QString& text) {
    // The best fifty: a part as short as 市 is in thousands of names.
    hits_ = FindPlaces(text);
    if (hits_.size() > 50) hits_.resize(50);
    QStringList lines;
    for (const TPlaceHit& h : hits_) lines << HitLabel(h);
    hitList_->setStringList(lines);
    if (!lines.isEmpty()) EdtPlace->completer()->complete();
}

void TPlacePicker::SelectPlaceHit(const TPlaceHit& hit) {
    if (hit.province < 0 || hit.province >= CboProv->count()) return;
    CboProv->setCurrentIndex(hit.province);
    CboProvClick();
    // The hit's index is the place in the list just read (a shipped city
    // abroad is always there); a name decides where the places file
    // changed since the search read it.
    int city = hit.city;
    if (!ShippedCity(city) && (city < 0 || city >= CboCity->count() || CityName(city) != Q(hit.place.name)))
        city = CboCity->findData(Q(hit.place.name));
    if (city >= 0) CboCity->setCurrentIndex(city);
    hits_ = {hit};
    const QString text = HitLabel(hit);
    EdtPlace->setText(text);
    EdtPlace->setCursorPosition(0);  // the province first, in the narrow box
    EdtPlace->setProperty("chosen", text);
}

const CPlaceIndex& TPlacePicker::Places() {
    // Read on first use: most casts are made without a search.
    if (!places_) places_ = std::make_unique<CPlaceIndex>(CIniFile(S(appFolder_) + kPlacesFile), &Abroad());
    return *places_;
}

void TPlacePicker::ReloadPlaces() {
    places_.reset();
    // The user's own places and zones of the province chosen may have
    // changed; the chosen city stays where it still is.
    const QString name = CityName(CboCity->currentIndex());
    if (CboProv->currentIndex() < 0) return;
    CboProvClick();
    const int city = CboCity->findData(name);
    if (city >= 0) CboCity->setCurrentIndex(city);
}

std::vector<TPlaceHit> TPlacePicker::FindPlaces(const QString& text) { return Places().Find(S(text)); }

QString TPlacePicker::CityName(int item) const {
    const QVariant name = CboCity->itemData(item);
    return name.isValid() ? name.toString() : CboCity->itemText(item);
}

const TAbroadCity* TPlacePicker::ShippedCity(int item) const {
    if (!abroad_) return nullptr;
    const TAbroadCountry* country = abroad_->Country(CboProv->currentIndex());
    if (!country || item < 0 || item >= int(country->cities.size())) return nullptr;
    return &country->cities[size_t(item)];
}

float TPlacePicker::Longitude(int city) const {
    return city >= 0 && city < int(lon_.size()) ? lon_[size_t(city)] : 120.0f;
}
float TPlacePicker::Latitude(int city) const {
    return city >= 0 && city < int(lat_.size()) ? lat_[size_t(city)] : 30.0f;
}
std::string TPlacePicker::Zone(int city) const {
    return city >= 0 && city < int(zones_.size()) ? zones_[size_t(city)] : kCalendarZone;
}
int TPlacePicker::Province() const { return CboProv->currentIndex(); }
int TPlacePicker::City() const { return CboCity->currentIndex(); }

std::string TPlacePicker::PlaceText() const {
    const int p = CboProv->currentIndex();
    if (p < 0 || p == kUnknownProvince) return kProvinces[kUnknownProvince];
    const TAbroadCountry* country = abroad_ ? abroad_->Country(p) : nullptr;
    const std::string section = country ? country->chinese : kProvinces[p];
    return section + S(CityName(CboCity->currentIndex()));
}

void TPlacePicker::SelectPlace(int province, int city) {
    EdtPlace->clear();
    CboProv->setCurrentIndex(province >= 0 && province < CboProv->count() ? province : kUnknownProvince);
    CboProvClick();
    if (CboCity->count() > 0) CboCity->setCurrentIndex(city >= 0 && city < CboCity->count() ? city : 0);
}

QString TPlacePicker::HitLabel(const TPlaceHit& hit) const {
    const TScript script = CurrentScript();
    const TAbroadCountry* country = abroad_ ? abroad_->Country(hit.province) : nullptr;
    if (!country)
        return PlaceNameText(kProvinces[hit.province]) + QStringLiteral(" · ") +
               PlaceNameText(hit.place.name);
    const QString city = hit.city >= 0 && hit.city < int(country->cities.size())
                             ? Q(country->cities[size_t(hit.city)].Label(script))
                             : Q(hit.place.name);
    return Q(country->Name(script)) + QStringLiteral(" · ") + city;
}

void TPlacePicker::RetranslateLists() {
    // Each item keeps its place, so that a change of script keeps what is chosen.
    auto set = [](QComboBox* box, int i, const QString& text) {
        if (i < box->count()) box->setItemText(i, text);
    };
    for (int i = 0; i < kUnknownProvince; ++i) set(CboProv, i, PlaceNameText(kProvinces[i]));
    set(CboProv, kUnknownProvince, CoreText(kProvinces[kUnknownProvince]));
    if (abroad_) {
        const std::vector<TAbroadCountry>& countries = abroad_->Countries();
        for (size_t i = 0; i < countries.size(); ++i)
            set(CboProv, kFirstAbroadProvince + int(i), Q(countries[i].Name(CurrentScript())));
    }
    // The places file keeps the names, which the city items hold as their data.
    for (int i = 0; i < CboCity->count(); ++i) {
        if (const TAbroadCity* x = ShippedCity(i)) {
            CboCity->setItemText(i, Q(x->Label(CurrentScript())));
            continue;
        }
        const QVariant name = CboCity->itemData(i);
        if (name.isValid()) CboCity->setItemText(i, PlaceNameText(S(name.toString())));
    }
    if (CboProv->currentIndex() == kUnknownProvince && CboCity->count() == 1)
        CboCity->setItemText(0, tr("未知地"));
    ShowPosition();
}

void TPlacePicker::Retranslate() {
    EdtPlace->setPlaceholderText(tr("查找地名"));
    EdtPlace->setToolTip(tr("输入地名的一部分或拼音首字母，如：都江、djy、温哥华、London"));
    CboCity->setToolTip(tr("选择邻近城市"));
    RetranslateLists();
    // The place search's hits name their provinces in the script too.
    if (!hits_.empty() && EdtPlace->text() == EdtPlace->property("chosen").toString()) {
        const QString text = HitLabel(hits_.front());
        EdtPlace->setText(text);
        EdtPlace->setCursorPosition(0);
        EdtPlace->setProperty("chosen", text);
    }
}

void TPlacePicker::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) Retranslate();
}

}  // namespace qd
