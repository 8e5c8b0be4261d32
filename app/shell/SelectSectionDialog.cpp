/*
 * Offers the candidate sections of a selection record as lists of names and turns the rows chosen
 * back into section numbers. open shows the popup, fills the lists through updateLists and blocks
 * in a local event loop; the tap handlers store a result and end that loop through closeWith,
 * after which the caller reads tapResult. Lists and rows belong together, since a row has a
 * meaning only within its own list.
 */
#include "app/shell/SelectSectionDialog.h"

#include <array>
#include <vector>

#include "app/playback/notifyingAssign.h"
#include "app/qml/QmlDialog.h"
#include "core/convert/selectSectionForTra6Section.h"

namespace {

// Indexed by section number, so an entry cannot be moved or dropped without renaming the sections
// after it.
constexpr std::array<const char*, SelectSectionDialog::kNamedSections> kSectionNames = {
    "Main A",   "Main B",    "Main C",     "Main D",   "Fill A",    "Fill B",
    "Fill C",   "Fill D",    "Intro I",    "Intro II", "Intro III", "",
    "Ending I", "Ending II", "Ending III", "",         "",          "Break"};

constexpr int kFillOfMainA = 4;
constexpr int kFillOfMainB = 5;

// The first section of first..last named text; -1 for none.
int sectionNamed(const QString& text, int first, int last) {
  // The range keeps a name from being accepted for the wrong role. The "-" entry matches no name
  // and so ends as -1.
  for (int section = first; section <= last; ++section) {
    if (text == SelectSectionDialog::sectionName(section)) return section;
  }
  return -1;
}

// The names of the candidates that have one, then "-"; row is the candidate chosen, else "-".
QStringList namesOf(const std::vector<int>& candidates, int chosen, int& row) {
  QStringList names;
  int chosenRow = -1;
  for (int section : candidates) {
    if (section < 0 || section >= SelectSectionDialog::kNamedSections) continue;
    // The size before the append is the row this name is about to get. Skipped candidates take no
    // row, so a row can differ from the position in candidates.
    if (section == chosen) chosenRow = static_cast<int>(names.size());
    names.append(SelectSectionDialog::sectionName(section));
  }
  // Candidates {0, 2} give "Main A", "Main C", "-": a chosen 2 is row 1, while a chosen -1 falls
  // to row 2, the "-" entry.
  row = chosenRow >= 0 ? chosenRow : static_cast<int>(names.size());
  names.append(QString::fromLatin1(SelectSectionDialog::kNone));
  return names;
}

// The section a valid row names among first..last, else -1 (a "-" row too).
int chosenSection(const QStringList& list, int row, int first, int last) {
  if (row < 0 || row >= list.size()) return -1;
  return sectionNamed(list[row], first, last);
}

}  // namespace

SelectSectionDialog::SelectSectionDialog(selectSectionForTra6Section* selection)
    : selection_(selection) {}

QString SelectSectionDialog::sectionName(int section) {
  if (section < 0 || section >= kNamedSections) return QString();
  return QString::fromLatin1(kSectionNames[static_cast<size_t>(section)]);
}

void SelectSectionDialog::setIntroList(const QStringList& value) {
  notifyingAssign(this, introList_, value, &SelectSectionDialog::introListChanged);
}

void SelectSectionDialog::setMainAList(const QStringList& value) {
  notifyingAssign(this, mainAList_, value, &SelectSectionDialog::mainAListChanged);
}

void SelectSectionDialog::setMainBList(const QStringList& value) {
  notifyingAssign(this, mainBList_, value, &SelectSectionDialog::mainBListChanged);
}

void SelectSectionDialog::setEndingList(const QStringList& value) {
  notifyingAssign(this, endingList_, value, &SelectSectionDialog::endingListChanged);
}

void SelectSectionDialog::setSecNoIntro(int value) {
  notifyingAssign(this, secNoIntro_, value, &SelectSectionDialog::secNoIntroChanged);
}

// The fill text is not worked out here; setFill(4) does that for the new row.
void SelectSectionDialog::setSecNoMainA(int value) {
  notifyingAssign(this, secNoMainA_, value, &SelectSectionDialog::secNoMainAChanged);
}

void SelectSectionDialog::setSecNoMainB(int value) {
  notifyingAssign(this, secNoMainB_, value, &SelectSectionDialog::secNoMainBChanged);
}

void SelectSectionDialog::setSecNoEnding(int value) {
  notifyingAssign(this, secNoEnding_, value, &SelectSectionDialog::secNoEndingChanged);
}

void SelectSectionDialog::setFillA(const QString& value) {
  notifyingAssign(this, fillA_, value, &SelectSectionDialog::fillAChanged);
}

void SelectSectionDialog::setFillB(const QString& value) {
  notifyingAssign(this, fillB_, value, &SelectSectionDialog::fillBChanged);
}

