/*
 * Drives one sounding channel for an element of a note key. KeyOn copies the selected element out
 * of the request, settles the target pitch and, for portamento, the source pitch, prepares the
 * driver and joins the part's list of sounding channels. KeyOff only marks the key and tells the
 * driver; the channel stays in that list until Release takes it out and clears owner and part.
 * PwrOn has to come first, since it supplies the tone generator, the assignment entry and the
 * driver setup that the other methods rely on.
 */
#include "synth/tg/internal/ckey.h"

#include <algorithm>

#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/internal/vkey.h"
#include "synth/tg/utg.h"

namespace {
constexpr uint8_t kNoSourceNote = 255;

// Damp mode of the driver per release mode; -1: the channel is handed back undamped.
int dampModeOf(RLS_MODE mode, bool logical) {
  switch (mode) {
    case 1:
      return 3;
    case 2:
      return 4;
    case 3:
      return logical ? 1 : -1;
    case 5:
      return 0;
    default:
      return 2;
  }
}
}  // namespace

// Hundredths of a semitone per key away from the centre, indexed by key-follow mode. Modes 0 and 5
// return before the lookup, so only entries 1 to 4 are read.
const int16_t CKEY_C::tPrsTbl[6] = {100, 50, 20, 10, 5, 0};

void CKEY_C::PwrOn(UTG_C* owner, int channel) {
  tg = owner;
  channelIndex = static_cast<uint32_t>(channel);
  chNum = static_cast<uint16_t>(channel);
  note = 0;
  this->owner = nullptr;
  part = nullptr;
  volume = 0;
  flags = 0;
  entry = tg->asgn.LinkChKey(chNum, this);
  driver.Init(&tg->drv, tg, chNum);
  link.Init(this);
}

// Applies the element's signed note shift; without an element the note is only limited to 0..127.
uint8_t CKEY_C::CnvtNt(const VCE_ELE_ASGN* a, uint8_t n) {
  const int shift = a ? utgd_tCnv7bit2compToSigned[a->noteShift & 0x7F] : 0;
  return static_cast<uint8_t>(std::clamp(n + shift, 0, 127));
}

void CKEY_C::AnalizeRateScaling(const VCE_BNK_CMN* bank, uint8_t n, GET_NT* out) {
  const uint8_t mode = bank ? (bank->keyFollowMode & 7) : 0;
  const int centre = bank ? bank->keyFollowCentre : 60;
  if (mode == 0 || mode > 5) {
    *out = {n, 0};
    return;
  }
  if (mode == 5) {
    *out = {static_cast<uint8_t>(centre), 0};
    return;
  }
  const int d = n - centre;
  const int p = (d >= 0 ? d : -d) * tPrsTbl[mode];
  int whole, fraction;
  if (d >= 0) {
    whole = centre + p / 100;
    fraction = p % 100;
  } else if (p % 100 == 0) {
    whole = centre - p / 100;
    fraction = 0;
  } else {
    // The fraction always counts upwards from the whole note, so below the centre the whole part
    // rounds down. With mode 1, centre 60 and n 55, p is 5 * 50 = 250, giving note 57 and fraction
    // 50, which is 60 - 2.5.
    whole = centre - (p / 100 + 1);
    fraction = 100 - p % 100;
  }
  *out = {static_cast<uint8_t>(std::clamp(whole, 0, 127)), static_cast<uint8_t>(fraction)};
}

void CKEY_C::SetTarget(KEY_ON_INFO* info, const GET_NT& target) {
  targetNote = info->targetNote = target.note;
  targetFraction = info->targetFraction = target.fraction;
}

// Finds the source note's key for the same element and the same stereo side, so that left glides
// from left and right from right.
CKEY_C* CKEY_C::SearchPrtmCkey(NKEY_C* source) const {
  if (!source) return nullptr;
  for (CKEY_C* key : source->ckeys)
    if (key && key->cmn == cmn && key->asgn == asgn &&
        (key->flags & (kStereo | kRight)) == (flags & (kStereo | kRight)))
      return key;
  return nullptr;
}

