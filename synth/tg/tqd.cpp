/*
 * Binds a part group to its share of the tone generator's part and drum arrays and starts
 * everything in it. Init fills the counts and pointer tables before it starts the kits, system
 * data and parts, because these receive the group and may look through it. It leaves the number of
 * insertion parts in the tone generator for UTG_C::InsSetting.
 */
#include "synth/tg/tqd.h"

#include "synth/tg/utg.h"

const UTG_GROUP_SETTING utg_tGroupSetting[2] = {{16, 2, 3, 0}, {1, 0, 0, 0}};

namespace {
constexpr UTG_PART_SETTING kNoPreset = {0xFF, 0};
const UTG_PART_SETTING kGroup0Setting[16] = {
    kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset,
    kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset, kNoPreset};
const UTG_PART_SETTING kGroup1Setting[1] = {kNoPreset};

// Sum of the part (or drum) counts of the groups before `group`.
uint8_t firstOf(uint8_t group, bool drums) {
  // Groups lie one after another in the shared arrays: group 1's parts start at 16, after group
  // 0's sixteen.
  uint8_t sum = 0;
  for (uint8_t g = 0; g < group; ++g)
    sum = static_cast<uint8_t>(
        sum + (drums ? utg_tGroupSetting[g].drumCount : utg_tGroupSetting[g].partCount));
  return sum;
}
}  // namespace

const UTG_PART_SETTING* const _ptGrpSetting[2] = {kGroup0Setting, kGroup1Setting};

void TQD_C::Init(UTG_C* owner, uint8_t group, uint8_t flags) {
  if (!owner || group > 1) return;
  tg = owner;
  groupNumber = group;
  partCount = utg_tGroupSetting[group].partCount;
  drumCount = utg_tGroupSetting[group].drumCount;
  setting3 = utg_tGroupSetting[group].fourth;
  resetKind = flags & 0x0F;
  // Power-on clears the route flags; another reset keeps bit 1 and drops the rest.
  routeFlags = (flags & kUtgResetPowerOn) ? 0 : (routeFlags & 0x02);

  const uint8_t firstDrum = firstOf(group, true);
  DRUMS_C* spare = &tg->drums[2 + group];
  // Slots past the group's own kits all point to its spare, so none of the eight is null.
  for (uint8_t n = 0; n < 8; ++n) drums[n] = n < drumCount ? &tg->drums[firstDrum + n] : spare;
  const uint8_t firstPart = firstOf(group, false);
  for (uint8_t j = 0; j < 64; ++j) parts[j] = j < partCount ? &tg->parts[firstPart + j] : nullptr;

  for (uint8_t n = 0; n < drumCount; ++n) drums[n]->Init(this, n, flags);
  spare->Init(this, 255, flags);
  sysd.Init(this, group, flags);
  uint8_t insertionParts = 0;
  for (uint8_t j = 0; j < partCount; ++j) {
    parts[j]->Init(this, static_cast<uint8_t>(firstPart + j), j, flags);
    const UTG_PART_SETTING& s = _ptGrpSetting[group][j];
    if (s.preset != 0xFF) parts[j]->RcvMessage(4, 7, s.preset, 0);
    if (s.insertion == 1) ++insertionParts;
  }
  tg->insParts[group] = insertionParts;
  tg->dbg.LogRecStart();
}

DRUMS_C* TQD_C::KitOfMode(uint8_t mode) {
  if (mode == 130) return ExtraKit();
  // Mode 3 gives drums[1]; modes 0 and 1 and those past the kit count give null.
  if (mode < 2 || mode - 2 >= drumCount) return nullptr;
  return drums[mode - 2];
}
