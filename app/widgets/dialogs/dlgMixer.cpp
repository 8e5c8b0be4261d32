/*
 * Puts the Common row of the style mixer on one strip of controls per part and turns each user
 * change into a stored value and a signal. The numbered slots at the end only translate a control
 * into a part index and a kind, then call editMute, editVoice, editLevel or resetPart. Voice and
 * level edits store first, then announce, which reads the row again, and then refresh, which
 * redraws every strip. updating_ is set during the redraw so that the controls' own signals do not
 * come back as edits. Resets announce just the kinds that had been edited.
 */
#include "app/widgets/dialogs/dlgMixer.h"

#include <string>

#include "app/widgets/dialogs/dialogFonts.h"
#include "app/widgets/dialogs/numberedControl.h"
#include "core/model/nameTables.h"
#include "core/project/CFabricateSec.h"

namespace {
// Serves both as a row index in mixEdit.rows and as the item index of "Common" in cmbSection.
constexpr int kCommonRow = mixerEditor::kCommonRow;
// The reset functions cast 0 to 5 to Kind, so they rely on the six kinds having exactly those
// values.
constexpr int kKinds = 6;
using Kind = mixerEvent::FlagSet;

// Returns the live array, one flag per part, so callers that need the state from before a reset
// must copy it. Kinds without a case fall through to the variation flags; a new kind needs its own
// case here and in levelSetter.
std::array<bool, mixerEditor::kParts>& editedFlags(mixerEditor& mixer, Kind kind) {
  switch (kind) {
    case Kind::kPro:
      return mixer.editedPro;
    case Kind::kVolume:
      return mixer.editedVolume;
    case Kind::kPan:
      return mixer.editedPan;
    case Kind::kRevSend:
      return mixer.editedRevSend;
    case Kind::kChoSend:
      return mixer.editedChoSend;
    default:
      return mixer.editedVarSend;
  }
}

using LevelSetter = void (mixerEditor::*)(u8 part, u8 value);
// Picks the setter for a single-value kind. kPro must not be passed: it has no case and would end
// up setting the variation send. Voices take three bytes and go through editVoice instead.
LevelSetter levelSetter(Kind kind) {
  switch (kind) {
    case Kind::kVolume:
      return &mixerEditor::setVolume;
    case Kind::kPan:
      return &mixerEditor::setPan;
    case Kind::kRevSend:
      return &mixerEditor::setRevSend;
    case Kind::kChoSend:
      return &mixerEditor::setChoSend;
    default:
      return &mixerEditor::setVarSend;
  }
}

// Matches the overall reset button and the ones for single parts, which keep the font size from
// the form.
bool isResetButton(const QString& name) {
  return name == "btnReset" || name.startsWith("btnResetPart");
}
}  // namespace

dlgMixer::dlgMixer(mixerMngr* mixer, QWidget* parent) : QDialog(parent), mixer_(mixer) {
  setupUi(this);
  // This search is recursive and so also finds the inner widgets Qt builds for its own controls,
  // such as a spin box's line edit; their names start with "qt_" and they are skipped.
  for (QWidget* widget : findChildren<QWidget*>()) {
    const QString name = widget->objectName();
    if (!name.isEmpty() && !name.startsWith("qt_") && !isResetButton(name)) {
      setPixelFontSize(widget, kSmallDialogFontPixels);
    }
  }
  // Parts count from 0 but control names from 1, so part 0 owns btnMute1. The arrays are filled
  // before the section list, because adding items there can reach refresh, which uses all of them.
  for (int part = 0; part < kParts; ++part) {
    const int n = part + 1;
    btnsMute_[part] = numberedControl<QPushButton>(this, "btnMute", n);
    spinsMsb_[part] = numberedControl<QSpinBox>(this, "spinBoxMsb", n);
    spinsLsb_[part] = numberedControl<QSpinBox>(this, "spinBoxLsb", n);
    spinsProg_[part] = numberedControl<QSpinBox>(this, "spinBoxProg", n);
    spinsChoSend_[part] = numberedControl<QSpinBox>(this, "spinBoxChoSend", n);
    spinsRevSend_[part] = numberedControl<QSpinBox>(this, "spinBoxRevSend", n);
    // The variation send boxes carry "DspSend" in their names, unlike the slots and the record
    // field.
    spinsVarSend_[part] = numberedControl<QSpinBox>(this, "spinBoxDspSend", n);
    spinsPan_[part] = numberedControl<QSpinBox>(this, "spinBoxPan", n);
    spinsVol_[part] = numberedControl<QSpinBox>(this, "spinBoxVol", n);
    dialsPan_[part] = numberedControl<QAbstractSlider>(this, "dialPan", n);
    slidersVol_[part] = numberedControl<QAbstractSlider>(this, "vSliderVol", n);
  }
  for (const std::string& name : sectionName) cmbSection->addItem(QString::fromStdString(name));
  cmbSection->addItem("Common");
  // Selects "Common" only while sectionName holds exactly kCommonRow names, since that item is
  // added right after them.
  cmbSection->setCurrentIndex(kCommonRow);
  btnShowPan->setChecked(false);
  grpPanOther->hide();
  cmbSection->setEnabled(false);
  refresh();
}

