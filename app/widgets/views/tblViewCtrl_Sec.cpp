/*
 * Looks up the section chosen in the combo box and lists how the style treats each song track in
 * it. The row count follows the song's tracks, while the cell values come from the style, so a
 * track the section lacks shows dashes. The core and the combo box are borrowed and are read again
 * at each refresh.
 */
#include "app/widgets/views/tblViewCtrl_Sec.h"

#include <algorithm>

#include "app/widgets/views/ComboBoxItemDelegateSection.h"
#include "core/model/nameTables.h"

namespace {
constexpr int kSectionColumns = 3;
constexpr u8 kNoSectionNumber = 20;
constexpr u8 kNoChordTable = 13;
constexpr u8 kMainZone = 1;
constexpr int kNoPart = 16;
}  // namespace

tblViewCtrl_Sec::tblViewCtrl_Sec(int rows, QTableView* view, TavirelCore* core,
                                 QComboBox* sectionSelector)
    : tblViewCtrl(rows, kSectionColumns, view), core(core), sectionSelector(sectionSelector) {
  setColumnWidths({0.2, 0.3, 0.3});
  setRowHeights(rows, view->height() / kRowHeightDivisor);
  installDelegate(new ComboBoxItemDelegateSection(view));
}

void tblViewCtrl_Sec::refresh() {
  // Held by value, so the whole refresh reads one copy of the style.
  const CFabricateSec style = core->getAnadInfo().fabSec;
  const std::string selected = sectionSelector->currentText().toStdString();
  int section = -1;
  // The first section with the selected name ends the search; without a match section stays -1 and
  // every track keeps its dashes.
  for (int index = 0; index < style.getSectionSize() && section < 0; ++index) {
    if (!style.compareName(index, selected)) section = index;
  }
  const int tracks = core->getInfoSmf().getTrkSize();
  model_->setRowCount(std::max(kMinRows, tracks));
  setHeaderText(model_, 0, "Atri.");
  setHeaderText(model_, 1, "StylePart");
  setHeaderText(model_, 2, "CTab");
  for (int track = 0; track < tracks; ++track) {
    QString atri = "-", part = "-", ctab = "-";
    if (section >= 0 && track < style.getTrkSize(section)) {
      const u8 trk = static_cast<u8>(track);
      const u8 attribute = style.getAtri(section, trk);
      atri = attribute < atriName.size() ? QString::fromStdString(atriName[attribute]) : "Error";
      // Caps the index into partName: a style part of 200 reads entry 16, as does 16 itself.
      const int stylePart = std::min<int>(style.getStylePart(section, trk), kNoPart);
      part = QString::fromStdString(partName[stylePart]);
      const u8 number = style.convSectionNo(section);
      // A section without a number must not reach getCtab(), which takes the number as its
      // section.
      const u8 kind = number == kNoSectionNumber
                          ? kNoChordTable
                          : style.getCtab(static_cast<MAX_SECTION_T>(number), trk, kMainZone);
      ctab = kind < ctabMainName.size() ? QString::fromStdString(ctabMainName[kind]) : "";
    }
    setItemText(model_, track, 0, atri, kEditable, Qt::EditRole);
    setItemText(model_, track, 1, part, kShown, Qt::DisplayRole);
    setItemText(model_, track, 2, ctab, kShown, Qt::DisplayRole);
  }
  // With 10 tracks the table still has 16 rows, and rows 10 to 15 are blanked.
  for (int row = tracks; row < model_->rowCount(); ++row) blankRow(row);
}