void CKEY_C::ChkClogNote(KEY_ON_INFO* info, uint8_t e, CKEY_C** partner) {
  *partner = nullptr;
  if (info->fixedNoteSource) {
    flags |= kFixedNote;
    // A fixed note skips key scaling and portamento; the source fields of info are left as they
    // were.
    SetTarget(info, {info->soundingNote, 0});
    info->elementNote = e;
    return;
  }
  const uint32_t type = info->portamentoType;
  if (type >= 7) return;
  GET_NT source{kNoSourceNote, 0}, target{};
  auto scaled = [&](uint8_t n) {
    GET_NT r{};
    AnalizeRateScaling(bnk, n, &r);
    return r;
  };
  info->elementNote = e;
  switch (type) {
    case 0:
      target = scaled(e);
      break;
    case 1:
    case 3:
    case 5:
      target = scaled(e);
      if (type != 1) *partner = SearchPrtmCkey(info->portamentoSourceNkey);
      // A partner's own target is already shifted and scaled, so it is taken as it stands. Without
      // a partner the plain source note gets this element's shift and scaling here.
      if (*partner)
        source = {(*partner)->targetNote, (*partner)->targetFraction};
      else
        source = scaled(CnvtNt(asgn, info->portamentoSourceNote));
      break;
    default: {  // 2, 4, 6: down from the higher note the elements were chosen at
      source = scaled(e);
      const uint8_t sounding = CnvtNt(asgn, info->soundingNote);
      target = scaled(sounding);
      info->elementNote = sounding;
      if (type != 2) *partner = SearchPrtmCkey(info->portamentoSourceNkey);
      break;
    }
  }
  SetTarget(info, target);
  info->sourceNote = source.note;
  info->sourceFraction = source.fraction;
}

void CKEY_C::KeyOn(CKEY_C* left, NKEY_C* nkey, KEY_ON_INFO* info) {
  if (!nkey || !info || info->elementIndex >= kMaxSelectedElements) return;
  const GET_ELE& element = info->elements[info->elementIndex];
  owner = nkey;
  part = nkey->owner ? nkey->owner->part : nullptr;
  note = info->note;
  volume = info->volumeOffset;
  asgn = element.asgn;
  cmn = element.cmn;
  bnk = element.bnk;
  // Replaces the flags of the previous note. This must precede ChkClogNote, which adds kFixedNote
  // and compares the stereo bits when it looks for a partner.
  flags = info->ckeyFlags;
  if (info->logicalKeyOn) flags |= kKeyedOff | kLogical;
  if (cmn && (cmn->flags & 0x80)) flags |= kAegLevel;
  const bool right = (flags & (kStereo | kRight)) == (kStereo | kRight);
  // The right key of a stereo pair leaves these fields as the left key set them, so the left has
  // to be keyed on first with the same info.
  if (!right) {
    info->part = part;
    info->asgn = element.asgn;
    info->cmn = element.cmn;
    info->bnk = element.bnk;
    info->wave = element.wave;
    info->partnerWave = element.partner;
  }
  CKEY_C* partner = nullptr;
  ChkClogNote(info, element.note, &partner);
  info->clogPartner = partner ? &partner->driver : nullptr;
  if (!(flags & kStereo))
    driver.PrepareKeyOnMono(info);
  else if (right)
    driver.PrepareKeyOnStereoR(left ? &left->driver : nullptr, info);
  else
    driver.PrepareKeyOnStereoL(info);
  if (part) part->afctdrv.SetCh(&link);
}

void CKEY_C::KeyOff() {
  flags |= kKeyedOff;
  driver.KeyOff();
}

// A logical release damps without calling DampTrigger. The part is needed for both unlinking
// steps, so it is cleared only at the end.
void CKEY_C::Release(RLS_MODE mode, bool logical) {
  const int dampMode = dampModeOf(mode, logical);
  if (dampMode >= 0) {
    driver.Damp(static_cast<UTG_D_DAMP_MODE>(dampMode));
    if (!logical) tg->drv.DampTrigger();
  }
  if (part) part->afctdrv.RemoveCh(&link);
  tg->asgn.LnkNucc(this, part);
  owner = nullptr;
  part = nullptr;
}

void CKEY_C::Damp(RLS_MODE mode) {
  Release(mode, false);
}

void CKEY_C::LogDamp(RLS_MODE mode) {
  Release(mode, true);
}

void CKEY_C::ChgVol(int16_t v) {
  if (v == volume) return;
  volume = v;
  driver.SetChOfsAmplitude(v);
}

void CKEY_C::ChgPit(NKEY_C* nkey, uint8_t newNote, NOTE_CHG_INFO* change) {
  if (!nkey || !change) return;
  GET_NT target{};
  // The target note is worked out from newNote, while the key itself takes nkey's own note.
  AnalizeRateScaling(bnk, CnvtNt(asgn, newNote), &target);
  owner = nkey;
  note = nkey->note;
  change->keyNote = nkey->note;
  change->targetNote = target.note;
  change->targetFraction = targetFraction;
  driver.NoteChange(change);
}
