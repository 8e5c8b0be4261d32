/*
 * Compares Main candidates pair by pair and appends one tResult per pair to the caller's list. The
 * constructor calls portal, which reads a channel's track once into a reduced event list, cuts
 * regions out of it, merges chords and turns the notes into sorted edges that overlapOf can sweep.
 * Events, regions and pair figures are each cached, so candidates with the same start and compared
 * length are measured once. calcSimilarRatio folds a pair's channels into one ratio, and
 * calcAllianceDeviation scores the ratios against each other, which is why it runs last.
 */
#include "core/analysis/evaAllianceSection.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/analysis/standardDeviation.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/project/CInfoSmf.h"
#include "core/project/_tSecCandi.h"

namespace {

// kOther must stay 0: it is the initial type of a tChEvent, and channelEvents leaves it in place
// for events that are neither note-on nor note-off.
struct EventKind {
  enum : u8 { kOther, kNoteOn, kNoteOff, kNullEvent };
};

// Weight score above which a channel heard in one region only weighs the pair down.
constexpr double kOneSidedScore = 45.0;

// Shared by isMainCandidate and keepComparableMains, so that trimming the list and choosing what
// to compare count the same entries.
bool isMainKind(u8 kind) {
  switch (kind) {
    case _tSecCandi::kKindAssignedMain:
    case _tSecCandi::kKindMainRegion:
    case _tSecCandi::kKindMainAside:
    case _tSecCandi::kKindSearchedMain:
      return true;
    default:
      return false;
  }
}

std::string budgetLine(size_t mains) {
  return "Main candidates: " + std::to_string(mains) + " found, the first " +
         std::to_string(evaAllianceSection::kMaxMainCandidates) + " compared";
}

}  // namespace

// The Result of portal is dropped here. Pairs are appended and results is not cleared first, so
// the list should come in empty: findPair depends on ascending order over the whole of it, and the
// final scoring covers whatever it holds.
evaAllianceSection::evaAllianceSection(const CSmf& smf, const CInfoSmf& infoSmf,
                                       const std::vector<_tSecCandi>& candidates,
                                       std::vector<tResult>& results,
                                       std::vector<std::string>& logLines)
    : smf_(smf), infoSmf_(infoSmf), candidates_(candidates), results_(results) {
  portal(logLines);
}

// Binary search, valid only while results keeps the order portal writes. The indices are put in
// ascending order first, so asking for (7, 3) looks up (3, 7). The returned pointer points into
// results and does not survive the vector growing.
const nEvaAllianceSection::tResult* nEvaAllianceSection::findPair(
    const std::vector<tResult>& results, s32 a, s32 b) {
  const std::pair<s32, s32> key = std::minmax(a, b);
  const auto at = std::lower_bound(results.begin(), results.end(), key,
                                   [](const tResult& r, const std::pair<s32, s32>& k) {
                                     return std::make_pair(r.candiA, r.candiB) < k;
                                   });
  // lower_bound gives the first entry not below the key, which may be a different pair, so both
  // indices are checked.
  if (at == results.end() || at->candiA != key.first || at->candiB != key.second) return nullptr;
  return &*at;
}

bool evaAllianceSection::isMainCandidate(const _tSecCandi& candidate) const {
  return isMainKind(candidate.kind);
}

// Other kinds stay in the list untouched. Removal shifts the indices of the entries behind it, and
// results refer to candidates by index, so this has to happen before an evaluation, not after.
void evaAllianceSection::keepComparableMains(std::vector<_tSecCandi>& candidates,
                                             std::vector<std::string>& logLines) {
  size_t mains = 0;
  std::erase_if(candidates, [&](const _tSecCandi& c) {
    // The increment runs only for Main kinds and goes on past the limit. With 514 Mains the 513th
    // and 514th are removed and mains ends at 514, the number found that the log line reports. The
    // counter lives outside the lambda, so copies of the predicate share it.
    return isMainKind(c.kind) && ++mains > kMaxMainCandidates;
  });
  if (mains > kMaxMainCandidates) logLines.push_back(budgetLine(mains));
}

