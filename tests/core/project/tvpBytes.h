#pragma once

// Hand-built bytes of the older binary project file for its tests: the file
// header, the analysis block header and the section example of the format
// ("Main A", two tracks, one chord), written field by field from the layout.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/model/types.h"
#include "core/project/CFabricateSec.h"
#include "core/project/CInfoSmf.h"
#include "core/project/prjMngr.h"

using Bytes = std::vector<u8>;

inline void append(Bytes& out, std::initializer_list<u8> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}
inline void append(Bytes& out, const Bytes& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}
inline void appendWord(Bytes& out, u32 value) {
  append(out, {static_cast<u8>(value >> 24), static_cast<u8>(value >> 16),
               static_cast<u8>(value >> 8), static_cast<u8>(value)});
}
inline void appendText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// A whole file: header as every writer of the format leaves it, then the blocks.
inline Bytes tvpFile(const std::string& version, const Bytes& song, const Bytes& anad,
                     const Bytes& proc) {
  Bytes out;
  appendText(out, "CLVT");
  appendText(out, version);
  appendWord(out, 40);  // says 40 although the header is 32 bytes
  appendWord(out, static_cast<u32>(song.size()));
  appendWord(out, static_cast<u32>(40 + song.size()));
  appendWord(out, static_cast<u32>(anad.size()));
  appendWord(out, static_cast<u32>(40 + song.size() + anad.size()));
  appendWord(out, static_cast<u32>(proc.size()));
  append(out, song);
  append(out, anad);
  append(out, proc);
  return out;
}

// An analysis block of the three sub-blocks, header offsets exact.
inline Bytes anadBlock(const Bytes& croma, const Bytes& chords, const Bytes& sections) {
  Bytes out;
  appendWord(out, 24);
  appendWord(out, static_cast<u32>(croma.size()));
  appendWord(out, static_cast<u32>(24 + croma.size()));
  appendWord(out, static_cast<u32>(chords.size()));
  appendWord(out, static_cast<u32>(24 + croma.size() + chords.size()));
  appendWord(out, static_cast<u32>(sections.size()));
  append(out, croma);
  append(out, chords);
  append(out, sections);
  return out;
}

inline Bytes emptyCroma() {
  return Bytes(28, 0);  // four empty lists, value32 and value64, all zero
}
inline Bytes emptyList() {
  return Bytes(4, 0);
}

// Assignment record of a track carrying the bass in the example, 34 bytes.
inline Bytes exampleAsgnRecord() {
  return {0,    0,   33,      // pro: bank MSB, LSB, program
          2,                  // atri
          10,                 // part: bass
          0,    1,   2,       // ctab main, low, high
          1,    2,   3,       // conv
          0xFE, 0,   3,       // convAdjust -2, 0, 3
          48,                 // split
          3,    4,   5,       // HiKey
          28,   10,  20,      // LoLim
          100,  110, 120,     // HiLim
          0,    0,   0,   1,  // qntEnable
          0,    0,   0,   7,  // qntLen
          0,                  // qntSlitRatio
          2};                 // qntOffsetRatio
}

// Assignment record of a new track record, 34 bytes.
inline Bytes defaultAsgnRecord() {
  return {0,   0,   0,       // pro
          0,                 // atri
          16,                // part: none
          13,  0,   0,       // ctab main "-", low and high item 0
          0,   0,   0,       // conv
          0,   0,   0,       // convAdjust
          0,                 // split: no low zone
          7,   7,   7,       // HiKey
          0,   0,   0,       // LoLim
          127, 127, 127,     // HiLim
          0,   0,   0,   0,  // qntEnable off
          0,   0,   0,   4,  // qntLen
          1,                 // qntSlitRatio
          1};                // qntOffsetRatio
}

inline CTrkInfo exampleTrack() {
  CTrkInfo trk;
  tAsgnInfo& a = trk.asgn;
  a.pro = {0, 0, 33};
  a.atri = 2;
  a.part = 10;
  a.prmMain.ctab = 0;
  a.prmLo.ctab = 1;
  a.prmHi.ctab = 2;
  a.prmMain.conv = 1;
  a.prmLo.conv = 2;
  a.prmHi.conv = 3;
  a.prmMain.convAdjust = -2;
  a.prmHi.convAdjust = 3;
  a.split = 48;
  a.prmMain.HiKey = 3;
  a.prmLo.HiKey = 4;
  a.prmHi.HiKey = 5;
  a.prmMain.LoLim = 28;
  a.prmLo.LoLim = 10;
  a.prmHi.LoLim = 20;
  a.prmMain.HiLim = 100;
  a.prmLo.HiLim = 110;
  a.prmHi.HiLim = 120;
  a.qnt.qntEnable = true;
  a.qnt.qntLen = 7;
  a.qnt.qntSlitRatio = 0;
  a.qnt.qntOffsetRatio = 2;
  return trk;
}

// The example section: "Main A", the bass track and a new track, one chord.
inline CSecInfo exampleSection() {
  CSecInfo s;
  s.timeS = 7680;
  s.timeE = 15360;
  s.name = "Main A";
  s.keyR = 2;
  s.keyMm = 1;
  s.keySigMode = 2;
  s.keySigSmf = 3;
  s.keySigEst = 4;
  s.keySigMan = 5;
  s.trkInfo = {exampleTrack(), CTrkInfo()};
  s.chords = {tChord{480, 0x31, 0, 127, 127}};
  return s;
}

// What follows the assignment records of the example section's record: the
// "T003"-"T005" form stores no chord list at all.
enum class ChordList { kOneChord, kEmpty, kAbsent };

inline Bytes exampleSectionRecord(const Bytes& firstAsgn, const Bytes& secondAsgn,
                                  ChordList chords = ChordList::kOneChord,
                                  const std::string& name = "Main A") {
  Bytes out;
  appendWord(out, 7680);   // timeS
  appendWord(out, 15360);  // timeE
  appendWord(out, static_cast<u32>(name.size()));
  appendText(out, name);
  append(out, {2, 1});                             // keyR, keyMm
  append(out, {0, 0, 0, 0, 0x31, 127, 127, 127});  // fixed chord record
  append(out, {0});                                // fixed byte
  append(out, {2, 3, 4, 5});                       // key-signature mode and keys
  appendWord(out, 2);                              // track count
  append(out, firstAsgn);
  append(out, secondAsgn);
  if (chords == ChordList::kOneChord) {
    appendWord(out, 1);                                  // chord count
    append(out, {0, 0, 0x01, 0xE0, 0x31, 0, 127, 127});  // tick 480, C major
  } else if (chords == ChordList::kEmpty) {
    appendWord(out, 0);
  }
  return out;
}

inline Bytes sectionList(std::initializer_list<Bytes> records) {
  Bytes out;
  appendWord(out, static_cast<u32>(records.size()));
  for (const Bytes& r : records) append(out, r);
  return out;
}

inline void expectSameAsgn(const tAsgnInfo& a, const tAsgnInfo& b) {
  const auto bytes = [](const tAsgnInfo& asgn) {
    CTrkInfo trk;
    trk.asgn = asgn;
    std::vector<char> song;
    CInfoSmf smf;
    CAnadInfo anad;
    std::vector<tProcInfoTrk> proc;
    Bytes out;
    prjMngr(song, smf, anad, proc).createBufTrackInfo(out, trk);
    return out;
  };
  EXPECT_EQ(bytes(a), bytes(b));
}
