// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialogs of the main window: cast settings (TFrmSet), place
// coordinates (TFrmDiLi), direct cast by day and hour (TFrmOtherQi), help.
#pragma once

#include <QDialog>
#include <memory>

#include "base/inifile.h"
#include "base/script.h"
#include "calendar/places_abroad.h"
#include "engine/request.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace qd {

// A script as the setting "文字" lists it: each in its own characters.
QString ScriptTitle(TScript script);

// Edits section [set] of dat/set.ini, the number of automatic backups kept
// ([backup] keep of dat/qdlinit.ini, the program's own configuration:
// set.ini holds only what a cast reads, and qdl reads it too) and the
// script of the window's texts; writes only when confirmed with valid input.
class TFrmSet : public QDialog {
    Q_OBJECT
public:
    TFrmSet(const QString& appFolder, QWidget* parent = nullptr);
    ~TFrmSet() override;
    void BtnSetClick();
    // "文字": the script chosen for the window's texts ([view] script of
    // dat/qdlinit.ini, written when it differs from the one in use).
    TScript Script() const;

    QComboBox* CboSelDate = nullptr;
    QComboBox* CboScript = nullptr;
    QLineEdit* LedtLeftPos = nullptr;
    QButtonGroup *RdoYueJiang = nullptr, *RGrpGui = nullptr, *RGrpWang = nullptr;
    QLineEdit* LedtAutoBackup = nullptr;
    QPushButton *BtnSet = nullptr, *BtnCancel = nullptr;

private:
    void BuildAutoBackupRow(QLayout* into, const QString& appFolder);
    std::unique_ptr<CIniFile> ini_;
    std::unique_ptr<CIniFile> winIni_;  // dat/qdlinit.ini
};

// Adds, changes and deletes the cities of dat/dili.ini; every change is
// written at once. After China's 34 provinces it offers the countries of
// the shipped cities abroad (dat/abroad.txt): their cities are shown with
// their coordinates and zone and cannot be changed; places of the user's
// own are added under a country as under a province. A place of the user's
// own may name its time zone.
class TFrmDiLi : public QDialog {
    Q_OBJECT
public:
    // `shippedPlaces` is the places file shipped with the program, which
    // "合并新地名" takes new places from (empty: the one ShippedFolder finds).
    TFrmDiLi(const QString& appFolder, QWidget* parent = nullptr, const QString& shippedPlaces = QString());
    ~TFrmDiLi() override;
    void CboShengClick();
    void CboShiClick();
    void BtoEditClick();
    void BtoAddClick();
    void BtoDelClick();
    // "合并新地名": adds the shipped places the user's file lacks, leaving
    // every place of the user's own as it is.
    void BtoMergeClick();

    QComboBox *CboSheng = nullptr, *CboShi = nullptr;
    QLineEdit *LedtJingDu = nullptr, *LedtJingFen = nullptr, *LedtWeiDu = nullptr, *LedtWeiFen = nullptr;
    QLineEdit* LedtShiName = nullptr;
    QLineEdit* LedtZone = nullptr;  // IANA zone of the user's place, empty for none
    QLabel* LblPosition = nullptr;  // 东经/西经, 北纬/南纬 of the edits
    QPushButton *BtoEdit = nullptr, *BtoAdd = nullptr, *BtoDel = nullptr, *BtoMerge = nullptr;

private:
    // The chosen province's section of the file (for a country, its Chinese
    // name).
    std::string Province() const;
    // The shipped city abroad chosen, nullptr for a place of the file.
    const TAbroadCity* ShippedCity() const;
    void ShowPosition();
    // The city the buttons act on: the chosen item, whatever is typed, by
    // its name in the file (the list shows it in the script).
    QString ChosenCity() const;
    // Chooses the city of that name in the file and shows its coordinates.
    void SelectCity(const QString& name);
    void CityTyped();
    // Validates the four edits and writes them under `city`; false when refused.
    bool WriteCity(const std::string& city);
    std::unique_ptr<CIniFile> ini_;
    std::unique_ptr<CAbroadPlaces> abroad_;
    QString shipped_;
};

// Collects a day, hour, month general and earth into the request's direct
// fields.
class TFrmOtherQi : public QDialog {
    Q_OBJECT
public:
    TFrmOtherQi(TCastRequest& request, QWidget* parent = nullptr);
    void BtnOkClick();

    QComboBox *CboYueJiang = nullptr, *CboRi = nullptr, *CboShi = nullptr, *CboDiFen = nullptr;
    QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;

private:
    TCastRequest& request_;
};

// Fixed pages of help text.
class TFrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TFrmHelp(QWidget* parent = nullptr);
};

}  // namespace qd