void dlgMixer::accept() {
  QDialog::accept();
}

void dlgMixer::reject() {
  QDialog::reject();
}

// Works on a copy, so the stored row keeps its unset marks. Each field is replaced on its own:
// with the volume unset and the pan at 30, the result has the reset volume and pan 30. The mute
// flag is not in the list and stays as stored.
mixerCh dlgMixer::soundingRecord(int part) const {
  mixerCh record = mixer_->styleMixer.mixEdit.rows[kCommonRow][static_cast<size_t>(part)];
  const mixerCh fallback = mixerEditor::resetRecord(part);
  for (u8 mixerCh::*field :
       {&mixerCh::msb, &mixerCh::lsb, &mixerCh::pro, &mixerCh::volume, &mixerCh::pan,
        &mixerCh::reverb, &mixerCh::chorus, &mixerCh::variation}) {
    if (record.*field == mixerCh::kUnset) record.*field = fallback.*field;
  }
  return record;
}

// The values shown are those of the Common row, the only row the dialog edits: cmbSection
// stays on "Common". Stored 255s show as the value that plays.
void dlgMixer::refresh() {
  // Without this guard each setValue below would run an edit slot, store the substituted reset
  // values as if the user had entered them, and call refresh again.
  updating_ = true;
  mixerEditor& mixer = mixer_->styleMixer;
  for (int part = 0; part < kParts; ++part) {
    const mixerCh& stored = mixer.mixEdit.rows[kCommonRow][static_cast<size_t>(part)];
    const mixerCh shown = soundingRecord(part);
    // Taken from the stored record, as the mute has no unset value to replace.
    btnsMute_[part]->setChecked(stored.flag != 0);
    spinsMsb_[part]->setValue(shown.msb);
    spinsLsb_[part]->setValue(shown.lsb);
    // The record counts programs from 0 and the box from 1: a stored 0 shows as 1. The program
    // slots subtract the 1 again.
    spinsProg_[part]->setValue(shown.pro + 1);
    spinsChoSend_[part]->setValue(shown.chorus);
    spinsRevSend_[part]->setValue(shown.reverb);
    spinsVarSend_[part]->setValue(shown.variation);
    spinsPan_[part]->setValue(shown.pan);
    dialsPan_[part]->setValue(shown.pan);
    spinsVol_[part]->setValue(shown.volume);
    slidersVol_[part]->setValue(shown.volume);
    // Red text: the user edited the volume; yellow field: the one Common volume stands for
    // differing song volumes over the sections.
    const QString text = mixer.editedVolume[static_cast<size_t>(part)] ? "color: rgb(255,0,0); "
                                                                       : "color: rgb(0,0,0); ";
    const QString field = mixer_->fabSec.hasMultiValueOfVolumeForStyle(part)
                              ? "background-color: yellow"
                              : "background-color: white";
    // Both colours go into one sheet because setStyleSheet replaces the previous one; setting them
    // separately would lose the first. An edited volume that also stands for differing song
    // volumes shows red on yellow.
    spinsVol_[part]->setStyleSheet(text + field);
  }
  // Cleared outright, not restored to its earlier value, so code that sets updating_ itself must
  // not count on it after calling refresh.
  updating_ = false;
}

