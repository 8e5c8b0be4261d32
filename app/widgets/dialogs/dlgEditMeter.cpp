/*
 * Shows the two meter bytes in a spin box and a list of powers of two, and writes each byte from
 * its own slot once filling_ is cleared.
 */
#include "app/widgets/dialogs/dlgEditMeter.h"

#include "app/widgets/dialogs/dialogFonts.h"

namespace {
constexpr int kLargestNumerator = 128;
constexpr int kShownNumeratorPastRange = 4;
constexpr int kDenominatorItems = 6;  // 1, 2, 4, ... 32: item index = power of two
constexpr int kQuarterItem = 2;

// 8 gives item 3; a value outside the list, such as 3 or 64, gives the item for 4.
int itemOfDenominator(unsigned char denominator) {
  for (int index = 0; index < kDenominatorItems; ++index) {
    if (denominator == (1 << index)) return index;
  }
  return kQuarterItem;
}
}  // namespace

dlgEditMeter::dlgEditMeter(unsigned char* numerator, unsigned char* denominator, QWidget* parent)
    : QDialog(parent), numerator_(numerator), denominator_(denominator) {
  setupUi(this);
  setPixelFontSize(cmbDominator, kSmallDialogFontPixels);
  setPixelFontSize(spinNumeric, kSmallDialogFontPixels);
  // Set before the value, since a spin box's default maximum of 99 would clamp 120.
  spinNumeric->setRange(1, kLargestNumerator);
  // Adding the first item selects it; without filling_ the slot would overwrite the denominator
  // with 1 before it is read below.
  for (int index = 0; index < kDenominatorItems; ++index) {
    cmbDominator->addItem(QString::number(1 << index));
  }
  spinNumeric->setValue(*numerator_ > kLargestNumerator ? kShownNumeratorPastRange : *numerator_);
  cmbDominator->setCurrentIndex(itemOfDenominator(*denominator_));
  filling_ = false;
}

void dlgEditMeter::accept() {
  QDialog::accept();
}

void dlgEditMeter::reject() {
  QDialog::reject();
}

void dlgEditMeter::valueChangedNumeric(int value) {
  if (filling_) return;
  *numerator_ = static_cast<unsigned char>(value);
}

void dlgEditMeter::currentIndexChangedDominator(int index) {
  if (filling_ || index < 0 || index >= kDenominatorItems) return;
  *denominator_ = static_cast<unsigned char>(1 << index);
}
