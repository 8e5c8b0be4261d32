#pragma once

// A song for the chroma tests in both forms the chroma side reads: the working
// song with one track per MIDI channel, and the analysed song with its bar
// lines and the drum and melody flags of the channels.

#include <vector>

#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "core/model/infoCommonDecorator.h"
#include "tests/core/analysis/analysisSong.h"

namespace analysistest {

class ChromaSong {
 public:
  static constexpr u16 kDivision = 480;
  static constexpr int kDrum = 9;
  static constexpr int kMelody = 1;
  static constexpr int kBacking = 0;

  explicit ChromaSong(int bars) : builder_(bars, kDivision) {
    for (int ch = 0; ch < 16; ++ch) smf.addTrk(new CTrk);
    builder_.track(kBacking, kAtriChord).track(kMelody, kAtriMelody, true).track(kDrum, kAtriDrum);
  }

  ChromaSong& meter(int bar, u8 num, u8 den) {
    builder_.meter(bar, num, den);
    return *this;
  }
  ChromaSong& note(int ch, u64 tick, u64 length, u8 noteNo, u8 velocity = 127) {
    CTrk* trk = smf.getTrk(static_cast<u64>(ch));
    infoCommonDecorator::insertNoteOn(noteNo, velocity, static_cast<u8>(ch), tick, trk);
    infoCommonDecorator::insertNoteOff(noteNo, 0, static_cast<u8>(ch), tick + length, trk);
    return *this;
  }
  ChromaSong& volume(int ch, u64 tick, u8 value) {
    infoCommonDecorator::insertCtrl(7, value, static_cast<u8>(ch), tick, smf.getTrk(u64(ch)));
    return *this;
  }
  ChromaSong& masterVolume(u64 tick, u8 coarse) {
    const u8 data[] = {0x7F, 0x7F, 0x04, 0x01, 0x00, coarse, 0xF7};
    auto* e = new CEvnt;
    e->setStatus(0xF0);
    e->setTime(tick);
    e->setData(data, sizeof(data));
    smf.getTrk(0)->getEvntList().insert(smf.getTrk(0)->getEvntList().begin(), e);
    return *this;
  }
  u64 barTick(int bar) const { return builder_.barTick(bar); }

  // The analysed song; call after the meters are set.
  const CInfoSmf& info() {
    info_ = builder_.build(kDivision / 8);
    return info_;
  }

  CSmf smf;

 private:
  SongBuilder builder_;
  CInfoSmf info_;
};

// A beat of the chroma songs.
inline constexpr u64 kBeat = ChromaSong::kDivision;

}  // namespace analysistest
