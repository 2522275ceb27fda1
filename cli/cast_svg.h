// SPDX-License-Identifier: GPL-3.0-or-later
// qdl cast --format svg: the result view as an SVG picture.
#pragma once

#include <string>

#include "base/richtext_plain.h"

namespace qd::cli {

// The view's text with its colours as an SVG document, its fonts chosen for
// the run's script (OutputScript()).
std::string CastSvg(const CPlainTextSink& view);

}  // namespace qd::cli
