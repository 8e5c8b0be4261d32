#pragma once

// A small analysed song and style for the part-assignment tests: sixteen
// channels, each section a list of per-channel attributes (0 = silent).

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/convert/partAssigner.h"
#include "core/mixer/mixerMngr.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"
#include "core/project/CalventoConfig.h"

namespace partAssignerFixture {

// Style parts by short name.
inline constexpr u8 kR1 = 8, kR2 = 9, kBassPart = 10, kC1 = 11, kC2 = 12, kPadPart = 13, kP1 = 14,
                    kP2 = 15;

inline constexpr u8 kDrum = 1;
inline constexpr u8 kSfx = 2;
inline constexpr u8 kPad = 3;
inline constexpr u8 kChord = 4;
inline constexpr u8 kBass = 6;
inline constexpr u8 kMelody = 8;
inline constexpr u8 kDrumKitMsb = 127;
inline constexpr u8 kSfxMsb = 126;

// A track that sounds (notes and volume) with the attribute; attribute 0 is silent.
inline CTrkInfo makeTrack(u8 atri, u8 msb = 0) {
  CTrkInfo t;
  t.asgn.atri = atri;
  t.asgn.pro.msb = msb;
  t.agregate.existNote = atri == 0 ? 0 : 1;
  t.mixChMngr.setCc(true, 7, 100);
  return t;
}

struct AssignSong {
  CalventoConfig config;
  CInfoSmf info;
  CFabricateSec style;
  mixerMngr mixer{style};  // bound to this style: an AssignSong is never copied

  explicit AssignSong(int trackCount = 16) {
    info.trkInfo.assign(static_cast<size_t>(trackCount), makeTrack(kChord));
  }

  // Adds a section with one attribute per channel (missing channels silent).
  int addSection(const std::string& name, std::initializer_list<u8> atri, u64 start = 0,
                 u64 end = 7680) {
    CSecInfo s;
    s.name = name;
    s.timeS = start;
    s.timeE = end;
    std::vector<u8> values(atri);
    values.resize(16, 0);
    for (size_t ch = 0; ch < 16; ++ch) {
      const u8 msb = values[ch] == kDrum ? kDrumKitMsb : values[ch] == kSfx ? kSfxMsb : 0;
      s.trkInfo.push_back(makeTrack(values[ch], msb));
    }
    style.sections.push_back(std::move(s));
    return style.getSectionSize() - 1;
  }

  // Marks the channel as drum kit in the song and in every section.
  void drumKit(u8 ch) {
    info.trkInfo[ch].asgn.pro.msb = kDrumKitMsb;
    for (CSecInfo& s : style.sections) s.trkInfo[ch].asgn.pro.msb = kDrumKitMsb;
  }

  AssignSong(const AssignSong&) = delete;
  AssignSong& operator=(const AssignSong&) = delete;

  u8 part(int section, u8 ch) const { return style.getStylePart(section, ch); }
  chConv& conv() { return mixer.chPartConv; }
};

}  // namespace partAssignerFixture
