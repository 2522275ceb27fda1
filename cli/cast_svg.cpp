// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/cast_svg.h"

#include "base/richtext_svg.h"
#include "cli/command.h"

namespace qd::cli {

std::string CastSvg(const CPlainTextSink& view) {
    TSvgOptions o;
    // The regional glyph forms of the Noto CJK faces, where the viewer has
    // them; any monospace face keeps the columns.
    switch (OutputScript()) {
        case TScript::Simplified:
            o.fontFamily = "'Noto Sans Mono CJK SC', 'Noto Sans CJK SC', monospace";
            break;
        case TScript::Taiwan: o.fontFamily = "'Noto Sans Mono CJK TC', 'Noto Sans CJK TC', monospace"; break;
        case TScript::HongKong:
            o.fontFamily = "'Noto Sans Mono CJK HK', 'Noto Sans CJK HK', monospace";
            break;
    }
    o.title = Fixed("澜川霁岚术");
    return RenderSvg(view, o);
}

}  // namespace qd::cli
