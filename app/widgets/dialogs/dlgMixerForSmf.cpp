/*
 * Keeps sixteen rows of channel controls in step with the song mixer in both directions. A changed
 * control takes the mixer's current block from a snapshot, alters one channel's record and hands
 * the whole block back; except for a mute, it then emits signalEdit and rewrites the controls from
 * a fresh snapshot. Resets run the mixer's own reset and announce the values that came back. Qt's
 * change signals fire for programmatic writes too, so filling_ tells a rewrite from a user's edit.
 * The helpers at the top turn unset bytes into displayable values and build the colours.
 */
#include "app/widgets/dialogs/dlgMixerForSmf.h"

#include <algorithm>
#include <utility>

#include "app/widgets/dialogs/dialogFonts.h"
#include "app/widgets/dialogs/dlgEditPro.h"
#include "app/widgets/views/WClickedLabel.h"
#include "app/widgets/views/tblViewCtrl_MixerInfo.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"
#include "core/project/tAsgnInfo.h"

namespace {

using State = mixerEditorForSmf::State;

constexpr u8 kUnset = mixerCh::kUnset;
// Counted from 0, so this is MIDI channel 10, the usual drum channel.
constexpr int kDrumChannel = 9;
constexpr u8 kVolumeController = 7;
constexpr u8 kBankMsbController = 0;
constexpr u8 kBankLsbController = 32;

// Announced kinds.
enum AnnouncedKind : char {
  // Receivers of signalEdit depend on these numbers, which also match the positions in marksOf's
  // array, so the two orders must change together.
  kVoice = 0,
  kVolume = 1,
  kPan = 2,
  kReverb = 3,
  kChorus = 4,
  kVariation = 5
};

u8 shown(u8 value, u8 fallback) {
  return value == kUnset ? fallback : value;
}

// An unset bank MSB gives 127 on channel index 9 and 0 on the others.
u8 shownMsb(const mixerCh& record, int ch) {
  return shown(record.msb, ch == kDrumChannel ? 127 : 0);
}

// What the dialog shows and announces for a byte the song leaves unset.
struct Shown {
  // shownValues fills these by position, and as they share one type, a swapped pair would still
  // compile.
  u8 msb, lsb, pro, volume, pan, reverb, chorus, variation;
};

// A wholly unset record on channel index 0 gives 0, 0, 0, 100, 64, 40, 0, 0.
Shown shownValues(const mixerCh& record, int ch) {
  return {shownMsb(record, ch),      shown(record.lsb, 0),      shown(record.pro, 0),
          shown(record.volume, 100), shown(record.pan, 64),     shown(record.reverb, 40),
          shown(record.chorus, 0),   shown(record.variation, 0)};
}

// Ends in a semicolon and a space so that variesSheet's rule can follow it in the same sheet.
QString markSheet(bool edited) {
  return edited ? "color: rgb(255,0,0); " : "color: rgb(0,0,0); ";
}

QString variesSheet(bool varies) {
  return varies ? "background-color: yellow" : "background-color: white";
}

// An unset bound counts as no variation: 100 and 80 differ, but 100 and kUnset do not.
bool differs(u8 max, u8 min) {
  return max != kUnset && min != kUnset && max != min;
}

bool ccVaries(const mixerChMngr& channel, u8 controller) {
  // Starting at kUnset makes the channel count as not varying if the call leaves both untouched.
  u8 max = kUnset, min = kUnset;
  channel.getCcMaxMin(controller, max, min);
  return differs(max, min);
}

bool programVaries(const mixerChMngr& channel) {
  u8 max = kUnset, min = kUnset;
  channel.getProMaxMin(max, min);
  return differs(max, min);
}

// The six edited marks of one channel, in the order resets announce them.
std::array<bool, 6> marksOf(const State& state, int ch) {
  const size_t c = static_cast<size_t>(ch);
  return {state.editedPro[c],     state.editedVolume[c],  state.editedPan[c],
          state.editedRevSend[c], state.editedChoSend[c], state.editedVarSend[c]};
}

}  // namespace

