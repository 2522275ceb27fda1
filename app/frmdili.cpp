// SPDX-License-Identifier: GPL-3.0-or-later
// TFrmDiLi (declared in dialogs.h): the places dialog, which edits the
// cities of dat/dili.ini, shows the shipped cities abroad and merges the
// shipped places into the user's file.

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <initializer_list>

#include "app/dialogs.h"

#include "app/appfolder.h"
#include "app/coretexts.h"
#include "app/messages.h"
#include "app/places.h"
#include "app/translations.h"
#include "base/inifile.h"
#include "calendar/places_merge.h"

namespace qd {

static QString Q(const std::string& s) { return QString::fromStdString(s); }
static std::string S(const QString& s) { return s.toStdString(); }

// ---------------------------------------------------------------- TFrmDiLi

static QLineEdit* Labelled(QWidget* owner, QFormLayout* form, const QString& label, int maxLen,
                           const QString& text) {
    auto* e = new QLineEdit(text, owner);
    e->setMaxLength(maxLen);
    form->addRow(label, e);
    return e;
}

TFrmDiLi::TFrmDiLi(const QString& appFolder, QWidget* parent, const QString& shippedPlaces)
    : QDialog(parent), shipped_(shippedPlaces) {
    if (shipped_.isEmpty()) {
        const QString shipped = ShippedFolder(QCoreApplication::applicationDirPath());
        if (!shipped.isEmpty()) shipped_ = shipped + QString::fromUtf8(kPlacesFile);
    }
    setWindowTitle(tr("经纬度设置"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CboSheng = new QComboBox(this);
    CboShi = new QComboBox(this);
    form->addRow(tr("省份"), CboSheng);
    form->addRow(tr("市县"), CboShi);
    // Four characters: a west longitude from -100 to -179 takes the sign too.
    LedtJingDu = Labelled(this, form, tr("经度"), 4, QStringLiteral("120"));
    LedtJingFen = Labelled(this, form, tr("经分"), 2, QString());
    LedtWeiDu = Labelled(this, form, tr("纬度"), 2, QString());
    LedtWeiFen = Labelled(this, form, tr("纬分"), 2, QString());
    LblPosition = new QLabel(this);
    form->addRow(QString(), LblPosition);
    LedtZone = Labelled(this, form, tr("时区"), 64, QString());
    LedtZone->setPlaceholderText(QStringLiteral("Asia/Shanghai"));
    LedtZone->setToolTip(tr("自己的地方所在的时区，例如 America/Vancouver；空着就是这个省或国家的时区"));
    LedtShiName = Labelled(this, form, tr("新市或县名"), 10, tr("市县名"));
    lay->addLayout(form);
    auto* buttons = new QHBoxLayout;
    BtoEdit = new QPushButton(tr("修改"), this);
    BtoAdd = new QPushButton(tr("增加"), this);
    BtoDel = new QPushButton(tr("删除"), this);
    for (QPushButton* b : {BtoEdit, BtoAdd, BtoDel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    BtoMerge = new QPushButton(tr("合并新地名"), this);
    BtoMerge->setAutoDefault(false);
    BtoMerge->setToolTip(tr("把软件自带而现有地名数据中没有的地名加进来，已有的地名不变"));
    lay->addWidget(BtoMerge);
    connect(BtoEdit, &QPushButton::clicked, this, &TFrmDiLi::BtoEditClick);
    connect(BtoAdd, &QPushButton::clicked, this, &TFrmDiLi::BtoAddClick);
    connect(BtoDel, &QPushButton::clicked, this, &TFrmDiLi::BtoDelClick);
    connect(BtoMerge, &QPushButton::clicked, this, &TFrmDiLi::BtoMergeClick);

    // FormCreate
    ini_ = std::make_unique<CIniFile>(S(appFolder) + "dat/dili.ini");
    // The cities abroad are shipped only: a portable copy reads them beside
    // the program.
    QString abroad = appFolder + QString::fromUtf8(kAbroadFile);
    if (!QFileInfo::exists(abroad) && !shipped_.isEmpty())
        abroad = QFileInfo(shipped_).path() + "/" + QFileInfo(QString::fromUtf8(kAbroadFile)).fileName();
    abroad_ = std::make_unique<CAbroadPlaces>(QFileInfo::exists(abroad) ? S(abroad) : std::string());
    // The provinces and places in the script; the file keeps their names,
    // which the city items hold as their data. A name typed for a new place
    // is the user's and is written as typed.
    for (int i = 0; i < kProvinceCount - 1; ++i) CboSheng->addItem(PlaceNameText(kProvinces[i]));
    for (const TAbroadCountry& c : abroad_->Countries()) CboSheng->addItem(Q(c.Name(CurrentScript())));
    CboSheng->setCurrentIndex(0);
    CboShengClick();
    connect(CboSheng, &QComboBox::activated, this, [this] { CboShengClick(); });
    connect(CboShi, &QComboBox::activated, this, [this] { CboShiClick(); });
    // A province has up to some hundred places: typing part of a name
    // offers those that hold it, as the main window's city box does.
    CboShi->setEditable(true);
    CboShi->setInsertPolicy(QComboBox::NoInsert);
    auto* finder = new QCompleter(CboShi->model(), CboShi);
    finder->setFilterMode(Qt::MatchContains);
    finder->setCompletionMode(QCompleter::PopupCompletion);
    finder->setMaxVisibleItems(16);
    CboShi->setCompleter(finder);
    connect(CboShi->lineEdit(), &QLineEdit::editingFinished, this, &TFrmDiLi::CityTyped);
    for (QLineEdit* e : {LedtJingDu, LedtJingFen, LedtWeiDu, LedtWeiFen})
        connect(e, &QLineEdit::textEdited, this, &TFrmDiLi::ShowPosition);
}

TFrmDiLi::~TFrmDiLi() = default;

// Item data of a shipped city abroad: its index in its country's list.
constexpr int kShippedCityRole = Qt::UserRole + 1;

std::string TFrmDiLi::Province() const {
    const int i = std::max(0, CboSheng->currentIndex());
    if (i < kProvinceCount - 1) return kProvinces[i];
    return abroad_->Countries()[i - (kProvinceCount - 1)].chinese;
}

const TAbroadCity* TFrmDiLi::ShippedCity() const {
    const int sheng = CboSheng->currentIndex(), i = CboShi->currentIndex();
    if (sheng < kProvinceCount - 1 || i < 0) return nullptr;
    const QVariant index = CboShi->itemData(i, kShippedCityRole);
    if (!index.isValid()) return nullptr;
    return &abroad_->Countries()[sheng - (kProvinceCount - 1)].cities[index.toInt()];
}

void TFrmDiLi::CboShengClick() {
    CboShi->clear();
    const int sheng = CboSheng->currentIndex();
    if (sheng >= kProvinceCount - 1) {
        const auto& cities = abroad_->Countries()[sheng - (kProvinceCount - 1)].cities;
        for (size_t k = 0; k < cities.size(); ++k) {
            const TAbroadCity& x = cities[k];
            CboShi->addItem(Q(x.Label(CurrentScript())), QString());
            CboShi->setItemData(CboShi->count() - 1, int(k), kShippedCityRole);
        }
    }
    for (const std::string& k : ini_->Keys(Province())) CboShi->addItem(PlaceNameText(k), Q(k));
    if (CboShi->count() > 0) {
        CboShi->setCurrentIndex(0);
        CboShiClick();
    }
}

QString TFrmDiLi::ChosenCity() const {
    const int i = CboShi->currentIndex();
    return i < 0 ? QString() : CboShi->itemData(i).toString();
}

void TFrmDiLi::SelectCity(const QString& name) {
    const int i = CboShi->findData(name);
    if (i >= 0) CboShi->setCurrentIndex(i);
    CboShiClick();
}

void TFrmDiLi::CityTyped() {
    // A typed name picks its place; other text gives way to the chosen one,
    // so the box always names the place the buttons act on.
    const QString text = CboShi->currentText().trimmed();
    const int typed = text.isEmpty() ? -1 : FindPlaceItem(*CboShi, text);
    if (typed >= 0 && typed != CboShi->currentIndex()) {
        CboShi->setCurrentIndex(typed);
        CboShiClick();
    }
    const QString shown = CboShi->currentIndex() < 0 ? QString() : CboShi->itemText(CboShi->currentIndex());
    if (CboShi->currentText() != shown) CboShi->setEditText(shown);
}

void TFrmDiLi::CboShiClick() {
    if (CboShi->currentIndex() < 0) return;
    const TAbroadCity* shipped = ShippedCity();
    // A shipped city abroad is shown in the file's form (degrees and the
    // minutes added to them, also to negative degrees) and cannot be changed.
    for (QWidget* w :
         std::initializer_list<QWidget*>{LedtJingDu, LedtJingFen, LedtWeiDu, LedtWeiFen, LedtZone})
        w->setEnabled(!shipped);
    BtoEdit->setEnabled(!shipped);
    BtoDel->setEnabled(!shipped);
    std::string v;
    if (shipped) {
        auto dm = [](float deg, int& d, int& m) {
            const long total = std::lround(double(deg) * 60);
            d = int(std::floor(total / 60.0));
            m = int(total - d * 60L);
        };
        int jd, jf, wd, wf;
        dm(shipped->longitude, jd, jf);
        dm(shipped->latitude, wd, wf);
        v = FormatCoordinate(jd, jf, wd, wf);
        LedtZone->setText(Q(shipped->zone));
    } else {
        v = ini_->ReadString(Province(), S(ChosenCity()), kDefaultCoordinate);
        LedtZone->setText(Q(ReadPlaceZone(*ini_, Province(), S(ChosenCity()))));
    }
    const TCoordinateText t = SplitCoordinate(v);
    LedtJingDu->setText(Q(t.lonDeg));
    LedtJingFen->setText(Q(t.lonMin));
    LedtWeiDu->setText(Q(t.latDeg));
    LedtWeiFen->setText(Q(t.latMin));
    ShowPosition();
}

void TFrmDiLi::ShowPosition() {
    float lon = 0, lat = 0;
    const std::string v =
        FormatCoordinate(IntOrDefault(S(LedtJingDu->text()), 0), IntOrDefault(S(LedtJingFen->text()), 0),
                         IntOrDefault(S(LedtWeiDu->text()), 0), IntOrDefault(S(LedtWeiFen->text()), 0));
    LblPosition->setText(ParseCoordinate(v, &lon, &lat) ? Q(CoordinateLabel(lon, lat, CurrentScript()))
                                                        : QString());
}

bool TFrmDiLi::WriteCity(const std::string& city) {
    const int jd = IntOrDefault(S(LedtJingDu->text()), -300);
    const int jf = IntOrDefault(S(LedtJingFen->text()), -1);
    if (jd < -179 || jd > 179 || jf < 0 || jf > 59) {
        ShowBox(this, tr("经度在-180到180之间，分数在0-60之间"), tr("输入错误"), TMsgIcon::Error);
        return false;
    }
    const int wd = IntOrDefault(S(LedtWeiDu->text()), -300);
    const int wf = IntOrDefault(S(LedtWeiFen->text()), -1);
    if (wd < -89 || wd > 89 || wf < 0 || wf > 59) {
        ShowBox(this, tr("纬度在-90到90之间，分数在0-60之间"), tr("输入错误"), TMsgIcon::Error);
        return false;
    }
    const std::string zone = S(LedtZone->text().trimmed());
    if (!zone.empty() && !IsZoneName(zone)) {
        ShowBox(this, tr("时区的名字如 Asia/Shanghai、America/Vancouver"), tr("输入错误"), TMsgIcon::Error);
        return false;
    }
    ini_->WriteString(Province(), city, FormatCoordinate(jd, jf, wd, wf));
    WritePlaceZone(*ini_, Province(), city, zone);
    ShowPosition();
    return true;
}

void TFrmDiLi::BtoEditClick() {
    if (CboShi->currentIndex() < 0 || ShippedCity()) return;
    if (WriteCity(S(ChosenCity()))) Notice(this, tr("完成"));
}

void TFrmDiLi::BtoAddClick() {
    const QString name = LedtShiName->text();
    if (name.isEmpty()) return;
    const bool exists = ini_->KeyExists(Province(), S(name));
    if (exists && !AskYes(this, tr("已有这个地方的地理数据，要覆盖吗？"), tr("注意"), TMsgIcon::Warning))
        return;
    if (!WriteCity(S(name))) return;
    if (!exists) CboShi->addItem(PlaceNameText(S(name)), name);
    // The place just written becomes the chosen one: "修改" then changes
    // it, not the place the box showed before.
    SelectCity(name);
    Notice(this, tr("完成"));
}

void TFrmDiLi::BtoDelClick() {
    const int i = CboShi->currentIndex();
    if (i < 0 || ShippedCity()) return;
    const QString city = ChosenCity();
    const QString q = tr("确定要删除\"%1\"吗？").arg(CboSheng->currentText() + CboShi->itemText(i));
    if (!AskYes(this, q, tr("注意"), TMsgIcon::Warning)) return;
    ini_->DeleteKey(Province(), S(city));
    WritePlaceZone(*ini_, Province(), S(city), "");
    CboShi->removeItem(i);
    CboShiClick();
    Notice(this, tr("完成"));
}

void TFrmDiLi::BtoMergeClick() {
    // A portable copy reads the shipped file itself.
    if (shipped_.isEmpty() || QFileInfo(shipped_) == QFileInfo(QString::fromStdString(ini_->Path()))) {
        Notice(this, tr("没有新的地名可以合并。"));
        return;
    }
    if (!AskYes(this, tr("要把软件自带的新地名合并到现有的地名数据中吗？已有的地名和经纬度不会改变。"),
                tr("合并新地名"), TMsgIcon::Information))
        return;
    const TPlacesMerge merged = MergeShippedPlaces(ini_->Path(), S(shipped_));
    // The file was written beside the copy this dialog holds open.
    ini_->Reload();
    if (!merged.ok) {
        ShowBox(this, CoreMessage(merged.error), tr("错误"), TMsgIcon::Error);
        return;
    }
    const int added = merged.added;
    Notice(this, added == 0 ? tr("没有新的地名可以合并。") : tr("已合并%1个新地名。").arg(added));
    const QString city = ChosenCity();
    CboShengClick();
    SelectCity(city);
}

}  // namespace qd
