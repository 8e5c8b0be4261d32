#pragma once

// Small songs for the chord and key tests: tracks of held notes with their
// track records.

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/model/CSmf.h"
#include "core/model/noteConvSel.h"
#include "core/model/tChord.h"
#include "core/project/CTrkInfo.h"
#include "tests/core/model/smfTestEvents.h"

namespace chordtest {

struct Note {
  u8 note;
  u64 on;
  u64 off;
};

// One track of the notes in tick order. At a tick where notes end and others
// begin, offsFirst puts the note-offs first, as most files do.
inline CTrk* trackOf(const std::vector<Note>& notes, bool offsFirst = true) {
  struct Timed {
    u64 tick;
    bool on;
    u8 note;
  };
  std::vector<Timed> events;
  for (const Note& n : notes) {
    events.push_back({n.on, true, n.note});
    events.push_back({n.off, false, n.note});
  }
  std::stable_sort(events.begin(), events.end(), [offsFirst](const Timed& a, const Timed& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    return offsFirst ? (!a.on && b.on) : (a.on && !b.on);
  });
  CTrk* trk = new CTrk;
  for (const Timed& e : events) {
    trk->pushBackEvent(e.on ? smftest::noteOn(e.tick, e.note) : smftest::noteOff(e.tick, e.note));
  }
  return trk;
}

// An area song and its track records, one per track.
struct Area {
  std::unique_ptr<CSmf> song = std::make_unique<CSmf>();
  std::vector<CTrkInfo> tracks;

  Area& add(const std::vector<Note>& notes, u8 atri = 4) {
    song->addTrk(trackOf(notes));
    tracks.emplace_back().setAtri(atri);
    return *this;
  }
};

// Notes held together from `on` to `off`.
inline std::vector<Note> held(std::initializer_list<u8> notes, u64 on, u64 off) {
  std::vector<Note> out;
  for (u8 note : notes) out.push_back({note, on, off});
  return out;
}

// A chord in root position on pitch class root (0-11), at time.
inline tChord chordAt(u64 time, u8 root, u8 type) {
  return {.time = time,
          .root = convRootToPV(root),
          .type = type,
          .bassRoot = convRootToPV(root),
          .bassType = kChordTypeNone};
}

// "time:root/type/bass " per chord, root bytes in hex.
inline std::string describeChords(const std::vector<tChord>& chords) {
  std::string text;
  for (const tChord& c : chords) {
    char buf[48];
    std::snprintf(buf, sizeof(buf), "%llu:%02x/%u/%02x ", static_cast<unsigned long long>(c.time),
                  c.root, c.type, c.bassRoot);
    text += buf;
  }
  return text;
}

inline std::vector<Note> joined(std::initializer_list<std::vector<Note>> parts) {
  std::vector<Note> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace chordtest
