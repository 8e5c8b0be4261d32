/*
 * Lists the core's section candidates and turns clicks on their button cells into a signal.
 * refresh() converts the start and end ticks through the song's meters, but counts bars by the
 * style's time signature. A click goes from the delegate to onButtonClicked(), which adds the
 * candidate's times and emits signalsButtonClicked(). onChangeIndicate_SecCandi() colours cells
 * that refresh() has created. Row numbers are indexes into the core's candidate list, so the table
 * must be refreshed when that list changes.
 */
#include "app/widgets/views/tblViewCtrl_SecCandi.h"

#include "app/widgets/views/ComboBoxItemDelegateSecCandi.h"
#include "core/model/meterGeometry.h"
#include "core/model/meterIndex.h"

namespace {
constexpr int kCandidateColumns = 7;

// The tick is padded to three digits: measure 5, beat 2, tick 7 gives "5 : 2 : 007".
QString positionText(u64 tick, const MeterIndex& meters) {
  const MeasurePosition at = meters.positionOf(tick);
  return QString::asprintf("%d : %d : %03d", static_cast<int>(at.measure), at.beat, at.tick);
}

// Kinds 0 to 2 and 3 to 5 share their texts, so the table does not tell them apart. Kinds 9 and 10
// add the candidate's label; an unknown kind shows nothing.
QString kindText(const _tSecCandi& candidate) {
  switch (candidate.kind) {
    case 0:
    case 3:
      return "Inst";
    case 1:
    case 4:
      return "Main";
    case 2:
    case 5:
      return "Fill";
    case 6:
      return "(Inst)";
    case 7:
      return "(Main)";
    case 8:
      return "(Fill)";
    case 9:
      return QString("<Main>%1").arg(candidate.label);
    case 10:
      return QString("<Fill>%1").arg(candidate.label);
    default:
      return "";
  }
}
}  // namespace

tblViewCtrl_SecCandi::tblViewCtrl_SecCandi(QTableView* view, TavirelCore* core)
    : tblViewCtrl(0, kCandidateColumns, view), core(core) {
  setColumnWidths({0.18, 0.18, 0.08, 0.1, 0.08, 0.13, 0.17});
  auto* delegate = new ComboBoxItemDelegateSecCandi(view);
  installDelegate(delegate);
  connect(delegate, &ComboBoxItemDelegateSecCandi::signalsButtonClicked, this,
          &tblViewCtrl_SecCandi::onButtonClicked);
}

void tblViewCtrl_SecCandi::refresh() {
  const std::vector<_tSecCandi>& candidates = core->getCandidate();
  const CInfoSmf& song = core->getInfoSmf();
  std::vector<tTS> signatures;
  song.getTimeSignatures(signatures);
  const u16 division = song.master.division;
  // Searched for both ends of every candidate: the section search makes thousands of them for
  // a song of many meter changes, and a walk of the meters for each cost seconds.
  const MeterIndex meters(signatures, division);
  const u64 ticksPerBar = barGeometry(division, core->getStyleTS()).bar;

  const int rows = static_cast<int>(candidates.size());
  model_->setRowCount(rows);
  setRowHeights(rows, kRowHeight);
  const char* headers[kCandidateColumns] = {"start", "end",    "bars",    "kind",
                                            "play",  "assign", "assigned"};
  for (int column = 0; column < kCandidateColumns; ++column) {
    setHeaderText(model_, column, headers[column]);
  }
  for (int row = 0; row < rows; ++row) {
    const _tSecCandi& candidate = candidates[row];
    // The times are unsigned: without this test an end before the start would wrap to a huge
    // length instead of 0.
    const u64 length = candidate.timeE > candidate.timeS ? candidate.timeE - candidate.timeS : 0;
    // One text per column up to kPlayColumn. The bar count drops the remainder: 5000 ticks at 1920
    // per bar show 2. The empty last text gives the play cell an item, which the marking needs for
    // its background.
    const QString texts[] = {positionText(candidate.timeS, meters),
                             positionText(candidate.timeE, meters),
                             QString::number(length / ticksPerBar), kindText(candidate), ""};
    for (int column = 0; column <= kPlayColumn; ++column) {
      setItemText(model_, row, column, texts[column], Qt::ItemIsEnabled, Qt::DisplayRole);
    }
    setItemText(model_, row, kCandidateColumns - 1, QString::fromStdString(candidate.name),
                Qt::ItemIsEnabled, Qt::DisplayRole);
  }
}

void tblViewCtrl_SecCandi::onButtonClicked(int row, int column) {
  const std::vector<_tSecCandi>& candidates = core->getCandidate();
  // The row is tested against the current list, which may have become shorter since the table was
  // filled.
  if ((column != kPlayColumn && column != kAssignColumn) || row < 0 ||
      row >= static_cast<int>(candidates.size())) {
    return;
  }
  emit signalsButtonClicked(candidates[row].timeS, candidates[row].timeE,
                            column == kPlayColumn ? 0 : 1, row);
}

void tblViewCtrl_SecCandi::onChangeIndicate_SecCandi(int row, int column, bool play) {
  if (view == nullptr || view->model() == nullptr) return;
  QColor marked;
  if (column == kPlayColumn) {
    marked = Qt::cyan;
  } else if (column == kKindColumn) {
    marked = Qt::lightGray;
  } else {
    return;
  }
  // A negative row covers the whole list; if the list is empty, last is -1 and the loop does not
  // run.
  const int first = row < 0 ? 0 : row;
  const int last = row < 0 ? static_cast<int>(core->getCandidate().size()) - 1 : row;
  for (int r = first; r <= last; ++r) {
    QStandardItem* item = model_->item(r, column);
    if (item != nullptr) item->setBackground(QBrush(play ? marked : QColor(Qt::white)));
  }
}
