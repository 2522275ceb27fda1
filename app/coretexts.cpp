// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/coretexts.h"

#include "app/translations.h"
#include "base/localize.h"

namespace qd {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

QString CoreText(std::string_view text) { return Q(Localized(text, CurrentScript())); }

QString CoreMessage(const std::string& text) {
    const TScript script = CurrentScript();
    const std::string_view whole = Localized(text, script);
    if (script == TScript::Simplified || whole.data() != text.data()) return Q(whole);
    // The store assembles its texts from literals and numbers: the pieces
    // between the numbers are the literals as the table holds them.
    QString out;
    size_t from = 0;
    while (from < text.size()) {
        const bool digits = IsDigit(text[from]);
        size_t to = from;
        while (to < text.size() && IsDigit(text[to]) == digits) ++to;
        const std::string_view piece(text.data() + from, to - from);
        out += digits ? Q(piece) : Q(Localized(piece, script));
        from = to;
    }
    return out;
}

QString CaseLineText(const QString& line) {
    if (CurrentScript() == TScript::Simplified) return line;
    // The mark follows the name and its padding: a blank, 农 or 公, perhaps
    // 闰, then the year. A name holds no blank (the panel cleans it), so the
    // first such place is the mark, whatever the question holds.
    for (qsizetype i = line.indexOf(QLatin1Char(' ')); i >= 0 && i + 2 < line.size();
         i = line.indexOf(QLatin1Char(' '), i + 1)) {
        const QChar kind = line[i + 1];
        if (kind != QChar(0x519C) && kind != QChar(0x516C)) continue;  // 农, 公
        const bool leap = line[i + 2] == QChar(0x95F0);                // 闰
        const qsizetype year = i + (leap ? 3 : 2);
        if (year >= line.size() || !(line[year].isDigit() || line[year] == QLatin1Char('-'))) continue;
        return line.left(i) + CoreText(kind == QChar(0x519C) ? " 农" : " 公") +
               (leap ? CoreText("闰") : QString()) + line.mid(year);
    }
    return line;
}

}  // namespace qd
