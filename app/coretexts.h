// SPDX-License-Identifier: GPL-3.0-or-later
// The core's fixed texts as the window shows them: in the script of the
// window's texts (CurrentScript, app/translations.h), through the core's
// generated table (base/localize.h). What the user typed passes unchanged.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace qd {

// A fixed text of the engine, the calendar or the store (a term's name, a
// province, a topic title, a message constant).
QString CoreText(std::string_view text);
// A message the core gives back (the store's LastError or progress text,
// an error of the places file): one of its fixed texts, or one assembled
// from fixed pieces and numbers ("有 3 个评语文件无法复制……"), whose
// pieces are shown in the script one by one; what no piece names (a path,
// SQLite's English) stays as it is.
QString CoreMessage(const std::string& text);
// A case line of the tree or the hit list (store/case_text.h) with its
// calendar mark (" 农", " 公", "闰") in the script; the name and the question
// stay as typed.
QString CaseLineText(const QString& line);

}  // namespace qd