// Must run after the change is stored, as it sends what the row now holds, with unset fields
// replaced by their reset values. A voice sends all three bytes, with the program counted from 0;
// another kind sends one value and two zeros. Part index 2 with volume 100 goes out as 2, the
// kind, 100, 0, 0.
void dlgMixer::announce(int part, EditKind kind) {
  const mixerCh values = soundingRecord(part);
  const auto byte = [](u8 value) { return static_cast<char>(value); };
  if (kind == Kind::kPro) {
    emit signalEdit(byte(static_cast<u8>(part)), byte(kind), byte(values.msb), byte(values.lsb),
                    byte(values.pro));
  } else {
    emit signalEdit(byte(static_cast<u8>(part)), byte(kind),
                    byte(values.*mixerEvent::valueField(kind)), 0, 0);
  }
}

// The mute is kept in the record's flag byte only: no kind flag, no announcement.
void dlgMixer::editMute(int part, bool checked) {
  // refresh sets the mute buttons too, and their toggles would otherwise arrive here as user
  // edits.
  if (updating_) return;
  mixer_->styleMixer.mixEdit.rows[kCommonRow][static_cast<size_t>(part)].flag = checked ? 1 : 0;
  mixer_->styleMixer.edited = true;
  refresh();
}

// setPro takes the whole voice, so the two bytes the user did not touch are read from the row and
// passed along unchanged. They are the raw stored bytes: if the MSB is unset and the user enters
// LSB 3, setPro receives the unset mark with 3, not the reset MSB shown in the box.
void dlgMixer::editVoice(int part, VoiceField field, int value) {
  if (updating_) return;
  mixerEditor& mixer = mixer_->styleMixer;
  mixerCh voice = mixer.mixEdit.rows[kCommonRow][static_cast<size_t>(part)];
  // Refers to a field of the local copy; the row itself changes only through setPro.
  u8& edited = field == VoiceField::kMsb   ? voice.msb
               : field == VoiceField::kLsb ? voice.lsb
                                           : voice.pro;
  edited = static_cast<u8>(value);
  mixer.setPro(static_cast<u8>(part), voice.msb, voice.lsb, voice.pro);
  mixer.edited = true;
  announce(part, Kind::kPro);
  refresh();
}

// The partner control (dial or slider and its spin box) follows in refresh, under the guard,
// so it neither stores nor announces a second time.
void dlgMixer::editLevel(int part, EditKind kind, int value) {
  if (updating_) return;
  mixerEditor& mixer = mixer_->styleMixer;
  (mixer.*levelSetter(kind))(static_cast<u8>(part), static_cast<u8>(value));
  mixer.edited = true;
  // Follows the setter because announce takes the value from the row, not from the argument.
  announce(part, kind);
  refresh();
}

void dlgMixer::resetPart(int part) {
  mixerEditor& mixer = mixer_->styleMixer;
  // Copied before the reset, which may change the flags. Announcing afterwards makes the signals
  // carry the values after the reset: if only volume and pan were edited, exactly two signals go
  // out.
  std::array<bool, kKinds> wasEdited{};
  for (int kind = 0; kind < kKinds; ++kind) {
    wasEdited[kind] = editedFlags(mixer, static_cast<Kind>(kind))[static_cast<size_t>(part)];
  }
  mixer.resetPart(static_cast<u8>(part));
  for (int kind = 0; kind < kKinds; ++kind) {
    if (wasEdited[kind]) announce(part, static_cast<Kind>(kind));
  }
  refresh();
}

// Does for all parts what resetPart does for one, but has the manager remake the mixer for the
// style instead of resetting a single row entry.
void dlgMixer::releasedBtnReset() {
  mixerEditor& mixer = mixer_->styleMixer;
  // Indexed by kind first, then part, so each kind's flags can be copied as one array; the signals
  // below still go out part by part.
  std::array<std::array<bool, kParts>, kKinds> wasEdited{};
  for (int kind = 0; kind < kKinds; ++kind)
    wasEdited[kind] = editedFlags(mixer, static_cast<Kind>(kind));
  mixer_->remakeForStyle();
  for (int part = 0; part < kParts; ++part) {
    for (int kind = 0; kind < kKinds; ++kind) {
      if (wasEdited[kind][part]) announce(part, static_cast<Kind>(kind));
    }
  }
  refresh();
}

