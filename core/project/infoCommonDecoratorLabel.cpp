// Label tests of the section search and part checks of the part assignment.

#include <algorithm>
#include <array>

#include "core/model/CEvnt.h"
#include "core/model/infoCommonDecorator.h"
#include "core/project/CNoteAlncLabel.h"
#include "core/project/CSecInfo.h"
#include "core/project/CTrkInfo.h"
#include "core/project/_tSecCandi.h"
#include "core/project/tChExistLabel.h"
#include "core/project/vecSecCandiAccessor.h"

namespace {

// Kinds of the candidates that the channel-existence test may still assign.
constexpr u8 kKindSearchedMain = 9;
constexpr u8 kKindAbsorbable = 10;

constexpr int kChannelCount = 16;

// An alternative label of 0 means there is none, so the plain label stands in even when
// alternatives are asked for. Both forms are narrowed to 32 bits, so labels compare equal when
// their low 32 bits agree.
u32 labelOf(const tChExistLabel& label, bool useAlternative) {
  return static_cast<u32>(useAlternative && label.superLabel != 0 ? label.superLabel : label.label);
}

u32 labelOf(const CNoteAlncLabel& label, bool useAlternative) {
  return static_cast<u32>(useAlternative && label.altLabel != 0 ? static_cast<u64>(label.altLabel)
                                                                : label.label);
}

// The end tick is exclusive: a candidate from 0 to 1920 holds 1919 but not 1920, and one whose
// start equals its end holds nothing.
bool holds(const _tSecCandi& candidate, u64 tick) {
  return candidate.timeS <= tick && tick < candidate.timeE;
}

// Bars that carry both a bar line and a label.
size_t labelledBars(const std::vector<u64>& barLines, size_t labelCount) {
  return std::min(barLines.size(), labelCount);
}

// True when a bar of candidate c shares its label with a bar inside a
// candidate that isAssignedKind accepts.
template <typename Label, typename KindTest>
bool sharesAssignedLabel(int c, bool useAlternative, const std::vector<_tSecCandi>& candidates,
                         const std::vector<u64>& barLines, const std::vector<Label>& labels,
                         KindTest isAssignedKind) {
  // An index outside the list, negative ones included, answers false before anything is read from
  // it.
  if (c < 0 || static_cast<size_t>(c) >= candidates.size()) return false;
  // The accepted candidates are few, so the bar scan below tests only them.
  std::vector<const _tSecCandi*> assigned;
  for (const _tSecCandi& d : candidates) {
    // Candidate c is not left out here. If its own kind is accepted, its bars match themselves and
    // the answer is true as soon as it holds one labelled bar.
    if (isAssignedKind(d.kind)) assigned.push_back(&d);
  }
  if (assigned.empty()) return false;
  const _tSecCandi& own = candidates[static_cast<size_t>(c)];
  const size_t bars = labelledBars(barLines, labels.size());
  std::vector<u32> ownLabels;
  for (size_t k = 0; k < bars; ++k) {
    if (holds(own, barLines[k])) ownLabels.push_back(labelOf(labels[k], useAlternative));
  }
  if (ownLabels.empty()) return false;
  // Sorted because the scan below looks labels up by binary search; repeated labels do no harm.
  std::sort(ownLabels.begin(), ownLabels.end());
  // Looks for a bar with one of c's labels that also lies in an accepted candidate. With bar
  // labels 5, 7, 5, c over the first bar and an accepted candidate over the third, the shared 5
  // gives true; were the accepted one over the second bar only, the answer would be false.
  for (size_t k = 0; k < bars; ++k) {
    const u32 label = labelOf(labels[k], useAlternative);
    if (!std::binary_search(ownLabels.begin(), ownLabels.end(), label)) continue;
    const bool inAssigned = std::any_of(assigned.begin(), assigned.end(), [&](const _tSecCandi* d) {
      return holds(*d, barLines[k]);
    });
    if (inAssigned) return true;
  }
  return false;
}

}  // namespace

