/*
 * Keeps an item model attached to a table view and offers the cell, header and size helpers that
 * subclasses use to fill it. Double clicks from the installed delegate pass through
 * OnDoubleClicked to whoever listens. The view may be destroyed first, so the destructor checks
 * it.
 */
#include "app/widgets/views/tblViewCtrl.h"

#include "app/widgets/views/ComboBoxItemDelegate.h"

tblViewCtrl::tblViewCtrl(int rows, int columns, QTableView* view)
    : view(view), model_(new QStandardItemModel(rows, columns)) {
  // A view does not own its model, which is why the destructor deletes it.
  view->setModel(model_);
}

tblViewCtrl::~tblViewCtrl() {
  delete delegate_;
  // Detaches only if the view still shows this model; another one set since then stays.
  if (view != nullptr && view->model() == model_) view->setModel(nullptr);
  delete model_;
}

void tblViewCtrl::setItemText(QStandardItemModel* model, int row, int column, const QString& text,
                              Qt::ItemFlags flags, int role) {
  // Inside the model a missing item is made in place, which tells the views only of changed
  // data; setItem would announce a new layout for every cell of a table being filled.
  const QModelIndex index = model->index(row, column);
  // An index outside the model is invalid, so a new item is made and setItem below enlarges the
  // model.
  QStandardItem* item = index.isValid() ? model->itemFromIndex(index) : new QStandardItem;
  item->setFlags(flags);
  item->setData(QString("%1").arg(text), role);
  if (!index.isValid()) model->setItem(row, column, item);
}

void tblViewCtrl::setHeaderText(QStandardItemModel* model, int column, const QString& text) {
  if (model->horizontalHeaderItem(column) != nullptr) return;
  model->setHorizontalHeaderItem(column, new QStandardItem(text));
}

void tblViewCtrl::OnVerticalScrollBarChanged(int val) {
  emit signalsVerticalScrollBar(val);
}

void tblViewCtrl::OnDoubleClicked(int row, int column) {
  emit signalDoubleClicked(row, column);
}

void tblViewCtrl::setColumnWidths(std::initializer_list<double> fractions) {
  const int width = view->width();
  int column = 0;
  for (double fraction : fractions) {
    // 0.25 of a width of 810 gives 202.
    view->setColumnWidth(column++, static_cast<int>(fraction * width));
  }
}

void tblViewCtrl::setRowHeights(int rows, int height) {
  for (int row = 0; row < rows; ++row) view->setRowHeight(row, height);
}

void tblViewCtrl::installDelegate(ComboBoxItemDelegate* delegate) {
  QAbstractItemDelegate* old = view->itemDelegate();
  view->setItemDelegate(delegate);
  // Views don't own their delegates, so the old one is deleted here, after its replacement is in
  // place. Pass a new delegate, not the one already installed.
  delete old;
  delegate_ = delegate;
  connect(delegate, &ComboBoxItemDelegate::signalDoubleClicked, this,
          &tblViewCtrl::OnDoubleClicked);
}

void tblViewCtrl::blankRow(int row) {
  for (int column = 0; column < model_->columnCount(); ++column) {
    QStandardItem* item = model_->item(row, column);
    if (item == nullptr) continue;
    item->setFlags(Qt::ItemIsEnabled);
    // An invalid value removes the check box, whereas Qt::Unchecked would still draw an empty one.
    item->setData(QVariant(), Qt::CheckStateRole);
    item->setData(QVariant(), Qt::EditRole);
  }
}
