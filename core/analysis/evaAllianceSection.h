#pragma once

// How alike every pair of Main candidates sounds: per channel the notes of both
// regions, cut to the shorter length and with notes that start together merged
// into chord notes, are laid over each other; the covered share of the note
// lengths gives the pair's ratio, which is then scored against all pairs.
// Constructing the object runs the whole evaluation into the caller's list.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/result.h"
#include "core/model/types.h"

class CInfoSmf;
class CSmf;
struct _tSecCandi;

namespace nEvaAllianceSection {

// One note of a compared region, in ticks from the region's first tick.
struct tNote {
  u8 noteNum = 0;  // kChordNote for notes merged into a chord
  u64 startTick = 0;
  u64 endTick = 0;
  u64 length = 0;
};

struct tNoteSeq {
  u8 lowestNote = 127;
  u8 highestNote = 0;
  std::vector<tNote> notes;
};

// A note of a compared region beginning (step +1) or ending (step -1).
struct tNoteEdge {
  u64 tick = 0;
  u8 noteNum = 0;
  s8 step = 0;
};

// Edges sorted by note number then time, with where each number's run of
// edges begins and ends, so that a comparison skips numbers heard on one side.
struct tNoteEdges {
  struct tRun {
    u8 noteNum = 0;
    size_t begin = 0;
    size_t end = 0;
  };
  std::vector<tNoteEdge> edges;
  std::vector<tRun> runs;
};

// One channel of one pair; sums wrap in 32 bits.
struct tOverlapLengthRatio {
  s32 lengthA = 0;
  s32 lengthB = 0;
  s32 overlap = 0;
};

struct tResult {
  s32 candiA = 0;  // candidate index, below candiB
  s32 candiB = 0;
  bool isSameArea = false;
  bool isHighSimilar = false;
  double similarRatio = 0.0;
  double deviation = 0.5;  // stays 0.5 when the evaluation failed
  s32 oneSidedCount = 0;
  // Of the channel figures only what the ranking reads is kept: the number of
  // compared channels and the summed lengthA and lengthB over them.
  u8 comparedChannels = 0;
  s64 lengthSumA = 0;
  s64 lengthSumB = 0;
};

// The result of the pair (a, b), in either order; nullptr when none was stored.
// Results are kept in ascending (candiA, candiB) order, which indexes them.
const tResult* findPair(const std::vector<tResult>& results, s32 a, s32 b);

}  // namespace nEvaAllianceSection

class evaAllianceSection {
 public:
  using tNote = nEvaAllianceSection::tNote;
  using tNoteSeq = nEvaAllianceSection::tNoteSeq;
  using tOverlapLengthRatio = nEvaAllianceSection::tOverlapLengthRatio;
  using tNoteEdge = nEvaAllianceSection::tNoteEdge;
  using tNoteEdges = nEvaAllianceSection::tNoteEdges;
  using tResult = nEvaAllianceSection::tResult;

  static constexpr u8 kChordNote = 128;
  // Main candidates past this many, in list order, are not compared: the pairs
  // grow with the square of the count, and a long song can propose thousands.
  static constexpr size_t kMaxMainCandidates = 512;
  static constexpr size_t kMaxPairs = kMaxMainCandidates * (kMaxMainCandidates - 1) / 2;
  // Notes starting within this many ticks count as struck together.
  static constexpr u64 kChordWindow = 20;

  // smf holds channel n's events in track n. The result of the evaluation is
  // not reported: on a failure the pairs evaluated before it stay in results.
  // Past kMaxMainCandidates Mains a line in logLines says how many were left out.
  evaAllianceSection(const CSmf& smf, const CInfoSmf& infoSmf,
                     const std::vector<_tSecCandi>& candidates, std::vector<tResult>& results,
                     std::vector<std::string>& logLines);
  virtual ~evaAllianceSection() = default;

  // Failure steps of portal, each nesting the inner code.
  enum PortalStep : unsigned {
    kExtractFirst = 2,
    kGatherFirst = 3,
    kExtractSecond = 4,
    kGatherSecond = 5,
  };
  // Failure steps of extractCh.
  enum ExtractStep : unsigned {
    kNoChannelTrack = 1,
    kNullEventInRegion = 1,
    kNoteNumberAbove127 = 3,
  };
  // Failure steps of getherChordNote and doGetherChordNote.
  enum GatherStep : unsigned { kMerge = 1, kEmptyGroup = 1 };

  Result portal(std::vector<std::string>& logLines);
  // Kinds 1, 4, 7 and 9.
  bool isMainCandidate(const _tSecCandi& candidate) const;
  // Appends the notes of track `channel` in [fromTick, toTick), sorted by start.
  Result extractCh(u8 channel, u64 fromTick, u64 toTick, std::vector<tNote>& notes);
  Result getherChordNote(tNoteSeq& sequence) const;
  // Merges the notes of group, the first being the visited position.
  Result doGetherChordNote(const std::vector<s32>& group, tNoteSeq& sequence) const;
  // The begin and end edges, by note number then time, of the notes before the
  // first one starting at or past limit; empty and reversed notes have none.
  static tNoteEdges sortedEdges(const tNoteSeq& sequence, u64 limit);
  // The summed overlap of every pair of same-numbered notes of A and B, both as
  // sortedEdges gives them, wrapping in 32 bits like the stored figures.
  static s32 overlapOf(const tNoteEdges& edgesA, const tNoteEdges& edgesB);
  bool checkHighSimilar(const tOverlapLengthRatio& ratio) const;
  // Completes result from the figures of its compared channels.
  void calcSimilarRatio(const std::vector<tOverlapLengthRatio>& channels, tResult& result) const;
  // Removes the Main candidates past kMaxMainCandidates from the list, saying so
  // in logLines, so that what is named was compared.
  static void keepComparableMains(std::vector<_tSecCandi>& candidates,
                                  std::vector<std::string>& logLines);
  void calcAllianceDeviation(std::vector<tResult>& results) const;

 private:
  // A track's events reduced to what extraction reads, so that each region is a
  // slice found by binary search instead of a walk from the song's start.
  struct tChEvent {
    u64 tick = 0;
    u64 reach = 0;  // the highest tick of this and every earlier event
    u8 type = 0;
    u8 noteNum = 0;
  };
  struct tChEvents {
    bool loaded = false;
    size_t firstNull = SIZE_MAX;  // index of the first null event, if any
    std::vector<tChEvent> events;
  };

  // What a pair reads of one channel's gathered notes in a region: their
  // summed length and the sorted edges of those that start within its length,
  // which is also the compared length of its pairs.
  struct tRegion {
    s32 lengthSum = 0;
    tNoteEdges edges;
  };
  // The channels of the region of len ticks from a start tick, each made when
  // first compared. Candidates sharing a start share it.
  using tRegionChannels = std::array<std::optional<tRegion>, 16>;

  const tChEvents* channelEvents(u8 channel);
  // The channel's region, made on first use. The steps are those of portal for
  // this region's side of the pair.
  Result regionNotes(tRegionChannels& channels, u64 start, u8 channel, u64 len,
                     PortalStep extractStep, PortalStep gatherStep, const tRegion*& region);
  static s32 lengthSum(const tNoteSeq& sequence);

  const CSmf& smf_;
  const CInfoSmf& infoSmf_;
  const std::vector<_tSecCandi>& candidates_;
  std::vector<tResult>& results_;
  std::array<tChEvents, 16> channels_;
  std::map<std::pair<u64, u64>, tRegionChannels> regions_;  // by start tick and length
};
