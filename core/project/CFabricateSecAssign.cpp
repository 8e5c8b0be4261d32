// Assignment queries and fill rules of the style under construction: which
// channel plays which style part across the sections, the mixer values of a
// section, the assignment condition, and the two rules of the style format on
// fills (no channel both a fill's rhythm and a Main's accompaniment; the small
// fill set takes its fills' accompaniment from their Mains).

#include <algorithm>

#include "core/model/midiBytes.h"
#include "core/model/nameTables.h"
#include "core/project/CFabricateSec.h"
#include "core/project/ctabCodes.h"

namespace {

// Counts the Mains 0-3 and also the fills 4-7, since getCrossAssignListMainFill runs both loops up
// to it.
constexpr u8 kMainCount = 4;
constexpr u8 kFirstFillSecNo = 4;  // Fill In AA; AA-DD are 4-7
// Must match the size of the relation array, which is declared with a literal 8 and indexed up to
// this count.
constexpr u8 kStylePartCount = 8;
// Attribute (atriName row) of a melody track.

}  // namespace

void CFabricateSec::getRelationOfChPart(std::array<int, 8>& relation) const {
  relation.fill(-1);
  // The outer loop runs over numbers, so the lowest section number wins whatever the list order.
  // If section 0 puts part 8 on channel 9 and section 1 on channel 10, relation[0] is 9.
  for (u8 number = 0; number < kStyleSectionCount; ++number) {
    for (size_t i = 0; i < sections.size(); ++i) {
      const CSecInfo& section = sections[i];
      if (section.getSecNo() != number) continue;
      for (u8 k = 0; k < kStylePartCount; ++k) {
        // A part already found keeps its channel; later sections fill the remaining gaps.
        if (relation[k] != -1) continue;
        const u8 ch = section.getAssingedCh(static_cast<u8>(kFirstStylePart + k));
        if (ch != 255) relation[k] = ch;
      }
      if (std::none_of(relation.begin(), relation.end(), [](int ch) { return ch == -1; })) return;
    }
  }
}

u8 CFabricateSec::getPartFromCh(u8 number, u8 ch) const {
  if (number >= kStyleSectionCount) {
    for (u8 n = 0; n < kStyleSectionCount; ++n) {
      // The inner call gets a number below kStyleSectionCount, so the recursion goes one level
      // deep.
      const u8 part = getPartFromCh(n, ch);
      if (part != kPartNone) return part;
    }
    return kPartNone;
  }
  const CTrkInfo* track = getTrkByNo(number, ch);
  // Values above kPartNone are folded into it, so callers need to test for that one value.
  if (track == nullptr || track->asgn.part >= kPartNone) return kPartNone;
  return track->asgn.part;
}

u8 CFabricateSec::getChFromPart(u8 number, u8 part) const {
  if (part == kPartNone) return 255;
  if (number >= kStyleSectionCount) {
    // Without a definite section the answer comes from the relation table, which covers the style
    // parts alone. Part 10 is read from relation[2]; other parts give 255.
    if (part < kFirstStylePart || part >= kFirstStylePart + kStylePartCount) return 255;
    std::array<int, 8> relation{};
    getRelationOfChPart(relation);
    const int ch = relation[part - kFirstStylePart];
    return ch < 0 ? 255 : static_cast<u8>(ch);
  }
  const CSecInfo* section = getSectionByNo(number);
  return section == nullptr ? 255 : section->getAssingedCh(part);
}

bool CFabricateSec::isIndivAsgnForPart(u8 ch, u8 part) const {
  bool matched = false;
  for (const CSecInfo& section : sections) {
    if (section.name.empty()) continue;
    const u8 assigned = section.getAssingedCh(part);
    if (!matched) {
      // Sections before the first match are ignored. For channel 9, assignments of 255, 9, 9 give
      // true, while 9, 255 gives false because a later section without the part counts as a
      // difference.
      matched = assigned != 255 && assigned == ch;
    } else if (assigned != ch) {
      return false;
    }
  }
  return matched;
}

void CFabricateSec::getSectionPro(u8 number, u8 ch, u8& msb, u8& lsb, u8& program) const {
  const CSecInfo* section = number < kStyleSectionCount ? getSectionByNo(number) : nullptr;
  // The outputs keep the caller's values when there is no such section, but become 255 when the
  // section exists without this track. Callers should set them beforehand.
  if (section == nullptr) return;
  if (ch >= section->trkInfo.size()) {
    msb = lsb = program = 255;
    return;
  }
  section->trkInfo[ch].mixChMngr.getPro(msb, lsb, program);
}

void CFabricateSec::getSectionCc(u8 number, u8 ch, u8 controller, u8& value) const {
  const CSecInfo* section = number < kStyleSectionCount ? getSectionByNo(number) : nullptr;
  if (section == nullptr) return;
  value = ch < section->trkInfo.size() ? section->trkInfo[ch].mixChMngr.getCc(controller) : 255;
}

u8 CFabricateSec::getSectionSetupCc(u8 number, u8 ch, u8 controller) const {
  if (number >= kStyleSectionCount) return 255;
  for (const CSecInfo& section : sections) {
    // If a section with this number lacks the track, the search goes on to a later one with the
    // same number, unlike getSectionCc, which looks at the first alone.
    if (section.getSecNo() == number && ch < section.trkInfo.size()) {
      return section.trkInfo[ch].mixChMngr.getSetupCc(controller);
    }
  }
  return 255;
}

