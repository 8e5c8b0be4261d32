#pragma once

// A deterministic stand-in for the keyboard's song chord recogniser: it keeps
// the held keys and, at each job, names the chord whose tones are exactly their
// pitch classes, the lowest key as bass. Keys that name no chord, and no keys,
// leave the last chord standing.

#include <algorithm>
#include <array>
#include <vector>

#include "core/chord/songChordRecogniser.h"
#include "core/model/infoCommonDecorator.h"
#include "core/model/tChord.h"

namespace chordtest {

class FakeSongChordRecogniser : public songChordRecogniser {
 public:
  struct Job {
    u8 beat, offBeat, timing;
  };

  void if_ias_VInitialize() override {
    held_.fill(0);
    root_ = 0;
    type_ = kChordTypeNoChord;
    bassRoot_ = 0;
    jobs.clear();
  }
  void if_ias_VSendKeyOnOff(u8 note, u8 velocity) override {
    if (note >= held_.size()) return;
    if (velocity > 0) {
      ++held_[note];
    } else if (held_[note] > 0) {
      --held_[note];
    }
  }
  void if_ias_VMailJobIas(u8 beat, u8 offBeat, u8 timing) override {
    jobs.push_back({beat, offBeat, timing});
    int lowest = -1;
    unsigned pitchClasses = 0;
    for (int note = 0; note < static_cast<int>(held_.size()); ++note) {
      if (held_[note] == 0) continue;
      if (lowest < 0) lowest = note;
      pitchClasses |= 1u << (note % 12);
    }
    if (lowest < 0) return;
    // Try the bass as root first, so inversions name their usual chord.
    for (int step = 0; step < 12; ++step) {
      const int root = (lowest + step) % 12;
      for (u8 type = 0; type < kChordTypeCount; ++type) {
        if (type == kChordTypeNoChord || tonesOf(root, type) != pitchClasses) continue;
        root_ = static_cast<u8>(root);
        type_ = type;
        bassRoot_ = static_cast<u8>(lowest % 12);
        return;
      }
    }
  }
  void if_ias_getChord(u8& root, u8& type, u8& bassRoot) override {
    root = root_;
    type = type_;
    bassRoot = bassRoot_;
  }

  std::vector<Job> jobs;

 private:
  static unsigned tonesOf(int root, u8 type) {
    unsigned tones = 0;
    for (int interval = 0; interval < 12; ++interval) {
      if (infoCommonDecorator::getChordTbl(type, static_cast<u8>(interval)) ==
          infoCommonDecorator::kChordTone) {
        tones |= 1u << ((root + interval) % 12);
      }
    }
    return tones;
  }

  std::array<int, 128> held_{};
  u8 root_ = 0;
  u8 type_ = kChordTypeNoChord;
  u8 bassRoot_ = 0;
};

}  // namespace chordtest
