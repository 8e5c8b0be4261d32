/*
 * Shows the tempo in a spin box limited to 5 to 500 and writes user changes straight to the
 * caller's value.
 */
#include "app/widgets/dialogs/dlgEditTempo.h"

#include "app/widgets/dialogs/dialogFonts.h"

namespace {
constexpr int kSlowestTempo = 5;
constexpr int kFastestTempo = 500;
}  // namespace

dlgEditTempo::dlgEditTempo(short* tempo, QWidget* parent) : QDialog(parent), tempo_(tempo) {
  setupUi(this);
  setPixelFontSize(spinTempo, kSmallDialogFontPixels);
  // Comes before setValue, as the default maximum of 99 would clamp a tempo of 120.
  spinTempo->setRange(kSlowestTempo, kFastestTempo);
  spinTempo->setValue(*tempo_);
  filling_ = false;
}

void dlgEditTempo::accept() {
  QDialog::accept();
}

void dlgEditTempo::reject() {
  QDialog::reject();
}

void dlgEditTempo::valueChanged(int value) {
  if (filling_) return;
  *tempo_ = static_cast<short>(value);
}
