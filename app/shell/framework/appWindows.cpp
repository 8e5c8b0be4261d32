/*
 * Climbs from a widget through its parents until one has window-type flag bits set.
 */
#include "app/shell/framework/appWindows.h"

#include <QWidget>

namespace Meridel {

QWidget* nearestWindow(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if ((w->windowFlags() & 0xFF) != 0) return w;
  }
  return nullptr;
}

}  // namespace Meridel
