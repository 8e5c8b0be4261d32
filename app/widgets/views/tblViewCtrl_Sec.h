#pragma once

// The tracks of the section picked in the section combo box: attribute, style part and chord
// table. The pick is read at refresh only.

#include <QComboBox>

#include "app/widgets/views/tblViewCtrl.h"
#include "core/convert/TavirelCore.h"

class tblViewCtrl_Sec : public tblViewCtrl {
  Q_OBJECT

 public:
  static constexpr int kMinRows = 16;

  tblViewCtrl_Sec(int rows, QTableView* view, TavirelCore* core, QComboBox* sectionSelector);

  void refresh() override;

 private:
  TavirelCore* core;
  QComboBox* sectionSelector;
};
