#pragma once

// Renders an SVG drawing into a PNG file. The interface images are kept as SVG in the
// repository and rendered while the application builds, so no binary image is committed.

#include <QString>

namespace imagegen {

// Renders at the drawing's own size. False with a reason when the SVG is unreadable, has
// no size or the PNG cannot be written.
bool renderSvgToPng(const QString& svgPath, const QString& pngPath, QString& error);

}  // namespace imagegen
