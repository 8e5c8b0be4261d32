/*
 * Turns a part's note events into note keys, listed from firstNkey, the oldest, to lastNkey, the
 * newest. KeyOn checks the event, looks for a glide source, builds a key in a slot from the
 * assigner, starts it and appends it; KeyOff finds the key and, in mono, may first re-key another
 * held note. ChgVkey has to supply a voice before notes are accepted. The notes given to PrtmCtrl
 * wait in prtmNotes and prtmCount for a later key-on. Walks that release keys read next
 * beforehand, because a key may leave the list on the way.
 */
#include "synth/tg/internal/vkey.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "synth/tg/internal/asgn.h"
#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/tqd.h"
#include "synth/tg/utg.h"

namespace {
constexpr uint8_t kAnyTag = 0x80;
constexpr uint8_t kNoNote = 255;
constexpr int kPrmVelDepth = 22, kPrmVelOffset = 23, kPrmNoteLow = 25, kPrmNoteHigh = 26,
              kPrmPrtmSwitch = 106, kPrmVelLow = 112, kPrmVelHigh = 113, kPrmMonoPriority = 119;
constexpr uint8_t kTypeUp = 1, kTypeDown = 2, kTypeUpFrom = 3, kTypeDownFrom = 4, kTypeUpCtrl = 5,
                  kTypeDownCtrl = 6, kTypeLegato = 7;

bool tagMatches(uint8_t wanted, uint8_t tag) {
  return wanted == kAnyTag || wanted == tag;
}
}  // namespace

const uint8_t VKEY_BASE_C::tBitPtn[8] = {1, 2, 4, 8, 16, 32, 64, 128};

uint8_t VKEY_BASE_C::PartPrm(int number) const {
  return part ? part->GetPartPrm(number) : 0;
}

void VKEY_BASE_C::Init(PART_C* owner) {
  part = owner;
  tg = owner ? owner->Tg() : nullptr;
  flags = 0;
  firstNkey = lastNkey = nullptr;
  volumeOffset = keyOffVolume = 0;
  voice = nullptr;
  pedalFlags = voiceFlags = 0;
  lastNote = 60;
  PrtmCtrl(0x80);
}

// The accepting voice key becomes its part's current one; the others let go.
void VKEY_BASE_C::SwitchKind() {
  if (!part) return;
  // A voice key with notes left stays active, since RlsVkey clears kActive only when its list is
  // empty. ClearActiveUnlessCurrent drops the flag once all its keys are keyed off.
  if (part->curKind != kind)
    for (VKEY_C* other : {part->vkeyNormal, part->vkeyDrum, part->vkeyPiano})
      if (other && other != this) other->RlsVkey();
  part->curKind = kind;
  part->curVkey = this;
}

void VKEY_BASE_C::ClearActiveUnlessCurrent() {
  if (!part || part->curKind == kind) return;
  for (NKEY_C* n = firstNkey; n; n = n->next)
    if (!(n->flags & NKEY_C::kKeyedOff)) return;
  flags &= static_cast<uint8_t>(~kActive);
}

void VKEY_BASE_C::ChgVkey(VCE_COMMON* newVoice, VCE_ATTRIBUTE attribute) {
  SwitchKind();
  voice = newVoice;
  if (!voice) {
    flags = 0;
    return;
  }
  // Attribute bit 1 makes NewNkey build NKOF_C keys instead of NKEY_C ones.
  flags = (attribute & 2) ? (kActive | kKeyOffNotes) : kActive;
  if ((voice->sustainMode >> 4) == 3) flags |= kHoldKeeps;
  // kReKey survives a voice change; the other bits are rebuilt from the new voice.
  voiceFlags = static_cast<uint8_t>((voiceFlags & kReKey) | ((voice->sustainMode & 1) ? 0x80 : 0));
  PrtmCtrl(0x80);
}

// Needs a non-null voice, which PrepareKeyOn checks first. With depth and offset both 64, velocity
// 100 without a table gives 100 + 128 - 127 = 101; depth 32 gives 50 + 1 = 51. The result stays
// within 2-128.
uint8_t VKEY_BASE_C::CalcVel(uint8_t velocity) {
  int v = velocity;
  const uint16_t table = le_U16(voice->absVelTable);
  if (table != kVdNone && tg)
    if (const uint8_t* t = tg->vd.GetAbsTable(voice, table))
      v = std::min<int>(t[velocity & 0x7F], 127);
  if (v == 0) v = 1;
  const int depth = PartPrm(kPrmVelDepth), offset = PartPrm(kPrmVelOffset);
  return static_cast<uint8_t>(std::clamp(depth * v / 64 + 2 * offset - 127, 2, 128));
}