dlgMixerForSmf::dlgMixerForSmf(mixerEditorForSmf* mixer, CFabricateSec* style, CInfoSmf* song,
                               QWidget* parent)
    : QDialog(parent), mixer_(mixer), style_(style), song_(song) {
  // filling_ is still true here, so change slots that fire while the form is built and first
  // filled return without touching the mixer.
  setupUi(this);
  for (QWidget* control : findChildren<QWidget*>()) {
    if (control != btnReset) setPixelFontSize(control, kSmallDialogFontPixels);
  }
  for (int c = 0; c < kChannels; ++c) {
    const QString n = QString::number(c + 1);
    const size_t i = static_cast<size_t>(c);
    // Object names count from 1 and the arrays from 0, so index 9 holds "btnMute10". findChild
    // gives null for an unknown name, and updateCtrl uses the pointers directly, so a widget
    // renamed in the form must be renamed here too.
    muteButtons_[i] = findChild<QPushButton*>("btnMute" + n);
    resetButtons_[i] = findChild<QPushButton*>("btnReset" + n);
    voiceLabels_[i] = findChild<WClickedLabel*>("editPro" + n);
    choSendBoxes_[i] = findChild<QSpinBox*>("spinBoxChoSend" + n);
    revSendBoxes_[i] = findChild<QSpinBox*>("spinBoxRevSend" + n);
    varSendBoxes_[i] = findChild<QSpinBox*>("spinBoxDspSend" + n);
    panBoxes_[i] = findChild<QSpinBox*>("spinBoxPan" + n);
    volumeBoxes_[i] = findChild<QSpinBox*>("spinBoxVol" + n);
    panDials_[i] = findChild<QDial*>("dialPan" + n);
    volumeSliders_[i] = findChild<QSlider*>("vSliderVol" + n);
    melodyLabels_[i] = findChild<QLabel*>("lblMeloPart" + n);
  }
  // setChecked emits nothing when the button is already unchecked, so the group is hidden
  // explicitly.
  btnShowPan->setChecked(false);
  grpPanOther->hide();
  table_ = new tblViewCtrl_MixerInfo(tableView, style_);
  connect(table_, &tblViewCtrl::signalDoubleClicked, this, &dlgMixerForSmf::onDoubleClicked);
  table_->refresh();
  updateMelodyLabels();
  updateCtrl();
  filling_ = false;
}

dlgMixerForSmf::~dlgMixerForSmf() {
  // The form's tableView still exists at this point; the base class destroys the child widgets
  // only after this body.
  delete table_;
}

void dlgMixerForSmf::accept() {
  QDialog::accept();
}

void dlgMixerForSmf::reject() {
  QDialog::reject();
}

void dlgMixerForSmf::updateCtrl() {
  // One snapshot serves all rows, so values and edited marks belong to the same moment.
  const State state = mixer_->snapshot();
  for (int c = 0; c < kChannels; ++c) {
    const size_t i = static_cast<size_t>(c);
    const mixerCh& record = state.mixEdit.ch[i];
    const Shown values = shownValues(record, c);
    bool voiceVaries = false, volumeVaries = false;
    // The song may have fewer than sixteen tracks; a channel beyond them keeps both flags false
    // and so a white background.
    if (c < song_->getTrkSize()) {
      const mixerChMngr& channel = song_->trkInfo[i].mixChMngr;
      voiceVaries = ccVaries(channel, kBankMsbController) ||
                    ccVaries(channel, kBankLsbController) || programVaries(channel);
      volumeVaries = ccVaries(channel, kVolumeController);
    }
    muteButtons_[i]->setChecked(record.flag != 0);
    // Programs are stored from 0 and shown from 1: an unset record on channel index 9 reads
    // "127-0-1".
    voiceLabels_[i]->setText(QString::asprintf("%d-%d-%d", values.msb, values.lsb, values.pro + 1));
    voiceLabels_[i]->setStyleSheet(markSheet(state.editedPro[i]) + variesSheet(voiceVaries));
    choSendBoxes_[i]->setValue(values.chorus);
    choSendBoxes_[i]->setStyleSheet(markSheet(state.editedChoSend[i]));
    revSendBoxes_[i]->setValue(values.reverb);
    revSendBoxes_[i]->setStyleSheet(markSheet(state.editedRevSend[i]));
    varSendBoxes_[i]->setValue(values.variation);
    varSendBoxes_[i]->setStyleSheet(markSheet(state.editedVarSend[i]));
    panBoxes_[i]->setValue(values.pan);
    panBoxes_[i]->setStyleSheet(markSheet(state.editedPan[i]));
    panDials_[i]->setValue(values.pan);
    volumeBoxes_[i]->setValue(values.volume);
    volumeBoxes_[i]->setStyleSheet(markSheet(state.editedVolume[i]) + variesSheet(volumeVaries));
    volumeSliders_[i]->setValue(values.volume);
  }
}

