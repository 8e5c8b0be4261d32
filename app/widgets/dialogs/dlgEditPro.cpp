/*
 * Copies three bytes into three spin boxes, then lets each box's slot write back its own byte, so
 * changing one leaves the other two untouched. The pointers are kept, so the bytes must outlive
 * the dialog.
 */
#include "app/widgets/dialogs/dlgEditPro.h"

#include "app/widgets/dialogs/dialogFonts.h"

dlgEditPro::dlgEditPro(unsigned char* msb, unsigned char* lsb, unsigned char* pro, QWidget* parent)
    : QDialog(parent), msb_(msb), lsb_(lsb), pro_(pro) {
  setupUi(this);
  for (QWidget* widget : {static_cast<QWidget*>(labelMsb), static_cast<QWidget*>(labelLsb),
                          static_cast<QWidget*>(labelPro), static_cast<QWidget*>(spinMsb),
                          static_cast<QWidget*>(spinLsb), static_cast<QWidget*>(spinPro)}) {
    setPixelFontSize(widget, kSmallDialogFontPixels);
  }
  // filling_ is still set, so a value clamped by its box does not reach the caller's byte.
  spinMsb->setValue(*msb_);
  spinLsb->setValue(*lsb_);
  spinPro->setValue(*pro_);
  filling_ = false;
}

void dlgEditPro::accept() {
  QDialog::accept();
}

void dlgEditPro::reject() {
  QDialog::reject();
}

void dlgEditPro::valueChangedMsb(int value) {
  if (!filling_) *msb_ = static_cast<unsigned char>(value);
}

void dlgEditPro::valueChangedLsb(int value) {
  if (!filling_) *lsb_ = static_cast<unsigned char>(value);
}

void dlgEditPro::valueChangedPro(int value) {
  if (!filling_) *pro_ = static_cast<unsigned char>(value);
}
