// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/coretexts.h"

#include <QComboBox>
#include <vector>

#include "app/translations.h"
#include "base/fold.h"
#include "base/localize.h"
#include "base/place_names.h"
#include "store/case_text.h"
#include "store/store_texts.h"

namespace qd {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "%1" … "%9" at `at`.
bool IsMark(std::string_view t, size_t at) {
    return t[at] == '%' && at + 1 < t.size() && t[at + 1] >= '1' && t[at + 1] <= '9';
}

// Whether `line` is the store text `pattern` filled by FillText; `args`
// then holds the arguments in the order of their marks. The pieces between
// the marks are matched leftmost, the last one at the end of the line.
bool Matches(std::string_view pattern, std::string_view line, std::vector<std::string_view>& args) {
    args.clear();
    size_t p = 0, l = 0;
    // The literal up to the first mark begins the line.
    size_t mark = pattern.find('%');
    while (mark != std::string_view::npos && !IsMark(pattern, mark)) mark = pattern.find('%', mark + 1);
    if (mark == std::string_view::npos) return false;
    if (line.substr(0, mark) != pattern.substr(0, mark)) return false;
    p = mark;
    l = mark;
    while (p < pattern.size()) {
        // At a mark: the literal after it, up to the next mark or the end.
        p += 2;
        size_t next = pattern.find('%', p);
        while (next != std::string_view::npos && !IsMark(pattern, next)) next = pattern.find('%', next + 1);
        const std::string_view literal = pattern.substr(p, next == std::string_view::npos ? next : next - p);
        size_t found;
        if (next == std::string_view::npos) {
            if (line.size() < l + literal.size() || line.substr(line.size() - literal.size()) != literal)
                return false;
            found = line.size() - literal.size();
        } else {
            found = line.find(literal, l);
            if (found == std::string_view::npos || literal.empty()) return false;
        }
        if (found == l) return false;  // no argument is empty
        args.push_back(line.substr(l, found - l));
        l = found + literal.size();
        p = next == std::string_view::npos ? pattern.size() : next;
    }
    return true;
}

bool FilledStoreText(std::string_view line, TScript script, QString& out);

// An argument of a filled store text: another message in the script, and
// anything else (a number, a path, a computer's name, SQLite's English)
// as given. A path is never converted: the folder on disk keeps its name.
QString Argument(std::string_view arg, TScript script) {
    const std::string_view whole = Localized(arg, script);
    if (whole.data() != arg.data()) return Q(whole);
    QString out;
    return FilledStoreText(arg, script, out) ? out : Q(arg);
}

// A line the store filled in from one of its texts: the text in the script
// around its arguments.
bool FilledStoreText(std::string_view line, TScript script, QString& out) {
    std::vector<std::string_view> args;
    for (size_t k = 0; k < size_t(TStoreText::kCount); ++k) {
        const std::string_view pattern = StoreText(TStoreText(k));
        if (!Matches(pattern, line, args)) continue;
        const std::string_view shown = Localized(pattern, script);
        out.clear();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (IsMark(shown, i)) {
                const size_t n = size_t(shown[i + 1] - '1');
                if (n < args.size()) out += Argument(args[n], script);
                ++i;
                continue;
            }
            size_t to = i;
            while (to < shown.size() && !IsMark(shown, to)) ++to;
            out += Q(shown.substr(i, to - i));
            i = to - 1;
        }
        return true;
    }
    return false;
}

QString Line(std::string_view line, TScript script) {
    const std::string_view whole = Localized(line, script);
    if (whole.data() != line.data()) return Q(whole);
    QString out;
    if (FilledStoreText(line, script, out)) return out;
    // Other texts are assembled from literals and numbers: the pieces
    // between the numbers are the literals as the table holds them.
    size_t from = 0;
    while (from < line.size()) {
        const bool digits = IsDigit(line[from]);
        size_t to = from;
        while (to < line.size() && IsDigit(line[to]) == digits) ++to;
        const std::string_view piece = line.substr(from, to - from);
        out += digits ? Q(piece) : Q(Localized(piece, script));
        from = to;
    }
    return out;
}

}  // namespace

QString CoreText(std::string_view text) { return Q(Localized(text, CurrentScript())); }

QString PlaceNameText(std::string_view name) { return Q(PlaceName(name, CurrentScript())); }

int FindPlaceItem(const QComboBox& box, const QString& text) {
    const auto folded = [](const QString& t) { return Q(FoldToSimplified(t.toStdString())); };
    const QString typed = folded(text);
    int part = -1;
    for (int i = 0; i < box.count(); ++i) {
        const QVariant data = box.itemData(i);
        const QString name = folded(data.isValid() ? data.toString() : box.itemText(i));
        if (name.compare(typed, Qt::CaseInsensitive) == 0) return i;
        if (part < 0 && !typed.isEmpty() && name.contains(typed, Qt::CaseInsensitive)) part = i;
    }
    return part;
}

QString CoreMessage(const std::string& text) {
    const TScript script = CurrentScript();
    if (script == TScript::Simplified) return Q(text);
    const std::string_view whole = Localized(text, script);
    if (whole.data() != text.data()) return Q(whole);
    // A result's text may hold notes on lines of their own.
    QString out;
    size_t from = 0;
    for (;;) {
        const size_t end = text.find('\n', from);
        out += Line(std::string_view(text).substr(from, end == std::string::npos ? end : end - from), script);
        if (end == std::string::npos) break;
        out += QLatin1Char('\n');
        from = end + 1;
    }
    return out;
}

QString CaseLineText(const QString& line) {
    if (CurrentScript() == TScript::Simplified) return line;
    return QString::fromStdString(CaseLineInScript(line.toStdString(), CurrentScript()));
}

}  // namespace qd
