#pragma once

// The tables' delegate base: the subclasses decide which cells announce an editor request as a
// double click. Created with the table view as its parent.

#include <QStyledItemDelegate>

class ComboBoxItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit ComboBoxItemDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

 signals:
  void signalDoubleClicked(int row, int column);

 protected:
  // The view asks for editors through a const call; announcing one changes no state here.
  void announceDoubleClick(const QModelIndex& index) const;
};
