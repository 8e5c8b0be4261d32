#pragma once

// Drives the song-analysis chord recogniser the way the song analysis does: note events
// in time order, and at the just, delay and pre point of every eighth a mail job
// followed by a chord read-out.

#include <cstdint>
#include <vector>

#include "engine/chordrec/ias_chord_IF.h"

namespace iasdriver {

struct NoteEvent {
  std::uint32_t tick = 0;
  unsigned char note = 0;
  unsigned char velocity = 0;  // 0 = key off
};

struct ChordAt {
  std::uint32_t tick = 0;
  unsigned char timing = 0;
  unsigned char root = 0;
  unsigned char type = 0;
  unsigned char bassRoot = 0;
};

// Timing of a detection point: 0 on an eighth, 1 early in it, 2 late in it.
inline unsigned char timingAt(std::uint32_t tick, std::uint32_t q) {
  const std::uint32_t half = q / 2;
  if (tick % half == 0) return 0;
  return tick % half < q / 4 ? 1 : 2;
}

// The detection point after `tick`, whose timing was `timing`.
inline std::uint32_t nextPoint(std::uint32_t tick, unsigned char timing, std::uint32_t q) {
  if (timing == 1) return tick + 7 * q / 24;
  if (timing == 0) return tick + q / 12;
  const std::uint32_t half = q / 2;
  const std::uint32_t numerator = tick + q / 8;
  const std::uint32_t eighths = (2 * numerator + half) / (2 * half);  // rounded to nearest
  return eighths * half;
}

// Replays `events` (sorted by tick) through `ias` at every detection point up to and
// including `endTick`; returns the chord read after each point.
inline std::vector<ChordAt> replay(fw::ias_chord_IF& ias, const std::vector<NoteEvent>& events,
                                   std::uint32_t q, std::uint32_t endTick) {
  std::vector<ChordAt> chords;
  std::size_t next = 0;
  std::uint32_t tick = q / 12;
  unsigned char timing = 1;
  while (tick <= endTick) {
    for (; next < events.size() && events[next].tick <= tick; ++next) {
      ias.if_ias_VSendKeyOnOff(events[next].note, events[next].velocity);
    }
    const auto beat = static_cast<unsigned char>(tick / q % 4);
    const auto offBeat = static_cast<unsigned char>(tick % q >= q / 2 ? 1 : 0);
    timing = timingAt(tick, q);
    ias.if_ias_VMailJobIas(beat, offBeat, timing);
    ChordAt at{tick, timing, 0, 0, 0};
    ias.if_ias_getChord(at.root, at.type, at.bassRoot);
    chords.push_back(at);
    tick = nextPoint(tick, timing, q);
  }
  return chords;
}

// Key on at `from` and key off at `to` for each note, merged in time order.
inline std::vector<NoteEvent> held(std::vector<unsigned char> notes, std::uint32_t from,
                                   std::uint32_t to) {
  std::vector<NoteEvent> events;
  for (unsigned char n : notes) events.push_back({from, n, 100});
  for (unsigned char n : notes) events.push_back({to, n, 0});
  return events;
}

}  // namespace iasdriver
