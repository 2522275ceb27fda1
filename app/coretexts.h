// SPDX-License-Identifier: GPL-3.0-or-later
// The core's fixed texts as the window shows them: in the script of the
// window's texts (CurrentScript, app/translations.h), through the core's
// generated table (base/localize.h). What the user typed passes unchanged.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QComboBox;

namespace qd {

// A fixed text of the engine, the calendar or the store (a term's name, a
// province, a topic title, a message constant).
QString CoreText(std::string_view text);
// A message the core gives back (a store command's result or progress
// text, an error of the places file), line by line: one of its fixed
// texts; a store text filled in with arguments ("成功备份，已保存到%1目录下"
// with a folder), shown in the script around the arguments as given; or
// one assembled from fixed pieces and numbers, whose pieces are shown in
// the script one by one. What no text names (a path, SQLite's English)
// stays as it is.
QString CoreMessage(const std::string& text);
// A province or place name of the places file as the lists show it: a
// shipped one in the script (base/place_names.h), a user's own as it is.
QString PlaceNameText(std::string_view name);
// The item of a list of places that a typed name or part of one picks,
// typed in either script (names compare folded to Simplified, Latin
// letters without case): a whole name first, else the first holding it;
// -1 for none. An item's data is its name in the file, its text the name
// shown; an item without data is matched by its text.
int FindPlaceItem(const QComboBox& box, const QString& text);
// A case line of the tree or the hit list (store/case_text.h) with its
// calendar mark (" 农", " 公", "闰") in the script; the name and the question
// stay as typed.
QString CaseLineText(const QString& line);

}  // namespace qd
