/*
 * Shows two folder buttons whose texts are the only place the chosen folders are held. Both begin
 * with the start folder, and each press replaces the button's text with the answer of askFolder.
 */
#include "app/widgets/dialogs/dlgBulkCompareTraExport.h"

#include "app/widgets/dialogs/askFolder.h"
#include "app/widgets/dialogs/dialogFonts.h"

dlgBulkCompareTraExport::dlgBulkCompareTraExport(const QString& startFolder, QWidget* parent)
    : QDialog(parent), startFolder_(startFolder) {
  // Creates the controls, so it must come before any use of them.
  setupUi(this);
  // The casts give the braced list one element type; labels and buttons mixed would not deduce.
  for (QWidget* widget :
       {static_cast<QWidget*>(labelOutputFolder), static_cast<QWidget*>(mBtnInputFolder),
        static_cast<QWidget*>(labelInputFolder), static_cast<QWidget*>(mBtnOutputFolder),
        static_cast<QWidget*>(mLabelStatus)}) {
    setPixelFontSize(widget, kSmallDialogFontPixels);
  }
  mBtnInputFolder->setText(startFolder_);
  mBtnOutputFolder->setText(startFolder_);
  mLabelStatus->clear();
}

// Ends the dialog with the Rejected result.
void dlgBulkCompareTraExport::closed() {
  reject();
}

// The chooser starts in the start folder each time, not in the one chosen before.
void dlgBulkCompareTraExport::pressedBtnInputFolder() {
  mBtnInputFolder->setText(askFolder(this, "select input folder", startFolder_));
}

void dlgBulkCompareTraExport::pressedBtnOutputFolder() {
  mBtnOutputFolder->setText(askFolder(this, "select output folder", startFolder_));
}

void dlgBulkCompareTraExport::releasedBtnProc() {}

void dlgBulkCompareTraExport::releasedBtnAbort() {}
