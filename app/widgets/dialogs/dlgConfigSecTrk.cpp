/*
 * Edits the settings of one section and one of its tracks, storing each change in the section
 * records as the user makes it. updateControls() loads the records into the widgets, and the
 * change handlers carry single edits back. The loading_ flag separates the two directions: code
 * that fills widgets sets it through LoadingScope, and value handlers that see it set leave the
 * section records alone. Some edits reach further, since a new table, split, conversion or key can
 * rebuild a conversion list or refit values to the key.
 */
#include "app/widgets/dialogs/dlgConfigSecTrk.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "app/qml/MessageDialog.h"
#include "app/widgets/dialogs/comboItems.h"
#include "app/widgets/dialogs/dialogFonts.h"
#include "app/widgets/dialogs/dlgChordInfo.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/meterGeometry.h"
#include "core/model/nameTables.h"
#include "core/model/noteConvSel.h"
#include "core/project/tAsgnInfo.h"

namespace {

constexpr int kNotes = 128;
constexpr int kPitchClasses = 12;

// Sets the flag for a scope and puts back what it was, so nested loads stay loads.
class LoadingScope {
 public:
  explicit LoadingScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  // Putting back the earlier value matters in updateControls(), where makeConvMainList() opens an
  // inner scope: clearing the flag there would let the remaining widget updates run as user edits.
  ~LoadingScope() { flag_ = was_; }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  bool& flag_;
  bool was_;
};

// A value the box does not hold shows no item.
void selectValue(QComboBox* box, int value) {
  // Index -1 clears the selection, and the change handlers ignore negative indexes, so an unknown
  // value is not overwritten.
  box->setCurrentIndex(value >= 0 && value < box->count() ? value : -1);
}

QString noteText(int note) {
  // Note 60 gets name 60 % 12 = 0 and octave 60 / 12 - 2 = 3; notes 0 to 11 lie in octave -2.
  return QString::asprintf("%d (%s%d)", note, noteName[note % kPitchClasses].c_str(),
                           note / kPitchClasses - 2);
}

// Each item's index equals its note number, which lets the limit handlers store the index as the
// value.
void addNotes(QComboBox* box) {
  for (int note = 0; note < kNotes; ++note) box->addItem(noteText(note));
}

void addPitchClasses(QComboBox* box) {
  for (int pitch = 0; pitch < kPitchClasses; ++pitch) {
    box->addItem(QString::asprintf("%d (%s)", pitch, noteName[pitch].c_str()));
  }
}

// The conversion whose name is the item's text; 0 when none is.
u8 convOfName(const QString& text) {
  // The conversion lists can be filtered, so an item's index is not its conversion number and the
  // name has to serve as the key.
  return static_cast<u8>(valueForName(convName, text.toStdString()).value_or(0));
}

// For lists whose item order can differ from the value numbers. On a miss the box goes to the
// index given in otherwise, where -1 shows nothing and 0 the first item.
void selectName(QComboBox* box, const std::string& name, int otherwise) {
  const int index = box->findText(QString::fromStdString(name), Qt::MatchExactly);
  box->setCurrentIndex(index >= 0 ? index : otherwise);
}

}  // namespace