void SelectSectionDialog::setDialogVisible(bool value) {
  notifyingAssign(this, dialogVisible_, value, &SelectSectionDialog::dialogVisibleChanged);
}

void SelectSectionDialog::updateLists() {
  // The members are written directly and not through the setters, and all lists and rows are in
  // place before the first signal, so a handler never sees a new list beside an old row.
  introList_ = namesOf(selection_->intros, selection_->intro, secNoIntro_);
  mainAList_ = namesOf(selection_->mains, selection_->mainA, secNoMainA_);
  mainBList_ = namesOf(selection_->mains, selection_->mainB, secNoMainB_);
  endingList_ = namesOf(selection_->endings, selection_->ending, secNoEnding_);
  emit introListChanged();
  emit mainAListChanged();
  emit mainBListChanged();
  emit endingListChanged();
  emit secNoIntroChanged();
  emit secNoMainAChanged();
  emit secNoMainBChanged();
  emit secNoEndingChanged();
  // Both fill signals go out even when the text stays.
  fillA_ = fillNameForMain(mainAList_, secNoMainA_);
  // Worked out from the list and row just filled, so it has to follow them.
  fillB_ = fillNameForMain(mainBList_, secNoMainB_);
  emit fillAChanged();
  emit fillBChanged();
}

QString SelectSectionDialog::fillNameForMain(const QStringList& list, int row) const {
  if (row < 0 || row >= list.size()) return QString::fromLatin1(kNone);
  // The row is turned back into a section number by its text, as list rows are not section
  // numbers: row 1 of "Main A", "Main C", "-" asks for the fill of section 2. A "-" row asks with
  // -1.
  const int fill = selection_->getCorrespondFill(sectionNamed(list[row], 0, kNamedSections - 1));
  // An answer of 6 becomes "Fill C"; one outside 0 to 17 becomes "-".
  return fill >= 0 && fill < kNamedSections ? sectionName(fill) : QString::fromLatin1(kNone);
}

void SelectSectionDialog::setFill(int inSecNo) {
  if (inSecNo == kFillOfMainA) {
    setFillA(fillNameForMain(mainAList_, secNoMainA_));
  } else if (inSecNo == kFillOfMainB) {
    setFillB(fillNameForMain(mainBList_, secNoMainB_));
  }
}

void SelectSectionDialog::open() {
  // Set before the wait, so a loop that ends without a tap reads as cancelled and not as the
  // answer of an earlier call.
  tapResult_ = kTapCancel;
  setDialogVisible(true);
  updateLists();
  // An answer given before the loop runs (a test's, from the signals above) still ends it.
  if (!dialogVisible_) return;
  eventLoop_.exec();
}

void SelectSectionDialog::close() {
  setDialogVisible(false);
  // exit reaches only a running loop. For a close that comes earlier, the cleared visible flag is
  // what keeps open from starting to wait.
  eventLoop_.exit(0);
}

void SelectSectionDialog::closeWith(int result) {
  // Stored before the loop ends, because the caller of open reads it once the wait is over.
  tapResult_ = result;
  close();
}

void SelectSectionDialog::onTapOK() {
  const auto isRow = [](const QStringList& list, int row) { return row >= 0 && row < list.size(); };
  // A main row outside its list makes the tap do nothing, and the popup stays open. This also
  // guards the indexing below.
  if (!isRow(mainAList_, secNoMainA_) || !isRow(mainBList_, secNoMainB_)) return;
  const QString none = QString::fromLatin1(kNone);
  // One Main section is enough. With both rows at "-" the error is shown, the record stays
  // untouched and the popup remains for another choice.
  if (mainAList_[secNoMainA_] == none && mainBList_[secNoMainB_] == none) {
    showMessageDialog(AlertLevelError, QStringLiteral("Tavirel"),
                      QStringLiteral("The current Style data cannot be converted, since it does "
                                     "not contain any Main sections."),
                      QStringLiteral("OK"), QStringLiteral("OK"));
    return;
  }
  // Written before closing, so the record is complete when open returns. "Ending II" is stored as
  // 13, and a "-" or an invalid intro or ending row as -1.
  selection_->intro = chosenSection(introList_, secNoIntro_, 8, 10);
  selection_->mainA = chosenSection(mainAList_, secNoMainA_, 0, 3);
  selection_->mainB = chosenSection(mainBList_, secNoMainB_, 0, 3);
  selection_->ending = chosenSection(endingList_, secNoEnding_, 12, 14);
  closeWith(kTapOk);
}

void SelectSectionDialog::onTapCancel() {
  closeWith(kTapCancel);
}

void SelectSectionDialog::onTapSaveToComputer() {
  closeWith(kTapSaveToComputer);
}

void SelectSectionDialog::onTapSaveToInstrument() {
  closeWith(kTapSaveToInstrument);
}