// Collects the channels and Mains to compare, then measures each pair. A failure returns at once:
// pairs already stored stay, but the final scoring is skipped, so their deviation keeps its
// initial 0.5.
Result evaAllianceSection::portal(std::vector<std::string>& logLines) {
  std::vector<u8> compared;
  for (u8 ch = 0; ch < 16; ++ch) {
    if (!infoSmf_.isMelodyPart(ch)) compared.push_back(ch);
  }
  std::vector<size_t> mains;
  for (size_t i = 0; i < candidates_.size(); ++i) {
    if (isMainCandidate(candidates_[i])) mains.push_back(i);
  }
  if (mains.size() > kMaxMainCandidates) {
    logLines.push_back(budgetLine(mains.size()));
    mains.resize(kMaxMainCandidates);
  }
  // The channel figures of each pair of regions compared, in the order first
  // compared; a pair met again, in either order, reads them from here.
  std::map<std::pair<const tRegionChannels*, const tRegionChannels*>,
           std::vector<tOverlapLengthRatio>>
      comparedFigures;
  std::vector<tOverlapLengthRatio> channels;
  // Both loops run upwards over ascending indices, which yields the (candiA, candiB) order
  // findPair needs. Writing p + 1 on the left avoids the wrap that size() - 1 would give for an
  // empty list.
  for (size_t p = 0; p + 1 < mains.size(); ++p) {
    for (size_t q = p + 1; q < mains.size(); ++q) {
      const size_t i = mains[p], j = mains[q];
      const _tSecCandi& a = candidates_[i];
      const _tSecCandi& b = candidates_[j];
      tResult result;
      result.candiA = static_cast<s32>(i);
      result.candiB = static_cast<s32>(j);
      // A pair covering the same ticks is not measured. Its channel list stays empty, from which
      // calcSimilarRatio gives a ratio of 1.0, while isHighSimilar stays false and
      // comparedChannels 0.
      result.isSameArea = a.timeS == b.timeS && a.timeE == b.timeE;
      channels.clear();
      if (!result.isSameArea) {
        // Both regions are cut to the shorter one: with lengths 3840 and 1920, the first 1920
        // ticks of each are compared. The subtraction is unsigned, so timeE must not lie before
        // timeS.
        const u64 len = std::min(a.timeE - a.timeS, b.timeE - b.timeS);
        // A region depends on nothing but its start and length.
        tRegionChannels& channelsA = regions_[{a.timeS, len}];
        // Inserting into a std::map does not move its other entries, so channelsA stays valid here
        // and the addresses can serve as keys in comparedFigures. Two regions with the same start
        // but different ends share one entry.
        tRegionChannels& channelsB = regions_[{b.timeS, len}];
        if (const auto seen = comparedFigures.find({&channelsA, &channelsB});
            seen != comparedFigures.end()) {
          channels = seen->second;
        } else if (const auto swapped = comparedFigures.find({&channelsB, &channelsA});
                   swapped != comparedFigures.end()) {
          // The overlap is the same from either side, so only the two lengths change places.
          for (const tOverlapLengthRatio& o : swapped->second) {
            channels.push_back({o.lengthB, o.lengthA, o.overlap});
          }
        } else {
          for (u8 ch : compared) {
            const tRegion* regionA = nullptr;
            const tRegion* regionB = nullptr;
            if (Result r =
                    regionNotes(channelsA, a.timeS, ch, len, kExtractFirst, kGatherFirst, regionA);
                failed(r)) {
              return r;
            }
            if (Result r = regionNotes(channelsB, b.timeS, ch, len, kExtractSecond, kGatherSecond,
                                       regionB);
                failed(r)) {
              return r;
            }
            channels.push_back({regionA->lengthSum, regionB->lengthSum,
                                overlapOf(regionA->edges, regionB->edges)});
          }
          comparedFigures.emplace(std::make_pair(&channelsA, &channelsB), channels);
        }
      }
      calcSimilarRatio(channels, result);
      results_.push_back(result);
    }
  }
  calcAllianceDeviation(results_);
  return kOk;
}