// usable_ is computed by recordsUsable(), which reads sections_, section_ and track_. Members are
// initialised in the order of their declaration, so those three must be declared before usable_.
dlgConfigSecTrk::dlgConfigSecTrk(TavirelCore& core, const tMasterInfo& master, tConfigSys& sys,
                                 int& section, const u8& track, std::vector<CSecInfo>& sections,
                                 CMidiAccessor* accessor, const u8* sequenceMode,
                                 const u8& chordRoot, const u8& chordType, QWidget* parent)
    : QDialog(parent),
      core_(core),
      master_(master),
      sections_(sections),
      section_(section),
      track_(track),
      sys_(sys),
      accessor_(accessor),
      sequenceMode_(sequenceMode),
      palette_(this),
      chordRoot_(chordRoot),
      chordType_(chordType),
      usable_(recordsUsable()) {
  setupUi(this);
  installEventFilter(this);
  // With unusable records the boxes stay unfilled and the palette unconnected; exec() then returns
  // Rejected without showing the dialog.
  if (!usable_) return;

  const QList<QWidget*> high = {cmbHiKeyHi, cmbLoLimHi, cmbHiLimHi};
  // findChildren() also returns Qt's own helper widgets and the palette's children, so unnamed and
  // "qt_" widgets, the button box and the palette are skipped along with the high zone's boxes.
  for (QWidget* widget : findChildren<QWidget*>()) {
    if (widget->objectName().isEmpty() || widget->objectName().startsWith("qt_") ||
        widget == buttonBox || widget->parent() == buttonBox || high.contains(widget) ||
        widget == &palette_ || palette_.isAncestorOf(widget)) {
      continue;
    }
    setPixelFontSize(widget, kDialogFontPixels);
    if (qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QSpinBox*>(widget) != nullptr) {
      widget->setFocusPolicy(Qt::WheelFocus);
    } else if (qobject_cast<QPushButton*>(widget) != nullptr ||
               qobject_cast<QLineEdit*>(widget) != nullptr) {
      widget->setFocusPolicy(Qt::StrongFocus);
    }
  }
  // The high zone's boxes would inherit their group's size: they keep the dialog's own.
  QFont ownFont = font();
  // Qt tracks which font attributes were set explicitly and takes the others from the parent.
  // Setting the same size again marks it as set, so the group's size does not replace it.
  ownFont.setPointSizeF(font().pointSizeF());
  for (QWidget* box : high) box->setFont(ownFont);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{radioVasta, chkKeySigSmf, chkKeySigEst, chkKeySigMan}) {
    widget->setFocusPolicy(Qt::StrongFocus);
  }
  btnPlay->setStyleSheet("QPushButton:checked { background-color: cyan }");

  // The change handlers take over every index the filling produces: put the choices back.
  const int chosenSection = section_;
  const u8 chosenTrack = track_;
  addNames(cmbSec, sectionName);
  cmbSec->setCurrentIndex(chosenSection);
  // Items read 1 to kTracks, while the index and track_ count from 0.
  for (int number = 1; number <= kTracks; ++number) cmbTrk->addItem(QString::number(number));
  cmbTrk->setCurrentIndex(chosenTrack);
  section_ = chosenSection;
  track_ = chosenTrack;

  // The lists must be filled before updateControls() can select the record's values in them.
  fillBoxes();
  updateControls();
  editMeter->setEnabled(sys_[kSysVariableMeter] != 0);

  // Connected before the two emits below, so the palette starts with the caller's chord.
  connect(this, &dlgConfigSecTrk::signalsChordRoot, &palette_, &ChordPalette::slotChordRoot);
  connect(this, &dlgConfigSecTrk::signalsChordType, &palette_, &ChordPalette::slotChordType);
  emit signalsChordRoot(chordRoot_);
  emit signalsChordType(chordType_);

  // setChecked() signals only a change of state, so switching on and then off makes sure a toggle
  // to off is sent, whatever state the form starts in.
  btnShowAll->setChecked(true);
  btnShowAll->setChecked(false);
  // From here on a widget change counts as a user edit and reaches the records.
  loading_ = false;
}

dlgConfigSecTrk::~dlgConfigSecTrk() {
  // Covers a dialog that is destroyed without passing through accept() or reject().
  emit signalStopAudition();
}

// Later indexing relies on these bounds. Every section is checked for its tracks, not just the
// chosen one, because the user can switch to any of them.
bool dlgConfigSecTrk::recordsUsable() const {
  if (sections_.size() < static_cast<size_t>(kSections)) return false;
  if (section_ < 0 || section_ >= kSections || track_ >= kTracks) return false;
  for (int index = 0; index < kSections; ++index) {
    if (sections_[static_cast<size_t>(index)].trkInfo.size() < static_cast<size_t>(kTracks)) {
      return false;
    }
  }
  return true;
}

int dlgConfigSecTrk::exec() {
  if (!usable_) return QDialog::Rejected;
  return QDialog::exec();
}

void dlgConfigSecTrk::accept() {
  emit signalStopAudition();
  QDialog::accept();
}

void dlgConfigSecTrk::reject() {
  emit signalStopAudition();
  QDialog::reject();
}

