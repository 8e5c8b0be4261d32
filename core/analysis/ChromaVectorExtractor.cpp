/*
 * Turns the song's notes into level sums per pitch class and beat slot, kept apart for backing,
 * melody and drums. One pass over the tracks updates the volumes as it meets them, stacks each
 * pitched note-on and adds the note to its sequence when the note-off arrives. Drum hits are added
 * at once and need no note-off. Since the volumes and note stacks carry state from event to event,
 * the events of a track must be read in time order. The same class also mixes two finished bar
 * distance matrices.
 */
#include "core/analysis/ChromaVectorExtractor.h"

#include <memory>

#include "core/model/CEvnt.h"
#include "core/model/CEvntAccessor.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/midiBytes.h"
#include "core/project/CInfoSmf.h"

namespace Tavirel {

namespace {

constexpr u8 kStatusControl = 0xB0;
constexpr size_t kMasterVolumeCoarse = 5;  // data byte of the universal master volume

// Integer elements hold the truncated double sum, so small levels add up only
// while they reach whole units: kept as the integer matrices expect it.
void addTo(std::vector<s32>& slots, size_t slot, double amount) {
  // The fraction is lost on every call: 12 plus 0.7 stays 12.
  slots[slot] = static_cast<s32>(static_cast<double>(slots[slot]) + amount);
}

}  // namespace

double LevelCalculator::level(u8 ch, s32 velocity) const {
  if (ch > 15) return 0.0;
  return masterLevel * (channelVolume[ch] * static_cast<double>(velocity) / 127.0) / 127.0;
}

void ChromaVectorExtractor::makeChromaSequence(ChromaSequence& backing, ChromaSequence& melody,
                                               ChromaSequence& rhythm) const {
  const s32 resolution = infoSmf_.master.division;
  const s32 length = static_cast<s32>(infoSmf_.master.songLength);
  // The extra slot takes events on the very last tick: a length of 1920 at resolution 480 gives 5
  // slots, 0 to 4. Resolution 0 still gives one slot, which the note handlers then leave alone.
  const s32 slots = resolution > 0 ? length / resolution + 1 : 1;
  for (ChromaSequence* seq : {&backing, &melody, &rhythm}) {
    for (std::vector<s32>& pc : *seq) {
      if (slots > 0) pc.resize(static_cast<size_t>(slots), 0);
    }
  }
  LevelCalculator levels;
  auto stacks = std::make_unique<ChromaNoteStacks>();
  for (const CTrk* trk : smf_.getTrkList()) {
    if (trk == nullptr) continue;
    for (const CEvnt* e : trk->getEvntList()) {
      if (e == nullptr) continue;
      const CEvntAccessor event(*e);
      u64 time = 0;
      u8 ch = 0, status = 0, d1 = 0, d2 = 0;
      const bool channelMessage = event.getChMessageEvent(time, ch, status, d1, d2);
      // A pitched note is weighed when it closes, so the volume in force at its note-off applies
      // to its whole length; a drum hit takes the volume at its note-on.
      if (status == kStatusControl && channelMessage && d1 == midi::kControlVolume) {
        levels.channelVolume[ch] = d2;
      } else if (event.isMasterVolume()) {
        u8 data[8] = {};
        u64 size = 0;
        if (e->getData(data, sizeof(data), size) == kOk && size > kMasterVolumeCoarse &&
            data[kMasterVolumeCoarse] < 128) {
          levels.masterLevel = data[kMasterVolumeCoarse];
        }
      } else if (event.isNoteOn()) {
        if (!channelMessage) continue;
        if (infoSmf_.isDrum(ch)) {
          processRhythmTrack(rhythm, event, levels, resolution);
        } else {
          (*stacks)[ch][d1].push_back({d1, d2, static_cast<s32>(time)});
        }
      } else if (event.isNoteOff()) {
        // Drum note-offs also pass through here, but their note-ons were never stacked, so
        // closeNote finds nothing to close.
        if (infoSmf_.isMelodyPart(ch)) {
          processMelodyTrack(melody, event, levels, *stacks, resolution);
        } else {
          processBackingTrack(backing, event, levels, *stacks, resolution);
        }
      }
    }
  }
}

void ChromaVectorExtractor::processRhythmTrack(ChromaSequence& rhythm, const CEvntAccessor& event,
                                               const LevelCalculator& levels,
                                               s32 resolution) const {
  u64 time = 0;
  u8 ch = 0, status = 0, note = 0, velocity = 0;
  event.getChMessageEvent(time, ch, status, note, velocity);
  if (!event.isNoteOn() || resolution <= 0 || velocity >= 128) return;
  // A hit counts once, in the slot where it starts: tick 1000 at resolution 480 falls in slot 2.
  const u64 slot = time / static_cast<u64>(resolution);
  std::vector<s32>& pc = rhythm[note % 12];
  if (slot >= pc.size()) return;
  addTo(pc, static_cast<size_t>(slot), levels.level(ch, velocity));
}

void ChromaVectorExtractor::processMelodyTrack(ChromaSequence& melody, const CEvntAccessor& event,
                                               const LevelCalculator& levels,
                                               ChromaNoteStacks& stacks, s32 resolution) const {
  closeNote(melody, event, levels, stacks, resolution, true);
}

void ChromaVectorExtractor::processBackingTrack(ChromaSequence& backing, const CEvntAccessor& event,
                                                const LevelCalculator& levels,
                                                ChromaNoteStacks& stacks, s32 resolution) const {
  closeNote(backing, event, levels, stacks, resolution, false);
}

void ChromaVectorExtractor::closeNote(ChromaSequence& sequence, const CEvntAccessor& event,
                                      const LevelCalculator& levels, ChromaNoteStacks& stacks,
                                      s32 resolution, bool octaveWeight) const {
  u64 time = 0;
  u8 ch = 0, status = 0, note = 0, velocity = 0;
  event.getChMessageEvent(time, ch, status, note, velocity);
  if (resolution <= 0 || ch > 15 || note >= 128) return;
  std::vector<ChromaNote>& stack = stacks[ch][note];
  if (stack.empty()) return;
  const ChromaNote on = stack.back();
  const s64 offTick = static_cast<s64>(time);
  // A zero-length note stays for the next note-off of its key.
  if (on.tick >= offTick) return;
  // A note with a velocity out of range adds nothing but is still popped below, so it cannot catch
  // a later note-off.
  if (on.velocity <= 127) {
    double amount = levels.level(ch, on.velocity);
    // Higher melody notes weigh more: key 60 counts once, key 72 twice, and key 48 comes to 0.
    if (octaveWeight) amount *= (on.note - 60) / 12.0 + 1.0;
    std::vector<s32>& pc = sequence[static_cast<size_t>(on.note % 12)];
    const s64 slots = static_cast<s64>(pc.size());
    // Steps one beat at a time from the note's own start, adding the full amount at each step. At
    // resolution 480, a note from tick 240 to 1000 steps at 240 and 720 and so fills slots 0 and
    // 1. The slot test ends notes that outlast the sequence.
    for (s64 d = on.tick; d / resolution < slots; d += resolution) {
      addTo(pc, static_cast<size_t>(d / resolution), amount);
      if (d + resolution >= offTick) break;
    }
  }
  stack.pop_back();
}

// out is zeroed before the inputs are read, so it must be neither of them. With equal weights of
// 0.5, the pair 0.2 and 0.6 mixes to 0.4, while 0.3 against 1.0 stays 0.3. Cells that second lacks
// stay 0.0.
void ChromaVectorExtractor::applyWeight(const DistanceMatrix& first, const DistanceMatrix& second,
                                        DistanceMatrix& out, double weightFirst,
                                        double weightSecond) {
  constexpr double kNearlyOne = 0.9999999;
  const size_t m = first.size();
  out.assign(m, std::vector<double>(m, 0.0));
  for (size_t i = 0; i < m && i < second.size(); ++i) {
    for (size_t j = 0; j < m && j < first[i].size() && j < second[i].size(); ++j) {
      const double a = first[i][j];
      const double b = second[i][j];
      if (a >= 0 && b > kNearlyOne) {
        out[i][j] = a;
      } else if (b >= 0 && a > kNearlyOne) {
        out[i][j] = b;
      } else {
        out[i][j] = a * weightFirst + b * weightSecond;
      }
    }
  }
}

}  // namespace Tavirel
