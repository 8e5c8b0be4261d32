#pragma once

// The song mixer's part table: every column of a section announces a double click on a part.

#include "app/widgets/views/ComboBoxItemDelegate.h"

class ComboBoxItemDelegateMixerInfo : public ComboBoxItemDelegate {
  Q_OBJECT

 public:
  explicit ComboBoxItemDelegateMixerInfo(QObject* parent = nullptr)
      : ComboBoxItemDelegate(parent) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
};
