/*
 * Decides which song channel plays which style part in each section. Recommendations are first
 * collected per channel in the mixer's chConv, then written into the sections, and tracks still
 * without a part may be given what is left over; default chord tables follow once the parts stand.
 * The order matters, because each step treats parts recommended earlier as taken: drums come
 * first, then hard recommendations, then soft ones. The marker-based entry point skips the
 * recommendations and writes the marked parts straight into the sections.
 */
#include "core/convert/partAssigner.h"

#include <algorithm>

#include "core/mixer/chConv.h"
#include "core/mixer/mixerMngr.h"
#include "core/model/midiBytes.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CalventoConfig.h"
#include "core/project/tAsgnInfo.h"

namespace {

constexpr u8 kAddDrumChannel = 8;  // MIDI channel 9, the usual second kit

// System settings read here.
constexpr size_t kSysAllowCrossAssign = 4;
// A nonzero value switches off the melody filter in clearedForSection.
constexpr size_t kSysAllowSubMelody = 5;
constexpr size_t kSysInhibitPitchBend = 15;
constexpr size_t kSysAllowSoloMelody = 16;

// Order in which tracks without a recommendation are handed the parts still
// free. Rhythm 1 comes last so that a drum channel found later can still take it.
constexpr std::array<u8, 7> kFreePartOrder = {kPartChord1,  kPartChord2, kPartPad,    kPartPhrase1,
                                              kPartPhrase2, kPartBass,   kPartRhythm1};

// kPartNone means no choice; an attribute without a mapping has it in both fields.
struct AttributeParts {
  u8 first = kPartNone;
  u8 second = kPartNone;
};

// Attributes 4, 5 and 7 compete for the same two chord parts. Of three channels with attribute 4,
// the first gets Chord 1, the second Chord 2, and the third has to wait for the free-part pass.
AttributeParts partsOfAttribute(s32 atri) {
  switch (atri) {
    case 3:  // Pad
      return {kPartPad, kPartNone};
    case 4:  // Chord
    case 5:  // MeloChord
    case 7:  // Arpeggio
      return {kPartChord1, kPartChord2};
    case 6:  // Bass
      return {kPartBass, kPartNone};
    case 8:  // Melody
      return {kPartPhrase1, kPartPhrase2};
    default:
      return {};
  }
}

// Looks only at recommendations, not at the parts the sections already hold.
// chooseAssignStylePartRemain has a stricter test of its own for that.
bool isFreePart(const chConv& conv, u8 part) {
  return conv.getMatchCh(part, false) == kNoChannel;
}

bool holds(const std::vector<u8>& list, u8 value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The melody-alliance filter applies only to sections the condition list covers.
bool clearedForSection(const std::vector<_condParts>& conditions, int index, u8 ch,
                       bool subMelodyAllowed) {
  // With conditions for 3 sections, index 3 is not covered and passes. Inside the list a channel
  // needs the kMelodyCleared mark; kInsertionPlays alone does not let it through.
  if (subMelodyAllowed || index >= static_cast<int>(conditions.size())) return true;
  return holds(conditions[static_cast<size_t>(index)].parts[ch], _condParts::kMelodyCleared);
}

// Capped at 16, because the per-channel arrays indexed with these numbers have 16 entries.
int trackCount(const CFabricateSec& style, int index) {
  return std::min<int>(midi::kChannelCount, style.getTrkSize(index));
}

}  // namespace

_tOutOfCOnditionPrm partAssigner::outOfConditionPrm() const {
  return {configuration.sys[kSysInhibitPitchBend], configuration.sys[kSysAllowSoloMelody]};
}

bool partAssigner::subMelodyAllowed() const {
  return configuration.sys[kSysAllowSubMelody] != 0;
}

bool partAssigner::mayPlay(const CFabricateSec& style, int index, u8 ch, bool enabled) const {
  return !style.outOfCondition(static_cast<u8>(index), ch, enabled, outOfConditionPrm());
}

// False for a style without sections, so no recommendation that depends on it is made then.
bool partAssigner::mayPlayAnywhere(const CFabricateSec& style, u8 ch, bool enabled) const {
  for (int i = 0; i < style.getSectionSize(); ++i) {
    if (mayPlay(style, i, ch, enabled)) return true;
  }
  return false;
}

Result partAssigner::assignStylePart(const CSmf& smf, const CInfoSmf& info, CFabricateSec& style,
                                     mixerMngr& mixer) {
  chConv& conv = mixer.chPartConv;
  // Both drum steps return kOk on every path, so their results are not checked. They run before
  // the conditions and the other recommendations so that the rhythm parts are already claimed.
  assignMainDrum(info, style, conv);
  setRecommendAddDrum(info, style, conv);
  std::vector<_condParts> conditions;
  if (const Result r = searchPartAssignCondition(smf, info, style, conv, conditions)) {
    return failStep(kConditionSearch, r);
  }
  if (const Result r = judgePartAssign(info, conditions, style, conv)) {
    return failStep(kJudgeAssign, r);
  }
  // Runs after judgePartAssign, once the sections hold their parts; the chord-table defaults below
  // depend on those parts.
  if (const Result r = conv.updateAsgnPart(style)) return failStep(kUpdateParts, r);
  if (const Result r = conv.asginInsertionPart(mixer.initialSetup, style)) {
    return failStep(kInsertionParts, r);
  }
  if (const Result r = asgnDefaultCtabForAllSection(style)) return failStep(kDefaultCtabs, r);
  return kOk;
}

Result partAssigner::assignStylePartFromMarker(const CSmf&, const CInfoSmf& info,
                                               CFabricateSec& style, mixerMngr& mixer) {
  // Markers are the user's own choice, so a solo melody may take its part.
  const _tOutOfCOnditionPrm prm{configuration.sys[kSysInhibitPitchBend], 1};
  const PartMarkers& markers = info.master.partMarker;
  for (int i = 0; i < style.getSectionSize(); ++i) {
    const bool fill = style.isFill(i);
    for (u8 ch = 0; ch < midi::kChannelCount; ++ch) {
      // The enabled flag is passed as true, so a track switched off in the song is not excluded
      // for that reason.
      if (style.outOfCondition(static_cast<u8>(i), ch, true, prm)) continue;
      const u8 part = markers.getStylePart(ch);
      // A channel without a usable marker keeps the part it already has in the section.
      if (part >= kPartNone) continue;
      // Fills of the small fill set take their accompaniment from their Main.
      if (fill && isSmallFill && part >= kPartBass && part <= kPartPhrase2) continue;
      style.setStylePart(i, ch, part);
    }
  }
  chConv& conv = mixer.chPartConv;
  if (const Result r = conv.updateAsgnPart(style)) return failStep(kUpdateParts, r);
  if (const Result r = conv.asginInsertionPart(mixer.initialSetup, style)) {
    return failStep(kInsertionParts, r);
  }
  if (const Result r = asgnDefaultCtabForAllSection(style)) return failStep(kDefaultCtabs, r);
  return kOk;
}

Result partAssigner::updateStylePartAsUpdateSection(const CSmf& smf, const CInfoSmf& info,
                                                    CFabricateSec& style, mixerMngr& mixer) {
  chConv& conv = mixer.chPartConv;
  assignMainDrum(info, style, conv);
  // A Rhythm 1 recommendation from an earlier run may sit on a channel with an insertion effect.
  // Searching for a second drum again could then recommend the same part to another channel, so
  // the search is skipped.
  bool rhythm1OnInsertion = false;
  for (u8 ch = 0; ch < midi::kChannelCount; ++ch) {
    rhythm1OnInsertion |=
        conv.getRecommendPart(ch, false) == kPartRhythm1 && conv.isInsertionPart(ch);
  }
  if (!rhythm1OnInsertion) setRecommendAddDrum(info, style, conv);
  std::vector<_condParts> conditions;
  if (const Result r = searchPartAssignCondition(smf, info, style, conv, conditions)) {
    return failStep(kUpdateConditionSearch, r);
  }
  // The recommendations already in conv still count: channels that have one are no candidates, and
  // their parts are not free. Unlike assignStylePart, this path does not call updateAsgnPart
  // afterwards.
  if (const Result r = judgePartAssign(info, conditions, style, conv)) {
    return failStep(kUpdateJudgeAssign, r);
  }
  if (const Result r = conv.asginInsertionPart(mixer.initialSetup, style)) {
    return failStep(kUpdateInsertionParts, r);
  }
  if (const Result r = asgnDefaultCtabForAllSection(style)) {
    return failStep(kUpdateDefaultCtabs, r);
  }
  return kOk;
}

Result partAssigner::assignMainDrum(const CInfoSmf& info, CFabricateSec& style, chConv& conv) {
  // The channel number is used as a track index, so the song needs more tracks than that number.
  if (info.getTrkSize() <= midi::kDrumChannel) return kOk;
  const bool enabled = info.isEnable(midi::kDrumChannel);
  if (!mayPlayAnywhere(style, midi::kDrumChannel, enabled)) return kOk;
  // The recommendation is hard and needs only one section where the channel may play, even if it
  // carries no drum kit.
  conv.setRecommendPart(midi::kDrumChannel, kPartRhythm2, true);
  if (!info.isDrumKit(midi::kDrumChannel)) return kOk;
  // With a drum kit the part is also written directly, which bypasses the melody filter that
  // assignStylePartByChConv applies.
  for (int i = 0; i < style.getSectionSize(); ++i) {
    if (mayPlay(style, i, midi::kDrumChannel, enabled)) {
      style.setStylePart(i, midi::kDrumChannel, kPartRhythm2);
    }
  }
  return kOk;
}

Result partAssigner::setRecommendAddDrum(const CInfoSmf& info, const CFabricateSec& style,
                                         chConv& conv) {
  // With the small fill set Rhythm 1 must stay with the drum, so it binds.
  const bool hard = isSmallFill;
  // A section may have no track for the channel, hence the null test before the kit is looked at.
  auto drumPlaysIn = [&](int index, u8 ch) {
    const CTrkInfo* track = style.getTrk(index, ch);
    return mayPlay(style, index, ch, info.isEnable(ch)) && track != nullptr && track->isDrumOrSfx();
  };
  // The usual channel is tried in all sections before any other: with extra drums on channel
  // indexes 3 and 8, 8 wins. At most one channel is recommended here, and one section where it
  // plays is enough.
  if (info.getTrkSize() > kAddDrumChannel) {
    for (int i = 0; i < style.getSectionSize(); ++i) {
      if (drumPlaysIn(i, kAddDrumChannel)) {
        conv.setRecommendPart(kAddDrumChannel, kPartRhythm1, hard);
        return kOk;
      }
    }
  }
  const int count = std::min<int>(midi::kChannelCount, info.getTrkSize());
  // The remaining channels are tried from the lowest up, and the first with a playing drum or
  // effect kit ends the search.
  for (u8 ch = 0; ch < count; ++ch) {
    if (ch == kAddDrumChannel || ch == midi::kDrumChannel) continue;
    for (int i = 0; i < style.getSectionSize(); ++i) {
      if (drumPlaysIn(i, ch)) {
        conv.setRecommendPart(ch, kPartRhythm1, hard);
        return kOk;
      }
    }
  }
  return kOk;
}

Result partAssigner::searchPartAssignCondition(const CSmf& smf, const CInfoSmf& info,
                                               const CFabricateSec& style, const chConv& conv,
                                               std::vector<_condParts>& conditions) {
  for (u8 ch = 0; ch < midi::kChannelCount; ++ch) {
    if (!conv.isInsertionPart(ch)) continue;
    for (int i = 0; i < style.getSectionSize(); ++i) {
      if (!mayPlay(style, i, ch, info.isEnable(ch))) continue;
      // Grows only as far as needed: index 2 on an empty list makes three entries, the first two
      // blank. Because blank entries count as covered, the melody filter holds their channels back
      // unless the alliance analysis below marks them as cleared.
      if (conditions.size() <= static_cast<size_t>(i))
        conditions.resize(static_cast<size_t>(i) + 1);
      conditions[static_cast<size_t>(i)].parts[ch].push_back(_condParts::kInsertionPlays);
    }
  }
  if (const Result r = analyzeMelodyAlliance(smf, info, style, conditions)) {
    return failStep(kMelodyAlliance, r);
  }
  return kOk;
}

Result partAssigner::judgePartAssign(const CInfoSmf& info,
                                     const std::vector<_condParts>& conditions,
                                     CFabricateSec& style, chConv& conv) {
  enum Step : unsigned { kCrossAssign = 5 };
  std::array<tAttributeList, 16> lists;
  makeAttributeList(info, style, lists);
  // Hard recommendations go first so that the soft pass sees their parts as taken.
  registInsertionPartForRecommend(info, lists, true, style, conv);
  registInsertionPartForRecommend(info, lists, false, style, conv);
  // Recommendations must be in the sections before the remainder pass, which fills only tracks
  // without a part and asks each section which parts are taken.
  assignStylePartByChConv(info, conv, conditions, subMelodyAllowed(), style);
  if (configuration.sys[kSysAllowCrossAssign] != 0 && style.getSectionSize() > 0) {
    if (const Result r =
            accommodatePartAssign(info.trkInfo, conditions, subMelodyAllowed(), style, conv)) {
      return failStep(kCrossAssign, r);
    }
  }
  return kOk;
}

// Counts how often each channel shows each nonzero attribute. A channel with attributes 4, 6 and 4
// in three sections gets the pairs (4, 2) and (6, 1). Melody channels keep an empty list and so
// get nothing from the attribute passes.
Result partAssigner::makeAttributeList(const CInfoSmf& info, const CFabricateSec& style,
                                       std::array<tAttributeList, 16>& lists) const {
  for (int i = 0; i < style.getSectionSize(); ++i) {
    // Endings stay out of the histogram; counting them changes what is offered.
    if (style.getName(i).starts_with("Ending")) continue;
    for (u8 ch = 0; ch < trackCount(style, i); ++ch) {
      if (info.isMelodyPart(ch)) continue;
      const s32 atri = style.getAtri(i, ch);
      tAttributeList& list = lists[ch];
      const auto entry = std::find_if(list.begin(), list.end(),
                                      [atri](const auto& pair) { return pair.first == atri; });
      if (entry != list.end()) {
        ++entry->second;
      } else if (atri != 0) {
        list.emplace_back(atri, 1);
      }
    }
  }
  // Ordered by attribute number, not by frequency: the passes read the front entry.
  for (tAttributeList& list : lists) std::sort(list.begin(), list.end());
  return kOk;
}

bool partAssigner::recommendByAttribute(u8 ch, s32 atri, bool hard, chConv& conv) const {
  const AttributeParts parts = partsOfAttribute(atri);
  // The second choice is tried only when the first is taken. If neither is free, the channel stays
  // without a recommendation and remains a candidate for later passes.
  for (u8 part : {parts.first, parts.second}) {
    if (part != kPartNone && isFreePart(conv, part)) {
      conv.setRecommendPart(ch, part, hard);
      return true;
    }
  }
  return false;
}

// Runs four passes from the clearest case to the vaguest, testing each channel again so that one
// already served drops out. If channel 0 has attributes 4 and 6 and channel 1 only 4, channel 1
// takes Chord 1 in the first pass and channel 0 gets Chord 2 in the second.
Result partAssigner::registInsertionPartForRecommend(const CInfoSmf& info,
                                                     const std::array<tAttributeList, 16>& lists,
                                                     bool hard, const CFabricateSec& style,
                                                     chConv& conv) const {
  auto isCandidate = [&](u8 ch) {
    if (ch == midi::kDrumChannel || info.isMelodyPart(ch)) return false;
    // The hard pass serves only channels with an insertion effect; the soft pass takes any channel
    // still without a recommendation.
    if (hard) return conv.getRecommendPart(ch, true) == kPartNone && conv.isInsertionPart(ch);
    return conv.getRecommendPart(ch, false) == kPartNone;
  };
  // A single attribute leaves no doubt about the channel's role, so these channels choose first.
  for (u8 ch = 0; ch < midi::kChannelCount; ++ch) {
    if (isCandidate(ch) && lists[ch].size() == 1) {
      recommendByAttribute(ch, lists[ch].front().first, hard, conv);
    }
  }
  for (u8 ch = 0; ch < midi::kChannelCount; ++ch) {
    if (isCandidate(ch) && !lists[ch].empty()) {
      recommendByAttribute(ch, lists[ch].front().first, hard, conv);
    }
  }
  // Every later attribute that still finds a free part replaces the one before.
  for (u8 ch = 0; ch < midi::kChannelCount; ++ch) {
    // Channels get here only if their front attribute found no free part. With attributes 4, 6 and
    // 8 and both chord parts taken, the channel first gets Bass and then Phrase 1, if those are
    // free.
    if (!isCandidate(ch) || lists[ch].size() < 2) continue;
    for (size_t k = 1; k < lists[ch].size(); ++k) {
      recommendByAttribute(ch, lists[ch][k].first, hard, conv);
    }
  }
  for (u8 ch = 0; ch < midi::kChannelCount; ++ch) {
    if (!isCandidate(ch)) continue;
    for (u8 part : kFreePartOrder) {
      // Rhythm 1 is the last entry, so stopping here gives up no other part.
      if (isSmallFill && part == kPartRhythm1) break;
      if (!isFreePart(conv, part)) continue;
      // A channel that may not play in any section gets nothing, and the part stays free for the
      // next channel.
      if (mayPlayAnywhere(style, ch, info.isEnable(ch))) conv.setRecommendPart(ch, part, hard);
      break;
    }
  }
  return kOk;
}

Result partAssigner::assignStylePartByChConv(const CInfoSmf& info, const chConv& conv,
                                             const std::vector<_condParts>& conditions,
                                             bool subMelodyAllowed, CFabricateSec& style) const {
  for (int i = 0; i < style.getSectionSize(); ++i) {
    for (u8 ch = 0; ch < trackCount(style, i); ++ch) {
      if (info.isMelodyPart(ch) || !mayPlay(style, i, ch, info.isEnable(ch))) continue;
      if (!clearedForSection(conditions, i, ch, subMelodyAllowed)) continue;
      const u8 part =
          isSmallFill ? conv.getRecommendPartForSmallQlf(ch) : conv.getRecommendPart(ch, false);
      // Without a recommendation the section is left alone, so a part written earlier is not
      // erased.
      if (part != kPartNone) style.setStylePart(i, ch, part);
    }
  }
  return kOk;
}

Result partAssigner::chooseAssignStylePartRemain(const std::vector<CTrkInfo>& songTracks,
                                                 const std::vector<_condParts>& conditions,
                                                 u8 sectionIndex, bool subMelodyAllowed,
                                                 CFabricateSec& style, chConv& conv) const {
  // The pointer is used after setStylePart calls in the loop below, and getAssingedCh must show
  // those parts; otherwise two tracks could be given the same one.
  const CSecInfo* section = style.getSection(sectionIndex);
  if (section == nullptr) return failStep(kNoSectionToFill);
  auto partIsFree = [&](u8 part) {
    // Hard-recommended parts are withheld even where their channel is silent.
    if (conv.getMatchCh(part, true) != kNoChannel) return false;
    // Parts recommended to channels with an insertion effect are withheld too, even when the
    // recommendation is only soft.
    for (u8 ch = 0; ch < midi::kChannelCount; ++ch) {
      if (conv.isInsertionPart(ch) && conv.getRecommendPart(ch, false) == part) return false;
    }
    return section->getAssingedCh(part) == kNoChannel;
  };
  // From the highest channel down, so higher channels win the scarce parts.
  for (int t = trackCount(style, sectionIndex) - 1; t >= 0; --t) {
    // With Chord 1 and Pad free and channels 3 and 5 unassigned, channel 5 takes Chord 1 and
    // channel 3 is left with Pad.
    const u8 ch = static_cast<u8>(t);
    // A channel beyond the end of songTracks has no enabled flag, so the play test is skipped and
    // it stays eligible.
    if (ch < songTracks.size() && !mayPlay(style, sectionIndex, ch, songTracks[ch].isEnable())) {
      continue;
    }
    if (!clearedForSection(conditions, sectionIndex, ch, subMelodyAllowed)) continue;
    // Only gaps are filled; a part from a recommendation or a drum step is never replaced here.
    if (style.getStylePart(sectionIndex, ch) != kPartNone) continue;
    for (u8 part : kFreePartOrder) {
      if (isSmallFill && part == kPartRhythm1) break;
      if (partIsFree(part)) {
        style.setStylePart(sectionIndex, ch, part);
        break;
      }
    }
  }
  return kOk;
}

Result partAssigner::accommodatePartAssign(const std::vector<CTrkInfo>& songTracks,
                                           const std::vector<_condParts>& conditions,
                                           bool subMelodyAllowed, CFabricateSec& style,
                                           chConv& conv) const {
  enum Step : unsigned { kSectionRemain = 1 };
  // Each section is filled by itself and nothing is written back to conv, so one channel may end
  // up with different parts in different sections. A failure stops the loop, and sections filled
  // before it keep their parts.
  for (int i = 0; i < style.getSectionSize(); ++i) {
    if (const Result r = chooseAssignStylePartRemain(songTracks, conditions, static_cast<u8>(i),
                                                     subMelodyAllowed, style, conv)) {
      return failStep(kSectionRemain, r);
    }
  }
  return kOk;
}
