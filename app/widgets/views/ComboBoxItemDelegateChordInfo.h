#pragma once

// The chord list: every cell announces an editor request as a double click; the columns past
// the texts are only targets for the remove and add actions.

#include "app/widgets/views/ComboBoxItemDelegate.h"

class ComboBoxItemDelegateChordInfo : public ComboBoxItemDelegate {
  Q_OBJECT

 public:
  explicit ComboBoxItemDelegateChordInfo(QObject* parent = nullptr)
      : ComboBoxItemDelegate(parent) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
};
