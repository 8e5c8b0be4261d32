/*
 * Announces column 0 alone; whichever column is asked for, the standard delegate then decides on
 * and creates the editor.
 */
#include "app/widgets/views/ComboBoxItemDelegateSection.h"

QWidget* ComboBoxItemDelegateSection::createEditor(QWidget* parent,
                                                   const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const {
  if (index.column() == 0) announceDoubleClick(index);
  return QStyledItemDelegate::createEditor(parent, option, index);
}
