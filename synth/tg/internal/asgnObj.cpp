/*
 * Decides which channels a new note gets and which sounding ones give way. Entries below chCount
 * sit on a free list or a use list, and RlsNucc and LnkNucc move them between the two.
 * PeriodicJobs works out how far each sounding channel has faded, releases those past a threshold
 * that falls as more channels sound, and stores a level for the rest. LiberateCkey then steals the
 * channel with the highest level, so its choice is as recent as the last periodic run.
 */
#include "synth/tg/internal/asgnObj.h"

#include <algorithm>

#include "synth/tg/internal/ckey.h"
#include "synth/tg/internal/nkey.h"
#include "synth/tg/internal/part.h"
#include "synth/tg/internal/utgTables.h"
#include "synth/tg/utg.h"

namespace {
// Lies above the 0xFFFE limit of computed levels, so a channel just released is preferred over the
// others in MinCh.
constexpr uint16_t kLiberated = 0xFFFF;
// Both lie above the MIDI note range, so no key's note matches them in IsThisLowestNote.
constexpr uint8_t kNoLowest = 0xFE, kStale = 0xFF;
constexpr uint8_t kDrumKind = 1;

// The thresholds at the even indexes (the only ones read); each odd index
// repeats the even one before it.
constexpr uint16_t kEvenLvl[129] = {
    254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 253, 253, 252, 252, 251,
    251, 250, 250, 249, 249, 248, 247, 246, 246, 245, 244, 243, 243, 242, 241, 240, 239, 238, 237,
    236, 235, 234, 233, 232, 231, 230, 229, 228, 226, 225, 224, 223, 222, 220, 219, 218, 217, 215,
    214, 213, 211, 210, 209, 207, 206, 204, 203, 202, 200, 199, 197, 196, 194, 193, 192, 190, 189,
    187, 186, 184, 183, 181, 180, 178, 177, 175, 174, 173, 171, 170, 168, 167, 165, 164, 162, 161,
    160, 158, 157, 155, 154, 153, 151, 150, 149, 147, 146, 145, 144, 142, 141, 140, 139, 137, 136,
    135, 134, 133, 132, 131, 130, 129, 128, 127, 126, 125, 124, 123, 122, 121};

constexpr std::array<uint16_t, 257> liberateLevels() {
  // It has 257 places because GetLibIndex can return 256 itself.
  std::array<uint16_t, 257> t{};
  for (int i = 0; i < 257; ++i) t[i] = kEvenLvl[i / 2];
  return t;
}

constexpr std::array<uint16_t, 128> realChannels() {
  std::array<uint16_t, 128> t{};
  for (uint16_t i = 0; i < 128; ++i) t[i] = i;
  return t;
}
}  // namespace

const std::array<uint16_t, 128> utg_tCnvRealChNum = realChannels();
const ASGN_OBJ_SETTING utg_tAsgnObjSetting = {32, 32, utg_tCnvRealChNum.data()};
const std::array<uint8_t, 16> utg_AssOST = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const std::array<uint16_t, 257> utg_AssLiberateLvl = liberateLevels();

using O = ASGN_OBJ_C;
// Bits 2 and 0 of a pattern select nothing.
const O::Search O::tGetMinChFX[32] = {
    &O::MinChxxxxx, &O::MinChxxxxx, &O::MinChxxxOx, &O::MinChxxxOx, &O::MinChxxxxx, &O::MinChxxxxx,
    &O::MinChxxxOx, &O::MinChxxxOx, &O::MinChxOxxx, &O::MinChxOxxx, &O::MinChxOxOx, &O::MinChxOxOx,
    &O::MinChxOxxx, &O::MinChxOxxx, &O::MinChxOxOx, &O::MinChxOxOx, &O::MinChOxxxx, &O::MinChOxxxx,
    &O::MinChOxxOx, &O::MinChOxxOx, &O::MinChOxxxx, &O::MinChOxxxx, &O::MinChOxxOx, &O::MinChOxxOx,
    &O::MinChOOxxx, &O::MinChOOxxx, &O::MinChOOxOx, &O::MinChOOxOx, &O::MinChOOxxx, &O::MinChOOxxx,
    &O::MinChOOxOx, &O::MinChOOxOx};

