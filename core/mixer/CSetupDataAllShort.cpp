/*
 * Extends the base set-up state with values it does not keep: the remaining controllers, channel
 * aftertouch and master volume. Controller messages and queries are split by number, so a
 * controller lives either in the base record or in `allCtrl`, not both. Getters and change tests
 * read 255 as unset and, when `tqDefault` is true, replace it with the reset value.
 */
#include "core/mixer/CSetupDataAllShort.h"

namespace {

// Controllers whose recording the base state owns (38 included: it is kept nowhere).
bool isBaseCtrl(u8 ctrl) {
  switch (ctrl) {
    case 0:
    case 1:
    case 6:
    case 7:
    case 10:
    case 11:
    case 16:
    case 32:
    case 38:
    case 80:
    case 81:
    case 82:
    case 91:
    case 93:
    case 94:
    case 98:
    case 99:
    case 100:
    case 101:
      return true;
    default:
      return ctrl >= 71 && ctrl <= 78;
  }
}

// The section-code controller and the channel-mode messages are never chased.
bool isNeverChased(u8 ctrl) {
  // Nothing is stored for these, so `getSentValueCtrl` answers unset for them.
  return ctrl == 84 || ctrl >= 120;
}

constexpr u8 kMaxCtrl = 127;
constexpr u8 kFullMasterVolume = 127;

}  // namespace

CSetupDataAllShort::CSetupDataAllShort(bool flag) : CSetupData(flag) {
  // While the base constructor runs, virtual calls do not reach this class, so the added values
  // are first set here.
  resetByTQon();
}

CSetupDataAllShort::CSetupDataAllShort(const CSetupDataAllShort& other) : CSetupData(other) {
  resetByTQon();
}

CSetupDataAllShort& CSetupDataAllShort::operator=(const CSetupDataAllShort& other) {
  // Without this guard the base assignment's reset could wipe the values about to be copied.
  if (this == &other) return *this;
  // Must come first: it resets this state for a new song before copying, so the added values
  // follow it.
  CSetupData::operator=(other);
  allCtrl = other.allCtrl;
  aftertouch = other.aftertouch;
  masterVolume = other.masterVolume;
  return *this;
}

void CSetupDataAllShort::setAddedUnset() {
  for (auto& ctrls : allCtrl) ctrls.fill(kUnset);
  aftertouch.fill(kUnset);
  masterVolume = kUnset;
}

void CSetupDataAllShort::resetForNewSmf() {
  resetByTQon();
}

void CSetupDataAllShort::resetByTQon() {
  setAddedUnset();
  CSetupData::resetByTQon();
}

void CSetupDataAllShort::updateCtrl(tCtrlEvnt evnt) {
  if (evnt.ch >= kChannels || evnt.ctrl > kMaxCtrl) return;
  if (isBaseCtrl(evnt.ctrl)) {
    CSetupData::updateCtrl(evnt);
  } else if (!isNeverChased(evnt.ctrl)) {
    allCtrl[evnt.ch][evnt.ctrl] = evnt.value;
  }
}

u8 CSetupDataAllShort::getSentValueCtrl(u8 ch, u8 ctrl) const {
  if (ch >= kChannels || ctrl > kMaxCtrl) return kUnset;
  if (isBaseCtrl(ctrl)) return CSetupData::getSentValueCtrl(ch, ctrl);
  return allCtrl[ch][ctrl];
}

void CSetupDataAllShort::updateAftr(u8 ch, u8 value) {
  if (ch < kChannels) aftertouch[ch] = value;
}

u8 CSetupDataAllShort::getSentValueAftr(u8 ch) const {
  return ch < kChannels ? aftertouch[ch] : kUnset;
}

u8 CSetupDataAllShort::getEffectiveValueAftr(u8 ch) const {
  const u8 sent = getSentValueAftr(ch);
  return (sent == kUnset && tqDefault) ? 0 : sent;
}

bool CSetupDataAllShort::isChangedAftr(u8 ch, u8 value) const {
  if (!tqDefault) return true;
  // No "nothing to send" case here: an unset pressure differs from all but 0.
  const u8 recorded = getSentValueAftr(ch);
  // Unset counts as pressure 0: a value of 0 is no change, 64 is.
  if (recorded == kUnset) return value != 0;
  return recorded != value;
}

void CSetupDataAllShort::updateMasterVolume(u16 value) {
  // Only the low byte is kept: 0x0164 is stored as 100.
  masterVolume = static_cast<u8>(value & 0xFF);
}

void CSetupDataAllShort::updateTqMasterVolume(u8 value) {
  masterVolume = value;
}

u8 CSetupDataAllShort::getEffectiveValueMasterVolume() const {
  return (masterVolume == kUnset && tqDefault) ? kFullMasterVolume : masterVolume;
}

bool CSetupDataAllShort::isChangedMasterVolume(u8& wanted) const {
  const u8 effective = getEffectiveValueMasterVolume();
  // An unset request means full volume: with 100 in effect, `wanted` becomes 127 and the answer is
  // true, so callers must send the rewritten value.
  if (wanted == kUnset) {
    if (effective == kFullMasterVolume) return false;
    wanted = kFullMasterVolume;
    return true;
  }
  // Reached only with `tqDefault` false; an unknown volume is taken as full.
  if (effective == kUnset) return wanted != kFullMasterVolume;
  return effective != wanted;
}
