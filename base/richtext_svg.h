// SPDX-License-Identifier: GPL-3.0-or-later
// A rich-text sink whose result is an SVG picture of the text (UTF-8), for
// `qdl cast --format svg`: the chart with its colours and weights on a white
// ground, for scripts and web pages. It keeps the text exactly as
// CPlainTextSink does and renders it on request.
#pragma once

#include <string>
#include <string_view>

#include "base/richtext_plain.h"

namespace qd {

struct TSvgOptions {
    // CSS font-family list; the chart wants a face whose blank is half as
    // wide as a Chinese character.
    std::string fontFamily = "'Noto Sans Mono CJK SC', 'Noto Sans CJK SC', monospace";
    int fontSize = 16;    // px
    int lineHeight = 24;  // px from one baseline to the next
    int margin = 16;      // px of white around the text
    std::string title;    // the picture's <title>; none when empty
};

// The text of a sink as a standalone SVG document. Every line of the text is
// one <text> element (an empty line too), whose character data is the line
// exactly; a run that is not plain black is a <tspan> with its fill and
// weight. The columns follow the chart's own measure, a blank or other ASCII
// character one column and any other character two (as GBK counts bytes):
// each stretch of blanks and each stretch of other characters starts at the
// x of its column, so the padded columns line up whatever the font's
// widths. A centred or right-aligned paragraph format moves every line
// within the widest; a first-line indent moves every line right by that
// many pixels (every line of the chart is a paragraph of its own).
// Characters XML cannot carry (control characters) become U+FFFD.
std::string RenderSvg(const CPlainTextSink& text, const TSvgOptions& options = {});

class CSvgTextSink : public CPlainTextSink {
public:
    std::string Svg(const TSvgOptions& options = {}) const { return RenderSvg(*this, options); }
};

}  // namespace qd