// Returns the cached region or builds it by extracting, merging chords, then measuring. It is
// stored only after both fallible steps succeed, so a failed region leaves no entry. channel
// indexes an array of 16 and must be below 16.
Result evaAllianceSection::regionNotes(tRegionChannels& channels, u64 start, u8 channel, u64 len,
                                       PortalStep extractStep, PortalStep gatherStep,
                                       const tRegion*& region) {
  std::optional<tRegion>& made = channels[channel];
  if (made) {
    region = &*made;
    return kOk;
  }
  tNoteSeq seq;
  if (Result r = extractCh(channel, start, start + len, seq.notes); failed(r)) {
    return failStep(extractStep, r);
  }
  if (Result r = getherChordNote(seq); failed(r)) return failStep(gatherStep, r);
  made = tRegion{lengthSum(seq), sortedEdges(seq, len)};
  region = &*made;
  return kOk;
}

// Reads the track on first use and returns a pointer into channels_, or nullptr for a channel
// above 15 or without a track. The loaded flag tells a track without events from one not read yet.
const evaAllianceSection::tChEvents* evaAllianceSection::channelEvents(u8 channel) {
  const CTrk* trk = channel < channels_.size() ? smf_.getTrk(channel) : nullptr;
  if (trk == nullptr) return nullptr;
  tChEvents& ch = channels_[channel];
  if (ch.loaded) return &ch;
  ch.loaded = true;
  // Running maximum that makes the list searchable even if ticks step back: ticks 0, 480, 240, 960
  // give reach 0, 480, 480, 960. Null events carry the value on, so the sequence never falls.
  u64 reach = 0;
  for (const CEvnt* e : trk->getEvntList()) {
    tChEvent ev;
    if (e == nullptr) {
      ev.type = EventKind::kNullEvent;
      if (ch.firstNull == SIZE_MAX) ch.firstNull = ch.events.size();
    } else {
      u8 status = 0, note = 0, velocity = 0, d2 = 0, d3 = 0;
      e->getStatus(status);
      e->getTime(ev.tick);
      e->getPost(note, velocity, d2, d3);
      ev.noteNum = note;
      // A note-on with velocity 0 counts as a note-off, as MIDI defines it. The status is compared
      // as a whole byte, so a value with channel bits in it would be filed as kOther.
      if (status == 0x90 && velocity > 0) {
        ev.type = EventKind::kNoteOn;
      } else if (status == 0x80 || status == 0x90) {
        ev.type = EventKind::kNoteOff;
      }
      reach = std::max(reach, ev.tick);
    }
    ev.reach = reach;
    ch.events.push_back(ev);
  }
  return &ch;
}

Result evaAllianceSection::extractCh(u8 channel, u64 fromTick, u64 toTick,
                                     std::vector<tNote>& notes) {
  const tChEvents* ch = channelEvents(channel);
  if (ch == nullptr) return failStep(kNoChannelTrack);
  // A walk from the song's start would stop at the first event at or past
  // toTick and skip every event before fromTick: the same bounds as the highest
  // tick seen so far, which only grows.
  auto firstReaching = [&](u64 tick) {
    return static_cast<size_t>(
        std::partition_point(ch->events.begin(), ch->events.end(),
                             [tick](const tChEvent& e) { return e.reach < tick; }) -
        ch->events.begin());
  };
  const size_t stop = firstReaching(toTick);
  // A null event before the region also fails the extraction, because only its position ahead of
  // stop is tested. Without one, firstNull is SIZE_MAX and the test cannot hold.
  if (ch->firstNull < stop) return failStep(kNullEventInRegion);

  struct tOpen {
    u8 noteNum;
    u64 start;
  };
  // Notes still sounding, oldest first. A note-off takes the first entry with its number, so when
  // a note is struck twice, the earlier strike is closed first.
  std::vector<tOpen> open;
  const size_t first = notes.size();
  const size_t begin = firstReaching(fromTick);
  // Each event of the slice makes at most one note.
  notes.reserve(first + (stop > begin ? stop - begin : 0));
  for (size_t k = begin; k < stop; ++k) {
    const tChEvent& e = ch->events[k];
    // The slice can still hold events before fromTick, since it is cut by reach: with ticks 0,
    // 480, 240 and fromTick 300 it begins at 480, and the 240 has to be skipped here. It also
    // keeps the next subtraction from wrapping.
    if (e.type == EventKind::kOther || e.tick < fromTick) continue;
    // 128 is kChordNote, so a raw number this high would pass for a merged chord.
    if (e.noteNum >= 128) return failStep(kNoteNumberAbove127);
    const u64 at = e.tick - fromTick;
    if (e.type == EventKind::kNoteOn) {
      open.push_back({e.noteNum, at});
      continue;
    }
    // A note-off on the region's first tick ends a note of the region before.
    if (at == 0) continue;
    auto match = std::find_if(open.begin(), open.end(),
                              [&](const tOpen& o) { return o.noteNum == e.noteNum; });
    u64 start = 0;  // a note that began before the region starts with it
    if (match != open.end()) {
      start = match->start;
      open.erase(match);
    }
    notes.push_back({e.noteNum, start, at, at - start});
  }
  const u64 regionEnd = toTick - fromTick;
  // Notes without a note-off are cut at the region's end: one struck at 1800 in a region of 1920
  // ticks gets length 120.
  for (const tOpen& o : open) notes.push_back({o.noteNum, o.start, regionEnd, regionEnd - o.start});
  // Notes were added as they ended, but chord grouping needs them by start. Only those appended by
  // this call are sorted.
  std::stable_sort(notes.begin() + static_cast<std::ptrdiff_t>(first), notes.end(),
                   [](const tNote& a, const tNote& b) { return a.startTick < b.startTick; });
  return kOk;
}