// Tests note and velocity as received, before shift, transpose and CalcVel. 0 accepts and -1
// rejects.
int VKEY_BASE_C::ChkKeyOnforTq(uint8_t note, uint8_t velocity) {
  if (velocity < PartPrm(kPrmVelLow) || velocity > PartPrm(kPrmVelHigh)) return -1;
  if (note < PartPrm(kPrmNoteLow) || note > PartPrm(kPrmNoteHigh)) return -1;
  return 0;
}

// Received note moved by the part's note shift and the master transpose, folded
// back by octaves into the key range.
uint8_t VKEY_BASE_C::SoundingNote(uint8_t note) {
  int transpose = 64;
  if (part && part->group) transpose = part->group->sysd.GetMessage(0, 6);
  // Both settings are neutral at 64. Note 120 with a note shift of 76 makes 132, which folds back
  // to 120.
  int d = note + (PartPrm(part_prm::kNoteShift) - 64) + (transpose - 64);
  while (d > 127) d -= 12;
  while (d < 0) d += 12;
  return static_cast<uint8_t>(d);
}

NKEY_C* VKEY_BASE_C::SearchNkey(uint8_t note) {
  for (NKEY_C* n = firstNkey; n; n = n->next)
    if (n->note == note) return n;
  return nullptr;
}

NKEY_C* VKEY_BASE_C::SearchKonNkey(uint8_t note, uint8_t tag) {
  for (NKEY_C* n = firstNkey; n; n = n->next)
    if (!(n->flags & NKEY_C::kKeyedOff) && n->note == note && tagMatches(tag, n->tag)) return n;
  return nullptr;
}

int VKEY_BASE_C::SearchNkeyNum(NKEY_C** first, uint8_t note) {
  int count = 0;
  if (first) *first = nullptr;
  for (NKEY_C* n = firstNkey; n; n = n->next)
    if (n->note == note) {
      if (count++ == 0 && first) *first = n;
    }
  return count;
}

bool VKEY_BASE_C::ChkSostOn(uint8_t note, uint8_t tag) {
  for (NKEY_C* n = firstNkey; n; n = n->next)
    if (n->note == note && tagMatches(tag, n->tag) && (n->flags & NKEY_C::kSost)) return true;
  return false;
}

// Keys begun with another voice fail, so GetLastKonNkey and GetHighestKonNkey pass over them after
// a voice change.
bool VKEY_BASE_C::ChkKofAndSameVce(NKEY_C* n) {
  return n && n->IsKonOrHeld() && n->voice == voice;
}

NKEY_C* VKEY_BASE_C::GetLastKonNkey() {
  for (NKEY_C* n = lastNkey; n; n = n->prev)
    if (ChkKofAndSameVce(n)) return n;
  return nullptr;
}

// Among equal notes the newest wins.
NKEY_C* VKEY_BASE_C::GetHighestKonNkey(NKEY_C* except) {
  NKEY_C* best = nullptr;
  for (NKEY_C* n = lastNkey; n; n = n->prev)
    if (n != except && ChkKofAndSameVce(n) && (!best || n->soundingNote > best->soundingNote))
      best = n;
  return best;
}

// Runs once the new key has started. A nonzero prtmCount here means the source came from a
// portamento control note, which is now used up. In poly, the source of an ordinary glide goes on
// sounding; in mono its channels are released, and keys already keyed off are damped.
void VKEY_BASE_C::ReleaseAfterKeyOn(NKEY_C* nkey, NKEY_C* source) {
  if (prtmCount && source) {
    ClrPrtmCtrlSrcNote(source->note);
    source->RlsCkeyAll(1);
  }
  if (PartPrm(part_prm::kMonoPoly) == 0) {
    if (source && source != nkey) source->RlsCkeyAll(1);
    KeyOffMonoDamp();
  }
}

void VKEY_BASE_C::KeyOffMonoDamp() {
  for (NKEY_C* n = firstNkey; n;) {
    NKEY_C* following = n->next;
    if (n->flags & NKEY_C::kKeyedOff) RlsNkey(n, 1);
    n = following;
  }
}

