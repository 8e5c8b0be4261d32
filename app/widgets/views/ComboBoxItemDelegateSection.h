#pragma once

// The section table: the attribute column announces a double click.

#include "app/widgets/views/ComboBoxItemDelegate.h"

class ComboBoxItemDelegateSection : public ComboBoxItemDelegate {
  Q_OBJECT

 public:
  explicit ComboBoxItemDelegateSection(QObject* parent = nullptr) : ComboBoxItemDelegate(parent) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
};
