#pragma once

// The track table: the enable and melody columns announce a double click.

#include "app/widgets/views/ComboBoxItemDelegate.h"

class ComboBoxItemDelegateTrk : public ComboBoxItemDelegate {
  Q_OBJECT

 public:
  explicit ComboBoxItemDelegateTrk(QObject* parent = nullptr) : ComboBoxItemDelegate(parent) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
};