// Visits each position once and merges the notes that overlap it. After a merge the position holds
// the chord, and the walk goes on with the held notes placed right behind it.
Result evaAllianceSection::getherChordNote(tNoteSeq& sequence) const {
  sequence.lowestNote = 127;
  sequence.highestNote = 0;
  std::vector<tNote>& notes = sequence.notes;
  // From sortedFrom on the notes are still in start order, so a group scan may
  // stop at the first note there that starts too late. Merges leave cut notes
  // before that point, which are always scanned.
  size_t sortedFrom = 0;
  std::vector<s32> group;
  for (size_t i = 0; i < notes.size(); ++i) {
    sequence.highestNote = std::max(sequence.highestNote, notes[i].noteNum);
    sequence.lowestNote = std::min(sequence.lowestNote, notes[i].noteNum);
    const u64 end = notes[i].endTick;
    group.assign(1, static_cast<s32>(i));
    for (size_t k = i + 1; k < notes.size(); ++k) {
      // A note joins if it starts more than 20 ticks before the visited note ends: for an end at
      // 480, a start of 459 joins and 460 does not. The first test keeps the unsigned subtraction
      // from wrapping.
      if (end > kChordWindow && notes[k].startTick < end - kChordWindow) {
        group.push_back(static_cast<s32>(k));
      } else if (k >= sortedFrom) {
        break;
      }
    }
    if (group.size() < 2) continue;
    const size_t before = notes.size();
    if (Result r = doGetherChordNote(group, sequence); failed(r)) return failStep(kMerge, r);
    const size_t removed = before - notes.size();
    // Moves the mark behind the chord and its held notes. With i = 5, a group of four and one held
    // note, two entries vanish and the mark is 9 - 2 = 7: the chord is at 5, the held note at 6.
    sortedFrom = std::max(sortedFrom, i + group.size()) - removed;
  }
  return kOk;
}

// Replaces the group with one chord note, averaged from the near-simultaneous starts and ends,
// plus the remainder of each note held longer. Starts 0, 10, 5 with ends 480, 490, 960 become a
// chord from 5 to 485 and a note from 485 to 960.
Result evaAllianceSection::doGetherChordNote(const std::vector<s32>& group,
                                             tNoteSeq& sequence) const {
  if (group.empty()) return failStep(kEmptyGroup);
  std::vector<tNote>& notes = sequence.notes;
  auto member = [&](s32 index) -> const tNote& { return notes[static_cast<size_t>(index)]; };
  const size_t at = static_cast<size_t>(group.front());
  const u64 firstStart = member(group.front()).startTick;

  u64 startSum = 0;
  u64 starts = 0;
  u64 shortestEnd = member(group.front()).endTick;
  for (s32 index : group) shortestEnd = std::min(shortestEnd, member(index).endTick);
  for (s32 index : group) {
    // Later starts are merged but do not shift the average. The starts > 0 test ensures that the
    // first note is counted, so the division below has a divisor of at least 1.
    if (starts > 0 && member(index).startTick >= firstStart + kChordWindow) break;
    startSum += member(index).startTick;
    ++starts;
  }
  u64 endSum = 0;
  u64 ends = 0;
  std::vector<tNote> longer;
  for (s32 index : group) {
    const tNote& n = member(index);
    // The note with the shortest end passes this test itself, so ends is at least 1 and fewer
    // notes are held over than the group has slots. The held ones are copied because their slots
    // are overwritten below.
    if (n.endTick < shortestEnd + kChordWindow) {
      endSum += n.endTick;
      ++ends;
    } else {
      longer.push_back(n);
    }
  }
  const u64 chordStart = startSum / starts;
  const u64 chordEnd = endSum / ends;
  // The chord takes the group's place; notes held past it go on from its end.
  notes[at] = {kChordNote, chordStart, chordEnd, chordEnd - chordStart};
  for (size_t k = 0; k < longer.size(); ++k) {
    const tNote& n = longer[k];
    notes[at + 1 + k] = {n.noteNum, chordEnd, n.endTick, n.endTick - chordEnd};
  }
  const auto eraseFrom = notes.begin() + static_cast<std::ptrdiff_t>(at + 1 + longer.size());
  // Drops the slots left over: a group of four with one held note fills two and erases two.
  notes.erase(eraseFrom, eraseFrom + static_cast<std::ptrdiff_t>(group.size() - 1 - longer.size()));
  return kOk;
}

