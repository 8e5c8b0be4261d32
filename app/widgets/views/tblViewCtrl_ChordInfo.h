#pragma once

// The chord list of one section: time as measure/beat/tick and the chord's name, then two
// empty columns that are only click targets. The list alone is the data: text typed into a
// cell is never read back, the next refresh rewrites it.

#include <vector>

#include "app/widgets/views/tblViewCtrl.h"
#include "core/model/tChord.h"
#include "core/project/tMasterInfo.h"

class tblViewCtrl_ChordInfo : public tblViewCtrl {
  Q_OBJECT

 public:
  // chords' times count from sectionStart; master gives the signatures and division.
  tblViewCtrl_ChordInfo(QTableView* view, const tMasterInfo* master, u64 sectionStart,
                        std::vector<tChord>* chords);

  void refresh() override;

  // "measure/beat/tick" of the chord's absolute time.
  static QString timeText(const tMasterInfo& master, u64 sectionStart, const tChord& chord);
  static QString chordText(const tChord& chord);

 private:
  const tMasterInfo* master;
  std::vector<tChord>* chords;
  u64 sectionStart;
};
