/*
 * Builds label fonts from a family name that is looked up on the first call, which must come after
 * the application object exists.
 */
#include "app/qml/LabelFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString labelFamily() {
  // A failed load is cached as well: its id has no families, so the empty name stays for the whole
  // run.
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(SF_LABEL_FONT_RESOURCE));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
  }();
  return family;
}

}  // namespace

QFont labelFont(int pixelSize) {
  QFont font(labelFamily());
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Bold);
  return font;
}