bool infoCommonDecorator::isAssignedChExistLabel(int c, bool useAlternative,
                                                 const std::vector<_tSecCandi>& candidates,
                                                 const std::vector<u64>& barLines,
                                                 const std::vector<tChExistLabel>& labels) {
  // Only assigned Mains count here, so a label shared with an assigned Intro or Fill does not make
  // the answer true.
  return sharesAssignedLabel(c, useAlternative, candidates, barLines, labels,
                             [](u8 kind) { return kind == _tSecCandi::kKindAssignedMain; });
}

bool infoCommonDecorator::isAssignedRhythmLabel(int c, bool useAlternative,
                                                const std::vector<_tSecCandi>& candidates,
                                                const std::vector<u64>& barLines,
                                                const std::vector<CNoteAlncLabel>& labels) {
  // Unlike the channel-existence test, kinds 0, 1 and 2 all count.
  return sharesAssignedLabel(c, useAlternative, candidates, barLines, labels,
                             [](u8 kind) { return kind <= _tSecCandi::kKindAssignedFill; });
}

bool infoCommonDecorator::canAssignedAsChExistLabel(int c,
                                                    const std::vector<_tSecCandi>& candidates,
                                                    const std::vector<u64>& barLines,
                                                    const std::vector<tChExistLabel>& labels) {
  if (c < 0 || static_cast<size_t>(c) >= candidates.size()) return false;
  const _tSecCandi& own = candidates[static_cast<size_t>(c)];
  // Candidates of other kinds are refused at once. This also means the region's own entry cannot
  // count as assigned in the overlap test below, which takes kinds 0 to 2 only.
  if (own.kind != kKindSearchedMain && own.kind != kKindAbsorbable) return false;
  const u64 s = own.timeS;
  const u64 e = own.timeE;

  // Labels of the bars that an assigned candidate covers exactly.
  const vecSecCandiAccessor accessor(candidates);
  std::vector<u32> assignedLabels;
  // A bar needs the next bar line as its end, so the last bar line starts no bar here: five bar
  // lines give at most four bars, fewer if there are fewer labels.
  for (size_t j = 0; j < labels.size() && j + 1 < barLines.size(); ++j) {
    if (accessor.isAssignedSameArea(barLines[j], barLines[j + 1])) {
      assignedLabels.push_back(labelOf(labels[j], true));
    }
  }
  std::sort(assignedLabels.begin(), assignedLabels.end());

  // Only an assigned candidate holding one of the region's ends counts as an
  // overlap; the section search relies on this test as it stands.
  const bool overlapsAssigned =
      std::any_of(candidates.begin(), candidates.end(), [s, e](const _tSecCandi& d) {
        // Neighbours that merely touch pass. For a region from 4 to 8, an assigned candidate from
        // 0 to 4 or from 8 to 12 holds neither end, while one from 6 to 10 holds the end at 8 and
        // blocks the region.
        return d.kind <= _tSecCandi::kKindAssignedFill &&
               ((d.timeS <= s && s < d.timeE) || (d.timeS < e && e <= d.timeE));
      });
  if (overlapsAssigned) return false;

  if (!assignedLabels.empty()) {
    const u64 firstBar = convTimeToBar(s, barLines);
    // The end bar is exclusive and cut to the number of labels, so the loop cannot read past them.
    const u64 endBar = std::min<u64>(convTimeToBar(e, barLines), labels.size());
    for (u64 k = firstBar; k < endBar; ++k) {
      if (std::binary_search(assignedLabels.begin(), assignedLabels.end(),
                             labelOf(labels[k], true))) {
        // One bar whose label already belongs to an assigned bar is enough to refuse the whole
        // region.
        return false;
      }
    }
  }
  return true;
}