// The boxes stand in the order of part numbers 8 to 15, as the panel handlers pass them. part must
// be a style part, since the subtraction has no range check; updatePartPanel() tests it before
// calling.
QComboBox* dlgConfigSecTrk::panelBox(u8 part) const {
  QComboBox* const boxes[] = {cmbPartADrum, cmbPartMDrum, cmbPartBass, cmbPartC1,
                              cmbPartC2,    cmbPartPad,   cmbPartP1,   cmbPartP2};
  return boxes[part - kFirstStylePart];
}

// Item order carries meaning here, because most handlers store the index itself as the record's
// value. New names therefore have to keep the numbering of the existing ones.
void dlgConfigSecTrk::fillBoxes() {
  LoadingScope loading(loading_);
  addNames(cmbAtri, atriName);
  // Takes index 0 in place of note 0 and stands for no split, so every later index still equals
  // its note number.
  cmbSplit->addItem("-");
  for (int note = 1; note < kNotes; ++note) cmbSplit->addItem(noteText(note));
  addNames(cmbPart, partName);
  std::vector<std::string> tables;
  core_.getCtabMainList(tables);
  addNames(cmbCtabMain, tables);
  addNames(cmbCtabLo, ctabLoName);
  for (QComboBox* box : {cmbHiKeyMain, cmbHiKeyLo}) addPitchClasses(box);
  for (QComboBox* box : {cmbLoLimMain, cmbHiLimMain, cmbLoLimLo, cmbHiLimLo}) addNotes(box);
  addNames(cmbQntLen, qntLenName);
  addNames(cmbQntSlitRatio, qntSlitRatioName);
  addNames(cmbQntOffsetRatio, qntOffsetRatioName);
  for (QComboBox* box : {cmbKeySigSmf, cmbKeySigEst, cmbKeySigMan, cmbKeySigSec}) {
    addNames(box, keyName);
  }
  for (u8 part = kFirstStylePart; part <= kLastStylePart; ++part) {
    QComboBox* box = panelBox(part);
    for (int number = 1; number <= kTracks; ++number) box->addItem(QString::number(number));
    // Lies at index kTracks, just past the real tracks, which assignPartToTrack() takes as a
    // request to release the part.
    box->addItem("-");
  }
}

// Shows the chosen section and track under one loading scope. The conversion lists come before the
// spin boxes and high keys, because building the main list can replace the record's conversion and
// refit values to the key; the lines after it then read the updated record. Showing a track can
// therefore change its record.
void dlgConfigSecTrk::updateControls() {
  LoadingScope loading(loading_);
  tAsgnInfo& a = asgn();
  selectValue(cmbAtri, a.atri);
  selectValue(cmbSplit, a.split);
  selectValue(cmbPart, a.part > kLastStylePart ? kNoPart : a.part);
  // Matched by name, as the list comes from the core and its order need not follow the table
  // numbers. A number past the known names finds no item and shows the first.
  selectName(cmbCtabMain, a.prmMain.ctab < ctabMainName.size() ? ctabMainName[a.prmMain.ctab] : "",
             0);
  cmbCtabLo->setCurrentIndex(0);
  radioVasta->setChecked(a.prmHi.ctab == 1);
  makeConvMainList();
  makeConvLoList();
  spinAdjustMain->setValue(a.prmMain.convAdjust);
  spinAdjustLo->setValue(a.prmLo.convAdjust);
  selectValue(cmbHiKeyMain, a.prmMain.HiKey);
  selectValue(cmbHiKeyLo, a.prmLo.HiKey);
  selectValue(cmbLoLimMain, a.prmMain.LoLim);
  selectValue(cmbHiLimMain, a.prmMain.HiLim);
  selectValue(cmbLoLimLo, a.prmLo.LoLim);
  selectValue(cmbHiLimLo, a.prmLo.HiLim);
  chkQnt->setChecked(a.qnt.qntEnable);
  selectValue(cmbQntLen, static_cast<int>(a.qnt.qntLen));
  selectValue(cmbQntSlitRatio, a.qnt.qntSlitRatio);
  selectValue(cmbQntOffsetRatio, a.qnt.qntOffsetRatio);
  chkKeySigAffect->setChecked(sys_[kSysKeySigAffect] != 0);
  const CSecInfo& s = sec();
  selectValue(cmbKeySigSmf, s.keySigSmf);
  selectValue(cmbKeySigEst, s.keySigEst);
  selectValue(cmbKeySigMan, s.keySigMan);
  showKeySigMode();
  updatePartPanel();
  updateArea();
  editMeter->setText(QString::asprintf("%d / %d", s.tsN, s.tsD));
}

