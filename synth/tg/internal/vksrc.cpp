/*
 * Turns a key strike into resonance note keys and ends them as their causes go away. KeyOn
 * collects the lifted keys from the piano's vf state, lets GetSrNt turn them into notes and levels
 * through the tables of the piano's damper set, then starts one note key per resulting note. Each
 * note key carries its causing keys in sources, packed to the front and padded with 255. KeyOff
 * strikes the released key from those lists and keys off a resonance whose last cause it was.
 */
#include "synth/tg/internal/vksrc.h"

#include <algorithm>
#include <cstdlib>

#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/internal/vkpc.h"
#include "synth/tg/utg.h"

namespace {
constexpr uint8_t kResonanceBanks = 0x08, kNoSource = 255;
constexpr int kNoteTable = 0, kLevelTable = 2, kVelocityTable = 4, kStruckTable = 6;
constexpr int kMaxResonances = 47;
}  // namespace

void VKSRC_C::Init(VKPC_C* piano) {
  VKEY_BASE_C::Init(piano ? piano->part : nullptr);
  owner = piano;
  volume = 0;
}

int VKSRC_C::GetNkeyNum() {
  int count = 0;
  for (NKEY_C* n = firstNkey; n; n = n->next)
    if (!(n->flags & NKEY_C::kKeyedOff)) ++count;
  return count;
}

int VKSRC_C::SResoGetKonNt(CALC_SR_C* candidates, uint8_t except) {
  int count = 0;
  for (uint8_t j = 0; j < 128; ++j) {
    const VF_KEY& k = owner->vf.keys[j];
    // A key is lifted when sost is 1 or keyFelt is exactly 127; a lower felt value leaves it out.
    if (j == except || (k.sost != 1 && k.keyFelt != 127)) continue;
    // The array holds nine entries, so a tenth lifted key gives -1, and KeyOn then starts no
    // resonance at all.
    if (count == kMaxLifted) return -1;
    candidates[count++] = CALC_SR_C{j, kNoSource, 0, 0, {}};
  }
  return count;
}

int VKSRC_C::GetSrNt(uint8_t struck, uint8_t velocity, uint8_t count, CALC_SR_C* c) {
  if (!owner || !owner->dmpSet || count == 0) return 0;
  const uint8_t* noteBy = owner->SetTable(kNoteTable);
  const uint8_t* levelBy = owner->SetTable(kLevelTable);
  const uint8_t* velocityCut = owner->SetTable(kVelocityTable);
  const uint8_t* struckCut = owner->SetTable(kStruckTable);
  if (!noteBy || !levelBy || !velocityCut || !struckCut) return 0;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const int d = struck - c[i].key;
    // The limit keeps d + 64 within 1..127 for the byte tables. Struck 60 with lifted 48 gives d =
    // 12 and reads entry 76.
    if (std::abs(d) > 63) continue;
    const int note = struck + utgd_tCnv8bit2compToPm128[noteBy[d + 64]];
    const int level = levelBy[d + 64] - struckCut[struck & 0x7F] - velocityCut[velocity & 0x7F];
    // A level of exactly 0 survives here; KeyOn raises it to velocity 1.
    if (level < 0 || note < 0 || note >= 128) continue;
    // Lifted keys that land on one note share the earliest one's candidate.
    CALC_SR_C* same = nullptr;
    for (int j = 0; j < kept && !same; ++j)
      if (c[j].note == note) same = &c[j];
    if (same) {
      same->level = std::max<uint8_t>(same->level, static_cast<uint8_t>(std::min(level, 255)));
      if (same->count < 10) same->sources[same->count++] = c[i].key;
      continue;
    }
    CALC_SR_C& out = c[kept++];
    // Results are packed into the array being read. kept never passes i, so unread candidates stay
    // intact, but c[i] itself may be overwritten and its key is taken first.
    const uint8_t key = c[i].key;
    out = CALC_SR_C{
        key, static_cast<uint8_t>(note), static_cast<uint8_t>(std::min(level, 255)), 1, {key}};
  }
  return kept;
}

void VKSRC_C::KeyOn(KEYC_KON_PRM* struck) {
  if (!owner || !struck || !voice || !tg || struck->note > 127) return;
  if (PartPrm(part_prm::kMonoPoly) == 0 || PartPrm(part_prm::kHold) >= 64 || owner->TooBusy() ||
      volume > 254 || GetNkeyNum() > kMaxResonances)
    return;
  CALC_SR_C c[kMaxLifted];
  const uint8_t newest = owner->lastNkey ? owner->lastNkey->note : kNoSource;
  const int lifted = SResoGetKonNt(c, newest);
  if (lifted <= 0) return;
  const int n = GetSrNt(struck->note, struck->velocity, static_cast<uint8_t>(lifted), c);
  for (int i = 0; i < n; ++i) {
    // Makes room by keying off from the front of the list. The loop relies on KeyOff setting
    // kKeyedOff, which takes a note key out of the count although it may still be linked.
    while (GetNkeyNum() >= kMaxKeyed) {
      NKEY_C* oldest = firstNkey;
      while (oldest && (oldest->flags & NKEY_C::kKeyedOff)) oldest = oldest->next;
      if (!oldest) break;
      oldest->KeyOff();
    }
    KEY_ON_INFO info{};
    info.note = c[i].note;
    info.velocity = info.effectiveVelocity = std::max<uint8_t>(c[i].level, 1);
    info.selectNote = info.soundingNote = SoundingNote(c[i].note);
    info.voice = voice;
    info.pianoKey = owner;
    info.sourceNote = info.portamentoSourceNote = kNoSource;
    info.condition = {kResonanceBanks, BNK_CNDTN::kAnyValue};
    info.volumeSources[2] = volume;
    NKEY_C* nkey = NewNkey();
    if (!nkey) return;
    // A note key that fails to start is not appended, and the next candidate is still tried.
    if (nkey->KeyOn(&info) != 0) continue;
    AppendNkey(nkey);
    // Unused slots must read 255, because ChkSresoNoteX recognises a single source by the 255 in
    // the second slot.
    std::fill(std::begin(nkey->sources), std::end(nkey->sources), kNoSource);
    std::copy(c[i].sources, c[i].sources + c[i].count, nkey->sources);
    nkey->MarkPianoCh(kResonanceBanks);
  }
}

bool VKSRC_C::ChkSresoNoteX(const NKEY_C* nkey, uint8_t note) {
  return nkey->sources[0] == note && nkey->sources[1] == kNoSource;
}

void VKSRC_C::DelSresoNote(NKEY_C* nkey, uint8_t note) {
  // Closing the gap keeps the first source in slot 0: {48, 60, 255...} without 48 becomes {60,
  // 255...}, so releasing 60 later ends the resonance.
  uint8_t* end = std::remove(std::begin(nkey->sources), std::end(nkey->sources), note);
  std::fill(end, std::end(nkey->sources), kNoSource);
}

void VKSRC_C::KeyOff(KEYC_KON_PRM* event) {
  if (!event) return;
  for (NKEY_C* n = firstNkey; n;) {
    NKEY_C* following = n->next;
    if (!(n->flags & NKEY_C::kKeyedOff)) {
      if (ChkSresoNoteX(n, event->note))
        n->KeyOff();
      else
        DelSresoNote(n, event->note);
    }
    n = following;
  }
}
