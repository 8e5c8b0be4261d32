#pragma once

// Base of the table controllers: owns the view's item model and the installed delegate, and
// refills the model from the song at refresh. No edit here writes song or style data; the
// receivers of the signals do.

#include <QObject>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>

class ComboBoxItemDelegate;

class tblViewCtrl : public QObject {
  Q_OBJECT

 public:
  tblViewCtrl(int rows, int columns, QTableView* view);
  ~tblViewCtrl() override;
  tblViewCtrl(const tblViewCtrl&) = delete;
  tblViewCtrl& operator=(const tblViewCtrl&) = delete;

  virtual void refresh() {}
  QStandardItemModel* model() const { return model_; }

  // Takes or makes the item at (row, column); a row past the model extends it.
  static void setItemText(QStandardItemModel* model, int row, int column, const QString& text,
                          Qt::ItemFlags flags, int role);
  // Written once: a column that has a header keeps it.
  static void setHeaderText(QStandardItemModel* model, int column, const QString& text);

 signals:
  void signalsVerticalScrollBar(int val);
  void signalDoubleClicked(int row, int column);

 public slots:
  void OnVerticalScrollBarChanged(int val);
  void OnDoubleClicked(int row, int column);

 protected:
  // Widths as fractions of the view's width now, truncated to whole pixels.
  void setColumnWidths(std::initializer_list<double> fractions);
  void setRowHeights(int rows, int height);
  // Replaces any delegate the view has; double clicks it announces are re-emitted.
  void installDelegate(ComboBoxItemDelegate* delegate);
  // Past the song's rows: no text, no check box, nothing to edit, so no signal can name them.
  void blankRow(int row);

  // Row heights: fixed in the list tables, a share of the view's height in the song tables.
  static constexpr int kRowHeight = 25;
  static constexpr int kRowHeightDivisor = 18;
  // An editable cell, and one that only shows its text.
  static constexpr Qt::ItemFlags kEditable = Qt::ItemIsEnabled | Qt::ItemIsEditable;
  static constexpr Qt::ItemFlags kShown = Qt::ItemIsEnabled;

  QPointer<QTableView> view;
  QStandardItemModel* model_;

 private:
  QPointer<ComboBoxItemDelegate> delegate_;
};