// Only the mode's box is checked, and the simple view's key box shows the mode's key.
void dlgConfigSecTrk::showKeySigMode() {
  LoadingScope loading(loading_);
  const CSecInfo& s = sec();
  chkKeySigSmf->setChecked(s.keySigMode == CSecInfo::kKeySigSmf);
  chkKeySigEst->setChecked(s.keySigMode == CSecInfo::kKeySigEst);
  chkKeySigMan->setChecked(s.keySigMode == CSecInfo::kKeySigMan);
  // Indexed by keySigMode, so the order must match the values of kKeySigSmf, kKeySigEst and
  // kKeySigMan. A mode of 3 or more shows no key.
  const u8 keys[] = {s.keySigSmf, s.keySigEst, s.keySigMan};
  selectValue(cmbKeySigSec, s.keySigMode < 3 ? keys[s.keySigMode] : -1);
}

// Offers the conversions that suit the main zone's table, or the whole list with free selection.
// It must run again whenever the table changes.
void dlgConfigSecTrk::makeConvMainList() {
  LoadingScope loading(loading_);
  const bool qlf1 = core_.getStyleEnv().QlfVersion == 0;
  const bool freeSelection = sys_[kSysFreeConvSelection] != 0;
  tCTabPrm& prm = asgn().prmMain;
  cmbConvMain->clear();
  bool offered = false;
  for (u8 conv = 0; conv < convName.size(); ++conv) {
    if (!freeSelection && !isNoteConvSelItemForMainZone(qlf1, prm.ctab, conv)) continue;
    cmbConvMain->addItem(QString::fromStdString(convName[conv]));
    offered = offered || conv == prm.conv;
  }
  // A conversion the list does not offer is replaced in the record by the default for its table.
  // Free selection keeps the record's value whatever it is.
  if (!freeSelection && !offered) {
    prm.conv =
        getDefaultNoteConv(prm.ctab, true, sys_[kSysDefaultConvMode], sys_[kSysIntroTest] != 0);
  }
  selectName(cmbConvMain, prm.conv < convName.size() ? convName[prm.conv] : "", -1);
  // The table or conversion may just have changed, so the key-dependent values are fitted again.
  refitByKeySig();
}

// The low zone's choice depends on whether a split is set, not on its note, so going from no split
// to 60 can change the list while 60 to 61 cannot. Unlike the main list, a miss shows the first
// item and no key refit follows.
void dlgConfigSecTrk::makeConvLoList() {
  LoadingScope loading(loading_);
  const bool freeSelection = sys_[kSysFreeConvSelection] != 0;
  tAsgnInfo& a = asgn();
  cmbConvLo->clear();
  bool offered = false;
  for (u8 conv = 0; conv < convName.size(); ++conv) {
    if (!freeSelection && !isNoteConvSelItemForLoZone(a.split != 0, conv)) continue;
    cmbConvLo->addItem(QString::fromStdString(convName[conv]));
    offered = offered || conv == a.prmLo.conv;
  }
  if (!freeSelection && !offered) {
    a.prmLo.conv = getDefaultNoteConv(a.prmLo.ctab, false, sys_[kSysDefaultConvMode],
                                      sys_[kSysIntroTest] != 0);
  }
  selectName(cmbConvLo, a.prmLo.conv < convName.size() ? convName[a.prmLo.conv] : "", 0);
}

// Lets the core adjust the section to its key, then reloads the four widgets whose values may have
// changed. The scope keeps their handlers from storing those values again. The core gets the whole
// section, not just the chosen track.
void dlgConfigSecTrk::refitByKeySig() {
  if (sys_[kSysKeySigAffect] == 0) return;
  core_.onChangedKeySig(sec());
  LoadingScope loading(loading_);
  const tAsgnInfo& a = asgn();
  spinAdjustMain->setValue(a.prmMain.convAdjust);
  spinAdjustLo->setValue(a.prmLo.convAdjust);
  selectValue(cmbHiKeyMain, a.prmMain.HiKey);
  selectValue(cmbHiKeyLo, a.prmLo.HiKey);
}

