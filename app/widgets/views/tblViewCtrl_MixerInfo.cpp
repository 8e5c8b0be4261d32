/*
 * Builds a grid of fixed size once, then writes part labels into it on refresh. The constructor
 * sets the sizes and gives the track cells shown-only items; refresh() writes the section names at
 * top and bottom, then matches the style's sections to the columns by name. A cell becomes
 * editable at the moment it gets a label. The style is borrowed and must outlive the table.
 */
#include "app/widgets/views/tblViewCtrl_MixerInfo.h"

#include <array>

#include "app/widgets/views/ComboBoxItemDelegateMixerInfo.h"
#include "core/project/CFabricateSec.h"
#include "core/project/tAsgnInfo.h"

namespace {

// section is compared with the style's own section names; shortName is what the header and footer
// show.
struct Column {
  const char* section;
  const char* shortName;
};

// Intro D, Ending D and the fills AB, CD and DC have no column.
constexpr std::array<Column, tblViewCtrl_MixerInfo::kColumns> kColumnNames = {{
    {"Intro A", "I1"},
    {"Intro B", "I2"},
    {"Intro C", "I3"},
    {"Main A", "MA"},
    {"Main B", "MB"},
    {"Main C", "MC"},
    {"Main D", "MD"},
    {"Fill In AA", "FA"},
    {"Fill In BB", "FB"},
    {"Fill In CC", "FC"},
    {"Fill In DD", "FD"},
    {"Fill In BA", "BK"},
    {"Ending A", "E1"},
    {"Ending B", "E2"},
    {"Ending C", "E3"},
}};

// Style parts 8 to 15.
constexpr std::array<const char*, 8> kPartLabel = {"aD", "mD", "Bs", "C1", "C2", "Pd", "P1", "P2"};

}  // namespace

tblViewCtrl_MixerInfo::tblViewCtrl_MixerInfo(QTableView* view, const CFabricateSec* style)
    : tblViewCtrl(kRows, kColumns, view), style_(style) {
  view->setGridStyle(Qt::DotLine);
  const int width = view->width() / kColumns;
  for (int column = 0; column < kColumns; ++column) view->setColumnWidth(column, width);
  // With a view 700 high, 720 / 18 gives rows of 40 and edge rows of 20.
  const int rowHeight = (view->height() + 20) / kRows;
  for (int row = 0; row < kRows; ++row) {
    const bool edge = row == 0 || row == kRows - 1;
    view->setRowHeight(row, edge ? static_cast<int>(rowHeight * 0.5) : rowHeight);
  }
  // The model takes a cell without an item as editable: every track cell starts as shown
  // text, so only the part labels written at refresh open an editor.
  for (int row = 1; row < kRows - 1; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      setItemText(model_, row, column, QString(), kShown, Qt::DisplayRole);
    }
  }
  installDelegate(new ComboBoxItemDelegateMixerInfo(view));
}

void tblViewCtrl_MixerInfo::refresh() {
  if (view == nullptr || view->model() == nullptr) return;
  for (int column = 0; column < kColumns; ++column) {
    const QString name = kColumnNames[static_cast<size_t>(column)].shortName;
    setItemText(model_, 0, column, name, Qt::ItemIsEnabled, Qt::DisplayRole);
    setItemText(model_, kRows - 1, column, name, Qt::ItemIsEnabled, Qt::DisplayRole);
  }
  // The style's section order does not matter, since the name picks the column. If two sections
  // share a name, the later one overwrites the labels of the earlier.
  for (int section = 0; section < style_->getSectionSize(); ++section) {
    for (int column = 0; column < kColumns; ++column) {
      // compareName() returns zero for equal names, so a non-zero result skips the column.
      if (style_->compareName(section, kColumnNames[static_cast<size_t>(column)].section)) continue;
      // Rows past the table's tracks have nowhere to go.
      for (int track = 0; track < style_->getTrkSize(section) && track < kRows - 2; ++track) {
        const CTrkInfo* record = style_->getTrk(section, track);
        if (record == nullptr) continue;
        const int part = record->asgn.part;
        // Keeps the label index within 0 to 7. A track with another part, like one without a
        // record, leaves its cell as it was.
        if (part < kFirstStylePart || part >= kFirstStylePart + 8) continue;
        // Row 0 is the header, so track 0 goes to row 1.
        setItemText(model_, track + 1, column,
                    kPartLabel[static_cast<size_t>(part - kFirstStylePart)],
                    Qt::ItemIsEnabled | Qt::ItemIsEditable, Qt::EditRole);
      }
    }
  }
}
