/*
 * Announces a request in columns 0 to 17, then leaves the editor itself to the standard delegate;
 * later columns get an editor without the signal.
 */
#include "app/widgets/views/ComboBoxItemDelegateMixerInfo.h"

namespace {
constexpr int kLastAnnouncedColumn = 17;
}  // namespace

QWidget* ComboBoxItemDelegateMixerInfo::createEditor(QWidget* parent,
                                                     const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const {
  if (index.column() <= kLastAnnouncedColumn) announceDoubleClick(index);
  return QStyledItemDelegate::createEditor(parent, option, index);
}
