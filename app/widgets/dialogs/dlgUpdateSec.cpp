/*
 * Offers every name of sectionName in both boxes, in table order.
 */
#include "app/widgets/dialogs/dlgUpdateSec.h"

#include "app/widgets/dialogs/dialogFonts.h"
#include "core/model/nameTables.h"

dlgUpdateSec::dlgUpdateSec(QWidget* parent) : QDialog(parent) {
  setupUi(this);
  setPixelFontSize(cmbSec1, kSmallDialogFontPixels);
  setPixelFontSize(cmbSec2, kSmallDialogFontPixels);
  // A caller that wants two sections has to show this box itself.
  cmbSec2->hide();
  for (const std::string& name : sectionName) {
    cmbSec1->addItem(QString::fromStdString(name));
    cmbSec2->addItem(QString::fromStdString(name));
  }
  cmbSec1->setCurrentIndex(0);
  // With no row selected, the second box reads -1 until something sets it.
  cmbSec2->setCurrentIndex(-1);
}

void dlgUpdateSec::accept() {
  QDialog::accept();
}

void dlgUpdateSec::reject() {
  QDialog::reject();
}
