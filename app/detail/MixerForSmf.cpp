/*
 * Edits the song mixer one channel at a time and tells listeners the new value through signalEdit.
 * Each setter passes a small change to acceptChange, which applies it to a copy of the mixer's
 * table and hands the whole table back. The resets work the other way round: they note which kinds
 * were edited, let the mixer restore itself, then announce the restored values. The remaining
 * queries only read the mixer state, the song's value ranges and the sections.
 */
#include "app/detail/MixerForSmf.h"

#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"
#include "core/project/tAsgnInfo.h"

namespace DetailEdit {
namespace {

constexpr u8 kCcBankMsb = 0;
constexpr u8 kCcBankLsb = 32;
constexpr u8 kCcVolume = 7;

// Goes through u8 so that the bit pattern is kept: 200 stays 0xC8 even where char is signed and
// reads as -56. Receivers need to cast back to u8 before using the number.
char byteOf(int value) {
  return static_cast<char>(static_cast<u8>(value));
}

// Both ends of the song's range are known and differ.
bool differs(u8 max, u8 min) {
  // A range of 80 to 100 gives true, 100 to 100 gives false, and an unset end gives false.
  return max != mixerCh::kUnset && min != mixerCh::kUnset && max != min;
}

}  // namespace

MixerForSmf::MixerForSmf(mixerEditorForSmf& mixer, const CFabricateSec& sections,
                         const CInfoSmf& song)
    : mixer_(mixer), sections_(sections), song_(song) {}

// The change starts from the current mixEdit, so the other channels and the untouched fields of
// this one go back unaltered. The range check protects the array index.
template <typename Change>
void MixerForSmf::acceptChange(int ch, Change change) {
  if (ch < 0 || ch >= mixerEditorForSmf::kChannels) return;
  tMixerForSmf table = mixer_.snapshot().mixEdit;
  change(table.ch[static_cast<size_t>(ch)]);
  mixer_.procForAcceptMixer(table);
}

// The table and the signal both carry the program counted from 0: program 1 is stored as 0 and 128
// as 127, while 0 wraps to 255 and so counts as unset.
void MixerForSmf::setPro(int ch, int msb, int lsb, int program) {
  acceptChange(ch, [&](mixerCh& rec) {
    rec.msb = static_cast<u8>(msb);
    rec.lsb = static_cast<u8>(lsb);
    rec.pro = static_cast<u8>(program - 1);
  });
  emit signalEdit(byteOf(ch), kVoice, byteOf(msb), byteOf(lsb), byteOf(program - 1));
}

void MixerForSmf::setVolume(int ch, int value) {
  acceptChange(ch, [&](mixerCh& rec) { rec.volume = static_cast<u8>(value); });
  emit signalEdit(byteOf(ch), kVolume, byteOf(value), 0, 0);
}

void MixerForSmf::setPan(int ch, int value) {
  acceptChange(ch, [&](mixerCh& rec) { rec.pan = static_cast<u8>(value); });
  emit signalEdit(byteOf(ch), kPan, byteOf(value), 0, 0);
}

void MixerForSmf::setReverbSend(int ch, int value) {
  acceptChange(ch, [&](mixerCh& rec) { rec.reverb = static_cast<u8>(value); });
  emit signalEdit(byteOf(ch), kReverb, byteOf(value), 0, 0);
}

void MixerForSmf::setChorusSend(int ch, int value) {
  acceptChange(ch, [&](mixerCh& rec) { rec.chorus = static_cast<u8>(value); });
  emit signalEdit(byteOf(ch), kChorus, byteOf(value), 0, 0);
}

void MixerForSmf::setVariationSend(int ch, int value) {
  acceptChange(ch, [&](mixerCh& rec) { rec.variation = static_cast<u8>(value); });
  emit signalEdit(byteOf(ch), kVariation, byteOf(value), 0, 0);
}

// Mute has no Kind of its own, so the table changes without a signalEdit.
void MixerForSmf::setMute(int ch, bool on) {
  acceptChange(ch, [&](mixerCh& rec) { rec.flag = on ? 1 : 0; });
}

MixerForSmf::EditedKinds MixerForSmf::editedKinds(const mixerEditorForSmf::State& state,
                                                  int ch) const {
  const auto c = static_cast<size_t>(ch);
  // The values fill EditedKinds by position. All its fields are bool, so a swapped pair would
  // still compile and announce the wrong kind.
  return {state.editedPro[c],     state.editedVolume[c],  state.editedPan[c],
          state.editedRevSend[c], state.editedChoSend[c], state.editedVarSend[c]};
}

// Call this after the mixer's reset, because it reads the values to announce from a fresh
// snapshot. Unset bytes are replaced by playable defaults: on channel 9 a wholly unset voice goes
// out as 127, 0, 0, and an unset volume as 100.
void MixerForSmf::announceRestored(int ch, const EditedKinds& kinds) {
  const mixerCh rec = mixer_.snapshot().mixEdit.ch[static_cast<size_t>(ch)];
  const char c = byteOf(ch);
  if (kinds.voice) {
    emit signalEdit(c, kVoice, byteOf(valueOrDefault(rec.msb, defaultMsb(ch))),
                    byteOf(valueOrDefault(rec.lsb, 0)), byteOf(valueOrDefault(rec.pro, 0)));
  }
  if (kinds.volume)
    emit signalEdit(c, kVolume, byteOf(valueOrDefault(rec.volume, kDefaultVolume)), 0, 0);
  if (kinds.pan) emit signalEdit(c, kPan, byteOf(valueOrDefault(rec.pan, 64)), 0, 0);
  if (kinds.reverb) emit signalEdit(c, kReverb, byteOf(valueOrDefault(rec.reverb, 40)), 0, 0);
  if (kinds.chorus) emit signalEdit(c, kChorus, byteOf(valueOrDefault(rec.chorus, 0)), 0, 0);
  if (kinds.variation)
    emit signalEdit(c, kVariation, byteOf(valueOrDefault(rec.variation, 0)), 0, 0);
}

void MixerForSmf::resetCh(int ch) {
  if (ch < 0 || ch >= mixerEditorForSmf::kChannels) return;
  // Taken before the reset, since it describes the edits that the reset discards.
  const EditedKinds kinds = editedKinds(mixer_.snapshot(), ch);
  mixer_.resetCh(static_cast<u8>(ch));
  announceRestored(ch, kinds);
}

void MixerForSmf::resetEdit() {
  // A full copy from before the reset supplies the edited kinds of every channel, while
  // announceRestored reads the values from after it.
  const mixerEditorForSmf::State before = mixer_.snapshot();
  mixer_.resetEdit();
  for (int ch = 0; ch < mixerEditorForSmf::kChannels; ++ch) {
    announceRestored(ch, editedKinds(before, ch));
  }
}

// Guards the indexing into the song's tracks and the edited flags in the queries below.
bool MixerForSmf::isSongTrack(int ch) const {
  return ch >= 0 && ch < song_.getTrkSize();
}

bool MixerForSmf::isProEdited(int ch) const {
  return isSongTrack(ch) && mixer_.snapshot().editedPro[static_cast<size_t>(ch)];
}

bool MixerForSmf::isVolumeEdited(int ch) const {
  return isSongTrack(ch) && mixer_.snapshot().editedVolume[static_cast<size_t>(ch)];
}

// One varying component is enough: with both bank bytes constant and programs from 0 to 24, the
// result is true.
bool MixerForSmf::hasVoiceMultipleValue(int ch) const {
  if (!isSongTrack(ch)) return false;
  const mixerChMngr& values = song_.trkInfo[static_cast<size_t>(ch)].mixChMngr;
  u8 max = 0;
  u8 min = 0;
  values.getCcMaxMin(kCcBankMsb, max, min);
  if (differs(max, min)) return true;
  values.getCcMaxMin(kCcBankLsb, max, min);
  if (differs(max, min)) return true;
  values.getProMaxMin(max, min);
  return differs(max, min);
}

bool MixerForSmf::hasVolumeMultipleValue(int ch) const {
  if (!isSongTrack(ch)) return false;
  u8 max = 0;
  u8 min = 0;
  song_.trkInfo[static_cast<size_t>(ch)].mixChMngr.getCcMaxMin(kCcVolume, max, min);
  return differs(max, min);
}

bool MixerForSmf::hasStylePart(int ch) const {
  for (int section = 0; section < sections_.getSectionSize(); ++section) {
    // The channel is checked before the cast to u8, which would turn -1 into 255. Tracks are
    // counted per section, so a channel may exist in one section and not in another.
    if (sections_.emptyName(section) || ch < 0 || ch >= sections_.getTrkSize(section)) continue;
    const int part = sections_.getStylePart(section, static_cast<u8>(ch));
    if (part >= kFirstStylePart && part <= kLastStylePart) return true;
  }
  return false;
}

}  // namespace DetailEdit
