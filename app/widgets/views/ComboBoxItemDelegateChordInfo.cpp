/*
 * Announces columns 0 to 4 before the standard delegate builds its editor, so listeners run first
 * and editing still goes ahead.
 */
#include "app/widgets/views/ComboBoxItemDelegateChordInfo.h"

QWidget* ComboBoxItemDelegateChordInfo::createEditor(QWidget* parent,
                                                     const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const {
  if (index.column() <= 4) announceDoubleClick(index);
  return QStyledItemDelegate::createEditor(parent, option, index);
}
