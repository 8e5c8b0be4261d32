/*
 * Fills a quantise form from the caller's record and writes the choices back when the dialog is
 * accepted. The constructor reads the record once, accept() stores the boxes and the check mark,
 * and reject() leaves the record untouched. Only the pointer is kept, so the record must outlive
 * the dialog.
 */
#include "app/widgets/dialogs/dlgConfigAll.h"

#include "app/widgets/dialogs/comboItems.h"
#include "app/widgets/dialogs/dialogFonts.h"
#include "core/model/nameTables.h"

dlgConfigAll::dlgConfigAll(tConfigAll* record, QWidget* parent) : QDialog(parent), record_(record) {
  setupUi(this);
  for (QWidget* control :
       {static_cast<QWidget*>(cmbQntLen), static_cast<QWidget*>(cmbQntSlitRatio),
        static_cast<QWidget*>(cmbQntOffsetRatio), static_cast<QWidget*>(btnAnalyze)}) {
    setPixelFontSize(control, kDialogFontPixels);
  }
  chkQnt->setChecked(record_->qnt.qntEnable);
  fillNameItems(cmbQntLen, qntLenName, record_->qnt.qntLen);
  fillNameItems(cmbQntSlitRatio, qntSlitRatioName, record_->qnt.qntSlitRatio);
  fillNameItems(cmbQntOffsetRatio, qntOffsetRatioName, record_->qnt.qntOffsetRatio);
  fillNameItems(cmbKeySig, keyName, record_->songKey);
}

// The key box only shows the key: it is never written.
void dlgConfigAll::accept() {
  // The record is complete before QDialog::accept() closes the dialog and emits its signals.
  storeShownItem(cmbQntLen, record_->qnt.qntLen);
  storeShownItem(cmbQntSlitRatio, record_->qnt.qntSlitRatio);
  storeShownItem(cmbQntOffsetRatio, record_->qnt.qntOffsetRatio);
  record_->qnt.qntEnable = chkQnt->isChecked();
  QDialog::accept();
}

void dlgConfigAll::reject() {
  QDialog::reject();
}
