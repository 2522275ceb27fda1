// SPDX-License-Identifier: GPL-3.0-or-later
// TPlacePicker: the place of a cast in the input panel. One search box over
// every place of China and the cities abroad, the province box (China's
// provinces, 未知地, then the countries abroad) and the city box of the
// province chosen, with the chosen place's position (东经/西经, 北纬/南纬)
// below. It keeps each listed city's coordinates and time zone, and gives
// the place as a request stores it.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "calendar/places_search.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStringListModel;

namespace qd {

class CAbroadPlaces;
struct TAbroadCity;

// The table of the cities abroad a program with the application folder
// `appFolder` (ending with '/') reads: the folder's own, else the one
// shipped beside the program (a portable copy or a build); empty for none.
QString AbroadPlacesFile(const QString& appFolder);

class TPlacePicker : public QWidget {
    Q_OBJECT
public:
    // `appFolder` ends with '/' (the places file is dat/dili.ini in it).
    explicit TPlacePicker(const QString& appFolder, QWidget* parent = nullptr);
    ~TPlacePicker() override;

    // The province list, filled at the show step.
    void FillProvinces();
    // Loads the chosen province's (or country's) cities, their coordinates
    // and zones.
    void CboProvClick();
    // Settles the city box's typed text: a city's name, or part of one,
    // selects it; a place of another province selects that province and
    // place. Text that names no place stays, and the cast refuses it.
    void CityTyped();
    // The search box over every place: the hits for its text, listed as
    // "省 · 市"; choosing one selects its province and place.
    void EdtPlaceEdited(const QString& text);
    void SelectPlaceHit(const TPlaceHit& hit);
    // The places file changed (the places dialog): the search reads it
    // again, the city list too.
    void ReloadPlaces();
    // The place typed in the search box or the city box, settled before a
    // cast; false, after telling the user when `tell`, when it names none
    // (the box holding the text then has the focus).
    bool SettlePlace(bool tell);

    int Province() const;
    int City() const;
    // A province, its cities, then a city; one out of range selects the
    // first, a province beyond the list (a country of a table no longer
    // there) 未知地.
    void SelectPlace(int province, int city);
    // Coordinates of a city of the chosen province; 120° east, 30° north
    // for a city that has none.
    float Longitude(int city) const;
    float Latitude(int city) const;
    // The IANA zone of a city of the chosen province: a shipped city
    // abroad its own, a user's own place the zone it names, else its
    // province's (or, abroad, that of the country's nearest shipped city).
    std::string Zone(int city) const;
    // The chosen place as the request stores it: province (or country) and
    // place run together, as the places file names them, or 未知地.
    std::string PlaceText() const;
    // The table of cities abroad the lists show, read once; it lives as
    // long as the picker.
    const CAbroadPlaces& Abroad();
    // Before any choice: the single place 未知地's coordinates.
    void ResetCoordinates();

    QLineEdit* SearchBox() const { return EdtPlace; }
    QComboBox* ProvinceBox() const { return CboProv; }
    QComboBox* CityBox() const { return CboCity; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void Retranslate();
    void RetranslateLists();
    void ShowPosition();
    // A hit of the place search as listed: "省 · 市", in the script.
    QString HitLabel(const TPlaceHit& hit) const;
    // The places whose names hold `text`, typed in either script.
    std::vector<TPlaceHit> FindPlaces(const QString& text);
    // A city item's name as the places file (or the table abroad) writes
    // it; the item shows it in the script.
    QString CityName(int item) const;
    // The shipped city abroad of a city item of the chosen country, nullptr
    // for any other.
    const TAbroadCity* ShippedCity(int item) const;
    bool SettleCity(bool tell);
    void TellUnknownPlace(const QString& text);
    // Every place of the places file and abroad, read at the first search.
    const CPlaceIndex& Places();

    QString appFolder_;
    std::vector<float> lon_{120.0f}, lat_{30.0f};
    std::vector<std::string> zones_;
    std::unique_ptr<CAbroadPlaces> abroad_;
    std::unique_ptr<CPlaceIndex> places_;
    std::vector<TPlaceHit> hits_;  // what the search box lists
    QStringListModel* hitList_ = nullptr;

    QLineEdit* EdtPlace = nullptr;
    QComboBox *CboProv = nullptr, *CboCity = nullptr;
    QLabel* LblPosition = nullptr;
};

}  // namespace qd
