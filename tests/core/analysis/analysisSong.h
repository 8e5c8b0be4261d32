#pragma once

// Small analysed songs for the analysis tests: bar lines from a meter list,
// track records with their attribute and voice, and notes entered through the
// track record's own distribution recorder, as the song reader enters them.

#include <algorithm>
#include <tuple>
#include <vector>

#include "core/model/polyTracker.h"
#include "core/project/CInfoSmf.h"

namespace analysistest {

constexpr u8 kAtriDrum = 1;
constexpr u8 kAtriChord = 4;
constexpr u8 kAtriBass = 6;
constexpr u8 kAtriMelody = 8;

class SongBuilder {
 public:
  // `bars` bars of num/den at `division`; meter() changes the signature at a bar.
  explicit SongBuilder(int bars, u16 division = 480, u8 num = 4, u8 den = 4)
      : bars_(bars), division_(division) {
    meters_.push_back({0, num, den});
  }

  SongBuilder& meter(int bar, u8 num, u8 den) {
    meters_.push_back({bar, num, den});
    return *this;
  }
  SongBuilder& tempo(u64 tick, double bpm) {
    tempos_.push_back({tick, static_cast<u64>(60000000.0 / bpm)});
    return *this;
  }
  SongBuilder& keySig(u64 tick, u8 key, u8 mode) {
    keys_.push_back({tick, key, mode});
    return *this;
  }
  // A track with notes; drums get a drum-kit voice.
  SongBuilder& track(int ch, u8 atri, bool melody = false) {
    tracks_.push_back({ch, atri, melody});
    return *this;
  }
  SongBuilder& note(int ch, u64 tick, u64 length, u8 noteNo) {
    notes_.push_back({ch, tick, length, noteNo});
    return *this;
  }
  // A note at a position inside a bar, in sixteenths.
  SongBuilder& hit(int ch, int bar, int sixteenth, u8 noteNo, int lengthSixteenths = 1) {
    const u64 step = division_ / 4;
    return note(ch, barTick(bar) + sixteenth * step, lengthSixteenths * step, noteNo);
  }

  u64 barTick(int bar) const { return barLines()[static_cast<size_t>(bar)]; }
  u64 barLength(int bar) const { return barTick(bar + 1) - barTick(bar); }

  std::vector<u64> barLines() const {
    std::vector<u64> lines;
    u64 tick = 0;
    for (int bar = 0; bar <= bars_; ++bar) {
      lines.push_back(tick);
      tick += meterLength(bar);
    }
    return lines;
  }

  // The analysed song; gridStep is the length of one rhythm cell in ticks.
  CInfoSmf build(u64 gridStep) const {
    CInfoSmf song;
    tMasterInfo& m = song.master;
    m.division = division_;
    m.barLine = barLines();
    m.songLength = m.barLine.back();
    for (const auto& mt : meters_) {
      m.ts.push_back({m.barLine[static_cast<size_t>(mt.bar)], mt.num, mt.den});
    }
    m.tempo = tempos_;
    m.ks = keys_;
    song.trkInfo.resize(16);
    u64 first = ~u64{0};
    for (const auto& t : tracks_) {
      CTrkInfo& rec = song.trkInfo[static_cast<size_t>(t.ch)];
      rec.setAtri(t.atri);
      rec.setMelodyPart(t.melody);
      if (t.atri == kAtriDrum) rec.asgn.pro = {127, 0, 0};
      rec.mixChMngr.setCc(false, 7, 100);
      struct Ev {
        u64 tick;
        bool on;
        u8 note;
      };
      std::vector<Ev> events;
      for (const auto& n : notes_) {
        if (n.ch != t.ch) continue;
        events.push_back({n.tick, true, n.note});
        events.push_back({n.tick + n.length, false, n.note});
        first = std::min(first, n.tick);
      }
      std::stable_sort(events.begin(), events.end(), [](const Ev& a, const Ev& b) {
        return std::tie(a.tick, a.on) < std::tie(b.tick, b.on);
      });
      polyTracker tracker;
      for (const Ev& e : events) {
        rec.researchNoteDistribute(0, e.tick, m, e.on, e.note, tracker, gridStep);
        if (e.on) {
          tracker.setNoteNo(e.note, e.tick);
        } else {
          tracker.resetNoteNo(e.note, e.tick);
        }
      }
      if (!events.empty()) rec.agregate.existNote = 1;
      s64 count = 0;
      rec.updateDurationInfoOnDistribute(gridStep, m.barLine, count);
      rec.updateDurationArea();
    }
    m.firstNoteOnTime = first;
    return song;
  }

 private:
  struct Meter {
    int bar;
    u8 num;
    u8 den;
  };
  struct Track {
    int ch;
    u8 atri;
    bool melody;
  };
  struct Note {
    int ch;
    u64 tick;
    u64 length;
    u8 note;
  };

  u64 meterLength(int bar) const {
    const Meter* in = &meters_.front();
    for (const auto& mt : meters_) {
      if (mt.bar <= bar) in = &mt;
    }
    return u64{division_} * 4 / in->den * in->num;
  }

  int bars_;
  u16 division_;
  std::vector<Meter> meters_;
  std::vector<tTempo> tempos_;
  std::vector<tKS> keys_;
  std::vector<Track> tracks_;
  std::vector<Note> notes_;
};

}  // namespace analysistest
