/*
 * Sets up one part group and carries out its system messages and resets. Init gives the group its
 * slice of the parts and drum set-ups held by the tone generator, then initialises them. A group
 * reset runs in a fixed order: Init, then the master tune for both groups, then the effect
 * resources, which the groups share.
 */
#include "synth/tg/internal/tqd.h"

#include "synth/tg/utg.h"

// These counts fix the slices: group 0 owns parts 0 to 15 and drum set-ups 0 and 1, group 1 owns
// part 16 and no drum set-up.
const UTG_GROUP_SETTING utg_tGroupSetting[2] = {{16, 2, 3, 0}, {1, 0, 0, 0}};

namespace {
constexpr UTG_PART_SETTING kNoPreset = {0xFF, 0};
// Needs one entry for each part counted above, because Init indexes it up to partCount.
const UTG_PART_SETTING kGroup0Setting[16] = {
    kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset,
    kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset};
const UTG_PART_SETTING kGroup1Setting[1] = {kNoPreset};

// Sum of the part (or drum) counts of the groups before `group`.
uint8_t firstOf(uint8_t group, bool drums) {
  // Group 1 yields 16 for parts and 2 for drums; group 0 yields 0 for both.
  uint8_t sum = 0;
  for (uint8_t g = 0; g < group && g < 2; ++g)
    sum = static_cast<uint8_t>(
        sum + (drums ? utg_tGroupSetting[g].drumCount : utg_tGroupSetting[g].partCount));
  return sum;
}

constexpr uint8_t kCentreTune[4] = {0, 4, 0, 0};
}  // namespace

uint8_t TQD_C::GetGrpFirstPtNum(uint8_t group) {
  return firstOf(group, false);
}

uint8_t TQD_C::GetGrpFirstDrNum(uint8_t group) {
  return firstOf(group, true);
}

const UTG_PART_SETTING* const _ptGrpSetting[2] = {kGroup0Setting, kGroup1Setting};

void TQD_C::Init(UTG_C* owner, uint8_t group, uint8_t flags) {
  if (!owner || group > 1) return;
  tg = owner;
  groupNumber = group;
  partCount = utg_tGroupSetting[group].partCount;
  drumCount = utg_tGroupSetting[group].drumCount;
  setting3 = utg_tGroupSetting[group].fourth;
  resetKind = flags & 0x0F;
  // Power-on clears the route flags; other resets keep bit 1 and drop the rest.
  routeFlags = (flags & kUtgResetPowerOn) ? 0 : (routeFlags & 0x02);

  const uint8_t firstDrum = firstOf(group, true);
  // The spare kit lies behind the owned ones, at index 2 for group 0 and 3 for group 1. Unused
  // slots point to it, which is what lets ExtraKit return drums[drumCount].
  DRUMS_C* spare = &tg->drums[2 + group];
  for (uint8_t n = 0; n < 8; ++n) drums[n] = n < drumCount ? &tg->drums[firstDrum + n] : spare;
  const uint8_t firstPart = firstOf(group, false);
  for (uint8_t j = 0; j < 64; ++j) parts[j] = j < partCount ? &tg->parts[firstPart + j] : nullptr;

  for (uint8_t n = 0; n < drumCount; ++n) drums[n]->Init(this, n, flags);
  spare->Init(this, 255, flags);
  sysd.Init(this, group, flags);
  uint8_t insertionParts = 0;
  for (uint8_t j = 0; j < partCount; ++j) {
    // A part receives both its overall number and its number within the group; for group 1 these
    // are 16 and 0.
    parts[j]->Init(this, static_cast<uint8_t>(firstPart + j), j, flags);
    const UTG_PART_SETTING& s = _ptGrpSetting[group][j];
    if (s.preset != 0xFF) parts[j]->RcvMessage(4, 7, s.preset, 0);
    if (s.insertion == 1) ++insertionParts;
  }
  tg->insParts[group] = insertionParts;
  tg->dbg.LogRecStart();
}

DRUMS_C* TQD_C::KitOfMode(uint8_t mode) {
  // In group 0, modes 2 and 3 select kits 0 and 1 and mode 4 gives null; group 1 answers only to
  // 130.
  if (mode == 130) return ExtraKit();
  if (mode < 2 || mode - 2 >= drumCount) return nullptr;
  return drums[mode - 2];
}

void TQD_C::SetAllGrpMstTune(uint8_t value) {
  if (!tg) return;
  // All four nibbles are collected before any is sent, because group 0 is both the source and one
  // of the receivers.
  uint8_t nibbles[4];
  for (uint8_t i = 0; i < 4; ++i)
    nibbles[i] =
        value == 0 ? static_cast<uint8_t>(tg->groups[0].sysd.GetMessage(2, i)) : kCentreTune[i];
  for (TQD_C& group : tg->groups)
    for (uint8_t i = 0; i < 4; ++i) group.RcvEachGrpSysMsg(utg_MakeMsg(0x78, i, nibbles[i], 0));
}

void TQD_C::RcvEachGrpSysMsg(MSG_TYPE msg) {
  if (!tg) return;
  const uint8_t type = utg_MsgType(msg), d1 = utg_MsgData1(msg), d2 = utg_MsgData2(msg);
  if (type == 0x78) {
    sysd.RcvMessage(2, d1, d2);
  } else if (type == 0x50) {
    sysd.RcvEachKeyTune(d1, static_cast<int8_t>(d2));
  } else if (type == 0x00 && d1 <= 0x06) {
    sysd.RcvMessage(0, d1, d2);
  } else if (type == 0x00 && d1 == 0x7D) {
    // Resets a single drum set-up; numbers beyond the group's own kits are ignored.
    if (d2 < drumCount) drums[d2]->Init(this, d2, 0);
  } else if (type == 0x00 && d1 == 0x7E && d2 == 0) {
    // Keeps group 0's tuning, whereas the all-parameter reset below centres it.
    Init(tg, groupNumber, 0);
    SetAllGrpMstTune(0);
    tg->tgr.Reset();
  } else if (type == 0x00 && d1 == 0x7F && d2 == 0) {
    Init(tg, groupNumber, kUtgResetAllParameters);
    SetAllGrpMstTune(1);
    tg->tgr.Reset();
  }
}

void TQD_C::RcvTqReset(uint8_t flags) {
  if (!tg) return;
  Init(tg, groupNumber, flags);
  SetAllGrpMstTune((flags & kUtgResetAllParameters) ? 1 : 0);
  tg->tgr.Reset();
}

void TQD_C::RcvEachGrpGmSysMsg(uint8_t d1, uint8_t d2) {
  if (!tg) return;
  if (d1 == 0x91 || d1 == 0x92 || d1 == 0x93) {
    // The three codes choose reset kinds 1, 0 and 2, and d2 plays no part in them.
    Init(tg, groupNumber, d1 == 0x91 ? 1 : d1 == 0x92 ? 0 : 2);
    SetAllGrpMstTune(0);
    tg->tgr.Reset();
  } else if (d1 == 0x00 || d1 == 0x01 || d1 == 0x06) {
    sysd.RcvMessage(1, d1, d2);
  } else if (d1 == 0x04) {
    sysd.RcvMessage(3, 4, d2);
  }
}
