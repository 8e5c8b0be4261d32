/*
 * Loads the 28 setting bytes into check boxes, spin boxes and name lists when the dialog is built,
 * and gathers them from the controls again in accept. Between the two, the slots keep pairs of
 * controls consistent: the Fill maximum against the Fill limit, and the start snap against the end
 * snap. They share busy_, which is set during loading and around each change a slot makes itself,
 * so a slot set off by such a change returns at once. A setting needs the same byte index in the
 * constructor and in accept, or it would be saved into another setting's place.
 */
#include "app/widgets/dialogs/dlgConfigSys.h"

#include <span>
#include <string>

#include "app/widgets/dialogs/comboItems.h"
#include "app/widgets/dialogs/dialogFonts.h"
#include "core/model/nameTables.h"

namespace {

// Byte of each setting in the record.
enum SysByte : size_t {
  // The numbers are positions in the stored record, 0 to 27 without gaps, so renumbering one makes
  // old records read as different settings. Bytes 7, 11, 13, 14 and 26 are also named as kSys
  // constants in dlgConfigSecTrk and must stay equal to those.
  kQuantize = 0,
  kAssignInterlude = 1,
  kProgramSfx = 2,
  kProgramSynthDrum = 3,
  kAllowCrossAssign = 4,
  kAllowSubMelody = 5,
  kNotTranspose = 6,
  kVariableMeter = 7,
  kAutoScroll = 8,
  kSnapStart = 9,
  kSnapEnd = 10,
  kKeySigAffect = 11,
  kConsolidateChords = 12,
  kIntroTest = 13,
  kConvSelFree = 14,
  kInhibitPitchBend = 15,
  kAssignSoloMelody = 16,
  kEstimateSplit = 17,
  kTqOnWithSongPlay = 18,
  kAttributeMode = 19,
  kForceConvMode = 20,
  kMaxLenMain = 21,
  kMaxLenFill = 22,
  kMaxLenIntro = 23,
  kMaxLenEnding = 24,
  kLimitLenFill = 25,
  kDefaultConvMode = 26,
  kNextLocationMode = 27,
};

}  // namespace

dlgConfigSys::dlgConfigSys(tConfigSys* record, QWidget* parent) : QDialog(parent), record_(record) {
  setupUi(this);
  // Direct children only: widgets nested in a container are not visited here. The button box and
  // labelDefaultConvMode_2 keep the font the form gives them.
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control != buttonBox && control != labelDefaultConvMode_2) {
      setPixelFontSize(control, kDialogFontPixels);
    }
  }
  const tConfigSys& sys = *record_;
  chkQnt->setChecked(sys[kQuantize] != 0);
  fillNameItems(cmbAtrb, atrbModeName, sys[kAttributeMode]);
  spinMaxLenMain->setValue(sys[kMaxLenMain]);
  // Loaded before the limit box, so busy_ must still be set here; otherwise the slot would cut the
  // value down to whatever limit the form starts with.
  spinMaxLenFill->setValue(sys[kMaxLenFill]);
  spinMaxLenIntro->setValue(sys[kMaxLenIntro]);
  spinMaxLenEnding->setValue(sys[kMaxLenEnding]);
  spinLimitLenFill->setValue(sys[kLimitLenFill]);
  chkAsgnInterlude->setChecked(sys[kAssignInterlude] != 0);
  fillNameItems(cmbForceConvMode, forceConvModeName, sys[kForceConvMode]);
  chkProgSfx->setChecked(sys[kProgramSfx] != 0);
  chkProgSynthDrum->setChecked(sys[kProgramSynthDrum] != 0);
  fillNameItems(cmbDefaultConvMode, defaultConvModeName, sys[kDefaultConvMode]);
  chkAllowCrossAsgn->setChecked(sys[kAllowCrossAssign] != 0);
  chkAllowSubMelody->setChecked(sys[kAllowSubMelody] != 0);
  chkNotTranspose->setChecked(sys[kNotTranspose] != 0);
  chkVariableMeter->setChecked(sys[kVariableMeter] != 0);
  chkSnapBarLineStart->setChecked(sys[kSnapStart] != 0);
  chkSnapBarLineEnd->setChecked(sys[kSnapEnd] != 0);
  chkKeySigAffect->setChecked(sys[kKeySigAffect] != 0);
  chkConsolidateChordDetect->setChecked(sys[kConsolidateChords] != 0);
  chkAutoScroll->setChecked(sys[kAutoScroll] != 0);
  // The table must hold at least kNextLocationModeCount names, because first() requires that many;
  // any names after them are not offered.
  fillNameItems(cmbNextLocationMode,
                std::span<const std::string>(nextLocationModeName).first(kNextLocationModeCount),
                sys[kNextLocationMode]);
  chkIntroTest->setChecked(sys[kIntroTest] != 0);
  chkConvSelFree->setChecked(sys[kConvSelFree] != 0);
  chkInhibitHasPbForPart->setChecked(sys[kInhibitPitchBend] != 0);
  chkAsgnSoloMelody->setChecked(sys[kAssignSoloMelody] != 0);
  fillNameItems(cmbEstimateSplit, estimateSplitName, sys[kEstimateSplit]);
  chkTqonAsSmfPlay->setChecked(sys[kTqOnWithSongPlay] != 0);
  busy_ = false;
}