// The index is ignored, because refresh reads the Common row whatever the list shows.
void dlgMixer::currentIndexChangedCmbSec(int) {
  if (!updating_) refresh();
}

// Changes visibility only; the hidden pan controls still follow the record in refresh.
void dlgMixer::toggledBtnShowPan(bool b) {
  grpPanOther->setVisible(b);
}

// From here on, the number in a slot's name is one more than the part index it passes.
void dlgMixer::toggledBtnMute1(bool b) {
  editMute(0, b);
}
void dlgMixer::toggledBtnMute2(bool b) {
  editMute(1, b);
}
void dlgMixer::toggledBtnMute3(bool b) {
  editMute(2, b);
}
void dlgMixer::toggledBtnMute4(bool b) {
  editMute(3, b);
}
void dlgMixer::toggledBtnMute5(bool b) {
  editMute(4, b);
}
void dlgMixer::toggledBtnMute6(bool b) {
  editMute(5, b);
}
void dlgMixer::toggledBtnMute7(bool b) {
  editMute(6, b);
}
void dlgMixer::toggledBtnMute8(bool b) {
  editMute(7, b);
}
// An MSB change alone still stores and announces the complete voice.
void dlgMixer::valueChangedSpnMsb1(int val) {
  editVoice(0, VoiceField::kMsb, val);
}
void dlgMixer::valueChangedSpnMsb2(int val) {
  editVoice(1, VoiceField::kMsb, val);
}
void dlgMixer::valueChangedSpnMsb3(int val) {
  editVoice(2, VoiceField::kMsb, val);
}
void dlgMixer::valueChangedSpnMsb4(int val) {
  editVoice(3, VoiceField::kMsb, val);
}
void dlgMixer::valueChangedSpnMsb5(int val) {
  editVoice(4, VoiceField::kMsb, val);
}
void dlgMixer::valueChangedSpnMsb6(int val) {
  editVoice(5, VoiceField::kMsb, val);
}
void dlgMixer::valueChangedSpnMsb7(int val) {
  editVoice(6, VoiceField::kMsb, val);
}
void dlgMixer::valueChangedSpnMsb8(int val) {
  editVoice(7, VoiceField::kMsb, val);
}
void dlgMixer::valueChangedSpnLsb1(int val) {
  editVoice(0, VoiceField::kLsb, val);
}
void dlgMixer::valueChangedSpnLsb2(int val) {
  editVoice(1, VoiceField::kLsb, val);
}
void dlgMixer::valueChangedSpnLsb3(int val) {
  editVoice(2, VoiceField::kLsb, val);
}
void dlgMixer::valueChangedSpnLsb4(int val) {
  editVoice(3, VoiceField::kLsb, val);
}
void dlgMixer::valueChangedSpnLsb5(int val) {
  editVoice(4, VoiceField::kLsb, val);
}
void dlgMixer::valueChangedSpnLsb6(int val) {
  editVoice(5, VoiceField::kLsb, val);
}
void dlgMixer::valueChangedSpnLsb7(int val) {
  editVoice(6, VoiceField::kLsb, val);
}
void dlgMixer::valueChangedSpnLsb8(int val) {
  editVoice(7, VoiceField::kLsb, val);
}
// The box counts from 1, so entering 1 stores program 0, the reverse of the shift in refresh.
void dlgMixer::valueChangedSpnPro1(int val) {
  editVoice(0, VoiceField::kProgram, val - 1);
}
void dlgMixer::valueChangedSpnPro2(int val) {
  editVoice(1, VoiceField::kProgram, val - 1);
}
void dlgMixer::valueChangedSpnPro3(int val) {
  editVoice(2, VoiceField::kProgram, val - 1);
}
void dlgMixer::valueChangedSpnPro4(int val) {
  editVoice(3, VoiceField::kProgram, val - 1);
}
void dlgMixer::valueChangedSpnPro5(int val) {
  editVoice(4, VoiceField::kProgram, val - 1);
}
void dlgMixer::valueChangedSpnPro6(int val) {
  editVoice(5, VoiceField::kProgram, val - 1);
}
void dlgMixer::valueChangedSpnPro7(int val) {
  editVoice(6, VoiceField::kProgram, val - 1);
}
void dlgMixer::valueChangedSpnPro8(int val) {
  editVoice(7, VoiceField::kProgram, val - 1);
}
// Send levels are passed on as shown, without the shift the program needs.
void dlgMixer::valueChangedSpnChoSend1(int val) {
  editLevel(0, Kind::kChoSend, val);
}
void dlgMixer::valueChangedSpnChoSend2(int val) {
  editLevel(1, Kind::kChoSend, val);
}
void dlgMixer::valueChangedSpnChoSend3(int val) {
  editLevel(2, Kind::kChoSend, val);
}
void dlgMixer::valueChangedSpnChoSend4(int val) {
  editLevel(3, Kind::kChoSend, val);
}
void dlgMixer::valueChangedSpnChoSend5(int val) {
  editLevel(4, Kind::kChoSend, val);
}
void dlgMixer::valueChangedSpnChoSend6(int val) {
  editLevel(5, Kind::kChoSend, val);
}
void dlgMixer::valueChangedSpnChoSend7(int val) {
  editLevel(6, Kind::kChoSend, val);
}
void dlgMixer::valueChangedSpnChoSend8(int val) {
  editLevel(7, Kind::kChoSend, val);
}
void dlgMixer::valueChangedSpnRevSend1(int val) {
  editLevel(0, Kind::kRevSend, val);
}
void dlgMixer::valueChangedSpnRevSend2(int val) {
  editLevel(1, Kind::kRevSend, val);
}
void dlgMixer::valueChangedSpnRevSend3(int val) {
  editLevel(2, Kind::kRevSend, val);
}
void dlgMixer::valueChangedSpnRevSend4(int val) {
  editLevel(3, Kind::kRevSend, val);
}
void dlgMixer::valueChangedSpnRevSend5(int val) {
  editLevel(4, Kind::kRevSend, val);
}
void dlgMixer::valueChangedSpnRevSend6(int val) {
  editLevel(5, Kind::kRevSend, val);
}
void dlgMixer::valueChangedSpnRevSend7(int val) {
  editLevel(6, Kind::kRevSend, val);
}
void dlgMixer::valueChangedSpnRevSend8(int val) {
  editLevel(7, Kind::kRevSend, val);
}
// The variation send is the kind that editedFlags and levelSetter handle in their default branch.
void dlgMixer::valueChangedSpnVarSend1(int val) {
  editLevel(0, Kind::kVarSend, val);
}
void dlgMixer::valueChangedSpnVarSend2(int val) {
  editLevel(1, Kind::kVarSend, val);
}
void dlgMixer::valueChangedSpnVarSend3(int val) {
  editLevel(2, Kind::kVarSend, val);
}
void dlgMixer::valueChangedSpnVarSend4(int val) {
  editLevel(3, Kind::kVarSend, val);
}
void dlgMixer::valueChangedSpnVarSend5(int val) {
  editLevel(4, Kind::kVarSend, val);
}
void dlgMixer::valueChangedSpnVarSend6(int val) {
  editLevel(5, Kind::kVarSend, val);
}
void dlgMixer::valueChangedSpnVarSend7(int val) {
  editLevel(6, Kind::kVarSend, val);
}
void dlgMixer::valueChangedSpnVarSend8(int val) {
  editLevel(7, Kind::kVarSend, val);
}
// Shares its path with the pan dial: entering 64 stores it once, and refresh then moves the dial
// to 64 under the guard.
void dlgMixer::valueChangedSpnPan1(int val) {
  editLevel(0, Kind::kPan, val);
}
void dlgMixer::valueChangedSpnPan2(int val) {
  editLevel(1, Kind::kPan, val);
}
void dlgMixer::valueChangedSpnPan3(int val) {
  editLevel(2, Kind::kPan, val);
}
void dlgMixer::valueChangedSpnPan4(int val) {
  editLevel(3, Kind::kPan, val);
}
void dlgMixer::valueChangedSpnPan5(int val) {
  editLevel(4, Kind::kPan, val);
}
void dlgMixer::valueChangedSpnPan6(int val) {
  editLevel(5, Kind::kPan, val);
}
void dlgMixer::valueChangedSpnPan7(int val) {
  editLevel(6, Kind::kPan, val);
}
void dlgMixer::valueChangedSpnPan8(int val) {
  editLevel(7, Kind::kPan, val);
}
void dlgMixer::valueChangedSpnVolume1(int val) {
  editLevel(0, Kind::kVolume, val);
}
void dlgMixer::valueChangedSpnVolume2(int val) {
  editLevel(1, Kind::kVolume, val);
}
void dlgMixer::valueChangedSpnVolume3(int val) {
  editLevel(2, Kind::kVolume, val);
}
void dlgMixer::valueChangedSpnVolume4(int val) {
  editLevel(3, Kind::kVolume, val);
}
void dlgMixer::valueChangedSpnVolume5(int val) {
  editLevel(4, Kind::kVolume, val);
}
void dlgMixer::valueChangedSpnVolume6(int val) {
  editLevel(5, Kind::kVolume, val);
}
void dlgMixer::valueChangedSpnVolume7(int val) {
  editLevel(6, Kind::kVolume, val);
}
void dlgMixer::valueChangedSpnVolume8(int val) {
  editLevel(7, Kind::kVolume, val);
}
// The reverse of the spin box route: the dial's value is stored and announced here, and the spin
// box only follows.
void dlgMixer::valueChangedDialPan1(int val) {
  editLevel(0, Kind::kPan, val);
}
void dlgMixer::valueChangedDialPan2(int val) {
  editLevel(1, Kind::kPan, val);
}
void dlgMixer::valueChangedDialPan3(int val) {
  editLevel(2, Kind::kPan, val);
}
void dlgMixer::valueChangedDialPan4(int val) {
  editLevel(3, Kind::kPan, val);
}
void dlgMixer::valueChangedDialPan5(int val) {
  editLevel(4, Kind::kPan, val);
}
void dlgMixer::valueChangedDialPan6(int val) {
  editLevel(5, Kind::kPan, val);
}
void dlgMixer::valueChangedDialPan7(int val) {
  editLevel(6, Kind::kPan, val);
}
void dlgMixer::valueChangedDialPan8(int val) {
  editLevel(7, Kind::kPan, val);
}
// With slider tracking on, as Qt has it by default, a drag reports each position it passes, and
// each one is stored, announced and followed by a full refresh.
void dlgMixer::valueChangedSliderVolume1(int val) {
  editLevel(0, Kind::kVolume, val);
}
void dlgMixer::valueChangedSliderVolume2(int val) {
  editLevel(1, Kind::kVolume, val);
}
void dlgMixer::valueChangedSliderVolume3(int val) {
  editLevel(2, Kind::kVolume, val);
}
void dlgMixer::valueChangedSliderVolume4(int val) {
  editLevel(3, Kind::kVolume, val);
}
void dlgMixer::valueChangedSliderVolume5(int val) {
  editLevel(4, Kind::kVolume, val);
}
void dlgMixer::valueChangedSliderVolume6(int val) {
  editLevel(5, Kind::kVolume, val);
}
void dlgMixer::valueChangedSliderVolume7(int val) {
  editLevel(6, Kind::kVolume, val);
}
void dlgMixer::valueChangedSliderVolume8(int val) {
  editLevel(7, Kind::kVolume, val);
}
// Resets one part and leaves the edits of the others in place, though refresh redraws all the
// strips.
void dlgMixer::releasedBtnResetPart1() {
  resetPart(0);
}
void dlgMixer::releasedBtnResetPart2() {
  resetPart(1);
}
void dlgMixer::releasedBtnResetPart3() {
  resetPart(2);
}
void dlgMixer::releasedBtnResetPart4() {
  resetPart(3);
}
void dlgMixer::releasedBtnResetPart5() {
  resetPart(4);
}
void dlgMixer::releasedBtnResetPart6() {
  resetPart(5);
}
void dlgMixer::releasedBtnResetPart7() {
  resetPart(6);
}
void dlgMixer::releasedBtnResetPart8() {
  resetPart(7);
}