void VKEY_BASE_C::KofAndKon(NKEY_C* n, uint8_t velocity) {
  // Note and tag are copied before KeyOff, so nothing is read from the old key afterwards.
  KEYC_KON_PRM event{n->note, velocity, n->tag};
  n->KeyOff();
  // Lets KeyOn sound the note although a higher key still counts as on. It is cleared straight
  // after, so ordinary notes keep to the priority rule.
  voiceFlags |= kReKey;
  KeyOn(&event);
  voiceFlags &= static_cast<uint8_t>(~kReKey);
}

ASGN_M* VKEY_BASE_C::GetAsgnPtr() {
  return tg ? &tg->asgn : nullptr;
}

void VKEY_BASE_C::ClrAllBit() {
  for (uint8_t& b : prtmNotes) b = 0;
}

// Returns the lowest marked note, or kNoNote if none is left. Note 60 is bit 4 of byte 7.
uint8_t VKEY_BASE_C::GetBitPtn() const {
  for (int n = 0; n < 128; ++n)
    if (prtmNotes[n >> 3] & tBitPtn[n & 7]) return static_cast<uint8_t>(n);
  return kNoNote;
}

void VKEY_BASE_C::ClrPrtmCtrlSrcNote(uint8_t note) {
  if (note > 127 || !(prtmNotes[note >> 3] & tBitPtn[note & 7])) return;
  ClrBitPtn(note);
  if (prtmCount) --prtmCount;
}

// 0x80 forgets all control notes, 0 to 127 adds one, and larger values are ignored.
void VKEY_BASE_C::PrtmCtrl(uint8_t value) {
  if (value == 0x80) {
    ClrAllBit();
    prtmCount = 0;
    return;
  }
  if (value > 127) return;
  SetBitPtn(value);
  ++prtmCount;
}

// Marked notes without a matching key still on are discarded along the way. The one found stays
// marked until ReleaseAfterKeyOn clears it.
NKEY_C* VKEY_BASE_C::SearchPrtmCtrlSrcNote(KEY_ON_INFO* info) {
  while (prtmCount) {
    const uint8_t note = GetBitPtn();
    // PrtmCtrl counts a repeated note twice but sets one bit, so the count can outlast the bits.
    // Resetting it ends the search.
    if (note == kNoNote) {
      prtmCount = 0;
      break;
    }
    for (NKEY_C* n = firstNkey; n; n = n->next)
      if (n->note == note && !(n->flags & NKEY_C::kKeyedOff) && n->voice == voice &&
          tagMatches(info->tag, n->tag))
        return n;
    ClrBitPtn(note);
    --prtmCount;
  }
  return nullptr;
}

// Glides from a source note key take its velocity; down glides choose their
// elements at the higher note.
int VKEY_BASE_C::GetPrtmSrcKey(KEY_ON_INFO* info, uint8_t d) {
  auto fromKey = [&](NKEY_C* source) {
    info->portamentoSourceNkey = source;
    info->portamentoSourceNote = source->soundingNote;
    info->velocity = source->velocity;
    info->effectiveVelocity = source->effectiveVelocity;
    const bool down = source->soundingNote > d;
    if (down) info->selectNote = source->soundingNote;
    return down;
  };
  auto fromLast = [&]() {
    info->portamentoSourceNote = lastNote;
    const bool down = lastNote > d;
    if (down) info->selectNote = lastNote;
    info->portamentoType = down ? kTypeDown : kTypeUp;
  };
  const bool mono = PartPrm(part_prm::kMonoPoly) == 0;
  const bool portamento = PartPrm(kPrmPrtmSwitch) != 0;
  if (prtmCount) {
    if (NKEY_C* source = SearchPrtmCtrlSrcNote(info)) {
      info->portamentoTime = 0;
      const bool down = fromKey(source);
      info->portamentoType = down ? kTypeDownCtrl : kTypeUpCtrl;
      // Less than an octave counts as legato: 60 to 67 does, while 60 to 72 stays kTypeUpCtrl.
      if (std::abs(source->soundingNote - d) < 12) info->portamentoType = kTypeLegato;
      return 0;
    }
    if (!mono) {
      PrtmCtrl(0x80);
    } else {
      info->portamentoSourceNkey = GetLastKonNkey();
    }
    if (!mono) return 0;
  }
  if (!mono) {
    if (!portamento) return 0;
    info->portamentoTime = PartPrm(part_prm::kPortamentoTime);
    info->portamentoSourceNote = lastNote;
    NKEY_C* sounding = GetLastKonNkey();
    // The glide takes over from a key only if that key is the newest in the list and sounds
    // lastNote. The new note keeps its own velocity here, because fromKey is not used.
    if (sounding && lastNkey == sounding && sounding->soundingNote == lastNote) {
      info->portamentoSourceNkey = sounding;
      const bool down = lastNote > d;
      if (down) info->selectNote = lastNote;
      info->portamentoType = down ? kTypeDownFrom : kTypeUpFrom;
    } else if (sounding || (voiceFlags & kGlideAlways)) {
      // Here the glide has a starting pitch but no source key.
      fromLast();
    }
    return 0;
  }
  NKEY_C* source = PartPrm(kPrmMonoPriority) == 0 ? GetLastKonNkey() : GetHighestKonNkey(nullptr);
  // With highest-note priority, a new 60 under a held 72 returns 1, and KeyOn only logs it. A
  // re-key skips this test because the higher key being released is still keyed on at that point.
  if (PartPrm(kPrmMonoPriority) != 0 && source && source->soundingNote > d &&
      !(voiceFlags & kReKey))
    return 1;
  // Set even with portamento off, since ReleaseAfterKeyOn needs the source to release its channels
  // in mono.
  info->portamentoSourceNkey = source;
  if (!portamento) return 0;
  info->portamentoTime = PartPrm(part_prm::kPortamentoTime);
  if (source) {
    const bool down = fromKey(source);
    info->portamentoType = down ? kTypeDownCtrl : kTypeUpCtrl;
  } else if (voiceFlags & kGlideAlways) {
    fromLast();
  }
  return 0;
}