void ASGN_OBJ_C::Init(UTG_C* owner, const ASGN_OBJ_SETTING& setting) {
  tg = owner;
  maxCh = std::min<uint16_t>(setting.maxCh, kEntries);
  chCount = std::min<uint16_t>(setting.initCh, maxCh);
  libStep = libCount = 0;
  for (int i = 0; i < kEntries; ++i) {
    // This also clears the key pointers, so LnkChKey has to be called after Init.
    entries[i] = ASGNC_C{};
    entries[i].index = static_cast<uint16_t>(i);
  }
  BuildFreeList();
}

void ASGN_OBJ_C::BuildFreeList() {
  useCount = partCount = 0;
  useHead = useTail = nullptr;
  freeHead = freeTail = nullptr;
  for (int i = 0; i < kEntries; ++i) {
    ASGNC_C& e = entries[i];
    e.usePrev = e.useNext = e.freePrev = e.freeNext = nullptr;
    // Entries from chCount upwards stay on neither list and are never given out.
    if (i >= chCount) continue;
    e.freePrev = freeTail;
    if (freeTail) freeTail->freeNext = &e;
    if (!freeHead) freeHead = &e;
    freeTail = &e;
  }
}

ASGNC_C* ASGN_OBJ_C::LnkChKey(uint16_t entry, CKEY_C* key, uint16_t chNum) {
  if (entry >= kEntries) return nullptr;
  entries[entry].ckey = key;
  entries[entry].chNum = chNum;
  return &entries[entry];
}

// Entries stay on the free list until RlsNucc moves them, so a second call before that returns the
// same keys. The result can be less than n, and out needs room for n pointers.
uint8_t ASGN_OBJ_C::GetCkey(CKEY_C** out, ASS_IF_PRM*, uint8_t n) {
  uint8_t got = 0;
  for (ASGNC_C* e = freeHead; e && got < n; e = e->freeNext) {
    // Level 1 is the lowest a sounding channel can have, so a fresh channel is the last choice for
    // stealing until the next periodic run.
    e->level = 1;
    out[got++] = e->ckey;
  }
  return got;
}

// Each conditional picks the neighbour's pointer, or the list end where there is no neighbour, so
// first, last and sole entries need no separate case.
void ASGN_OBJ_C::UnlinkFree(ASGNC_C* e) {
  (e->freePrev ? e->freePrev->freeNext : freeHead) = e->freeNext;
  (e->freeNext ? e->freeNext->freePrev : freeTail) = e->freePrev;
  e->freePrev = e->freeNext = nullptr;
}

void ASGN_OBJ_C::UnlinkUse(ASGNC_C* e) {
  (e->usePrev ? e->usePrev->useNext : useHead) = e->useNext;
  (e->useNext ? e->useNext->usePrev : useTail) = e->usePrev;
  e->usePrev = e->useNext = nullptr;
}

void ASGN_OBJ_C::RlsNucc(ASGNC_C* e, PART_C* part) {
  if (!e || e->index >= chCount) return;
  // The entry must be on the free list: with no neighbours it is taken for the sole entry, and
  // both list ends are cleared.
  UnlinkFree(e);
  e->usePrev = useTail;
  (useTail ? useTail->useNext : useHead) = e;
  useTail = e;
  ++useCount;
  // partCount counts parts with at least one channel, so it rises just when a part goes from 0 to
  // 1.
  if (part && part->chCount++ == 0) ++partCount;
}

void ASGN_OBJ_C::LnkNucc(ASGNC_C* e, PART_C* part) {
  if (!e || e->index >= chCount) return;
  // A sole entry has no neighbours, hence the extra test against useHead. An entry that is not in
  // use is ignored, so a repeated release does not disturb the counts.
  const bool inUse = e->usePrev || e->useNext || useHead == e;
  if (!inUse) return;
  UnlinkUse(e);
  // Freed entries join at the tail, so the channel that has been free longest is reused first.
  e->freePrev = freeTail;
  (freeTail ? freeTail->freeNext : freeHead) = e;
  freeTail = e;
  if (useCount) --useCount;
  if (part && part->chCount && --part->chCount == 0 && partCount) --partCount;
}

