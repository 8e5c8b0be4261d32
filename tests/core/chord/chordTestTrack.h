#pragma once

// Tracks of plain notes for the chord-adaptation tests, and readable views of
// the groups made from them.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/chord/noteGroups.h"
#include "core/model/CTrk.h"
#include "tests/core/model/smfTestEvents.h"

namespace chordtest {

struct TimedNote {
  u64 on;
  u64 off;
  u8 note;
};

// Chord roots as chords store them: C, D, F and G natural.
inline constexpr u8 kC = 0x31, kD = 0x32, kF = 0x34, kG = 0x35;

// Fills the track with the notes' note-ons and note-offs in tick order (a
// note-off before a note-on at the same tick).
inline void addNotes(CTrk& trk, std::initializer_list<TimedNote> notes) {
  for (const TimedNote& n : notes) {
    trk.pushBackEvent(smftest::noteOff(n.off, n.note));
    trk.pushBackEvent(smftest::noteOn(n.on, n.note));
  }
  trk.getEvntList().sort([](const CEvnt* a, const CEvnt* b) {
    u64 ta = 0, tb = 0;
    u8 sa = 0, sb = 0;
    a->getTime(ta);
    b->getTime(tb);
    a->getStatus(sa);
    b->getStatus(sb);
    return ta != tb ? ta < tb : sa < sb;
  });
}

inline u8 noteOf(const CEvnt* e) {
  u8 n = 0, v = 0, p2 = 0, p3 = 0;
  e->getPost(n, v, p2, p3);
  return n;
}

// One single-note group per note-on, in track order.
inline std::vector<_tGrpEvntList> singles(CTrk& trk) {
  std::vector<_tGrpEvntList> groups;
  auto& list = trk.getEvntList();
  for (auto it = list.begin(); it != list.end(); ++it) {
    u8 status = 0;
    (*it)->getStatus(status);
    if (status == 0x90) groups.push_back({grpKind::kSingle, {it}});
  }
  return groups;
}

// "kind:n1,n2,..." per group.
inline std::vector<std::string> describe(const std::vector<_tGrpEvntList>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) {
    std::string text = std::to_string(g.kind) + ":";
    for (size_t i = 0; i < g.events.size(); ++i) {
      if (i > 0) text += ',';
      text += std::to_string(noteOf(*g.events[i]));
    }
    out.push_back(text);
  }
  return out;
}

inline std::vector<std::string> describe(const std::vector<_tNoteGrpSchedule>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) {
    std::string text = std::to_string(g.kind) + ":";
    for (size_t i = 0; i < g.schedules.size(); ++i) {
      if (i > 0) text += ',';
      text += std::to_string(g.schedules[i]->noteNo);
    }
    out.push_back(text);
  }
  return out;
}

}  // namespace chordtest