bool infoCommonDecorator::moreRhythmCompareBars(int a, int b, const std::vector<CTrkInfo>& tracks) {
  // Sums wrap in 32 bits as the analysis expects, without signed overflow.
  auto notesInBar = [&tracks](int bar) {
    u32 sum = 0;
    // A negative bar counts as silent; likewise a track whose counts stop before the bar adds
    // nothing.
    if (bar < 0) return s32{0};
    for (const CTrkInfo& track : tracks) {
      const auto& counts = track.agregate.countNote;
      if (static_cast<size_t>(bar) < counts.size()) {
        sum += static_cast<u32>(counts[static_cast<size_t>(bar)].numNote);
      }
    }
    return static_cast<s32>(sum);
  };
  // Strictly more, so two bars with equal sums answer false in either order.
  return notesInBar(a) > notesInBar(b);
}

bool infoCommonDecorator::isSeemCroma(const CTrkInfo& track) {
  s64 total = 0;
  for (const tCountNote& count : track.agregate.countNote) {
    if (__builtin_add_overflow(total, count.numNote, &total)) {
      // On overflow the builtin leaves the wrapped sum in total, so it is replaced by the limit on
      // the side the addend was pushing towards.
      total = count.numNote > 0 ? INT64_MAX : INT64_MIN;
    }
  }
  // total * 7 / 10 without the product leaving 64 bits.
  const s64 limit = total / 10 * 7 + total % 10 * 7 / 10;
  // The limit is seven tenths of the notes, rounded towards zero: 25 notes give 14 + 3 = 17, so a
  // sumCroma of 18 passes and 17 does not. With no notes the limit is 0 and any positive sum
  // passes.
  return track.agregate.sumCroma > limit;
}

Result infoCommonDecorator::checkSamePartAssign(const CSecInfo& section, u8 trk, u8 part,
                                                int& found) {
  enum Step : unsigned { kTrackOutOfRange = 1 };
  found = -1;
  // found is already -1 here, so a caller that ignores the failure sees the same value as for no
  // match.
  if (trk >= section.trkInfo.size()) return failStep(kTrackOutOfRange);
  for (size_t i = 0; i < section.trkInfo.size(); ++i) {
    // The track itself is skipped, since it may already hold the part; among several others the
    // lowest index is reported.
    if (i != trk && section.trkInfo[i].asgn.part == part) {
      found = static_cast<int>(i);
      break;
    }
  }
  return kOk;
}

Result infoCommonDecorator::checkSamePartAssignCfg(const CSecInfo& section, u8 trk, u8 part,
                                                   int& found) {
  // Differs from checkSamePartAssign in looking at the first sixteen tracks only and in not
  // checking trk: a trk beyond them excludes no track, and the result is kOk either way.
  found = -1;
  // A section with fewer than sixteen track records is searched as far as it goes.
  const int count = std::min(kChannelCount, static_cast<int>(section.trkInfo.size()));
  for (int ch = 0; ch < count; ++ch) {
    if (ch != trk && section.trkInfo[static_cast<size_t>(ch)].asgn.part == part) {
      found = ch;
      break;
    }
  }
  return kOk;
}

u64 infoCommonDecorator::getCtabCategory(u8 item) {
  static constexpr std::array<u64, 13> kCategory = {10, 34, 28, 12, 36, 12, 1,
                                                    1,  1,  12, 12, 12, 12};
  // The item is the position in the table, so 4 gives 36; 13 and above have no entry and give 0.
  return item < kCategory.size() ? kCategory[item] : 0;
}

u8 infoCommonDecorator::getConvCategory(u8 mode) {
  static constexpr std::array<u8, 16> kCategory = {0, 1, 1, 1, 1, 2, 2, 2, 2, 1, 3, 3, 2, 1, 1, 1};
  // Looked up by position as well: mode 10 gives 3. A mode of 16 or more gives 0, the same answer
  // as mode 0.
  return mode < kCategory.size() ? kCategory[mode] : 0;
}

Result infoCommonDecorator::debugPrintNote(const CEvnt& event, u16, const std::vector<tTS>&,
                                           const std::string&) {
  u64 tick = 0;
  // The values read are dropped; the caller learns only whether both reads succeed, and a failing
  // time read returns before the data bytes are tried.
  if (const Result r = event.getTime(tick)) return r;
  u8 data[4] = {};
  return event.getPost(data[0], data[1], data[2], data[3]);
}