// The search order has sixteen steps; past the last one nothing is stolen, so a
// note needing more channels than remain keys on with what it got.
CKEY_C* ASGN_OBJ_C::LiberateCkey(uint16_t k, ASS_IF_PRM* prm) {
  // k is 0 for the first channel of a request, which restarts the search. Later calls resume at
  // the step that last found a key, because libStep moves on only when a step finds nothing. The
  // table gives pattern 8 once, then pattern 0.
  if (k == 0) libStep = libCount = 0;
  for (; libStep < 16; ++libStep)
    if (CKEY_C* key = GetTruncateCh(utg_AssOST[libStep] & 0x18, prm)) return key;
  return nullptr;
}

CKEY_C* ASGN_OBJ_C::GetTruncateCh(uint8_t pattern, ASS_IF_PRM* prm) {
  // Marks the lowest notes stale once per request; SearchLowestNoteF works them out again when a
  // search first needs them.
  if (libCount == 0 && tg)
    for (PART_C& part : tg->parts) part.lowestNote = kStale;
  ++libCount;
  return (this->*tGetMinChFX[pattern & 31])(prm);
}

bool ASGN_OBJ_C::IsThisKeyOffCh(const ASGNC_C* e) const {
  const CKEY_C* key = e->ckey;
  // Bit 7 counts only while bit 3 is clear. Otherwise the note key decides, and needs both top
  // bits: 0xC0 passes, 0x80 does not.
  if ((key->flags & 0x88) == 0x80) return true;
  return key->owner && key->owner->flags >= 0xC0;
}

bool ASGN_OBJ_C::IsThisLowestNote(const ASGNC_C* e) const {
  const CKEY_C* key = e->ckey;
  return key->part && key->part->lowestNote == key->note;
}

void ASGN_OBJ_C::SearchLowestNoteF() {
  if (!tg || tg->parts[0].lowestNote != kStale) return;
  for (PART_C& part : tg->parts) {
    // Drum parts keep kStale, so none of their keys is spared as the lowest note.
    if (part.lowestNote != kStale || part.curKind == kDrumKind) continue;
    uint8_t lowest = 255, holders = 0, count = 0;
    for (NKEY_C* n = part.curVkey->GetFirstNkey(); n; n = n->next) {
      ++count;
      if (n->note < lowest) {
        lowest = n->note;
        holders = 1;
      } else if (n->note == lowest) {
        ++holders;
      }
    }
    // A lowest note is spared only if it has one holder and company: 40 and 52 spare 40, but 40,
    // 40 and 52 spare none, nor does a single note.
    part.lowestNote = count < 2 || holders != 1 ? kNoLowest : lowest;
  }
}

CKEY_C* ASGN_OBJ_C::MinCh(bool lowest, bool keyedOff, bool range, ASS_IF_PRM* prm) {
  if (lowest) SearchLowestNoteF();
  uint16_t from = 0, to = chCount;
  if (range && prm) {
    // Range values 0x80 to 0xBF keep entries below 64, 0xC0 and above those from 64, and smaller
    // values set no limit.
    if ((prm->range & 0xC0) == 0x80)
      to = 64;
    else if (prm->range >= 0xC0)
      from = 64;
  }
  ASGNC_C* best = nullptr;
  uint16_t bestLevel = 0;
  for (ASGNC_C* e = useHead; e; e = e->useNext) {
    if (!e->ckey || !e->ckey->owner) continue;
    if (lowest && IsThisLowestNote(e)) continue;
    if (keyedOff && !IsThisKeyOffCh(e)) continue;
    if (range && (e->index < from || e->index >= to)) continue;
    // A higher level means a fainter channel. The strict comparison leaves ties to the one earlier
    // in the use list, which was keyed on first.
    if (e->level > bestLevel) {
      best = e;
      bestLevel = e->level;
    }
  }
  return best ? best->ckey : nullptr;
}

