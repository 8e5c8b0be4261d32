/*
 * Renders one SVG file to one PNG, stopping at the first step that fails with the reason in error,
 * which a success leaves untouched.
 */
#include "tools/imagegen/svgRaster.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace imagegen {

bool renderSvgToPng(const QString& svgPath, const QString& pngPath, QString& error) {
  QSvgRenderer renderer(svgPath);
  if (!renderer.isValid()) {
    error = "cannot read the SVG drawing " + svgPath;
    return false;
  }
  const QSize size = renderer.defaultSize();
  if (size.isEmpty()) {
    error = svgPath + " gives no width and height";
    return false;
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is saved.
    QPainter painter(&image);
    renderer.render(&painter);
  }
  if (!image.save(pngPath, "PNG")) {
    error = "cannot write " + pngPath;
    return false;
  }
  return true;
}

}  // namespace imagegen
