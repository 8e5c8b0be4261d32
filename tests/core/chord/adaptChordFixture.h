#pragma once

// Groups of schedules over small tracks, for the adapter's per-stage tests.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/chord/adaptChord.h"
#include "core/model/CEvntListDecorator.h"
#include "tests/core/chord/chordTestTrack.h"

namespace chordtest {

// The schedule of the note-on at on, ended by its note-off.
inline std::unique_ptr<adaptChordSchedule> scheduleOf(CTrk::EvntList& list,
                                                      CTrk::EvntList::iterator on) {
  CTrk::EvntList::iterator off;
  EXPECT_EQ(CEvntListDecorator(list).getNoteOff(on, off), kOk);
  u64 onTick = 0, offTick = 0;
  (*on)->getTime(onTick);
  (*off)->getTime(offTick);
  return std::make_unique<adaptChordSchedule>(on, off, noteOf(*on), onTick, offTick);
}

class AdapterTest : public testing::Test {
 protected:
  // References handed out by group() must survive later groups.
  AdapterTest() { groups.reserve(16); }

  // One group of the given kind, on a track of its own, holding a schedule
  // per note in track order.
  _tNoteGrpSchedule& group(std::initializer_list<TimedNote> notes, u8 kind = grpKind::kChord) {
    CTrk& trk = *tracks.emplace_back(std::make_unique<CTrk>());
    addNotes(trk, notes);
    _tNoteGrpSchedule g;
    g.kind = kind;
    auto& list = trk.getEvntList();
    for (auto it = list.begin(); it != list.end(); ++it) {
      u8 status = 0;
      (*it)->getStatus(status);
      if (status == 0x90) g.schedules.push_back(scheduleOf(list, it));
    }
    groups.push_back(std::move(g));
    return groups.back();
  }

  // The note each schedule stands for: its current note, its own number when
  // nothing is chosen, -1 when removed.
  static std::vector<int> chosen(const _tNoteGrpSchedule& g) {
    std::vector<int> out;
    for (const auto& s : g.schedules) {
      u8 note = 0;
      if (s->currentNote(note)) {
        out.push_back(note);
      } else {
        out.push_back(s->choice == 0 ? s->noteNo : -1);
      }
    }
    return out;
  }

  CalventoConfig config;
  adaptChord adapter{config};
  std::vector<std::unique_ptr<CTrk>> tracks;
  std::vector<_tNoteGrpSchedule> groups;
};

}  // namespace chordtest
