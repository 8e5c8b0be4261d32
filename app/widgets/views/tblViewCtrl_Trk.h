#pragma once

// The track table: enable and melody check boxes, voice, attribute and role of every track.
// Only the user's ticks are reported: the refresh's own writes are not.

#include "app/widgets/views/tblViewCtrl.h"
#include "core/project/CInfoSmf.h"

class tblViewCtrl_Trk : public tblViewCtrl {
  Q_OBJECT

 public:
  static constexpr int kMinRows = 16;

  tblViewCtrl_Trk(int rows, QTableView* view, const CInfoSmf* infoSmf);

  void refresh() override;

 signals:
  void signalItemChanged(int row, int column, bool checked);

 public slots:
  void onItemChanged(QStandardItem* item);

 private:
  void writeRow(int track);

  const CInfoSmf* infoSmf;
  bool writing_ = false;
};
