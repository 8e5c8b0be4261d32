/*
 * Walks the display columns in order, and the channels within each, and returns the first cell
 * that carries a part from 8 to 15, or an empty optional when there is none.
 */
#include "tests/support/DetailParameterCells.h"

#include "app/detail/DetailParameterModel.h"
#include "core/convert/TavirelCore.h"

namespace testsupport {

std::optional<DetailCell> firstCellWithPart(const TavirelCore& core, int skipColumn) {
  const std::vector<int>& order = DetailEdit::DetailParameterModel::sectionDisplayOrder();
  const CFabricateSec& style = core.getAnadInfo().fabSec;
  for (int column = 0; column < static_cast<int>(order.size()); ++column) {
    // The default of -1 matches no column, so none is left out.
    if (column == skipColumn) continue;
    const int section = order[static_cast<size_t>(column)];
    const CSecInfo* record = style.getSectionByNo(section);
    if (record == nullptr) continue;
    // A record can hold fewer than 16 tracks, so both bounds are needed.
    for (int ch = 0; ch < 16 && ch < static_cast<int>(record->trkInfo.size()); ++ch) {
      const int part = record->trkInfo[static_cast<size_t>(ch)].asgn.part;
      if (part >= 8 && part <= 15) return DetailCell{column, section, ch, part};
    }
  }
  return std::nullopt;
}

}  // namespace testsupport
