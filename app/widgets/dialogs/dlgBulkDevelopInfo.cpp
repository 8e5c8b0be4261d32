/*
 * Shows a small form with two folder buttons and a prefix field, filled with defaults by the
 * constructor. A press on a folder button opens askFolder and puts its answer on that button,
 * while startFolder_ itself stays unchanged.
 */
#include "app/widgets/dialogs/dlgBulkDevelopInfo.h"

#include "app/widgets/dialogs/askFolder.h"
#include "app/widgets/dialogs/dialogFonts.h"

dlgBulkDevelopInfo::dlgBulkDevelopInfo(const QString& startFolder, QWidget* parent)
    : QDialog(parent), startFolder_(startFolder) {
  // The control pointers are set here, so the loop and the default texts below depend on it.
  setupUi(this);
  // One common pointer type is needed for the list to mix labels, buttons and the edit field.
  for (QWidget* widget :
       {static_cast<QWidget*>(labelOutputFolder), static_cast<QWidget*>(mBtnInputFolder),
        static_cast<QWidget*>(labelInputFolder), static_cast<QWidget*>(mBtnOutputFolder),
        static_cast<QWidget*>(labelPrefix), static_cast<QWidget*>(mEditPrefix),
        static_cast<QWidget*>(mLabelStatus)}) {
    setPixelFontSize(widget, kSmallDialogFontPixels);
  }
  mBtnInputFolder->setText(startFolder_);
  mBtnOutputFolder->setText(startFolder_);
  mEditPrefix->setText("-new");
  mLabelStatus->clear();
}

// Closing counts as a cancel: exec() returns Rejected.
void dlgBulkDevelopInfo::closed() {
  reject();
}

// The chooser starts in the start folder each time, not in the one chosen before.
void dlgBulkDevelopInfo::pressedBtnInputFolder() {
  mBtnInputFolder->setText(askFolder(this, "select input folder", startFolder_));
}

void dlgBulkDevelopInfo::pressedBtnOutputFolder() {
  mBtnOutputFolder->setText(askFolder(this, "select output folder", startFolder_));
}

void dlgBulkDevelopInfo::releasedBtnProc() {}

void dlgBulkDevelopInfo::releasedBtnAbort() {}
