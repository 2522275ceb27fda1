// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/richtext_svg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/encoding.h"
#include "base/richtext_html.h"

namespace qd {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct TCell {
    char32_t c;
    TCharFormat format;
};

// Columns a character takes: one for ASCII, two for the rest (GBK bytes).
int Columns(char32_t c) { return c < 0x80 ? 1 : 2; }

// XML 1.0 carries tab and everything from U+0020 except U+FFFE and U+FFFF.
char32_t XmlSafe(char32_t c) {
    if ((c < 0x20 && c != '\t') || c == 0xFFFE || c == 0xFFFF) return kReplacement;
    return c;
}

void AppendEscaped(std::string& out, char32_t c) {
    switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: AppendUtf8(out, uint32_t(c));
    }
}

std::vector<std::vector<TCell>> Lines(const CPlainTextSink& text) {
    std::vector<std::vector<TCell>> lines(1);
    const std::string all = text.Text();
    size_t i = 0;
    int pos = 0;
    while (i < all.size()) {
        const char32_t c = char32_t(NextCodePoint(all, i));
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back({XmlSafe(c), text.FormatAt(pos)});
        ++pos;
    }
    return lines;
}

// A coordinate in pixels: whole, or with one decimal.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

int LineColumns(const std::vector<TCell>& line) {
    int n = 0;
    for (const TCell& cell : line) n += Columns(cell.c);
    return n;
}

}  // namespace

std::string RenderSvg(const CPlainTextSink& text, const TSvgOptions& o) {
    const std::vector<std::vector<TCell>> lines = Lines(text);
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, LineColumns(line));
    // Half the font size is one column: a Chinese character is square.
    const double column = o.fontSize / 2.0;
    const int indent = std::max(0, text.FirstLineIndent());
    const int width = 2 * o.margin + indent + int(widest * column + 0.5);
    const int height = 2 * o.margin + int(lines.size()) * o.lineHeight;

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
           std::to_string(height) + "\" font-family=\"" + HtmlEscape(o.fontFamily) + "\" font-size=\"" +
           std::to_string(o.fontSize) + "\" xml:space=\"preserve\" style=\"white-space:pre\">\n";
    if (!o.title.empty()) out += "<title>" + HtmlEscape(o.title) + "</title>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

    for (size_t n = 0; n < lines.size(); ++n) {
        const std::vector<TCell>& line = lines[n];
        double left = o.margin + indent;
        if (text.Alignment() == TAlign::Center) left += (widest - LineColumns(line)) * column / 2;
        if (text.Alignment() == TAlign::Right) left += (widest - LineColumns(line)) * column;
        const int baseline = o.margin + int(n) * o.lineHeight + (o.lineHeight + o.fontSize) / 2 - 2;
        out += "<text x=\"" + Number(left) + "\" y=\"" + std::to_string(baseline) + "\">";
        int col = 0;
        size_t i = 0;
        while (i < line.size()) {
            // One stretch: the same attributes, all blanks or no blank.
            const TCharFormat f = line[i].format;
            const bool blank = line[i].c == ' ';
            size_t j = i;
            std::string body;
            int cols = 0;
            while (j < line.size() && line[j].format == f && (line[j].c == ' ') == blank) {
                AppendEscaped(body, line[j].c);
                cols += Columns(line[j].c);
                ++j;
            }
            out += "<tspan x=\"" + Number(left + col * column) + "\"";
            if (f.color != kBlack) out += " fill=\"" + HtmlColor(f.color) + "\"";
            if (f.bold) out += " font-weight=\"bold\"";
            out += ">" + body + "</tspan>";
            col += cols;
            i = j;
        }
        out += "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace qd