// Check boxes come back as 0 or 1, so a flag loaded as 5 shows as ticked and is saved as 1.
// Everything is stored before QDialog::accept, which ends the dialog and lets the caller go on to
// use the record.
void dlgConfigSys::accept() {
  tConfigSys& sys = *record_;
  sys[kQuantize] = chkQnt->isChecked();
  storeShownItem(cmbAtrb, sys[kAttributeMode]);
  sys[kMaxLenMain] = static_cast<u8>(spinMaxLenMain->value());
  sys[kMaxLenFill] = static_cast<u8>(spinMaxLenFill->value());
  sys[kMaxLenIntro] = static_cast<u8>(spinMaxLenIntro->value());
  sys[kMaxLenEnding] = static_cast<u8>(spinMaxLenEnding->value());
  sys[kLimitLenFill] = static_cast<u8>(spinLimitLenFill->value());
  sys[kAssignInterlude] = chkAsgnInterlude->isChecked();
  storeShownItem(cmbForceConvMode, sys[kForceConvMode]);
  sys[kProgramSfx] = chkProgSfx->isChecked();
  sys[kProgramSynthDrum] = chkProgSynthDrum->isChecked();
  storeShownItem(cmbDefaultConvMode, sys[kDefaultConvMode]);
  sys[kAllowCrossAssign] = chkAllowCrossAsgn->isChecked();
  sys[kAllowSubMelody] = chkAllowSubMelody->isChecked();
  sys[kNotTranspose] = chkNotTranspose->isChecked();
  sys[kVariableMeter] = chkVariableMeter->isChecked();
  sys[kSnapStart] = chkSnapBarLineStart->isChecked();
  sys[kSnapEnd] = chkSnapBarLineEnd->isChecked();
  sys[kKeySigAffect] = chkKeySigAffect->isChecked();
  sys[kConsolidateChords] = chkConsolidateChordDetect->isChecked();
  sys[kAutoScroll] = chkAutoScroll->isChecked();
  storeShownItem(cmbNextLocationMode, sys[kNextLocationMode]);
  sys[kIntroTest] = chkIntroTest->isChecked();
  sys[kConvSelFree] = chkConvSelFree->isChecked();
  sys[kInhibitPitchBend] = chkInhibitHasPbForPart->isChecked();
  sys[kAssignSoloMelody] = chkAsgnSoloMelody->isChecked();
  storeShownItem(cmbEstimateSplit, sys[kEstimateSplit]);
  sys[kTqOnWithSongPlay] = chkTqonAsSmfPlay->isChecked();
  QDialog::accept();
}

void dlgConfigSys::reject() {
  QDialog::reject();
}

// The Fill maximum never exceeds the Fill limit once the user touches either box; a record
// that breaks the rule is shown and written back as loaded.
void dlgConfigSys::valueChangedSpinMaxLenFill(int val) {
  // With a limit of 8, entering 10 puts the box back to 8, while 8 or less is left alone.
  if (busy_ || spinLimitLenFill->value() >= val) return;
  busy_ = true;
  spinMaxLenFill->setValue(spinLimitLenFill->value());
  busy_ = false;
}

void dlgConfigSys::valueChangedSpinLimitLenFill(int val) {
  // Lowering the limit from 8 to 6 pulls a maximum of 8 down to 6; raising the limit leaves the
  // maximum where it is.
  if (busy_ || spinMaxLenFill->value() <= val) return;
  busy_ = true;
  spinMaxLenFill->setValue(val);
  busy_ = false;
}

// Ticking Start clears End and unticking Start ticks End, so exactly one is on after a click. A
// record with both on or both off is shown that way until the first click. The clicked box's own
// byte is written in accept.
void dlgConfigSys::clickedChkSnapBarLineStart(bool b) {
  if (busy_) return;
  busy_ = true;
  (*record_)[kSnapEnd] = !b;
  chkSnapBarLineEnd->setChecked(!b);
  busy_ = false;
}

void dlgConfigSys::clickedChkSnapBarLineEnd(bool b) {
  if (busy_) return;
  busy_ = true;
  (*record_)[kSnapStart] = !b;
  chkSnapBarLineStart->setChecked(!b);
  busy_ = false;
}
