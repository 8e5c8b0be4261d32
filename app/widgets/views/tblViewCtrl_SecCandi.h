#pragma once

// The section candidates of the analysis: position, length in bars, kind, and "play" and
// "assign" cells that act as buttons.

#include "app/widgets/views/tblViewCtrl.h"
#include "core/convert/TavirelCore.h"

class tblViewCtrl_SecCandi : public tblViewCtrl {
  Q_OBJECT

 public:
  static constexpr int kPlayColumn = 4;
  static constexpr int kAssignColumn = 5;
  static constexpr int kKindColumn = 3;

  tblViewCtrl_SecCandi(QTableView* view, TavirelCore* core);

  void refresh() override;

 signals:
  // action 0 plays the candidate, 1 assigns it.
  void signalsButtonClicked(u64 start, u64 end, int action, int row);

 public slots:
  void onButtonClicked(int row, int column);
  // Row -1 marks every row.
  void onChangeIndicate_SecCandi(int row, int column, bool play);

 private:
  TavirelCore* core;
};