void dlgMixerForSmf::refillControls() {
  filling_ = true;
  updateCtrl();
  // The flag is cleared, not restored, so this must not be called from a block that still needs it
  // set.
  filling_ = false;
}

void dlgMixerForSmf::changeValue(int ch, ValueControl control, int value) {
  if (filling_) return;
  struct Target {
    u8 mixerCh::*field;
    AnnouncedKind kind;
  };
  // Indexed by ValueControl, so the rows must follow that enum: kPanDial is 3 and picks pan with
  // kPan.
  const Target targets[] = {{&mixerCh::volume, kVolume},
                            {&mixerCh::volume, kVolume},
                            {&mixerCh::pan, kPan},
                            {&mixerCh::pan, kPan},
                            {&mixerCh::reverb, kReverb},
                            {&mixerCh::chorus, kChorus},
                            {&mixerCh::variation, kVariation}};
  const Target target = targets[control];
  const size_t i = static_cast<size_t>(ch);
  // The mixer takes whole blocks, so the other channels and this record's other bytes go back as
  // they were read.
  tMixerForSmf block = mixer_->snapshot().mixEdit;
  block.ch[i].*target.field = static_cast<u8>(value);
  mixer_->procForAcceptMixer(block);
  mixer_->markEdited();
  emit signalEdit(static_cast<char>(ch), target.kind, static_cast<char>(value), 0, 0);
  filling_ = true;
  // Moving the slider to 90 sets the spin box to 90; the change signal this raises finds filling_
  // set, so the edit is stored and announced once.
  if (control == kVolumeSpin) volumeSliders_[i]->setValue(value);
  if (control == kVolumeSlider) volumeBoxes_[i]->setValue(value);
  if (control == kPanSpin) panDials_[i]->setValue(value);
  if (control == kPanDial) panBoxes_[i]->setValue(value);
  updateCtrl();
  filling_ = false;
}

// A mute is kept but never announced, and marks no channel value as edited.
void dlgMixerForSmf::toggleMute(int ch, bool on) {
  // setChecked in updateCtrl also emits toggled, so a refill would otherwise come back as a mute
  // edit.
  if (filling_) return;
  tMixerForSmf block = mixer_->snapshot().mixEdit;
  block.ch[static_cast<size_t>(ch)].flag = on ? 1 : 0;
  mixer_->markEdited();
  mixer_->procForAcceptMixer(block);
}

