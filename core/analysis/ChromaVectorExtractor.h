#pragma once

// Per-beat pitch-class energy of the backing, melody and drum channels of the
// analysis song (track n = MIDI channel n), used to find repeated passages.

#include <array>
#include <vector>

#include "core/model/types.h"

class CEvntAccessor;
class CInfoSmf;
class CSmf;

namespace Tavirel {

// One list per pitch class (index = note mod 12), one element per beat slot.
using ChromaSequence = std::array<std::vector<s32>, 12>;
using DistanceMatrix = std::vector<std::vector<double>>;

// Master and channel volume as the song sets them while it is walked.
struct LevelCalculator {
  s32 masterLevel = 127;
  std::array<s32, 16> channelVolume{};

  LevelCalculator() { channelVolume.fill(100); }
  // 0 for a channel above 15.
  double level(u8 ch, s32 velocity) const;
};

// A sounding note waiting for its note-off.
struct ChromaNote {
  s32 note = 0;
  s32 velocity = 0;
  s32 tick = 0;
};

// Last-in-first-out per channel and key: the note-off closes the latest note-on.
using ChromaNoteStacks = std::array<std::array<std::vector<ChromaNote>, 128>, 16>;

class ChromaVectorExtractor {
 public:
  ChromaVectorExtractor(const CSmf& smf, const CInfoSmf& infoSmf) : smf_(smf), infoSmf_(infoSmf) {}
  virtual ~ChromaVectorExtractor() = default;

  void makeChromaSequence(ChromaSequence& backing, ChromaSequence& melody,
                          ChromaSequence& rhythm) const;

  void processRhythmTrack(ChromaSequence& rhythm, const CEvntAccessor& event,
                          const LevelCalculator& levels, s32 resolution) const;
  void processMelodyTrack(ChromaSequence& melody, const CEvntAccessor& event,
                          const LevelCalculator& levels, ChromaNoteStacks& stacks,
                          s32 resolution) const;
  void processBackingTrack(ChromaSequence& backing, const CEvntAccessor& event,
                           const LevelCalculator& levels, ChromaNoteStacks& stacks,
                           s32 resolution) const;

  // Mixes two normalised bar distance matrices; where one view reads a pair as
  // maximal or invalid (1.0), the other view alone decides.
  static void applyWeight(const DistanceMatrix& first, const DistanceMatrix& second,
                          DistanceMatrix& out, double weightFirst, double weightSecond);

 private:
  // Adds level to every slot the note sounds in, from its start to the note-off.
  void closeNote(ChromaSequence& sequence, const CEvntAccessor& event,
                 const LevelCalculator& levels, ChromaNoteStacks& stacks, s32 resolution,
                 bool octaveWeight) const;

  const CSmf& smf_;
  const CInfoSmf& infoSmf_;
};

}  // namespace Tavirel
