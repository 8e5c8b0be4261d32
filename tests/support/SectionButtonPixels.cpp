/*
 * For each section number, finds the button by object name in the live scene and compares the
 * grab's pixel at its centre with the button's own familyColour. The grab must match the scene's
 * current layout, since positions come from the items.
 */
#include "tests/support/SectionButtonPixels.h"

#include <QColor>
#include <QPointF>
#include <QQuickItem>

#include "app/shell/MainWindow.h"

namespace testsupport {

SectionButtonPixels readSectionButtonPixels(QQuickWidget& widget, const QImage& grab,
                                            const QList<bool>& validity) {
  SectionButtonPixels pixels;
  for (int section = 0; section < validity.size(); ++section) {
    auto* button = qobject_cast<QQuickItem*>(findQuickItemByObjectName(
        widget.rootObject(), QStringLiteral("sectionButton%1").arg(section)));
    // A missing or hidden button enters no count, so shown can be lower than the length of
    // validity.
    if (button == nullptr || !button->isVisible()) continue;
    ++pixels.shown;
    // Grabs are in device pixels; the scene maps into logical ones.
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)) *
                           grab.devicePixelRatio();
    // At a ratio of 2, an unscaled 40 x 20 button at scene position (100, 50) is read at pixel
    // (240, 120).
    const QRgb pixel = grab.pixel(centre.toPoint());
    const QRgb family = button->property("familyColour").value<QColor>().rgb();
    // Alpha is left out of the comparison; the three colour channels must match exactly.
    const bool coloured = qRed(pixel) == qRed(family) && qGreen(pixel) == qGreen(family) &&
                          qBlue(pixel) == qBlue(family);
    if (validity[section]) {
      ++pixels.valid;
      pixels.validColoured += coloured;
    } else {
      pixels.otherColoured += coloured;
    }
  }
  return pixels;
}

}  // namespace testsupport
