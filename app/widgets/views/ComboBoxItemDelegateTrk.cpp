/*
 * Announces columns 0 and 1 and passes every request on to the standard delegate for the editor.
 */
#include "app/widgets/views/ComboBoxItemDelegateTrk.h"

QWidget* ComboBoxItemDelegateTrk::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
  if (index.column() <= 1) announceDoubleClick(index);
  return QStyledItemDelegate::createEditor(parent, option, index);
}