// Writes info only when the note is accepted, so callers must not read it after false.
bool VKEY_BASE_C::PrepareKeyOn(KEYC_KON_PRM* event, KEY_ON_INFO* info) {
  if (!voice || !event || event->note > 127) return false;
  if (ChkKeyOnforTq(event->note, event->velocity) != 0) return false;
  *info = KEY_ON_INFO{};
  info->note = event->note;
  info->velocity = event->velocity;
  info->effectiveVelocity = CalcVel(event->velocity);
  info->tag = event->tag;
  info->voice = voice;
  info->sourceNote = kNoNote;
  info->portamentoSourceNote = kNoNote;
  return true;
}

NKEY_C* VKEY_BASE_C::NewNkey() {
  ASGN_M* asgn = GetAsgnPtr();
  // The key is built by placement new in memory that the assigner hands out, so it must not be
  // deleted. Without a slot the note is dropped.
  NKEY_C* slot = asgn ? asgn->GetNewNkey() : nullptr;
  if (!slot) return nullptr;
  if (flags & kKeyOffNotes) return new (slot) NKOF_C(this);
  return new (slot) NKEY_C(this);
}

NKEY_C* VKEY_BASE_C::NewPianoNkey() {
  ASGN_M* asgn = GetAsgnPtr();
  NKEY_C* slot = asgn ? asgn->GetNewNkey() : nullptr;
  return slot ? new (slot) NKPF_C(this) : nullptr;
}

// Moves only the ends of the list; the key's own prev and next are not set here.
void VKEY_BASE_C::AppendNkey(NKEY_C* nkey) {
  lastNkey = nkey;
  if (!firstNkey) firstNkey = nkey;
}

void VKEY_BASE_C::KeyOn(KEYC_KON_PRM* event) {
  KEY_ON_INFO info;
  if (!PrepareKeyOn(event, &info)) return;
  // In assign mode 0, older keys of the same note are damped before the new one starts.
  if (PartPrm(part_prm::kAssignMode) == 0)
    for (NKEY_C* n = firstNkey; n;) {
      NKEY_C* following = n->next;
      if (n->note == event->note) RlsNkey(n, 2);
      n = following;
    }
  const uint8_t d = SoundingNote(event->note);
  // With the pedal down, a repeated note is held too if a matching key still in the list is held
  // by sostenuto.
  const bool sost = (pedalFlags & kSostDown) && ChkSostOn(event->note, event->tag);
  info.selectNote = info.soundingNote = d;
  const bool logical = GetPrtmSrcKey(&info, d) == 1;
  NKEY_C* nkey = NewNkey();
  if (!nkey) return;
  if (logical) {
    nkey->LogKeyOn(&info);
  } else {
    // A nonzero result skips AppendNkey and leaves lastNote as it was.
    if (nkey->KeyOn(&info) != 0) return;
    ReleaseAfterKeyOn(nkey, info.portamentoSourceNkey);
  }
  if (sost) nkey->SetSost(1);
  AppendNkey(nkey);
  // Updated last, because GetPrtmSrcKey needs the previous pitch as the start of a glide.
  lastNote = d;
}