void dlgConfigSecTrk::currentIndexChangedCmbSec(int idx) {
  // Read before the scope below sets the flag, since the later test needs the state on entry. The
  // scope keeps unchecking the play button from running toggledBtnPlay(), which could start a
  // preview. The audition is stopped even during a load.
  const bool wasLoading = loading_;
  {
    LoadingScope loading(loading_);
    emit signalStopAudition();
    btnPlay->setChecked(false);
  }
  if (wasLoading || idx < 0) return;
  section_ = idx;
  updateControls();
}

// Takes the index even during a load, which is why the constructor puts its track back after
// filling the box. The controls are reloaded only outside a load.
void dlgConfigSecTrk::currentIndexChangedCmbTrk(int idx) {
  if (idx < 0) return;
  track_ = static_cast<u8>(idx);
  if (loading_) return;
  updateControls();
}

void dlgConfigSecTrk::currentIndexChangedCmbAtri(int idx) {
  if (loading_ || idx < 0) return;
  asgn().atri = static_cast<u8>(idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbSplit(int idx) {
  if (loading_ || idx < 0) return;
  asgn().split = static_cast<u8>(idx);
  makeConvLoList();
}

void dlgConfigSecTrk::currentIndexChangedCmbPart(int idx) {
  if (loading_ || idx < 0) return;
  assignPartToTrack(track_, static_cast<u8>(idx));
}

void dlgConfigSecTrk::currentIndexChangedCmbCtabMain(int idx) {
  if (loading_ || idx < 0) return;
  // The record must hold the new table before the rebuild, because makeConvMainList() filters by
  // it.
  asgn().prmMain.ctab =
      TavirelCore::convItemToIndexCtabMain(cmbCtabMain->itemText(idx).toStdString());
  makeConvMainList();
}

void dlgConfigSecTrk::checkedRadioVasta(bool b) {
  if (loading_) return;
  asgn().prmHi.ctab = b ? 1 : 0;
}

void dlgConfigSecTrk::currentIndexChangedCmbConvMain(int item) {
  if (loading_ || item < 0) return;
  asgn().prmMain.conv = convOfName(cmbConvMain->itemText(item));
  refitByKeySig();
}

void dlgConfigSecTrk::currentIndexChangedCmbConvLo(int item) {
  if (loading_ || item < 0) return;
  asgn().prmLo.conv = convOfName(cmbConvLo->itemText(item));
}

void dlgConfigSecTrk::valueChangedSpinAdjustMain(int val) {
  if (loading_) return;
  // The cast keeps the value only from -128 to 127, so the spin box's range must stay within that.
  asgn().prmMain.convAdjust = static_cast<s8>(val);
}

void dlgConfigSecTrk::valueChangedSpinAdjustLo(int val) {
  if (loading_) return;
  asgn().prmLo.convAdjust = static_cast<s8>(val);
}

void dlgConfigSecTrk::currentIndexChangedCmbHiKeyMain(int idx) {
  if (loading_ || idx < 0) return;
  asgn().prmMain.HiKey = static_cast<u8>(idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbHiKeyLo(int idx) {
  if (loading_ || idx < 0) return;
  asgn().prmLo.HiKey = static_cast<u8>(idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbLoLimMain(int idx) {
  if (loading_ || idx < 0) return;
  asgn().prmMain.LoLim = static_cast<u8>(idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbLoLimLo(int idx) {
  if (loading_ || idx < 0) return;
  asgn().prmLo.LoLim = static_cast<u8>(idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbHiLimMain(int idx) {
  if (loading_ || idx < 0) return;
  asgn().prmMain.HiLim = static_cast<u8>(idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbHiLimLo(int idx) {
  if (loading_ || idx < 0) return;
  asgn().prmLo.HiLim = static_cast<u8>(idx);
}

void dlgConfigSecTrk::checkedChkQnt(bool b) {
  if (loading_) return;
  asgn().qnt.qntEnable = b;
}

void dlgConfigSecTrk::currentIndexChangedCmbQntLen(int idx) {
  if (loading_ || idx < 0) return;
  // Stores the position in the name list, not a length in ticks.
  asgn().qnt.qntLen = static_cast<u64>(idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbQntSlitRatio(int idx) {
  if (loading_ || idx < 0) return;
  asgn().qnt.qntSlitRatio = static_cast<u8>(idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbQntOffsetRatio(int idx) {
  if (loading_ || idx < 0) return;
  asgn().qnt.qntOffsetRatio = static_cast<u8>(idx);
}

// Unchecking the checked box leaves the record's mode as it was.
void dlgConfigSecTrk::selectKeySigMode(u8 mode, bool checked) {
  if (loading_ || !checked) return;
  // The record changes first, because showKeySigMode() unchecks the other two boxes from it and
  // the refit works on the updated section.
  sec().keySigMode = mode;
  showKeySigMode();
  refitByKeySig();
}

void dlgConfigSecTrk::clickedChkKeySigSmf(bool b) {
  selectKeySigMode(CSecInfo::kKeySigSmf, b);
}

void dlgConfigSecTrk::clickedChkKeySigEst(bool b) {
  selectKeySigMode(CSecInfo::kKeySigEst, b);
}

void dlgConfigSecTrk::clickedChkKeySigMan(bool b) {
  selectKeySigMode(CSecInfo::kKeySigMan, b);
}

// field refers into the chosen section, so one method serves all three keys. The mode stays as it
// is: a key belonging to another mode is stored, but the simple view's box goes on showing the
// active mode's key.
void dlgConfigSecTrk::storeKey(u8& field, int idx) {
  if (loading_ || idx < 0) return;
  field = static_cast<u8>(idx);
  showKeySigMode();
  refitByKeySig();
}

void dlgConfigSecTrk::currentIndexChangedCmbKeySigSmf(int idx) {
  storeKey(sec().keySigSmf, idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbKeySigEst(int idx) {
  storeKey(sec().keySigEst, idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbKeySigMan(int idx) {
  storeKey(sec().keySigMan, idx);
}

// The simple view's key box always sets a manual key.
void dlgConfigSecTrk::currentIndexChangedCmbKeySigSec(int idx) {
  if (loading_ || idx < 0) return;
  sec().keySigMode = CSecInfo::kKeySigMan;
  sec().keySigMan = static_cast<u8>(idx);
  {
    LoadingScope loading(loading_);
    // Mirrors the key in the full view; under the scope its handler does not store and refit a
    // second time.
    cmbKeySigMan->setCurrentIndex(idx);
  }
  showKeySigMode();
  refitByKeySig();
}

// Takes effect at once and stays after Cancel: it is a system setting, not section data.
void dlgConfigSecTrk::clickedChkKeySigAffect(bool b) {
  sys_[kSysKeySigAffect] = b ? 1 : 0;
}

// Gives a part to a track, asking first when another track holds it: yes releases the other track,
// no puts the widgets back. A track of kTracks or more comes from the panel's "-" item and
// releases the part instead. kNoPart needs no conflict check.
void dlgConfigSecTrk::assignPartToTrack(int track, u8 part) {
  CSecInfo& s = sec();
  if (track < kTracks) {
    if (part != kNoPart) {
      int other = -1;
      infoCommonDecorator::checkSamePartAssignCfg(s, static_cast<u8>(track), part, other);
      if (other >= 0) {
        // Tracks are shown from 1, so index 3 reads "ch4". Answer 0 counts as yes, any other as a
        // refusal.
        const int answer = showMessageDialog(
            0, "Tavirel", QString("ch%1 is set to same Style Part. Reset ch%1 ?").arg(other + 1),
            "YES", "NO");
        if (answer != 0) {
          // The widgets already show the refused choice while the record is still unchanged, so
          // both are set back from it.
          LoadingScope loading(loading_);
          const u8 current = asgn().part;
          selectValue(cmbPart, current > kLastStylePart ? kNoPart : current);
          updatePartPanel();
          return;
        }
        s.trkInfo[static_cast<size_t>(other)].asgn.part = kNoPart;
      }
    }
    s.trkInfo[static_cast<size_t>(track)].asgn.part = part;
    updatePartPanel();
    return;
  }
  if (part == kNoPart) return;
  for (CTrkInfo& info : s.trkInfo) {
    if (info.asgn.part == part) {
      info.asgn.part = kNoPart;
      break;
    }
  }
}

// The reverse of cmbPart: the box fixes the part and the index is the track. Index 4 in the bass
// box calls assignPartToTrack(4, 10), which concerns the track shown as 5. The chosen track may
// have gained or lost its part this way, so cmbPart is reloaded from the record.
void dlgConfigSecTrk::assignPartFromPanel(u8 part, int idx) {
  if (loading_ || idx < 0) return;
  assignPartToTrack(idx, part);
  LoadingScope loading(loading_);
  const u8 current = asgn().part;
  selectValue(cmbPart, current > kLastStylePart ? kNoPart : current);
}

void dlgConfigSecTrk::currentIndexChangedCmbPartADrum(int idx) {
  assignPartFromPanel(8, idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbPartMDrum(int idx) {
  assignPartFromPanel(9, idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbPartBass(int idx) {
  assignPartFromPanel(10, idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbPartC1(int idx) {
  assignPartFromPanel(11, idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbPartC2(int idx) {
  assignPartFromPanel(12, idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbPartPad(int idx) {
  assignPartFromPanel(13, idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbPartP1(int idx) {
  assignPartFromPanel(14, idx);
}

void dlgConfigSecTrk::currentIndexChangedCmbPartP2(int idx) {
  assignPartFromPanel(15, idx);
}

// A later track wins where two share a part.
void dlgConfigSecTrk::updatePartPanel() {
  LoadingScope loading(loading_);
  for (u8 part = kFirstStylePart; part <= kLastStylePart; ++part) {
    // Resets parts that no track holds. For this to show the "-" item that fillBoxes() adds at
    // index kTracks, kNoPart has to equal kTracks.
    panelBox(part)->setCurrentIndex(kNoPart);
  }
  for (int track = 0; track < kTracks; ++track) {
    const u8 part = sec().trkInfo[static_cast<size_t>(track)].asgn.part;
    if (part >= kFirstStylePart && part <= kLastStylePart) panelBox(part)->setCurrentIndex(track);
  }
}

// A meter that measures no tick counts as 4/4, so the bar count never divides by 0.
u64 dlgConfigSecTrk::barTicks() const {
  const CSecInfo& s = sections_[static_cast<size_t>(section_)];
  return barGeometry(master_.division, s.tsN, s.tsD).bar;
}

void dlgConfigSecTrk::updateArea() {
  LoadingScope loading(loading_);
  const CSecInfo& s = sec();
  auto positionText = [this](u64 tick) {
    u64 measure = 0;
    u16 beat = 0;
    u16 tickInBeat = 0;
    infoCommonDecorator::convTickToMessure(tick, master_.ts, master_.division, measure, beat,
                                           tickInBeat);
    return QString::asprintf("%d/%d/%d", static_cast<int>(measure), beat, tickInBeat);
  };
  editStart->setText(positionText(s.timeS));
  editEnd->setText(positionText(s.timeE));
  // The times are unsigned, so an end before the start counts as length 0 instead of wrapping. The
  // division drops a partial bar: 5000 ticks with a bar of 1920 show 2.
  const u64 length = s.timeE > s.timeS ? s.timeE - s.timeS : 0;
  editBars->setText(QString::asprintf("%d", static_cast<int>(length / barTicks())));
}

void dlgConfigSecTrk::releasedBtnSftPreStart() {
  CSecInfo& s = sec();
  // Moves only when a whole bar fits before the start, as the unsigned time would wrap below 0:
  // with a bar of 1920, a start of 1000 stays.
  if (s.timeS >= barTicks()) s.timeS -= barTicks();
  updateArea();
}

void dlgConfigSecTrk::releasedBtnSftNextStart() {
  CSecInfo& s = sec();
  // Asks for two bars so that one is left after the move. With a bar of 1920 and a start of 0, an
  // end of 3840 allows it and 3839 does not.
  if (s.timeS + 2 * barTicks() <= s.timeE) s.timeS += barTicks();
  updateArea();
}

void dlgConfigSecTrk::releasedBtnSftPreEnd() {
  CSecInfo& s = sec();
  // The same two-bar rule as for the start, so shrinking from this side also leaves at least one
  // bar.
  if (s.timeS + 2 * barTicks() <= s.timeE) s.timeE -= barTicks();
  updateArea();
}

// The end may pass the song's length by less than a bar.
void dlgConfigSecTrk::releasedBtnSftNextEnd() {
  CSecInfo& s = sec();
  // With a song of 10000 ticks and a bar of 1920, an end of 9600 moves to 11520, and the next
  // press does nothing.
  if (s.timeE < master_.songLength) s.timeE += barTicks();
  updateArea();
}

void dlgConfigSecTrk::editingFinishedEditMeter() {}

void dlgConfigSecTrk::releasedBtnChordInfo() {
  // The chord dialog changes its list in place, so it works on a copy that replaces the section's
  // list only after OK.
  std::vector<tChord> chords = sec().chords;
  dlgChordInfo dialog(&chords, &master_, sec().timeS);
  if (dialog.exec() == QDialog::Accepted) sec().chords = chords;
}

std::vector<CSecInfo> dlgConfigSecTrk::makeAuditionSections() const {
  // recordsUsable() has made sure that at least kSections records exist, which keeps this range
  // valid.
  return std::vector<CSecInfo>(sections_.begin(), sections_.begin() + kSections);
}

// Play acts by what is running, not by the button's checked state: a running preview (or a
// sequence mode past the loop) is stopped, anything else starts one.
void dlgConfigSecTrk::toggledBtnPlay(bool) {
  if (loading_) return;
  // Both pointers may be null; a missing accessor counts as not running.
  const bool running = accessor_ != nullptr && accessor_->isSequencerRunning();
  if (running || (sequenceMode_ != nullptr && *sequenceMode_ > 1)) {
    palette_.hide();
    emit signalStopAudition();
    return;
  }
  // Lives until this call returns, so a receiver must use or copy the list during the emit; a
  // queued connection would get a dangling pointer.
  const std::vector<CSecInfo> copies = makeAuditionSections();
  palette_.show();
  emit signalPrepareAudition(&copies);
}

void dlgConfigSecTrk::toggledBtnShowAll(bool b) {
  const QList<QWidget*> fullView = {
      editStart,         editEnd,         label1,         editBars,         label2,
      editMeter,         labelMeter,      btnSftPreStart, btnSftNextStart,  btnSftPreEnd,
      btnSftNextEnd,     btnAnalyze,      btnChordInfo,   cmbPartADrum,     cmbPartMDrum,
      cmbPartBass,       cmbPartC1,       cmbPartC2,      cmbPartPad,       cmbPartP1,
      cmbPartP2,         labelPartADrum,  labelPartMDrum, labelPartBass,    labelPartC1,
      labelParC2,        labelPartPad,    labelPartP1,    labelPartP2,      chkKeySigSmf,
      chkKeySigEst,      chkKeySigMan,    cmbKeySigSmf,   cmbKeySigEst,     cmbKeySigMan,
      chkKeySigAffect,   grpQnt,          chkQnt,         cmbQntLen,        cmbQntSlitRatio,
      cmbQntOffsetRatio, labelQntLen,     labelSlitRatio, labelOffsetRatio, spinAdjustMain,
      spinAdjustLo,      labelAdjustMain, labelAdjustLo,  cmbHiKeyHi,       cmbLoLimHi,
      cmbHiLimHi,        labelHiKeyHi,    labelLoLimHi,   labelHiLimHi};
  for (QWidget* widget : fullView) widget->setVisible(b);
  // The attribute box stays visible in the simple view but cannot be changed there.
  cmbAtri->setEnabled(b);
  // Takes the place of the three key boxes, which the simple view hides.
  cmbKeySigSec->setVisible(!b);
}

// Left and Right step through the tracks from anywhere in the dialog.
bool dlgConfigSecTrk::eventFilter(QObject* watched, QEvent* event) {
  // Only ShortcutOverride is handled here. The return value at the end consumes every such event,
  // whether or not its key is an arrow.
  if (event->type() != QEvent::ShortcutOverride) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const int index = cmbTrk->currentIndex();
  // setCurrentIndex() triggers the track handler, which reloads the controls. The bounds stop at
  // the first and last track instead of wrapping round.
  if (key == Qt::Key_Right && index + 1 < cmbTrk->count()) cmbTrk->setCurrentIndex(index + 1);
  if (key == Qt::Key_Left && index > 0) cmbTrk->setCurrentIndex(index - 1);
  return true;
}

void dlgConfigSecTrk::keyPressEvent(QKeyEvent* e) {
  QDialog::keyPressEvent(e);
}
