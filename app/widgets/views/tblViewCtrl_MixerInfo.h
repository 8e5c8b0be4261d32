#pragma once

// The song mixer's table of which style part each track plays in each of 15 sections: one row
// per track between a header and a footer of short section names, sized so that row N lies on
// the line of channel N's controls. Cells are written, never cleared.

#include "app/widgets/views/tblViewCtrl.h"

class CFabricateSec;

class tblViewCtrl_MixerInfo : public tblViewCtrl {
  Q_OBJECT

 public:
  static constexpr int kRows = 18;
  static constexpr int kColumns = 15;

  tblViewCtrl_MixerInfo(QTableView* view, const CFabricateSec* style);

  void refresh() override;

 private:
  const CFabricateSec* style_;
};
