#include "app/widgets/dialogs/dlgConfigSec.h"

#include "app/widgets/dialogs/dialogFonts.h"
#include "core/model/nameTables.h"

// The first name added selects section 0 and shows its area before the given one is chosen.
dlgConfigSec::dlgConfigSec(const tSecArea* areas, const u8* section, QWidget* parent)
    : QDialog(parent), areas_(areas) {
  setupUi(this);
  for (QWidget* widget : {static_cast<QWidget*>(cmbSec), static_cast<QWidget*>(editStart),
                          static_cast<QWidget*>(editEnd), static_cast<QWidget*>(btnAnalyze)}) {
    setPixelFontSize(widget, kDialogFontPixels);
  }
  for (const std::string& name : sectionName) cmbSec->addItem(QString::fromStdString(name));
  cmbSec->setCurrentIndex(*section < kSections ? *section : -1);
}

void dlgConfigSec::accept() {
  QDialog::accept();
}

void dlgConfigSec::reject() {
  QDialog::reject();
}

// No section chosen shows no area rather than reading outside the records.
void dlgConfigSec::currentIndexChangedCmbSec(int idx) {
  if (idx < 0 || idx >= kSections) {
    editStart->clear();
    editEnd->clear();
    return;
  }
  editStart->setText(QString::number(areas_[idx].start));
  editEnd->setText(QString::number(areas_[idx].end));
}
