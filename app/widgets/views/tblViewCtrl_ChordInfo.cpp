/*
 * Shows a section's chords as table rows and rewrites them from the chord list at every refresh.
 * The constructor starts with no rows and installs the delegate; refresh() then sizes the model
 * and fills it through timeText() and chordText(), which need no table. The chord list and master
 * are held as pointers and dereferenced unchecked, so both must outlive the table.
 */
#include "app/widgets/views/tblViewCtrl_ChordInfo.h"

#include "app/widgets/views/ComboBoxItemDelegateChordInfo.h"
#include "core/model/infoCommonDecorator.h"

tblViewCtrl_ChordInfo::tblViewCtrl_ChordInfo(QTableView* view, const tMasterInfo* master,
                                             u64 sectionStart, std::vector<tChord>* chords)
    : tblViewCtrl(0, 4, view), master(master), chords(chords), sectionStart(sectionStart) {
  setColumnWidths({0.7, 1.0, 0.7, 0.7});
  installDelegate(new ComboBoxItemDelegateChordInfo(view));
}

QString tblViewCtrl_ChordInfo::timeText(const tMasterInfo& master, u64 sectionStart,
                                        const tChord& chord) {
  u64 measure = 0;
  u16 beat = 0;
  u16 tick = 0;
  // A chord's time is relative to its section: a start of 3840 and a time of 960 convert tick
  // 4800.
  infoCommonDecorator::convTickToMessure(sectionStart + chord.time, master.ts, master.division,
                                         measure, beat, tick);
  return QString::asprintf("%d/%d/%d", static_cast<int>(measure), beat, tick);
}

QString tblViewCtrl_ChordInfo::chordText(const tChord& chord) {
  std::string name;
  infoCommonDecorator::convChordName(chord, name);
  return QString::fromStdString(name);
}

void tblViewCtrl_ChordInfo::refresh() {
  const int rows = static_cast<int>(chords->size());
  // Set before filling, so rows left from a longer list go.
  model_->setRowCount(rows);
  setRowHeights(rows, kRowHeight);
  for (int row = 0; row < rows; ++row) {
    const tChord& chord = (*chords)[row];
    setItemText(model_, row, 0, timeText(*master, sectionStart, chord), kEditable, Qt::DisplayRole);
    setItemText(model_, row, 1, chordText(chord), kEditable, Qt::DisplayRole);
  }
  int column = 0;
  for (const char* header : {"M/B/T", "Chord", "remove", "add"}) {
    setHeaderText(model_, column++, header);
  }
}
