#pragma once

// The candidate table: a release in the small zone at the top middle of a cell is a button
// click on that cell. Every event counts as handled, so no cell ever opens an editor.

#include "app/widgets/views/ComboBoxItemDelegate.h"

class ComboBoxItemDelegateSecCandi : public ComboBoxItemDelegate {
  Q_OBJECT

 public:
  explicit ComboBoxItemDelegateSecCandi(QObject* parent = nullptr) : ComboBoxItemDelegate(parent) {}

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void signalsButtonClicked(int row, int column);
};
