/*
 * Compares an edited section record with the style's own section and collects the flags of the
 * differences. Section-wide fields are compared first, then the tracks both sides have, then the
 * chord list. The flag values share bits, so they are joined with OR and not added: kFit with
 * kConvert stays 0x0A, and kArea with kFit gives 0x3A.
 */
#include "app/shell/SectionChangeMask.h"

#include <algorithm>

namespace {

constexpr int kMaxTracks = 16;

bool sameChords(const std::vector<tChord>& a, const std::vector<tChord>& b) {
  // Order and length count too: a chord added at the end makes the lists differ. Of each chord
  // only these four fields are compared.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const tChord& x, const tChord& y) {
    return x.root == y.root && x.type == y.type && x.bassRoot == y.bassRoot &&
           x.bassType == y.bassType;
  });
}

}  // namespace

unsigned long SectionChangeMask::of(const CFabricateSec& style, int index, const CSecInfo& edited) {
  const CSecInfo* original = style.getSection(index);
  // A section the style does not have gives the same answer as an unchanged one.
  if (original == nullptr) return 0;
  unsigned long mask = 0;
  if (edited.timeS != original->timeS || edited.timeE != original->timeE) mask |= kArea;
  if (edited.keySigMode != original->keySigMode || edited.keySigSmf != original->keySigSmf ||
      edited.keySigEst != original->keySigEst || edited.keySigMan != original->keySigMan ||
      edited.tsN != original->tsN || edited.tsD != original->tsD) {
    mask |= kFit;
  }
  const int tracks =
      std::min({kMaxTracks, style.getTrkSize(index), static_cast<int>(edited.trkInfo.size())});
  // Only tracks present on both sides are compared: with 8 in the style and 10 in the record, the
  // last two are ignored.
  for (int trk = 0; trk < tracks; ++trk) {
    const tAsgnInfo& asgn = edited.trkInfo[static_cast<size_t>(trk)].asgn;
    const u8 track = static_cast<u8>(trk);
    if (asgn.part != style.getStylePart(index, track) ||
        asgn.split != style.getSplit(index, track)) {
      mask |= kFit;
    }
    if (!style.isSameCtab(index, track, asgn) || !style.isSameConv(index, track, asgn)) {
      mask |= kFit;
    }
    if (!style.isSameLimit(index, track, asgn) || !style.isSameConvAdjust(index, track, asgn) ||
        !style.isSameQntData(index, track, asgn.qnt)) {
      mask |= kConvert;
    }
  }
  if (!sameChords(edited.chords, original->chords)) mask |= kConvert;
  return mask;
}
