/*
 * Collects events per channel through chained calls on Song16, then build() moves each list into a
 * track of its own in a CSmf. masterOf() works apart from it: give it the song's division and
 * `end`, so that its bar lines count in the same ticks.
 */
#pragma once

// Format-1 songs of 16 channel tracks, as song reading leaves them, with the
// master record the per-track checks read.

#include <algorithm>
#include <memory>
#include <vector>

#include "core/model/CSmf.h"
#include "core/project/tMasterInfo.h"
#include "tests/core/model/smfTestEvents.h"

namespace tracksong {

struct Song16 {
  std::vector<std::vector<CEvnt*>> events = std::vector<std::vector<CEvnt*>>(16);
  // Only note() raises this, to the latest note-off; controllers, programs and bends leave it
  // alone.
  u64 end = 0;

  Song16& add(u8 ch, CEvnt* evnt) {
    events[ch].push_back(evnt);
    return *this;
  }
  Song16& note(u8 ch, u8 note, u64 on, u64 off, u8 velocity = 100) {
    add(ch, smftest::noteOn(on, note, velocity, ch));
    end = std::max(end, off);
    return add(ch, smftest::noteOff(off, note, ch));
  }
  Song16& control(u8 ch, u64 tick, u8 controller, u8 value) {
    return add(ch, smftest::channelEvnt(tick, 0xB0, ch, controller, value));
  }
  Song16& program(u8 ch, u64 tick, u8 program) {
    return add(ch, smftest::channelEvnt(tick, 0xC0, ch, program));
  }
  Song16& bend(u8 ch, u64 tick, u16 value) {
    // Low seven bits go first: a bend of 8192 is sent as 0, 64.
    return add(ch, smftest::channelEvnt(tick, 0xE0, ch, value & 0x7F, (value >> 7) & 0x7F));
  }

  // Takes the events over; `tracks` may exceed 16 to build a malformed song.
  std::unique_ptr<CSmf> build(s16 division = 480, size_t tracks = 16) {
    auto song = std::make_unique<CSmf>();
    CHead head;
    head.format = 1;
    head.numTrks = static_cast<s16>(tracks);
    head.division = division;
    song->setHead(head);
    for (size_t i = 0; i < tracks; ++i) {
      auto* trk = new CTrk;
      if (i < events.size()) {
        for (CEvnt* e : events[i]) trk->pushBackEvent(e);
        // Emptied once handed over, or the destructor would delete events the track now holds.
        events[i].clear();
      }
      trk->sortEvent();
      // Added after the sort, so it stays last among events on the same tick.
      trk->pushBackEvent(smftest::endOfTrack(end));
      song->addTrk(trk);
    }
    return song;
  }

  ~Song16() {
    for (auto& list : events) {
      for (CEvnt* e : list) delete e;
    }
  }
};

// 4/4 bars from tick 0 up to and past `length`.
inline tMasterInfo masterOf(u16 division, u64 length) {
  tMasterInfo master;
  master.division = division;
  master.ts.push_back({0, 4, 4});
  const u64 bar = u64{division} * 4;
  // Division 480 and length 1920 give lines at 0, 1920, 3840 and 5760, so songLength is 5760. A
  // division of 0 would never end the loop.
  for (u64 t = 0; t <= length + 2 * bar; t += bar) master.barLine.push_back(t);
  master.songLength = master.barLine.back();
  return master;
}

}  // namespace tracksong