// Picks the held note that takes over in mono. With 60, 64 and 67 played in that order, last-note
// priority re-keys 64 when 67 is released and does nothing when 64 is. With highest-note priority,
// the next highest key takes over, and only when the released note was the highest.
void VKEY_BASE_C::KeyOffMonoChk(NKEY_C* released) {
  NKEY_C* chosen = nullptr;
  if (PartPrm(kPrmMonoPriority) == 0) {
    if (released != lastNkey) return;
    for (NKEY_C* n = released->prev; n && !chosen; n = n->prev)
      if (!(n->flags & NKEY_C::kKeyedOff)) chosen = n;
  } else {
    NKEY_C* highest = GetHighestKonNkey(nullptr);
    if (!highest || highest->soundingNote != released->soundingNote) return;
    chosen = GetHighestKonNkey(released);
  }
  if (chosen) KofAndKon(chosen, released->velocity);
}

void VKEY_BASE_C::KeyOff(KEYC_KON_PRM* event) {
  if (!event) return;
  NKEY_C* target = SearchKonNkey(event->note, event->tag);
  if (!target) return;
  // Comes before the key-off because KeyOffMonoChk compares the target with the keys still on, the
  // target among them.
  if (PartPrm(part_prm::kMonoPoly) == 0) KeyOffMonoChk(target);
  target->KeyOff();
  ClearActiveUnlessCurrent();
}

// Calls each key's own KeyOff, so no held note is re-keyed in mono.
void VKEY_BASE_C::AllKof() {
  for (NKEY_C* n = firstNkey; n;) {
    NKEY_C* following = n->next;
    if (!(n->flags & NKEY_C::kKeyedOff)) n->KeyOff();
    n = following;
  }
  if (part && part->curKind != kind) flags &= static_cast<uint8_t>(~kActive);
}

void VKEY_BASE_C::AllDmp() {
  for (NKEY_C* n = firstNkey; n;) {
    NKEY_C* following = n->next;
    RlsNkey(n, 0);
    n = following;
  }
  firstNkey = lastNkey = nullptr;
}

void VKEY_BASE_C::Hold() {
  const uint8_t hold = PartPrm(part_prm::kHold);
  for (NKEY_C* n = firstNkey; n;) {
    NKEY_C* following = n->next;
    n->RcvHold(hold);
    n = following;
  }
}

void VKEY_BASE_C::Sost(uint8_t value) {
  // The MIDI switch convention: 64 and above means down.
  const bool down = value > 63;
  if (down)
    pedalFlags |= kSostDown;
  else
    pedalFlags &= static_cast<uint8_t>(~kSostDown);
  for (NKEY_C* n = firstNkey; n;) {
    NKEY_C* following = n->next;
    // A press catches only keys that are on at that moment; a release lets go only those that
    // carry the mark.
    if (down && !(n->flags & NKEY_C::kKeyedOff))
      n->SetSost(1);
    else if (!down && (n->flags & NKEY_C::kSost))
      n->SetSost(0);
    n = following;
  }
}

void VKEY_BASE_C::RlsVkey() {
  PrtmCtrl(0x80);
  if (!firstNkey) flags &= static_cast<uint8_t>(~kActive);
}

void VKEY_BASE_C::RlsNkey(NKEY_C* nkey, RLS_MODE mode) {
  if (!nkey) return;
  // The list ends step past the key while its links can still be read, so Damp comes last.
  if (firstNkey == nkey) firstNkey = nkey->next;
  if (lastNkey == nkey) lastNkey = nkey->prev;
  nkey->Damp(mode);
}

int VKEY_BASE_C::GetNote(KEYC_KON_PRM* out) {
  int count = 0;
  // Runs from newest to oldest and stops at 128 entries, so out needs room for that many.
  for (NKEY_C* n = lastNkey; n && count < 128; n = n->prev)
    if (!(n->flags & NKEY_C::kKeyedOff)) out[count++] = {n->note, n->velocity, n->tag};
  return count;
}
