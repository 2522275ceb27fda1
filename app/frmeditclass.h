// SPDX-License-Identifier: GPL-3.0-or-later
// The category dialogs: TFrmEditClass edits the categories of all cases,
// TFrmExportClass picks the categories an export takes.
#pragma once

#include <QDialog>
#include <QStringList>
#include <map>
#include <string>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace qd {

class TCaseStore;

// Adds, deletes, renames and reorders categories and moves all cases of one
// category into another, each through its store command (the cases and the
// list change together); closing stores the list as shown when the store's
// list lacked a category its cases name.
class TFrmEditClass : public QDialog {
    Q_OBJECT
public:
    TFrmEditClass(TCaseStore& store, QWidget* parent = nullptr);

    void BtoUpClick() { MoveLine(-1); }
    void BtoDownClick() { MoveLine(1); }
    void BtoAddClick();
    void BtoDelClick();
    void BtoRenameClick();
    void BtoMoveClick();

    bool Changed() const { return changed_; }
    // The category of a line (its text up to the first space).
    static QString LineName(const QString& line);
    // Category names in line order, and the number of cases of one category.
    QStringList Names() const;
    int Count(const QString& name) const;

    void done(int r) override;

    QListWidget* LstClass = nullptr;
    QPushButton *BtoUp = nullptr, *BtoDown = nullptr, *BtoAdd = nullptr, *BtoDel = nullptr;
    QPushButton *BtoRename = nullptr, *BtoMove = nullptr, *BtoReturn = nullptr;

private:
    // Lists the store's categories anew, the line of `select` selected;
    // false when they could not be read (the lines then stay).
    bool FillList(const std::string& select = std::string());
    void SetLine(int row, const std::string& name);
    void MoveLine(int step);
    // The selected line's name, empty when none is selected.
    std::string SelectedName() const;
    // Asks for a name and cleans it; false when cancelled.
    bool AskName(const QString& caption, const QString& prompt, std::string& name);

    TCaseStore& store_;
    std::map<std::string, int> counts_;
    bool changed_ = false;
    bool written_ = false;
};

// Shows TFrmEditClass over the store (refused while the background loading
// runs); answers its changed mark, after which the tree needs a refresh.
bool EditCategories(TCaseStore& store, bool loadingRuns, QWidget* parent);

// Ticks the categories to export; "全部 " ticks or unticks them all.
class TFrmExportClass : public QDialog {
    Q_OBJECT
public:
    TFrmExportClass(const QStringList& categories, QWidget* parent = nullptr);

    void ChkAllClick();
    void BtnOkClick();
    // The ticked names in list order (valid after OK).
    QStringList Chosen() const;
    int Count() const;

    QListWidget* LstClass = nullptr;
    QCheckBox* ChkAll = nullptr;
    QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;
};

}  // namespace qd