bool CFabricateSec::hasMultiValueOfVolumeForStyle(int partIndex) const {
  // Only the eight style parts: index 8 would otherwise match every unassigned track.
  if (partIndex < 0 || partIndex >= kStylePartCount) return false;
  const u8 part = static_cast<u8>(kFirstStylePart + partIndex);
  // 255 means that no value has been seen yet. Controller values end at 127, so the first real
  // minimum is lower and replaces it.
  u8 highest = 255;
  u8 lowest = 255;
  for (const CSecInfo& section : sections) {
    if (section.name.empty()) continue;
    for (const CTrkInfo& track : section.trkInfo) {
      if (track.asgn.part != part) continue;
      u8 max = 255;
      u8 min = 255;
      track.mixChMngr.getCcMaxMin(midi::kControlVolume, max, min);
      if (highest == 255 || highest < max) highest = max;
      if (min < lowest) lowest = min;
    }
  }
  // Works on the range over all sections, so 90 in one and 100 in another give true, and so does a
  // single track that moves between 80 and 100.
  return lowest != 255 && highest != 255 && highest != lowest;
}

bool CFabricateSec::outOfCondition(u8 index, u8 ch, bool enabled, _tOutOfCOnditionPrm prm) const {
  const CSecInfo* section = getSection(index);
  // Comes before the enabled test, so a missing track gives false even when enabled is false.
  if (section == nullptr || ch >= section->trkInfo.size()) return false;
  if (!enabled) return true;
  const CTrkInfo& track = section->trkInfo[ch];
  if (prm.excludePbMoreHalfTone && track.agregate.hasPbMoreHalfTone) return true;
  // All of these must hold: the flag is clear, the track is mono, its attribute is melody, and the
  // section is neither Intro nor Ending.
  if (!prm.allowMonoMelody && track.agregate.mono && track.asgn.atri == trkAtri::kMelody &&
      !section->isIntro() && !section->isEnding()) {
    return true;
  }
  return track.isAtriDisable();
}

void CFabricateSec::getCrossAssignListMainFill(std::vector<tCrossFillMain>& list) const {
  const CSecInfo* mains[kMainCount];
  // Looked up once, as the Mains are the same for each fill; an absent Main stays nullptr and is
  // skipped below.
  for (u8 m = 0; m < kMainCount; ++m) mains[m] = getSectionByNo(m);
  for (u8 f = 0; f < kMainCount; ++f) {
    const u8 fillNo = static_cast<u8>(kFirstFillSecNo + f);
    const CSecInfo* fill = getSectionByNo(fillNo);
    if (fill == nullptr) continue;
    for (size_t ch = 0; ch < fill->trkInfo.size(); ++ch) {
      if (!fill->trkInfo[ch].isAssignedRhythmPart()) continue;
      for (u8 m = 0; m < kMainCount; ++m) {
        const CSecInfo* main = mains[m];
        if (main == nullptr || ch >= main->trkInfo.size()) continue;
        if (main->trkInfo[ch].isAssignedAcmpPart()) {
          // Adds to the list without clearing it, so callers pass an empty one. A fill channel
          // that conflicts with two Mains gives two entries.
          list.push_back({static_cast<u8>(ch), fillNo, m});
        }
      }
    }
  }
}

bool CFabricateSec::hasCrossAssignMainFill() const {
  std::vector<tCrossFillMain> list;
  getCrossAssignListMainFill(list);
  return !list.empty();
}

Result CFabricateSec::resolveCrossAssignMainFill(bool clearFill) {
  if (!hasCrossAssignMainFill()) return kOk;
  std::vector<tCrossFillMain> list;
  getCrossAssignListMainFill(list);
  for (const tCrossFillMain& cross : list) {
    const int index = getSectionIndex(clearFill ? cross.fillSecNo : cross.mainSecNo);
    // Clears the part and leaves the rest of the assignment. A channel listed twice is just
    // cleared again. The index comes from the same first-match lookup that built the list, so it
    // reaches the same section.
    if (CTrkInfo* track = trackAt(index, cross.ch)) track->asgn.part = kPartNone;
  }
  return kOk;
}

void CFabricateSec::replaceAcmpForTraFill() {
  for (CSecInfo& fill : sections) {
    if (!fill.isFill()) continue;
    const CSecInfo* main = getCorrespondMainSection(fill);
    // A fill without its own Main ends the whole replacement: callers rely on
    // the sections after it keeping their assignment.
    if (main == nullptr) return;
    for (size_t ch = 0; ch < fill.trkInfo.size(); ++ch) {
      CTrkInfo& track = fill.trkInfo[ch];
      // The fill keeps its own rhythm tracks; the other tracks follow the Main.
      if (track.isAssignedRhythmPart()) continue;
      if (ch >= main->trkInfo.size() || main->trkInfo[ch].isAssignedRhythmPart()) {
        // Copying here would bring a rhythm part of the Main into the fill, or read past the
        // Main's last track, so the track is left unassigned.
        track.asgn.part = kPartNone;
      } else {
        track.asgn = main->trkInfo[ch].asgn;
      }
    }
    // The chords come from the same Main as the accompaniment, so the two stay matched. The list
    // is not resized in this loop, so main stays valid while fills change.
    fill.copyChordInfo(main->chords);
  }
}