void ASGN_OBJ_C::ChgMaxCh(uint16_t n) {
  // A count above maxCh is ignored. Otherwise the lists are rebuilt from scratch, and entries in
  // use below the new count become free as well.
  if (n > maxCh) return;
  chCount = n;
  BuildFreeList();
}

uint16_t ASGN_OBJ_C::GetLibIndex() const {
  const uint32_t parts = std::min<uint32_t>(partCount, 4);
  // One channel of one part gives 2, where the threshold is 254; 32 channels over four parts give
  // 256, where it is 121. The result is always even.
  return static_cast<uint16_t>(std::min<uint32_t>(2 * parts * useCount, 256));
}

void ASGN_OBJ_C::PeriodicJobs() {
  const uint16_t threshold = utg_AssLiberateLvl[GetLibIndex()];
  for (uint16_t i = 0; i < chCount; ++i) {
    ASGNC_C& e = entries[i];
    CKEY_C* key = e.ckey;
    if (!key || !key->owner) continue;
    const uint16_t d = GetDampLvl(i, threshold);
    if (d > threshold) {
      e.level = kLiberated;
      key->owner->RlsCkey(key, 5);
    } else {
      e.level = GetTruncateLvl(i, d);
    }
    // 97 is below the lowest threshold, 121, so a fixed-note key can be keyed off at a level that
    // does not yet release it.
    if (d >= 97 && (key->flags & CKEY_C::kFixedNote)) key->LvlKeyOff();
  }
}

uint16_t ASGN_OBJ_C::GetDampLvl(uint16_t i, uint16_t threshold) {
  CKEY_C* key = entries[i].ckey;
  DRV_CH_C& ch = key->driver;
  int level = std::max<int>(0, ch.amp->fixedAmp);
  // With nine or more channels in use, piano keys count as 32 fainter and so reach the threshold
  // sooner.
  if ((key->flags & CKEY_C::kPiano) && useCount >= 9) level += 32;
  bool rising = false;
  const int status = ch.GetChStatus();
  // The envelope counts once the key-on delay and the attack are over; an idle
  // channel reports silence.
  if (status != 0 && ch.aegDrv->CalcSegment() != 1) {
    UTG_D_BOOL direction = 0;
    level += (key->flags & CKEY_C::kAegLevel) ? ch.GetChAegLvl(&direction)
                                              : ch.GetChWaveAegLvl(&direction);
    rising = direction == 0;
    const int s = ch.amp->naturalAdjust;
    // A positive adjustment lowers the level and a negative one moves it towards 256. From level
    // 128, 8 gives 128 - 1024 / 32 = 96, and -64 gives 128 + 8192 / 256 = 160.
    if (s != 0) level = std::max(0, level + ((256 - level) * s) / (s > 0 ? -32 : -256));
  }
  // PeriodicJobs releases only above the threshold, so this cap keeps a channel that is still
  // growing louder from being released.
  if (rising) level = std::min<int>(level, threshold);
  // Keeps 0 out, which MinCh would never pick, and 0xFFFF, which is kLiberated.
  level = std::clamp(level, 1, 0xFFFE);
  return static_cast<uint16_t>(level);
}

uint16_t ASGN_OBJ_C::GetTruncateLvl(uint16_t i, uint16_t dampLevel) {
  CKEY_C* key = entries[i].ckey;
  uint8_t volume = key->part ? key->part->GetPartPrm(part_prm::kVolume) : 127;
  // Volume 0 is treated as 1, and a key without a part as full volume.
  if (volume == 0) volume = 1;
  const int square = std::min<int>(tCnv127To256[volume & 0x7F], 255);
  // Adding the volume's attenuation makes channels of quiet parts go first when stealing, without
  // affecting the periodic release, which tests the damp level alone.
  return static_cast<uint16_t>(std::min<int>(dampLevel + tCnvSquareDB[square], 0xFFFE));
}