s32 evaAllianceSection::lengthSum(const tNoteSeq& sequence) {
  // Sums wrap in 32 bits like the stored figures.
  u32 sum = 0;
  // Added unsigned because wrapping is well defined there, unlike signed overflow.
  for (const tNote& n : sequence.notes) sum += static_cast<u32>(n.length);
  return static_cast<s32>(sum);
}

evaAllianceSection::tNoteEdges evaAllianceSection::sortedEdges(const tNoteSeq& sequence,
                                                               u64 limit) {
  tNoteEdges sorted;
  std::vector<tNoteEdge>& edges = sorted.edges;
  edges.reserve(2 * sequence.notes.size());
  for (const tNote& n : sequence.notes) {
    if (n.startTick >= limit) break;
    // Such a note would close no later than it opens and could drive the sounding count in
    // overlapOf below zero.
    if (n.endTick <= n.startTick) continue;
    edges.push_back({n.startTick, n.noteNum, 1});
    edges.push_back({n.endTick, n.noteNum, -1});
  }
  std::sort(edges.begin(), edges.end(), [](const tNoteEdge& x, const tNoteEdge& y) {
    return x.noteNum != y.noteNum ? x.noteNum < y.noteNum : x.tick < y.tick;
  });
  // A run starts empty at its first edge and grows by one per edge, so end is exclusive: two edges
  // of note 60 and four of 64 give runs 0 to 2 and 2 to 6.
  for (size_t k = 0; k < edges.size(); ++k) {
    if (k == 0 || edges[k].noteNum != edges[k - 1].noteNum) {
      sorted.runs.push_back({edges[k].noteNum, k, k});
    }
    ++sorted.runs.back().end;
  }
  return sorted;
}

// Note 60 from 0 to 480 in A and from 240 to 720 in B gives 240: nothing counts until B starts at
// 240, and A's end at 480 adds 1 x 1 x 240. Chord notes share the number 128, so chords overlap
// each other whatever notes they were made from.
s32 evaAllianceSection::overlapOf(const tNoteEdges& edgesA, const tNoteEdges& edgesB) {
  // Per note number, the integral of (A notes sounding) x (B notes sounding):
  // one merge of the time-sorted edges of that number instead of comparing
  // every pair. Once one side's edges are used up it sounds no more, so the
  // rest of the other side adds nothing; the order of edges on one tick adds
  // nothing either. The 64-bit sum wraps; its low 32 bits equal the pairwise
  // 32-bit sum.
  const std::vector<tNoteEdge>& a = edgesA.edges;
  const std::vector<tNoteEdge>& b = edgesB.edges;
  u64 overlap = 0;
  auto runA = edgesA.runs.begin(), runB = edgesB.runs.begin();
  while (runA != edgesA.runs.end() && runB != edgesB.runs.end()) {
    if (runA->noteNum != runB->noteNum) {
      ++(runA->noteNum < runB->noteNum ? runA : runB);
      continue;
    }
    s64 soundingA = 0, soundingB = 0;
    u64 since = 0;
    size_t i = runA->begin, j = runB->begin;
    while (i < runA->end && j < runB->end) {
      const bool fromA = a[i].tick <= b[j].tick;
      const tNoteEdge& e = fromA ? a[i++] : b[j++];
      // Adds the stretch before this edge using the counts that held during it, so the counts may
      // change only afterwards.
      overlap += static_cast<u64>(soundingA * soundingB) * (e.tick - since);
      since = e.tick;
      (fromA ? soundingA : soundingB) += e.step;
    }
    ++runA;
    ++runB;
  }
  return static_cast<s32>(static_cast<u32>(overlap));
}

