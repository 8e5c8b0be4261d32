/*
 * Builds the boxes from the record's candidate lists, refreshes the two fill lines when a main box
 * changes, and on OK turns the shown names back into section numbers. The boxes hold nothing but
 * text, so the names in sectionName are the link between row and number in both directions. Until
 * accept() runs, the record is only read.
 */
#include "app/widgets/dialogs/dlgSelectSectionForExportSty.h"

#include <string>
#include <vector>

#include "app/widgets/dialogs/dialogFonts.h"
#include "core/convert/selectSectionForTra6Section.h"
#include "core/model/nameTables.h"

namespace {

constexpr int kNoSection = selectSectionForTra6Section::kNone;
constexpr const char* kNoneText = "-";

QString nameOf(int number) {
  return QString::fromStdString(sectionName[static_cast<size_t>(number)]);
}

// The candidates' names and "-" last; the chosen one selected, "-" when it is not offered.
void fill(QComboBox* box, const std::vector<int>& candidates, int chosen) {
  int selected = -1;
  for (int number : candidates) {
    // A number outside the name table gets no row, which keeps nameOf in range; if it was the
    // chosen one, the box falls back to "-".
    if (number < 0 || number >= static_cast<int>(sectionName.size())) continue;
    // count() before addItem is the row this name is about to get: with candidates 8 and 10 and 10
    // chosen, selected becomes 1 and "-" lands on row 2.
    if (number == chosen) selected = box->count();
    box->addItem(nameOf(number));
  }
  box->addItem(kNoneText);
  box->setCurrentIndex(selected >= 0 ? selected : box->count() - 1);
}

// The section number among first .. first + count - 1 whose name the box shows; none for "-".
int chosenIn(const QComboBox* box, int first, int count) {
  // Rows are not section numbers, since a box lists only some sections, so the name is compared
  // instead; if two sections shared a name, the lower number would win.
  for (int number = first; number < first + count; ++number) {
    if (box->currentText() == nameOf(number)) return number;
  }
  return kNoSection;
}

// Mains are sections 0-3, intros 8-10 and endings 12-14. chosenIn looks these names up unchecked,
// so sectionName needs at least 15 entries.
constexpr int kFirstMain = 0;
constexpr int kMains = 4;
constexpr int kFirstIntro = 8;
constexpr int kFirstEnding = 12;
constexpr int kIntrosAndEndings = 3;

void showFill(QLineEdit* edit, const QComboBox* main,
              const selectSectionForTra6Section& selection) {
  // Set first, so that a main of "-" or a fill number outside the table leaves no earlier name
  // standing.
  edit->setText(kNoneText);
  const int number = chosenIn(main, kFirstMain, kMains);
  if (number == kNoSection) return;
  const int fill = selection.getCorrespondFill(number);
  if (fill >= 0 && fill < static_cast<int>(sectionName.size())) edit->setText(nameOf(fill));
}

}  // namespace

dlgSelectSectionForExportSty::dlgSelectSectionForExportSty(selectSectionForTra6Section* selection,
                                                           QWidget* parent)
    : QDialog(parent), selection_(selection) {
  setupUi(this);
  // The button box and everything inside it keep their own font size.
  for (QWidget* widget : findChildren<QWidget*>()) {
    if (widget != buttonBox && !buttonBox->isAncestorOf(widget)) {
      setPixelFontSize(widget, kLargeDialogFontPixels);
    }
  }
  fill(cmbIntro, selection_->intros, selection_->intro);
  fill(cmbMainA, selection_->mains, selection_->mainA);
  fill(cmbMainB, selection_->mains, selection_->mainB);
  // showFill reads the main box's text, so both main boxes must be filled before this.
  showFill(editFillA, cmbMainA, *selection_);
  showFill(editFillB, cmbMainB, *selection_);
  fill(cmbEnding, selection_->endings, selection_->ending);
}

void dlgSelectSectionForExportSty::accept() {
  selection_->intro = chosenIn(cmbIntro, kFirstIntro, kIntrosAndEndings);
  selection_->mainA = chosenIn(cmbMainA, kFirstMain, kMains);
  selection_->mainB = chosenIn(cmbMainB, kFirstMain, kMains);
  selection_->ending = chosenIn(cmbEnding, kFirstEnding, kIntrosAndEndings);
  // The base call comes last, so the record is complete by the time accepted() is emitted.
  QDialog::accept();
}

void dlgSelectSectionForExportSty::reject() {
  QDialog::reject();
}

void dlgSelectSectionForExportSty::currentIndexChangedMainA(int) {
  showFill(editFillA, cmbMainA, *selection_);
}

void dlgSelectSectionForExportSty::currentIndexChangedMainB(int) {
  showFill(editFillB, cmbMainB, *selection_);
}
