/*
 * Reduces a model index to the row and column that signalDoubleClicked carries.
 */
#include "app/widgets/views/ComboBoxItemDelegate.h"

void ComboBoxItemDelegate::announceDoubleClick(const QModelIndex& index) const {
  emit const_cast<ComboBoxItemDelegate*>(this)->signalDoubleClicked(index.row(), index.column());
}