void dlgMixerForSmf::clickedEditPro(WClickedLabel* label) {
  const auto found = std::find(voiceLabels_.begin(), voiceLabels_.end(), label);
  if (found == voiceLabels_.end()) return;
  const int ch = static_cast<int>(found - voiceLabels_.begin());
  tMixerForSmf block = mixer_->snapshot().mixEdit;
  mixerCh& record = block.ch[static_cast<size_t>(ch)];
  unsigned char msb = shownMsb(record, ch);
  unsigned char lsb = shown(record.lsb, 0);
  // The edit dialog counts programs from 1. Unset needs its own case because 255 + 1 wraps to 0 in
  // an unsigned char; a stored 24 goes in as 25 and returns as 24.
  unsigned char program = record.pro == kUnset ? 1 : static_cast<unsigned char>(record.pro + 1);
  dlgEditPro dialog(&msb, &lsb, &program, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // All three bytes are stored, so one that was unset takes an explicit number even if the user
  // changed only another.
  record.msb = msb;
  record.lsb = lsb;
  record.pro = static_cast<u8>(program - 1);
  mixer_->procForAcceptMixer(block);
  mixer_->markEdited();
  emit signalEdit(static_cast<char>(ch), kVoice, static_cast<char>(msb), static_cast<char>(lsb),
                  static_cast<char>(program - 1));
  refillControls();
}

void dlgMixerForSmf::resetChannel(int ch) {
  const std::array<bool, 6> marks = marksOf(mixer_->snapshot(), ch);
  mixer_->resetCh(static_cast<u8>(ch));
  announceRestored(ch, marks, mixer_->snapshot().mixEdit.ch[static_cast<size_t>(ch)]);
  refillControls();
}

void dlgMixerForSmf::releasedBtnReset() {
  const State before = mixer_->snapshot();
  mixer_->resetEdit();
  const State after = mixer_->snapshot();
  for (int ch = 0; ch < kChannels; ++ch) {
    announceRestored(ch, marksOf(before, ch), after.mixEdit.ch[static_cast<size_t>(ch)]);
  }
  refillControls();
}

// What a reset brought back, for each kind that had been edited, in the order of the marks.
void dlgMixerForSmf::announceRestored(int ch, const std::array<bool, 6>& marks,
                                      const mixerCh& record) {
  // Unset bytes are announced as their fallbacks: a marked volume that resets to unset goes out as
  // kind 1 with 100.
  const Shown v = shownValues(record, ch);
  const char c = static_cast<char>(ch);
  const auto value = [](u8 byte) { return static_cast<char>(byte); };
  if (marks[0]) emit signalEdit(c, kVoice, value(v.msb), value(v.lsb), value(v.pro));
  const std::array<std::pair<AnnouncedKind, u8>, 5> singles = {{{kVolume, v.volume},
                                                                {kPan, v.pan},
                                                                {kReverb, v.reverb},
                                                                {kChorus, v.chorus},
                                                                {kVariation, v.variation}}};
  for (size_t k = 0; k < singles.size(); ++k) {
    // Index 0 of the marks is the voice, sent above, hence k + 1.
    if (marks[k + 1]) emit signalEdit(c, singles[k].first, value(singles[k].second), 0, 0);
  }
}

void dlgMixerForSmf::toggledBtnShowPan(bool b) {
  grpPanOther->setVisible(b);
}

void dlgMixerForSmf::updateTblVw() {
  table_->refresh();
  updateMelodyLabels();
}

void dlgMixerForSmf::onDoubleClicked(int row, int column) {
  emit signalDoubleClicked(row, column);
}

// A melody channel shows its label until a named section gives the track a style part.
void dlgMixerForSmf::updateMelodyLabels() {
  for (int ch = 0; ch < kChannels; ++ch) {
    bool assigned = false;
    // The search ends at the first section that assigns a style part; a null record counts as
    // unassigned.
    for (int s = 0; s < style_->getSectionSize() && !assigned; ++s) {
      if (style_->emptyName(s) || ch >= style_->getTrkSize(s)) continue;
      const CTrkInfo* record = style_->getTrk(s, ch);
      assigned = record != nullptr && record->asgn.part >= kFirstStylePart &&
                 record->asgn.part <= kLastStylePart;
    }
    melodyLabels_[static_cast<size_t>(ch)]->setVisible(song_->isMelodyPart(ch) && !assigned);
  }
}
