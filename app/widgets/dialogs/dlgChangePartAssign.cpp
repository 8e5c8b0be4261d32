/*
 * Offers one form for two questions, with the boxes left empty by the constructor. The caller
 * picks the question by calling initPartItems or initChannelItems before showing the dialog. The
 * second box starts hidden, and neither method shows it.
 */
#include "app/widgets/dialogs/dlgChangePartAssign.h"

#include "app/widgets/dialogs/dialogFonts.h"
#include "app/widgets/views/timelinePartNames.h"

namespace {
constexpr int kChannels = 16;
constexpr int kSongParts = 8;
// Item 9, the first after "-" and the eight channels; its part value is 8.
constexpr int kAddDrumItem = 1 + kSongParts;
}  // namespace

dlgChangePartAssign::dlgChangePartAssign(QWidget* parent) : QDialog(parent) {
  setupUi(this);
  setPixelFontSize(cmbPart1, kSmallDialogFontPixels);
  setPixelFontSize(cmbPart2, kSmallDialogFontPixels);
  cmbPart2->hide();
}

void dlgChangePartAssign::initPartItems() {
  // Clearing first lets either method run again, or after the other, without doubled items.
  cmbPart1->clear();
  cmbPart2->clear();
  cmbPart1->addItem("-");
  for (int ch = 1; ch <= kSongParts; ++ch) cmbPart1->addItem(QString("ch%1").arg(ch));
  for (const char* name : kTimelinePartName) cmbPart1->addItem(name);
  cmbPart1->setCurrentIndex(kAddDrumItem);
}

void dlgChangePartAssign::initChannelItems() {
  cmbPart1->clear();
  cmbPart2->clear();
  // There is no "-" here, so the item index is the zero-based channel: "10" is item 9.
  for (int ch = 1; ch <= kChannels; ++ch) {
    cmbPart1->addItem(QString::number(ch));
    cmbPart2->addItem(QString::number(ch));
  }
}

void dlgChangePartAssign::accept() {
  QDialog::accept();
}

void dlgChangePartAssign::reject() {
  QDialog::reject();
}
