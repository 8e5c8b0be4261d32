/*
 * Hit-tests mouse releases against a fixed zone in the cell and signals the cell's row and column
 * on a hit.
 */
#include "app/widgets/views/ComboBoxItemDelegateSecCandi.h"

#include <QMouseEvent>

namespace {
constexpr int kZoneHalfWidth = 15;
constexpr int kZoneHeight = 20;
}  // namespace

bool ComboBoxItemDelegateSecCandi::editorEvent(QEvent* event, QAbstractItemModel* /*model*/,
                                               const QStyleOptionViewItem& option,
                                               const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonRelease) return true;
  const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
  const QRect& cell = option.rect;
  // For a cell with left 100, width 80 and top 40 the centre is 140, so x 126 to 154 and y 41 to
  // 59 hit.
  const int centre = cell.left() + cell.width() / 2;
  // Open bounds on every side: the zone's edges themselves are outside.
  if (centre - kZoneHalfWidth < at.x() && at.x() < centre + kZoneHalfWidth && cell.top() < at.y() &&
      at.y() < cell.top() + kZoneHeight) {
    emit signalsButtonClicked(index.row(), index.column());
  }
  return true;
}
