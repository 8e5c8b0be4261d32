/*
 * Shows one track's record at a time and stores each change straight into it. track_ selects the
 * record through currentRecord, which every edit slot asks before writing, and showCurrentRecord
 * moves the boxes to that record whenever the track changes. filling_ keeps the edit slots from
 * storing while the constructor fills the lists.
 */
#include "app/widgets/dialogs/dlgConfigTrk.h"

#include "app/widgets/dialogs/comboItems.h"
#include "app/widgets/dialogs/dialogFonts.h"
#include "core/model/nameTables.h"

namespace {

// An index past the box's items leaves it showing none.
int itemOrNone(const QComboBox* box, int index) {
  // Gives -1 for a stored value with no matching item, for example 9 in a box of 5 items, and the
  // edit slots ignore -1.
  return index < box->count() ? index : -1;
}
}  // namespace

dlgConfigTrk::dlgConfigTrk(tConfigTrk* records, unsigned char track, QWidget* parent)
    : QDialog(parent), records_(records), track_(track) {
  setupUi(this);
  for (QWidget* widget :
       {static_cast<QWidget*>(cmbTrk), static_cast<QWidget*>(cmbQntLen),
        static_cast<QWidget*>(cmbQntSlitRatio), static_cast<QWidget*>(cmbQntOffsetRatio),
        static_cast<QWidget*>(btnAnalyze)}) {
    setPixelFontSize(widget, kDialogFontPixels);
  }
  // Items read from 1 while indexes count from 0, so track 3 is shown as 4.
  for (int number = 1; number <= kTracks; ++number) {
    cmbTrk->addItem(QString::asprintf("%d", number));
  }
  cmbTrk->setCurrentIndex(itemOrNone(cmbTrk, track));
  // Set again because filling cmbTrk can run its slot, which moves track_ even while filling_ is
  // set.
  track_ = track;
  addNames(cmbAtri, atriName);
  addNames(cmbQntLen, qntLenName);
  addNames(cmbQntSlitRatio, qntSlitRatioName);
  addNames(cmbQntOffsetRatio, qntOffsetRatioName);
  showCurrentRecord();
  filling_ = false;
}

void dlgConfigTrk::accept() {
  QDialog::accept();
}

void dlgConfigTrk::reject() {
  QDialog::reject();
}

tConfigTrk* dlgConfigTrk::currentRecord() const {
  return track_ >= 0 && track_ < kTracks ? &records_[track_] : nullptr;
}

void dlgConfigTrk::showCurrentRecord() {
  const tConfigTrk* record = currentRecord();
  if (record == nullptr) {
    for (QComboBox* box : {cmbAtri, cmbQntLen, cmbQntSlitRatio, cmbQntOffsetRatio}) {
      box->setCurrentIndex(-1);
    }
    chkQnt->setChecked(false);
    return;
  }
  cmbAtri->setCurrentIndex(itemOrNone(cmbAtri, record->atri));
  // Only the low byte selects the item, so 0x103 shows item 3; masking before the cast also keeps
  // the index from turning negative.
  cmbQntLen->setCurrentIndex(itemOrNone(cmbQntLen, static_cast<int>(record->qnt.qntLen & 0xFF)));
  cmbQntSlitRatio->setCurrentIndex(itemOrNone(cmbQntSlitRatio, record->qnt.qntSlitRatio));
  cmbQntOffsetRatio->setCurrentIndex(itemOrNone(cmbQntOffsetRatio, record->qnt.qntOffsetRatio));
  chkQnt->setChecked(record->qnt.qntEnable);
}

void dlgConfigTrk::currentIndexChangedCmbTrk(int idx) {
  // track_ changes before the boxes do, because their slots may run during showCurrentRecord and
  // must then write to the new track's record, not the previous one. An index of -1 makes
  // currentRecord null.
  track_ = idx;
  if (filling_) return;
  showCurrentRecord();
}

// A box showing no item (index -1) stores nothing: the record keeps what it had.
void dlgConfigTrk::currentIndexChangedCmbAtri(int idx) {
  tConfigTrk* record = currentRecord();
  if (filling_ || record == nullptr || idx < 0) return;
  record->atri = static_cast<u8>(idx);
}

void dlgConfigTrk::currentIndexChangedCmbQntLen(int idx) {
  tConfigTrk* record = currentRecord();
  if (filling_ || record == nullptr || idx < 0) return;
  record->qnt.qntLen = static_cast<u64>(idx);
}

void dlgConfigTrk::currentIndexChangedCmbQntSlitRatio(int idx) {
  tConfigTrk* record = currentRecord();
  if (filling_ || record == nullptr || idx < 0) return;
  record->qnt.qntSlitRatio = static_cast<u8>(idx);
}

void dlgConfigTrk::currentIndexChangedCmbQntOffsetRatio(int idx) {
  tConfigTrk* record = currentRecord();
  if (filling_ || record == nullptr || idx < 0) return;
  record->qnt.qntOffsetRatio = static_cast<u8>(idx);
}

// Unlike the lists, a check box has no empty state, so there is no index to test.
void dlgConfigTrk::checkedChkQnt(bool b) {
  tConfigTrk* record = currentRecord();
  if (filling_ || record == nullptr) return;
  record->qnt.qntEnable = b;
}