bool evaAllianceSection::checkHighSimilar(const tOverlapLengthRatio& ratio) const {
  const double a = ratio.lengthA;
  const double b = ratio.lengthB;
  const double o = ratio.overlap;
  // Lengths must agree within about 5 percent and the overlap must cover 95 percent of A: with
  // both lengths 1000, an overlap of 950 passes and 940 fails. A channel silent in both regions
  // passes too.
  if (0.95 * b > a || a > 1.05 * b || 0.95 * a > o) return false;
  if ((a > 0 && b == 0) || (a == 0 && b > 0)) return false;
  return true;
}

// Weights each channel by its longer side, so long parts dominate. Figures (100, 80, 60) and (50,
// 0, 0) have weights 100/150 and 50/150 and give 0.6 x 0.667 + 0 = 0.4 before any one-sided
// reduction.
void evaAllianceSection::calcSimilarRatio(const std::vector<tOverlapLengthRatio>& channels,
                                          tResult& result) const {
  result.comparedChannels = static_cast<u8>(channels.size());
  for (const tOverlapLengthRatio& c : channels) {
    result.lengthSumA += c.lengthA;
    result.lengthSumB += c.lengthB;
  }
  if (channels.empty()) {
    result.similarRatio = result.isSameArea ? 1.0 : 0.0;
    return;
  }
  result.isHighSimilar = std::all_of(channels.begin(), channels.end(),
                                     [this](const auto& c) { return checkHighSimilar(c); });
  double total = 0.0;
  for (const tOverlapLengthRatio& c : channels) total += std::max(c.lengthA, c.lengthB);
  // Nothing sounds in either region, so there is nothing to divide by. The ratio stays 0.0,
  // although isHighSimilar has already been set to true.
  if (total == 0.0) return;

  std::vector<double> weights;
  weights.reserve(channels.size());
  double sum = 0.0;
  for (const tOverlapLengthRatio& c : channels) {
    const double maxLen = std::max(c.lengthA, c.lengthB);
    const double weight = maxLen / total;
    weights.push_back(weight);
    if (maxLen != 0.0) sum += c.overlap / maxLen * weight;
  }
  std::vector<double> scores;
  tDeviationPrm prm;
  // The loop below matches scores[k] to channels[k], so it relies on one score per weight in the
  // same order.
  standardDeviation().calcDeviation_1D(weights, scores, prm);
  // A heavy channel that sounds in one region only weighs the pair down. One
  // silent in both is not one-sided, however its zero weight scores.
  s32 oneSided = 0;
  for (size_t k = 0; k < channels.size(); ++k) {
    const tOverlapLengthRatio& c = channels[k];
    if (std::min(c.lengthA, c.lengthB) == 0 && std::max(c.lengthA, c.lengthB) != 0 &&
        scores[k] > kOneSidedScore) {
      ++oneSided;
    }
  }
  result.oneSidedCount = oneSided;
  // One such channel divides the ratio by 3, two by 5, so 0.4 with a single one becomes about
  // 0.133.
  if (oneSided > 0) sum /= 2 * oneSided + 1;
  result.similarRatio = sum;
}

// Scores each ratio against the whole list, so it needs the ratios of all pairs first. An entry
// for which no score comes back keeps its earlier deviation.
void evaAllianceSection::calcAllianceDeviation(std::vector<tResult>& results) const {
  std::vector<double> ratios;
  for (const tResult& r : results) ratios.push_back(r.similarRatio);
  std::vector<double> scores;
  tDeviationPrm prm;
  standardDeviation().calcDeviation_1D(ratios, scores, prm);
  for (size_t k = 0; k < results.size() && k < scores.size(); ++k) {
    results[k].deviation = scores[k];
  }
}
