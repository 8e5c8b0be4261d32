/*
 * Shows the song's tracks and reports changes to their check boxes without storing them. The
 * constructor connects the model's itemChanged to onItemChanged(), which passes a change on as
 * signalItemChanged(). That model signal also fires for writes by code, so refresh() raises
 * writing_ while it fills the rows. The song information is borrowed and only read here.
 */
#include "app/widgets/views/tblViewCtrl_Trk.h"

#include <algorithm>

#include "app/widgets/views/ComboBoxItemDelegateTrk.h"
#include "core/model/nameTables.h"

namespace {
constexpr int kTrackColumns = 5;

// An index past the table gives "Error" instead of reading outside it.
template <typename Names>
QString nameOrError(const Names& names, size_t index) {
  return index < names.size() ? QString::fromStdString(names[index]) : QString("Error");
}
}  // namespace

tblViewCtrl_Trk::tblViewCtrl_Trk(int rows, QTableView* view, const CInfoSmf* infoSmf)
    : tblViewCtrl(rows, kTrackColumns, view), infoSmf(infoSmf) {
  setColumnWidths({0.1, 0.1, 0.4, 0.3, 0.3});
  setRowHeights(rows, view->height() / kRowHeightDivisor);
  installDelegate(new ComboBoxItemDelegateTrk(view));
  connect(model_, &QStandardItemModel::itemChanged, this, &tblViewCtrl_Trk::onItemChanged);
}

void tblViewCtrl_Trk::refresh() {
  const int tracks = infoSmf->getTrkSize();
  // Must be set before the first write and cleared after the last, or filling the table would be
  // reported as ticks by the user.
  writing_ = true;
  model_->setRowCount(std::max(kMinRows, tracks));
  const char* headers[kTrackColumns] = {"A", "M", "Prog.", "Atri.", "Role"};
  for (int column = 0; column < kTrackColumns; ++column) {
    setHeaderText(model_, column, headers[column]);
  }
  for (int track = 0; track < tracks; ++track) writeRow(track);
  for (int row = tracks; row < model_->rowCount(); ++row) blankRow(row);
  writing_ = false;
}

// Relies on the caller having set writing_, because setCheckable() and setCheckState() change
// items too. The text is set first so that item() finds an item to make checkable.
void tblViewCtrl_Trk::writeRow(int track) {
  setItemText(model_, track, 0, "", kEditable, Qt::EditRole);
  setItemText(model_, track, 1, "", kEditable, Qt::EditRole);
  model_->item(track, 0)->setCheckable(true);
  model_->item(track, 0)->setCheckState(infoSmf->isEnable(track) ? Qt::Checked : Qt::Unchecked);
  model_->item(track, 1)->setCheckable(true);
  model_->item(track, 1)->setCheckState(infoSmf->isMelodyPart(track) ? Qt::Checked : Qt::Unchecked);
  tProNo voice;
  infoSmf->getPro(track, voice);
  // Programs count from 0 but are shown from 1: bank 0, 0 with program 0 reads "( 0 - 0 - 1 )".
  setItemText(model_, track, 2,
              QString("( %1 - %2 - %3 )").arg(voice.msb).arg(voice.lsb).arg(voice.program + 1),
              kShown, Qt::DisplayRole);
  setItemText(model_, track, 3, nameOrError(atriName, infoSmf->getAtri(track)), kShown,
              Qt::DisplayRole);
  setItemText(model_, track, 4, nameOrError(roleName, infoSmf->getRole(track)), kShown,
              Qt::DisplayRole);
}

void tblViewCtrl_Trk::onItemChanged(QStandardItem* item) {
  if (item == nullptr || writing_) return;
  emit signalItemChanged(item->row(), item->column(),
                         item->data(Qt::CheckStateRole).toInt() == Qt::Checked);
}
