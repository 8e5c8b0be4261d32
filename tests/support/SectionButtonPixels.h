#pragma once

// Reads the Easy style-play page's section buttons off a grab of the scene: whether the middle
// of each button shows its family's colour, next to whether the style has that section.

#include <QImage>
#include <QList>
#include <QQuickWidget>

namespace testsupport {

struct SectionButtonPixels {
  int shown = 0;          // buttons on the page
  int valid = 0;          // of those, sections the style has
  int validColoured = 0;  // valid buttons whose middle pixel is their family colour
  int otherColoured = 0;  // buttons of missing sections that show it all the same
};

// validity: the section view model's, one flag per section number.
SectionButtonPixels readSectionButtonPixels(QQuickWidget& widget, const QImage& grab,
                                            const QList<bool>& validity);

}  // namespace testsupport
