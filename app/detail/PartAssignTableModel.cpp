/*
 * Builds the flat table of short part names that the view shows, along with a parallel list of
 * marks. update() matches the core's sections to columns by name and fills both lists from each
 * track's style part. The marks depend on the list stored by setRemoveScheduledColor, so that call
 * has to come before update() to take effect.
 */
#include "app/detail/PartAssignTableModel.h"

#include "core/convert/TavirelCore.h"
#include "core/project/tAsgnInfo.h"

namespace {

// Ordered by part number starting at kFirstStylePart. shortName does no bounds check, so its
// callers test the range first.
const std::array<const char*, 8> kPartShortNames = {"R1", "R2", "Bs", "C1", "C2", "Pd", "P1", "P2"};

QString shortName(int part) {
  return QString::fromLatin1(kPartShortNames[part - kFirstStylePart]);
}

}  // namespace

const std::array<std::string, PartAssignTableModel::kColumnCount>
    PartAssignTableModel::detailEditSectionNames = {
        "Intro A",    "Intro B",    "Intro C",    "Main A",     "Main B",
        "Main C",     "Main D",     "Fill In AA", "Fill In BB", "Fill In CC",
        "Fill In DD", "Fill In BA", "Ending A",   "Ending B",   "Ending C"};

PartAssignTableModel::PartAssignTableModel(TavirelCore& core, QObject* parent)
    : QObject(parent),
      core_(core),
      partAssignTable_(kCellCount),
      isRemoveScheduledColor_(kCellCount, false) {}

void PartAssignTableModel::setPartAssignTable(const QStringList& table) {
  partAssignTable_ = table;
  emit partAssignTableChanged();
}

void PartAssignTableModel::setIsRemoveScheduledColor(const QList<bool>& flags) {
  if (isRemoveScheduledColor_ == flags) return;
  isRemoveScheduledColor_ = flags;
  emit isRemoveScheduledColorChanged();
}

void PartAssignTableModel::update() {
  partAssignTable_ = QStringList(kCellCount);
  const CFabricateSec& style = core_.getAnadInfo().fabSec;
  for (int section = 0; section < style.getSectionSize(); ++section) {
    for (int column = 0; column < kColumnCount; ++column) {
      // A nonzero result means the names differ, so only the column with the section's name is
      // filled. Sections without a matching column leave no trace in the table.
      if (style.compareName(section, detailEditSectionNames[static_cast<size_t>(column)])) {
        continue;
      }
      for (int track = 0; track < style.getTrkSize(section); ++track) {
        // Tracks beyond the sixteenth channel would land past the table.
        const int cell = column + kColumnCount * track;
        // The flag list can be replaced through its property and may be shorter than the table, so
        // both sizes are tested.
        if (cell >= partAssignTable_.size() || cell >= isRemoveScheduledColor_.size()) continue;
        if (style.getTrk(section, track) == nullptr) continue;
        const int part = style.getStylePart(section, static_cast<u8>(track));
        if (part < kFirstStylePart || part > kLastStylePart) continue;
        partAssignTable_[cell] = shortName(part);
        // A cell that loses its part keeps its flag until it shows a part again.
        isRemoveScheduledColor_[cell] = isScheduledForRemoval(partAssignTable_[cell]);
      }
    }
  }
  emit partAssignTableChanged();
  emit isRemoveScheduledColorChanged();
}

void PartAssignTableModel::setRemoveScheduledColor(const QList<int>& removeScheduledList) {
  removeScheduledList_ = removeScheduledList;
}

void PartAssignTableModel::onClickTbl(int index) {
  // Reverses the cell formula: index 33 gives row 33 / 15 + 1 = 3 and column 33 % 15 = 3, which is
  // channel 2 counted from 0.
  emit signalClickTbl(index / kColumnCount + 1, index % kColumnCount);
}

bool PartAssignTableModel::isScheduledForRemoval(const QString& name) const {
  for (int part : removeScheduledList_) {
    // The range test must precede shortName, which would otherwise index outside the name array.
    if (part >= kFirstStylePart && part <= kLastStylePart && shortName(part) == name) return true;
  }
  return false;
}
